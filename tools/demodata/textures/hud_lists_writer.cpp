// The stage-play lists' placeholder pictures: white digits with a dark
// shadow (the HUD tints them), flat round icons with a letter, a ring, a
// diamond win mark, a key, the ratings as words and the item icons as
// framed squares with a short label.
#include "tools/demodata/textures/hud_lists_writer.h"

#include "src/BossCommon/boss.h"
#include "src/hud/ef_itempanel.h"
#include "src/stage_kit/rival/rival_battle.h"
#include "src/stage_kit/walker_rival/walker_rival.h"
#include "src/stg33_brawlkinvssorla/control_sorla.h"
#include "src/hud/hud.h"
#include "src/object/murakdrive.h"
#include "tools/demodata/textures/menu_canvas.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <cmath>
#include <vector>

namespace demodata {

namespace {

// Draws the stage-play lists' placeholder pictures in code and packs them into replacement
// archives in the data folder's prs folder. Small functions each paint one MenuCanvas, Member
// turns a canvas into a DDS with its description record, and the Write functions gather those in
// list order and hand them to WriteReplacementPak. WriteHudLists runs the whole chain, including
// the title letters of the rival, walker and hunter cards. Ids are a list's first id plus the
// picture's position, so the order in which pictures are added is part of the data.
constexpr std::uint32_t kInk = 0xFFFFFFFFu;
constexpr std::uint32_t kShadow = 0xFF101010u;

// Takes the sizes from the canvas itself, so the record cannot disagree with the pixels. A 32 x 32
// canvas gives 4096 in the size word, at four bytes a pixel.
ReplacementPicture Member(const std::string& name, std::int32_t id, const MenuCanvas& canvas) {
    ReplacementPicture p;
    p.record.picture = name;
    p.record.id = id;
    // Description words: format code, 0, kind, width, height, size, flags.
    p.record.words[2] = 6;
    p.record.words[3] = static_cast<std::uint32_t>(canvas.width);
    p.record.words[4] = static_cast<std::uint32_t>(canvas.height);
    p.record.words[5] = static_cast<std::uint32_t>(canvas.width * canvas.height * 4);
    p.dds = canvas.Dds();
    return p;
}

// Text centred in the canvas with a shadow one pixel down and right.
void ShadowedText(MenuCanvas& c, const std::string& text, int block, std::uint32_t colour) {
    const int x = (c.width - MenuCanvas::TextWidth(text, block)) / 2;
    const int y = (c.height - 5 * block) / 2;
    // The shadow goes first so that the coloured letters cover it where the two overlap.
    c.Text(text, x + 1, y + 1, block, kShadow);
    c.Text(text, x, y, block, colour);
}

// Pixels whose centre lies between radii `inner` and `outer` of the centre.
void Disc(MenuCanvas& c, float inner, float outer, std::uint32_t colour) {
    const float cx = static_cast<float>(c.width) / 2, cy = static_cast<float>(c.height) / 2;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // Half a pixel is added to measure from the pixel's centre, which keeps the disc
            // symmetrical on a canvas of even size. Both radii are inclusive.
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            if (d >= inner && d <= outer) c.Fill(x, y, 1, 1, colour);
        }
}

MenuCanvas Digit(char glyph) {
    MenuCanvas c(32, 32);
    ShadowedText(c, std::string(1, glyph), 5, kInk);
    return c;
}

// `kind` indexes the colour table unchecked, so it must stay within 0 to 10. Kinds 0 to 9 show
// their digit; kind 10 shows "S", since '0' + 10 would be a colon.
MenuCanvas LifeIcon(int kind) {
    static constexpr std::uint32_t kColours[11] = {0xFF2050E0u, 0xFF303030u, 0xFFE08020u, 0xFFC02020u,
                                                   0xFFA060C0u, 0xFF20A040u, 0xFF6080A0u, 0xFF705050u,
                                                   0xFF40A0A0u, 0xFFC0C040u, 0xFFE0C000u};
    MenuCanvas c(32, 32);
    Disc(c, 0.0f, 15.0f, kColours[kind]);
    // The rim overlaps the outermost pixel of the filled disc, so it has to be drawn after it.
    Disc(c, 14.0f, 15.0f, kInk);
    ShadowedText(c, kind == 10 ? "S" : std::string(1, static_cast<char>('0' + kind)), 4, kInk);
    return c;
}

MenuCanvas RingIcon() {
    MenuCanvas c(32, 32);
    Disc(c, 9.0f, 14.0f, 0xFFF0C020u);
    Disc(c, 10.5f, 12.0f, 0xFFFFF080u);
    return c;
}

MenuCanvas WinMark() {
    MenuCanvas c(32, 32);
    for (int y = 0; y < 32; ++y) {
        // The half width grows by one a row to 15 at row 16, then shrinks again. Row 8 gives 7, a
        // bar of 14 pixels from x 9; row 16 gives 30 pixels from x 1, the one row drawn in white.
        const int half = 15 - std::abs(y - 16);
        c.Fill(16 - half, y, 2 * half, 1, y == 16 || half == 15 ? kInk : 0xFFF0D040u);
    }
    return c;
}

MenuCanvas PetKey() {
    MenuCanvas c(32, 32);
    constexpr std::uint32_t kBrass = 0xFFD0A030u;
    // The key's bow is a ring of radii 3 to 7 around (8, 16). The scan stops before column 14,
    // where the shaft begins; the two teeth hang from the shaft's lower edge at row 18.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 14; ++x)
            if (std::hypot(x - 8.0f, y - 16.0f) <= 7.0f && std::hypot(x - 8.0f, y - 16.0f) >= 3.0f)
                c.Fill(x, y, 1, 1, kBrass);
    c.Fill(14, 14, 16, 4, kBrass);
    c.Fill(22, 18, 3, 6, kBrass);
    c.Fill(27, 18, 3, 8, kBrass);
    return c;
}

MenuCanvas LifeSecondPart() {
    MenuCanvas c(32, 32);
    Disc(c, 0.0f, 12.0f, 0xFF808890u);
    Disc(c, 11.0f, 12.0f, kInk);
    return c;
}

MenuCanvas Rating(int rating) {
    MenuCanvas c(128, 32);
    // Two colour bytes move in opposite directions with the rating: rating 1 gives 0x8C and 0xD0,
    // rating 10 gives 0xF8 and 0x40. A rating of 11 would make the first 260, which no longer fits
    // its byte and would spill into the alpha bits.
    const std::uint32_t colour = 0xFF000000u | static_cast<std::uint32_t>(0x80 + 12 * rating) << 16 |
                                 static_cast<std::uint32_t>(0xE0 - 16 * rating) << 8 | 0x40u;
    c.Fill(0, 4, 128, 24, colour);
    c.Fill(0, 4, 128, 1, kInk);
    c.Fill(0, 27, 128, 1, kInk);
    ShadowedText(c, "BONUS " + std::to_string(rating), 3, kInk);
    return c;
}

MenuCanvas ItemIcon(int index) {
    // Entries from index 10 on share the label "1UP". The table holds 19 labels; if kItemIcons
    // grew without a new label here, the last entries would be null and could not be made into a
    // string.
    static const char* const kLabels[kItemIcons] = {"10", "20", "5",   "BAR", "BOMB", "LIFE", "MAG",
                                                    "RND", "SPD", "INV", "1UP", "1UP",  "1UP",  "1UP",
                                                    "1UP", "1UP", "1UP", "1UP", "1UP"};
    MenuCanvas c(64, 64, 0xFF000000u | static_cast<std::uint32_t>(0x30 + 9 * index) << 16 |
                             static_cast<std::uint32_t>(0x60 + 7 * (index % 5)) << 8 | 0xA0u);
    c.Fill(0, 0, 64, 2, kInk);
    c.Fill(0, 62, 64, 2, kInk);
    c.Fill(0, 0, 2, 64, kInk);
    c.Fill(62, 0, 2, 64, kInk);
    const std::string label = kLabels[index];
    // Four-letter labels such as "BOMB" drop to the smaller block size so that they keep clear of
    // the frame.
    ShadowedText(c, label, label.size() > 3 ? 3 : 4, kInk);
    return c;
}

MenuCanvas Glow() {
    MenuCanvas c(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float d = std::hypot(x + 0.5f - 16.0f, y + 0.5f - 16.0f) / 16.0f;
            // The alpha falls off with the square of the distance left to the rim: halfway out it
            // is 0.25, stored as 63. The test for 1 is needed because squaring would make the
            // corners, at about 1.37, visible again.
            const float a = d >= 1.0f ? 0.0f : (1.0f - d) * (1.0f - d);
            // The colour stays white even where alpha is 0, so filtering does not pull a dark
            // fringe into the glow.
            c.Fill(x, y, 1, 1, static_cast<std::uint32_t>(a * 255.0f) << 24 | 0xFFFFFFu);
        }
    return c;
}

// The order of the add calls fixes the ids: the digits take 8700 to 8709, the colon 8710 and the
// life icons start at 8711. A new picture in the middle shifts the ids after it.
bool WriteConsole(const std::string& prs) {
    std::vector<ReplacementPicture> pictures;
    auto add = [&](const std::string& name, const MenuCanvas& c) {
        // The vector's size before the insertion is the new picture's position in the list.
        pictures.push_back(Member(name, kConsoleFirstId + static_cast<std::int32_t>(pictures.size()), c));
    };
    for (int d = 0; d < 10; ++d) add("console_num" + std::to_string(d), Digit(static_cast<char>('0' + d)));
    add("console_colon", Digit(':'));
    for (int kind = 0; kind <= kConsoleLifeKinds; ++kind) add("console_life" + std::to_string(kind), LifeIcon(kind));
    add("console_ring", RingIcon());
    add("console_winmark", WinMark());
    add("console_petkey", PetKey());
    add("console_life_part", LifeSecondPart());
    for (int r = 1; r <= 10; ++r) add("console_rating" + std::to_string(r), Rating(r));
    // The count is checked before writing, so a list that has drifted from kConsolePictures fails
    // without producing an archive.
    return pictures.size() == static_cast<std::size_t>(kConsolePictures) && WriteReplacementPak(prs, "CONSOLE", pictures);
}

bool WriteItemPanel(const std::string& prs) {
    // The list's own names, but each member of the archive needs a name of
    // its own: the characters' extra-life icons are numbered.
    static const char* const kNames[11] = {"itemp_10ring", "itemp_20ring", "itemp_5ring",      "itemp_barrier",
                                           "itemp_bomb",   "itemp_life",   "itemp_magnet",     "itemp_randomring",
                                           "itemp_speed",  "itemp_super",  "itemp_1up"};
    std::vector<ReplacementPicture> pictures;
    for (int i = 0; i < kItemIcons; ++i) {
        // Index 10 keeps the plain "itemp_1up"; index 11 becomes "itemp_1up_0" and index 18
        // "itemp_1up_7".
        const std::string name = i < 11 ? kNames[i] : "itemp_1up_" + std::to_string(i - 11);
        pictures.push_back(Member(name, kItemPanelFirstId + i, ItemIcon(i)));
    }
    return WriteReplacementPak(prs, "AL_PANEL", pictures);
}

// The gauge's 16 x 16 pieces: a dark frame with light edges (the caps close
// it), a white bar the gauge tints, and the label's letters.
MenuCanvas GuagePiece(int texture) {
    constexpr std::uint32_t kEdge = 0xFFE0E0E0u;
    if (texture == 0) return MenuCanvas(16, 16, kInk);
    MenuCanvas c(16, 16, 0xC0202830u);
    // Textures 6 to 10 spell the label one letter each, 6 being "E" and 10 "Y", and return before
    // the edge lines are drawn.
    if (texture >= 6 && texture <= 10) {
        static const char kLabel[] = "ENEMY";
        ShadowedText(c, std::string(1, kLabel[texture - 6]), 2, kInk);
        return c;
    }
    c.Fill(0, 2, 16, 1, kEdge);
    c.Fill(0, 13, 16, 1, kEdge);
    if (texture == 1) c.Fill(0, 2, 2, 12, kEdge);   // left end cap
    if (texture == 5) c.Fill(14, 2, 2, 12, kEdge);  // right end cap
    return c;
}

// A title letter of the rival battles' cards: a tall white letter the card
// tints, on a clear ground.
MenuCanvas TitleLetter(char letter) {
    MenuCanvas c(32, 64, 0x00000000u);
    const std::string text(1, letter);
    // A letter of block 6 is 30 pixels high, so a top of 17 centres it in the 64 rows.
    c.Text(text, (32 - MenuCanvas::TextWidth(text, 6)) / 2 + 1, 18, 6, kShadow);
    c.Text(text, (32 - MenuCanvas::TextWidth(text, 6)) / 2, 17, 6, kInk);
    return c;
}

// Writes one archive a title, with a picture for each letter position, so a letter that occurs
// twice in a word gets two pictures. After a failure nothing further is written.
bool WriteRivalTitles(const std::string& prs) {
    static const char* const kWords[2] = {"VEXON", "UMBRIX"};
    static const char* const kLists[2] = {"TITLETEX_VEXON", "TITLETEX_UMBRIX"};
    bool ok = true;
    for (int kind = 0; kind < 2 && ok; ++kind) {
        std::vector<ReplacementPicture> letters;
        // kRivalTitleLetters must not exceed the lengths of the words above, 5 and 6, because the
        // letters are read by index.
        for (int i = 0; i < kRivalTitleLetters[kind]; ++i)
            letters.push_back(Member(std::string(kLists[kind]) + "_" + std::to_string(i),
                                     static_cast<std::int32_t>(kRivalTitleFirstId[kind]) + i, TitleLetter(kWords[kind][i])));
        ok = WriteReplacementPak(prs, kLists[kind], letters);
    }
    // The walkers' and the treasure hunters' cards: small letters, the third
    // of the hunters' names on a wider picture.
    struct Card {
        // Serves both as the archive's name and as the prefix of its pictures' names.
        const char* list;
        const char* word;
        std::uint32_t firstId;
        bool wideThird;
    };
    const Card cards[] = {{"TITLETEX_KITSO", kKWalkerTitleWords[0], kKWalkerTitleFirstId[0], false},
                          {"TITLETEX_GORVAK", kKWalkerTitleWords[1], kKWalkerTitleFirstId[1], false},
                          {"TITLETEX_BRAWLKIN", kSorlaTitleWords[0], kSorlaTitleFirstId[0], true},
                          {"TITLETEX_SORLA", kSorlaTitleWords[1], kSorlaTitleFirstId[1], true}};
    for (const Card& card : cards) {
        std::vector<ReplacementPicture> letters;
        const std::string word = card.word;
        for (std::size_t i = 0; i < word.size() && ok; ++i) {
            MenuCanvas c(card.wideThird && i == 2 ? 32 : 16, 16, 0x00000000u);
            const std::string text(1, word[i]);
            // Centred in the first 16 pixels even on the 32-pixel picture, whose right half stays
            // clear.
            c.Text(text, (16 - MenuCanvas::TextWidth(text, 2)) / 2, 4, 2, kInk);
            letters.push_back(Member(std::string(card.list) + "_" + std::to_string(i),
                                     static_cast<std::int32_t>(card.firstId + i), c));
        }
        ok = ok && WriteReplacementPak(prs, card.list, letters);
    }
    return ok;
}

} // namespace

bool WriteHudLists(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    // The drive's archive is written below with a single picture, so a change of that count must
    // stop the build here.
    static_assert(kMurakDrivePictures == 1);
    std::vector<ReplacementPicture> guage;
    for (int i = 0; i < kBossGuagePictures; ++i)
        guage.push_back(Member(kBossGuageNames[i], kBossGuageFirstId + i, GuagePiece(i)));
    // The lists are written in turn and the first failure skips the rest; archives already written
    // stay on disk.
    return WriteConsole(prs) && WriteItemPanel(prs) &&
           WriteReplacementPak(prs, "MURAKDRIVE_TEX", {Member("murakdrive_glow", kMurakDriveFirstId, Glow())}) &&
           WriteReplacementPak(prs, "boss_pwguage_tex", guage) && WriteRivalTitles(prs);
}

} // namespace demodata
