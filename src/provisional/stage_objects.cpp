// Provisional bodies of the stage objects of the later stages, standing in
// until those stages are built.
#include "src/core/task.h"
#include "src/world/set.h"

// --- Stage 18's own objects not built yet ---
#include "src/stg18_RidOzarid/stg18_objects.h"

// Each placement retires itself until its object is built.

// --- Stage 32's own objects not built yet ---
#include "src/stg32_ZiroraVavo/stg32_objects.h"

void ObjectMdTank(Task* task) { ObjectRetire(task); }
void ObjectMeteoLarge(Task* task) { ObjectRetire(task); }
void ObjectMdBar(Task* task) { ObjectRetire(task); }
void ObjectMdStage(Task* task) { ObjectRetire(task); }
void ObjectMdDmark(Task* task) { ObjectRetire(task); }
void ObjectMdIron3(Task* task) { ObjectRetire(task); }
void ObjectMdSolid3(Task* task) { ObjectRetire(task); }
void ObjectMdContWood(Task* task) { ObjectRetire(task); }
void ObjectLightEff(Task* task) { ObjectRetire(task); }

// --- The final base's drawing routines not built yet ---
#include "src/stg34_FinalBaseVexon/cc_draw.h"

// Draws nothing until the cell animation is built.
void DrawObjectUvCells(unsigned, const qzObject*, int) {}
