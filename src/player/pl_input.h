// Player input, turning and orientation: the stick as a wanted direction and
// a strength, its classes against the facing and against a push, the jump
// hold, and the routines that turn the yaw toward a wanted angle and carry
// the local speed through the turn.
#pragma once
#include <cstdint>

struct qzVector;
struct EntityData;
struct PlayerMoveWork;
struct PlayerWork;

// Set when a character was aligned to the object in front this frame.
extern std::int32_t FrontObjectAlignFlag;

// 1 with the stick's angle (a world yaw) and magnitude, 0 when there is no
// input; either out may be null.
int PlayerGetInputAngle(const EntityData* entity, const PlayerWork* work, std::int32_t* angle, float* magnitude);
// 1 when there is input (the same test without reading it).
bool PlayerHasInput(const EntityData* entity, const PlayerWork* work);
int PlayerInputIsBackward(const EntityData* entity, const PlayerWork* work);
int PlayerJumpHoldActive(PlayerWork* work);

// Classes 0-4 of the stick or the facing: 0 none, 1 backward (gap above
// 0x6000), 2 far, 3 near, 4 ahead.
int PlayerClassifyInputTurn(const PlayerWork* work, const EntityData* entity);
int PlayerClassifyInputVsPush(const PlayerWork* work, const EntityData* entity);
int PlayerClassifyFacingVsPush(const PlayerWork* work, const EntityData* entity);
// The stick and the facing against the direction from the faced object (else
// the collision push vector): 0 when there is none.
int PlayerClassifyInputOnSlope(const EntityData* entity, const PlayerWork* work);
int PlayerClassifyFacingVsObject(const PlayerWork* work, const EntityData* entity);

// The object in front: interaction kinds 0x200 (kinds 10, 12), 0x400
// (pushable, 11), 0x800 (13), 0x1000 (14), 0 for none.
struct Task;
int PlayerObjectInteractionKind(const PlayerWork* work, const Task* object);
int PlayerGetObjectInteraction(PlayerWork* work, EntityData* entity);
int PlayerFindFrontObject(PlayerWork* work, EntityData* entity);
int PlayerFrontObjectIsKind13(PlayerWork* work, EntityData* entity);
int PlayerFrontObjectIsKind10(PlayerWork* work, EntityData* entity);
// 1 with the unit direction from the faced (or carried) object to the character.
int PlayerDirFromFrontObject(PlayerWork* work, EntityData* entity, qzVector* out);
void PlayerPushFrontObject(EntityData* entity, PlayerWork* work);
int PlayerAlignToFrontObject(PlayerMoveWork* move, EntityData* entity, PlayerWork* work);
// Option bits: 1 step 4096, 0x10 at once (else 1024), 2 marked targets only,
// 4 stick fallback by angle, 8 only within 0x2C00 of the yaw.
void PlayerTurnToNearestTarget(PlayerWork* work, EntityData* entity, PlayerMoveWork* move, int options);
void PlayerFaceTouchedObject(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);

// The yaw of a direction in the plane across gravity.
std::int32_t GravityPlaneYaw(const qzVector* v);

// Turn primitives: the yaw moves toward `angle` by the routine's step and the
// local speed is re-expressed in the turned frame.
void PlayerTurnToward(EntityData* entity, PlayerWork* work, std::int32_t angle);
void PlayerTurnKeepVelocity(EntityData* entity, PlayerWork* work, std::int32_t angle);
void PlayerTurnCapped(EntityData* entity, PlayerWork* work, std::int32_t angle);
void PlayerTurnSlow(EntityData* entity, PlayerWork* work, std::int32_t angle);

// The stick in camera space on ground with its own gravity: the player's
// camera view projected into the plane of `normal`, turned about it by the raw
// stick's angle; `plane` (when given) gets the projected view itself. False
// when the view lies along the normal.
bool PlayerCameraStickDirection(const PlayerWork* work, const qzVector* normal, qzVector* out,
                                qzVector* plane = nullptr);

void PlayerTurnToInput(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerTurnToInputAngle(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerTurnToInputSlow(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerTurnDownhill(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerTurnDownhillFast(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// As PlayerTurnDownhill toward the nearer end of the fall line; the cosine of
// the fall line's angle to the facing.
float PlayerTurnAlongSlope(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerAlignUpInAir(EntityData* entity, PlayerWork* work);

