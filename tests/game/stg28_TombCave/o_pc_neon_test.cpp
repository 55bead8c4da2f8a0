// Stage 28's neon signs and point lights: the mount's wobbling turn, the
// flicker's dimming and brightening phases, and the light's colour choice.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/stage_kit/sand/o_pc_neon.h"
#include "src/world/stage_light.h"

namespace o_pc_neon_test {

TEST(PcNeon, MountTurnsByRotationZScaledByTheWobble) {
    struct Row {
        std::int32_t wobble, y, speed, turned;
    };
    const Row rows[] = {
        {0, 100, 10, 112},   // 1.2 times
        {64, 100, 10, 110},  // a quarter of the wobble: 1.0 times
        {128, 100, 10, 108}, // half: 0.8 times
        {0, 100, 0, 100},    // no speed: never turns
        {0, -100, -7, -108}, // trunc(-100 - 8.4) towards zero
    };
    for (const Row& r : rows) {
        EntityData e{};
        e.rot = {r.wobble, r.y, r.speed};
        NeonTurn(&e);
        EXPECT_EQ(e.rot.y, r.turned) << r.wobble << " " << r.speed;
        EXPECT_EQ(e.rot.x, r.wobble + 1);
    }
}

// Phase 0 dims from full to 2048 (alpha 49) in seven frames; phase 3
// brightens back in seven and asks for the steady state.
TEST(PcNeon, FlickerDimsAndBrightensInSevenFrames) {
    EntityData e{};
    std::int32_t pending = 1;
    e.counter = 0x4000;
    e.index = 255;
    for (int f = 0; f < 7; ++f) {
        EXPECT_EQ(e.command, 0) << f;
        NeonStep(&e, &pending);
    }
    EXPECT_EQ(e.action, 1);
    EXPECT_EQ(e.counter, 2048);
    EXPECT_EQ(e.command, 1);
    EXPECT_EQ(e.index, 49);
    e.command = 3;
    for (int f = 0; f < 6; ++f) {
        NeonStep(&e, &pending);
        EXPECT_EQ(pending, -1) << f;
    }
    NeonStep(&e, &pending);
    EXPECT_EQ(e.counter, 0x4000);
    EXPECT_EQ(e.index, 255);
    EXPECT_EQ(pending, 0);
    NeonStep(&e, &pending);
    EXPECT_EQ(e.action, 0) << "steady again";
}

TEST(PcLight, ColourByParameterThree) {
    struct Row {
        float p3;
        float blue;
    };
    const Row rows[] = {{0.0f, 1.0f}, {0.9f, 1.0f}, {4.0f, 0.5f}, {-2.0f, 0.25f}, {2.5f, 0.25f}, {3.0f, 1.0f}};
    for (const Row& r : rows) EXPECT_EQ(PcLightRecord(r.p3)->colour[2], r.blue) << r.p3;
    EXPECT_EQ(PcLightRecord(1.0f)->diffuse, 100.0f);
}

} // namespace o_pc_neon_test
