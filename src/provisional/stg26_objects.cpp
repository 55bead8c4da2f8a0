// Provisional bodies of stage 26's objects not built yet.
#include "src/core/task.h"
#include "src/stg26_GrvQuarter/stg26_objects.h"
#include "src/world/set.h"


// Each placement retires itself until its object is built.
void FirePotEntry(Task* task) { ObjectRetire(task); }
void TorchEntry(Task* task) { ObjectRetire(task); }
void Torch2Entry(Task* task) { ObjectRetire(task); }
void TaimatsuEntry(Task* task) { ObjectRetire(task); }
void SpinnerEntry(Task* task) { ObjectRetire(task); }
void ShaftEntry(Task* task) { ObjectRetire(task); }
void FanEntry(Task* task) { ObjectRetire(task); }
void PropellerEntry(Task* task) { ObjectRetire(task); }
void Propeller2Entry(Task* task) { ObjectRetire(task); }
void MechaEntry(Task* task) { ObjectRetire(task); }
void PaintingEntry(Task* task) { ObjectRetire(task); }
void NorenEntry(Task* task) { ObjectRetire(task); }
void ArrowEntry(Task* task) { ObjectRetire(task); }
void Mouth26Entry(Task* task) { ObjectRetire(task); }
void CoffinEntry(Task* task) { ObjectRetire(task); }
void VaseEntry(Task* task) { ObjectRetire(task); }
void SnakePotEntry(Task* task) { ObjectRetire(task); }
void Treasure26Entry(Task* task) { ObjectRetire(task); }
void Store26Entry(Task* task) { ObjectRetire(task); }
