// Provisional bodies the playable characters call, standing in until their
// owners (effects, pose cameras) are built.
#include "graphics/math/qz_matrix.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/player/player.h"

// The characters' pose camera motions are not loaded yet: no character has one.
const qzMotion* CameraPoseMotionGet(int, int) { return nullptr; }

