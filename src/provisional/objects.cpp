// Provisional bodies of the common objects and effects, standing in until
// that subsystem is built.

#include "src/effect/ef_pattern.h"

// The gas puff is not built: nothing is drawn.
void EffSpawnGasPuff(const qzVector*, const qzVector*, float, int) {}
