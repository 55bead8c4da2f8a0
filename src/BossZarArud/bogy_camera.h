// The ghost boss's scripted views: the intro camera that alternates the boss
// introduction with a look at the scout, the two-point camera that glides from
// one position and look-at point to another, and the user camera that watches
// the dropped sandglass. Each is a child task of the boss; deleting it hands
// the camera levels back.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

struct BogyTwoPoint {
    qzVector look0, pos0, look1, pos1;
};

struct BogyCameraMoveWork {
    qzVector look;
    qzVector lookStep;
    qzVector posStep;
    BogyTwoPoint record;
};
enum : std::uint8_t { kCamMoveStart = 0, kCamMoveHoldFirst = 1, kCamMoveGliding = 2, kCamMoveHoldSecond = 3 };

struct BogyIntroDesc {
    std::uint8_t count;     // scout views
    std::uint16_t firstHold;
    std::uint16_t scoutTime;
    const qzVector* scout;
    std::int32_t scoutAngle;
    float step;
    std::int32_t angle;
    const qzVector* point;
    float startDistance, endDistance;
    std::int32_t turn;
};

Task* BogyCameraEasySetCreate(Task* parent, const BogyTwoPoint* record);
void BogyCameraEasySetExec(Task* task);
void BogyCameraMove(Task* task, int n);
BogyCameraMoveWork* BogyCameraMoveWorkOf(Task* task);
Task* BogyCameraIntroCreate(Task* boss, const BogyIntroDesc* desc);
void BogyCameraIntroExec(Task* task);
void BogyCameraUserSet(const qzVector* lookAt, const qzVector* position, int adjust);
void BogyCameraUserRelease(int adjust);
