// Launch configuration: defaults, "UserConfig.cfg" attributes, "Keyboard.cfg"
// players and keys, and the files that must not change anything.
#include "port/input_way.h"
#include "port/launch_config.h"

#include "platform/fs/host_path.h"
#include "tools/demodata/config_writer.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Positional initializer, in the order FullScreen, Width, Height, RefreshRate, Language, Display,
// Res, Analytics, Reserved. The attributes in a config file may come in another order, so count
// fields here before changing a number.
constexpr LaunchDisplayRecord kDefaults = {0, 853, 480, 60, LaunchLanguageEnglish, 0, 0, 1, 0};

// Uses EXPECT rather than ASSERT, so one call reports each field that differs. Reserved is held to
// 0 whatever the expected record says.
void ExpectDisplay(const LaunchDisplayRecord& got, const LaunchDisplayRecord& want) {
    EXPECT_EQ(got.FullScreen, want.FullScreen);
    EXPECT_EQ(got.Width, want.Width);
    EXPECT_EQ(got.Height, want.Height);
    EXPECT_EQ(got.RefreshRate, want.RefreshRate);
    EXPECT_EQ(got.Language, want.Language);
    EXPECT_EQ(got.Display, want.Display);
    EXPECT_EQ(got.Res, want.Res);
    EXPECT_EQ(got.Analytics, want.Analytics);
    EXPECT_EQ(got.Reserved, 0);
}

using KeyTable = std::array<KeyTableEntry, kKeyTableSize>;

// Returns a copy, so a test can change the rows it expects to differ and compare the whole table.
// That also catches writes to rows that should have stayed alone.
KeyTable DefaultTable() {
    KeyTable t;
    std::copy(DefaultKeyTable, DefaultKeyTable + kKeyTableSize, t.begin());
    return t;
}

// Each failure names its row, which is also the key code, because the built-in table keeps code i
// in row i.
void ExpectKeyTable(const LaunchConfig& config, const KeyTable& want) {
    for (int i = 0; i < kKeyTableSize; ++i) {
        EXPECT_EQ(config.keyTable[i].code, want[i].code) << "row " << i;
        EXPECT_EQ(config.keyTable[i].key, want[i].key) << "row " << i;
    }
}

// Every case runs in its own working folder and leaves the program-wide
// input ways as it found them.
class LaunchConfigTest : public ::testing::Test {
protected:
    // InputWay is a program-wide array that a successful read changes. It is saved first and then
    // set to 1 for each port, so a test that expects 1 does not depend on the tests run before it.
    void SetUp() override {
        platform::fs::SetBaseDirectory(dir.path());
        std::copy(InputWay, InputWay + kInputWayPorts, savedInputWay);
        std::fill(InputWay, InputWay + kInputWayPorts, 1);
    }
    // Undoes both pieces of global state from SetUp. Without this, the base directory and the
    // input ways of one test would reach later tests in the same program.
    void TearDown() override {
        platform::fs::SetBaseDirectory("");
        std::copy(savedInputWay, savedInputWay + kInputWayPorts, InputWay);
    }
    void WriteUserConfig(std::string_view text) { dir.Write("Config/UserConfig.cfg", text); }
    // With no argument this overload writes the demo values, giving a valid user config. Tests
    // about Keyboard.cfg need one, since the keys are skipped when the user config cannot be read.
    void WriteUserConfig(const demodata::UserConfigValues& v = {}) {
        dir.Write("Config/UserConfig.cfg", demodata::UserConfigFile(v));
    }
    // A player's place in the vector decides which player it configures: the first is player 1,
    // the second player 2.
    void WriteKeyboard(const std::vector<demodata::KeyboardPlayerValues>& players) {
        dir.Write("Config/Keyboard.cfg", demodata::KeyboardConfigFile(players));
    }
    // Reads the configuration into a fresh record.
    const LaunchConfig& Read() {
        // The record starts fresh because googletest builds a new fixture for each test. The
        // result stays in config, so a test can go on to check the keys and input ways.
        LaunchConfigRead(config);
        return config;
    }

    testsupport::TempDir dir;
    LaunchConfig config;
    int savedInputWay[kInputWayPorts] = {};
};

// A folder without a configuration: English and the built-in keys, one log
// line saying so, and no empty folder left behind.
TEST_F(LaunchConfigTest, MissingFilesGiveTheDefaultsWithOneLogLine) {
    // The capture spans both reads, so the line count checked below covers LaunchConfigRead and
    // LaunchLanguageRead together.
    testing::internal::CaptureStderr();
    ExpectDisplay(LaunchConfigRead(config), kDefaults);
    const int language = LaunchLanguageRead();
    const std::string log = testing::internal::GetCapturedStderr();
    ExpectKeyTable(config, DefaultTable());
    EXPECT_EQ(config.InputWay[0], 1);
    EXPECT_EQ(config.InputWay[1], 1);
    EXPECT_EQ(config.Vibrate[0], 1);
    EXPECT_EQ(config.Vibrate[1], 1);
    EXPECT_EQ(config.configFolder, dir.path() + "/Config/");
    EXPECT_FALSE(std::filesystem::exists(dir / "Config"));
    EXPECT_EQ(language, LaunchLanguageEnglish);
    EXPECT_EQ(config.display.Language, LaunchLanguageEnglish);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log; // the working folder, then the defaults
    EXPECT_NE(log.find("using the defaults (English text, the default keys)"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failure"), std::string::npos) << log;
}

TEST_F(LaunchConfigTest, TheDemoFilesGiveTheBuiltInTables) {
    // ASSERT, because the checks below would also pass on a missing folder: the expected values
    // are the same as the defaults.
    ASSERT_TRUE(demodata::WriteConfigFolder(dir / "Config"));
    ExpectDisplay(Read().display, kDefaults);
    // The demo keys name, through the key list, exactly the built-in keys.
    ExpectKeyTable(config, DefaultTable());
    EXPECT_EQ(InputWay[0], 1);
    EXPECT_EQ(InputWay[1], 1);
}

TEST_F(LaunchConfigTest, TheDemoWriterKeepsAPlayersOwnFiles) {
    // Written before the demo writer runs. Language 4 must still read back as Italian, while the
    // missing Keyboard.cfg is filled in beside it.
    WriteUserConfig("<UserConfig Language=\"4\" />");
    ASSERT_TRUE(demodata::WriteConfigFolder(dir / "Config"));
    EXPECT_EQ(LaunchLanguageRead(), LaunchLanguageItalian);
    EXPECT_TRUE(std::filesystem::exists(dir / "Config/Keyboard.cfg"));
}

TEST_F(LaunchConfigTest, ReadsEveryAttributeOfTheFirstElementWhateverItsName) {
    // The folder and file names differ in case from those the other tests write, so the lookup
    // must ignore case even on a case-sensitive file system. The second element's Width of 1 must
    // not replace 1280.
    dir.Write("CONFIG/userconfig.CFG", "<?xml version=\"1.0\" ?>\n<!-- settings -->\n"
                                       "<Whatever FullScreen=\"1\" Display=\"2\" Res=\"3\" Width=\"1280\""
                                       " Height=\"720\" RefreshRate=\"75\" Language=\"3\" Analytics=\"0\" />\n"
                                       "<Second Width=\"1\" />");
    ExpectDisplay(Read().display, {1, 1280, 720, 75, 3, 2, 3, 0, 0});
    EXPECT_EQ(LaunchLanguageRead(), LaunchLanguageFrench);
}

TEST_F(LaunchConfigTest, BadOrMissingValuesKeepTheirDefaults) {
    // Each value fails in its own way: 99999999999 does not fit a 32-bit int, -1 and -480 are
    // negative, x is no number, a width of 0 is refused, and 60Hz has text after its digits. One
    // bad value does not spoil the others, so Analytics is still read.
    WriteUserConfig("<UserConfig FullScreen=\"99999999999\" Display=\"-1\" Res=\"x\" Width=\"0\""
                    " Height=\"-480\" RefreshRate=\"60Hz\" Language=\"\" Analytics=\" 0 \" />");
    LaunchDisplayRecord want = kDefaults;
    want.Analytics = 0; // blanks around a number are fine
    ExpectDisplay(Read().display, want);
    EXPECT_EQ(LaunchLanguageRead(), LaunchLanguageEnglish);
}

TEST_F(LaunchConfigTest, AnUnreadableUserConfigGivesDefaultsAndSkipsTheKeys) {
    // Besides the empty file, these are a tag that is cut off, plain text, and an element closed
    // in the wrong order.
    const char* const broken[] = {"", "<UserConfig Width=\"1280\"", "not xml at all", "<a><b></a>"};
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        WriteUserConfig(text);
        // A well-formed keyboard file that would set the input way to 0. Finding 1 below shows it
        // was not applied.
        WriteKeyboard({{0, 0, {}}});
        LaunchConfig fresh;
        ExpectDisplay(LaunchConfigRead(fresh), kDefaults);
        EXPECT_EQ(fresh.InputWay[0], 1);
        EXPECT_EQ(InputWay[0], 1);
        EXPECT_EQ(LaunchLanguageRead(), LaunchLanguageEnglish);
    }
}

// `depth` elements, each inside the one before; the outermost carries the
// attributes.
std::string Nested(int depth, const char* attributes) {
    // The outer element counts as the first level, so both loops start at 1. A depth of 3 gives
    // UserConfig with two nested a elements inside.
    std::string text = "<UserConfig " + std::string(attributes) + ">";
    for (int i = 1; i < depth; ++i) text += "<a>";
    for (int i = 1; i < depth; ++i) text += "</a>";
    return text + "</UserConfig>";
}

// A damaged file nesting elements deeper than any configuration does is
// refused before it can exhaust the stack; the log says why.
TEST_F(LaunchConfigTest, ConfigsNestedTooDeeplyAreRefused) {
    // The limit itself is still accepted and one level more is refused. The 50000 row is the case
    // that could exhaust the stack if the parser recursed without a check.
    struct Row {
        int depth;
        bool read;
    } rows[] = {{kLaunchConfigMaxDepth, true}, {kLaunchConfigMaxDepth + 1, false}, {50000, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "depth " << r.depth);
        WriteUserConfig(Nested(r.depth, "Width=\"1024\" Language=\"3\""));
        auto keys = demodata::DefaultKeyboardPlayer(0);
        // The default is 1, so a 0 in the record shows that the keyboard file was read.
        keys.InputWay = 0;
        WriteKeyboard({keys});
        LaunchConfig fresh;
        testing::internal::CaptureStderr();
        const LaunchDisplayRecord display = LaunchConfigRead(fresh);
        const int language = LaunchLanguageRead();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(display.Width, r.read ? 1024 : kDefaults.Width);
        EXPECT_EQ(language, r.read ? LaunchLanguageFrench : LaunchLanguageEnglish);
        EXPECT_EQ(fresh.InputWay[0], r.read ? 0 : 1); // the keys only follow a readable user config
        // The message must appear exactly when the file is refused, so an accepted file that logs
        // it fails too.
        EXPECT_EQ(log.find("nested") != std::string::npos, !r.read) << log;
        // An accepted row leaves 0 in the program-wide array. Putting 1 back keeps that from
        // reaching the next row.
        std::fill(InputWay, InputWay + kInputWayPorts, 1);
    }
}

TEST_F(LaunchConfigTest, AKeyboardConfigNestedTooDeeplyKeepsTheBuiltInKeys) {
    // A readable user config is needed here, or the keyboard file would be skipped before its
    // depth mattered.
    WriteUserConfig();
    std::string text = "<Keys>";
    for (int i = 0; i < 50000; ++i) text += "<a>";
    text += "<Players><P1 InputWay=\"0\"><Up index=\"0\"/></P1></Players>";
    for (int i = 0; i < 50000; ++i) text += "</a>";
    dir.Write("Config/Keyboard.cfg", text + "</Keys>");
    Read();
    EXPECT_EQ(config.InputWay[0], 1);
    ExpectKeyTable(config, DefaultTable());
    // Called directly as well, because LaunchConfigRead does not show whether the keyboard part
    // failed.
    EXPECT_FALSE(KeyboardConfigRead(config, (dir / "Config/Keyboard.cfg").c_str()));
}

// The players are found wherever they are, within the depth allowed.
TEST_F(LaunchConfigTest, PlayersAreFoundAnywhereInTheKeyboardConfig) {
    WriteUserConfig();
    std::string text = "<Keys><x/><y><z/></y>";
    // Keys is level 1 and Players and P1 add two more, so P1 ends one level inside the limit. With
    // a limit of 10, for example, i runs from 2 to 7, the a elements fill levels 2 to 7, Players
    // is at 8 and P1 at 9.
    for (int i = 2; i < kLaunchConfigMaxDepth - 2; ++i) text += "<a>";
    text += "<Players><P1 InputWay=\"0\"/></Players>";
    for (int i = 2; i < kLaunchConfigMaxDepth - 2; ++i) text += "</a>";
    // This second Players element is much nearer the root. A search level by level would find it
    // first and give 2, so the expected 0 pins a depth-first search.
    dir.Write("Config/Keyboard.cfg", text + "<Players><P1 InputWay=\"2\"/></Players></Keys>");
    Read();
    EXPECT_EQ(config.InputWay[0], 0); // the first in document order
}

TEST_F(LaunchConfigTest, LanguageIsReadAfreshAndOutOfRangeValuesPassThrough) {
    WriteUserConfig("<UserConfig Language=\"9\" />");
    EXPECT_EQ(LaunchLanguageRead(), 9);
    // The file now has no Language. English rather than 9 shows that nothing is kept from the
    // previous call.
    WriteUserConfig("<UserConfig Width=\"640\" />");
    EXPECT_EQ(LaunchLanguageRead(), LaunchLanguageEnglish);
    WriteUserConfig("<UserConfig Language=\"5\" />");
    EXPECT_EQ(LaunchLanguageRead(), LaunchLanguageJapanese);
}

TEST_F(LaunchConfigTest, InputWayAndVibratePerPlayer) {
    WriteUserConfig();
    auto p1 = demodata::DefaultKeyboardPlayer(0);
    auto p2 = demodata::DefaultKeyboardPlayer(1);
    auto p3 = demodata::DefaultKeyboardPlayer(0);
    // The values for players 1 and 2 differ from the default of 1, so each check below can only
    // pass if the file was applied.
    p1.InputWay = 0;
    p1.Vibrate = 0;
    p2.InputWay = 2;
    p2.Vibrate = 0;
    p3.InputWay = 0; // the arrays hold two players: a third changes nothing
    WriteKeyboard({p1, p2, p3});
    Read();
    EXPECT_EQ(config.InputWay[0], 0);
    EXPECT_EQ(config.Vibrate[0], 0);
    EXPECT_EQ(config.InputWay[1], 2);
    EXPECT_EQ(config.Vibrate[1], 0);
    // The input ways also go to the program-wide array, but only for two players. Ports 2 and 3
    // keep the 1 from SetUp.
    EXPECT_EQ(InputWay[0], 0);
    EXPECT_EQ(InputWay[1], 2);
    EXPECT_EQ(InputWay[2], 1);
    EXPECT_EQ(InputWay[3], 1);
}

TEST_F(LaunchConfigTest, MissingPlayersAndAttributesKeepTheDefaults) {
    WriteUserConfig();
    // The element is called One, not P1: players are taken by position. Its InputWay is not a
    // number and keeps the default, while Vibrate beside it is still applied.
    dir.Write("Config/Keyboard.cfg", "<Keys><Players><One Vibrate=\"0\" InputWay=\"pad\" /></Players></Keys>");
    Read();
    EXPECT_EQ(config.InputWay[0], 1);
    EXPECT_EQ(config.Vibrate[0], 0);
    EXPECT_EQ(config.InputWay[1], 1);
    EXPECT_EQ(config.Vibrate[1], 1);
    EXPECT_EQ(InputWay[0], 1);
    ExpectKeyTable(config, DefaultTable());
}

TEST_F(LaunchConfigTest, KeyElementsSetTheirButtonsForBothPlayers) {
    // Per key element, the pad-button code it sets for player 1; -1: none.
    const int codes[demodata::kKeyboardKeyElements] = {1, 2, 3, 4, 8, 5, 7, 6, -1, 11, -1, -1, 12, -1, -1, 0};
    WriteUserConfig();
    std::vector<demodata::KeyboardPlayerValues> players(2);
    KeyTable want = DefaultTable();
    for (int p = 0; p < 2; ++p) {
        for (int k = 0; k < demodata::kKeyboardKeyElements; ++k) {
            // Distinct keys per element and player: F1.. for player 1, A.. for player 2.
            const int index = p == 0 ? 85 + (k % 12) : k;
            players[p].keyIndex[k] = index;
            // The code serves as the row number. Element 4 has code 8, so player 1's row 8 expects
            // KeyList[89], and player 2's row 8 + kPlayer2CodeOffset expects KeyList[4].
            if (codes[k] >= 0) want[codes[k] + p * kPlayer2CodeOffset].key = KeyList[index];
        }
    }
    WriteKeyboard(players);
    Read();
    // Codes 17 and 18, the pad-only rows and every spare element keep theirs.
    ExpectKeyTable(config, want);
}

TEST_F(LaunchConfigTest, BadKeyIndexesAreIgnored) {
    WriteUserConfig();
    // The refused indexes are one below the list, one past its last entry 113, the unusable entry
    // 84, a letter, a missing attribute, one more than a 32-bit int holds, and one far out of
    // range. Only X and B, both 50, are valid.
    dir.Write("Config/Keyboard.cfg",
              "<Players><P1>"
              "<Up index=\"-1\"/><Down index=\"114\"/><Left index=\"84\"/><Right index=\"R\"/>"
              "<Y/><A index=\"2147483648\"/><X index=\"50\"/><B index=\"50\"/>"
              "</P1><P2><Up index=\"1000000\"/></P2></Players>");
    Read();
    KeyTable want = DefaultTable();
    // Two elements naming the same key give two buttons one key; the
    // elements that are missing leave L, R and Start as they were.
    want[7].key = KeyList[50];
    want[6].key = KeyList[50];
    ExpectKeyTable(config, want);
}

TEST_F(LaunchConfigTest, AMissingKeyboardFileKeepsTheBuiltInKeys) {
    WriteUserConfig({.Language = 0});
    EXPECT_EQ(Read().display.Language, LaunchLanguageEnglish);
    ExpectKeyTable(config, DefaultTable());
    EXPECT_EQ(InputWay[0], 1);
    // A failed read changes nothing in the record.
    config.keyTable[1].key = 0;
    config.InputWay[0] = 0;
    EXPECT_FALSE(KeyboardConfigRead(config, (dir / "Config/none.cfg").c_str()));
    EXPECT_FALSE(KeyboardConfigRead(config, nullptr));
    EXPECT_EQ(config.keyTable[1].key, 0);
    EXPECT_EQ(config.InputWay[0], 0);
    // The 0 placed in the record must not reach the program-wide array when the read fails.
    EXPECT_EQ(InputWay[0], 1);
}

// Checks both edges of each range: rows run from 0 to 35 and key indexes from 0 to 113, with 84
// refused in between. A refused call must return false and leave the whole table unchanged.
TEST_F(LaunchConfigTest, KeyTableAssignOnlyTakesRealRowsAndKeys) {
    struct Case {
        int code;
        int index;
        bool set;
    } cases[] = {
        {0, 50, true}, {35, 0, true},  {36, 0, false},   {-1, 0, false},
        {1, 84, false}, {1, -1, false}, {1, 114, false}, {1, 113, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " index " << c.index);
        LaunchConfig fresh;
        EXPECT_EQ(KeyTableAssign(fresh, c.code, c.index), c.set);
        KeyTable want = DefaultTable();
        if (c.set) want[c.code].key = KeyList[c.index];
        ExpectKeyTable(fresh, want);
    }
}

TEST(KeyTables, KeyListNamesDistinctEngineKeys) {
    // Anchors of the engine's key numbering.
    EXPECT_EQ(KeyList[68], 0);   // ESCAPE
    EXPECT_EQ(KeyList[67], 27);  // RETURN
    EXPECT_EQ(KeyList[50], 56);  // SPACE
    EXPECT_EQ(KeyList[83], 120); // UP
    EXPECT_EQ(KeyList[73], 122); // LEFT
    EXPECT_EQ(KeyList[79], 123); // RIGHT
    EXPECT_EQ(KeyList[65], 125); // DOWN
    std::set<int> seen;
    for (int i = 0; i < kKeyListSize; ++i) {
        // Entry 84 names no key. It holds the key count, one past the last valid number, and is
        // left out of the range and duplicate checks.
        if (i == 84) {
            EXPECT_EQ(KeyList[i], kEngineKeyCount);
            continue;
        }
        EXPECT_GE(KeyList[i], 0) << i;
        EXPECT_LT(KeyList[i], kEngineKeyCount) << i;
        // insert reports false in second when the key is already in the set, which means two list
        // entries name the same key.
        EXPECT_TRUE(seen.insert(KeyList[i]).second) << "key list entry " << i << " repeats a key";
    }
    // Other tests index the table directly by code, which is only right while each row holds its
    // own number.
    for (int i = 0; i < kKeyTableSize; ++i) EXPECT_EQ(DefaultKeyTable[i].code, i);
}

TEST_F(LaunchConfigTest, AVeryLongWorkingFolderIsHandled) {
    std::string deep = dir.path();
    while (deep.size() < 600) deep += "/a_rather_long_folder_name_to_pass_the_old_limit";
    // Replaces the base directory chosen in SetUp; TearDown resets it, so the test need not.
    platform::fs::SetBaseDirectory(deep);
    ASSERT_TRUE(demodata::WriteFile(deep + "/Config/UserConfig.cfg",
                                    demodata::UserConfigFile({.Width = 1024, .Language = 2})));
    // 1024 is not the default width of 853, so it can only come from the file in the long folder.
    EXPECT_EQ(Read().display.Width, 1024);
    EXPECT_EQ(config.configFolder, deep + "/Config/");
    EXPECT_EQ(LaunchLanguageRead(), LaunchLanguageSpanish);
}

// Needs no fixture, since it reads no files: repeated calls must return the same non-null pointer.
TEST(LaunchConfigInstance, IsOneRecord) {
    EXPECT_NE(LaunchConfig_GetInstance(), nullptr);
    EXPECT_EQ(LaunchConfig_GetInstance(), LaunchConfig_GetInstance());
}

} // namespace
