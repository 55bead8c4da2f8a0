// Path riding: the acceleration and speed of a player along a path, running
// along a path with the stick held, and the riding steps (ride, ride measured
// on the path, hang, and the position-only advance) that the families call
// while a player is on a path.
#pragma once

struct qzVector;
struct EntityData;
struct PlayerMoveWork;
struct PlayerWork;

void PlayerCalcPathAccel(EntityData* entity, PlayerWork* work);
void PlayerPathSpeedUpdate(EntityData* entity, PlayerWork* work, PlayerMoveWork* move);
void PlayerMoveOnPath(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerPathMoveA(PlayerWork* work, EntityData* entity, PlayerMoveWork* move);
void PlayerPathMoveB(PlayerWork* work, EntityData* entity, PlayerMoveWork* move);
void PlayerPathMoveC(PlayerWork* work, EntityData* entity, PlayerMoveWork* move);
// 1 while the advance stays on the path, 0 when it left it (the player then
// moves by `velocity`).
int PlayerPathAdvance(PlayerWork* work, EntityData* entity, const qzVector* velocity);
