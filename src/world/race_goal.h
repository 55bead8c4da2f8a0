// The current stage's race goal point, from the stage's goal table. The HUD's
// two-player lag and time-limit judgement and the runners' position bar read
// it; the body is provisional until the goal table is built.
#pragma once

struct qzVector;

// The current stage's race goal point into *out (zeroed first); the row index
// of the goal table, -1 when the stage has none.
int RaceGoalPointGet(int which, qzVector* out);
