// The common enemy work: creation with its defaults, the destructor, the
// per-tag counters, and the land probe with the ceiling, floor and wall
// responses that enemies, their shots and the walkers' shots share.
#include "src/world/enemy_work.h"

#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/angles.h"
#include "src/core/task.h"

#include <cmath>

// Supplies the record an enemy task keeps in work slot 2 and the contact steps that move its
// entity against land. EnemyGroundProbe writes the world point and six hits into the work, and the
// ceiling, floor and wall responses read them, so the probe has to run first. The responses move
// the entity but not the probe point, so their corrections within a step add up from the same
// measurement. Each push is a fraction of the overlap, which spreads a deep contact over several
// steps.
std::uint8_t EnemyTagCounters[kEnemyTags];

int (*ExplosionHitHook)(const qzVector* position);
void (*EnemyLockOnReleaseHook)(EnemyWork* work);
Task* (*EnemyExplosionHook)(const qzVector* position, int kind);

EnemyWork* EnemyInit(Task* task) {
    auto* w = static_cast<EnemyWork*>(MemCallocTagged(1, sizeof(EnemyWork), "enemy_work", __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return nullptr;
    }
    task->work2 = w;
    if (task->entity) w->home = task->entity->pos;
    w->catcher = w->tag = 0xFF;
    // Starting suspended keeps the ledge guard quiet until the first floor contact, so an enemy
    // created in the air is not taken for one that walked off an edge.
    w->flags = kEnemyLedgeSuspended;
    w->auxF0 = 3.0f;
    w->probeOffset = {0.0f, 5.0f, 0.0f};
    w->headHeight = 10.0f;
    w->wallRadius = 15.0f;
    w->footOffset = -1.0f;
    w->ledgeDrop = 50.0f;
    w->wallBounce = 0.7f;
    w->floorBounce = 0.9f;
    w->floorFriction = 0.8f;
    w->gravity = 0.1f;
    w->wallTurn = 0x400;
    w->turnStep = 0x100;
    w->sightAngle = 0x38E3;
    w->sightRange2 = 22500.0f;
    w->nearRange2 = 1225.0f;
    return w;
}

void EnemyDestructor(Task* task) {
    if (auto* w = static_cast<EnemyWork*>(task->work2)) {
        if (w->lockOnMarker && EnemyLockOnReleaseHook) EnemyLockOnReleaseHook(w);
        if (w->flags & kEnemyCounted) {
            // The tag is a byte, so it stays inside the 256 counters, but it must not change while
            // the enemy is counted or another tag's counter drops. Clearing the flag prevents a
            // second decrement.
            --EnemyTagCounters[w->tag];
            w->flags = static_cast<std::uint16_t>(w->flags & ~kEnemyCounted);
        }
    }
    SeStopByOwner(task);
}

void EnemyWorkMarkCaptured(Task* enemy, int player) {
    if (!enemy) return;
    if (enemy->entity) enemy->entity->flags |= 0x4;
    if (auto* w = static_cast<EnemyWork*>(enemy->work2)) {
        w->flags |= kEnemyCaptured;
        w->catcher = static_cast<std::uint8_t>(player);
    }
}

void EnemyGroundProbe(EnemyWork* w, EntityData* e) {
    // The offset turned about y, then x, then z.
    qzMatrix m = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
    // Each rotation multiplies on the right, so the last call acts on the offset first.
    qzMtxRotZ(&m, e->rot.z);
    qzMtxRotX(&m, e->rot.x);
    qzMtxRotY(&m, e->rot.y);
    qzVector p;
    qzPointTransform(&m, &w->probeOffset, &p, 1);
    w->probe.point = {p.x + e->pos.x, p.y + e->pos.y, p.z + e->pos.z};
    if (!(w->flags & kEnemyWaterFloor)) {
        LandProbeSixWays(&w->probe);
        return;
    }
    if (LandProbeSixWaysWater(&w->probe)) w->flags |= kEnemyOnWater;
    else w->flags = static_cast<std::uint16_t>(w->flags & ~kEnemyOnWater);
}

void EnemyCeilingResponse(EnemyWork* w, EntityData* e) {
    w->flags = static_cast<std::uint16_t>(w->flags & ~kEnemyCeilingTouch);
    const float head = w->probe.point.y + w->headHeight;
    const float ceiling = w->probe.hits[kProbeCeiling].coordinate;
    if (ceiling < head) {
        w->velocity.y = 0.0f;
        // A head 2 units above the ceiling is lowered by 0.6.
        e->pos.y -= (head - ceiling) * 0.3f;
        w->flags |= kEnemyCeilingTouch;
    }
}

void EnemyFloorResponse(EnemyWork* w, EntityData* e) {
    const LandSurfaceHit& floor = w->probe.hits[kProbeFloor];
    const float foot = w->probe.point.y + w->footOffset;
    // With the default drop of 50, a foot at 99 trips the guard when the floor is below 49 or none
    // was found.
    if ((w->flags & kEnemyLedgeGuard) && !(w->flags & kEnemyLedgeSuspended) &&
        (!floor.found || floor.coordinate < foot - w->ledgeDrop)) {
        e->pos = w->prevPos;
        e->pos.x -= w->velocity.x * 0.4f;
        e->pos.z -= w->velocity.z * 0.4f;
        w->velocity = {0.0f, 0.0f, 0.0f};
        // Suspending the guard here stops it from firing again until the floor branch below clears
        // the flag.
        w->flags |= kEnemyLanded | kEnemyLedgeSuspended;
        w->floorNormal = {0.0f, 1.0f, 0.0f};
        return;
    }
    w->flags = static_cast<std::uint16_t>(w->flags & ~kEnemyLanded);
    if (floor.coordinate > foot) {
        // With the default factors a fall of -2 becomes a rise of 1.8, and sideways speed keeps 80
        // percent.
        w->velocity.y = -w->floorBounce * w->velocity.y;
        w->velocity.x *= w->floorFriction;
        w->velocity.z *= w->floorFriction;
        e->pos.y += (floor.coordinate - foot) * 0.3f;
        if (w->flags & kEnemyTiltToFloor) {
            e->rot.x = AngleApproach(floor.angleX, 0x80, e->rot.x);
            e->rot.z = AngleApproach(floor.angleZ, 0x80, e->rot.z);
        }
        w->floorNormal = floor.normal;
        w->flags = static_cast<std::uint16_t>((w->flags & ~kEnemyLedgeSuspended) | kEnemyLanded);
        return;
    }
    w->floorNormal = {0.0f, 1.0f, 0.0f};
}

namespace {

struct WallSide {
    EnemyProbeHit hit;
    int axis;    // 0 x, 2 z
    float facing; // the normal's sign along the axis that faces the enemy
};
constexpr WallSide kWallSides[4] = {
    {kProbeWallMinusX, 0, 1.0f},
    {kProbeWallPlusX, 0, -1.0f},
    {kProbeWallMinusZ, 2, 1.0f},
    {kProbeWallPlusZ, 2, -1.0f},
};

float Component(const qzVector& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

} // namespace

void EnemyWallResponse(EntityData* e, EnemyWork* w) {
    w->flags = static_cast<std::uint16_t>(w->flags & ~kEnemyWallTouch);
    for (const WallSide& side : kWallSides) {
        const LandSurfaceHit& hit = w->probe.hits[side.hit];
        if (!hit.found) continue;
        const qzVector& n = hit.normal;
        // Skips surfaces that face away from the enemy or, for a unit normal, lean 60 degrees or
        // more from the axis.
        if (!(Component(n, side.axis) * side.facing > 0.5f)) continue;
        // The plane through the probe point moved onto the hit along the axis.
        qzVector onPlane = w->probe.point;
        (side.axis == 0 ? onPlane.x : onPlane.z) = hit.coordinate;
        const qzVector& p = w->probe.point;
        // The hit was measured along an axis; projecting on the normal gives the distance square
        // to the wall. With normal (0.8, 0, 0.6) and a hit 10 away along x it is 8, so a radius of
        // 15 overlaps by 7.
        const float distance = (p.x - onPlane.x) * n.x + (p.y - onPlane.y) * n.y + (p.z - onPlane.z) * n.z;
        const float penetration = w->wallRadius - distance;
        if (!(penetration > 0.0f)) continue;
        e->pos.x += 0.35f * penetration * n.x;
        e->pos.z += 0.35f * penetration * n.z;
        w->flags |= kEnemyWallTouch;
        qzVector& v = w->velocity;
        // An enemy already moving away is still pushed out but keeps its velocity; reflecting it
        // again would send it back into the wall.
        if (!(v.x * n.x + v.y * n.y + v.z * n.z < 0.0f)) continue;
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        const qzVector u = length > 0.0f ? qzVector{n.x / length, n.y / length, n.z / length} : qzVector{1.0f, 0.0f, 0.0f};
        // A wallBounce of 1 mirrors the speed into the wall and 0.5 just cancels it; the default
        // 0.7 turns -1 into 0.4.
        const float k = -2.0f * (u.x * v.x + u.y * v.y + u.z * v.z) * w->wallBounce;
        const qzVector added = {u.x * k, u.y * k, u.z * k};
        v = {v.x + added.x, v.y + added.y, v.z + added.z};
        // The sign tells to which side the bounce bent the path; a head-on hit gives zero and
        // turns by plus wallTurn.
        const float crossY = v.z * added.x - v.x * added.z;
        e->rot.y += crossY > 0.0f ? -w->wallTurn : w->wallTurn;
    }
}
