// The collision-only exec "BlockTubeExec".
#include "src/stage_kit/final_base/block_tube.h"

#include "src/collision/c_colli.h"

void BlockTubeExec(Task* task) { CollisionListAdd(task); }
