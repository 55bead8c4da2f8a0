// The speed characters' own moves and steps that the action machine and the
// per-action movement share: the homing attack, the light dash and the
// light-speed attack, the rail grind and hang, the board ride, the light-speed
// charge, the two-player specials, the object steps and the position bar.
#pragma once
#include "src/player/pl_points.h"

#include <cstdint>

struct Task;
struct EntityData;
struct PlayerMoveWork;
struct PlayerWork;
struct VexonWork;
struct qzVector;
struct CollisionProximityEntry;

// The speed characters' node slots (kNode..., kAxis...): src/player/pl_points.h.

// --- Homing attack, light dash, light-speed attack ---
void VexonStartHoming(EntityData* entity, PlayerMoveWork* move, PlayerWork* work, VexonWork* family);
void VexonHomingSteer(EntityData* entity, PlayerMoveWork* move, PlayerWork* work, VexonWork* family);
// The task of the nearest target for the light-speed attack, or null.
Task* VexonFindHomingTarget(EntityData* entity, PlayerWork* work);
// The nearest light-dash target within `range` ahead of the player, or null.
const CollisionProximityEntry* VexonFindLightDashTarget(EntityData* entity, PlayerWork* work, float range);
void VexonLightDashMove(EntityData* entity, PlayerMoveWork* move, PlayerWork* work, VexonWork* family);
// 1 while a target is steered to, 0 when there is none.
int VexonLightAttackMove(EntityData* entity, PlayerMoveWork* move, PlayerWork* work, VexonWork* family);
void VexonLeaveAfterImage(EntityData* entity, PlayerWork* work);

// --- Rails, board and the light-speed charge ---
struct qzMotion;
// The rail trick jump's camera motions: tier 0, tier 1 and the robot
// double's tier 1 (stage data; null: the camera is left alone).
extern const qzMotion* VexonRailCameraMotion[3];
// Looks the three rail camera motions up in the data library ("camera_rail0",
// "camera_rail1" and the robot double's "camera_rail1_metal"); a missing one
// stays null and its trick jump leaves the camera alone.
void VexonRailCamerasLoad();
void VexonStartLightSpinCharge(EntityData* entity, PlayerWork* work);
void ManageVexonLightSpinCharge(Task* task);
void VexonLightSpinChargeEnd(Task* task);
void VexonRailGrindStep(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// 1 when the trick jump off a rail's end ramp started.
int VexonRailTrickJump(EntityData* entity, PlayerWork* work, VexonWork* family);
void VexonRailHangStep(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void VexonBoardStep(PlayerMoveWork* move, EntityData* entity, PlayerWork* work);
// 1 when a pending command was consumed.
int VexonBoardCommandStep(EntityData* entity, PlayerWork* work, PlayerMoveWork* move);

// --- The two-player position bar (PosBar2PCreate is declared in vexon.h) ---
struct PosBar2PWork {
    float progress[2]; // 0 at the start, 1 at the goal
    float length;      // from player 1's start to the goal
    float inverse;
};
extern Task* PosBar2PTask;
void PosBar2PMan(Task* task);
void PosBar2PDisplay(Task* task);
void PosBar2PEnd(Task* task);
// The current stage's goal point ((0, 0, 0) for a stage without one); a null
// out is skipped.
void PosBar2PGoalPoint(qzVector* out);

// --- Two-player specials ---
void VexonStartSpeedUp(PlayerWork* work, EntityData* entity);
void VexonStartWindCutter(PlayerWork* work);
void VexonStartTimeStop(PlayerWork* work);
void YuzStartFlash(PlayerWork* work);
void Vexon2PWindCutterMan(Task* task);
void Vexon2PTimeStopMan(Task* task);
void VexonTimeStopEnd(Task* task);
void VexonTimeStopOverlay(Task* task);
void Yuz2PYuzFlashMan(Task* task);
void YuzFlashEnd(Task* task);
void YuzFlashOverlay(Task* task);
void VexonSpeedUpEnd(Task* task);
// The seconds left of a special over the frozen or blinded player's half.
void VexonCountdownNumber(int target, int value);
// The running flash special, null when none (no second one starts meanwhile).
extern Task* FlashLock;
// The special tasks' fourth work area.
struct Vexon2PSpecialWork {
    std::uint8_t b0, b1;
    std::uint16_t counter;
    std::uint16_t duration;
};

// --- Object steps ---
// 1 when a bounce started.
int VexonBounceCheck(PlayerWork* work, EntityData* entity, VexonWork* family);
int VexonBounceCheck2(PlayerWork* work, EntityData* entity, VexonWork* family);
void VexonHoldObjectPosition(PlayerWork* work);
// The lift (action 19), object action (49), throws (20, 26, 33) and pull (44)
// of carried objects: non-zero when the step changed the action or let go.
int VexonLiftStep(EntityData* entity, PlayerWork* work);
int VexonObjectActionStep(EntityData* entity, PlayerWork* work);
int VexonThrowStep(EntityData* entity, PlayerWork* work);
int VexonPullStep(EntityData* entity, PlayerWork* work);

// --- Drawing: the node callbacks the main display installs by character ---
struct qzObject;
void VexonNodeCallback(const qzObject* node);
void YuzNodeCallback(const qzObject* node);
void UmbrixNodeCallback(const qzObject* node);
void MetalvNodeCallback(const qzObject* node);
