// The arena pieces that the golem module and the golem call: stairs, platforms,
// reel lifts, the bobbing platform, the shock wave and the explosion. Their
// bodies live beside them in this folder.
#pragma once
#include "graphics/math/qz_matrix.h"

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

// Platforms: levels 0 top, 1 and 2 lowered, 3 gone (also an empty slot).
void GolemPlatformsCreate();
void GolemPlatformsPrepare();
int GolemPlatformLevel(int i);
void GolemPlatformHit(int i);
void GolemPlatformBreak(int i);
int GolemLowestLevel();
int GolemSweepIndex(int i);
void GolemPlatformsRise();
void GolemPlatformsRestore();

// Reel lifts and the bobbing platform (also object-list entries).
void GolemReelsCreate();
void ObjectGolemUdreel(Task* task);
void ObjectUgokidai(Task* task);

// Shock wave of a strike at a platform level 0 to 2, and the defeat explosion
// growing from size a to b over c frames.
Task* GolemShockWave(Task* golem, int level);
Task* EffectGolemExplosionCreate(const qzVector* point, float a, float b, float c);
