// Demo data of the two-player menus: label strips in the 3 x 5 pixel font,
// dark backgrounds with a grid, and short texts of our own.
#include "tools/demodata/textures/two_player_menus_writer.h"

#include "tools/demodata/dll/data_dll.h"
#include "tools/demodata/dll/two_player_menus_dll.h"
#include "tools/demodata/textures/menu_canvas.h"
#include "src/stage/pause_menu.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace demodata {

namespace {

// Draws the two-player menus' placeholder pictures on canvases and supplies the texts that go with
// them. The label functions give the words of each numbered part; Strips asks one of them part by
// part and draws what it returns, so part numbers fix where a word lands. Member wraps a finished
// canvas with its name, id and size for an archive. WriteTwoPlayerMenuData writes the archives one
// after another, then the loose .dds pictures, and stops at the first failure.
// TwoPlayerMenuMessages stands apart and only fills the caller's table.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kYellow = 0xFFFFE040u;
constexpr std::uint32_t kPlate = 0xC0302858u;
// The lists start ten ids apart: 7700 for twoPVS, 7710 for its backgrounds, 7720 for batadvPlayer,
// 7730 for battleB. A list that grows past ten pictures would run into the next one's ids.
constexpr std::int32_t kFirstId = 7700; // to 7760; no other demo picture uses these ids
constexpr std::int32_t kGame2PFirstId = 9260; // to 9266

// BattleALabel indexes this by part - 33, so the order here fixes which part shows which kind.
const char* const kKinds[7] = {"RANDOM BATTLE", "ACTION RACE", "TREASURE HUNT", "SHOOTING BATTLE",
                               "PET RACE",      "PET KARATE",  "KART RACE"};
// The versus list's stages, as the versus select's list table names them.
const int kListStages[10] = {3, 14, 6, 41, 5, 32, 39, 45, 15, 0};
// The battle options' grid: per kind, level and column, -1 none.
const int kGrid[3][4][3] = {{{52, 54, -1}, {13, 57, 4}, {3, 6, 14}, {30, 40, -1}},
                            {{49, 50, -1}, {46, 26, 8}, {41, 5, 32}, {59, 44, -1}},
                            {{51, 47, -1}, {15, 58, 48}, {39, 45, 53}, {56, 55, -1}}};

// Pads to two digits, so 3 gives "STAGE 03"; larger numbers keep all their digits.
std::string StageName(int stage) {
    char text[24]; // room for any int
    std::snprintf(text, sizeof text, "STAGE %02d", stage);
    return text;
}

// The size words come from the canvas itself, so record and pixels cannot disagree. Word 5 is the
// byte count at four bytes a pixel: a 256 x 512 canvas gives 524288.
ReplacementPicture Member(const std::string& name, std::int32_t id, const MenuCanvas& c) {
    ReplacementPicture p;
    p.record.picture = name;
    p.record.id = id;
    p.record.words[2] = 6;
    p.record.words[3] = static_cast<std::uint32_t>(c.width);
    p.record.words[4] = static_cast<std::uint32_t>(c.height);
    p.record.words[5] = static_cast<std::uint32_t>(c.width * c.height * 4);
    p.dds = c.Dds();
    return p;
}

// Strip pictures of 32 strips of 256 x 16 for `parts` parts; strip p shows
// label(p) on a plate, in yellow where `lit(p)`.
std::vector<ReplacementPicture> Strips(const std::string& prefix, std::int32_t firstId, int parts,
                                       std::string (*label)(int), bool (*lit)(int)) {
    std::vector<ReplacementPicture> pictures;
    // Rounds the picture count up: 70 parts at 32 strips make three pictures, the last with six
    // strips in use. Part 40 falls in picture 1, strip 8, at y 128. Zero parts give no picture.
    for (int t = 0; t * DEMO_MENU_STRIPS < parts; ++t) {
        MenuCanvas c(256, 16 * DEMO_MENU_STRIPS);
        for (int s = 0; s < DEMO_MENU_STRIPS && t * DEMO_MENU_STRIPS + s < parts; ++s) {
            const int part = t * DEMO_MENU_STRIPS + s;
            const std::string text = label(part);
            // A part without a label still keeps its strip, so the parts after it do not move up.
            if (text.empty()) continue;
            // A plate only as wide as a narrow part's window when the words
            // fit it; none behind a single digit or mark.
            const int width = MenuCanvas::TextWidth(text, 2) <= 90 ? 96 : 240;
            // The plate covers rows 1 to 14 of the strip's 16, which keeps neighbouring plates
            // apart. The words at scale 2 are 10 rows high and fill rows 3 to 12.
            if (text.size() > 1) c.Fill(128 - width / 2, s * 16 + 1, width, 14, kPlate);
            c.Centred(text, 128, s * 16 + 3, 2, lit(part) ? kYellow : kWhite);
        }
        pictures.push_back(Member(prefix + std::to_string(t), firstId + t, c));
    }
    return pictures;
}

// A dark picture with a grid and a word in its middle.
MenuCanvas Backdrop(int side, const std::string& word) {
    MenuCanvas c(side, side, 0xFF141A30u);
    // The lines start at 0, so the top and left edges get one and the bottom and right edges do
    // not.
    for (int k = 0; k < side; k += 32) {
        c.Fill(0, k, side, 1, 0xFF2A3458u);
        c.Fill(k, 0, 1, side, 0xFF2A3458u);
    }
    // At scale 4 the font is 20 rows high, hence the 10 taken off to centre the word.
    if (!word.empty()) c.Centred(word, side / 2, side / 2 - 10, 4, 0xFF3C4878u);
    return c;
}

// Parts 7 to 11 and 40 to 50 are the yellow forms of rows whose words come again in white at 12 to
// 16 and 51 to 61. Change the ranges here together with those in TwoPVSLabel.
bool TwoPVSLit(int part) { return (part >= 7 && part <= 11) || (part >= 40 && part <= 50) || part == 21; }
bool BattleALit(int part) { return part == 56 || part == 40 || (part >= 51 && part <= 54) || part >= 72; }
bool BattleBLit(int part) { return part == 98 || part == 95; }

} // namespace

// Returns an empty string for a part without words, which Strips takes as "draw nothing".
std::string TwoPVSLabel(int part) {
    static const char* const kRows[5] = {"VEXON VS UMBRIX", "KITSO VS GORVAK", "BRAWLKIN VS SORLA", "ANY STAGE",
                                         "STAGE LIST"};
    if (part == 0) return "FIGHTER";
    if (part == 1) return "- - - - - - - - - - - - - - -";
    if (part >= 7 && part <= 11) return kRows[part - 7];
    if (part >= 12 && part <= 16) return kRows[part - 12];
    // Part 12 (row 0's plate) stands beside the header too: part 18 is left
    // empty so that the two do not overlap.
    if (part == 17) return "VERSUS SELECT";
    if (part == 19) return "1P START";
    if (part == 20) return "2P START";
    if (part == 21) return "(ALT)";
    if (part == 28) return ">                          <";
    if (part >= 30 && part <= 39) return std::string(1, static_cast<char>('0' + part - 30));
    // The list rows, and the same rows of the other language bank 22 further on.
    const int row = part >= 62 && part <= 83 ? part - 22 : part;
    // Row 49 is caught before the table is read, so the table's last entry, 0, never becomes a
    // stage name. For example part 70 becomes row 48, entry 8, and reads "STAGE 15".
    if (row >= 40 && row <= 49) return row == 49 ? "ALL STAGES" : StageName(kListStages[row - 40]);
    if (row == 50 || row == 61) return "LOCKED";
    if (row >= 51 && row <= 60) return row == 60 ? "ALL STAGES" : StageName(kListStages[row - 51]);
    if (part == 84) return ">";
    if (part == 85) return "STAGE";
    if (part == 86) return "LIST";
    return "";
}

std::string BattleALabel(int part) {
    static const char* const kNames[14] = {"VEXON", "UMBRIX", "BRAWLKIN", "SORLA", "KITSO WALKER", "GORVAK WALKER",
                                           "KITSO", "GORVAK", "SORLA 2", "BRAWLKIN 2", "GORVAK WALKER 2",
                                           "KITSO WALKER 2", "VEXON 2", "UMBRIX 2"};
    if (part == 2) return "TWO PLAYER";
    if (part == 3) return "BATTLE";
    if (part >= 5 && part <= 18) return kNames[part - 5];
    // The same fourteen names a second time: part 23 is entry 4, "KITSO WALKER", as part 9 is.
    if (part >= 19 && part <= 32) return kNames[part - 19];
    if (part >= 33 && part <= 39) return kKinds[part - 33];
    if (part == 40) return ">                          <";
    if (part >= 41 && part <= 50) return std::string(1, static_cast<char>('0' + part - 41));
    if (part == 51 || part == 53 || part == 74 || part == 76) return "1P";
    if (part == 52 || part == 54 || part == 75 || part == 77) return "2P";
    if (part == 55) return "::";
    if (part == 56) return "O";
    if (part == 57) return "-";
    // This test comes after the fixed numbers above, so the constant must not equal one of those
    // or the portrait would get their label.
    if (part == DEMO_BATTLEA_PORTRAIT) return "[ FIGHTER ]";
    if (part == 72) return "( )";
    return "";
}

std::string BattleBLabel(int part) {
    static const char* const kSettings[4] = {"AUTO HANDICAP", "HANDICAP", "TIME LIMIT", "THREE BATTLES"};
    if (part >= 0 && part <= 3) return "LEVEL " + std::to_string(part + 1);
    if (part == 4) return "RANDOM";
    // The 36 cells run by kind, then level, then column. Part 27 is cell 17: kind 1, level 1,
    // column 2, which holds 8 and gives "STAGE 08". Part 12 is cell 2, which holds -1 and stays
    // empty.
    if (part >= 10 && part < 46) {
        const int cell = part - 10;
        const int stage = kGrid[cell / 12][cell / 3 % 4][cell % 3];
        return stage < 0 ? "" : StageName(stage);
    }
    // The same grid 40 parts further on, so part 67 previews the stage that part 27 names.
    if (part >= 50 && part < 86) {
        const int cell = part - 50;
        const int stage = kGrid[cell / 12][cell / 3 % 4][cell % 3];
        return stage < 0 ? "" : "PREVIEW OF " + StageName(stage);
    }
    if (part >= 90 && part <= 93) return kSettings[part - 90];
    if (part == 94) return "OFF";
    if (part == 95) return "ON";
    if (part == 96) return "-";
    if (part == 97) return "BACK";
    if (part == 98) return ">                          <";
    // The titles from here to part 108 come in pairs five apart, both with the same words.
    if (part == 99 || part == 104) return "SETTINGS";
    if (part == 100 || part == 105) return "STAGE SELECT";
    if (part == 103 || part == 108) return "BATTLE SETTINGS";
    if (part == 110) return "MORE";
    if (part == 111) return "MORE";
    return "";
}

void TwoPlayerMenuMessages(MessageTexts& texts, bool pad) {
    // Each text gets a leading tab. An empty text therefore still sets its entry, to a lone tab,
    // as the last three fighter descriptions do.
    const auto centred = [](const std::string& s) { return std::optional<std::string>("\t" + s); };
    texts[80] = centred(pad ? "Left or right: change sides. A: go on." : "Left or right: change sides. Enter: go on.");
    texts[81] = centred("Play these two characters on a stage drawn at random.");
    texts[82] = centred("Any stage, drawn at random.");
    texts[83] = centred("Choose the stage from a list.");
    texts[84] = centred("Choose a stage.");
    const char* const kinds[7] = {"A battle drawn at random.", "Race each other to the goal.",
                                  "Find the pieces before the other.", "Shoot it out with the walkers.",
                                  "Let your pets race.", "Let your pets fight.", "Race karts."};
    // 550 to 553 the first kinds, 554 the pet karate, 555 the pet race, 556 the karts.
    const int order[7] = {0, 1, 2, 3, 5, 4, 6};
    // The kinds above stand in the order of kKinds, with the pet race before the pet karate; the
    // messages need these two swapped. Message 554 takes entry 5, the pets' fight.
    for (int i = 0; i < 7; ++i) texts[550 + i] = centred(kinds[order[i]]);
    texts[557] = centred("Each player: choose a character on your own pad.");
    for (int i = 0; i < 4; ++i)
        texts[DEMO_BATTLEA_DESCRIPTION + i] = centred(i == 0 ? "A fighter of the battle." : "");
    texts[628] = centred("A stage of this level, drawn at random.");
    texts[629] = centred("This stage cannot be played yet.");
    for (int level = 0; level < 4; ++level) texts[630 + level] = centred("A stage of level " + std::to_string(level + 1) + ".");
    texts[634] = centred("The battle settings.");
    texts[635] = centred("Back to the stages.");
    texts[636] = centred("Handicap chosen by the wins.");
    texts[637] = centred("Handicap for the stronger player.");
    texts[638] = centred("Battles with a time limit.");
    texts[639] = centred("Win two battles to win the match.");
    texts[708] = centred(pad ? "Player 2: press Start to join." : "Player 2: press the Start key to join.");
    texts[709] = centred(pad ? "Both players: press A when ready." : "Both players: press Enter when ready.");
}

// The paths are joined by plain concatenation, so `root` must end with a separator. Files written
// before a failure stay on disk.
bool WriteTwoPlayerMenuData(const std::string& root) {
    const std::string prs = root + "prs";
    if (!WriteReplacementPak(prs, "twoPVS", Strips("twopvs_", kFirstId, DEMO_TWOPVS_PARTS, TwoPVSLabel, TwoPVSLit)))
        return false;
    std::vector<ReplacementPicture> background;
    // Pictures 0 to 3 are 256 square and 4 to 7 are 128 square; only the first carries a word.
    for (int i = 0; i < 8; ++i)
        background.push_back(Member("twopvs_back_" + std::to_string(i), kFirstId + 10 + i,
                                    Backdrop(i < 4 ? 256 : 128, i == 0 ? "VERSUS" : "")));
    if (!WriteReplacementPak(prs, "twoPVSBG", background)) return false;
    auto battleA = Strips("batadv_", kFirstId + 20, DEMO_BATTLEA_PARTS, BattleALabel, BattleALit);
    // The backdrop goes in after the strips. Its id follows theirs only while
    // DEMO_BATTLEA_BACKDROP equals the number of strip pictures, so check it when the part count
    // changes.
    battleA.push_back(Member("batadv_back", kFirstId + 20 + DEMO_BATTLEA_BACKDROP, Backdrop(256, "")));
    if (!WriteReplacementPak(prs, "batadvPlayer", battleA)) return false;
    if (!WriteReplacementPak(prs, "battleB", Strips("battleb_", kFirstId + 30, DEMO_BATTLEB_PARTS, BattleBLabel,
                                                    BattleBLit)))
        return false;
    // The stages' two-player pictures: a winner's, the draw, the question and
    // its answers "no" and "yes", each a framed band with its words.
    const char* const game2p[6] = {"PLAYER 1 WINS", "PLAYER 2 WINS", "DRAW", "PLAY AGAIN?", "NO", "YES"};
    std::vector<ReplacementPicture> stagePictures;
    for (int i = 0; i < 6; ++i) {
        MenuCanvas c(256, 128, 0xE0182850u);
        c.Fill(0, 0, 256, 3, kWhite);
        c.Fill(0, 125, 256, 3, kWhite);
        c.Fill(0, 0, 3, 128, kWhite);
        c.Fill(253, 0, 3, 128, kWhite);
        // The short answers get letters twice as large. The words are 5 * block rows high, so half
        // of that is taken off the middle: block 8 starts at row 44, block 4 at row 54.
        const int block = i >= 4 ? 8 : 4;
        c.Centred(game2p[i], 128, 64 - 5 * block / 2, block, i >= 4 ? kWhite : kYellow);
        stagePictures.push_back(Member("game2p" + std::to_string(i), kGame2PFirstId + i, c));
    }
    // The start picture, square as the stage frame draws it.
    {
        MenuCanvas c(256, 256, 0xE0182850u);
        c.Fill(0, 0, 256, 3, kWhite);
        c.Fill(0, 253, 256, 3, kWhite);
        c.Fill(0, 0, 3, 256, kWhite);
        c.Fill(253, 0, 3, 256, kWhite);
        c.Centred("VERSUS", 128, 128 - 5 * 8 / 2, 8, kYellow);
        // Name and id both follow the constant shared with the stage code, not the position in
        // this list.
        stagePictures.push_back(Member("game2p" + std::to_string(kTwoPlayerStartPicture),
                                       kGame2PFirstId + kTwoPlayerStartPicture, c));
    }
    if (!WriteReplacementPak(prs, "GAME2PTEX", stagePictures)) return false;
    // The join prompts: a band, the press-start line, then the confirm line.
    for (int language = 0; language < 6; ++language) {
        // Twelve files in all. The words depend only on `pad`; the language changes nothing but
        // the file name.
        for (const bool pad : {true, false}) {
            const std::string folder = pad ? "QXV/2PBattle/" : "QXV/2PBattleK/";
            MenuCanvas c(256, 128);
            c.Fill(0, 0, 256, 32, 0xC0203060u);
            c.Centred("PLAYER 2", 128, 9, 3, kWhite);
            c.Centred(pad ? "PRESS START" : "PRESS THE START KEY", 128, 41, 2, kYellow);
            c.Fill(0, 64, 256, 64, 0xC0203060u);
            c.Centred("BOTH PLAYERS", 128, 74, 2, kWhite);
            c.Centred(pad ? "PRESS A" : "PRESS ENTER", 128, 100, 2, kYellow);
            const std::string name = root + folder + "2P_pressstart_" + std::to_string(language) + ".dds";
            if (!WriteFile(name, c.Dds())) return false;
        }
    }
    // The options' titles of languages 2 to 5: the grid's, then the settings', 128 x 32 each.
    for (int language = 2; language <= 5; ++language) {
        // Only the top left 128 x 64 is drawn on: one title in each band of 32 rows, both centred
        // on x 64 and 9 rows below their band's top.
        MenuCanvas c(256, 256);
        c.Centred("STAGES", 64, 9, 2, kWhite);
        c.Centred("SETTINGS", 64, 41, 2, kWhite);
        const std::string n = std::to_string(language);
        if (!WriteFile(root + "QXV/2Poptions_" + n + "/2Poptions_" + n + ".dds", c.Dds())) return false;
    }
    return true;
}

} // namespace demodata
