// Provisional bodies of the common objects and effects, standing in until
// that subsystem is built.

// --- What the later stages' sets lend ---
#include "graphics/math/qz_matrix.h"
#include "src/core/task.h"
#include "src/object/stage_object_services.h"
#include "src/world/set.h"

void ObjectNoInpCol(Task* task) { ObjectRetire(task); }
void FixedLandProximityExec(Task*) {}
void RandomOffsetPoint(qzVector* out, float, int) { *out = {0.0f, 0.0f, 0.0f}; }
