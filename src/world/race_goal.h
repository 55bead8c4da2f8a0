// The current stage's race goal point, from the race stages' goal table. The
// HUD's two-player lag and time-limit judgement and the runners' position bar
// read it.
#pragma once

#include <cstdint>

struct qzVector;

// A row of the goal table: the stage and its goal point. The table ends with
// the row of stage 91 (at the origin).
struct RaceGoalRow {
    std::int32_t stage;
    float x, y, z;
};
inline constexpr int kRaceGoalRows = 11;
extern const RaceGoalRow PosBar2PGoals[kRaceGoalRows];

// The current stage's goal point into *out (zeroed first); the row index of
// the goal table, -1 when the stage has no row. `which` names no second goal:
// every race stage has one.
int RaceGoalPointGet(int which, qzVector* out);
