// Provisional bodies the playable characters call, standing in until their
// owners (the goal table) are built.
#include "graphics/math/qz_matrix.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/player/player.h"

// There is no goal table yet: no stage has a goal point.
int RaceGoalPointGet(int, qzVector* out) {
    *out = {0.0f, 0.0f, 0.0f};
    return -1;
}
