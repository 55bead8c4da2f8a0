// Provisional bodies of stage 12's own objects that are not built yet: each
// placement retires itself.
#include "src/stg12_armsdepot/stg12_objects.h"
#include "src/world/set.h"

void WbFigAiEntry(Task* task) { ObjectRetire(task); }
void WbFigEneEntry(Task* task) { ObjectRetire(task); }
