// The lagoon's butterflies: without a swing each bobs straight up and down
// between 0.334 R and R above the centre; the step follows the flock centre
// and faces the move; the wing frame changes every second frame, shifted by
// the phase.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/lagoon/o_dl_butterfly.h"

namespace o_dl_butterfly_test {

TEST(LagoonButterfly, WithoutSwingBobsStraightBetweenAThirdAndTheRadius) {
    ButterflyNode node{};
    node.radialFrequency = 40;
    node.pitchFrequency = -61;
    node.yawFrequency = 77;
    const float r = 30.0f;
    float low = 1.0e9f, high = -1.0e9f;
    for (std::uint32_t t = 0; t < 4096; ++t) {
        const qzVector d = ButterflyOffset(node, t, 0, r);
        ASSERT_EQ(d.x, 0.0f) << t;
        ASSERT_EQ(d.z, 0.0f) << t;
        low = std::fmin(low, d.y);
        high = std::fmax(high, d.y);
    }
    EXPECT_NEAR(low, 0.334f * r, 1e-3f);
    EXPECT_NEAR(high, r, 1e-3f);
    // A quarter turn of the radial sine: t x 40 = 0x4000.
    EXPECT_NEAR(ButterflyOffset(node, 0x4000 / 40 + 0, 0, r).y, 0.333f * r * std::sin(409.0f * 40.0f * 3.14159265f / 32768.0f) + 0.667f * r, 1e-2f);
}

TEST(LagoonButterfly, SwingTurnsTheOffsetAwayFromTheUpright) {
    ButterflyNode node{};
    node.radialFrequency = 32;
    node.pitchFrequency = 48;
    node.yawFrequency = 48;
    // At t = 85 the pitch sine is about 0.06; with a swing of 8192 the
    // offset leans off the upright but keeps its length.
    const qzVector straight = ButterflyOffset(node, 85, 0, 20.0f);
    const qzVector leaning = ButterflyOffset(node, 85, 8192, 20.0f);
    EXPECT_NE(leaning.z, 0.0f);
    const float a = std::sqrt(straight.x * straight.x + straight.y * straight.y + straight.z * straight.z);
    const float b = std::sqrt(leaning.x * leaning.x + leaning.y * leaning.y + leaning.z * leaning.z);
    EXPECT_NEAR(a, b, 1e-3f);
}

TEST(LagoonButterfly, StepFollowsTheCentreAndFacesTheMove) {
    const std::uint32_t savedFrame = FrameCounter;
    Task flock{};
    EntityData e{};
    e.pos = {100.0f, 50.0f, -20.0f};
    e.scale.x = 10.0f;
    flock.entity = &e;
    ButterflyNode node{};
    node.radialFrequency = 40;
    node.owner = &flock;
    node.position = {100.0f, 0.0f, -20.0f};
    FrameCounter = 0;
    ButterflyStep(&node);
    EXPECT_FLOAT_EQ(node.position.x, 100.0f);
    EXPECT_NEAR(node.position.y, 50.0f + 6.67f, 1e-3f);
    EXPECT_FLOAT_EQ(node.position.z, -20.0f);
    EXPECT_LT(node.pitch, 0) << "moving up pitches up";
    FrameCounter = savedFrame;
}

TEST(LagoonButterfly, WingFrameEverySecondFrameShiftedByPhase) {
    struct Row {
        std::int32_t phase;
        std::uint32_t frame;
        int wing;
    };
    const Row rows[] = {{0, 0, 0}, {0, 1, 0}, {0, 2, 1}, {0, 3, 1}, {0, 4, 2}, {0, 6, 0}, {1, 0, 1}, {2, 1, 2}, {65535, 0, 0}};
    for (const Row& r : rows) EXPECT_EQ(ButterflyWingFrame(r.phase, r.frame), r.wing) << r.phase << " " << r.frame;
}

// After the flock the words it borrowed are back, the blend mode is 0x2500
// and the current material's blend bits are plain alpha.
TEST(LagoonButterfly, TheFlocksSeeThroughStateIsPutBackAfterIt) {
    Task task{};
    qzMaterialState material{};
    material.attr = 0x0C000123u;
    qzMaterialState* savedMaterial = qzCurrentMaterial;
    const std::uint32_t savedFlags = qzControlFlags;
    const std::uint32_t savedWords[3] = {RenderStateWords[0], RenderStateWords[1], RenderStateWords[2]};
    qzCurrentMaterial = &material;
    qzControlFlags = 0x0221u;
    RenderStateWords[0] = 0x111u;
    RenderStateWords[1] = 0x222u;
    RenderStateWords[2] = 0x333u;
    ButterflyDisplay(&task);
    EXPECT_EQ(qzControlFlags, 0x0221u);
    EXPECT_EQ(RenderStateWords[1], 0x222u);
    EXPECT_EQ(RenderStateWords[2], 0x333u);
    EXPECT_EQ(RenderStateWords[0], 0x2500u);
    EXPECT_EQ(material.attr, 0x94000123u);
    qzCurrentMaterial = savedMaterial;
    qzControlFlags = savedFlags;
    for (int i = 0; i < 3; ++i) RenderStateWords[i] = savedWords[i];
}

} // namespace o_dl_butterfly_test
