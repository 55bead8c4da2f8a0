// The land sphere cast: gathers the land polygons along a motion, tests the
// sphere against each gathered land object and keeps the nearest contact.
#include "src/world/land_cast.h"

#include "graphics/math/qz_matrix.h"
#include "src/core/angles.h"
#include "src/core/task.h"
#include "src/world/land.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

float Dot(const qzVector& a, const qzVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

int RadiansToAngle(float radians) { return static_cast<int>(radians * kRadiansToAngle); }

qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
qzVector Add(const qzVector& a, const qzVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// Moving land keeps what it did this step in its owner's third work area, the
// ride record that the players read (player index 0's): the rotation change
// in words 1 to 3 and the displacement in words 4 to 6. Null for land that
// does not move.
const TaskWord* RideRecordOf(const LandCollisionEntry& entry) {
    if (!entry.owner || !entry.owner->work3) return nullptr;
    return static_cast<const TaskWork3*>(entry.owner->work3)->w;
}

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

// Land flag bit 1 marks entries the sweep leaves out.
constexpr std::uint32_t kLandSkipBit = 0x2;

namespace {

// With `ride`, a contact with moving land is carried by it: the land's
// displacement moves the contact and its rotation change turns the rotation.
int Cast(qzVector* position, qzVector* motion, qzAngle3* rotation, float radius, qzVector* normalOut, bool ride) {
    LandSphereQuery query{};
    query.radius = radius;
    query.centre = *position;
    query.motion = *motion;
    const qzVector up = rotation ? TurnedUp(*rotation) : qzVector{0.0f, 1.0f, 0.0f};
    query.callerWords[0] = std::bit_cast<std::uint32_t>(up.x);
    query.callerWords[1] = std::bit_cast<std::uint32_t>(up.y);
    query.callerWords[2] = std::bit_cast<std::uint32_t>(up.z);
    LandPolygonGather(&query);

    int flags = 0;
    bool kept = false;
    float nearest = 0.0f;
    LandSphereQuery best{};
    qzAngle3 bestChange{};
    for (int i = 0; LandCollisionList && i < LandCollisionCount; ++i) {
        const LandCollisionEntry& entry = LandCollisionList[i];
        if (entry.flags & kLandSkipBit) continue;
        if (!LandObjectSphereHit(entry.object, &query, 0)) continue;

        qzAngle3 change{};
        const qzVector& normal = query.contactNormal;
        // Under a ceiling the rotation turns to the surface: x from the
        // normal's z, z from its x.
        if (rotation && normal.y < 0.0f) {
            change.x = AngleDiff(TiltNear(normal.z, rotation->x), rotation->x);
            change.z = AngleDiff(TiltNear(-normal.x, rotation->z), rotation->z);
        }
        qzVector resting = query.restingCentre;
        if (const TaskWord* r = ride ? RideRecordOf(entry) : nullptr) {
            resting = Add(resting, {r[4].f, r[5].f, r[6].f});
            change.x += r[1].i;
            change.y += r[2].i;
            change.z += r[3].i;
        }
        const qzVector d = Sub(resting, *position);
        const float distance = std::sqrt(Dot(d, d));
        if (!kept || distance < nearest) {
            kept = true;
            nearest = distance;
            best = query;
            best.restingCentre = resting;
            bestChange = change;
        }
        flags |= Dot(normal, GravityDirection) > -0.5f ? kLandHitWall : kLandHitGround;
    }
    if (!flags) return 0;
    *position = best.restingCentre;
    *motion = best.motionAlongPlane;
    if (normalOut) *normalOut = best.contactNormal;
    if (rotation) {
        rotation->x += bestChange.x;
        rotation->y += bestChange.y;
        rotation->z += bestChange.z;
    }
    return flags;
}

} // namespace

int LandRayCast(qzVector* position, qzVector* motion, qzAngle3* rotation, float radius) {
    return Cast(position, motion, rotation, radius, nullptr, true);
}

int LandSphereProbe(LandProbeRecord* probe) {
    qzVector motion = Sub(probe->to, probe->from);
    // A jump this long is a placement, not a move: nothing to test.
    if (Dot(motion, motion) > kLandProbeMaxMove * kLandProbeMaxMove) return 0;
    qzVector position = probe->from;
    qzVector normal{0.0f, 1.0f, 0.0f};
    // The racers' probe asks where the sphere rests against the land as it
    // stands this step; it is not carried by moving land.
    if (!Cast(&position, &motion, nullptr, probe->radius, &normal, false)) return 0;
    // The sweep counts the surface the sphere starts on; a move that carries
    // the sphere off it (a kart lifted or launched from the road) rests on
    // nothing, or it would be held on the surface for good.
    if (Dot(Sub(probe->to, probe->from), normal) > 0.0f) return 0;
    probe->to = {position.x + motion.x, position.y + motion.y, position.z + motion.z};
    probe->normal = normal;
    return 1;
}
