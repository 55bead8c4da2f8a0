// Provisional bodies of the common objects and effects, standing in until
// that subsystem is built.

#include "src/effect/ef_pattern.h"

// The plain puff is not built: nothing is drawn.
void EffSpawnPuff(const qzVector*, const qzVector*, float) {}
