// The collision-only exec "BlockTubeExec".
#include "src/stg34_FinalBaseVexon/block_tube.h"

#include "src/collision/c_colli.h"

void BlockTubeExec(Task* task) { CollisionListAdd(task); }
