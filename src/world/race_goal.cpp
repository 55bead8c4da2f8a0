// The race stages' goal table and its look-up by the current stage.
#include "src/world/race_goal.h"

#include "graphics/math/qz_matrix.h"
#include "src/core/game_state.h"

const RaceGoalRow PosBar2PGoals[kRaceGoalRows] = {
    {14, -9970.0f, -6973.0f, -18440.0f}, {4, 9135.0f, -3120.0f, -5058.0f},  {13, 7660.0f, -14415.0f, 6180.0f},
    {52, -1540.0f, -6030.0f, 9056.0f},   {54, 13385.0f, -35250.0f, 10050.0f}, {3, 10936.0f, -1850.0f, 11060.0f},
    {57, 4913.0f, 0.0f, -10317.0f},      {6, -1343.7f, -4928.0f, 10098.0f},  {30, 2531.0f, -20915.0f, 11260.0f},
    {40, 4380.0f, -4970.0f, 10531.0f},   {91, 0.0f, 0.0f, 0.0f},
};

int RaceGoalPointGet(int, qzVector* out) {
    if (!out) return -1;
    *out = {0.0f, 0.0f, 0.0f};
    // Searched in order up to the end row: a stage without a row (the end
    // row's own stage included) has no goal and keeps the origin.
    for (int i = 0; i < kRaceGoalRows && PosBar2PGoals[i].stage != 91; ++i) {
        if (PosBar2PGoals[i].stage != StageNumber) continue;
        *out = {PosBar2PGoals[i].x, PosBar2PGoals[i].y, PosBar2PGoals[i].z};
        return i;
    }
    return -1;
}
