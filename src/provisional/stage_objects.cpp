// Provisional bodies of the stage objects of the later stages, standing in
// until those stages are built.
#include "src/core/task.h"
#include "src/world/set.h"

// --- Stage 18's own objects not built yet ---
#include "src/stg18_RidOzarid/stg18_objects.h"

// Each placement retires itself until its object is built.
void SideWind(Task* task) { ObjectRetire(task); }

