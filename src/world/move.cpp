// The move work of enemies and objects: integration, land probes, ground and
// wall response, and turning.
#include "src/world/move.h"

#include <cmath>
#include <cstring>

#include "graphics/math/qz_geometry.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/camera_view.h"
#include "src/core/player_slots.h"

namespace {
// Moves an entity by the velocity kept in its task's MoveWork, then corrects position and velocity
// against the land. MoveCollideStep probes six ways from a raised origin, lifts the entity onto
// the floor and pushes it out of walls, each stage reading the probes the first one stored. The
// ground and wall flags it leaves decide whether the next MoveIntegrate may put the entity to
// rest, and a resting entity skips the collision step. MoveWorkCreate must have filled work2
// before integration or collision runs. The turning functions share one yaw step toward a point.
constexpr float kK = 10430.38043493439f;
constexpr float kRestSpeed = 0.01f;
constexpr float kFlatGroundY = 0.78f;
constexpr float kWallFacing = -0.2f;
constexpr float kWallBehind = 0.2f;
constexpr float kWallReach = 8.0f;
constexpr float kPushShare = 0.95f;
constexpr float kFacingWallCos = -0.07071136f;
constexpr std::uint16_t kEntityContact = 0x1;

MoveWork* Work(Task* task) { return static_cast<MoveWork*>(task->work2); }

float Dot(const qzVector& a, const qzVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The axis of each probe direction, in LandAxis order.
constexpr qzVector kAxes[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
constexpr bool kNegative[6] = {true, false, true, false, true, false};

float AxisCoord(const qzVector& v, int axis) { return axis < 2 ? v.x : axis < 4 ? v.y : v.z; }
void AxisCoordSet(qzVector& v, int axis, float c) { (axis < 2 ? v.x : axis < 4 ? v.y : v.z) = c; }

// Yaw 0 looks along +z and height is ignored. The factor makes a half turn 32768, so a target
// straight along +x gives about 16384.
int YawToward(const EntityData* from, const qzVector& to) {
    return static_cast<int>(kK * std::atan2(to.x - from->pos.x, to.z - from->pos.z));
}

// The target yaw is stored even when the rate stops short of it, and the difference is measured
// after the step, so 0 means the entity now faces the target.
int TurnToward(Task* task, const qzVector& target, int rate) {
    EntityData* e = task->entity;
    const int yaw = YawToward(e, target);
    Work(task)->targetYaw = yaw;
    e->rot.y = AngleApproach(yaw, rate, e->rot.y);
    return AngleDiffAbs(e->rot.y, yaw);
}

// Whether the gathered piece is near enough to probe: a piece whose model has
// a bounding radius only within that radius grown by the object's largest scale.
bool CandidateInReach(const LandCollisionEntry& c, const qzVector& origin) {
    const qzObject* object = c.object;
    const auto* model = object ? static_cast<const qzBasicModel*>(object->model.get()) : nullptr;
    // Without a usable radius the piece cannot be ruled out by distance, so it is probed.
    if (!model || model->radius <= 0.0f) return true;
    const float scale = std::fmax(std::fmax(object->scl[0], object->scl[1]), object->scl[2]);
    const qzVector centre = LandDynamicCentre(&c, false);
    const qzVector d = {origin.x - centre.x, origin.y - centre.y, origin.z - centre.z};
    return std::sqrt(Dot(d, d)) <= model->radius * scale;
}

// Pushes the position horizontally along the wall normal by `amount`.
void PushAlong(qzVector& pos, const qzVector& n, float amount) {
    // The normal's y part is left out, so a leaning wall moves the entity by less than the amount:
    // normal (0.8, 0.6, 0) and amount 1 give 0.8.
    pos.x += n.x * amount;
    pos.z += n.z * amount;
}
} // namespace

MoveWork* MoveWorkCreate(Task* task) {
    auto* work = static_cast<MoveWork*>(MemAllocTagged(sizeof(MoveWork), "..\\..\\src\\move", 64));
    if (!work) return nullptr;
    std::memset(static_cast<void*>(work), 0, sizeof(MoveWork));
    work->turnRate = 256;
    work->probeHeight = 3.0f;
    work->ownerValue1 = 3.0f;
    work->radius = 2.2f;
    // Cancels the probe height of 3, so by default the bottom lies at the entity's own y.
    work->footOffset = -3.0f;
    work->ownerValue2 = 40.0f;
    // Responses use twice this factor: 0.5 would just stop the motion into the wall, 0.8 returns
    // 60% of it.
    work->wallRestitution = 0.8f;
    work->groundRestitution = 0.9f;
    work->ownerValue3 = 0.2f;
    work->friction = 0.8f;
    task->work2 = work;
    return work;
}

void MoveGravitySet(Task* task, float value) { Work(task)->gravity = value; }

void MoveIntegrate(Task* task) {
    MoveWork* w = Work(task);
    EntityData* e = task->entity;
    w->acceleration.y += w->gravity;
    w->velocity.x += w->acceleration.x;
    w->velocity.y += w->acceleration.y;
    w->velocity.z += w->acceleration.z;
    w->acceleration = {0.0f, 0.0f, 0.0f};

    if (w->flags & kMoveRestAllowed) {
        if (w->flags & kMoveAtRest) {
            const bool woken = (CollisionInfoFlags(e->colli) & 0x10) != 0;
            // The speed already includes this frame's acceleration, so a push above the limit
            // wakes the entity and moves it in the same frame.
            if (!woken && std::sqrt(Dot(w->velocity, w->velocity)) <= kRestSpeed) return;
            w->flags &= ~kMoveAtRest;
        } else if ((w->flags & kMoveTouchedGround) && !(w->flags & kMoveTouchedWall)) {
            // Only horizontal speed counts, since the ground bounce can leave some vertical speed;
            // going to rest drops that too.
            const float horizontal = std::sqrt(w->velocity.x * w->velocity.x + w->velocity.z * w->velocity.z);
            if (horizontal < kRestSpeed) {
                w->velocity = {0.0f, 0.0f, 0.0f};
                w->flags |= kMoveAtRest;
                return;
            }
        }
    }
    e->pos.x += w->velocity.x;
    e->pos.y += w->velocity.y;
    e->pos.z += w->velocity.z;
}

float MoveDistToTarget(Task* task) {
    const qzVector& p = task->entity->pos;
    const qzVector& t = Work(task)->targetPoint;
    const qzVector d = {t.x - p.x, t.y - p.y, t.z - p.z};
    const float sq = Dot(d, d);
    return sq > 0.0f ? std::sqrt(sq) : 0.0f;
}

int MoveTurnToTarget(Task* task, int rate) { return TurnToward(task, Work(task)->targetPoint, rate); }

// A missing player also returns 0, the same as a finished turn.
int MoveTurnToPlayer(Task* task, int player, int rate) {
    if (player < 0 || player >= 8 || !PlayerEntities[player]) return 0;
    return TurnToward(task, PlayerEntities[player]->pos, rate);
}

int MoveTurnToFocus(Task* task) { return MoveTurnToPlayer(task, 0, Work(task)->turnRate); }

int MoveAngleToPlayer(Task* task, int player) {
    if (player < 0 || player >= 8 || !PlayerEntities[player]) return 0;
    return YawToward(task->entity, PlayerEntities[player]->pos);
}

// The order matters: the probe fills the hits, the ground stage may raise the entity, and the wall
// stage measures from the raised position. At rest nothing runs, so the contact flags and probes
// of the last step stay as they were.
void MoveCollideStep(Task* task) {
    MoveWork* w = Work(task);
    if (w->flags & kMoveAtRest) return;
    task->entity->flags &= static_cast<std::uint16_t>(~kEntityContact);
    w->stepWord = 0;
    MoveGroundProbe(task);
    MoveCollisionSetup(task);
    MoveCollide(task);
}

void MoveGroundProbe(Task* task) {
    MoveWork* w = Work(task);
    w->flags &= static_cast<std::uint16_t>(~kMoveWater);
    const qzVector origin = {task->entity->pos.x, task->entity->pos.y + w->probeHeight, task->entity->pos.z};
    w->probeOrigin = origin;
    for (int a = 0; a < 6; ++a) {
        w->probes[a] = w->saved[a];
        w->probes[a].found = 0;
        // Starting far off on the probe's own side makes a nearby hit win, and leaves a missing
        // floor far below the entity.
        w->probes[a].coordinate = kNegative[a] ? -kMoveProbeFar : kMoveProbeFar;
    }
    w->waterHeight = kMoveNoWater;

    LandGatherNearPoint(origin.x, origin.y, origin.z, 1.0f);
    for (int i = 0; LandCollisionList && i < LandCollisionCount; ++i) {
        const LandCollisionEntry& c = LandCollisionList[i];
        if (!CandidateInReach(c, origin)) continue;
        LandSixAxisQuery query{};
        query.point = origin;
        if (!LandObjectSixAxisHit(&query, c.object)) continue;
        const LandSurfaceHit* hits = query.hits;
        const bool water = (c.flags & kLandWater) != 0;
        for (int a = 0; a < 6; ++a) {
            if (!hits[a].found) continue;
            if (water && a == kLandAxisPosX) continue;
            if (water && (a == kLandAxisFloor || a == kLandAxisCeiling)) {
                // Water sets the height and flag instead of the floor probe, so it never holds the
                // entity up. With several water pieces the last one hit gives the height.
                if (hits[kLandAxisFloor].found) w->waterHeight = hits[kLandAxisFloor].coordinate;
                w->flags |= kMoveWater;
                continue;
            }
            const float o = AxisCoord(origin, a);
            if (std::fabs(hits[a].coordinate - o) < std::fabs(w->probes[a].coordinate - o)) w->probes[a] = hits[a];
        }
    }
}

void MoveCollisionSetup(Task* task) {
    MoveWork* w = Work(task);
    EntityData* e = task->entity;
    w->flags &= static_cast<std::uint16_t>(~kMoveTouchedGround);
    const LandSurfaceHit& ground = w->probes[kLandAxisFloor];
    const float bottom = e->pos.y + w->probeHeight + w->footOffset;
    // Touching exactly is not contact. With no floor found the coordinate is -1000000, which ends
    // the stage here for ordinary heights.
    if (!(bottom < ground.coordinate)) return;

    e->pos.y += ground.coordinate - bottom;
    const bool sloped = (w->flags & kMoveSlopedGround) != 0;
    qzVector& v = w->velocity;
    if (!sloped || ground.normal.y > kFlatGroundY) {
        // With the default 0.9, a fall of -10 becomes -10 + 18 = 8.
        v.y = v.y - 2.0f * v.y * w->groundRestitution;
    } else {
        const float k = -2.0f * w->groundRestitution * Dot(ground.normal, v);
        v.x += ground.normal.x * k;
        v.y += ground.normal.y * k;
        v.z += ground.normal.z * k;
    }
    if (!sloped) {
        v.x *= w->friction;
        v.z *= w->friction;
    }
    // One contact uses up the slope flag; it must be set again for the next contact to get the
    // slope response.
    w->flags &= static_cast<std::uint16_t>(~kMoveSlopedGround);
    e->flags |= kEntityContact;
    w->flags |= kMoveTouchedGround;
}

// Handles the four side probes in turn. Each push moves the entity before the next wall is
// measured, so in a corner the later distances include the earlier pushes.
void MoveCollide(Task* task) {
    MoveWork* w = Work(task);
    EntityData* e = task->entity;
    w->flags &= static_cast<std::uint16_t>(~(kMoveTouchedWall | kMoveFacingWall));
    static constexpr int kWallAxes[4] = {kLandAxisNegX, kLandAxisPosX, kLandAxisNegZ, kLandAxisPosZ};
    for (int a : kWallAxes) {
        const LandSurfaceHit& hit = w->probes[a];
        if (!hit.found) continue;
        qzVector wallPoint = w->probeOrigin;
        AxisCoordSet(wallPoint, a, hit.coordinate);
        const qzPlane plane = {wallPoint, hit.normal};
        // Near -1 the surface faces back at the probe, near 1 it is seen from behind; between -0.2
        // and 0.2 it is too edge-on to push.
        const float c = Dot(hit.normal, kAxes[a]);
        float push = 0.0f;
        if (c < kWallFacing) {
            const float d = qzPointPlaneDistanceFoot(&plane, nullptr, &e->pos);
            // With radius 2.2 and distance 1.2 the push is 1.0 * 0.95, leaving a slight overlap.
            if (w->radius - d > 0.0f) push = (w->radius - d) * kPushShare;
        } else if (c > kWallBehind) {
            const float d = qzPointPlaneDistanceFoot(&plane, nullptr, &e->pos);
            // From behind, the push covers the distance back through the wall plus the radius; the
            // reach limit leaves walls farther off alone.
            if (d + w->radius < kWallReach) push = (d + w->radius) * kPushShare;
        }
        if (push == 0.0f) continue;

        PushAlong(e->pos, hit.normal, push);
        w->flags |= kMoveTouchedWall;
        const qzVector facing = {qzSinAng(e->rot.y), 0.0f, qzCosAng(e->rot.y)};
        // True when the entity looks more than about 94 degrees away from the normal, that is,
        // into the wall. The last such wall in the loop is the one kept.
        if (Dot(hit.normal, facing) < kFacingWallCos) {
            w->wallPoint = wallPoint;
            w->wallNormal = hit.normal;
            w->flags |= kMoveFacingWall;
        }
        qzVector& v = w->velocity;
        // Only motion into the wall is reflected; doing it to an entity already leaving would send
        // it back in.
        if (Dot(v, hit.normal) < 0.0f) {
            qzVector n = hit.normal;
            if (qzVecLength(&n) == 0.0f) {
                n = {1.0f, 0.0f, 0.0f};
            } else {
                qzVecNormalize(&n);
            }
            const float k = -2.0f * w->wallRestitution * Dot(v, n);
            v.x += n.x * k;
            v.y += n.y * k;
            v.z += n.z * k;
        }
    }
}

// t is not clamped: between 0 and 10, a t of 1.5 gives 15.
void MoveLerpToward(const qzVector* from, const qzVector* to, float t, qzVector* out) {
    const qzVector d = {to->x - from->x, to->y - from->y, to->z - from->z};
    if (Dot(d, d) == 0.0f) {
        *out = *from;
        return;
    }
    *out = {from->x + t * d.x, from->y + t * d.y, from->z + t * d.z};
}

int PointInViewCone(const qzVector* point, float radius) {
    if (CameraViewIndex < 0 || CameraViewIndex >= kCameraMax) return 0;
    const CameraView* camera = CameraViews[CameraViewIndex];
    if (!camera) return 0;
    const qzVector d = {point->x - camera->position.x, point->y - camera->position.y, point->z - camera->position.z};
    const float distSq = Dot(d, d);
    const float lengths = std::sqrt(distSq) * qzVecLength(&camera->direction);
    const float cosine = lengths > 0.0f ? Dot(d, camera->direction) / lengths : 1.0f;
    const int angle = static_cast<int>(kK * std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine))));
    // The radius shortens the near limit: at radius 0 the point must be 50 away, at radius 30 only
    // 40, since 1600 + 900 = 2500.
    return angle > 0x238D && distSq + radius * radius >= 2500.0f ? 1 : 0;
}
