// Provisional bodies of stage 12's own objects that are not built yet: each
// placement retires itself.
#include "src/stg12_armsdepot/stg12_objects.h"
#include "src/world/set.h"

void WbFigAiEntry(Task* task) { ObjectRetire(task); }
void WbFigEneEntry(Task* task) { ObjectRetire(task); }
void WbShutEntry(Task* task) { ObjectRetire(task); }
void WbShutSEntry(Task* task) { ObjectRetire(task); }
void WbRaderEntry(Task* task) { ObjectRetire(task); }
void WbRaderSEntry(Task* task) { ObjectRetire(task); }
