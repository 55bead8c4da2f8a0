// The ghost boss's round room: its fixed geometry and the helpers every part
// of the fight uses to place things on the floor, on the wall circle and on
// the pillar circle, and to measure angles about the room's centre.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

inline constexpr qzVector kBogyCentre = {200.0f, -40.0f, 0.0f};
inline constexpr float kBogyFloor = -40.0f;
// Where the boss is created (on the wall circle, yaw 0).
inline constexpr qzVector kBogyStartPosition = {0.0f, -40.0f, 0.0f};
inline constexpr float kBogyWallRadius = 200.0f;
inline constexpr float kBogyPillarRadius = 130.0f;
inline constexpr float kBogyPlayerRadius = 260.0f;

// Horizontal distance of the point from the centre's vertical line; the
// offset (dx, 0, dz) when asked.
float BogyArenaDistance(const qzVector& point, qzVector* offset = nullptr);
// The centre (on the floor) plus the normalised direction times the radius; a
// zero direction stays zero and gives the centre.
void BogyArenaPoint(const qzVector& direction, float radius, qzVector* out);
void BogyArenaPointAt(std::int32_t angle, float radius, qzVector* out);
// BogyArenaPoint along the point's own horizontal direction from the centre.
void BogyArenaProject(const qzVector& point, float radius, qzVector* out);
// The point moved to the wall circle along its own direction, keeping its height.
void BogyWallPoint(const qzVector& point, qzVector* out);
// The angle of the point about the centre.
std::int32_t BogyRadialAngle(const qzVector& point);
// The tangent of the circling sense: +0x4000 with `clockwise` false, -0x4000 with it true.
std::int32_t BogyArenaAngle(bool clockwise, const qzVector& point);
// The point's direction turned by +step (clockwise) or -step, put on the wall
// circle on the floor; returns BogyArenaAngle of the point plus the signed step.
std::int32_t BogyWallPointAhead(bool clockwise, const qzVector& point, std::int32_t step, qzVector* out);
// The unsigned 16-bit difference of the two points' angles about the centre.
std::int32_t BogyArenaAngleDiff(const qzVector& a, const qzVector& b);
// Player 1's limit: a point farther than 260 from the centre's vertical line
// goes back onto that circle along the same ray, its height kept; true when moved.
bool BogyArenaHold(qzVector* point);
// The yaw of the direction from a to b in the entity convention (sin on x, cos on z).
std::int32_t BogyYawTo(const qzVector& a, const qzVector& b);
float BogyHorizontalDistance(const qzVector& a, const qzVector& b);
