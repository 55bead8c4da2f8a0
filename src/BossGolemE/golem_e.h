// The weak-point golem's body: the golem task "BossGolemExec" with the shared
// work, camera and state routines, its nine body parts (moving land and
// targets for the walker's shots), two hand strikers and the head's strike
// sphere, and the count of hit points that opens its weak points.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/stage_kit/golem/golem_work.h"

#include <cstdint>

struct Task;
struct qzObject;

// Counted hit points stop at this; the last weak point opens there.
inline constexpr int kGolemEHitMax = 60;
// The entity kind byte of a walker's shot.
inline constexpr std::uint8_t kGolemEShotKind = 6;
// Entity flag of a shot that is spent.
inline constexpr std::uint16_t kGolemEShotSpent = 0x4;
// A shot counts on the body only above this height.
inline constexpr float kGolemEBodyHitHeight = 180.0f;

Task* BossGolemECreate(const qzVector* position);
void BossGolemEExec(Task* task);
void BossGolemEDisplay(Task* task);
void BossGolemEDestroy(Task* task);
void GolemERightHandExec(Task* task);
void GolemELeftHandExec(Task* task);
void GolemEHeadStrikeExec(Task* task);
// The hit test of body part task `part` (one of GolemPartTasks).
void GolemEPartHitCheck(Task* part);
// Counts down the golem's and the weak points' red flashes; the hit lock
// opens when none is running.
void GolemEFlashCountdown();
// 1 while the golem's motion is in a sweep's striking window.
int GolemEHandSweepActive(Task* golem);
void BossGolemENodeHook(const qzObject* node);

// The body-part tasks and their world matrices of this frame and the one before.
extern Task* GolemPartTasks[kGolemPartCount];
extern qzMatrix GolemPartMatrices[kGolemPartCount];
extern qzMatrix GolemPartPrevMatrices[kGolemPartCount];
