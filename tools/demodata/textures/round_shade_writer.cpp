// The round ground shade's picture (round_shade_writer.h).
#include "tools/demodata/textures/round_shade_writer.h"

#include "tools/demodata/textures/picture_pak_writer.h"

#include <cmath>

namespace demodata {

// Computes a 32 x 32 near-black disc and packs it as the single picture of its own archive.
// RoundShadePixels derives each pixel's alpha from its distance to the middle;
// WriteRoundShadePicture describes and wraps the result, taking the size from the same constant.
std::vector<std::uint32_t> RoundShadePixels() {
    constexpr float kHalf = static_cast<float>(kRoundShadeSide) * 0.5f;
    std::vector<std::uint32_t> pixels(kRoundShadeSide * kRoundShadeSide);
    for (std::uint32_t y = 0; y < kRoundShadeSide; ++y) {
        for (std::uint32_t x = 0; x < kRoundShadeSide; ++x) {
            // Distance of the pixel's middle from the picture's, 1 at the rim.
            const float dx = (static_cast<float>(x) + 0.5f - kHalf) / kHalf;
            const float dy = (static_cast<float>(y) + 0.5f - kHalf) / kHalf;
            const float d2 = dx * dx + dy * dy;
            // The fade follows the squared distance, so no root is needed, and the clamp keeps
            // negative values out of the unsigned conversion below. Pixel (15, 15) has d2 of about
            // 0.002 and gets alpha 175; the corners get 0.
            const float fade = d2 < 1.0f ? 1.0f - d2 : 0.0f;
            const auto alpha = static_cast<std::uint32_t>(static_cast<float>(kRoundShadeAlpha) * fade);
            pixels[y * kRoundShadeSide + x] = alpha << 24 | 0x080808u;
        }
    }
    return pixels;
}

bool WriteRoundShadePicture(const std::string& dataFolder) {
    ReplacementPicture shade;
    shade.record.picture = kRoundShadePicture;
    shade.record.id = 9990;
    // Description words: format code, 0, kind, width, height, size, flags.
    shade.record.words[2] = 6;
    shade.record.words[3] = shade.record.words[4] = kRoundShadeSide;
    shade.record.words[5] = kRoundShadeSide * kRoundShadeSide * 4;
    shade.dds = DdsArgb(RoundShadePixels(), kRoundShadeSide, kRoundShadeSide);
    return WriteReplacementPak(dataFolder + "prs", kRoundShadePicture, {shade});
}

} // namespace demodata
