// Provisional bodies of the stage objects of the later stages, standing in
// until those stages are built.
#include "src/core/task.h"
#include "src/world/set.h"

// --- The dark stages' glow flag ---
#include "src/object/object_hooks.h"

// No dark stage is built yet to set it.
std::uint8_t StageGlowFlag;

// --- The gas tank rows of the prisons ---
#include "src/stg09_kitsoprison/stg09_objects.h"

// The tank family is brought by the stage that builds it: each placement
// retires itself.
void ObjectTpTank(Task* task) { ObjectRetire(task); }
#include "src/stg11_prison/stg11_objects.h"
void ObjectRnTank(Task* task) { ObjectRetire(task); }
