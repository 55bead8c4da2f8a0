// The land sphere cast: a sphere moved against the stage's land, resolved to
// its nearest contact, for the game's helpers that move things over the land.
#pragma once

struct qzVector;
struct qzAngle3;

// Contact kinds of LandRayCast.
inline constexpr int kLandHitGround = 1;
inline constexpr int kLandHitWall = 2;
// Moves a sphere of `radius` from *position along *motion against the land and
// keeps the nearest contact: position and motion become its resolved values
// and, with a rotation, the rotation follows a moving land object. Returns the
// contact kinds met (0: nothing touched, nothing changed).
int LandRayCast(qzVector* position, qzVector* motion, qzAngle3* rotation, float radius);
