// Provisional bodies of stage 28's own objects not built yet, standing in
// until they are.
#include "src/stg28_TombCave/stg28_objects.h"

#include "src/core/task.h"
#include "src/world/set.h"

// Each placement of an object not built yet retires itself.
void Stage28SandglassInit(Task* task) { ObjectRetire(task); }
void Stage28DoorInit(Task* task) { ObjectRetire(task); }
void PcFirePotInit(Task* task) { ObjectRetire(task); }
void PcTorchCupInit(Task* task) { ObjectRetire(task); }
void PcSneakHeadInit(Task* task) { ObjectRetire(task); }
void PcAwningInit(Task* task) { ObjectRetire(task); }
void PcEyeInit(Task* task) { ObjectRetire(task); }
void PcSnakeDishInit(Task* task) { ObjectRetire(task); }
void PcSnakeDish2Init(Task* task) { ObjectRetire(task); }
