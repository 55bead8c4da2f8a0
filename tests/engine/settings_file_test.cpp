// Settings files: parsing rules, integer values, and the write-back round trip.
#include "engine/IO/SettingsFile.h"
#include "tests/engine/game_folder.h"

#include <filesystem>
#include <map>
#include <string>

using Magic::IO::SettingsFile;

namespace {
// Blanks everywhere, comments at the very first character and after one
// space, a key before any header, duplicates, and no final line feed.
const char* const kSample = "top=1\n"
                            "# comment=2\n"
                            "// comment=3\n"
                            " #hash=4\n"
                            " //slash=5\n"
                            "[  debug  ]\n"
                            "  in_game_debug   =   7  \n"
                            "big=123456\n"
                            "neg=-12\n"
                            "word=abc\n"
                            "lead=12ab\n"
                            "trail=5 # not a comment\n"
                            "novalue=   \n"
                            "   =nokey\n"
                            "no equals sign\n"
                            "[other]\n"
                            "dup=1\n"
                            "dup=2\n"
                            "last=9";

// Puts a carriage return before each line feed. The last line of the sample has no line feed, so
// it gets no carriage return either.
std::string WithCrLf(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Keys are stored as "section&key", so one that stands before any header begins with "&", as in
// "&top". A marker after a blank does not start a comment, hence "&#hash", and the later "dup"
// wins. The lines with no value, no key or no equals sign leave no entry.
const std::map<std::string, std::string> kSampleEntries = {
    {"&top", "1"},         {"&#hash", "4"},       {"&//slash", "5"},
    {"debug&in_game_debug", "7"}, {"debug&big", "123456"}, {"debug&neg", "-12"},
    {"debug&word", "abc"}, {"debug&lead", "12ab"}, {"debug&trail", "5 # not a comment"},
    {"other&dup", "2"},    {"other&last", "9"},
};
} // namespace

using EngineSettingsFile = GameFolderTest;

TEST_F(EngineSettingsFile, ParsesSectionsKeysAndCommentsWithEitherLineEnd) {
    // Both line ends must give the same map; a carriage return left on a value would turn "1" into
    // "1\r" and fail the comparison.
    for (const std::string& text : {std::string(kSample), WithCrLf(kSample)}) {
        dir.Write("Config/Sample.ini", text);
        SettingsFile settings;
        // The path mixes separators and differs in case from the name written above, yet it must
        // find the file. GetPath then shows the slash turned into a backslash and the given case
        // kept.
        ASSERT_EQ(settings.LoadFile(".\\Config/sample.INI"), SettingsFile::kOk);
        EXPECT_TRUE(settings.IsLoaded());
        EXPECT_EQ(settings.GetPath(), ".\\Config\\sample.INI");
        EXPECT_EQ(settings.GetEntries(), kSampleEntries);
    }
}

// GetInt reads leading digits, so "12ab" gives 12, but it refuses the six characters of "123456".
// An empty section name is refused before any lookup, so "top", though present in the entries as
// "&top", cannot be read this way.
TEST_F(EngineSettingsFile, GetIntStatuses) {
    dir.Write("s.ini", kSample);
    SettingsFile settings;
    ASSERT_EQ(settings.Load("s.ini"), SettingsFile::kOk);
    struct Case {
        const char* section;
        const char* key;
        int status;
        int result; // the default is 1000
    } cases[] = {
        {"debug", "in_game_debug", SettingsFile::kOk, 7},
        {"debug", "neg", SettingsFile::kOk, -12},
        {"debug", "lead", SettingsFile::kOk, 12},
        {"debug", "big", SettingsFile::kNotNumeric, 1000},   // six characters
        {"debug", "word", SettingsFile::kNotNumeric, 1000},  // no digit
        {"debug", "trail", SettingsFile::kNotNumeric, 1000}, // the comment is part of the value
        {"debug", "missing", SettingsFile::kAbsent, 1000},
        {"other", "dup", SettingsFile::kOk, 2},
        {"other", "last", SettingsFile::kOk, 9},
        {"", "top", SettingsFile::kEmptyName, 1000},
        {"debug", "", SettingsFile::kEmptyName, 1000},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a GetInt that failed without storing the
        // default would be caught.
        int result = -5;
        EXPECT_EQ(settings.GetInt(c.section, c.key, 1000, &result), c.status) << c.section << "&" << c.key;
        EXPECT_EQ(result, c.result) << c.section << "&" << c.key;
    }
}

TEST_F(EngineSettingsFile, MissingFileAndEmptyPath) {
    SettingsFile settings;
    EXPECT_EQ(settings.LoadFile(".\\Config\\StageSelectConfig.ini"), SettingsFile::kNotOpened);
    int result = 0;
    // Even with nothing loaded the default is stored, so a caller may ignore the status and still
    // use the result.
    EXPECT_EQ(settings.GetInt("debug", "in_game_debug", 3, &result), SettingsFile::kNotLoaded);
    EXPECT_EQ(result, 3);

    dir.Write("s.ini", kSample);
    ASSERT_EQ(settings.Load("s.ini"), SettingsFile::kOk);
    // An empty path is turned down before the object is touched: the entries, the path and the
    // loaded state of the earlier Load all survive.
    EXPECT_EQ(settings.Load(""), SettingsFile::kNotOpened); // changes nothing
    EXPECT_TRUE(settings.IsLoaded());
    EXPECT_EQ(settings.GetPath(), "s.ini");
    EXPECT_EQ(settings.GetEntries().size(), kSampleEntries.size());
}

TEST(EngineSettingsTrim, DefaultAndGivenBlanks) {
    EXPECT_EQ(SettingsFile::Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(SettingsFile::Trim(" \t\r\n"), "");
    EXPECT_EQ(SettingsFile::Trim(""), "");
    // A given set replaces the default blanks, and only the ends are cut: the "x" between "a" and
    // "b" stays. With an empty set, as in the next check, nothing is cut, not even spaces.
    EXPECT_EQ(SettingsFile::Trim("xxaxbxx", "x"), "axb");
    EXPECT_EQ(SettingsFile::Trim("  a  ", ""), "a");
}

TEST_F(EngineSettingsFile, WrittenFileReadsBackTheSameEntries) {
    {
        SettingsFile out;
        // The load fails because there is no file yet, but the object keeps the path, and that is
        // where the destructor writes.
        EXPECT_EQ(out.LoadFile("Config\\Written.ini"), SettingsFile::kNotOpened);
        EXPECT_TRUE(out.Set("debug", "in_game_debug", "1"));
        EXPECT_TRUE(out.Set("video", "mode", "640 x 480"));
        // A line is split at its first "=", so the value may hold more of them. A "#" inside the
        // key is harmless; only one at the very start of a line marks a comment.
        EXPECT_TRUE(out.Set("video", "not#first", "ok=still the value"));
        // A "[" in the value is accepted here because the line has no "]" to close it and so does
        // not read as a header.
        EXPECT_TRUE(out.Set("a b", "k", "[x"));
        EXPECT_TRUE(out.Set("video", "#first", "not a comment"));
        EXPECT_TRUE(out.IsModified());
        std::filesystem::create_directories(dir / "Config");
    } // written on destruction
    const std::string host = dir / "Config/Written.ini";
    const auto bytes = testsupport::ReadFile(host);
    // The sections and keys come out in the map's sorted order, not in the order they were set.
    // "#first" is written with a blank in front, because at the start of the line its "#" would
    // make the whole line a comment; reading trims the blank off again.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "[a b]\nk=[x\n[debug]\nin_game_debug=1\n[video]\n #first=not a comment\nmode=640 x 480\nnot#first=ok=still the value\n");
    // No temporary file may stay beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(host + ".replacing.tmp"));

    SettingsFile in;
    ASSERT_EQ(in.LoadFile("config\\written.ini"), SettingsFile::kOk);
    EXPECT_EQ(in.GetEntries(), (std::map<std::string, std::string>{
                                   {"a b&k", "[x"},
                                   {"debug&in_game_debug", "1"},
                                   {"video&#first", "not a comment"},
                                   {"video&mode", "640 x 480"},
                                   {"video&not#first", "ok=still the value"},
                               }));
    int value = 0;
    EXPECT_EQ(in.GetInt("debug", "in_game_debug", 0, &value), SettingsFile::kOk);
    EXPECT_EQ(value, 1);
}

// Keys that begin with a comment marker (read from lines with a leading blank)
// must survive being written back.
TEST_F(EngineSettingsFile, LoadedFileWritesBackWithoutCommentsAndReadsTheSame) {
    dir.Write("s.ini", kSample);
    {
        SettingsFile settings;
        ASSERT_EQ(settings.Load("s.ini"), SettingsFile::kOk);
        // Loading alone does not mark the object as modified. Without this the destructor would
        // write nothing, and the second Load would merely read the original text again.
        settings.SetModified(true);
    }
    SettingsFile again;
    ASSERT_EQ(again.Load("s.ini"), SettingsFile::kOk);
    EXPECT_EQ(again.GetEntries(), kSampleEntries);
}

TEST_F(EngineSettingsFile, UnmodifiedFilesAreNotWritten) {
    const std::string host = dir.Write("s.ini", kSample);
    {
        SettingsFile settings;
        ASSERT_EQ(settings.Load("s.ini"), SettingsFile::kOk);
    }
    const auto bytes = testsupport::ReadFile(host);
    // Compares the raw bytes, not the entries: a write-back would drop the sample's comment lines,
    // so even one that kept every entry would show.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), kSample);
}

TEST(EngineSettingsSet, RefusesWhatWouldNotReadBack) {
    struct Case {
        const char* section;
        const char* key;
        // Each of these would come back changed or not at all. Outer blanks are trimmed on
        // reading, "a=b" would split after "a", a line feed would break the line in two, and
        // "k=[1]" would read as a header. "&" in a section is refused because it separates section
        // from key in the stored name.
        const char* value;
    } refused[] = {
        {"", "k", "v"},        {"s", "", "v"},       {"s", "k", ""},
        {" s", "k", "v"},      {"s", "k ", "v"},     {"s", "k", "v\t"},
        {"s[1]", "k", "v"},    {"s&t", "k", "v"},    {"s", "a=b", "v"},
        {"s", "k", "line\nbreak"},
        {"s", "k", "[1]"},     {"s", "k]", "[v"},
    };
    SettingsFile settings;
    for (const Case& c : refused) {
        EXPECT_FALSE(settings.Set(c.section, c.key, c.value)) << c.section << "&" << c.key << "=" << c.value;
    }
    // A refused Set leaves no trace, neither an entry nor the modified flag, so the destructor has
    // nothing to write.
    EXPECT_TRUE(settings.GetEntries().empty());
    EXPECT_FALSE(settings.IsModified());
}

TEST_F(EngineSettingsFile, FailedSaveKeepsTheOldFile) {
    // A folder with the file's name makes both the load and the save fail, whatever rights the
    // test runs with.
    std::filesystem::create_directories(dir / "taken.ini");
    SettingsFile settings;
    EXPECT_EQ(settings.Load("taken.ini"), SettingsFile::kNotOpened);
    ASSERT_TRUE(settings.Set("s", "k", "v"));
    EXPECT_FALSE(settings.Save());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.ini"));
    // The failed save leaves the entry waiting to be written. Clearing the flag keeps the
    // destructor from trying the same write again.
    settings.SetModified(false);
}

// Save then Load gives back exactly what Load accepted. Entries are kept
// under "section&key" and saved split at the first "&", so a section name
// holding "&" cannot come back as it was: its entries are refused at Load
// (as Set refuses such a name), and the rest of the file is kept.
TEST_F(EngineSettingsFile, SaveThenLoadGivesBackWhatLoadAccepted) {
    using Entries = std::map<std::string, std::string>;
    // The accepted map must hold both after the first Load and after Save and a second Load. For
    // example, "b&k=1" under "[a]" is stored as "a&b&k" and split on saving at the first "&" into
    // section "a" and key "b&k", which is what was read.
    struct Case {
        const char* text;
        Entries accepted;
    } cases[] = {
        {"[a&b]\nk=1\n[c]\nk=2\n", {{"c&k", "2"}}},
        // Without the refusal these two would share "a&b&k" and one be lost.
        {"[a]\nb&k=1\n[a&b]\nk=2\n", {{"a&b&k", "1"}}},
        {"k=0\n[s&]\nk=1\n[t]\nk=2\n", {{"&k", "0"}, {"t&k", "2"}}},
        {"[&]\nk=1\n", {}},
        // A "[" inside a header reads back the same; so does "&" in a key.
        {"[a[b]\nk=1\n", {{"a[b&k", "1"}}},
        {"x[ a [ b ]y\nk=1\n", {{"a [ b&k", "1"}}},
        {"a&b=1\n[s]\nc&&d=2\n", {{"&a&b", "1"}, {"s&c&&d", "2"}}},
        {"[a]\nk][=v\n", {{"a&k][", "v"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dir.Write("s.ini", c.text);
        SettingsFile first;
        ASSERT_EQ(first.Load("s.ini"), SettingsFile::kOk);
        EXPECT_EQ(first.GetEntries(), c.accepted);
        if (c.accepted.empty()) continue; // an empty map is never written
        ASSERT_TRUE(first.Save());
        SettingsFile again;
        ASSERT_EQ(again.Load("s.ini"), SettingsFile::kOk);
        EXPECT_EQ(again.GetEntries(), c.accepted);
    }
}

TEST_F(EngineSettingsFile, ASuccessfulSaveIsTheLastWrite) {
    const std::string host = dir / "s.ini";
    {
        SettingsFile settings;
        EXPECT_EQ(settings.Load("s.ini"), SettingsFile::kNotOpened);
        ASSERT_TRUE(settings.Set("s", "k", "1"));
        ASSERT_TRUE(settings.Save());
        // A successful Save clears the flag. Were it still set, the destructor would put "k=1"
        // back over the text written below.
        EXPECT_FALSE(settings.IsModified());
        // Someone else writes the file; our object has nothing left to write.
        dir.Write("s.ini", "[s]\nk=2\n");
    }
    const auto bytes = testsupport::ReadFile(host);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "[s]\nk=2\n");
}

TEST_F(EngineSettingsFile, AFailedWriteOnDestructionIsLogged) {
    std::filesystem::create_directories(dir / "taken.ini");
    // Capturing starts before the object exists and is read after its scope closes, so whatever
    // the destructor logs is included.
    testing::internal::CaptureStderr();
    {
        SettingsFile settings;
        EXPECT_EQ(settings.Load("taken.ini"), SettingsFile::kNotOpened);
        ASSERT_TRUE(settings.Set("s", "k", "v"));
        EXPECT_FALSE(settings.Save());
        EXPECT_TRUE(settings.IsModified()); // still to be written
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("taken.ini"), std::string::npos) << log;
    EXPECT_NE(log.find("[Error]"), std::string::npos) << log;
}

TEST_F(EngineSettingsFile, ARefusedSectionIsNamedInTheLog) {
    dir.Write("s.ini", "[x&y]\nk=1\n");
    testing::internal::CaptureStderr();
    SettingsFile settings;
    // A refused section does not fail the load: the status is still kOk, and the log is where the
    // loss shows.
    EXPECT_EQ(settings.Load("s.ini"), SettingsFile::kOk);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("x&y"), std::string::npos) << log;
    EXPECT_TRUE(settings.GetEntries().empty());
}
