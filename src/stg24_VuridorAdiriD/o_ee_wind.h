// The engine room's updraft volumes "WIND" (an open-bottomed box reaching
// down from its placement height) and "WIND2" (a box about its placement
// point): a player inside who is not already rising faster than 1.0 a frame
// is pushed up, and the push lasts 8 frames after leaving.
#pragma once

struct EntityData;
struct Task;
struct qzVector;

inline constexpr int kEeWindFrames = 9;    // the countdown a frame inside sets
inline constexpr float kEeWindRise = 1.0f; // faster risers are not caught
inline constexpr float kEeWindForce = 0.4f;

// Whether the point is strictly inside the volume, taken into its frame
// (position, heading): |x| < p1, |z| < p3 and, for WIND2 (hit byte set),
// |y| < p2, for WIND y < 0.
bool EeWindInside(const EntityData* volume, const qzVector& point);
void WindLiftExec(Task* task);
