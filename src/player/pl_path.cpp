// Path riding: acceleration and speed along a path, stick-held running along
// it, and the per-frame riding steps. A failed sample means the player ran
// off an open path: it then moves freely by its velocity.
#include "src/player/pl_path.h"

#include "src/collision/c_colli_vec.h"
#include "src/core/angles.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/player.h"
#include "src/world/path.h"

#include <algorithm>
#include <cmath>

using colli::Add;
using colli::Dot;
using colli::Length;
using colli::Scale;
using colli::Sub;

namespace {

qzVector Cross(const qzVector& a, const qzVector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

qzVector Normalised(const qzVector& v) {
    const float l = Length(v);
    return l == 0.0f ? v : Scale(v, 1.0f / l);
}

// v without its part along the unit vector u.
qzVector OnPlane(const qzVector& v, const qzVector& u) { return Sub(v, Scale(u, Dot(v, u))); }

qzVector Axis(const EntityData* entity, qzVector local) {
    PlayerVecToWorld(&local, entity);
    return local;
}

qzVector Forward(const EntityData* entity) { return Axis(entity, {1.0f, 0.0f, 0.0f}); }
qzVector Up(const EntityData* entity) { return Axis(entity, {0.0f, 1.0f, 0.0f}); }

void LeavePath(EntityData* entity) { entity->flags &= static_cast<std::uint16_t>(~kEntityOnPath); }

int Sample(const PlayerWork* work, float distance, PathSample* sample) {
    sample->distance = distance;
    return PathGetPosition(work->ridePath, sample);
}

void MoveFreely(EntityData* entity, const qzVector& velocity) { entity->pos = Add(entity->pos, velocity); }

// The heading along d in the plane across u, measured from w; turned half a
// turn when it points away from the wanted yaw. The wanted yaw takes it and
// the entity turns toward it by at most 0x800 a step.
// Our signed angle turns the way the yaw does, so the heading is the angle
// itself for all three riding steps, and the wanted yaw keeps that heading
// rather than its negation: the next step's half-turn test compares the new
// heading with it, and against a negated copy a heading beyond an eighth of
// a turn would flip half a turn every other frame.
void SteerAlong(EntityData* entity, PlayerMoveWork* move, const qzVector& w, const qzVector& u, const qzVector& d) {
    const qzVector along = Normalised(OnPlane(d, u));
    std::int32_t h = AngleBetween(&u, &w, &along);
    if (AngleDiffAbs(h, move->wantedRotation.y) > 0x4000) h += 0x8000;
    move->wantedRotation.y = static_cast<std::uint16_t>(h);
    entity->rot.y = AngleApproach(h, 0x800, entity->rot.y);
}

// Steps 1-4 of the riding steps: the travel direction and the sample at the
// new distance; false when a sample failed and the player moved freely.
bool RideAdvance(PlayerWork* work, EntityData* entity, PlayerMoveWork* move, bool byLocalX, PathSample* next,
                 qzVector* direction) {
    entity->flags &= static_cast<std::uint16_t>(~(kEntityOnGround | kEntityOnObject | kEntityOnPath));
    PathSample here{};
    if (!Sample(work, work->pathDistance, &here)) {
        MoveFreely(entity, move->velocity);
        return false;
    }
    bool backwards;
    if (byLocalX) {
        qzVector local = here.direction;
        PlayerVecToLocal(&local, entity);
        backwards = local.x < 0.0f;
    } else {
        backwards = Dot(here.direction, Forward(entity)) < 0.0f;
    }
    work->pathDistance += backwards ? -work->speed.x : work->speed.x;
    if (!Sample(work, work->pathDistance, next)) {
        MoveFreely(entity, move->velocity);
        return false;
    }
    // The sample's distance is the new one wrapped for a loop; keeping it
    // holds a loop rider's distance within the path's length (on an open
    // path the two are the same).
    work->pathDistance = next->distance;
    *direction = backwards ? Scale(next->direction, -1.0f) : next->direction;
    return true;
}

// The entity's forward axis with its tilt but without its yaw.
qzVector TiltedForward(const EntityData* entity) {
    EntityData tilt = *entity;
    tilt.rot.y = 0;
    return Forward(&tilt);
}

} // namespace

void PlayerCalcPathAccel(EntityData* entity, PlayerWork* work) {
    const PlayerPhysics& p = work->physics;
    qzVector a = Scale(GravityDirection, p.weight);
    PlayerVecToLocal(&a, entity);
    a.x += p.forwardDrag * work->speed.x;
    const float m = StickMagnitude[work->playerIndex & 7];
    const bool control = !(entity->flags & kPlayerNoControl);
    const bool steering = control && m != 0.0f && ((entity->flags & kEntityOnPath) || work->noControlTimer == 0);
    if (steering)
        a.x += p.runAccel * m; // the stick's direction does not matter on a path
    else
        a.x += p.reverseDecel;
    if (work->speed.x == 0.0f && m == 0.0f) {
        // A slope too gentle to start sliding.
        const float g = p.groundFriction * a.y;
        if (-g < a.x && a.x < g) a.x = 0.0f;
    }
    work->accel = a;
}

void PlayerPathSpeedUpdate(EntityData* entity, PlayerWork* work, PlayerMoveWork* move) {
    const float old = work->speed.x;
    float s = old + work->accel.x;
    if ((old > 0.0f && s < 0.0f) || (old < 0.0f && s > 0.0f)) s = 0.0f;
    if (old >= 0.1f && s < 0.1f) s = 0.0f;
    if (old <= -0.1f && s > -0.1f) s = 0.0f;
    work->speed = {s, 0.0f, 0.0f};
    qzVector v = work->speed;
    PlayerVecToWorld(&v, entity);
    move->velocity = v;
    PlayerClampVelocity(move, work);
}

void PlayerMoveOnPath(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    // A player without a path to run along (none was posted) leaves it too.
    if (!PlayerHasInput(entity, work) || !work->ridePath) {
        LeavePath(entity);
        return;
    }
    work->speed.x = std::max(work->speed.x, 1.2f * work->physics.topSpeed);

    qzVector p0{};
    float along = 0.0f;
    PathNearestPoint(work->ridePath, &entity->pos, &p0, &along);
    work->pathDistance = along;

    const qzVector forward = Forward(entity);
    PathSample here{};
    if (!Sample(work, work->pathDistance, &here)) {
        LeavePath(entity);
        return;
    }
    qzVector direction = here.direction;
    if (Dot(direction, forward) >= 0.0f) {
        work->pathDistance += work->speed.x;
    } else {
        work->pathDistance -= work->speed.x;
        direction = Scale(direction, -1.0f);
    }
    PathSample next{};
    if (!Sample(work, work->pathDistance, &next)) {
        LeavePath(entity);
        return;
    }
    work->pathDistance = next.distance; // wrapped for a loop, as in the riding steps
    const qzVector& P = next.position;

    qzVector e = Normalised(Sub(P, p0));
    if (Dot(e, forward) < 0.0f) e = Scale(e, -1.0f);
    const qzVector v = Add(Normalised(Sub(P, entity->pos)), Scale(e, 9.0f));
    const qzVector up = Up(entity);
    const qzVector vp = OnPlane(v, up);
    const qzVector fp = OnPlane(forward, up);
    if (Length(vp) == 0.0f || Length(fp) == 0.0f) {
        LeavePath(entity);
        return;
    }
    const qzVector vn = Normalised(vp);
    const qzVector fn = Normalised(fp);
    std::int32_t T = entity->rot.y + AngleBetween(&up, &fn, &vn);
    if (AngleDiffAbs(T, entity->rot.y) > 0x4000) T += 0x8000;
    move->wantedRotation.y = static_cast<std::uint16_t>(T);

    auto unitOrUp = [&up](const qzVector& c) { return Length(c) < 0.1f ? up : Normalised(c); };
    const qzVector c1 = unitOrUp(Cross(forward, direction));
    const qzVector c2 = unitOrUp(Cross(vp, direction));
    const int diff = AngleDiffAbs(entity->rot.y, T);
    const float c = Dot(c1, c2);
    int step;
    if (c < 0.0f)
        step = diff / 2;
    else if (c <= 0.9999f)
        step = diff / 16;
    else if (diff <= 0x400)
        step = diff / 128;
    else
        step = AngleBetween(nullptr, &forward, &direction) / 16;
    entity->rot.y = AngleApproach(entity->rot.y, step, T);
}

void PlayerPathMoveA(PlayerWork* work, EntityData* entity, PlayerMoveWork* move) {
    PathSample next{};
    qzVector d;
    if (!RideAdvance(work, entity, move, false, &next, &d)) return;
    SteerAlong(entity, move, TiltedForward(entity), Up(entity), d);
    entity->rot.x = next.a;
    entity->rot.z = next.b;
    entity->pos = next.position;
    entity->flags |= kEntityOnGround | kEntityOnPath;
}

void PlayerPathMoveB(PlayerWork* work, EntityData* entity, PlayerMoveWork* move) {
    PathSample next{};
    qzVector d;
    if (!RideAdvance(work, entity, move, false, &next, &d)) return;
    entity->rot.x = next.a;
    entity->rot.z = next.b;
    const qzVector u = Up(entity);
    const qzVector w = Normalised(OnPlane(TiltedForward(entity), u));
    SteerAlong(entity, move, w, u, d);
    entity->pos = next.position;
    entity->flags |= kEntityOnGround | kEntityOnPath;
}

void PlayerPathMoveC(PlayerWork* work, EntityData* entity, PlayerMoveWork* move) {
    PathSample next{};
    qzVector d;
    if (!RideAdvance(work, entity, move, true, &next, &d)) return;
    SteerAlong(entity, move, TiltedForward(entity), Up(entity), d);
    // Upside down against the path: the feet point along the path's up.
    const qzVector down = Scale(next.up0, -1.0f);
    VectorToAngles(&down, &entity->rot.x, &entity->rot.z);
    qzVector step = Sub(next.position, entity->pos);
    const float limit = 1.3f * std::fabs(work->speed.x);
    const float l = Length(step);
    if (l > limit) step = Scale(step, limit / l);
    entity->pos = Add(entity->pos, step);
    entity->flags |= kEntityOnGround | kEntityOnPath;
}

int PlayerPathAdvance(PlayerWork* work, EntityData* entity, const qzVector* velocity) {
    work->pathRiding = 0.0f;
    PathSample sample{};
    if (!Sample(work, work->pathDistance, &sample)) {
        MoveFreely(entity, *velocity);
        return 0;
    }
    const PathRecord* path = work->ridePath;
    float distance = work->pathDistance + work->speed.x;
    work->pathRiding = 1.0f;
    if (path->count == 1) {
        distance = 0.0f;
        work->pathRiding = 0.0f;
    } else if (distance >= path->length) {
        distance = path->length - 0.01f;
        work->pathRiding = 0.0f;
    } else if (distance <= 0.0f) {
        distance = 0.01f;
        work->pathRiding = 0.0f;
    }
    work->pathDistance = distance;
    if (!Sample(work, distance, &sample)) return 0;
    entity->pos = sample.position;
    return 1;
}
