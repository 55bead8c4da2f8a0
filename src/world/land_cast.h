// The land sphere cast: a sphere moved against the stage's land, resolved to
// its nearest contact, for the game's helpers that move things over the land.
#pragma once

#include "graphics/math/qz_matrix.h"

#include <cstdint>

// Contact kinds of LandRayCast.
inline constexpr int kLandHitGround = 1;
inline constexpr int kLandHitWall = 2;
// Moves a sphere of `radius` from *position along *motion against the land and
// keeps the nearest contact: position and motion become its resolved values
// and, with a rotation, the rotation follows a moving land object. Returns the
// contact kinds met (0: nothing touched, nothing changed).
int LandRayCast(qzVector* position, qzVector* motion, qzAngle3* rotation, float radius);

// A sphere moved from `from` toward `to` against the land (the racers' probe).
struct LandProbeRecord {
    qzVector from;
    qzVector to;         // the corrected position after a contact
    std::uint32_t mask;  // kept for the record's layout; no land is left out by it
    float radius;
    qzVector normal;     // the contact's normal after a contact
};
// Moves longer than this are not tested.
inline constexpr float kLandProbeMaxMove = 300.0f;
// 1 when the sphere came to rest against the land (ground or wall; the
// normal tells which), the record then holding the corrected position and the
// normal; 0 when nothing was touched or the move leaves the surface it
// touches, the record unchanged.
int LandSphereProbe(LandProbeRecord* probe);
