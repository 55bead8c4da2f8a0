// Player acceleration and speed: each frame one routine builds the local
// acceleration of the current action from gravity, external force, drag,
// friction and the stick; an apply routine then turns it into local speed
// and world velocity.
#pragma once

struct EntityData;
struct PlayerMoveWork;
struct PlayerWork;

void PlayerCalcRunAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// Land with its own gravity: gravity along the ground normal, the stick in
// camera space.
void PlayerCalcRunAccelSurfaceGravity(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerCalcRunAccelPathSurface(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerCalcAirAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerCalcAirAccelSimple(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerCalcBrakeAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// Friction and drag without the brake and without turning.
void PlayerCalcBrakeAccel2(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// Steering by the stick's side value with the speed blend of the board ride;
// forward drag acts above `dragSpeed`.
void PlayerCalcSteerAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work, float dragSpeed);
void PlayerCalcGlideAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerCalcAirAccelSlope(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerCalcDragAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerCalcFreeAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerCalcFallAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// Riding along the path: the yaw follows the path's direction, the stick leans
// the ride sideways.
void PlayerCalcRideAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);

// Forward or back against the faced object by the stick's class.
void PlayerCalcAccelByInputClass(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// A climbing speed (not an acceleration) from the stick: x up the wall, z across.
void PlayerCalcClimbAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerCalcSlideAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// Speed while carrying: stopped when the carried object cannot be carried.
void PlayerCarryMove(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);

void PlayerApplyAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerApplyAccelLoose(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerClampVelocity(PlayerMoveWork* move, const PlayerWork* work);
// Speed and velocity to zero; a null argument is skipped.
void PlayerStopMotion(PlayerWork* work, PlayerMoveWork* move);
void PlayerSetSpeedFromAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerApplyAccelMinSpeed(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
