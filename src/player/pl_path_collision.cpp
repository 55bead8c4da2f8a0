// Two variants of the player's land collision. On path surfaces the sphere
// lands more readily, keeps the character's rotation as its frame and moves
// fast characters along the surface in steps of 4.1, testing the land again
// after each. The treasure hunters' collision while climbing and gliding finds
// the wall to cling to and turns the hunter to face it.
#include "src/collision/c_colli.h"
#include "src/collision/c_colli_vec.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/pl_land_collision.h"
#include "src/player/player.h"
#include "src/world/land.h"

#include <bit>
#include <cmath>

namespace {

constexpr float kPathStep = 4.1f;
// Each sub-step uses up 4.1 of the motion; the cap only guards a degenerate
// query that would not shorten it.
constexpr int kSubStepMax = 256;

using namespace colli;
// With no axis given, the angle serves below as an unsigned size from 0 to 0x8000. A full turn is
// 0x10000, so 0x4000 is a right angle, 11265 about 62 degrees and 0x7000 157.5 degrees.
int Angle(const qzVector& a, const qzVector& b) { return AngleBetween(nullptr, &a, &b); }

} // namespace

// Answers 1 when walls among the last test's hits stop the motion or shorten it, else 0. Hits that
// count as ground, near-ceilings and surfaces the motion does not run into are passed over.
int PlayerLandHitsGroundPath(PlayerLandContext* c) {
    LandSphereQuery* q = c->query;
    const qzVector md = UnitOrZero(q->motion);
    PlayerLandWalls walls;
    for (int k = 0; k < LandSphereHitCount; ++k) {
        const LandSphereHit& hit = LandSphereHits[k];
        const qzVector& n = hit.contactNormal;
        // A normal more opposed to gravity than the character's own up is ground at any angle.
        // With gravity straight down and up at (0.8, 0.6, 0), the normal (-0.6, 0.8, 0) is a right
        // angle away, yet -0.8 is below -0.6, so it is ground.
        const bool ground = Angle(n, c->up) < 11265 || Dot(n, GravityDirection) < Dot(c->up, GravityDirection);
        // A motion of zero gives md zero and a dot product of 0, so a character that does not move
        // counts no walls here.
        if (ground || Angle(n, c->up) >= 0x7000 || Dot(md, n) >= 0.0f) continue;
        PlayerLandCountWall(walls, c, hit);
    }
    if (walls.count == 0) return 0;
    if (PlayerLandWallsMet(c, walls)) return 1;
    if (Length(q->motion) > walls.nearest) {
        q->motion = WithLength(q->motion, walls.nearest);
        return 1;
    }
    return 0;
}

// Handles walls met in the same test as the surface being landed on. It answers 1 only when it has
// turned the velocity along the wall; the caller then keeps the surface's angles instead of the
// character's own rotation.
int PlayerLandWallsOnLandingPath(PlayerLandContext* c) {
    LandSphereQuery* q = c->query;
    PlayerWork* w = c->work;
    PlayerLandWalls walls;
    for (int k = 0; k < LandSphereHitCount; ++k) {
        const LandSphereHit& hit = LandSphereHits[k];
        const qzVector& n = hit.contactNormal;
        if (Angle(n, c->up) < 11265 || n.y > c->up.y) continue;
        if (Angle(n, c->up) < 0x7000) PlayerLandCountWall(walls, c, hit);
    }
    if (walls.count == 0) return 0;
    // A shrunk hero is stopped dead rather than turned, unless the entry carries the 0x8000000
    // flag. The 0 lets the landing go on as if no wall had been met.
    if (PlayerIsShrunkHero(w) && !(c->entry && (c->entry->flags & 0x8000000))) {
        q->motionAlongPlane = {};
        c->move->velocity = {};
        return 0;
    }
    if (Length(q->motion) <= walls.nearest || (w->prevSurfaceFlags & kSurfacePath)) return 0;
    qzVector& pm = q->motionAlongPlane;
    if (IsZero(pm)) return 0;
    // The part along the normal is put back so that the whole remaining motion, not just its share
    // along the floor, is redirected by the wall.
    pm = Add(pm, q->motionAlongNormal);
    w->pushNormal = walls.normal;
    qzVector& v = c->move->velocity;
    if (IsZero(v)) return 0;
    qzVector across = Cross(walls.normal, pm);
    // Motion straight into the wall is parallel to its normal and gives a zero cross product, so
    // the character's up stands in as the second direction.
    if (IsZero(across)) across = c->up;
    // The direction changes but the old speed is kept. The same vector then becomes the motion
    // still to be used up in this run.
    v = Scale(PlayerPlaneLine(walls.normal, across, pm), Length(v));
    pm = v;
    return 1;
}

// Turns the character and its velocity along the surface just hit. `away` points back to where the
// motion came from; when it is parallel to the contact normal the hit is head-on, there is no side
// to turn to, and nothing changes.
void PlayerSlideAlongLandPath(PlayerLandContext* c, const qzVector* away) {
    PlayerWork* w = c->work;
    LandSphereQuery* q = c->query;
    if (!c->stood && Length(w->speed) <= w->physics.walkSpeed) return;
    if (IsZero(Cross(q->contactNormal, *away))) return;
    qzVector& pm = q->motionAlongPlane;
    if (PlayerIsShrunkHero(w)) {
        pm = {};
        c->move->velocity = {};
        return;
    }
    if (IsZero(pm)) return;
    PlayerTurnYawFollowing(c->entity, c->move, PlayerYawTurn(c->entity, q->motion, pm));
    const float length = Length(pm);
    // A remaining motion under 0.4 is too short to give a steady direction, so the velocity stays
    // as it was. Otherwise it takes that direction, and a standing character faster than 0.6 loses
    // 4 percent per hit: 2.0 becomes 1.92.
    if (length >= 0.4f) {
        float speed = Length(c->move->velocity);
        if (speed > 0.6f && c->stood) speed *= 0.96f;
        c->move->velocity = Scale(UnitOrZero(pm), speed);
    }
}

// Pushes the character out of a surface it does not land on and leaves the motion along that
// surface for the entries tested next. The early returns with 0 keep position and motion, but the
// push normal is set by then.
int PlayerLandWallResponsePath(PlayerLandContext* c) {
    LandSphereQuery* q = c->query;
    EntityData* e = c->entity;
    const qzVector n = q->contactNormal;
    c->work->pushNormal = n;
    int answer = 0;
    const qzVector back = Neg(UnitOrZero(c->move->velocity));
    if (PlayerStands(e)) {
        // A standing character is judged by the way back to its start, which takes in pushes from
        // earlier entries; if it has not moved, the reversed velocity is used. An angle of a right
        // angle or more means it is not running into the surface.
        qzVector o = UnitOrZero(Sub(c->start, e->pos));
        if (IsZero(o)) o = back;
        if (IsZero(o) || Angle(n, o) > 0x3FFF) return 0;
        PlayerSlideAlongLandPath(c, &o);
        answer = 1;
    } else if (!IsZero(back)) {
        if (Angle(n, back) > 0x3FFF) return 0;
        if (c->entry && (c->entry->flags & 0x1000)) {
            answer = 1;
        } else if (c->cornerMet && (e->flags & kEntityOnObject)) {
            q->motionAlongPlane = {};
            c->move->velocity = {};
        }
        PlayerSlideAlongLandPath(c, &back);
    }
    // The position must follow the sphere's resting centre, less the offset from feet to centre,
    // or the next entry would be tested from a place the character does not hold.
    q->centre = q->restingCentre;
    e->pos = Sub(q->restingCentre, c->centreOffset);
    q->motion = q->motionAlongPlane;
    return answer;
}

// Tests the ordered entries one by one. Each hit is either a landing, which aligns and places the
// character, or a wall, which goes to PlayerLandWallResponsePath. A landing with motion left
// beyond one step starts the list again.
int PlayerLandCollisionPath(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    if (!work->landWork) return 0;
    PlayerLandContext c;
    if (!PlayerLandBegin(&c, entity, move, work, true)) return 0;
    LandSphereQuery* q = c.query;
    int result = 0;
    LandCollisionEntry order[kPlayerLandListMax];
    const int n = PlayerLandFirstPass(&c, order, &result);

    const qzVector G = GravityDirection;
    const void* landedObject = nullptr;
    int steps = 0;
    for (int i = 0; i < n; ++i) {
        c.entry = &order[i];
        const std::uint32_t flags = order[i].flags;
        if (!(q->radius > 0.0f && LandObjectSphereHit(order[i].object, q, 0))) continue;
        const qzVector nrm = q->contactNormal;
        const int a = Angle(nrm, c.up);
        bool lands;
        // A character on an object, a flagged surface, or one steeper than 0x2C00 from up and no
        // better opposed to gravity is treated as a wall. Beyond that, a standing character lands
        // only while its upward speed is at most 0.005, so a jump is not pulled back down.
        if ((entity->flags & kEntityOnObject) || (flags & 0x401000) || (a > 0x2C00 && Dot(nrm, G) >= Dot(c.up, G)))
            lands = false;
        else
            lands = !c.leftGroundLastFrame && (Dot(nrm, G) <= 0.0f || c.stood) &&
                    (work->speed.y <= 0.005f || !c.stood);
        if (!lands) {
            const int r = PlayerLandWallResponsePath(&c);
            if (r) result = r;
            continue;
        }

        landedObject = order[i].object;
        const int walls = PlayerLandWallsOnLandingPath(&c);
        if (walls != 0 && result == 0) result = walls;
        if (walls == 2) result = 2;
        VectorToAngles(&q->contactNormal, &q->angleX, &q->angleZ);
        // A character that stood last frame without horizontal velocity is not aligned to a
        // surface less upright than itself, so it does not start to lean while at rest.
        const bool stillStanding = move->velocity.x == 0.0f && move->velocity.z == 0.0f &&
                                   (work->prevEntityFlags & kEntityOnGround) &&
                                   Dot(c.up, G) <= Dot(q->contactNormal, G);
        if (!stillStanding) {
            // Keeps the roll within a quarter turn of the present one. With a present angle of 0,
            // a found 0x7000 becomes 0xF000, which is only 0x1000 away.
            if (AngleDiffAbs(q->angleZ, entity->rot.z) > 0x4000) q->angleZ += 0x8000;
            if (q->contactNormal.y <= 0.0f && AngleDiffAbs(q->angleZ, 0) <= 0x4000) q->angleX = 0x8000 - q->angleX;
            PlayerAlignToSurface(&c);
        }
        // Without a wall result the character's rotation, as it is after any alignment, replaces
        // the surface's angles. The offsets are rebuilt from it before the character is placed.
        if (result == 0) {
            q->angleX = entity->rot.x;
            q->angleZ = entity->rot.z;
            PlayerLandBuildOffsets(&c, nullptr);
        }
        move->wantedRotation.x = q->angleX;
        move->wantedRotation.z = q->angleZ;
        work->groundNormal = q->contactNormal;

        bool restart = false;
        qzVector& pm = q->motionAlongPlane;
        // Long motion is used up in pieces. On flat ground with nothing else in the way, 10 units
        // go as 4.1, leaving 5.9, then 4.1, leaving 1.8, which is placed in one go with no
        // restart.
        if (Length(pm) > kPathStep && steps < kSubStepMax) {
            const float rest = Length(q->motion) - kPathStep;
            pm = WithLength(pm, kPathStep);
            q->motion = Scale(UnitOrZero(pm), rest > 0.0f ? rest : 0.0f);
            // The surface just landed on goes to the end of the list, so the others are tested
            // first on the next round. The entry pointer has to follow it, because slot i now
            // holds a different entry.
            std::swap(order[i], order[n - 1]);
            c.entry = &order[n - 1];
            restart = true;
            ++steps;
        } else {
            q->motion = {};
        }
        PlayerPlaceOnEntry(&c, false);
        entity->flags |= kEntityOnGround;
        PlayerSetSurface(work, c.entry->flags, entity);
        // The loop's increment brings this back to 0, so the whole list is tested again from the
        // new position.
        if (restart) i = -1;
    }

    return PlayerLandFinish(&c, landedObject, result);
}

// --- The treasure hunters' climbing and gliding collision ---

namespace {

// Any one of these bits on a touched surface ends the hunter's collision at once, keeping whatever
// had been changed up to then.
constexpr std::uint32_t kHunterStopFlags = 0x8001080;

// The best wall to cling to so far. The point, normal and entry are copied because the hit list is
// filled anew by the next test.
struct Candidate {
    bool found = false;
    qzVector normal{};
    qzVector planePoint{};
    LandCollisionEntry entry{};
};

// A moving land's record for one player: the first for player 0, the second for any other index.
// Words 1 to 3 are added to the rotation and 4 to 6 to the position; null means there is nothing
// to ride.
const TaskWord* RideRecord(const Task* land, int playerIndex) {
    if (!land || !land->work3) return nullptr;
    return static_cast<const TaskWork3*>(land->work3)->w + (playerIndex == 0 ? 0 : kRideRecordWords);
}

// The first floor (n.y >= 0.86) the sphere meets gives the query a contact
// normal with the hunter's own tilt.
bool FloorMet(LandSphereQuery* q, const qzVector& motion, const qzVector& U0) {
    for (int i = 0; LandCollisionList && i < LandCollisionCount; ++i) {
        q->motion = motion;
        if (!LandObjectSphereHit(LandCollisionList[i].object, q, 0)) continue;
        for (int k = 0; k < LandSphereHitCount; ++k) {
            const qzVector& n = LandSphereHits[k].contactNormal;
            if (n.y >= 0.86f) {
                q->contactNormal = {U0.x, n.y, U0.z};
                return true;
            }
        }
    }
    return false;
}

} // namespace

// The yaw that faces a wall whose averaged normal A tilts the hunter.
std::int32_t PlayerHunterFacingYaw(const qzVector& A, std::int32_t angleX, std::int32_t angleZ) {
    // The tilt alone is applied to the forward axis first, giving X. The yaw is then the angle
    // from X to T, the direction that leads up the wall at right angles to A.
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotX(&m, angleX);
    qzMtxRotZ(&m, angleZ);
    const qzVector unit = {1.0f, 0.0f, 0.0f};
    qzVector X;
    qzVecTransform(&m, &unit, &X);
    qzVector T;
    // For A = (0.6, 0.8, 0), across is 0.36 and T starts as (-0.6, 0.45, 0), which becomes (-0.8,
    // 0.6, 0). The two signs of A.y are split so that T rises in both, and a nearly level A takes
    // straight up to avoid the division.
    const float across = A.x * A.x + A.z * A.z;
    if (A.y * A.y < 0.0001f)
        T = {0.0f, 1.0f, 0.0f};
    else if (A.y > 0.0f)
        T = UnitOrZero({-A.x, across / A.y, -A.z});
    else
        T = UnitOrZero({A.x, -across / A.y, A.z});
    const qzVector C = Cross(X, T);
    const float xt = Dot(X, T);
    // When X and T nearly line up, the cross product is too short to give a sign, so the answer is
    // 0 or half a turn outright.
    if (Length(C) < 0.01f) return xt > 0.0f ? 0 : 0x8000;
    // The clamp keeps rounding just past 1 from making acos return a NaN.
    const std::int32_t yaw = static_cast<std::int32_t>(std::acos(std::fmax(-1.0f, std::fmin(1.0f, xt))) * kRadiansToAngle);
    return Dot(C, A) < 0.0f ? -yaw : yaw;
}

// Run by the climbing action after its speed update. Gliding runs the common
// collision instead: the hunters' action table gives the climb this collision
// and the glide the common one, and the glide finds its climbable walls with
// its own wall test ahead.
int PlayerHunterCollision(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    // Works in passes with differently placed spheres: blocking walls and ceilings, a floor while
    // falling, the wall to cling to, then a floor while rising. The result comes only from the
    // pushing test near the top; later passes end the run early but do not change it.
    LandSphereQuery* q = work->landWork;
    if (!q) return 0;
    const float h = work->physics.height;
    qzVector U0 = {0.0f, 1.0f, 0.0f};
    PlayerVecToWorld(&U0, entity);
    const bool input = PlayerHasInput(entity, work);

    work->pushNormal = {};
    work->prevSurfaceFlags = work->surfaceFlags;
    work->surfaceFlags = 0;
    // The land held since the last run carries the hunter first, so the tests start from where
    // that land has taken it.
    if (const TaskWord* ride = RideRecord(work->standingLand, work->playerIndex))
        entity->pos = Add(entity->pos, {ride[4].f, ride[5].f, ride[6].f});

    int result = 0;
    if (PlayerFindPushingHitTask(entity)) {
        qzVector p = entity->colli ? entity->colli->push : qzVector{};
        if (StageNumber == 90) p.y = 0.0f;
        if (Dot(UnitOrZero(move->velocity), p) < 0.0f) move->velocity.x = move->velocity.z = 0.0f;
        result = work->speed.x >= work->physics.jogSpeed ? 2 : 1;
    }

    entity->flags &= static_cast<std::uint16_t>(~(kEntityOnGround | kEntityOnObject));
    q->radius = h * 0.5f;
    q->angleX = entity->rot.x;
    q->angleZ = entity->rot.z;
    q->motion = Add(move->velocity, work->displacement);
    q->centre = Add(Add(entity->pos, move->velocity), Scale(U0, h * 0.5f));
    LandPolygonGather(q);
    const int count = LandCollisionList ? LandCollisionCount : 0;
    LandCollisionEntry* list = LandCollisionList;
    // Kept aside because the query's motion is set again before each test, so that every entry is
    // tried with the same full motion.
    const qzVector motion = q->motion;

    // Walls and ceilings push the hunter; the first wall turns its velocity.
    q->centre = Add(Add(entity->pos, move->velocity), Scale(U0, h * 0.5f));
    bool turned = false;
    for (int i = 0; i < count; ++i) {
        q->motion = motion;
        if (!LandObjectSphereHit(list[i].object, q, 0)) continue;
        if (list[i].flags & kHunterStopFlags) return result;
        for (int k = 0; k < LandSphereHitCount; ++k) {
            const LandSphereHit& hit = LandSphereHits[k];
            const qzVector& n = hit.contactNormal;
            // Normals within about 31 degrees of straight down are ceilings. One ends the run, and
            // pushes the hunter half a unit away only when there is no input.
            if (n.y < -0.86f) {
                if (!input) entity->pos = Add(entity->pos, Scale(n, 0.5f));
                return result;
            }
            // Walls whose normal lies within about 75 degrees of the hunter's up are the ones it
            // can cling to. They are left for the later pass, which uses the opposite test.
            if (n.y >= 0.86f || Dot(n, U0) > 0.259f) continue;
            if (!input) entity->pos = Add(entity->pos, Scale(n, 0.5f));
            // A second wall means a corner: the velocity has already been turned by the first, so
            // the run ends instead of turning it again.
            if (turned) return result;
            // pm is the query's motion along the plane: that of the hit the land
            // test chose for this entry, not necessarily this hit's own.
            const qzVector& pm = q->motionAlongPlane;
            qzVector across = Cross(n, pm);
            if (IsZero(across)) across = U0;
            move->velocity = Scale(PlayerPlaneLine(n, across, pm), Length(move->velocity));
            turned = true;
            break;
        }
    }

    // Falling onto a floor.
    if (move->velocity.y < -0.01f) {
        // The sphere is lowered to look below the feet. For an upright hunter with h = 10 its
        // centre is 2.5 under the feet and its radius 5, so it reaches 7.5 down.
        q->centre = Sub(Add(Add(entity->pos, move->velocity), Scale(U0, 0.25f * h)), {0.0f, 0.5f * h, 0.0f});
        if (FloorMet(q, motion, U0)) return result;
    }

    // The wall to cling to.
    q->centre = Add(Add(entity->pos, move->velocity), Scale(U0, 0.3f));
    Candidate best;
    for (int i = 0; i < count; ++i) {
        q->motion = motion;
        if (!LandObjectSphereHit(list[i].object, q, 0)) continue;
        if (list[i].flags & kHunterStopFlags) return result;
        for (int k = 0; k < LandSphereHitCount; ++k) {
            const LandSphereHit& hit = LandSphereHits[k];
            const qzVector& n = hit.contactNormal;
            if (!(n.y > -0.86f && n.y < 0.86f && Dot(n, U0) > 0.259f)) continue;
            // Of two walls, the one touched higher along the hunter's up wins, so a climb moves on
            // to the upper one. If the points coincide, the normal that differs more from up wins.
            bool take = !best.found;
            if (!take) {
                const qzVector d = Sub(hit.planePoint, best.planePoint);
                if (Length(d) <= 0.0001f)
                    take = Length(Sub(U0, n)) > Length(Sub(U0, best.normal));
                else
                    take = Dot(d, U0) >= 0.0f;
            }
            if (take) {
                best.found = true;
                best.normal = n;
                best.planePoint = hit.planePoint;
                best.entry = list[i];
            }
        }
    }

    if (best.found) {
        // Halfway between the present up and the wall's normal, so the lean closes half the
        // remaining angle per run. An up of (0, 1, 0) and a normal of (0.8, 0.6, 0) give about
        // (0.447, 0.894, 0).
        qzVector A = Scale(Add(U0, best.normal), 0.5f);
        if (std::fabs(A.y) < 0.001f) A.y = 0.0f;
        A = UnitOrZero(A);
        if (IsZero(A)) A = {1.0f, 0.0f, 0.0f};
        std::int32_t ax, az;
        VectorToAngles(&A, &ax, &az);
        entity->rot.x = ax;
        entity->rot.z = az;
        move->wantedRotation.x = ax;
        move->wantedRotation.z = az;
        entity->rot.y = PlayerHunterFacingYaw(A, ax, az);
        work->groundNormal = q->contactNormal;
        qzVector target = best.planePoint;
        if (const TaskWord* ride = RideRecord(best.entry.owner, work->playerIndex)) {
            target = Add(target, {ride[4].f, ride[5].f, ride[6].f});
            entity->rot.x = static_cast<std::uint16_t>(entity->rot.x + ride[1].i);
            entity->rot.y = static_cast<std::uint16_t>(entity->rot.y + ride[2].i);
            entity->rot.z = static_cast<std::uint16_t>(entity->rot.z + ride[3].i);
        }
        work->standingLand = best.entry.owner;
        // A contact point within 0.3 of the feet does not move the hunter but stops it, which
        // keeps it from creeping over tiny differences.
        if (qzVecDistance(&target, &entity->pos) > 0.3f) {
            entity->pos = target;
        } else {
            work->speed = {};
            move->velocity = {};
        }
        q->motion = {};
        entity->flags |= kEntityOnGround;
        work->standingObject = best.entry.object;
        work->surfaceFlags = best.entry.flags;
        return result;
    }

    // Rising: a floor above the head.
    if (move->velocity.y > 0.01f) {
        // For an upright hunter with h = 10 the centre is 7.5 above the feet with a radius of 7.5,
        // so the sphere spans from the feet to 15 above them.
        q->centre = Add(Add(entity->pos, move->velocity),
                        {-0.25f * h * U0.x, (0.25f * U0.y + 0.5f) * h, -0.25f * h * U0.z});
        q->radius = 0.75f * h;
        if (FloorMet(q, motion, U0)) return result;
    }
    return result;
}

// --- The treasure hunters' climb over the top of a wall ---

namespace {

// The up vector travels in the query's caller words as raw float bits. BrawlkinClimbOverCollision
// must store it before BrawlkinClimbOverHits runs.
qzVector QueryUp(const LandSphereQuery* q) {
    return {std::bit_cast<float>(q->callerWords[0]), std::bit_cast<float>(q->callerWords[1]),
            std::bit_cast<float>(q->callerWords[2])};
}

} // namespace

// The slide: a surface the motion runs into turns the rest of the motion
// along it; one the motion leaves only gives the push normal.
int BrawlkinClimbOverResponse(PlayerWork* work, const qzVector& w, LandSphereQuery* q, EntityData* entity,
                              int previous) {
    const qzVector n = q->contactNormal;
    work->pushNormal = n;
    if (!IsZero(q->motion) && Dot(UnitOrZero(q->motion), n) >= 0.0f) return previous;
    q->centre = q->restingCentre;
    entity->pos = Sub(q->restingCentre, w);
    q->motion = q->motionAlongPlane;
    return previous;
}

// Shortens the motion to the nearest ground hit and answers 1 only if that made it shorter. With a
// motion of 5, ground at 3 marks its entry; a later entry at 4 does not, so the last one marked is
// the nearest.
int BrawlkinClimbOverHits(LandSphereQuery* q) {
    const qzVector U = QueryUp(q);
    bool ground = false;
    float nearest = 0.0f;
    for (int k = 0; k < LandSphereHitCount; ++k) {
        const LandSphereHit& hit = LandSphereHits[k];
        const qzVector& n = hit.contactNormal;
        if (!(Angle(n, U) <= 0x2C00 || Dot(n, GravityDirection) < Dot(U, GravityDirection))) continue;
        const float d = Length(Sub(hit.restingCentre, q->centre));
        if (!ground || d < nearest) nearest = d;
        ground = true;
    }
    if (!ground || nearest >= Length(q->motion)) return 0;
    q->motion = Scale(UnitOrZero(q->motion), nearest);
    return 1;
}

// First finds the nearest ground entry, then tests the ordered list again and slides along each
// hit. It clears the ground flag and does not set it again.
int BrawlkinClimbOverCollision(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    LandSphereQuery* q = work->landWork;
    if (!q) return 0;
    work->prevEntityFlags = entity->flags;
    entity->flags &= static_cast<std::uint16_t>(~kEntityOnGround);
    const float h = work->physics.height;
    qzVector U = {0.0f, 1.0f, 0.0f};
    PlayerVecToWorld(&U, entity);
    q->callerWords[0] = std::bit_cast<std::uint32_t>(U.x);
    q->callerWords[1] = std::bit_cast<std::uint32_t>(U.y);
    q->callerWords[2] = std::bit_cast<std::uint32_t>(U.z);
    q->angleX = entity->rot.x;
    q->angleZ = entity->rot.z;
    qzVector w = {0.0f, 0.5f * h, 0.0f};
    PlayerVecToWorld(&w, entity);
    // Needed twice: the marking pass leaves the motion shortened, and the response pass must begin
    // with the full one.
    const auto start = [&] {
        q->radius = 0.5f * h;
        q->centre = Add(entity->pos, w);
        q->motion = Add(move->velocity, work->displacement);
    };
    const auto free = [&] {
        entity->pos = Add(entity->pos, Add(work->displacement, move->velocity));
        work->standingLand = nullptr;
        work->standingObject = nullptr;
        return 0;
    };
    start();
    LandPolygonGather(q);
    if (!LandCollisionList || LandCollisionCount <= 0) return free();

    LandCollisionEntry local[kPlayerLandListMax];
    int count = 0;
    int marked = -1;
    for (int i = 0; i < LandCollisionCount && count < kPlayerLandListMax; ++i) {
        const LandCollisionEntry& e = LandCollisionList[i];
        if (e.flags & 0x2002) continue;
        // Land with an owner counts only if the owner's entity is a path surface; land without an
        // owner is kept.
        if (e.owner && !(e.owner->entity && (e.owner->entity->flags & kEntityPathSurface))) continue;
        local[count] = e;
        if (q->radius > 0.0f && LandObjectSphereHit(e.object, q, 0) && BrawlkinClimbOverHits(q)) marked = count;
        ++count;
    }
    if (count == 0) return free();

    LandCollisionEntry order[kPlayerLandListMax];
    const int n = PlayerLandOrder(local, count, marked, work, order);

    start();
    work->standingLand = nullptr;
    int result = 0;
    for (int i = 0; i < n; ++i)
        if (q->radius > 0.0f && LandObjectSphereHit(order[i].object, q, 0))
            result = BrawlkinClimbOverResponse(work, w, q, entity, result);
    // Whatever motion the hits left over is applied once here. With no hits this is the full
    // velocity plus displacement.
    entity->pos = Add(entity->pos, q->motion);
    return result;
}
