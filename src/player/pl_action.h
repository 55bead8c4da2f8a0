// Shared actions of the character families: ledges, standing and idling, the
// run motion by speed, leaving the ground and the edge stop, carrying, pushing
// and releasing objects, the flute and petting, the small action entries, and
// the context actions the action window offers near an object.
// (PlayerStand is declared in src/player.h.)
#pragma once
#include <cstdint>

struct EntityData;
struct PlayerMoveWork;
struct PlayerWork;

// Interaction bits of the carried or faced object.
inline constexpr unsigned kInteractThrow = 0x200;
inline constexpr unsigned kInteractPush = 0x400;
inline constexpr unsigned kInteractLift = 0x800;
inline constexpr unsigned kInteractSpecial = 0x1000;

// Ledges.
int PlayerFindLedge(EntityData* entity, PlayerWork* work);
int PlayerCanGrabLedge(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerFaceWall(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerSnapToLedge(EntityData* entity, PlayerWork* work);
int PlayerStartLedgeHang(EntityData* entity, PlayerWork* work);

// Standing and running.
// Set, together with the hook below, by the load of a stage that lends the
// water stand, and cleared by its release.
extern std::uint8_t StageWaterFlag;
// The stage's answer to whether the standing player is in its water (1: the
// water stand, motion 216, for character 5); null answers 0. Installed by the
// stage's load with StageHookInstall.
extern int (*WaterStandHook)(EntityData* entity, PlayerWork* work);
void PlayerSetStandingMotion(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerSetCarryStandMotion(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerSetRunMotion(EntityData* entity, PlayerWork* work);
int PlayerCheckStandStill(EntityData* entity, PlayerWork* work);
int PlayerLeaveGround(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
int PlayerUpdateRestMotion(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);

// Objects.
int PlayerEnterMotion26(EntityData* entity, PlayerWork* work);
int PlayerStartObjectAction(EntityData* entity, PlayerWork* work);
int PlayerReleaseObject(EntityData* entity, PlayerWork* work);
void PlayerDropCarried(EntityData* entity, PlayerWork* work);
void PlayerDropAndStand(EntityData* entity, PlayerWork* work);
int PlayerPushHoldCount(EntityData* entity, PlayerWork* work);
int PlayerReleaseCountdown(EntityData* entity, PlayerWork* work);
int PlayerApproachFrontObject(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);

// Action entries.
void PlayerEnterAction14(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerEnterAction19(EntityData* entity, PlayerWork* work);
void PlayerEnterAction20(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerEnterAction26(EntityData* entity, PlayerWork* work);
void PlayerEnterAction33(EntityData* entity, PlayerWork* work);
void PlayerEnterAction41(EntityData* entity, PlayerWork* work);
void PlayerEnterAction42(EntityData* entity, PlayerWork* work);
void PlayerEnterAction48(EntityData* entity, PlayerWork* work);
void PlayerEnterAction49(EntityData* entity, PlayerWork* work);
void PlayerStartFlute(EntityData* entity, PlayerWork* work);
void PlayerStartFlute2(EntityData* entity, PlayerWork* work);
void PlayerStartFalling(EntityData* entity, PlayerWork* work);
void PlayerStartCarrying(EntityData* entity, PlayerWork* work);
void PlayerStartPetting(EntityData* entity, PlayerWork* work);

// Context actions: each pushes its codes into the work's ring and answers 1
// when it pushed one. The ring holds 8 codes; later ones are dropped.
int PlayerPushContextAction(PlayerWork* work, int code);
int PlayerAddFluteContextAction(EntityData* entity, PlayerWork* work);
int PlayerAddObjectContextActions(EntityData* entity, PlayerWork* work);
int PlayerAddCarryContextAction(EntityData* entity, PlayerWork* work);
// The object rule with the object's interaction bits and the facing class
// given (PlayerAddObjectContextActions asks the object-in-front routines).
int PlayerAddObjectContextActionsFor(EntityData* entity, PlayerWork* work, unsigned interaction, int facingClass);
