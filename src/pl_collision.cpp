// Player surface movement: frame conversions, surface attributes and the local
// speed. The conversions build their rotation in a matrix of their own, in the
// order the matrix stack would (M = M x R), so that they need no free stack
// slot.
#include "src/pl_collision.h"

#include "src/game_state.h"
#include "src/angles.h"
#include "src/player.h"
#include "src/task.h"

#include <cmath>

namespace {

// Turns vectors between world and local frames, using either the entity's angles or a surface
// normal's, and derives movement values from the surface. PlayerSetSurface leaves flags, weight
// and run acceleration in the player work. PlayerUpdateLocalSpeed reads them when it turns the
// world velocity back into local speed and cuts small remainders.
qzMatrix Identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}}; }

void ToWorld(qzVector* v, std::int32_t x, std::int32_t yaw, std::int32_t z) {
    qzMatrix m = Identity();
    qzMtxRotZ(&m, z);
    qzMtxRotX(&m, x);
    qzMtxRotY(&m, -yaw);
    // The input is copied because the result is written over it.
    const qzVector in = *v;
    qzVecTransform(&m, &in, v);
}

// Undoes ToWorld by applying the opposite angles in reverse order; rotations do not commute, so a
// change to one needs the mirrored change in the other.
void ToLocal(qzVector* v, std::int32_t x, std::int32_t yaw, std::int32_t z) {
    qzMatrix m = Identity();
    qzMtxRotY(&m, yaw);
    qzMtxRotX(&m, -x);
    qzMtxRotZ(&m, -z);
    const qzVector in = *v;
    qzVecTransform(&m, &in, v);
}

float Dot(const qzVector& a, const qzVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

bool Standing(const EntityData* entity) { return entity->flags & (kEntityOnGround | kEntityOnObject); }

// Rows read by character id (the water rules) and by physics kind.
const PlayerPhysics* RowOf(int row) { return (row >= 0 && row < kPhysicsTableRows) ? &PlayerPhysicsTable[row] : nullptr; }

} // namespace

void PlayerVecToWorld(qzVector* v, const EntityData* entity) { ToWorld(v, entity->rot.x, entity->rot.y, entity->rot.z); }
void PlayerVecToLocal(qzVector* v, const EntityData* entity) { ToLocal(v, entity->rot.x, entity->rot.y, entity->rot.z); }

void PlayerVecToSurfaceWorld(const qzVector* normal, qzVector* v, std::int32_t yaw) {
    std::int32_t x, z;
    VectorToAngles(normal, &x, &z);
    ToWorld(v, x, yaw, z);
}
void PlayerVecToSurfaceLocal(const qzVector* normal, qzVector* v, std::int32_t yaw) {
    std::int32_t x, z;
    VectorToAngles(normal, &x, &z);
    ToLocal(v, x, yaw, z);
}

// Water rules follow the foot probe's flags, grip rules only the flags passed in, not those
// gathered in surfaceFlags.
void PlayerSetSurface(PlayerWork* work, std::uint32_t flags, EntityData* entity) {
    work->surfaceFlags |= flags;
    const std::uint32_t above = work->footProbe.aboveFlags;
    // The whole height must be under: at y 0 with height 10, a surface at 12 submerges and one at
    // 8 does not.
    const bool submerged = entity->pos.y + work->physics.height < work->footProbe.aboveHeight;
    const PlayerPhysics* own = RowOf(work->characterId);
    const PlayerPhysics* kind = RowOf(work->physicsKind);
    const float weight = PlayerStageWeight(work);
    if ((above & kSurfaceWater) && submerged) {
        work->physics.weight = weight * (work->characterId == 8 ? 0.5f : 0.45f);
        if (own) work->physics.verticalDrag = own->verticalDrag * 1.5f;
        // Scales the table's value, not the current one, which would shrink again on each call
        // (0.65, then 0.4225).
        if (kind) work->physics.runAccel = kind->runAccel * 0.65f;
    } else if ((above & kSurfaceDeepWater) && submerged) {
        work->physics.weight = weight * 0.6f;
        if (own) work->physics.verticalDrag = own->verticalDrag * 2.0f;
        if (kind) work->physics.runAccel = kind->runAccel * 0.45f;
    } else if (!(above & kSurfaceWater)) {
        // With kSurfaceWater above but the character not submerged, no branch runs and the earlier
        // values stay.
        work->physics.weight = weight;
        if (own) work->physics.verticalDrag = own->verticalDrag;
        if (kind) work->physics.runAccel = kind->runAccel;
    }
    // The first match wins, so a surface with both low grip flags gets 0.15.
    if (flags & kSurfaceVeryLowGrip)
        work->frictionScale = 0.15f;
    else if (flags & kSurfaceLowGrip)
        work->frictionScale = 0.1f;
    else if (flags & kSurfaceReducedGrip)
        work->frictionScale = 0.5f;
    else if (flags & kSurfaceHighGrip)
        work->frictionScale = 1.5f;
    else
        work->frictionScale = 1.0f;
}

void PlayerUpdateLocalSpeed(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    const bool standing = Standing(entity);
    qzVector v = move->velocity;
    // On a path the ground normal supplies the tilt, and the entity only its yaw.
    if (standing && (work->surfaceFlags & kSurfacePath))
        PlayerVecToSurfaceLocal(&work->groundNormal, &v, entity->rot.y);
    else
        PlayerVecToLocal(&v, entity);
    if (standing) {
        v.y = 0.0f;
        // Slippery ground in the previous flags keeps small speeds, so a slow slide is not
        // stopped.
        if (!(work->prevSurfaceFlags & (kSurfaceLowGrip | kSurfaceVeryLowGrip))) {
            if (std::fabs(v.x) < 0.01f) v.x = 0.0f;
            // With a run acceleration of 0.05, side speeds up to 0.045 are dropped.
            if (std::fabs(v.z) <= 0.9f * work->physics.runAccel) v.z = 0.0f;
        }
    } else {
        if (std::fabs(v.x) <= 0.001f) v.x = 0.0f;
        if (std::fabs(v.z) <= 0.001f) v.z = 0.0f;
    }
    work->speed = v;
    // Keeps the low 16 bits, so -1 becomes 65535 and 65536 becomes 0.
    const auto wrap = [](std::int32_t& a) { a = static_cast<std::uint16_t>(a); };
    wrap(entity->rot.x);
    wrap(entity->rot.y);
    wrap(entity->rot.z);
    wrap(move->wantedRotation.x);
    wrap(move->wantedRotation.y);
    wrap(move->wantedRotation.z);

    // The normal points against gravity, hence the minus: flat ground gives 1, as does being in
    // the air.
    work->groundCos = standing ? -Dot(work->groundNormal, GravityDirection) : 1.0f;
    if (StageNumber == 90) {
        const float c = work->groundCos;
        const float weight = work->physics.weight;
        const float size = std::fabs(work->speed.x);
        const float slope = std::sqrt(std::fmax(0.0f, 1.0f - c * c));
        // With c = 0.8 and weight 0.1 the slope term is 0.06: a speed of 0.05 is under the limit
        // of 0.096 and stops, while 0.07 meets the limit of 0.01 and continues.
        const float limit = (c > 0.77f && slope * weight >= size) ? 1.2f * c * weight : 0.1f * weight;
        if (size < limit) work->speed.x = 0.0f;
    }
    // Comes last so that the stage 90 rule still sees the real slope; afterwards a path counts as
    // flat.
    if (work->surfaceFlags & kSurfacePath) work->groundCos = 1.0f;
}
