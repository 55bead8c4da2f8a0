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
// The yaw of a direction in the plane across gravity.
std::int32_t GravityPlaneYaw(const qzVector* v);

// Turn primitives: the yaw moves toward `angle` by the routine's step and the
// local speed is re-expressed in the turned frame.
void PlayerTurnToward(EntityData* entity, PlayerWork* work, std::int32_t angle);
void PlayerTurnKeepVelocity(EntityData* entity, PlayerWork* work, std::int32_t angle);
void PlayerTurnCapped(EntityData* entity, PlayerWork* work, std::int32_t angle);
void PlayerTurnSlow(EntityData* entity, PlayerWork* work, std::int32_t angle);

void PlayerTurnToInput(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerTurnToInputAngle(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerTurnToInputSlow(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerTurnDownhill(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerTurnDownhillFast(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// As PlayerTurnDownhill toward the nearer end of the fall line; the cosine of
// the fall line's angle to the facing.
float PlayerTurnAlongSlope(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerAlignUpInAir(EntityData* entity, PlayerWork* work);

// --- The object in front ---

struct PlayerMoveWork;
// The interaction bits of the carried or faced object (0x200 throw, 0x400
// push, 0x800 lift high, 0x1000 special), 0 for none.
int PlayerGetObjectInteraction(PlayerWork* work, EntityData* entity);
// 0x200 when the faced or carried object is of kind 10, else 0.
int PlayerFrontObjectIsKind10(PlayerWork* work, EntityData* entity);
// Classes 0-4 of the stick, and of the facing, against the direction from
// the faced object (0: no input, or no object).
int PlayerClassifyInputOnSlope(EntityData* entity, PlayerWork* work);
int PlayerClassifyFacingVsObject(PlayerWork* work, EntityData* entity);
// Turns the character to the faced object and keeps it at arm's length: 1,
// or 0 for an object of another kind.
int PlayerAlignToFrontObject(PlayerMoveWork* move, EntityData* entity, PlayerWork* work);
