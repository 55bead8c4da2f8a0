// The pieces of the stage's golem that the weak-point golem has not: the
// stairs out of its body, its head part and its defeat explosion. The arena's
// shared pieces are declared in stage_kit/golem/golem_arena.h.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/stage_kit/golem/golem_arena.h"

struct Task;

// Stairs. Steps 3 to 5 ride on body part 0, steps 0 to 2 (with their targets
// and the head part) on body part 1.
void GolemStairsCreate(Task* golem);
void GolemHeadCreate(Task* golem);
// Poses steps 3 to 5 on body part 0's node (run from the golem's node hook).
void GolemStairsPartHook();
// Poses step `step` (0 to 5) on the node now drawn: the current matrix moved by
// the step's slide, then GolemPartPose with the given range.
void GolemStairPose(int step, float range);
// The target of step 0 to 2, or null.
Task* GolemStairTarget(int step);

// The defeat explosion growing from size a to b over c frames.
Task* EffectGolemExplosionCreate(const qzVector* point, float a, float b, float c);
