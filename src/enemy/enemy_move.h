// The common enemy movement every enemy kind builds on: tagged creation with
// its treasure piece and per-tag count, the sight and nearness tests against
// players 1 and 2, the end of an enemy's frame, aiming and turning, the leash
// to the home position, the screen test, the aim points around a player, the
// squash-and-stretch spring and the home offset a placement's scale z carries.
// The work record, its creation and the land responses are in
// src/world/enemy_work.h.
#pragma once
#include "src/world/enemy_work.h"

struct Task;
struct EntityData;

// EnemyInit, then the tag from the low byte of the placement's yaw (the yaw
// keeps bits 8 to 15): a tagged enemy offers its treasure piece to a running
// hunt, and every enemy (the untagged in counter 255) is counted. Null when
// the work cannot be had.
EnemyWork* EnemyInitTagged(Task* task);

// Player number + 1 (1 or 2) of the first player within the near range, or
// within the sight range inside the sight cone; 0 otherwise, and always 0
// while a mini event runs or the stage is over.
int EnemyPlayerInSight(EnemyWork* work, EntityData* entity);
// Horizontal nearness of player 1 (gives 1) and player 2 (gives 2, winning
// when both are near) to the entity, to home, and to home + homeOffset.
int EnemyPlayerNearXZ(EnemyWork* work, EntityData* entity);
int EnemyPlayerNearHome(EnemyWork* work);
int EnemyPlayerNearHomeOffset(EnemyWork* work);

// prevPos = the position; a tagged enemy carries its treasure piece along.
void EnemyEndFrame(EnemyWork* work, EntityData* entity);

// The direction to a point (trunc(atan2(dx, dz) x 10430.38) - 0x4000) goes to
// aimAngle; the result is the size of the 16-bit difference between the
// facing and it. The turns then move the facing by at most turnStep toward
// aimAngle and return the difference before the turn. Player n is 0 or 1;
// toward an absent player nothing is aimed or turned and 0 is returned.
int EnemyAngleToTarget(EntityData* entity, EnemyWork* work);
int EnemyTurnToTarget(EnemyWork* work, EntityData* entity);
int EnemyAngleToHome(EntityData* entity, EnemyWork* work);
int EnemyTurnToHome(EnemyWork* work, EntityData* entity);
int EnemyAngleToPlayer(EntityData* entity, int player, EnemyWork* work);
int EnemyTurnToPlayer(EntityData* entity, int player, EnemyWork* work);

// Squared 3D distance between player n and the entity; the largest float for
// an absent player, who is never near.
float EnemyPlayerDistance2(int player, EntityData* entity);

// Pulls the entity back onto the sphere (the horizontal circle) of that
// radius around home once it is that far or farther; y is left as it is.
void EnemyLeashToHome(EnemyWork* work, EntityData* entity, float radius);
void EnemyLeashToHomeXZ(EnemyWork* work, EntityData* entity, float radius);

// 1 when the point projects into 0..640 x 0..400 of the virtual screen.
int EnemyOnScreen(const qzVector* point);

// target = player n's position + aim slot k's offset (k 0 to 3) turned by the
// camera's yaw. Nothing for an absent player or another slot.
void EnemyAimPoint(int player, EnemyWork* work, int slot);

// One step of the squash-and-stretch spring (squashSpeed 0.35 starts a wobble).
void EnemySquashSpring(EnemyWork* work, EntityData* entity);

// The placement's scale z as whole part and fraction: the fraction x 1000 is a
// distance along the enemy's x (the Back form: its -x) that becomes
// homeOffset, and scale z keeps the whole part (3.125: 3 and 125 units).
void EnemyHomeOffsetFromScale(EntityData* entity, EnemyWork* work);
void EnemyHomeOffsetFromScaleBack(EntityData* entity, EnemyWork* work);
