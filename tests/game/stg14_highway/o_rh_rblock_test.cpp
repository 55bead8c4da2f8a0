// The road block's lamps: 0, 1, 2, 0 in turn, 32 frames each; a frozen game
// stops the cycle.
#include <gtest/gtest.h>

#include "src/stg14_highway/o_rh_rblock.h"

namespace o_rh_rblock_test {

TEST(RhRblk, LampsLightInTurnEvery32Frames) {
    RhLampCycle c{};
    int lamps[100];
    for (int& lamp : lamps) {
        lamp = c.lamp;
        RhRblkLampStep(c, false);
    }
    // Frame n shows the lamp before its step.
    struct Row {
        int frame, lamp;
    };
    const Row rows[] = {{0, 0}, {31, 0}, {32, 1}, {63, 1}, {64, 2}, {95, 2}, {96, 0}, {99, 0}};
    for (const Row& r : rows) EXPECT_EQ(lamps[r.frame], r.lamp) << r.frame;

    RhLampCycle frozen = {2, 31};
    for (int n = 0; n < 10; ++n) RhRblkLampStep(frozen, true);
    EXPECT_EQ(frozen.lamp, 2);
    EXPECT_EQ(frozen.counter, 31);
    RhRblkLampStep(frozen, false);
    EXPECT_EQ(frozen.lamp, 0) << "the counter past 30 turns the lamp";
    EXPECT_EQ(frozen.counter, 0);
}

} // namespace o_rh_rblock_test
