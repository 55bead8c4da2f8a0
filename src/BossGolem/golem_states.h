// The golem's fight: eleven states in one handler table run by the golem's
// exec, and the routines that pace its attacks by its power and by the number
// of times the stage has been retried (the fight gets easier each retry).
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;

using GolemStateFunc = void (*)(Task* golem);
extern const GolemStateFunc GolemStateTable[11];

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
