// The emblem result screen's demo pictures and messages.
#include "tools/demodata/textures/emblem_result_writer.h"

#include "tools/demodata/dll/data_dll.h"
#include "tools/demodata/font_writer.h"
#include "tools/demodata/textures/menu_canvas.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <cstdint>
#include <vector>

namespace demodata {

namespace {

// Draws the emblem result screen's sprites as a stack of 16-pixel strips per picture and packs the
// pictures into one archive. The sprite number alone decides its place: divided by
// DEMO_MENU_STRIPS, the quotient picks the picture and the remainder the strip. For each strip the
// writer asks Cell, then ShortLabel, for the shape, and EmblemResultLabel for the words. The row
// messages are filled in separately, into a table the caller owns.
constexpr int kStripHeight = 16;
constexpr int kPictureWidth = 256;
constexpr std::uint32_t kInk = 0xFFFFFFFFu;
constexpr std::uint32_t kBand = 0xC0284878u;
constexpr std::uint32_t kSlot = 0xC0606060u;

// The 31 stage rows in the screen's order.
constexpr int kStages[31] = {13, 10, 3,  28, 22, 30, 9,  17, 70, 23, 24, 16, 5,  7,  25, 32,
                             14, 4,  6,  40, 11, 21, 27, 12, 43, 18, 26, 8,  70, 44, 34};

// The grid's pictures: words in blocks of 2 in the ink colour.
struct EmblemCanvas : MenuCanvas {
    EmblemCanvas(int w, int h) : MenuCanvas(w, h) {}
    using MenuCanvas::Text;
    // The using line above keeps the base's five-argument Text visible; without it this overload
    // would hide that one and the call here would not compile.
    void Text(const std::string& text, int x, int y) { Text(text, x, y, 2, kInk); }
};

// The sprites drawn as 16 x 16 cells (the left of their strip): the emblem
// slot, the slash, the arrow and the row icons.
bool Cell(int sprite) { return sprite == 81 || sprite == 143 || sprite == 152 || (sprite >= 174 && sprite <= 180); }
// The short summary labels: the left 96 pixels of their strip.
bool ShortLabel(int sprite) { return sprite == 76 || sprite == 83; }

} // namespace

// Two runs of 31 sprites, 189 to 219 and 222 to 252, share the order of kStages, so 189 and 222
// both read STAGE 13. Sprites 220 and 221 lie between the runs and get no words.
std::string EmblemResultLabel(int sprite) {
    if (sprite >= 189 && sprite < 189 + 31) return "STAGE " + std::to_string(kStages[sprite - 189]);
    if (sprite >= 222 && sprite < 222 + 31) return "STAGE " + std::to_string(kStages[sprite - 222]);
    switch (sprite) {
    case 0: return "EMBLEMS";
    case 76: return "EMBLEMS";
    case 83: return "TIME";
    case 84: case 106: return "ALL STAGES";
    case 85: case 107: return "ALL STAGES";
    case 153: case 157: return "FIRST STORY";
    case 154: case 158: return "SECOND STORY";
    case 155: case 159: return "LAST STORY";
    case 156: case 160: return "EXTRAS";
    case 161: case 166: return "ALL A RANKS";
    case 162: case 167: return "STORY CLEARED";
    case 163: case 168: return "PET RACES";
    case 172: case 173: return "PET KARATE";
    case 164: case 169: return "KART RECORDS";
    case 165: case 170: return "BOSS ATTACK";
    case 171: return "LOCKED";
    default: return "";
    }
}

void EmblemResultMessages(MessageTexts& texts) {
    // Only grows the table, so entries past 659 survive. Entry 658 is not set below and keeps
    // whatever it held.
    if (texts.size() < 660) texts.resize(660);
    const auto centred = [](const std::string& s) { return std::optional<std::string>("\t" + s); };
    for (int m = 640; m <= 645; ++m) texts[m] = centred("Clear every mission of this stage.");
    for (int m = 646; m <= 651; ++m) texts[m] = centred("Earn rank A in every mission of these stages.");
    texts[652] = centred("Play the story to its end.");
    texts[653] = centred("Clear every mission of the last story.");
    texts[654] = centred("Win the pet races.");
    texts[655] = centred("Set records on the kart courses.");
    texts[656] = centred("Beat the boss attack courses.");
    texts[657] = centred("Earn rank A in every mission of the last story.");
    texts[659] = centred("Win the pet karate bouts.");
}

bool WriteEmblemResultPictures(const std::string& root) {
    std::vector<ReplacementPicture> pictures;
    for (int t = 0; t * DEMO_MENU_STRIPS < kEmblemResultSprites; ++t) {
        EmblemCanvas c(kPictureWidth, kStripHeight * DEMO_MENU_STRIPS);
        for (int s = 0; s < DEMO_MENU_STRIPS; ++s) {
            const int sprite = t * DEMO_MENU_STRIPS + s;
            // The sprites do not fill the last picture: with 32 strips each, picture 8 starts at
            // sprite 256 and stops after three, but keeps its full height.
            if (sprite >= kEmblemResultSprites) break;
            const int y = s * kStripHeight;
            if (Cell(sprite)) {
                c.Fill(1, y + 1, 14, 14, kSlot);
                continue;
            }
            const std::string text = EmblemResultLabel(sprite);
            if (ShortLabel(sprite)) {
                c.Fill(1, y + 1, 94, 14, 0x80203040u);
                // Centres the words on x 48, counting 8 pixels per character: TIME has 4, so it
                // starts at 48 - 16 = 32.
                c.Text(text, 48 - static_cast<int>(text.size()) * 4, y + 3);
                continue;
            }
            // These two sprites have no label, so they come out as bare bars in the band colour.
            const bool band = sprite == 142 || sprite == 188;
            c.Fill(4, y + 1, kPictureWidth - 8, 14, band ? kBand : 0x80203040u);
            if (!text.empty()) c.Text(text, 128 - static_cast<int>(text.size()) * 4, y + 3);
        }
        ReplacementPicture p;
        p.record.picture = "emblemresult_" + std::to_string(t);
        // Ids follow the picture number, so nine pictures take 9871 to 9879.
        p.record.id = 9871 + t;
        p.record.words[2] = 6;
        p.record.words[3] = static_cast<std::uint32_t>(c.width);
        p.record.words[4] = static_cast<std::uint32_t>(c.height);
        p.record.words[5] = static_cast<std::uint32_t>(c.width * c.height * 4);
        p.dds = DdsArgb(c.pixels, static_cast<std::uint32_t>(c.width), static_cast<std::uint32_t>(c.height));
        pictures.push_back(std::move(p));
    }
    return WriteReplacementPak(root + "prs", "emblemResult", pictures);
}

} // namespace demodata
