// The enemy effects' placeholder pictures: framed squares for the two
// archives, and soft round spots (bright centre, fading to a clear edge) for
// the glow and the jet puff.
#include "tools/demodata/textures/enemy_effect_lists_writer.h"

#include "tools/demodata/textures/picture_pak_writer.h"
#include "tools/demodata/textures/screen_lists_writer.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace demodata {
namespace {

constexpr std::uint32_t kSide = 32;

Bytes Spot(std::uint32_t rgb) {
    std::vector<std::uint32_t> pixels(kSide * kSide);
    const float c = (kSide - 1) * 0.5f;
    for (std::uint32_t y = 0; y < kSide; ++y)
        for (std::uint32_t x = 0; x < kSide; ++x) {
            const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / c;
            const float a = d >= 1.0f ? 0.0f : (1.0f - d) * (1.0f - d);
            pixels[y * kSide + x] = static_cast<std::uint32_t>(a * 255.0f) << 24 | (rgb & 0xFFFFFFu);
        }
    return DdsArgb(pixels, kSide, kSide);
}

bool WriteSpot(const std::string& prs, const char* name, std::uint32_t rgb, std::int32_t id) {
    ReplacementPicture p;
    p.record.picture = name;
    p.record.id = id;
    // Description words: format code, 0, kind, width, height, size, flags.
    p.record.words[2] = 6;
    p.record.words[3] = p.record.words[4] = kSide;
    p.record.words[5] = kSide * kSide * 4;
    p.dds = Spot(rgb);
    return WriteReplacementPak(prs, name, {p});
}

} // namespace

bool WriteEnemyEffectLists(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    return WritePlaceholderList(prs, kEnemyExplosionList, "eexp", kEnemyExplosionPictures, 9930) &&
           WritePlaceholderList(prs, kEnemyLaserList, "elas", kEnemyLaserPictures, 9940) &&
           WriteSpot(prs, kEnemyGlowPicture, 0xFFE0A0u, 9945) && WriteSpot(prs, kEnemyJetPicture, 0xA0C0FFu, 9946);
}

} // namespace demodata
