// The front end's demo data: menu message tables and menu pictures.
#include "tools/demodata/textures/menu_writer.h"

#include "tools/demodata/dds_writer.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/demodata/font_writer.h"
#include "tools/demodata/picture_writer.h"
#include "tools/demodata/textures/extras_menus_writer.h"
#include "tools/demodata/textures/two_player_menus_writer.h"
#include "tools/demodata/textures/file_select_writer.h"
#include "tools/demodata/textures/menu_button_writer.h"
#include "tools/demodata/textures/emblem_get_writer.h"
#include "tools/demodata/textures/emblem_result_writer.h"
#include "tools/demodata/textures/options_writer.h"
#include "tools/demodata/textures/picture_pak_writer.h"
#include "tools/demodata/textures/story_select_writer.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace demodata {

namespace {

using Picture = std::vector<std::uint32_t>;

constexpr char kLetters[] = "jefsgi";
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kYellow = 0xFFFFE040u;

struct Canvas {
    int width, height;
    Picture pixels;
    Canvas(int w, int h, std::uint32_t fill = 0) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    void Fill(int x0, int y0, int w, int h, std::uint32_t colour) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<std::size_t>(y) * width + x] = colour;
    }
    // Text in the 3 x 5 pixel font, each font pixel a block of `block`.
    void Text(const std::string& text, int x, int y, int block, std::uint32_t colour) {
        for (char c : text) {
            if (c != ' ') {
                const char* rows = PixelFontRows(static_cast<unsigned char>(c));
                for (int r = 0; r < 5; ++r)
                    for (int col = 0; col < 3; ++col)
                        if (rows[r * 3 + col] == '1') Fill(x + col * block, y + r * block, block, block, colour);
            }
            x += 4 * block;
        }
    }
    int TextWidth(const std::string& text, int block) const { return static_cast<int>(text.size()) * 4 * block - block; }
    Bytes Dds() const {
        DdsLayout layout;
        layout.width = static_cast<std::uint32_t>(width);
        layout.height = static_cast<std::uint32_t>(height);
        return DdsFile(layout, LittleEndianWords(pixels));
    }
};

ReplacementPicture Member(const std::string& name, std::int32_t id, const Canvas& c) {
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

const char* const kItemLabels[25] = {
    "SINGLE PLAYER", "TWO PLAYERS", "LEADERBOARDS", "ACHIEVEMENTS", "HELP AND OPTIONS", "", "QUIT",
    "", "STORY", "STAGE SELECT", "KART RACE", "BOSS ATTACK", "VERSUS", "KART FOR TWO", "GARDEN",
    "MOVIES", "TUTORIAL", "EMBLEMS", "SOUND TEST", "EXTRAS", "BONUS VIDEO", "HOW TO PLAY", "CONTROLS",
    "SETTINGS", "STAFF ROLL"};

// A strip picture: 32 label strips of 256 x 16, strip s showing label(first + s)
// on a bar `width(first + s)` wide about the strip's centre.
Canvas StripPicture(int first, std::string (*label)(int), int (*width)(int), std::uint32_t frame) {
    Canvas c(256, 16 * DEMO_MENU_STRIPS);
    for (int s = 0; s < DEMO_MENU_STRIPS; ++s) {
        const int picture = first + s;
        const std::string text = label(picture);
        // A picture without a label stays clear, so its row is left out.
        if (text.empty()) continue;
        const int y = s * 16;
        const int w = width(picture);
        c.Fill(128 - w / 2, y + 1, w, 14, frame);
        const std::uint32_t ink = picture >= 25 && picture < 50 ? kYellow : kWhite;
        c.Text(text, 128 - c.TextWidth(text, 2) / 2, y + 3, 2, ink);
    }
    return c;
}

std::string ColumnLabel(int picture) { return picture < 64 ? "ITEM " + std::to_string(picture / 2) : ""; }
int ColumnBarWidth(int) { return 240; }

// Pictures 83 and 93 are the main list's sixth item, the slot between HELP
// AND OPTIONS and QUIT that the cursor passes over: a thin rule, so that the
// slot reads as a divider rather than as a missing item.
constexpr int kNewMenuDividers[2] = {83, 93};

Canvas NewMenuStrips(int t) {
    Canvas c = StripPicture(t * DEMO_MENU_STRIPS, NewMenuLabel, NewMenuBarWidth, 0xC0203880u);
    for (const int picture : kNewMenuDividers) {
        const int s = picture - t * DEMO_MENU_STRIPS;
        if (s >= 0 && s < DEMO_MENU_STRIPS) c.Fill(128 - 80, s * 16 + 7, 160, 2, 0xC06070A0u);
    }
    return c;
}

// The logo: a band with the name, in the upper part of the picture so that
// the title's press-start, 166 rows below the picture's top, stays clear of it.
Canvas TitleLogo() {
    Canvas logo(256, 256);
    logo.Fill(8, 56, 240, 96, 0xE0184878u);
    logo.Text("ZENTHRA", 128 - logo.TextWidth("ZENTHRA", 8) / 2, 84, 8, kWhite);
    return logo;
}

bool WriteMenuPictures(const std::string& prs) {
    // Shared cells: digits 0-9, ':' (10), '.' (11), an arrow (12), the emblem
    // mark (13; 16 x 16 in its cell's middle, which its part cuts, so that it
    // fits the file select's 16-pixel lines).
    Canvas share(256, 128);
    for (int cell = 0; cell < DEMO_ADVSHARE_PARTS; ++cell) {
        const int x = (cell % 8) * 32, y = (cell / 8) * 32;
        if (cell < 10) share.Text(std::string(1, static_cast<char>('0' + cell)), x + 10, y + 6, 4, kWhite);
        else if (cell == 10) share.Text(":", x + 10, y + 6, 4, kWhite);
        else if (cell == 11) share.Text(".", x + 10, y + 6, 4, kWhite);
        else if (cell == 12) share.Text("/", x + 10, y + 6, 4, kWhite);
        else if (cell == 13) share.Fill(x + 8, y + 8, 16, 16, 0xC0FFFFFFu);
        else share.Fill(x + 2, y + 2, 28, 28, 0x80408040u);
    }
    if (!WriteReplacementPak(prs, "advShareData", {Member("advshare_cells", 9200, share)})) return false;

    std::vector<ReplacementPicture> menu;
    for (int t = 0; t * DEMO_MENU_STRIPS < DEMO_NEWMENU_PARTS; ++t)
        menu.push_back(Member("newmenu_" + std::to_string(t), 9210 + t, NewMenuStrips(t)));
    if (!WriteReplacementPak(prs, "newMenu", menu)) return false;

    std::vector<ReplacementPicture> column;
    for (int t = 0; t * DEMO_MENU_STRIPS < DEMO_MAINMENU_PARTS; ++t)
        column.push_back(Member("mainmenu_" + std::to_string(t), 9220 + t,
                                StripPicture(t * DEMO_MENU_STRIPS, ColumnLabel, ColumnBarWidth, 0xC0206040u)));
    if (!WriteReplacementPak(prs, "mainMenu", column)) return false;

    // The title: press start, the notice, the logo, six backgrounds, three particles.
    std::vector<ReplacementPicture> title;
    Canvas press(256, 32);
    press.Text("PRESS START", 128 - press.TextWidth("PRESS START", 3) / 2, 8, 3, kWhite);
    title.push_back(Member("pressstart", 9230, press));
    Canvas notice(256, 64);
    notice.Text("ZENTHRA DEMO DATA", 128 - notice.TextWidth("ZENTHRA DEMO DATA", 2) / 2, 26, 2, 0xFFC0C0C0u);
    title.push_back(Member("notice", 9231, notice));
    title.push_back(Member("zq7b_jp_logoa", 9232, TitleLogo()));
    const std::uint32_t shades[6] = {0xFF101830u, 0xFF142040u, 0xFF182850u, 0xFF101830u, 0xFF142040u, 0xFF182850u};
    for (int i = 0; i < 6; ++i) {
        Canvas back(256, 256, shades[i]);
        for (int y = 0; y < 256; y += 32) back.Fill(0, y, 256, 2, 0xFF283868u);
        title.push_back(Member(std::string("zq7b_titleback_") + static_cast<char>('a' + i), 9233 + i, back));
    }
    for (int i = 0; i < 3; ++i) {
        Canvas dot(64, 64);
        dot.Fill(24 - i * 4, 24 - i * 4, 16 + i * 8, 16 + i * 8, 0x80A0C0FFu);
        title.push_back(Member("zq7b_title_effect" + std::to_string(i + 1), 9239 + i, dot));
    }
    return WriteReplacementPak(prs, "alphaTitle_e", title) && WriteReplacementPak(prs, "alphaTitle", title);
}

// The title's two wide-window bands: 1024 x 512 PNG pictures of faint
// stripes on a clear ground.
bool WriteTitleBands(const std::string& qxv) {
    std::vector<PakMember> members;
    for (int i = 1; i <= 2; ++i) {
        Canvas band(1024, 512, 0x00000000u);
        for (int y = 0; y < 512; y += 64) band.Fill(0, y + (i - 1) * 32, 1024, 8, 0x60203468u);
        members.emplace_back("alphaTitle\\DLC_title_menu_" + std::to_string(i) + ".png", PngFile(band.pixels, 1024, 512));
    }
    return WritePicturePak(qxv + "/alphaTitle.pak", members);
}

// The help panel's bonus item: a 512 x 256 picture whose left half is the
// highlighted label and right half the normal one, in one 40-pixel band per
// language (language 1 from row 0, then 2, 5, 4 and 3) and language 0's band
// in the last 56 rows.
bool WriteBonusMenuPicture(const std::string& qxv) {
    Canvas bonus(512, 256);
    const std::string text = "BONUS VIDEO";
    for (const auto& [top, height] : {std::pair{0, 40}, {40, 40}, {80, 40}, {120, 40}, {160, 40}, {200, 56}})
        for (int half = 0; half < 2; ++half) {
            const int x = half * 256;
            bonus.Fill(x + 8, top + height / 2 - 10, 240, 20, 0xC0203880u);
            bonus.Text(text, x + 128 - bonus.TextWidth(text, 2) / 2, top + height / 2 - 5, 2, half ? kWhite : kYellow);
        }
    return WriteFile(qxv + "/bonusmenu/bonusmenu.dds", bonus.Dds());
}

// The title's press-start pictures of the languages that have their own:
// 512 x 32, the words centred within the width the title draws of each.
bool WriteLanguagePressStarts(const std::string& qxv) {
    const struct {
        const char* file;
        const char* words;
        int width;
    } pictures[] = {
        {"pressstart_fr.dds", "APPUYEZ SUR START", 340},
        {"pressstart_es.dds", "PULSA START", 255},
        {"pressstart_ge.dds", "START DRUECKEN", 280},
        {"pressstart_it.dds", "PREMI START", 250},
    };
    for (const auto& p : pictures) {
        Canvas press(512, 32);
        press.Text(p.words, (p.width - press.TextWidth(p.words, 3)) / 2, 8, 3, kWhite);
        if (!WriteFile(qxv + "/pressstartFIGS/" + p.file, press.Dds())) return false;
    }
    return true;
}

// The kart menu's frame about a best-time row: a light outline, 256 x 32
// (drawn 272 x 36).
bool WriteKartMenuPicture(const std::string& qxv) {
    Canvas frame(256, 32);
    frame.Fill(0, 0, 256, 2, 0xE0C0D8F0u);
    frame.Fill(0, 30, 256, 2, 0xE0C0D8F0u);
    frame.Fill(0, 0, 3, 32, 0xE0C0D8F0u);
    frame.Fill(253, 0, 3, 32, 0xE0C0D8F0u);
    return WriteFile(qxv + "/kartrace/kartrace_waku0_1.dds", frame.Dds());
}

} // namespace

std::string NewMenuLabel(int picture) {
    if (picture < 25) return kItemLabels[picture];
    if (picture < 50) return kItemLabels[picture - 25];
    return "";
}

int NewMenuBarWidth(int picture) {
    const int item = picture < 25 ? picture : picture - 25;
    return item >= 8 && item <= 18 && picture < 50 ? kNewMenuColumnBar : 240;
}

std::vector<std::uint32_t> NewMenuStripTexels(int t) { return NewMenuStrips(t).pixels; }

std::vector<std::uint32_t> TitleLogoTexels() { return TitleLogo().pixels; }

MessageTexts MenuMessages(char letter, bool pad) {
    MessageTexts texts(kMenuMessageEntries);
    const auto centred = [](const std::string& s) { return std::optional<std::string>("\t" + s); };
    const char* const main[7] = {"Play the story, a stage or a race on your own.", "Play against a friend.",
                                 "See the best times of every player.", "See what you have achieved.",
                                 "Help, settings and extras.", "", "Leave the game."};
    for (int i = 0; i < 7; ++i)
        if (main[i][0]) texts[i] = centred(main[i]);
    const char* const help[6] = {"Movies, the tutorial, emblems and the sound test.", "A video for patient players.",
                                 "How to play.", "The controls.", "Sound, screen and language settings.",
                                 "The people who made this."};
    for (int i = 0; i < 6; ++i) texts[7 + i] = centred(help[i]);
    texts[13] = centred("Follow the story from the beginning.");
    texts[15] = centred("Play any stage you have reached.");
    texts[16] = centred("Race a friend through a stage.");
    texts[17] = centred("Race a kart around a course.");
    texts[18] = centred("Take a stroll through the garden.");
    texts[19] = centred("Watch the movies again.");
    texts[20] = centred("Learn the moves.");
    texts[21] = centred("See the emblems you have won.");
    texts[30] = centred("Listen to the music and sounds.");
    // Our own line for ACHIEVEMENTS once chosen: earned, then how many there are.
    texts[714] = centred("%d of %d achievements earned.");
    texts[79] = centred("Fight every boss in a row.");
    texts[76] = centred("Choose a stage.");
    texts[77] = centred("Choose a mission.");
    texts[78] = centred("Who goes in? A dim hero has found no pet key.");
    // The kart menu's course lines, drawn from the left edge (not centred:
    // the best-time table stands on the right).
    texts[85] = std::string(" First course");
    texts[86] = std::string(" Second course");
    texts[87] = std::string(" Third course");
    // The texts that name a button or a key.
    for (int i : {80, 224, 328, 708, 709}) texts[i] = centred(pad ? "Press A to go on." : "Press Enter to go on.");
    ExtrasMenuMessages(texts);
    TwoPlayerMenuMessages(texts, pad);
    FileSelectMessagesAdd(texts);
    StorySelectMessages(texts);
    EmblemResultMessages(texts);
    EmblemGetMessages(texts);
    OptionsMenuMessages(texts);
    // One mark per language, so the tables differ.
    texts[713] = std::string("language ") + letter;
    return texts;
}

bool WriteMenuData(const std::string& root) {
    for (const char* p = kLetters; *p; ++p) {
        const std::string name = std::string("advmsg") + *p + ".prs";
        if (!WriteFile(root + "Message/" + name, MessageFile(MenuMessages(*p, true)))) return false;
        if (!WriteFile(root + "MessageK/" + name, MessageFile(MenuMessages(*p, false)))) return false;
    }
    return WriteMenuPictures(root + "prs") && WriteTitleBands(root + "QXV") && WriteLanguagePressStarts(root + "QXV") &&
           WriteBonusMenuPicture(root + "QXV") && WriteKartMenuPicture(root + "QXV") && WriteStorySelectPictures(root) &&
           WriteMenuButtonPictures(root + "QXV");
}

} // namespace demodata
