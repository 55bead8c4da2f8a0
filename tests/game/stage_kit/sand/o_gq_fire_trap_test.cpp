// The trap chamber's torch lights: the same direction, ambient and colours as
// the quarters', at the chamber's much stronger diffuse.
#include <gtest/gtest.h>

#include "src/core/game_state.h"
#include "src/stage_kit/sand/o_gq_fire.h"
#include "src/world/stage_light.h"

namespace o_gq_fire_trap_test {

// Builds a light record for each of three fire colours in each stage and compares every field, so
// that only the diffuse may vary with the stage and only the colour with the fire.
TEST(TrapChamberTorchLight, DiffuseOfTheStageAndColourOfTheFire) {
    struct Row {
        int stage;
        float diffuse;
    };
    const Row rows[] = {{25, 100.0f}, {59, 100.0f}, {26, 1.0f}};
    const float colours[3][3] = {{1.0f, 0.75f, 1.0f}, {1.0f, 1.0f, 0.5f}, {1.0f, 0.75f, 0.25f}};
    // The record depends on the global stage number, which is therefore saved here and restored
    // after the loops.
    const std::int16_t saved = StageNumber;
    for (const Row& r : rows) {
        StageNumber = static_cast<std::int16_t>(r.stage);
        for (int c = 0; c < 3; ++c) {
            const LightSlot l = TaimatsuLightRecord(c);
            EXPECT_EQ(l.diffuse, r.diffuse) << r.stage;
            EXPECT_EQ(l.ambient, 0.3f) << r.stage;
            EXPECT_EQ(l.direction[0], 0.3f) << r.stage;
            EXPECT_EQ(l.direction[1], 0.1f) << r.stage;
            EXPECT_EQ(l.direction[2], 1.0f) << r.stage;
            // The colour row is chosen by c alone, whatever the stage.
            for (int k = 0; k < 3; ++k) EXPECT_EQ(l.colour[k], colours[c][k]) << r.stage << " colour " << c;
        }
    }
    StageNumber = saved;
}

} // namespace o_gq_fire_trap_test
