// The vine jump "ObjectVexonJump": the task that stage 03's bungee vine starts
// when it throws a player. It flies him on a fixed ballistic arc from the
// release point to the stage's landing point, turning him head over heels,
// with its own camera, and hands him back at the end of the arc.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

// Where every vine jump of stage 03 lands.
inline constexpr qzVector kVineJumpLanding = {8512.88f, -890.0f, 8610.0f};

// Entity: position = start, scale = landing, rotation y = yaw toward the
// landing, counter = the player flown, action = state, command = pose phase.
inline constexpr std::uint8_t kVineJumpEnd = 0;
inline constexpr std::uint8_t kVineJumpSetUp = 1;
inline constexpr std::uint8_t kVineJumpFlying = 2;

// Task flag word (spare word 2).
inline constexpr std::uint32_t kVineJumpMade = 0x1;
inline constexpr std::uint32_t kVineJumpInStop = 0x2; // made during a time stop: flies through it

// The flight, made at the first exec (work 2).
struct VineJumpWork {
    float spinSpeed; // degrees a frame
    std::int32_t spin;
    std::int32_t yaw;
    std::int32_t pitch;
    qzVector velocity;
    std::int32_t framesUp, framesDown, frames; // frames = N, the flight's length
    std::int32_t cameraLevel;                  // -1 none
    std::int32_t player;
    std::int32_t t;
    float g;
};

// What the jump camera of each player reads: the current point and the
// flight's progress 0..1.
struct VineJumpCameraRecord {
    qzVector point;
    float progress;
};
extern VineJumpCameraRecord VineJumpCamera[2];

// Starts a jump of player n from `start`; null when no task could be made.
Task* ObjectVexonJump(int n, const qzVector* start);
void VineJumpExec(Task* task);
void VineJumpDestructor(Task* task);
