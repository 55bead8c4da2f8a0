// The player's land collision: the body's sphere swept along this frame's
// velocity through the land near it, landing on ground, sliding along walls,
// following the ground over edges and riding moving land. Two passes over the
// near land: the first trims the motion against what the sphere meets, the
// second lands or pushes entry by entry in an order that puts the surface the
// character already stands on last.
#include "src/player/pl_land_collision.h"

#include "src/collision/c_colli_vec.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/player.h"
#include "src/world/land.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// This is 8.4 degrees. A hit counts as head-on when the unit motion dotted with the wall normal is
// below the negative of this value.
constexpr float kHeadOnCos = 0.98917651f; // cos of 1536 angle units
// A normal more than 157.5 degrees from the character's up, so within 22.5 degrees of straight
// down in its frame, is treated as a ceiling.
constexpr float kCeilingCos = -0.92387953f; // cos of 0x7000 angle units

using namespace colli;
int Angle(const qzVector& a, const qzVector& b) { return AngleBetween(nullptr, &a, &b); }

bool EffectiveInput(const EntityData* e, const PlayerWork* w) { return PlayerHasInput(e, w); }

// A wall or ground classification of one sphere hit against the up axis.
bool IsGround(const PlayerLandContext* c, const qzVector& n) {
    // 11265 units are about 61.9 degrees. The second test accepts a steeper surface when it
    // opposes gravity more than the character's own up does, so a level floor still counts as
    // ground for someone tilted onto a wall. With up exactly opposite to gravity, it adds nothing.
    return Angle(n, c->up) < 11265 || Dot(n, GravityDirection) < Dot(c->up, GravityDirection);
}

// The query's caller words are integers, so a float travels in them as its raw bits, not as a
// converted number.
void SetFloat(std::uint32_t& word, float v) { word = std::bit_cast<std::uint32_t>(v); }

} // namespace

// Counts walls by direction and keeps the nearest one's normal and travel distance. A hit whose
// normal matches the kept one is merged, so two triangles of one flat wall count once. A count of
// two or more therefore means that at least two differing directions were met.
void PlayerLandCountWall(PlayerLandWalls& walls, const PlayerLandContext* c, const LandSphereHit& hit) {
    const float d = qzVecDistance(&c->query->centre, &hit.restingCentre);
    if (walls.count > 0 && Dot(hit.contactNormal, walls.normal) >= 0.99999f) {
        if (d < walls.nearest) walls.nearest = d;
        return;
    }
    if (walls.count == 0 || d < walls.nearest) {
        walls.nearest = d;
        walls.normal = hit.contactNormal;
    }
    ++walls.count;
}

// Records a corner when two or more wall directions were counted, except for characters 0 and 1 in
// actions 76 to 82. The return value is separate from that: 1 means a shrunk hero was stopped dead
// against land without an owner task.
int PlayerLandWallsMet(PlayerLandContext* c, const PlayerLandWalls& walls) {
    const int action = c->entity->action;
    const bool exempt = (c->work->characterId == 0 || c->work->characterId == 1) && action >= 76 && action <= 82;
    if (walls.count >= 2 && !exempt) c->cornerMet = true;
    if (PlayerIsShrunkHero(c->work) && c->entry && !c->entry->owner) {
        c->query->motion = {};
        c->move->velocity = {};
        return 1;
    }
    return 0;
}

// Reads the live flags. PlayerLandBegin clears the on-ground bit, so during the second pass this
// holds after a landing in this same frame or while on an object. For the state before the frame,
// use the context's `stood`.
bool PlayerStands(const EntityData* entity) { return entity->flags & (kEntityOnGround | kEntityOnObject); }

// The id test comes first, so the physics table is indexed with 0 or 1 here and no other character
// can count as shrunk.
bool PlayerIsShrunkHero(const PlayerWork* work) {
    const int id = work->characterId;
    return (id == 0 || id == 1) && work->physics.height < PlayerPhysicsTable[id].height;
}

// The cross product lies in both planes but may point either way, so it is flipped to agree with
// `along`. For n = (1,0,0), m = (0,1,0) and along = (0,0,-5), the cross product (0,0,1) becomes
// (0,0,-1).
qzVector PlayerPlaneLine(const qzVector& n, const qzVector& m, const qzVector& along) {
    qzVector r = UnitOrZero(Cross(n, m));
    if (Dot(r, along) < 0.0f) r = Neg(r);
    return r;
}

// Measures the turn in the character's own frame, so a tilted character is turned about its own
// up. The vectors are copied, which leaves the caller's untouched.
std::int32_t PlayerYawTurn(const EntityData* entity, const qzVector& from, const qzVector& to) {
    qzVector a = from, b = to;
    PlayerVecToLocal(&a, entity);
    PlayerVecToLocal(&b, entity);
    // A larger yaw turns the facing toward local +z (a yaw y faces
    // (cos y, 0, sin y)), so the turn is measured from x toward z.
    const float ya = std::atan2(a.z, a.x) * kRadiansToAngle;
    const float yb = std::atan2(b.z, b.x) * kRadiansToAngle;
    // The difference is not wrapped. From 30000 to -30000 it gives -60000, which is the same
    // direction as a turn of +5536.
    return static_cast<std::int32_t>(yb) - static_cast<std::int32_t>(ya);
}

void PlayerTurnYawFollowing(EntityData* entity, PlayerMoveWork* move, std::int32_t turn) {
    entity->rot.y += turn;
    if (AngleDiffAbs(entity->rot.y, move->wantedRotation.y) > 0x6000) entity->rot.y += 0x8000;
    move->wantedRotation.y = entity->rot.y;
}

// Builds the body's frame either from a surface normal plus the yaw, or from the character's full
// rotation when no normal is given. Both offsets run from the position at the feet to a sphere
// centre.
void PlayerLandBuildOffsets(PlayerLandContext* c, const qzVector* normal) {
    const float h = c->work->physics.height;
    const auto turn = [&](qzVector v) {
        if (normal)
            PlayerVecToSurfaceWorld(normal, &v, c->entity->rot.y);
        else
            PlayerVecToWorld(&v, c->entity);
        return v;
    };
    // The up vector must be set first, because PlayerGroundFollowOffset reads it to judge the
    // tilt.
    c->up = turn({0.0f, 1.0f, 0.0f});
    c->centreOffset = turn({0.0f, h * 0.5f, 0.0f});
    // The swept sphere sits lower than the body's centre so that it reaches under the feet and
    // keeps hold of falling ground. With a height of 10 and a follow depth of 2, the centre is 3
    // above the feet and the radius 5 reaches 2 below them.
    c->followOffset = turn({0.0f, h * 0.5f - PlayerGroundFollowOffset(c), 0.0f});
    SetFloat(c->query->callerWords[0], c->up.x);
    SetFloat(c->query->callerWords[1], c->up.y);
    SetFloat(c->query->callerWords[2], c->up.z);
}

// Gives how far below the feet the sweep looks for ground, as a multiple of the groundFollow
// setting. It depends on last frame's surface and flags, the speed and the tilt, so the context's
// `stood`, `up`, `move` and `work` must be filled in before the call.
float PlayerGroundFollowOffset(PlayerLandContext* c) {
    const PlayerWork* w = c->work;
    const PlayerPhysics& p = w->physics;
    const float f = p.groundFollow;
    if (w->prevSurfaceFlags & kSurfacePath) return c->move->velocity.y <= 0.0f ? 0.6f * f : 0.2f * f;
    const bool onPathBefore = w->prevEntityFlags & kEntityOnPath;
    // A rising character gets no reach below its feet, so a jump is not caught again by the ground
    // it leaves. Coming off a path keeps the full depth.
    if (w->speed.y > 0.0f) return onPathBefore ? f : 0.0f;
    if (w->prevSurfaceFlags & kSurfaceVeryLowGrip) return 0.3f * f;
    // This is 1 upright on level ground, 0 when standing on a vertical wall and -1 upside down.
    const float cosine = -Dot(c->up, GravityDirection);
    if (onPathBefore) {
        if (cosine <= -0.6f) return 1.8f * f;
        if (cosine <= 0.05f) return 1.65f * f;
        return 1.4f * f;
    }
    if ((c->stood && w->speed.x >= p.topSpeed) || cosine <= -0.1f) return f;
    if (cosine < 0.2f) {
        // Near a vertical wall, mostly level travel gets a deep reach to hold on, while travel up
        // or down the wall gets a short one.
        const qzVector v = UnitOrZero(c->move->velocity);
        return std::fabs(v.y) < 0.25f ? 1.5f * f : 0.3f * f;
    }
    if (w->speed.x <= p.jogSpeed) return 0.5f * f;
    // Between jog and top speed the depth grows with speed for a standing character: at half of
    // top speed it is half of groundFollow.
    return c->stood ? f * (w->speed.x / p.topSpeed) : f;
}

// When the normal points almost exactly along z, the tiny x and y left over say nothing useful
// about roll. They are cleared and the character's present roll is kept, so it does not spin on
// such a surface.
void LandQueryFixStraightZ(PlayerLandContext* c) {
    LandSphereQuery* q = c->query;
    if (std::fabs(q->contactNormal.z) < 0.999999f) return;
    q->contactNormal.x = q->contactNormal.y = 0.0f;
    q->polygonNormal.x = q->polygonNormal.y = 0.0f;
    q->angleZ = c->entity->rot.z;
}

// Answers 1 when the last sphere test left a hit that is neither ground nor close to a ceiling and
// that the motion runs into. It reads the shared hit list, so it must run before another sphere
// test replaces that list.
int PlayerLandHitsProbe(PlayerLandContext* c) {
    const qzVector m = UnitOrZero(c->query->motion);
    for (int k = 0; k < LandSphereHitCount; ++k) {
        const qzVector& n = LandSphereHits[k].contactNormal;
        if (IsGround(c, n)) continue;
        if (Angle(n, c->up) < 0x7000 && Dot(m, n) < 0.0f) return 1;
    }
    return 0;
}

// Tests the current entry again with a small sphere near the feet to find the ground there. On
// failure the query is put back and 0 returned. On success the new normal, angles and plane stay,
// while the radius, motion and centre return to their old values and the resting place is worked
// out afresh.
int PlayerGroundFollowProbe(PlayerLandContext* c) {
    LandSphereQuery* q = c->query;
    EntityData* e = c->entity;
    const PlayerWork* w = c->work;
    LandQueryFixStraightZ(c);
    const int walls = PlayerLandHitsProbe(c);
    const LandSphereQuery saved = *q;
    const bool onPath = e->flags & kEntityOnPath;
    const bool pathEntry = c->entry && (c->entry->flags & kSurfacePath);

    // With a follow depth of 2, the small sphere's centre is 2 above the feet, so its smallest
    // radius, 4.1, reaches 2.1 below them.
    qzVector ahead = {0.0f, 4.0f - PlayerGroundFollowOffset(c), 0.0f};
    qzVector foot = {0.0f, q->radius, 0.0f};
    if (c->pathMet && !onPath) {
        PlayerVecToSurfaceWorld(&q->contactNormal, &ahead, e->rot.y);
        PlayerVecToSurfaceWorld(&q->contactNormal, &foot, e->rot.y);
    } else {
        PlayerVecToWorld(&ahead, e);
        PlayerVecToWorld(&foot, e);
    }
    if (!c->pathMet || onPath) {
        // The usual case starts from the feet and adds the shift the first test gave the sphere,
        // so the probe looks beneath the place the body was pushed to.
        q->centre = Add(Add(e->pos, ahead), Sub(q->restingCentre, q->centre));
    } else if (pathEntry) {
        // On a path entry the probe stands still at the far end of the slide, because the surface
        // there is the one to follow.
        q->centre = Add(Sub(Add(q->restingCentre, q->motionAlongPlane), foot), ahead);
        q->motion = {};
    } else {
        q->centre = Add(Sub(q->restingCentre, foot), ahead);
        // On a steep contact with a real slide, the probe sweeps along the slide for the full
        // length of the motion, so it can find where the surface goes next.
        if (Angle(q->contactNormal, c->up) > 11263 && Length(q->motionAlongPlane) >= 1.0f)
            q->motion = WithLength(q->motionAlongPlane, Length(q->motion));
    }
    // The radius grows evenly from 4.1 at walk speed to 5.1 at top speed, giving 4.6 halfway
    // between. Paths use the largest size at any speed when the last surface was one, or when the
    // character is not rising.
    const PlayerPhysics& p = w->physics;
    if (w->speed.x >= p.topSpeed || (w->prevSurfaceFlags & kSurfacePath) || (w->speed.y <= 0.0f && pathEntry))
        q->radius = 5.1f;
    else if (w->speed.x >= p.walkSpeed)
        q->radius = 4.1f + (w->speed.x - p.walkSpeed) / (p.topSpeed - p.walkSpeed);
    else
        q->radius = 4.1f;

    // The test writes its result into the same query, so `n` below refers to the newly found
    // normal.
    const bool hit = c->entry && LandObjectSphereHit(c->entry->object, q, 0);
    const qzVector& n = q->contactNormal;
    const float nG = Dot(n, GravityDirection);
    // Refuses a surface over 61.9 degrees from up unless it opposes gravity better or belongs to a
    // path. A character that was airborne also refuses one that faces the way gravity pulls.
    if (!hit || (Angle(n, c->up) > 0x2C00 && !(nG < Dot(c->up, GravityDirection)) && !pathEntry) ||
        (nG > 0.0f && !c->stood)) {
        *q = saved;
        return 0;
    }
    q->radius = saved.radius;
    q->motion = saved.motion;
    q->centre = saved.centre;
    // With no wall in the way, the old foot point is projected onto the found plane and the centre
    // set one radius above it along the normal. If the plane is y = 0 and the old foot is at y =
    // 0.5, the foot drops to 0 and the centre rests at y = radius.
    if (walls == 0) {
        qzVector lift = {0.0f, saved.radius, 0.0f};
        PlayerVecToSurfaceWorld(&n, &lift, 0);
        const qzVector oldFoot = Sub(saved.restingCentre, foot);
        const qzVector onPlane = Sub(oldFoot, Scale(n, Dot(Sub(oldFoot, q->planePoint), n)));
        const qzVector shift = Sub(q->planePoint, saved.planePoint);
        q->restingCentre = Add(onPlane, lift);
        // The slide also takes up the distance by which the touched point moved between the two
        // tests.
        q->motionAlongPlane = Add(saved.motionAlongPlane, shift);
    } else {
        // With a wall ahead the old resting place is kept, since moving it along the new ground
        // could carry the body into that wall.
        q->restingCentre = saved.restingCentre;
        q->motionAlongPlane = saved.motionAlongPlane;
    }
    LandQueryFixStraightZ(c);
    return 1;
}

// First-pass trimming for a character that was standing. It answers 0 for nothing to do, 1 for a
// wall that limits the motion and 2 for a crash, which needs a head-on hit at dash speed against
// an entry with flag 0x400000.
int PlayerLandHitsGround(PlayerLandContext* c) {
    LandSphereQuery* q = c->query;
    PlayerWork* w = c->work;
    const std::uint32_t flags = c->entry ? c->entry->flags : 0;
    const qzVector m = q->motion;
    const qzVector md = UnitOrZero(m);
    PlayerLandWalls walls;
    int answer = 0;
    for (int k = 0; k < LandSphereHitCount; ++k) {
        const LandSphereHit& hit = LandSphereHits[k];
        const qzVector& n = hit.contactNormal;
        if (IsGround(c, n) || Dot(md, n) >= 0.0f) continue;
        PlayerLandCountWall(walls, c, hit);
        // Entries with this flag still count towards corners and the nearest wall, but do not cut
        // the velocity or raise the answer here.
        if (flags & 0x80000) continue;
        if (Dot(md, n) < -kHeadOnCos) {
            c->move->velocity = {};
            if ((flags & 0x400000) && w->speed.x >= w->physics.dashSpeed) answer = 2;
        } else if (Dot(m, n) < -4.5f) {
            const float d = qzVecDistance(&q->centre, &hit.restingCentre);
            if (Length(c->move->velocity) > d) c->move->velocity = WithLength(c->move->velocity, d);
            if (answer == 0) answer = 1;
        }
    }
    if (walls.count == 0) return answer;
    if (PlayerLandWallsMet(c, walls)) return 1;
    // Action 1 in a corner stops this sweep and caps the velocity at 0.6 of walk speed, so a
    // little push remains instead of a full stop.
    if (c->entity->action == 1 && walls.count >= 2 && !(flags & 0x1000)) {
        q->motion = {};
        const float limit = 0.6f * w->physics.walkSpeed;
        if (Length(c->move->velocity) > limit) c->move->velocity = WithLength(c->move->velocity, limit);
        return 1;
    }
    // Shortening the sweep means that entries tested later in this pass are not met beyond this
    // wall.
    if (Length(q->motion) > walls.nearest) q->motion = WithLength(q->motion, walls.nearest);
    return answer;
}

// The airborne counterpart: walls are counted for corners, but ground is what shortens the motion.
// It answers 1 when ground lies nearer than the motion's end or when a shrunk hero was stopped,
// and the caller then marks the entry to be handled first.
int PlayerLandHitsAir(PlayerLandContext* c) {
    LandSphereQuery* q = c->query;
    const qzVector md = UnitOrZero(q->motion);
    PlayerLandWalls walls;
    int grounds = 0;
    float nearestGround = 0.0f;
    for (int k = 0; k < LandSphereHitCount; ++k) {
        const LandSphereHit& hit = LandSphereHits[k];
        const qzVector& n = hit.contactNormal;
        if (IsGround(c, n)) {
            const float d = qzVecDistance(&q->centre, &hit.restingCentre);
            if (grounds == 0 || d < nearestGround) nearestGround = d;
            ++grounds;
        } else if (Dot(md, n) < -0.2f) {
            PlayerLandCountWall(walls, c, hit);
        }
    }
    if (walls.count > 0 && PlayerLandWallsMet(c, walls)) return 1;
    if (grounds > 0 && Length(q->motion) > nearestGround) {
        q->motion = WithLength(q->motion, nearestGround);
        return 1;
    }
    return 0;
}

// Limits the slide of a landing by the walls touched at the same time. It returns 1 when the slide
// was held by a wall, which makes PlayerLandOnEntry skip rebuilding the body's frame.
int PlayerLandWallsOnLanding(PlayerLandContext* c) {
    LandSphereQuery* q = c->query;
    PlayerWork* w = c->work;
    const std::uint32_t flags = c->entry ? c->entry->flags : 0;
    const qzVector m = q->motion;
    const qzVector md = UnitOrZero(m);
    PlayerLandWalls walls;
    for (int k = 0; k < LandSphereHitCount; ++k) {
        const LandSphereHit& hit = LandSphereHits[k];
        const qzVector& n = hit.contactNormal;
        if (IsGround(c, n) || (flags & kSurfacePath)) continue;
        const float d = Dot(md, n);
        if (d < 0.0f && (d < -kHeadOnCos || Dot(m, n) < -4.5f)) PlayerLandCountWall(walls, c, hit);
    }
    if (walls.count == 0) return 0;
    // A shrunk hero simply stops here. The answer stays 0, so the landing goes on and its frame is
    // still rebuilt.
    if (PlayerIsShrunkHero(w) && !(flags & 0x8000000)) {
        q->motionAlongPlane = {};
        c->move->velocity = {};
        return 0;
    }
    if (Length(m) <= walls.nearest || (w->prevSurfaceFlags & kSurfacePath)) return 0;
    qzVector& pm = q->motionAlongPlane;
    if (Length(pm) > walls.nearest) pm = WithLength(pm, walls.nearest);
    w->pushNormal = walls.normal;
    qzVector& v = c->move->velocity;
    // Within 22.5 degrees of straight on, shortening the slide is enough. At a wider angle the
    // velocity is bent along the wall and the facing turned with it.
    if (!IsZero(v) && Angle(Neg(UnitOrZero(v)), w->pushNormal) > 4096) {
        // Crossing with the wall normal twice leaves the part of the slide that runs along the
        // wall. For normal (1,0,0) and slide (-3,0,4), `across` is (0,-4,0) and the line (0,0,1).
        // A slide straight along the normal gives zero, so up stands in.
        qzVector across = Cross(w->pushNormal, pm);
        if (IsZero(across)) across = c->up;
        const qzVector line = PlayerPlaneLine(w->pushNormal, across, pm);
        v = Scale(line, Length(v));
        pm = v;
        qzVector facing = {1.0f, 0.0f, 0.0f};
        PlayerVecToWorld(&facing, c->entity);
        PlayerTurnYawFollowing(c->entity, c->move, PlayerYawTurn(c->entity, facing, v));
    }
    return 1;
}

// Redirects the slide along the wall in the query's contact normal. `away` points back where the
// character came from, so its reverse picks the end of the line to follow. Characters 6 and 7 do
// not slide, nor does anyone at walk speed or less who was airborne.
void PlayerSlideAlongLand(PlayerLandContext* c, const qzVector* away) {
    PlayerWork* w = c->work;
    LandSphereQuery* q = c->query;
    if (w->characterId == 6 || w->characterId == 7) return;
    if (!c->stood && Length(w->speed) <= w->physics.walkSpeed) return;
    const qzVector& n = q->contactNormal;
    qzVector across = Cross(n, *away);
    // Exactly straight on, no side is preferred and the slide is left alone. A very small but
    // non-zero cross product is too weak to trust, so up replaces it.
    if (IsZero(across)) return;
    if (Length(across) < 1e-6f) across = c->up;
    const qzVector r = PlayerPlaneLine(n, across, Neg(*away));
    // Someone who was standing keeps the full motion length along the wall, so running into it at
    // an angle costs no distance. In the air the shorter slide length is kept.
    q->motionAlongPlane = Scale(r, c->stood ? Length(q->motion) : Length(q->motionAlongPlane));
    if (w->prevSurfaceFlags & kSurfaceFast) c->move->velocity = Scale(r, Length(c->move->velocity));
    if (Length(q->motion) > 0.2f) {
        PlayerTurnYawFollowing(c->entity, c->move, PlayerYawTurn(c->entity, q->motion, r));
    }
}

// Handles an entry that was not landed on: slides, stops or ignores it, then moves the body to the
// resting place and leaves the remaining slide as the query's motion for the next entry. It
// answers 0 for nothing to report, 1 for a wall and 2 for a crash.
int PlayerLandWallResponse(PlayerLandContext* c) {
    LandSphereQuery* q = c->query;
    PlayerWork* w = c->work;
    EntityData* e = c->entity;
    const std::uint32_t flags = c->entry ? c->entry->flags : 0;
    const bool soft = flags & 0x1000;
    const bool crash = flags & 0x400000;
    const qzVector n = q->contactNormal;
    qzVector& pm = q->motionAlongPlane;
    w->pushNormal = n;
    int answer = 0;
    bool acted = true;
    if (PlayerStands(e)) {
        // A landing earlier in this frame has already moved the position, so the way back is taken
        // from there to the frame's start, not from the velocity.
        const qzVector o = UnitOrZero(Sub(c->start, e->pos));
        const int a = Angle(n, o);
        if (soft) {
            // Beyond 90 degrees the wall faces along the travel, so it is not in the way and
            // nothing is moved.
            if (a > 0x4000) return 0;
            PlayerSlideAlongLand(c, &o);
            answer = 1;
        } else if (w->speed.x >= 15.0f) {
            w->speed = {};
            pm = {};
            answer = crash ? 2 : 1;
        } else if (a <= 4096 && w->speed.x >= w->physics.dashSpeed && crash) {
            answer = 2;
        } else if (a < 0x4000) {
            PlayerSlideAlongLand(c, &o);
            answer = 1;
        }
    } else if (e->action == 56) {
        w->speed = {};
        pm = {};
        answer = 1;
    } else {
        qzVector o = Neg(UnitOrZero(c->move->velocity));
        // While this flag is set, the facing stands for the direction of travel in place of the
        // velocity.
        if (FrontObjectAlignFlag) {
            o = {-1.0f, 0.0f, 0.0f};
            PlayerVecToWorld(&o, e);
        }
        const int a = Angle(n, o);
        if (soft) {
            if (a > 0x4000) return 0;
            // Stage 43 drops the sideways part of the slide and keeps the vertical one. It sets
            // the position with the lower follow offset and returns before the shared placement
            // below.
            if (StageNumber == 43) {
                q->motion = {0.0f, pm.y, 0.0f};
                pm.x = pm.z = 0.0f;
                q->centre = q->restingCentre;
                e->pos = Sub(q->restingCentre, c->followOffset);
                return 1;
            }
            PlayerSlideAlongLand(c, &o);
            // Bumping a ceiling while rising removes the vertical part of slide and velocity in
            // the character's own frame, not the world's. The jump hold count is set to its full
            // length, as if the button had been held for all of it.
            answer = 1;
        } else if (w->speed.y > 0.0f && Dot(n, c->up) < kCeilingCos) {
            qzVector lp = pm, lv = c->move->velocity;
            PlayerVecToLocal(&lp, e);
            PlayerVecToLocal(&lv, e);
            lp.y = lv.y = 0.0f;
            PlayerVecToWorld(&lp, e);
            PlayerVecToWorld(&lv, e);
            pm = lp;
            c->move->velocity = lv;
            w->jumpHoldCount = static_cast<std::uint16_t>(w->physics.jumpHoldFrames);
            answer = 1;
        } else if ((w->characterId == 4 || w->characterId == 5) && a <= 0x3400 && !(flags & 0x1080)) {
            answer = 1;
        } else if (a < 0x4000 && c->stood) {
            if (c->cornerMet) pm = {};
            PlayerSlideAlongLand(c, &o);
            answer = 1;
        } else {
            // With no other case met, the body is pushed out only while it falls faster than
            // `weight`. Otherwise the position and motion stay as they were.
            acted = w->speed.y < -w->physics.weight;
        }
    }
    if (!acted) return 0;
    // The position becomes the resting place without the slide. The slide goes into the motion,
    // which the next entry tests from the new centre and PlayerLandFinish finally adds.
    q->centre = q->restingCentre;
    e->pos = Sub(q->restingCentre, e->action == 56 ? c->followOffset : c->centreOffset);
    if ((e->action == 10 || e->action == 13) && Length(pm) > 3.0f) pm = WithLength(pm, 3.0f);
    q->motion = pm;
    return answer;
}

// Tilts the character to the surface, at once or in limited steps. Steps apply when it was on
// ordinary ground last frame and the new surface does not oppose gravity more than its present up.
// Otherwise, as after a fall, the surface angles are taken directly.
void PlayerAlignToSurface(PlayerLandContext* c) {
    EntityData* e = c->entity;
    const PlayerWork* w = c->work;
    const LandSphereQuery* q = c->query;
    const qzVector& n = q->contactNormal;
    if (Dot(n, GravityDirection) >= Dot(c->up, GravityDirection) && (w->prevEntityFlags & kEntityOnGround) &&
        !(w->prevEntityFlags & kEntityOnPath)) {
        qzVector local = n;
        PlayerVecToLocal(&local, e);
        const qzVector up = {0.0f, 1.0f, 0.0f};
        // This is the whole tilt still missing, and the speed then caps it. For a 30 degree slope,
        // about 5461 units, someone between walk and jog speed turns 4096 units (22.5 degrees)
        // this frame. At top speed there is no cap.
        int r = Angle(UnitOrZero(local), up);
        const PlayerPhysics& p = w->physics;
        const float s = w->speed.x;
        if (c->entry && (c->entry->flags & kSurfaceGravity)) r = std::min(r, 1024);
        else if (s < p.walkSpeed) r = std::min(r, 1024);
        else if (s < p.jogSpeed) r = std::min(r, 4096);
        else if (s < p.runSpeed) r = std::min(r, 5376);
        else if (s < p.topSpeed) r = std::min(r, 8192);
        e->rot.x = AngleApproach(q->angleX, r, e->rot.x);
        e->rot.z = AngleApproach(q->angleZ, r, e->rot.z);
        return;
    }
    e->rot.x = q->angleX;
    e->rot.z = q->angleZ;
}

// Carries the character with the task that owns the land. Work area 3 holds one record for player
// 0 and one shared by other indices: word 0 is a callback, words 1 to 3 a turn and words 4 to 6 a
// movement.
int PlayerRideMovingLand(PlayerLandContext* c, qzVector* centre) {
    Task* owner = c->entry ? c->entry->owner : nullptr;
    if (!owner || !owner->work3) return 0;
    EntityData* e = c->entity;
    const int index = c->work->playerIndex;
    TaskWord* record = static_cast<TaskWork3*>(owner->work3)->w + (index == 0 ? 0 : kRideRecordWords);
    if (record[0].p) {
        // The callback works on the entity's position, so the foot point of the new centre is put
        // there for the call. What it moved goes into the centre, and the old position returns.
        const qzVector before = Sub(*centre, c->centreOffset);
        const qzVector saved = e->pos;
        e->pos = before;
        reinterpret_cast<PlayerRideCallback>(record[0].p)(index, PlayerTasks[index & 7], e, record);
        *centre = Add(*centre, Sub(e->pos, before));
        e->pos = saved;
    }
    // These words are read after the callback, so values it writes into the record take effect in
    // the same frame.
    const qzVector t = {record[4].f, record[5].f, record[6].f};
    *centre = Add(*centre, t);
    e->rot.x = static_cast<std::uint16_t>(e->rot.x + record[1].i);
    e->rot.y = static_cast<std::uint16_t>(e->rot.y + record[2].i);
    e->rot.z = static_cast<std::uint16_t>(e->rot.z + record[3].i);
    // Reports the record's own movement. A turn or a callback's movement does not count here,
    // though the caller still sees the latter as distance.
    return IsZero(t) ? 0 : 1;
}

// Pushes a slow character off a steep surface: force along the polygon normal, and an instant kick
// to the sideways velocity with the vertical part left alone.
void PlayerAddSlopePush(PlayerLandContext* c) {
    const qzVector& n = c->query->polygonNormal;
    c->move->force = Add(c->move->force, Scale(n, 3.0f));
    c->move->velocity.x += 2.0f * n.x;
    c->move->velocity.z += 2.0f * n.z;
}

// --- The land collision ---

namespace {

// Orientation on landing by the entry's flags; `gravityFloor` for a surface
// that faces against gravity beyond the ground range.
void OrientOnLanding(PlayerLandContext* c, bool gravityFloor) {
    EntityData* e = c->entity;
    PlayerWork* w = c->work;
    LandSphereQuery* q = c->query;
    const std::uint32_t flags = c->entry->flags;
    const qzVector& n = q->contactNormal;
    // A character at rest on ground at least as level as the new surface keeps its tilt, so
    // touching a slope beside it does not tip it over.
    const bool stillStanding = c->move->velocity.x == 0.0f && c->move->velocity.z == 0.0f &&
                               (w->prevEntityFlags & kEntityOnGround) &&
                               Dot(c->up, GravityDirection) <= Dot(n, GravityDirection);
    // Path surfaces take their frame from the normal and the yaw, so pitch and roll are cleared.
    if (flags & kSurfacePath) {
        e->rot.x = e->rot.z = 0;
    } else if (flags & 0x1c) {
        if (!stillStanding) PlayerAlignToSurface(c);
    } else if (gravityFloor) {
        // A roll change beyond 90 degrees comes with a half turn of both yaws, so the actual and
        // wanted facing stay in step.
        if ((w->prevEntityFlags & kEntityOnGround) && AngleDiffAbs(q->angleZ, e->rot.z) > 0x4000) {
            e->rot.y += 0x8000;
            c->move->wantedRotation.y += 0x8000;
        }
        e->rot.x = q->angleX;
        e->rot.z = q->angleZ;
    } else if (!stillStanding) {
        if (AngleDiffAbs(q->angleZ, e->rot.z) > 0x4000) q->angleZ += 0x8000;
        if (n.y <= 0.0f && AngleDiffAbs(q->angleZ, 0) <= 0x4000) q->angleX = 0x8000 - q->angleX;
        // Writes a nearly upside-down roll as another set of angles with a half turn of yaw. Pitch
        // 0xC800 with roll 0x7800 becomes pitch 0xB800 with roll 0x0800.
        if (AngleDiffAbs(q->angleX, 0xC800) <= 4096 && AngleDiffAbs(q->angleZ, 0) > 0x7000) {
            q->angleX = -q->angleX - 0x8000;
            q->angleZ = 0x8000 - q->angleZ;
            e->rot.y += 0x8000;
            c->move->wantedRotation.y += 0x8000;
        }
        PlayerAlignToSurface(c);
    }
}

} // namespace

// Lands the character on the current entry (after the landing test held):
// the walls met on landing, the orientation, the rebuilt frame.
int PlayerLandOnEntry(PlayerLandContext* c, bool gravityFloor, int result) {
    // The order matters: the walls may turn the yaw, the orientation then sets pitch and roll, and
    // the rebuilt offsets depend on both. The stored ground normal serves PlayerLandBegin next
    // frame as the frame on path surfaces.
    EntityData* e = c->entity;
    LandSphereQuery* q = c->query;
    const int walls = PlayerLandWallsOnLanding(c);
    if (walls != 0 && result == 0) result = walls;
    if (walls == 2) result = 2;
    OrientOnLanding(c, gravityFloor);
    // With no wall, the wanted tilt takes what the character actually reached, which may be a
    // limited step. After a wall it takes the surface's own angles, and the old offsets stay in
    // use.
    if (result == 0) {
        q->angleX = e->rot.x;
        q->angleZ = e->rot.z;
        const qzVector n = q->contactNormal;
        PlayerLandBuildOffsets(c, (c->entry->flags & kSurfacePath) ? &n : nullptr);
    }
    c->move->wantedRotation.x = q->angleX;
    c->move->wantedRotation.z = q->angleZ;
    c->work->groundNormal = q->contactNormal;
    return result;
}

// The centre and position after a landing (`pm` already final).
void PlayerPlaceOnEntry(PlayerLandContext* c, bool useAlignFlag) {
    EntityData* e = c->entity;
    PlayerWork* w = c->work;
    LandSphereQuery* q = c->query;
    qzVector centre = Add(q->restingCentre, q->motionAlongPlane);
    const int chosen = (q->chosen >= 0 && q->chosen < LandSphereHitCount) ? q->chosen : 0;
    const qzVector plane = LandSphereHitCount > 0 ? LandSphereHits[chosen].planePoint : q->planePoint;
    // Removes the height above the touched plane along up, which puts the point at the feet. With
    // the plane at y = 3, a centre at y = 8.2 drops to 3, and a body 10 high then has its centre
    // at 8.
    centre = Sub(centre, Scale(c->up, Dot(Sub(centre, plane), c->up)));
    centre = Add(centre, c->centreOffset);
    q->centre = centre;
    bool rideMoved = false;
    if (c->entry->owner) {
        w->standingLand = c->entry->owner;
        rideMoved = PlayerRideMovingLand(c, &centre) != 0;
        q->centre = centre;
    } else {
        w->standingLand = nullptr;
    }
    const qzVector p = Sub(centre, c->centreOffset);
    // A character at rest ignores shifts of up to one unit, which stops it trembling in place.
    // Riding, any sideways or forward speed, or the align flag lets small moves through.
    const float d = qzVecDistance(&e->pos, &p);
    const bool align = useAlignFlag && FrontObjectAlignFlag;
    if ((rideMoved || w->speed.x != 0.0f || w->speed.z != 0.0f || d > 1.0f || align) && (d > 0.0001f || align))
        e->pos = p;
}

// Prepares the context and gathers the near land. It returns false when there is none, having
// already moved the character by its full step and cleared what it stands on. The caller must have
// checked that the land work exists.
bool PlayerLandBegin(PlayerLandContext* c, EntityData* entity, PlayerMoveWork* move, PlayerWork* work,
                     bool pathVariant) {
    LandSphereQuery* q = work->landWork;
    *c = {};
    c->entity = entity;
    c->move = move;
    c->work = work;
    c->query = q;
    c->pathVariant = pathVariant;
    // The old value is from the frame before last and is needed for leftGroundLastFrame, so it is
    // read before being overwritten. The on-ground bit is then cleared and has to be earned again
    // by a landing.
    const std::uint16_t olderFlags = work->prevEntityFlags;
    work->prevEntityFlags = entity->flags;
    entity->flags &= static_cast<std::uint16_t>(~kEntityOnGround);
    c->stood = work->prevEntityFlags & (kEntityOnGround | kEntityOnObject);
    // Standing two frames ago but not last frame. The second pass refuses landings during this one
    // frame.
    c->leftGroundLastFrame = (olderFlags & (kEntityOnGround | kEntityOnObject)) && !c->stood;
    c->start = entity->pos;

    q->angleX = entity->rot.x;
    q->angleZ = entity->rot.z;
    const bool surfaceFrame = !pathVariant && (work->prevSurfaceFlags & kSurfacePath);
    // The follow depth inside depends on `stood` and the saved flags, so this must come after
    // them.
    PlayerLandBuildOffsets(c, surfaceFrame ? &work->groundNormal : nullptr);
    q->radius = work->physics.height * 0.5f;
    q->centre = Add(entity->pos, c->followOffset);
    q->motion = Add(move->velocity, work->displacement);
    LandPolygonGather(q);
    if (LandCollisionCount > 0 && LandCollisionList) return true;
    entity->pos = Add(entity->pos, Add(work->displacement, move->velocity));
    PlayerSetSurface(work, 0, entity);
    work->standingLand = nullptr;
    work->standingObject = nullptr;
    return false;
}

int PlayerLandOrder(const LandCollisionEntry* local, int count, int marked, const PlayerWork* work,
                    LandCollisionEntry* order) {
    // The marked entry first, the one stood on last.
    int n = 0;
    // Every entry ends up in the output once. With four entries, 1 marked, 2 stood on and no
    // standing land, the walk runs backwards and gives 1, 3, 0, 2. An entry both marked and stood
    // on goes first.
    if (marked >= 0) order[n++] = local[marked];
    const LandCollisionEntry* last = nullptr;
    for (int k = 0; k < count; ++k) {
        const int i = work->standingLand ? k : count - 1 - k;
        if (i == marked) continue;
        if (local[i].object == work->standingObject && !last) {
            last = &local[i];
            continue;
        }
        order[n++] = local[i];
    }
    if (last) order[n++] = *last;
    return n;
}

// Copies the usable entries, tests each one and lets the hit handlers trim the velocity. The last
// entry whose handler asks for it becomes the marked one, and `result` keeps the highest answer of
// the ordinary standing case.
int PlayerLandFirstPass(PlayerLandContext* c, LandCollisionEntry order[kPlayerLandListMax], int* result) {
    LandSphereQuery* q = c->query;
    PlayerWork* work = c->work;
    LandCollisionEntry local[kPlayerLandListMax];
    int count = 0;
    int marked = -1;
    for (int i = 0; i < LandCollisionCount && count < kPlayerLandListMax; ++i) {
        const LandCollisionEntry& e = LandCollisionList[i];
        if (e.flags & kLandWater) continue;
        if (!c->pathVariant && (e.flags & 0x1000000) && !c->stood) continue;
        // Land with an owner task takes part here only when the owner's entity is marked as a path
        // surface.
        if (e.owner && !(e.owner->entity && (e.owner->entity->flags & kEntityPathSurface))) continue;
        local[count] = e;
        if (e.flags & kSurfacePath) c->pathMet = true;
        // The handlers read this entry. It points into this function's own array, so the caller
        // sets it again before using it.
        c->entry = &local[count];
        if (q->radius > 0.0f && LandObjectSphereHit(e.object, q, 0)) {
            if (c->pathVariant) {
                if ((c->stood ? PlayerLandHitsGroundPath(c) : PlayerLandHitsAir(c)) == 1) marked = count;
            } else if (c->stood) {
                const int a = PlayerLandHitsGround(c);
                if (a != 0) marked = count;
                if (a > *result) *result = a;
            } else if (PlayerLandHitsAir(c) == 1) {
                marked = count;
            }
        }
        ++count;
    }

    const int n = PlayerLandOrder(local, count, marked, work, order);
    // Cleared after the ordering, which still needs last frame's value. A landing in the second
    // pass sets it again.
    work->standingLand = nullptr;
    // The tests and handlers changed the query, so it is rebuilt from the position and the
    // velocity as now trimmed. Cuts made to the motion alone end here.
    q->centre = Add(c->entity->pos, c->followOffset);
    q->motion = Add(c->move->velocity, work->displacement);
    return n;
}

int PlayerLandFinish(PlayerLandContext* c, const void* landedObject, int result) {
    EntityData* entity = c->entity;
    PlayerMoveWork* move = c->move;
    PlayerWork* work = c->work;
    LandSphereQuery* q = c->query;
    if (landedObject) {
        work->standingObject = landedObject;
        // The landing already placed the body and zeroed the motion, so what is added here is the
        // slide from walls handled after it.
        entity->pos = Add(entity->pos, q->motion);
        return result;
    }
    // Firm, flat ground and a slow character without the stick: the half
    // step is taken back so it does not drift off an edge.
    float magnitude = 0.0f;
    const bool input = PlayerGetInputAngle(entity, work, nullptr, &magnitude) != 0;
    const std::uint16_t pf = work->prevEntityFlags;
    if ((pf & kEntityOnGround) && !(pf & kPlayerNoControl) &&
        (!input || (magnitude <= 0.9f && work->noControlTimer == 0)) && work->speed.y <= 0.0f &&
        work->speed.x <= work->physics.jogSpeed && (c->pathVariant || !(work->prevSurfaceFlags & 0x1c)) &&
        work->groundCos > 0.7f) {
        entity->pos = Sub(entity->pos, Scale(move->velocity, 0.5f));
        move->velocity = {};
        PlayerSetSurface(work, 0, entity);
        return result;
    }
    entity->pos = Add(entity->pos, q->motion);
    PlayerSetSurface(work, 0, entity);
    return result;
}

// Returns 0 for a free move, 1 for a wall and 2 for a crash. The first pass trims and orders, the
// second lands on an entry or answers it as a wall, and each entry starts from where the one
// before it left the body.
int PlayerLandCollision(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    if (!work->landWork) return 0;
    PlayerLandContext c;
    if (!PlayerLandBegin(&c, entity, move, work, false)) return 0;
    LandSphereQuery* q = c.query;
    int result = 0;
    LandCollisionEntry order[kPlayerLandListMax];
    const int n = PlayerLandFirstPass(&c, order, &result);

    // Second pass: land or push, entry by entry.
    const bool input = EffectiveInput(entity, work);
    const qzVector G = GravityDirection;
    const void* landedObject = nullptr;
    for (int i = 0; i < n; ++i) {
        c.entry = &order[i];
        const std::uint32_t flags = order[i].flags;
        if (!(q->radius > 0.0f && LandObjectSphereHit(order[i].object, q, 0))) continue;
        qzVector nrm = q->contactNormal;
        qzVector pp = q->planePoint;
        qzVector rc = q->restingCentre;
        qzVector pm = q->motionAlongPlane;

        bool floorBit = true;
        // The on-ground bit can be set here only by an earlier landing in this loop. A second
        // surface is then refused as floor if reaching it takes a step longer than the body's
        // height or one that goes into its face.
        if ((entity->flags & kEntityOnGround) && landedObject != order[i].object) {
            qzVector s = c.pathMet ? Sub(Add(pp, pm), entity->pos)
                                   : Sub(Sub(Add(rc, pm), c.centreOffset), entity->pos);
            if (!IsZero(s)) {
                const float len = Length(s);
                s = UnitOrZero(s);
                if (len > work->physics.height) floorBit = false;
                else if (!((flags & kSurfacePath) && s.y > 0.0f) && Dot(s, nrm) < -0.2f) floorBit = false;
            }
        }
        // A contact more than about 114 degrees from the direction of movement lies behind the
        // character and is not taken as floor.
        bool forwardBit = true;
        if (PlayerStands(entity) && !(entity->flags & kEntityOnPath)) {
            qzVector t = Sub(Add(pp, pm), q->centre);
            if (c.pathMet) t.y = 0.0f;
            qzVector f = {work->speed.x < 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f};
            PlayerVecToWorld(&f, entity);
            f = UnitOrZero(f);
            if (!(c.pathMet && std::fabs(f.y) == 1.0f) && !IsZero(t) && Dot(f, UnitOrZero(t)) < -0.4f) forwardBit = false;
        }
        // Refuses a contact over one unit away that lies against the velocity, so a runner is not
        // pulled back onto ground already left.
        bool downhillBit = true;
        if (c.stood && !(entity->flags & kEntityOnPath) && !(work->prevSurfaceFlags & kSurfacePath) &&
            !IsZero(move->velocity)) {
            const qzVector x = Sub(Add(pp, pm), Sub(q->centre, c.followOffset));
            if (Length(x) > 1.0f && Dot(x, UnitOrZero(move->velocity)) < 0.0f) downhillBit = false;
        }
        int a = Angle(nrm, c.up);
        bool gravityFloor = false;
        bool touching = false;
        // Up to 61.9 degrees is plain floor. Steeper surfaces that face against gravity are
        // measured against gravity instead. For the rest the probe is run so the angle can come
        // from the ground near the feet. `touching` spares the landing test below another probe.
        if (a <= 0x2C00) {
            touching = IsZero(pm) || (c.stood && Dot(pm, Sub(pp, entity->pos)) > 0.0f);
        } else if (Dot(nrm, G) < 0.0f) {
            gravityFloor = true;
            a = Angle(nrm, Neg(G));
            touching = true;
        } else {
            PlayerGroundFollowProbe(&c);
            nrm = q->contactNormal;
            a = Angle(nrm, c.up);
            touching = true;
        }

        bool landingTest;
        // These entries, and everything met while on an object, go to the wall response whatever
        // their slope.
        if ((entity->flags & kEntityOnObject) || (flags & 0x401000)) {
            landingTest = false;
        } else if (a <= 0x2C00 && floorBit && forwardBit && !(!input && !c.stood && Dot(nrm, G) >= 0.0f)) {
            landingTest = true;
        } else {
            landingTest = Dot(nrm, G) < Dot(c.up, G) || ((flags & kSurfacePath) && floorBit && forwardBit);
        }

        bool lands = false;
        if (landingTest) {
            const qzVector vd = UnitOrZero(move->velocity);
            const bool pathFits = entity->action == 6 ? !(flags & kSurfacePath) : (flags & kSurfacePath) != 0;
            lands = !c.leftGroundLastFrame && downhillBit && (Dot(nrm, G) <= 0.0f || c.stood) &&
                    (touching || PlayerGroundFollowProbe(&c) != 0);
            if (lands) {
                nrm = q->contactNormal;
                // At jog speed or more, a velocity pointing away from the surface by more than
                // 0.52 of its length means leaving it, not landing. Someone who was standing and
                // now rises does not land either, so jumps get off the ground.
                lands = (Length(move->velocity) < work->physics.jogSpeed || pathFits || Dot(vd, nrm) <= 0.52f ||
                         gravityFloor) &&
                        (work->speed.y <= 0.0f || !c.stood || gravityFloor);
            }
        }
        if (!lands) {
            const int r = PlayerLandWallResponse(&c);
            if (r) result = r;
            continue;
        }

        landedObject = order[i].object;
        result = PlayerLandOnEntry(&c, gravityFloor, result);
        // On a path the slide gets the full length of the motion back, so bends in the surface do
        // not cost speed.
        if ((flags & kSurfacePath) && !IsZero(q->motionAlongPlane))
            q->motionAlongPlane = WithLength(q->motionAlongPlane, Length(q->motion));
        // The slide is now carried by the placement, so the motion is emptied to keep
        // PlayerLandFinish from adding the step twice.
        q->motion = {};
        if (c.cornerMet) q->motionAlongPlane = {};
        PlayerPlaceOnEntry(&c, true);
        // Holding on takes a speed of 1.85, a tilt of less than about 70 degrees from level, or a
        // path. Anyone slower on a steeper face stays placed there but is not marked as on the
        // ground, and is pushed off when moving forward.
        if (std::fabs(work->speed.x) >= 1.85f || Dot(c.up, G) < -0.34f || (flags & kSurfacePath)) {
            entity->flags |= kEntityOnGround;
            PlayerSetSurface(work, flags, entity);
        } else {
            PlayerSetSurface(work, 0, entity);
            if (work->speed.x > 0.0f) PlayerAddSlopePush(&c);
        }
    }

    return PlayerLandFinish(&c, landedObject, result);
}
