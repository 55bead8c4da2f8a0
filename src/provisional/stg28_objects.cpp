// Provisional bodies of stage 28's own objects not built yet, standing in
// until they are.
#include "src/stg28_TombCave/stg28_objects.h"

#include "src/core/task.h"
#include "src/world/set.h"

// Each placement of an object not built yet retires itself.
void PcBlockInit(Task* task) { ObjectRetire(task); }
void PcWindmillInit(Task* task) { ObjectRetire(task); }
void PcWeedInit(Task* task) { ObjectRetire(task); }
void PcWarpInit(Task* task) { ObjectRetire(task); }
void PcShipInit(Task* task) { ObjectRetire(task); }
void PcHangRingInit(Task* task) { ObjectRetire(task); }
