// The final boss's second phase, its super-form heroes' effects: the aura
// shell's grey level by the play frame, the arrival sprite's picture, when a
// speed line starts, free placement's step, and the shell's grey written into
// the opaque materials of its chunk model (and nowhere else).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/model/qz_chunk_model.h"
#include "platform/arena/low_arena.h"
#include "src/BossLast2/boss_l2.h"
#include "src/stage_kit/last_boss/lb_effect_draw.h"

namespace {

TEST(SuperFormEffects, AuraGreyRisesFromHalfToWhiteAfterItsFrame) {
    struct Case {
        std::int32_t frame;
        int grey;
    };
    // f = (frame - 14400) x 255 / 18000 (whole numbers); f < 128 gives f + 128.
    const Case cases[] = {
        {0, -1},
        {14399, -1},    // a frame before the shell
        {14400, 128},   // f = 0
        {14471, 129},   // f = 71 x 255 / 18000 = 1
        {18000, 179},   // f = 3600 x 255 / 18000 = 51
        {23399, 255},   // f = 127 -> 127 + 128
        {23329, 254},   // f = 8929 x 255 / 18000 = 126
        {23471, 255},   // f = 128: white from here
        {40000, 255},
    };
    for (const Case& c : cases) EXPECT_EQ(SuperFormAuraGrey(c.frame), c.grey) << "frame " << c.frame;
}

TEST(SuperFormEffects, ArrivalSpriteByTheAfterImageCounterAndTheHero) {
    EXPECT_EQ(SuperFormArrivalSprite(0, false), 3);
    EXPECT_EQ(SuperFormArrivalSprite(5, false), 8);
    EXPECT_EQ(SuperFormArrivalSprite(0, true), 9);
    EXPECT_EQ(SuperFormArrivalSprite(5, true), 14);
}

TEST(SuperFormEffects, SpeedLinesOutsideTheQuietActionsAboveTheThreshold) {
    const float threshold = 2.3f;
    for (const int action : {0, 15, 53, 57, 59}) {
        EXPECT_FALSE(SuperFormSpeedLinesDue(action, 9.0f, threshold)) << "action " << action;
    }
    for (const int action : {1, 12, 58, 60, 61, 63, 66, 67}) {
        EXPECT_TRUE(SuperFormSpeedLinesDue(action, 2.31f, threshold)) << "action " << action;
        EXPECT_FALSE(SuperFormSpeedLinesDue(action, 2.3f, threshold)) << "action " << action << " at the threshold";
    }
}

TEST(SuperFormEffects, PlacementStepIgnoresTheDeadZoneAndTurnsWithTheCamera) {
    struct Case {
        int x, y;
        bool alongZ;
        std::int32_t yaw;
        float dx, dz;
    };
    const Case cases[] = {
        {14, -14, false, 0, 0.0f, 0.0f},      // inside +-14: nothing
        {15, 0, false, 0, 5.0f, 0.0f},        // right along x
        {0, 15, false, 0, 0.0f, 5.0f},        // down toward the viewer along z
        {-90, -90, false, 0, -5.0f, -5.0f},   // 5 a frame whatever the push
        {15, 0, false, 0x4000, 0.0f, -5.0f},  // a quarter turn of the camera
        {0, 15, false, 0x4000, 5.0f, 0.0f},
        {15, 15, false, 0x8000, -5.0f, -5.0f},
        {90, 20, true, 0x4000, 0.0f, 5.0f},   // along z only, camera ignored
        {90, -15, true, 0, 0.0f, -5.0f},
        {90, 14, true, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const qzVector v = SuperFormPlacementStep(c.x, c.y, c.alongZ, c.yaw);
        EXPECT_NEAR(v.x, c.dx, 1e-3f) << c.x << "," << c.y << " yaw " << c.yaw;
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_NEAR(v.z, c.dz, 1e-3f) << c.x << "," << c.y << " yaw " << c.yaw;
    }
}

// A polygon list: a bits chunk, an opaque material, a strip, a half
// transparent material, a strip, an opaque material, the end.
std::vector<std::uint16_t> ShellPolygons() {
    const auto material = [](std::vector<std::uint16_t>& out, std::uint32_t argb) {
        out.push_back(17);
        out.push_back(2);
        out.push_back(static_cast<std::uint16_t>((argb >> 8 & 0xFF) << 8 | (argb >> 16 & 0xFF)));
        out.push_back(static_cast<std::uint16_t>((argb >> 24) << 8 | (argb & 0xFF)));
    };
    const auto strip = [](std::vector<std::uint16_t>& out) {
        out.insert(out.end(), {64, 6, 1, 4, 0, 1, 2, 3});
    };
    std::vector<std::uint16_t> p = {1};
    material(p, 0xFF102030u);
    strip(p);
    material(p, 0x80405060u);
    strip(p);
    material(p, 0xFFA0B0C0u);
    strip(p);
    p.push_back(255);
    return p;
}

TEST(SuperFormEffects, ShellGreyReachesEveryOpaqueMaterialAndSparesTheOthers) {
    ASSERT_TRUE(platform::LowArenaInit());
    const std::vector<std::uint16_t> before = ShellPolygons();
    auto* words = static_cast<std::uint16_t*>(platform::LowAlloc(before.size() * 2));
    ASSERT_NE(words, nullptr);
    std::memcpy(words, before.data(), before.size() * 2);
    qzChunkModel model{};
    model.plist = words;
    LastBossChunkOpaqueGrey(&model, 150);
    // The first material (after the bits chunk) and the third, past two strips.
    EXPECT_EQ(words[3], 150 << 8 | 150);
    EXPECT_EQ(words[4], 0xFF00 | 150);
    EXPECT_EQ(words[27], 150 << 8 | 150);
    EXPECT_EQ(words[28], 0xFF00 | 150);
    // The half-transparent one and the strips are untouched.
    for (std::size_t i = 5; i < 27; ++i) EXPECT_EQ(words[i], before[i]) << "word " << i;
    for (std::size_t i = 29; i < before.size(); ++i) EXPECT_EQ(words[i], before[i]) << "word " << i;
    // Out of range levels are clamped.
    LastBossChunkOpaqueGrey(&model, 300);
    EXPECT_EQ(words[3], 0xFFFF);
    LastBossChunkOpaqueGrey(nullptr, 100);
    platform::LowFree(words);
}

} // namespace
