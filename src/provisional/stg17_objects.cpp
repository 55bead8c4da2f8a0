// Provisional bodies of stage 17's own object rows, standing in until each
// family is built.
#include "src/stg17_Mission/stg17_objects.h"

#include "src/core/task.h"
#include "src/world/set.h"

// Each placement of a family not built yet retires itself.
void RobjEntry(Task* task) { ObjectRetire(task); }
void PoleObjEntry(Task* task) { ObjectRetire(task); }
