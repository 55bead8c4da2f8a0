// Provisional bodies of stage 28's stacking boxes, standing in until that
// stage is built.
#include "src/stg28_TombCave/stg28_objects.h"

#include "src/core/task.h"
#include "src/world/set.h"

// Each placement of a box not built yet retires itself.
void ContWoodInit(Task* task) { ObjectRetire(task); }
void ContIronInit(Task* task) { ObjectRetire(task); }
void SolidBoxInit(Task* task) { ObjectRetire(task); }
