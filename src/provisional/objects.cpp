// Provisional bodies of the common objects and effects, standing in until
// that subsystem is built.

#include "src/effect/ef_pattern.h"

// The gas puff is not built: nothing is drawn.
void EffSpawnGasPuff(const qzVector*, const qzVector*, float, int) {}
// The plain puff is not built: nothing is drawn.
void EffSpawnPuff(const qzVector*, const qzVector*, float) {}

#include "src/object/stage_object_services.h"

// The decorations of the stages that own this exec are not built: it does nothing.
void DecorationExec(Task*) {}

// --- The dust grid over a rectangle ---
#include "src/effect/ef_pattern.h"

// The grid pattern is not built: no puffs.
void EffSpawnDustGrid(const qzVector*, float, float, const qzAngle3*, float, float, float) {}
