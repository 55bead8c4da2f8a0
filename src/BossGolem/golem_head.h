// Around the golem's head: the head part (moving land with the glowing
// mechanism), the ring pulses sent out before a sweep, the stone chips that
// break off the moving body, and the dust they and the platforms shed.
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;

// The head part, a child of the golem riding on body part 1 (made by
// GolemHeadCreate together with the first three steps).
Task* GolemHeadPartCreate(Task* golem);
// Run by the golem's node hook for body part 1: poses steps 0 to 2 and the head part.
void GolemHeadPartHook();
Task* GolemHeadRingBurst(Task* golem, int kind);
void GolemHeadSparks(int node, Task* golem);
void GolemDust(const qzVector* point, const qzVector* velocity, float distance, float scale);
