// What the race flow, the racer task and the camera call of the course, the
// gates and race manager, the obstacle cars, the race end, the HUD and the
// course objects, in one place.
#pragma once
#include "src/Cart/ModeMain/cart_work.h"

#include <cstdint>

struct Task;
struct qzSpritePart;

// --- Obstacle cars ---
void CartJamaSpawn();

// --- Course pieces ---
void CartCourseBuild(const std::uint8_t* list, int count);
void CartCoursePartsCreate();
void CartCourseDisplayCreate();
// The lowest height of the laid-out course (100000 before a layout).
float CartCourseLowestHeight();
int CartGateCount();
// The world point (x, z) of lane 0-3 of gate g; false for a gate that is not there.
bool CartGatePoint(int gate, int lane, float* x, float* z);
// The piece id of the piece that holds gate g; -1 for none.
int CartGatePieceId(int gate);

// --- Gates and race manager ---
Task* CartStartGoalCreate();
// A human player's kart task, by player (the race manager's player rows).
extern Task* CartPlayerKarts[2];
// The story race's time left, in frames.
extern std::int32_t CartTimeLeft;

// --- Race end ---
// Set when the ending car has reached the kart.
extern std::int32_t CartPickUpFlag;
Task* CartLimousineCreate(Task* kart);
Task* CartTimeOverCreate();
void CartResultTexturesLoad();
void CartResultTexturesFree();
void CartLimousineTexturesLoad();
void CartLimousineTexturesFree();

// --- HUD ---
void CartLayoutCreate();

// --- Course objects ---
// The kart kind's sound `which` (1: the boost) at the kart.
void CartKindSound(const CartCarWork* work, int which);
// The invincibility aura over the kart.
void CartMutekiCreate(Task* kart);
// The object list's rows.
void CartJumpPanelExec(Task* task);
void CartDashPanelExec(Task* task);
void CartGateExec(Task* task);
void CartGate2Exec(Task* task);
void CartKanbanExec(Task* task);
void CartRestartObjExec(Task* task);
void CartRingExec(Task* task);
void CartBalloonExec(Task* task);
void CartHikousenExec(Task* task);
void CartKakusiExec(Task* task);
void CartGRingExec(Task* task);
// The sprite hooks of the common hook table's stage slots (cart_hud.h).
const qzSpritePart* CartSpriteRectA();
const qzSpritePart* CartSpriteRectB();
