// Demo data of the kart race menu: label strips in the 3 x 5 pixel font and
// the drivers' icons as lettered squares (the special karts in another
// colour), all our own.
#include "tools/demodata/textures/kart_menu_writer.h"

#include "tools/demodata/dll/data_dll.h"
#include "tools/demodata/dll/kart_menu_dll.h"
#include "tools/demodata/textures/menu_canvas.h"

#include <cstdint>
#include <vector>

namespace demodata {

namespace {

// Paints the kart race menu's pictures and packs them into three archives. WriteKartMenuData walks
// the strip parts page by page, takes each part's words from KartMenuLabel, draws plate and text
// on a canvas and wraps the page with Member. The icon sheet from Icons closes the same list, and
// two further lists get one plain picture each. The part number ties it together: it sets the
// strip's row, words and colours.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kYellow = 0xFFFFE040u;
constexpr std::uint32_t kPlate = 0xC0302858u;
constexpr std::uint32_t kLitPlate = 0xE0705818u;
constexpr std::uint32_t kBand = 0xC0204878u;
constexpr std::uint32_t kBar = 0xFF40D060u;
constexpr std::uint32_t kKart = 0xFF3050A0u;
constexpr std::uint32_t kSpecialKart = 0xFFA03050u;
constexpr std::int32_t kFirstId = 7800; // to 7805; no other demo picture uses these ids

// The drivers in the order of their icons (characters 0 to 5).
const char* const kDrivers[6] = {"VX", "UM", "KI", "GO", "BR", "SO"};
const char* const kStatistics[4] = {"SPEED", "ACCEL", "GRIP", "POWER"};

// Only this run of course parts is lit; the run from DEMO_KARTRACE_COURSE_OTHER on bears numbers
// too, but on the ordinary plate.
bool Chosen(int part) {
    return part >= DEMO_KARTRACE_COURSE_CHOSEN && part < DEMO_KARTRACE_COURSE_OTHER;
}

// The record must agree with the canvas: words 3 to 5 hold width, height and the byte count at
// four a pixel, so 256 x 256 gives 262144.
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

void Frame(MenuCanvas& c, int x, int y, int side, std::uint32_t colour) {
    c.Fill(x, y, side, 2, colour);
    c.Fill(x, y + side - 2, side, 2, colour);
    c.Fill(x, y, 2, side, colour);
    c.Fill(x + side - 2, y, 2, side, colour);
}

MenuCanvas Icons() {
    MenuCanvas c(256, 256);
    constexpr int cell = DEMO_KARTRACE_ICON_CELL;
    for (int k = 0; k < 12; ++k) {
        // Eight cells a row: k = 9 lands in column 1 of row 1. Icons 6 to 11 repeat the six
        // drivers' letters.
        const int x = k % 8 * cell, y = k / 8 * cell;
        c.Fill(x + 1, y + 1, cell - 2, cell - 2, k < 6 ? kKart : kSpecialKart);
        c.Centred(kDrivers[k % 6], x + cell / 2, y + cell / 2 - 5, 2, kWhite);
    }
    Frame(c, DEMO_KARTRACE_FRAME_CELL % 8 * cell, DEMO_KARTRACE_FRAME_CELL / 8 * cell, cell, kYellow);
    // The label's rows stand level with the bars, the first at its top.
    for (int i = 0; i < 4; ++i)
        c.Centred(kStatistics[i], DEMO_KARTRACE_LABEL_WIDTH / 2,
                  DEMO_KARTRACE_LABEL_TOP + DEMO_KARTRACE_LABEL_ROW * i + 2, 2, kWhite);
    return c;
}

} // namespace

std::string KartMenuLabel(int part) {
    if (part == 0 || part == 1) return "KART RACE";
    if (part == 2 || part == 3) return "CHOOSE A COURSE";
    if (part == 33) return "V";
    if (part == 36) return "BEST TIMES";
    if (part >= 38 && part <= 40) return std::string(1, static_cast<char>('1' + part - 38));
    if (part == 47 || part == 48) return "START THE RACE?";
    // The remainder by 3 starts both runs at "1" only while DEMO_KARTRACE_COURSE_OTHER lies a
    // multiple of 3 after DEMO_KARTRACE_COURSE_CHOSEN.
    if (part >= DEMO_KARTRACE_COURSE_CHOSEN && part < DEMO_KARTRACE_COURSE_OTHER + 3)
        return std::to_string((part - DEMO_KARTRACE_COURSE_CHOSEN) % 3 + 1);
    if (part == 58 || part == 59 || part == 63 || part == 64) return "YES";
    if (part == 60 || part == 61 || part == 65 || part == 66) return "NO";
    if (part == 62) return "OK!";
    return "";
}

bool WriteKartMenuData(const std::string& root) {
    std::vector<ReplacementPicture> pictures;
    for (int t = 0; t * DEMO_MENU_STRIPS < DEMO_KARTRACE_PARTS; ++t) {
        MenuCanvas c(256, 16 * DEMO_MENU_STRIPS);
        for (int s = 0; s < DEMO_MENU_STRIPS && t * DEMO_MENU_STRIPS + s < DEMO_KARTRACE_PARTS; ++s) {
            const int part = t * DEMO_MENU_STRIPS + s;
            // Parts 34 and 45 have no label, so their fills must come before the skip on empty
            // text.
            if (part == 34) c.Fill(0, s * 16 + 2, 256, 12, kBar);
            if (part == 45) c.Fill(0, s * 16, 256, 16, kBand);
            const std::string text = KartMenuLabel(part);
            if (text.empty()) continue;
            // "CHOOSE A COURSE" is 118 wide, so its plate is 130 and starts at x = 63. A lone
            // character would get just 18 and takes 28 instead.
            const int width = text.size() == 1 ? 28 : MenuCanvas::TextWidth(text, 2) + 12;
            c.Fill(128 - width / 2, s * 16 + 1, width, 14, Chosen(part) ? kLitPlate : kPlate);
            c.Centred(text, 128, s * 16 + 3, 2, Chosen(part) || part == 33 ? kYellow : kWhite);
        }
        // Strip pages and the icon sheet must keep to ids below kFirstId + 4, because the plain
        // pictures take + 4 and + 5.
        pictures.push_back(Member("kartrace_" + std::to_string(t), kFirstId + t, c));
    }
    pictures.push_back(Member("kartrace_icons", kFirstId + DEMO_KARTRACE_ICONS, Icons()));
    // The karts' model lists: one plain picture each (the placeholder karts
    // take their colours from their materials).
    MenuCanvas plain(16, 16);
    plain.Fill(0, 0, 16, 16, kWhite);
    return WriteReplacementPak(root + "prs", "kartRace", pictures) &&
           WriteReplacementPak(root + "prs", "cartData", {Member("cartdata_0", kFirstId + 4, plain)}) &&
           WriteReplacementPak(root + "prs", "kartExModel", {Member("kartexmodel_0", kFirstId + 5, plain)});
}

} // namespace demodata
