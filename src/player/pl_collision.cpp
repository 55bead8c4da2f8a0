// Player surface movement: frame conversions, surface attributes and the local
// speed. The conversions build their rotation in a matrix of their own, in the
// order the matrix stack would (M = M x R), so that they need no free stack
// slot.
#include "src/player/pl_collision.h"

#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_input.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/world/land.h"

#include <cmath>

namespace {

qzMatrix Identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}}; }

// The matrix is Rz x Rx x Ry(-yaw), so the vector meets the yaw first and the z angle last. The
// source is copied to `in` because `v` is both input and output.
void ToWorld(qzVector* v, std::int32_t x, std::int32_t yaw, std::int32_t z) {
    qzMatrix m = Identity();
    qzMtxRotZ(&m, z);
    qzMtxRotX(&m, x);
    qzMtxRotY(&m, -yaw);
    const qzVector in = *v;
    qzVecTransform(&m, &in, v);
}

// Undoes ToWorld by taking its three rotations in reverse order with opposite signs. Change the
// two functions together, or a vector sent out and back no longer returns to itself.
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

// A normal fixes only the two tilt angles, so the caller supplies the yaw.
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

// The water rules read the foot probe, while the grip rule reads only this call's `flags`, not the
// flags gathered in surfaceFlags. Drag and acceleration are recomputed from the table rows on each
// call, so repeated calls don't compound the factors. A row number outside the table gives null
// and leaves its field as it was.
void PlayerSetSurface(PlayerWork* work, std::uint32_t flags, EntityData* entity) {
    work->surfaceFlags |= flags;
    const std::uint32_t above = work->footProbe.aboveFlags;
    // Submerged means that the top of the body is below the surface. With pos.y 10 and height 5, a
    // surface at 16 covers the character and one at 14 does not.
    const bool submerged = entity->pos.y + work->physics.height < work->footProbe.aboveHeight;
    const PlayerPhysics* own = RowOf(work->characterId);
    const PlayerPhysics* kind = RowOf(work->physicsKind);
    const float weight = PlayerStageWeight(work);
    if ((above & kSurfaceWater) && submerged) {
        work->physics.weight = weight * (work->characterId == 8 ? 0.5f : 0.45f);
        if (own) work->physics.verticalDrag = own->verticalDrag * 1.5f;
        if (kind) work->physics.runAccel = kind->runAccel * 0.65f;
    } else if ((above & kSurfaceDeepWater) && submerged) {
        work->physics.weight = weight * 0.6f;
        if (own) work->physics.verticalDrag = own->verticalDrag * 2.0f;
        if (kind) work->physics.runAccel = kind->runAccel * 0.45f;
    } else if (!(above & kSurfaceWater)) {
        // Reached when the shallow water bit is clear and the deep water case did not apply.
        // Shallow water that does not cover the character matches none of the three branches, so
        // weight, drag and acceleration keep their previous values.
        work->physics.weight = weight;
        if (own) work->physics.verticalDrag = own->verticalDrag;
        if (kind) work->physics.runAccel = kind->runAccel;
    }
    // The first matching bit wins, so a surface with both the low and the high grip bits gets 0.1,
    // not 1.5.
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

// Rebuilds work->speed from the world velocity. move->velocity itself is left alone, so the small
// components dropped here remain in it.
void PlayerUpdateLocalSpeed(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    const bool standing = Standing(entity);
    qzVector v = move->velocity;
    // On a path surface the frame comes from the ground normal, because the entity's own tilt need
    // not match the surface there.
    if (standing && (work->surfaceFlags & kSurfacePath))
        PlayerVecToSurfaceLocal(&work->groundNormal, &v, entity->rot.y);
    else
        PlayerVecToLocal(&v, entity);
    if (standing) {
        v.y = 0.0f;
        // Small speeds are cut to zero so that a standing character comes to rest, except on
        // slippery ground, where a slow drift has to survive. The sideways threshold follows the
        // acceleration: with runAccel 0.05, a z speed of 0.04 is below 0.045 and becomes 0.
        if (!(work->prevSurfaceFlags & (kSurfaceLowGrip | kSurfaceVeryLowGrip))) {
            if (std::fabs(v.x) < 0.01f) v.x = 0.0f;
            if (std::fabs(v.z) <= 0.9f * work->physics.runAccel) v.z = 0.0f;
        }
    } else {
        if (std::fabs(v.x) <= 0.001f) v.x = 0.0f;
        if (std::fabs(v.z) <= 0.001f) v.z = 0.0f;
    }
    work->speed = v;
    // The cast keeps the low 16 bits, so -0x4000 becomes 0xC000, the same direction as a
    // non-negative value.
    const auto wrap = [](std::int32_t& a) { a = static_cast<std::uint16_t>(a); };
    wrap(entity->rot.x);
    wrap(entity->rot.y);
    wrap(entity->rot.z);
    wrap(move->wantedRotation.x);
    wrap(move->wantedRotation.y);
    wrap(move->wantedRotation.z);

    // Level ground opposes gravity and gives 1, a vertical wall gives 0. In the air there is no
    // ground to measure, so 1 is used.
    work->groundCos = standing ? -Dot(work->groundNormal, GravityDirection) : 1.0f;
    if (StageNumber == 90) {
        const float c = work->groundCos;
        const float weight = work->physics.weight;
        const float size = std::fabs(work->speed.x);
        // fmax keeps the root's argument from going negative when rounding puts c slightly beyond
        // 1.
        const float slope = std::sqrt(std::fmax(0.0f, 1.0f - c * c));
        // The larger limit holds a slow character still on a moderate slope. With c 0.8, slope 0.6
        // and weight 0.1, a speed of 0.05 is within 0.06, so the limit is 0.096 and the speed
        // becomes 0. On steeper ground or at a higher speed the limit is only 0.01.
        const float limit = (c > 0.77f && slope * weight >= size) ? 1.2f * c * weight : 0.1f * weight;
        if (size < limit) work->speed.x = 0.0f;
    }
    // Comes after the stage 90 rule, which needs the real cosine. From here on a path surface
    // counts as level.
    if (work->surfaceFlags & kSurfacePath) work->groundCos = 1.0f;
}

// --- Objects pushing the character ---

namespace {

CollisionInfo* Info(Task* task) { return task && task->entity ? task->entity->colli : nullptr; }

// The other object's shape of a hit record, null when out of its range.
const CollisionShape* OtherShape(const CollisionHitRecord& hit) {
    const CollisionInfo* other = Info(hit.other);
    if (!other || hit.otherShape >= other->shapeCount) return nullptr;
    return &other->shapes[hit.otherShape];
}

// Walks the hit list up to the 0xFF end mark and keeps the last hit that passes `test`. It gives
// null while hurt, or unless the side and accepted flags are both set.
template <typename Test> Task* LastHit(EntityData* entity, Test test) {
    CollisionInfo* info = entity->colli;
    if (!info || (entity->flags & kEntityHurt)) return nullptr;
    if ((info->flags & (kColliSide | kColliAccepted)) != (kColliSide | kColliAccepted)) return nullptr;
    Task* found = nullptr;
    for (const CollisionHitRecord& hit : info->hits) {
        if (hit.otherShape == 0xFF) break;
        const CollisionShape* shape = OtherShape(hit);
        const CollisionInfo* other = Info(hit.other);
        if (shape && other && test(*shape, *other)) found = hit.other;
    }
    return found;
}

qzVector Flat(qzVector v) {
    v.y = 0.0f;
    qzVecNormalize(&v);
    return v;
}

// The hit conditions under which a box or a slow push stops the character
// rather than sliding it.
bool HeldByHit(const EntityData* entity) {
    return entity->colli && entity->colli->hitCount != 0 && PlayerPushTouchValid(entity);
}

// Turns the velocity about Y by `angle` (x and z), the yaw with it: the turn
// that adds `angle` to a yaw, which faces (cos y, 0, sin y), so that the
// velocity keeps the direction the character faces.
void TurnAroundY(EntityData* entity, PlayerMoveWork* move, std::int32_t angle) {
    // A quarter turn has c 0 and s 1, so a velocity of (1, 0, 0) becomes (0, 0, 1).
    const float r = static_cast<float>(angle) / kRadiansToAngle;
    const float c = std::cos(r), s = std::sin(r);
    const qzVector v = move->velocity;
    move->velocity.x = c * v.x - s * v.z;
    move->velocity.z = s * v.x + c * v.z;
    entity->rot.y += angle;
}

// Works from the strongest response to the weakest: full stop, crash, deflection, then slow
// contact. Only move->velocity is changed by the deflections, so work->speed still holds the
// forward speed from before the contact.
int ObjectResponse(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    Task* pusher = PlayerFindPushingHitTask(entity);
    if (!pusher) {
        const CollisionInfo* info = entity->colli;
        if (!info || !(info->flags & kColliTouched) || !info->lastOther) return 0;
        Task* other = info->lastOther->owner;
        if (!other || !other->entity || other->entity->mode != 18) return 0;
        if (!(entity->flags & kEntityOnGround) || work->speed.y > 0.0f) return 0;
        // The minimum speed is waived on path surfaces.
        if (work->speed.x < work->physics.jogSpeed && !(entity->flags & kEntityPathSurface)) return 0;
        // The two yaws are added, not subtracted, and the sum must lie within 0x3000 of 0x4000. An
        // object at 0x1000 and a character at 0x3000 match exactly.
        if (std::abs(AngleDiff(other->entity->rot.y + entity->rot.y - 0x4000, 0)) >= 0x3000) return 0;
        PlayerStopMotion(work, move);
        return 3;
    }
    const CollisionInfo* object = Info(pusher);
    int index = object->lastOwnShape;
    // Shape 0 exists here: LastHit returns a task only if its hit shape number is below
    // shapeCount.
    if (index < 0 || index >= object->shapeCount) index = 0;
    const CollisionShape& hit = object->shapes[index];
    const CollisionShape* own = entity->colli->shapeCount > 0 ? &entity->colli->shapes[0] : nullptr;
    qzVector n = entity->colli->push;
    if (StageNumber == 90) n.y = 0.0f;
    qzVecNormalize(&n);
    work->pushNormal = n;
    qzVector v = move->velocity;
    qzVecNormalize(&v);
    // The cosine between the motion and the push: -1 is head-on, 0 is grazing and a positive value
    // is moving away. The -0.98 below allows about 11 degrees off head-on.
    const float d = Dot(v, n);
    const float s = work->speed.x;
    const bool soft = hit.attribute == 16;
    if (s >= 15.0f && !soft) {
        PlayerStopMotion(work, move);
        return 2;
    }
    if (s >= work->physics.dashSpeed && d < -0.98f && !soft) {
        move->velocity.x = move->velocity.z = 0.0f;
        return 2;
    }
    if (s >= work->physics.jogSpeed && d < 0.0f) {
        if (hit.kind == kShapeSphere || hit.kind == kShapeCylinder) {
            const float ownRadius = own ? own->a : 0.0f;
            // Only a larger round object deflects the character, and only if its low two damage
            // bits do not exceed bits 2 and 3 of the character's own. An object value of 1 against
            // an own value of 4 passes, since 4 >> 2 is 1.
            if (ownRadius < hit.a && object->type == 4 && (hit.damage & 3) <= ((own ? own->damage : 0) >> 2 & 3)) {
                const float h = std::sqrt(move->velocity.x * move->velocity.x + move->velocity.z * move->velocity.z);
                // The turn grows with speed relative to the two radii: a horizontal speed of 5
                // against radii adding up to 10 gives 0.5, a turn of 30 degrees. The cap at 1
                // keeps asin within its domain.
                const float ratio = std::fmin(1.0f, h / (ownRadius + hit.a));
                const std::int32_t a = static_cast<std::int32_t>(std::asin(ratio) * kRadiansToAngle);
                // Around the side the velocity already passes on.
                const float side = v.x * n.z - v.z * n.x;
                TurnAroundY(entity, move, side >= 0.0f ? a : -a);
            }
        } else if (hit.kind == kShapeBox || hit.kind == kShapeRamp || hit.kind == kShapeGravityBox) {
            if (HeldByHit(entity))
                move->velocity.x = move->velocity.z = 0.0f;
            else
                PlayerSlideAlongObject(work, entity, move);
        }
        return 1;
    }
    // At low speed, a character not moving away from the object keeps its velocity, and the
    // contact is still reported as 1.
    if (d > 0.0f) {
        if (PlayerGetObjectInteraction(work, entity) & 0x400) {
            move->velocity.x = -s * n.x;
            move->velocity.z = -s * n.z;
        } else if (HeldByHit(entity)) {
            // The new direction halves the angle between the motion and the push. Motion along x
            // with a push along z at speed 2 gives about (1.41, 0, 1.41). If either has no
            // horizontal part, or the two cancel out, the character stops.
            const qzVector fv = Flat(move->velocity), fn = Flat(n);
            qzVector w = {fv.x + fn.x, 0.0f, fv.z + fn.z};
            const bool zero = qzVecLength(&fv) == 0.0f || qzVecLength(&fn) == 0.0f || qzVecNormalize(&w) == 0.0f;
            move->velocity.x = zero ? 0.0f : s * w.x;
            move->velocity.z = zero ? 0.0f : s * w.z;
        } else {
            PlayerSlideAlongObject(work, entity, move);
        }
    }
    return 1;
}

} // namespace

// While carrying, the shape test is skipped. A last contact that names no usable shape also counts
// as valid.
int PlayerPushTouchValid(const EntityData* entity) {
    const CollisionInfo* info = entity->colli;
    if (!info || (entity->flags & kEntityHurt)) return 0;
    if ((info->flags & (kColliAccepted | kColliSide)) != (kColliAccepted | kColliSide)) return 0;
    if (entity->flags & kEntityCarrying) return 1;
    const CollisionInfo* last = info->lastOther;
    if (!last || info->lastOtherShape < 0 || info->lastOtherShape >= last->shapeCount) return 1;
    return (last->shapes[info->lastOtherShape].flags & 0x2000) ? 0 : 1;
}

Task* PlayerFindPushingHitTask(EntityData* entity) {
    return LastHit(entity, [](const CollisionShape& shape, const CollisionInfo& other) {
        return (shape.flags & 0x1) && (other.flags & kColliSide);
    });
}

// Differs from PlayerFindPushingHitTask only in the shape test: shape flag 0x2000 must be clear,
// where the other needs flag 0x1 set.
Task* FindSolidHitTask(EntityData* entity) {
    return LastHit(entity, [](const CollisionShape& shape, const CollisionInfo& other) {
        return !(shape.flags & 0x2000) && (other.flags & kColliSide);
    });
}

// Redirects the velocity along the line where the object's face meets the ground, with its length
// kept. With push (1, 0, 0) and ground normal (0, 1, 0) the line is (0, 0, 1), so a velocity of
// (3, 0, 4) becomes (0, 0, 5).
void PlayerSlideAlongObject(PlayerWork* work, EntityData* entity, PlayerMoveWork* move) {
    if (!(entity->flags & (kEntityOnGround | kEntityOnObject))) return;
    const float length = qzVecLength(&move->velocity);
    if (length < 1.0f || work->speed.y > 0.0f || (entity->flags & kEntityHurt)) return;
    const CollisionInfo* info = entity->colli;
    if (!info || (info->flags & 0x14) != 0x14) return;
    qzVector push = info->push;
    if (StageNumber == 90) push.y = 0.0f;
    qzVecNormalize(&push);
    work->pushNormal = push;
    qzVector line;
    qzVecCross(&push, &work->groundNormal, &line);
    // A push parallel to the ground normal leaves no line to follow. The velocity stays, but
    // pushNormal has already been set.
    if (qzVecNormalize(&line) == 0.0f) return;
    // The cross product may point either way along the line, so the direction that agrees with the
    // motion is taken.
    if (Dot(line, move->velocity) < 0.0f) line = {-line.x, -line.y, -line.z};
    const qzVector old = move->velocity;
    move->velocity = {line.x * length, line.y * length, line.z * length};
    qzVector a = old, b = move->velocity;
    PlayerVecToLocal(&a, entity);
    PlayerVecToLocal(&b, entity);
    // A larger yaw turns toward local +z: the turn is measured from x toward z.
    const std::int32_t turn = static_cast<std::int32_t>(std::atan2(b.z, b.x) * kRadiansToAngle) -
                              static_cast<std::int32_t>(std::atan2(a.z, a.x) * kRadiansToAngle);
    entity->rot.y += turn;
    // More than 135 degrees from the wanted yaw, the character is turned to face the other way
    // along the line. The wanted yaw then follows, so that it does not pull the character back.
    if (AngleDiffAbs(entity->rot.y, move->wantedRotation.y) > 0x6000) entity->rot.y += 0x8000;
    move->wantedRotation.y = entity->rot.y;
}

int PlayerUpdateCollision(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    work->pushNormal = {};
    // Must be saved before the clear below: PlayerUpdateLocalSpeed reads the previous flags for
    // its slippery ground test.
    work->prevSurfaceFlags = work->surfaceFlags;
    work->surfaceFlags = 0;
    // Objects come first so that the land collision works on the velocity they leave. A non-zero
    // object result takes precedence over the land's.
    int result = ObjectResponse(entity, move, work);
    const auto land = [&] {
        return ((entity->flags & kEntityPathSurface) || entity->action == 52)
                   ? PlayerLandCollisionPath(entity, move, work)
                   : PlayerLandCollision(entity, move, work);
    };
    if (!(entity->flags & kEntityOnObject)) {
        const int r = land();
        return result == 0 ? r : result;
    }
    const int r = land();
    if (result == 0) result = r;
    // From here on the character is held up by an object alone, so the ground normal is taken from
    // its own up axis.
    if (entity->flags & kEntityOnGround) return result;
    qzVector up = {0.0f, 1.0f, 0.0f};
    PlayerVecToWorld(&up, entity);
    work->groundNormal = up;
    // Moves the character half a unit along its own down axis, which keeps it pressed against an
    // object that moves or tilts.
    qzVector down = {0.0f, -0.5f, 0.0f};
    PlayerVecToWorld(&down, entity);
    entity->pos.y += down.y;
    if (work->speed.y > 0.0f) {
        entity->flags &= static_cast<std::uint16_t>(~kEntityOnObject);
    } else {
        // Removes the part of the velocity along the character's up axis, then writes both speed
        // and velocity so that the two frames agree.
        qzVector v = move->velocity;
        PlayerVecToLocal(&v, entity);
        v.y = 0.0f;
        work->speed = v;
        PlayerVecToWorld(&v, entity);
        move->velocity = v;
    }
    return result;
}

void CharacterGroundUpdate(EntityData* entity, PlayerWork* work) {
    if (!entity || !work) return;
    SurfaceProbeRecord& foot = work->footProbe;
    // The foot record still holds last frame's probe: water above the feet then
    // ripples, and water that the probe before it did not hold is an entry.
    if (foot.aboveFlags & kLandWater) {
        // The ripple sits at the character's x and z but at the height of the water surface.
        const qzVector surface = {entity->pos.x, foot.aboveHeight, entity->pos.z};
        PlayerWaterRipple(work->playerIndex, &surface);
        if (!(foot.prevAboveFlags & kLandWater)) PlayerWaterSplash(work->playerIndex, &surface);
    }
    // The land near the character is gathered before the two probes that follow.
    LandGatherNearPoint(entity->pos.x, entity->pos.y, entity->pos.z, 200.0f);
    CharacterSurfaceProbe(&entity->pos, &foot);

    // The front probe looks ahead along the stick while it is pushed.
    EntityData heading = *entity;
    std::int32_t steer;
    if (PlayerGetInputAngle(entity, work, &steer, nullptr)) heading.rot.y = steer;
    // Two units beyond the body's radius and height: radius 4 and height 10 give a point 6 ahead
    // and 12 up, before the turn into the world.
    qzVector ahead = {work->physics.radius + 2.0f, work->physics.height + 2.0f, 0.0f};
    PlayerVecToWorld(&ahead, &heading);
    const qzVector front = {entity->pos.x + ahead.x, entity->pos.y + ahead.y, entity->pos.z + ahead.z};
    CharacterSurfaceProbe(&front, &work->frontProbe);
}
