// The land sphere cast: gathers the land polygons along a motion, asks each
// candidate piece for a contact, keeps the nearest and carries position and
// rotation with a moving land object.
#include "src/land_cast.h"

#include "graphics/math/qz_matrix.h"
#include "src/angles.h"
#include "src/land.h"
#include "src/player.h"

#include <cmath>

namespace {

float Dot(const qzVector& a, const qzVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

int RadiansToAngle(float radians) { return static_cast<int>(radians * kRadiansToAngle); }

qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The up vector turned by the rotation: about z, then x, then y, as the matrix
// stack applies them (the y turn leaves the up vector as it is).
qzVector TurnedUp(const qzAngle3& r) {
    const float cx = qzCosAng(r.x), sx = qzSinAng(r.x);
    const float cz = qzCosAng(r.z), sz = qzSinAng(r.z);
    return {-sz * cx, cz * cx, sx};
}

// The arc sine of `s` in angle units, or its mirror (0x8000 minus it), the one
// nearer `current`, so that the rotation stays continuous.
int TiltNear(float s, int current) {
    const int a = RadiansToAngle(std::asin(std::fmax(-1.0f, std::fmin(1.0f, s))));
    const int mirror = 0x8000 - a;
    return AngleDiffAbs(a, current) <= AngleDiffAbs(mirror, current) ? a : mirror;
}

} // namespace

int LandRayCast(qzVector* position, qzVector* motion, qzAngle3* rotation, float radius) {
    LandQuery query{};
    query.radius = radius;
    query.position = *position;
    query.motion = *motion;
    query.up = rotation ? TurnedUp(*rotation) : qzVector{0.0f, 1.0f, 0.0f};
    LandPolygonGather(&query);

    int flags = 0;
    bool kept = false;
    float nearest = 0.0f;
    LandQuery best{};
    qzAngle3 bestChange{};
    const int count = LandCandidateCount < kLandCandidateMax ? LandCandidateCount : kLandCandidateMax;
    for (int i = 0; i < count; ++i) {
        const LandCandidate& candidate = LandCandidates[i];
        if (candidate.flags & kLandCandidateSkip) continue;
        if (!LandObjectSphereHit(&candidate, &query, candidate.flags)) continue;

        qzAngle3 change{};
        // Under a ceiling the rotation turns to the surface: x from the
        // normal's z, z from its x.
        if (rotation && query.normal.y < 0.0f) {
            change.x = AngleDiff(TiltNear(query.normal.z, rotation->x), rotation->x);
            change.z = AngleDiff(TiltNear(-query.normal.x, rotation->z), rotation->z);
        }
        if (const LandMover* mover = query.mover) {
            query.contact.x += mover->displacement.x;
            query.contact.y += mover->displacement.y;
            query.contact.z += mover->displacement.z;
            change.x += mover->rotationChange.x;
            change.y += mover->rotationChange.y;
            change.z += mover->rotationChange.z;
        }
        const qzVector d = Sub(query.contact, *position);
        const float distance = std::sqrt(Dot(d, d));
        if (!kept || distance < nearest) {
            kept = true;
            nearest = distance;
            best = query;
            bestChange = change;
        }
        flags |= Dot(query.normal, GravityDirection) > -0.5f ? kLandHitWall : kLandHitGround;
    }
    if (!flags) return 0;
    *position = best.contact;
    *motion = best.motionLeft;
    if (rotation) {
        rotation->x += bestChange.x;
        rotation->y += bestChange.y;
        rotation->z += bestChange.z;
    }
    return flags;
}
