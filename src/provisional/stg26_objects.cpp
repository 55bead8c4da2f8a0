// Provisional bodies of stage 26's objects not built yet.
#include "src/core/task.h"
#include "src/stg26_GrvQuarter/stg26_objects.h"
#include "src/world/set.h"


// Each placement retires itself until its object is built.
void Mouth26Entry(Task* task) { ObjectRetire(task); }
void CoffinEntry(Task* task) { ObjectRetire(task); }
void VaseEntry(Task* task) { ObjectRetire(task); }
void SnakePotEntry(Task* task) { ObjectRetire(task); }
void Treasure26Entry(Task* task) { ObjectRetire(task); }
void Store26Entry(Task* task) { ObjectRetire(task); }
