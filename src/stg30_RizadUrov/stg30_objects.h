// Stage 30's own objects: the burning boulders and the launch pad (the
// space-run objects its list shares with stage 40 are in
// stage_kit/space/fr_objects.h).
#pragma once
#include <cstdint>

struct Task;
struct qzVector;

// Bursts: the set-up is the entry of "BURST" and of every creator.
int BurstSetup(Task* task);
// The row's entry: runs the set-up until it has its work.
void ObjectBurst(Task* task);
void BurstExec(Task* task);
void BurstDisplay(Task* task);
void BurstShadowDisplay(Task* task);
void BurstDestroy(Task* task);
void BurstProbeGround(Task* task);

// The launch pad "STROCKET".
void ObjectStRocket(Task* task);
// The pad's yaw toward its target, and whether the target lies more than
// 45 degrees (0x2000) above the horizontal.
bool StRocketTargetSteep(const qzVector* pad, const qzVector* target, std::int32_t* yaw);
