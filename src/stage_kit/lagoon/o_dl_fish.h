// The lagoon's fish school "FISH": fish wandering in a box, bouncing off its
// walls, darting away from a near player and turning a little toward the
// camera; fewer are shown the farther the camera is.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

struct FishRecord {
    qzVector position; // in the box's frame, from its centre
    qzVector velocity;
    std::int16_t facing;
    std::int16_t spare;
    std::int16_t yaw;
    std::int16_t yawTarget;
    std::int16_t pitch;
    std::int16_t pitchTarget;
    std::uint16_t flags; // bits 0-1 kind 1 to 3; bit 2 far from the camera
    std::int16_t timer;
};
inline constexpr std::uint16_t kFishFar = 0x4;

// The school's record in the task's stock fourth work area; its fish are
// in the second work slot.
struct FishSchool {
    std::int32_t count;
    std::int32_t active;
    float radius; // the largest half extent
    std::uint32_t spare;
};
static_assert(sizeof(FishSchool) == 16);

// The fish shown for a camera `d` from the box centre: all within R + 105.0,
// then falling linearly to none at R + 400.0.
int FishActiveCount(int n, float radius, float d);
// One wall step of a fish in the box of half extents `extent`.
void FishWallStep(FishRecord* fish, const qzVector& extent);
// The kind from two draws of random mod 3: kinds 1 and 2 each 4/9, 3 1/9.
int FishKind(int first, int second);
// The yaw in the box frame from a fish toward the camera.
std::int32_t FishFacingAngle(const Task* task, int camera, const qzVector& fish);

void FishExec(Task* task);
void FishDisplay(Task* task);
void FishDestroy(Task* task);
