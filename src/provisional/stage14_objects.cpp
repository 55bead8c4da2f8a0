// Provisional bodies of stage 14's own objects, standing in until each is
// built: each placement retires itself.
#include "src/stg14_highway/stg14_objects.h"
#include "src/world/set.h"

void RhRbrEntry(Task* task) { ObjectRetire(task); }
