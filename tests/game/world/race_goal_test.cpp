// The race goal table: each race stage's goal point with its row index, the
// origin and -1 for every other stage, the end row's stage included.
#include <gtest/gtest.h>

#include "graphics/math/qz_matrix.h"
#include "src/core/game_state.h"
#include "src/world/race_goal.h"

namespace {

// Every case asks for both values of which and expects the same row and point, so neither may
// change the answer. The output starts at 7, 7, 7, so on a stage without a goal a call that left
// it untouched would fail against the expected origin.
TEST(RaceGoalTest, EachRaceStageHasItsGoalAndOtherStagesNone) {
    struct Case {
        std::int16_t stage;
        int row;
        qzVector goal;
    };
    const Case cases[] = {
        {14, 0, {-9970.0f, -6973.0f, -18440.0f}}, {4, 1, {9135.0f, -3120.0f, -5058.0f}},
        {13, 2, {7660.0f, -14415.0f, 6180.0f}},   {52, 3, {-1540.0f, -6030.0f, 9056.0f}},
        {54, 4, {13385.0f, -35250.0f, 10050.0f}}, {3, 5, {10936.0f, -1850.0f, 11060.0f}},
        {57, 6, {4913.0f, 0.0f, -10317.0f}},      {6, 7, {-1343.7f, -4928.0f, 10098.0f}},
        {30, 8, {2531.0f, -20915.0f, 11260.0f}},  {40, 9, {4380.0f, -4970.0f, 10531.0f}},
        {91, -1, {0.0f, 0.0f, 0.0f}},             {5, -1, {0.0f, 0.0f, 0.0f}},
        {0, -1, {0.0f, 0.0f, 0.0f}},              {41, -1, {0.0f, 0.0f, 0.0f}},
    };
    // StageNumber is a global that outlives this test, so it is put back at the end. The checks in
    // the loop are EXPECTs, which carry on after a failure and so still reach that line.
    const std::int16_t saved = StageNumber;
    for (const Case& c : cases) {
        StageNumber = c.stage;
        for (int which : {0, 1}) {
            qzVector g = {7.0f, 7.0f, 7.0f};
            EXPECT_EQ(RaceGoalPointGet(which, &g), c.row) << c.stage;
            EXPECT_FLOAT_EQ(g.x, c.goal.x) << c.stage;
            EXPECT_FLOAT_EQ(g.y, c.goal.y) << c.stage;
            EXPECT_FLOAT_EQ(g.z, c.goal.z) << c.stage;
        }
    }
    // The stage is still 41 from the last case, so -1 is the answer here with a null output too.
    EXPECT_EQ(RaceGoalPointGet(0, nullptr), -1);
    StageNumber = saved;
}

} // namespace
