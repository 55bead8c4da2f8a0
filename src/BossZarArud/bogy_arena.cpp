// The ghost boss's round room: geometry helpers about its centre (200, -40, 0).
#include "src/BossZarArud/bogy_arena.h"

#include <cmath>

#include "src/core/angles.h"

// Works in polar terms about the vertical line through the room's centre: BogyArenaDistance and
// BogyRadialAngle take a point apart, and BogyArenaPoint and BogyArenaPointAt build one from a
// direction or an angle. The other arena helpers combine these, while the last two functions
// measure directly between two points. Nothing is stored between calls.
float BogyArenaDistance(const qzVector& point, qzVector* offset) {
    const float dx = point.x - kBogyCentre.x, dz = point.z - kBogyCentre.z;
    if (offset) *offset = {dx, 0.0f, dz};
    return std::sqrt(dx * dx + dz * dz);
}

// The direction is normalised with its y included, so only a level direction gives a point at
// floor height.
void BogyArenaPoint(const qzVector& direction, float radius, qzVector* out) {
    qzVector d = direction;
    qzVecNormalize(&d);
    *out = {kBogyCentre.x + d.x * radius, kBogyCentre.y + d.y * radius, kBogyCentre.z + d.z * radius};
}

// Angle 0 lies on the +z side: radius 200 gives (200, -40, 200), and angle 0x4000 gives (400, -40,
// 0).
void BogyArenaPointAt(std::int32_t angle, float radius, qzVector* out) {
    *out = {kBogyCentre.x + qzSinAng(angle) * radius, kBogyFloor, kBogyCentre.z + qzCosAng(angle) * radius};
}

void BogyArenaProject(const qzVector& point, float radius, qzVector* out) {
    qzVector offset;
    BogyArenaDistance(point, &offset);
    BogyArenaPoint(offset, radius, out);
}

void BogyWallPoint(const qzVector& point, qzVector* out) {
    qzVector p;
    BogyArenaProject(point, kBogyWallRadius, &p);
    // The projection returns floor height, so the original height has to be put back afterwards.
    p.y = point.y;
    *out = p;
}

std::int32_t BogyRadialAngle(const qzVector& point) {
    return static_cast<std::int32_t>(std::atan2(point.x - kBogyCentre.x, point.z - kBogyCentre.z) * kRadiansToAngle);
}

std::int32_t BogyArenaAngle(bool clockwise, const qzVector& point) {
    return BogyRadialAngle(point) + (clockwise ? -0x4000 : 0x4000);
}

std::int32_t BogyWallPointAhead(bool clockwise, const qzVector& point, std::int32_t step, qzVector* out) {
    const std::int32_t signedStep = clockwise ? step : -step;
    if (out) BogyArenaPointAt(BogyRadialAngle(point) + signedStep, kBogyWallRadius, out);
    return BogyArenaAngle(clockwise, point) + signedStep;
}

std::int32_t BogyArenaAngleDiff(const qzVector& a, const qzVector& b) {
    return AngleDiffAbs(BogyRadialAngle(a), BogyRadialAngle(b));
}

bool BogyArenaHold(qzVector* point) {
    qzVector offset;
    const float d = BogyArenaDistance(*point, &offset);
    // Past this test d is above 260, so the divisions below cannot meet zero. A point at x 600, z
    // 0 has offset 400 and comes back to x 460.
    if (!(d > kBogyPlayerRadius)) return false;
    point->x = kBogyCentre.x + kBogyPlayerRadius * offset.x / d;
    point->z = kBogyCentre.z + kBogyPlayerRadius * offset.z / d;
    return true;
}

std::int32_t BogyYawTo(const qzVector& a, const qzVector& b) {
    return static_cast<std::int32_t>(std::atan2(b.x - a.x, b.z - a.z) * kRadiansToAngle);
}

float BogyHorizontalDistance(const qzVector& a, const qzVector& b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}
