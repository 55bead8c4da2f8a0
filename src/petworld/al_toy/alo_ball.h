// The garden's ball: it rolls and bounces, floats in water, is carried and
// thrown by the player, pushed and kicked by creatures, and held by a
// creature to play with until it wears out. One ball in each garden.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

// Modes (the entity's action byte; its command byte counts the frames in the
// mode, its index byte is the wear count, its counter the play timer).
enum : std::uint8_t {
    kBallRest = 0,
    kBallRolling = 1,
    kBallCarried = 2,
    kBallHeld = 3,
};
// Commands of the holding creature, and the ball's answer when it wears out.
inline constexpr int kBallPlayed = 2;
inline constexpr int kBallLetGo = 3;
inline constexpr int kBallWornOut = 4;

// The ball's own work (in the task's third work slot).
struct BallWork {
    float inverseRadius;
    std::int32_t rollAngle; // per frame, angle units
    qzVector rollAxis;
    qzMatrix rotation;
    qzVector previous;      // where the ball stood after its last move
    std::int32_t yawSum;    // its yaw plus player 1's while carried
};
BallWork* AL_BallWork(Task* task);

// The ball's position (inside its entity data); null when it could not be made.
Task* ALO_CreateBall(const qzVector* position, const qzVector* velocity);
void AL_BallInit(Task* task);
void AL_BallExec(Task* task);
void AL_BallDisplay(Task* task);
