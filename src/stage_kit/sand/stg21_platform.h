// The moving platforms of stage 21 on the common clock: the hanging
// platform's swing law and the turntable's angle and rider carry.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct Task;

// The hanging platform's offset from its pivot at frame f (rotation x: swing
// and bob speeds in its two bytes; rotation y: phase byte and heading; A the
// swing, B the bob amplitude).
qzVector AshibaOffset(std::uint32_t f, std::int32_t rotX, std::int32_t rotY, float swing, float bob);
// Variant (rotation z low byte mod 6) and whether the drawn model is turned a
// quarter turn more than its land.
int AshibaVariant(std::int32_t rotZ);
bool AshibaModelTurned(std::int32_t rotZ);
// The land record of a variant: v and v + 3 share one.
int AshibaLandIndex(int variant);
void AshibaExec(Task* task);
// The hanging platform's destructor: the moving-land record in work area 2
// leaves the land and goes back to the pool, and the slot is cleared.
void MovingLandFree(Task* task);

// The turntable's speed: rotation x, reversed when rotation z's bit 0 is set.
std::int32_t KaitenSpeed(std::int32_t rotX, std::int32_t rotZ);
// The turn angle at frame f.
std::int32_t KaitenAngle(std::uint32_t f, std::int32_t speed, std::int32_t rotY);
void KaitenExec(Task* task);
// The turntable's second piece follows its parent every frame: position,
// rotation and scale, its land's heading to the parent's angle, and the
// parent's moving-land flag (also the follower of stage 45's turntable).
void KaitenPieceExec(Task* task);
