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
// A ring pulse out of the head: kind 1 a visual pulse, 0 the ring that strikes.
Task* GolemHeadRingBurst(Task* golem, int kind);
// May start a chips task at body node `node` when it moved since the last frame.
void GolemHeadSparks(int node, Task* golem);
// The effect ring drawn twice (the second turned a quarter about Y) at the
// point, turned by `turn` (Z, then Y, then X), scaled by the sizes and jitter
// factors, fog off; with an alpha of 0 or more its material colour is replaced
// by white at that alpha, below 0 the ring keeps its own colours.
void GolemEffectRingDraw(const qzVector* at, const qzAngle3& turn, const float size[2], const float jitter[6], float alpha);

// Live chips of all chips tasks (the golem work keeps the count).
inline constexpr int kGolemChipsMax = 10;
