// The final boss's effect pictures: soft glows, the ripple's rings and the
// sparks' stars, 32 x 32 each.
#include "tools/demodata/textures/boss_last_lists_writer.h"

#include "tools/demodata/textures/menu_canvas.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace demodata {

namespace {

// Draws three sets of small effect pictures and stores each set as its own replacement archive. A
// brightness function of the distance from the centre is run over every pixel by Radial, coloured
// by Argb, and wrapped with a name and id by Picture. The ids run on from one set to the next, so
// changing a picture count shifts the ids of the sets after it.
constexpr int kSide = 32;

// The colour scaled by the alpha as well, so the pictures read the same
// drawn additively (which ignores the alpha) as blended.
std::uint32_t Argb(int a, std::uint32_t rgb) {
    // The clamp keeps an out-of-range alpha from spilling into other channels. With a = 128,
    // colour 0xFFE0A0 becomes 0x80807050.
    const std::uint32_t k = static_cast<std::uint32_t>(std::clamp(a, 0, 255));
    const auto channel = [&](int shift) { return ((rgb >> shift & 0xFFu) * k / 255u) << shift; };
    return k << 24 | channel(16) | channel(8) | channel(0);
}

// The alpha of each pixel from its distance d (0 centre, 1 edge) to the
// middle, in colour `rgb`.
template <class F> MenuCanvas Radial(std::uint32_t rgb, F alpha) {
    MenuCanvas c(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Samples at the pixel's middle, so the picture is symmetric: x = 0 gives -0.96875 and
            // x = 31 gives 0.96875. Corner pixels reach a distance of about 1.37, so the alpha
            // functions must cope with values above 1.
            const float dx = (static_cast<float>(x) + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
            const float dy = (static_cast<float>(y) + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
            c.pixels[static_cast<std::size_t>(y) * kSide + x] = Argb(alpha(std::sqrt(dx * dx + dy * dy), dx, dy), rgb);
        }
    return c;
}

ReplacementPicture Picture(const MenuCanvas& c, const char* prefix, int n, std::int32_t id) {
    char name[32];
    // The two-digit number is part of the picture's name, so prefix and number together must be
    // unique within a list.
    std::snprintf(name, sizeof name, "%s%02d", prefix, n);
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

} // namespace

bool WriteBossLastLists(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    static const std::uint32_t kGlow[kBossLastEffectPictures] = {0xFFE0A0u, 0xFFC080u, 0xFFA0C0u, 0xFF8060u,
                                                                  0xFFFFC0u, 0xC0FFFFu, 0xFFD0F0u, 0xFFB060u};
    std::vector<ReplacementPicture> effect;
    for (int i = 0; i < kBossLastEffectPictures; ++i)
        effect.push_back(Picture(Radial(kGlow[i], [](float d, float, float) {
                                     // Falls faster than a straight line: full at the centre, 95
                                     // at d = 0.5, and 0 from d = 1 outwards, where the max cuts
                                     // off the negative part.
                                     return static_cast<int>(255.0f * std::max(0.0f, 1.0f - d) * (1.0f - d * 0.5f));
                                 }),
                                 "bl1eff", i, kBossLastFirstId + i));
    std::vector<ReplacementPicture> effect2;
    for (int i = 0; i < 8; ++i) {
        // The ring's radius grows from 0.3 in frame 0 to 0.86 in frame 7.
        const float r = 0.3f + 0.08f * static_cast<float>(i);
        effect2.push_back(Picture(Radial(0x80C0FFu, [r](float d, float, float) {
                                      // Full brightness on the radius, fading to 0 at a sixth to
                                      // either side.
                                      return static_cast<int>(255.0f * std::max(0.0f, 1.0f - std::abs(d - r) * 6.0f));
                                  }),
                                  "bl1shd", i, kBossLastFirstId + kBossLastEffectPictures + i));
    }
    // Starts at 8 because the index also serves as the position in the list: the names run from 08
    // to 13 and the ids follow the ring frames without a gap.
    for (int i = 8; i < kBossLastEffect2Pictures; ++i) {
        // The scale falls from 1.0 in the first frame to 0.4 in the sixth.
        const float k = 1.0f - 0.12f * static_cast<float>(i - 8);
        // A bright core with four arms, both shrinking frame by frame.
        effect2.push_back(Picture(Radial(0xFFF8E0u, [k](float d, float dx, float dy) {
                                      const float core = d < 0.5f * k ? 1.0f : 0.0f;
                                      // On an axis the first term is 0, so an arm reaches out to d
                                      // = k. Off the axes the smaller coordinate counts threefold
                                      // and darkens the pixel quickly, which keeps the arms thin.
                                      const float arm = std::min(std::abs(dx), std::abs(dy)) * 3.0f + d / k;
                                      return static_cast<int>(255.0f * std::max(core, std::max(0.0f, 1.0f - arm)));
                                  }),
                                  "bl1spk", i, kBossLastFirstId + kBossLastEffectPictures + i));
    }
    // The second phase's list: the same glows in colder colours.
    static const std::uint32_t kGlow2[kBossLastEffectPictures] = {0xA0C0FFu, 0xC0A0FFu, 0x80FFE0u, 0xFFA0A0u,
                                                                   0xE0E0FFu, 0xA0FFA0u, 0xFFF0C0u, 0xC0F0FFu};
    std::vector<ReplacementPicture> phase2;
    for (int i = 0; i < kBossLastEffectPictures; ++i)
        phase2.push_back(Picture(Radial(kGlow2[i], [](float d, float, float) {
                                     return static_cast<int>(255.0f * std::max(0.0f, 1.0f - d) * (1.0f - d * 0.5f));
                                 }),
                                 "bl2eff", i, kBossLastFirstId + kBossLastEffectPictures + kBossLastEffect2Pictures + i));
    // Stops at the first archive that fails; the ones after it are not attempted.
    return WriteReplacementPak(prs, "efftex_bosslast1", effect) && WriteReplacementPak(prs, "efftex2_bosslast1", effect2) &&
           WriteReplacementPak(prs, "efftex_bosslast2", phase2);
}

} // namespace demodata
