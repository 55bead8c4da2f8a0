// Provisional bodies of stage 14's own objects, standing in until each is
// built: each placement retires itself.
#include "src/stg14_highway/stg14_objects.h"
#include "src/world/set.h"

void RhPoleEntry(Task* task) { ObjectRetire(task); }
void RhTollgateEntry(Task* task) { ObjectRetire(task); }
void RhForkedEntry(Task* task) { ObjectRetire(task); }
void RhRobjEntry(Task* task) { ObjectRetire(task); }
void RhGlightEntry(Task* task) { ObjectRetire(task); }
void RhPanelEntry(Task* task) { ObjectRetire(task); }
void RhArrowEntry(Task* task) { ObjectRetire(task); }
void RhArrowH3Entry(Task* task) { ObjectRetire(task); }
void RhRobjSEntry(Task* task) { ObjectRetire(task); }
void RhRobjMEntry(Task* task) { ObjectRetire(task); }
void RhRbrEntry(Task* task) { ObjectRetire(task); }
