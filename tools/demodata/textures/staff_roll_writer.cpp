// The staff roll's demo pictures and themes.
#include "tools/demodata/textures/staff_roll_writer.h"

#include "tools/demodata/sound_writer.h"
#include "tools/demodata/textures/menu_canvas.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace demodata {

const char kStaffRollSmallSheet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ[]/&@!?+-:,.\"~'_*%0123456789=()";

namespace {

constexpr std::int32_t kRollFirstId = 14200;
constexpr std::int32_t kHeroFirstId = 14210;
constexpr std::int32_t kDarkFirstId = 14250;
constexpr int kHeroShots = 38;
constexpr int kDarkShots = 47;
constexpr std::uint32_t kInk = 0xFFFFFFFFu;

ReplacementPicture Picture(const MenuCanvas& c, const std::string& name, std::int32_t id) {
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

// The small font: 16 x 16 places, 16 to a row, each glyph 9 x 15 in white
// from the place's corner (the cells are 11 or 9 wide).
MenuCanvas SmallFont() {
    MenuCanvas c(256, 256);
    for (int i = 0; kStaffRollSmallSheet[i]; ++i)
        c.Text(std::string(1, kStaffRollSmallSheet[i]), i % 16 * 16, i / 16 * 16, 3, kInk);
    return c;
}

// The large font: 32 x 32 places, 8 to a row; capitals 15 x 25 from (1, 1)
// (cells 17 wide), small letters 12 x 20 standing on the same line (cells
// 14 wide).
MenuCanvas LargeFont() {
    MenuCanvas c(256, 256);
    for (int j = 0; j < 52; ++j) {
        const int x = j % 8 * 32, y = j / 8 * 32;
        if (j < 26) c.Text(std::string(1, static_cast<char>('A' + j)), x + 1, y + 1, 5, kInk);
        else c.Text(std::string(1, static_cast<char>('A' + j - 26)), x + 1, y + 6, 4, kInk);
    }
    return c;
}

// A picture of the roll: a framed panel with a word.
MenuCanvas RollPicture(const std::string& word, std::uint32_t colour) {
    MenuCanvas c(256, 128, 0xFF000000u);
    c.Fill(0, 0, 256, 4, colour);
    c.Fill(0, 124, 256, 4, colour);
    c.Fill(0, 0, 4, 128, colour);
    c.Fill(252, 0, 4, 128, colour);
    c.Centred(word, 128, 49, 6, colour);
    return c;
}

// A story picture: sky and ground in the story's shades, a sun that moves
// along with the number, and the number.
MenuCanvas Shot(bool hero, int n) {
    MenuCanvas c(128, 96);
    const std::uint32_t sky = hero ? 0xFF2060C0u + static_cast<std::uint32_t>(n % 8) * 0x000A0000u
                                   : 0xFF401030u + static_cast<std::uint32_t>(n % 8) * 0x00060008u;
    const std::uint32_t ground = hero ? 0xFF208030u : 0xFF302030u;
    c.Fill(0, 0, 128, 64, sky);
    c.Fill(0, 64, 128, 32, ground);
    const int sunX = 8 + n * 112 / 47;
    c.Fill(sunX, 12, 10, 10, hero ? 0xFFF0E040u : 0xFFC03020u);
    char label[16];
    std::snprintf(label, sizeof label, "%s %02d", hero ? "HERO" : "DARK", n);
    c.Centred(label, 64, 74, 2, kInk);
    return c;
}

} // namespace

bool WriteStaffRollData(const std::string& root) {
    std::vector<ReplacementPicture> roll;
    roll.push_back(Picture(SmallFont(), "staffroll_font_s", kRollFirstId));
    roll.push_back(Picture(LargeFont(), "staffroll_font_l", kRollFirstId + 1));
    const char* const words[7] = {"ZENTHRA", "STORY", "THANK YOU", "SOUND", "STAFF", "PROJECT", "THE END"};
    const std::uint32_t colours[7] = {0xFFE8B830u, 0xFF60A0F0u, 0xFFF0F0F0u, 0xFF60D080u,
                                      0xFFF08040u, 0xFFB080F0u, 0xFFE8B830u};
    for (int p = 0; p < 7; ++p)
        roll.push_back(Picture(RollPicture(words[p], colours[p]), "staffroll_pic" + std::to_string(p + 3),
                               kRollFirstId + 2 + p));
    std::vector<ReplacementPicture> hero, dark;
    char name[24];
    for (int n = 0; n < kHeroShots; ++n) {
        std::snprintf(name, sizeof name, "shot_hero_%02d", n);
        hero.push_back(Picture(Shot(true, n), name, kHeroFirstId + n));
    }
    for (int n = 0; n < kDarkShots; ++n) {
        std::snprintf(name, sizeof name, "shot_dark_%02d", n);
        dark.push_back(Picture(Shot(false, n), name, kDarkFirstId + n));
    }
    constexpr int kRate = 48000;
    const Pcm first = SoundTone(392.0, 2 * kRate, 2, kRate);
    const Pcm second = SoundTone(294.0, 2 * kRate, 2, kRate);
    return WriteReplacementPak(root + "prs", "staffRoll", roll) && WriteReplacementPak(root + "prs", "shotHero", hero) &&
           WriteReplacementPak(root + "prs", "shotDark", dark) &&
           WriteFile(root + "ADX/t1_vexon.adx", AdxEncode(first, 2, kRate)) &&
           WriteFile(root + "ADX/t1_umbri.adx", AdxEncode(second, 2, kRate));
}

} // namespace demodata
