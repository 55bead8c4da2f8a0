// Provisional bodies of the common objects and effects, standing in until
// that subsystem is built.


// --- The dust grid over a rectangle ---
#include "src/effect/ef_pattern.h"

// The grid pattern is not built: no puffs.
void EffSpawnDustGrid(const qzVector*, float, float, const qzAngle3*, float, float, float) {}
