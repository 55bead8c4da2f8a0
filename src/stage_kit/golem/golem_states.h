// The golems' fight: eleven states, each golem with its own handler table run
// by its exec; the handlers both golems share, and the routines that pace the
// attacks by the golem's power and by the number of times the stage has been
// retried (the fight gets easier each retry).
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;
struct MotionCtrl;

using GolemStateFunc = void (*)(Task* golem);

// The handlers both golems' tables hold.
void GolemIntro(Task* golem);
void GolemIdle(Task* golem);
void GolemTrack(Task* golem);
void GolemAimRight(Task* golem);
void GolemAimLeft(Task* golem);
void GolemSlamRight(Task* golem);
void GolemSlamLeft(Task* golem);
void GolemDoubleSweep(Task* golem);
// The defeat: the body shakes down while the platforms rise, the defeat sound
// fades over the motion's 120 frames, then the stage is cleared unless player
// 1 has missed. `onFall` (where given) runs on its first frame, before the rise.
void GolemDefeatedWith(Task* golem, void (*onFall)(Task*));

// The golem's motion controller (its boss work's); null without one.
MotionCtrl* GolemMotionOf(Task* golem);
// Reads and steps of that motion (entry -1 and frame 0 without one).
int GolemMotionEntry(Task* golem);
float GolemMotionFrame(Task* golem);
bool GolemMotionEnded(Task* golem);
// True on the one frame on which the motion passes `frame`.
bool GolemMotionOnceAt(Task* golem, float frame);
void GolemMotionBlend(Task* golem, int entry);
// A sound of the golem; voices are kept apart by owner offsets from the task.
void GolemSound(Task* golem, int id, int ownerOffset, int volume);
// Back to idle: idle frames 0, next state 1, motion entry 1 blended.
void GolemGoIdle(Task* golem);
float GolemPlayerDistanceTo(const qzVector& point);

// Motion entries of the attacks by platform level 0 to 3.
struct GolemLevelMotions {
    int aim, strike, recover, second, end;
};
extern const GolemLevelMotions GolemRightMotions[4];
extern const GolemLevelMotions GolemLeftMotions[4];

// Reads of player 1 against the golem (all use CurrentGolemWork).
int GolemPlayerNear();
int GolemPlayerVeryNear();
int GolemPlayerLow();
int GolemAngleToPlayer();
int GolemPlayerSector();
int GolemPlayerSide();
// Attack pacing.
int GolemHighWaitFrames();
void GolemAttackIntervalSet();
int GolemCanAttack();
void GolemHighFramesUpdate();
// Turning.
int GolemYawStep(int angle, int target);
void GolemTurn();
void GolemTargetYawOffset(int side);
void GolemTargetSectorSet(int side);
void GolemTurnModeSet(int mode, int kind);
// The body's up-and-down offset.
void GolemBobUpdate();
int GolemMotionInWindow(Task* golem);
// The camera quake and pad vibration of a strike at the point.
void GolemStrikeShake(const qzVector* point, float strength);
void GolemCheckDefeat(Task* golem);
// The vibration power of a strike at distance d from player 1, before the
// service's own limit.
int GolemStrikeVibration(float d);
