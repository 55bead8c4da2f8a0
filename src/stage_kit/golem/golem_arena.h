// The golem arena's moving pieces that both golem fights call: the ring of
// platforms, the reel lifts, the bobbing platform, the slam's shock wave and
// the dust the stone sheds. Their bodies live beside them in this folder.
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;

// Platforms: levels 0 top, 1 and 2 lowered, 3 gone (also an empty slot).
void GolemPlatformsCreate();
void GolemPlatformsPrepare();
int GolemPlatformLevel(int i);
void GolemPlatformHit(int i);
void GolemPlatformBreak(int i);
// The weak-point golem's hit: a platform sinks one level at most; struck again
// an even one breaks and an odd one stays at level 1.
void GolemPlatformHitOnce(int i);
int GolemLowestLevel();
int GolemSweepIndex(int i);
void GolemPlatformsRise();
void GolemPlatformsRestore();

// Reel lifts and the bobbing platform (also object-list entries).
void GolemReelsCreate();
// The six reels with the rope's y scale and the winch's height of an arena
// (the stage's golem: 9 and 237.5).
void GolemReelsCreateAt(float scaleY, float height);
void ObjectGolemUdreel(Task* task);
void ObjectUgokidai(Task* task);

// Shock wave of a strike at a platform level 0 to 2.
Task* GolemShockWave(Task* golem, int level);

// One dust particle at `distance` from the point in a random direction.
void GolemDust(const qzVector* point, const qzVector* velocity, float distance, float scale);
