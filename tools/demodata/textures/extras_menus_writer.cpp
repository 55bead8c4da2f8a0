// Demo data of the sound test, the boss attack menu and the tutorial: label
// strips in the 3 x 5 pixel font and plain framed pictures, and short texts of
// our own.
#include "tools/demodata/textures/extras_menus_writer.h"

#include "tools/demodata/dds_writer.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/demodata/dll/extras_menus_dll.h"
#include "tools/demodata/font_writer.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace demodata {

namespace {

// Draws every picture from scratch on an ExtrasCanvas and packs the results, with
// WriteExtrasMenuData driving it all. For each part index StripPictures asks a label function for
// the words and an ink function for their colour, and ExtrasMember turns the finished canvas into
// an archive member. The part index is the shared key, so a label function, its ink function and
// the part count passed with them have to agree. ExtrasMenuMessages stands apart and only fills in
// a table its caller owns.
constexpr std::uint32_t kExtrasWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kExtrasYellow = 0xFFFFE040u;
constexpr std::uint32_t kExtrasGrey = 0xFF808080u;

// Texels lie row by row from the top left, alpha in the high byte. Drawing overwrites and does not
// blend, so a band has to be filled before its words. Texels left at the default fill of 0 stay
// fully clear.
struct ExtrasCanvas {
    int width, height;
    std::vector<std::uint32_t> pixels;
    ExtrasCanvas(int w, int h, std::uint32_t fill = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    // Tests each texel against the canvas, so a rectangle hanging over an edge is cut there
    // instead of wrapping into the next row or leaving the buffer. Text draws through it and is
    // cut the same way.
    void Fill(int x0, int y0, int w, int h, std::uint32_t colour) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (x >= 0 && y >= 0 && x < width && y < height)
                    pixels[static_cast<std::size_t>(y) * width + x] = colour;
    }
    // A glyph is 15 characters, five rows of three, and each '1' becomes a square of `block`
    // texels. The pen moves 4 * block for spaces too: three columns and one of gap.
    void Text(const std::string& text, int x, int y, int block, std::uint32_t colour) {
        for (char c : text) {
            if (c != ' ') {
                const char* rows = PixelFontRows(static_cast<unsigned char>(c));
                for (int r = 0; r < 5; ++r)
                    for (int col = 0; col < 3; ++col)
                        if (rows[r * 3 + col] == '1')
                            Fill(x + col * block, y + r * block, block, block, colour);
            }
            x += 4 * block;
        }
    }
    // Leaves out the gap after the last letter: "TEST" at block 2 is 4 * 8 - 2 = 30. An empty text
    // would give -block, which StripPictures avoids by skipping empty labels.
    static int TextWidth(const std::string& text, int block) {
        return static_cast<int>(text.size()) * 4 * block - block;
    }
    Bytes Dds() const {
        DdsLayout layout;
        layout.width = static_cast<std::uint32_t>(width);
        layout.height = static_cast<std::uint32_t>(height);
        return DdsFile(layout, LittleEndianWords(pixels));
    }
};

// The size and the byte count, at four bytes a texel, come from the same canvas as the dds, so
// record and picture agree; 64 x 64 gives 16384.
ReplacementPicture ExtrasMember(const std::string& name, std::int32_t id, const ExtrasCanvas& c) {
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

// Pictures of 32 label strips of 256 x 16 for `parts` parts; strip p shows
// label(p) in the colour `ink(p)`, centred, except the words of the title
// band (`first` and `second`, drawn side by side): the first ends at its
// strip's right edge and the second starts at its strip's left edge, on a
// band that runs across both, so that they read as one title.
std::vector<ReplacementPicture> StripPictures(const std::string& prefix, std::int32_t firstId, int parts,
                                              std::string (*label)(int), std::uint32_t (*ink)(int), int first,
                                              int second) {
    std::vector<ReplacementPicture> pictures;
    for (int t = 0; t * DEMO_MENU_STRIPS < parts; ++t) {
        ExtrasCanvas c(256, 16 * DEMO_MENU_STRIPS);
        for (int s = 0; s < DEMO_MENU_STRIPS && t * DEMO_MENU_STRIPS + s < parts; ++s) {
            const int part = t * DEMO_MENU_STRIPS + s;
            const std::string text = label(part);
            // A part without a label still uses up its strip, left clear, so the strips after it
            // keep their places.
            if (text.empty()) continue;
            const int width = ExtrasCanvas::TextWidth(text, 2);
            // Parts count from 0, so -1 for both turns the title band off. "SOUND" is 38 wide and
            // covers 214 to 251, and "TEST" starts at 4 in its own strip, which leaves eight
            // texels of band between the words.
            if (part == first || part == second) {
                c.Fill(0, s * 16 + 1, 256, 14, 0xC0302858u);
                c.Text(text, part == first ? 252 - width : 4, s * 16 + 3, 2, ink(part));
                continue;
            }
            // The band covers rows 1 to 14 and the letters rows 3 to 12, so bands of neighbouring
            // strips do not touch. Up to 30 characters (238 texels) fit its width.
            c.Fill(8, s * 16 + 1, 240, 14, 0xC0302858u);
            c.Text(text, 128 - width / 2, s * 16 + 3, 2, ink(part));
        }
        pictures.push_back(ExtrasMember(prefix + std::to_string(t), firstId + t, c));
    }
    return pictures;
}

// A plain framed square with a number, the placeholder of a picture.
ReplacementPicture NumberedPicture(const std::string& name, std::int32_t id, int number,
                                   std::uint32_t colour) {
    ExtrasCanvas c(64, 64, colour);
    c.Fill(0, 0, 64, 2, kExtrasWhite);
    c.Fill(0, 62, 64, 2, kExtrasWhite);
    c.Fill(0, 0, 2, 64, kExtrasWhite);
    c.Fill(62, 0, 2, 64, kExtrasWhite);
    const std::string text = std::to_string(number);
    c.Text(text, 32 - ExtrasCanvas::TextWidth(text, 4) / 2, 22, 4, kExtrasWhite);
    return ExtrasMember(name, id, c);
}

const char* const kCategoryNames[6] = {"BOSS THEMES", "STAGES", "GARDEN", "EVENT SONGS", "JINGLES", "MENUS"};
const char* const kTopicNames[5] = {"BASICS", "SPEED", "TREASURE HUNT", "WALKERS", "GARDEN"};

std::string TrackName(int row) {
    char text[32];
    std::snprintf(text, sizeof text, "TRACK %03d", row + 1);
    return text;
}

// Parts 6 to 11 are the grey copies of category names 0 to 5. From 30 on each track has a yellow
// strip and then a white one, matching the halving in SoundTestLabel: 30 and 31 both read "TRACK
// 001".
std::uint32_t SoundTestInk(int part) {
    if (part >= 6 && part < 12) return kExtrasGrey;
    if (part >= 30) return (part - 30) % 2 == 0 ? kExtrasYellow : kExtrasWhite;
    return kExtrasWhite;
}
// Each story name has a grey and a white strip: 4 and 7, 5 and 8, but 10 and 9 for the last story,
// where the white one comes first.
std::uint32_t BossAttackInk(int part) {
    return part == 4 || part == 5 || part == 10 ? kExtrasGrey : kExtrasWhite;
}
std::uint32_t TutorialInk(int part) {
    if ((part >= 5 && part < 10) || (part >= 15 && part < 20)) return kExtrasGrey;
    return part < 20 ? kExtrasYellow : kExtrasWhite;
}

} // namespace

std::string SoundTestLabel(int part) {
    if (part >= 0 && part < 6) return kCategoryNames[part];
    if (part >= 6 && part < 12) return kCategoryNames[part - 6];
    if (part == 26) return "V";
    if (part == 27) return "SOUND";
    if (part == 28) return "TEST";
    if (part >= 30 && part < DEMO_SOUNDTEST_PARTS) return TrackName((part - 30) / 2);
    return "";
}

std::string BossAttackLabel(int part) {
    switch (part) {
    case DEMO_BOSSATTACK_CAPTION_STRIP:
        return "BEST TIMES";
    case 1:
        return "BOSS";
    case 2:
        return "ATTACK";
    case 4:
    case 7:
        return "FIRST STORY";
    case 5:
    case 8:
        return "SECOND STORY";
    case 9:
    case 10:
        return "LAST STORY";
    case 11:
        return ">                    <";
    default:
        return "";
    }
}

std::string TutorialLabel(int part) {
    if (part >= 0 && part < 20) return kTopicNames[part % 5];
    if (part == 20) return "TUTORIAL";
    if (part == 22) return ">                    <";
    return "";
}

// Assigns by index without growing the table, so it must already reach kExtrasLockedMessage, 716
// entries. The track captions take 500 to 609.
void ExtrasMenuMessages(MessageTexts& texts) {
    const auto centred = [](const std::string& s) { return std::optional<std::string>("\t" + s); };
    texts[48] = centred("Only the tracks you have heard are listed.");
    for (int row = 0; row < kExtrasTrackRows; ++row)
        texts[kExtrasTrackCaptionBase + row] =
            centred("Track " + std::to_string(row + 1) + " of the sound test.");
    texts[kExtrasNotBuiltMessage] = centred("This part of the game is not built yet.");
    texts[kExtrasLockedMessage] = centred("Play this story to its end to fight its bosses here.");
}

MessageTexts TutorialHintMessages(char letter) {
    MessageTexts texts;
    for (int i = 0; i < kExtrasTutorialLines; ++i)
        texts.push_back(std::string("Hint ") + letter + " " + std::to_string(i) + ": here is how it goes.");
    return texts;
}

// Stops at the first failed write and leaves the files written before it in place. `root` is
// joined by plain concatenation, so it must end in a slash. The first ids 9700, 9720, 9730 and
// 9750 keep the lists apart only while each list fits the gap to the next, which is ten pictures
// for the boss attack menu.
bool WriteExtrasMenuData(const std::string& root) {
    const std::string prs = root + "prs";
    const auto sound = StripPictures("soundtest_", 9700, DEMO_SOUNDTEST_PARTS, SoundTestLabel, SoundTestInk, 27, 28);
    if (!WriteReplacementPak(prs, "soundTest_DLC", sound) ||
        !WriteReplacementPak(prs, "soundTest_e_DLC", sound))
        return false;
    if (!WriteReplacementPak(
            prs, "bossAttack",
            StripPictures("bossattack_", 9720, DEMO_BOSSATTACK_CAPTION_STRIP + 4, BossAttackLabel, BossAttackInk, 1, 2)))
        return false;
    auto tutorial = StripPictures("tutorial_", 9730, DEMO_TUTORIAL_PARTS, TutorialLabel, TutorialInk, -1, -1);
    // The current size serves as both name number and id offset: if the strips filled two
    // pictures, the next is "tutorial_2" with id 9732.
    while (static_cast<int>(tutorial.size()) < DEMO_TUTORIAL_PICTURES) {
        const int n = static_cast<int>(tutorial.size());
        tutorial.push_back(NumberedPicture("tutorial_" + std::to_string(n), 9730 + n, n, 0xFF204060u));
    }
    if (!WriteReplacementPak(prs, "tutorial", tutorial)) return false;
    const char* const moves[5] = {"move_kihon", "move_vexon", "move_kitso", "move_brawlkin", "move_vobi"};
    // Each list takes the next DEMO_MOVE_PICTURES ids, so changing that count moves the ids of the
    // later lists. The colour step only raises the green byte, from 0x20 to 0x60, without a carry
    // into red.
    for (int list = 0; list < 5; ++list) {
        std::vector<ReplacementPicture> pictures;
        for (int i = 0; i < DEMO_MOVE_PICTURES; ++i)
            pictures.push_back(NumberedPicture(std::string(moves[list]) + "_" + std::to_string(i),
                                               9750 + list * DEMO_MOVE_PICTURES + i, i,
                                               0xFF402060u + 0x1000u * list));
        if (!WriteReplacementPak(prs, moves[list], pictures)) return false;
    }
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; *l; ++l) {
        const std::string name = std::string("mh0068") + *l + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            if (!WriteFile(root + folder + name, MessageFile(TutorialHintMessages(*l)))) return false;
    }
    return true;
}

} // namespace demodata
