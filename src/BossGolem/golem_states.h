// The golem's fight: eleven states in one handler table, and the routines that
// pace its attacks by its power and the number of retries.
#pragma once

struct Task;

using GolemStateFunc = void (*)(Task* golem);
extern const GolemStateFunc GolemStateTable[11];

int GolemPlayerNear();
int GolemPlayerVeryNear();
int GolemPlayerLow();
int GolemAngleToPlayer();
int GolemPlayerSector();
int GolemPlayerSide();
int GolemHighWaitFrames();
void GolemAttackIntervalSet();
int GolemCanAttack();
void GolemHighFramesUpdate();
int GolemYawStep(int angle, int target);
void GolemTurn();
void GolemTargetYawOffset(int side);
void GolemTargetSectorSet(int side);
void GolemTurnModeSet(int mode, int kind);
void GolemBobUpdate();
int GolemMotionInWindow(Task* golem);
void GolemStrikeShake(const float* point, float strength);
void GolemCheckDefeat(Task* golem);
