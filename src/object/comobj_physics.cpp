// The bounce physics of carried and thrown objects: gravity, damping, the
// six-way land probe around the object, bounces off floors, ceilings and
// walls, rolling, sleeping at rest and freezing while held; and the standard
// carryable object with its trigger child and the carried-object list.
#include "src/object/comobj_physics.h"

#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/player/player.h"
#include "src/world/set.h"

#include <cmath>
#include <cstring>

// Moves loose objects by the velocity in the task's work2 and the record in work3.
// ComObjPhysicsStep applies gravity and damping and moves the entity, then ComObjPhysicsLandStep
// probes the land and corrects position and velocity, walls last. The carryable object builds on
// this: its exec sets the held pose before the step, and its display applies the roll matrix the
// step built. Entity flag 0x8000 marks a held object and suspends its motion. CarriedObjectList
// stores addresses of entity positions, so a listed object has to leave the list in its
// destructor.
const qzVector* CarriedObjectList[kCarriedObjectSlots];

namespace {

constexpr const char* kSource = "comobj_physics";

qzMatrix Identity() { return qzMatrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}}; }

ComObjPhysics* PhysicsOf(const Task* task) { return static_cast<ComObjPhysics*>(task->work3); }
qzVector* VelocityOf(const Task* task) { return static_cast<qzVector*>(task->work2); }

bool AllAtMost(const qzVector& v, float limit) {
    return std::fabs(v.x) <= limit && std::fabs(v.y) <= limit && std::fabs(v.z) <= limit;
}
// Strict where AllAtMost is inclusive: a component of exactly the limit passes there and fails
// here, so gravity can be skipped while the land probe still runs.
bool AllBelow(const qzVector& v, float limit) {
    return std::fabs(v.x) < limit && std::fabs(v.y) < limit && std::fabs(v.z) < limit;
}
float Dot(const qzVector& a, const qzVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// An entity without collision data counts as disturbed, so the step never skips its gravity or its
// land probe on the grounds of sleep.
bool Disturbed(const EntityData* e) { return !e->colli || (e->colli->flags & kColliAccepted); }

// Sets rollStep for this frame from the horizontal velocity, after letting the object's tilt push
// that velocity a little. The step multiplies rollStep into roll once the object has moved.
void Roll(ComObjPhysics* ph, const EntityData* e, qzVector& v) {
    qzMatrix y = Identity(), m;
    qzMtxRotY(&y, e->rot.y);
    // Yaw first, then roll, the same order the display uses, so the tilt measured here is the one
    // seen on screen.
    qzMtxMul(&m, &y, &ph->roll);
    const qzVector up{0.0f, 0.1f, 0.0f};
    qzVector u;
    qzVecTransform(&m, &up, &u);
    if (u.y < 0.0f) {
        v.x += u.x;
        v.z += u.z;
    } else {
        v.x -= u.x;
        v.z -= u.z;
    }
    // The travel heading is taken relative to the yaw because the roll matrix is applied inside
    // the already yawed frame.
    const int h = static_cast<int>(std::atan2(v.x, v.z) * kQzAngPerRad) - e->rot.y;
    const float s = std::sqrt(v.x * v.x + v.z * v.z);
    // A full turn of 65536 takes 62.8 units of travel, about the circumference of a circle of
    // radius 10. At speed 1 the step is 1043, a little under 6 degrees.
    const auto roll = static_cast<std::int32_t>(s / 62.8f * 65536.0f);
    ph->rollStep = Identity();
    // Turning to the heading, pitching and turning back gives a rotation about the horizontal axis
    // across the travel, with no yaw left over.
    qzMtxRotY(&ph->rollStep, h);
    qzMtxRotX(&ph->rollStep, roll);
    qzMtxRotY(&ph->rollStep, -h);
}

// v reflected off the wall with the wall restitution, and the object spun.
void Bounce(const ComObjPhysics* ph, EntityData* e, qzVector& v, qzVector m, const qzVector& fallback) {
    // A zero normal has no direction to reflect about, so the caller's default stands in for it.
    if (qzVecLength(&m) == 0.0f) m = fallback;
    else qzVecNormalize(&m);
    // Only the part of v along the normal changes. With restitution 0.8, v (-1, 0, 0) and normal
    // (1, 0, 0), k is 1.6 and v.x becomes 0.6; motion along the wall is kept.
    const float k = -2.0f * ph->wallRestitution * Dot(v, m);
    v = {v.x + m.x * k, v.y + m.y * k, v.z + m.z * k};
    // The vertical part of the cross product of normal and reflected velocity tells to which side
    // the object leaves; a head-on hit gives 0 and takes the negative spin.
    const float cy = m.z * v.x - m.x * v.z;
    e->rot.y += cy < 0.0f ? ph->wallSpin : -ph->wallSpin;
}

// Handles two cases per side. A probe point in front of a wall but within the radius is eased out
// at once; one on or behind a wall is remembered, and the nearest such wall is resolved after the
// loop.
void Walls(ComObjPhysics* ph, EntityData* e, qzVector& v) {
    static const int kSlots[4] = {kLandAxisNegX, kLandAxisPosX, kLandAxisNegZ, kLandAxisPosZ};
    static const qzVector kDirs[4] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    static const qzVector kDefaults[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    const qzVector probe = ph->probe.point;
    int remembered = -1;
    float nearest = 0.0f;
    qzVector nearestPoint{}, nearestNormal{};
    for (int s = 0; s < 4; ++s) {
        const LandSurfaceHit& hit = ph->probe.hits[kSlots[s]];
        if (!hit.found) continue;
        const qzVector n = hit.normal;
        const float nd = Dot(n, kDirs[s]);
        // Keeps walls that face back at the probe direction within 60 degrees. A wall turned 45
        // degrees gives about -0.71 and passes; a zero normal gives 0 and is dropped.
        if ((ph->flags & kPhysWallsEitherWay) ? !(std::fabs(nd) > 0.5f) : !(nd < -0.5f)) continue;
        qzVector onPlane = probe;
        // The hit coordinate replaces one axis to give a point on the wall plane; the dot product
        // below then gives the signed perpendicular distance, negative behind the wall.
        if (s < 2) onPlane.x = hit.coordinate;
        else onPlane.z = hit.coordinate;
        const float len = qzVecLength(&n);
        const qzVector unit = len > 0.0f ? qzVector{n.x / len, n.y / len, n.z / len} : qzVector{};
        const float dist = Dot({probe.x - onPlane.x, probe.y - onPlane.y, probe.z - onPlane.z}, unit);
        if (dist <= 0.0f && std::fabs(dist) < ph->wallRadius) {
            if (remembered < 0 || std::fabs(dist) < nearest) {
                remembered = s;
                nearest = std::fabs(dist);
                nearestPoint = {probe.x - unit.x * dist, probe.y - unit.y * dist, probe.z - unit.z * dist};
                nearestNormal = n;
            }
            continue;
        }
        // The remembered wall will replace the position after the loop, so a push from a later
        // wall would be lost.
        if (remembered >= 0) continue;
        const float k = ph->wallRadius - dist;
        // A wall farther off than the radius neither pushes nor bounces: the
        // probe reports walls well beyond the object, which must not turn it.
        if (!(k >= 0.0f)) continue;
        // Eases out by 35 percent of the overlap: with radius 10, distance 8 and a unit normal
        // along x, k is 2 and the push is 0.7.
        e->pos.x += n.x * k * 0.35f;
        e->pos.z += n.z * k * 0.35f;
        ph->flags |= kPhysWall;
        // Skips the bounce when v already leads away from the wall; reflecting it then would send
        // the object back in.
        if (Dot(v, n) <= 0.0f) Bounce(ph, e, v, n, {1.0f, 0.0f, 0.0f});
    }
    if (remembered < 0) return;
    // Replaces the whole position, so pushes made earlier in the loop are dropped, while their
    // bounces stay in v.
    e->pos = nearestPoint;
    ph->flags |= kPhysWall;
    Bounce(ph, e, v, nearestNormal, kDefaults[remembered]);
}

} // namespace

// Returns a zeroed record filled with defaults, or null when the allocation fails. The caller owns
// it and frees it through ComObjPhysicsFree.
ComObjPhysics* ComObjPhysicsCreate(const qzVector* position) {
    auto* ph = static_cast<ComObjPhysics*>(MemCallocTagged(1, sizeof(ComObjPhysics), kSource, __LINE__));
    if (!ph) return nullptr;
    ph->roll = ph->rollStep = Identity();
    // This is kPhysBackFromLedge with kPhysCreated: the ledge test stays off until the first floor
    // contact clears the former.
    ph->flags = 0x500;
    // For an unrotated object the probe sits 5 above the origin, so floorReach puts the bottom at
    // pos.y and ceilingReach puts the top at pos.y + 20.
    ph->probeOffset = {0.0f, 5.0f, 0.0f};
    ph->ceilingReach = 15.0f;
    ph->wallRadius = 10.0f;
    ph->floorReach = -5.0f;
    ph->ledgeDepth = 50.0f;
    ph->wallRestitution = 0.8f;
    ph->floorRestitution = 0.7f;
    ph->floorFriction = 0.7f;
    ph->bounce = 0.1f;
    ph->wallSpin = 1024;
    ph->previous = *position;
    ph->groundNormal = {0.0f, 1.0f, 0.0f};
    return ph;
}

// Overwrites work3 without freeing it, so attach once per task. A failed allocation leaves null
// there, and the step then returns early.
void ComObjPhysicsAttach(Task* task) {
    if (task->work2) ObjectSetCarryKind(task->entity, 10);
    task->work3 = ComObjPhysicsCreate(&task->entity->pos);
}

void ComObjPhysicsFree(Task* task) {
    if (task->work3) MemFreeTagged(task->work3, kSource, __LINE__);
    task->work3 = nullptr;
}

// Needs the entity, the velocity and the record, and does nothing if one is missing. While the
// object is held, it neither moves, probes the land nor joins the collision list.
void ComObjPhysicsStep(Task* task) {
    EntityData* e = task->entity;
    ComObjPhysics* ph = PhysicsOf(task);
    qzVector* vp = VelocityOf(task);
    if (!e || !ph || !vp) return;
    qzVector& v = *vp;
    const bool disturbed = Disturbed(e);
    if (e->flags & 0x8000) {
        // Lets an object released during a time stop keep moving through it; the flag is dropped
        // further down once the stop ends.
        if (TimeStopMask) ph->flags |= kPhysMovesInTimeStop;
        v = {0.0f, 0.0f, 0.0f};
        // The cast to 16 bits makes the angle signed, so it shrinks toward 0 the short way: 0xF000
        // is -4096 and becomes -3686.
        e->rot.x = static_cast<std::int32_t>(0.9f * static_cast<float>(static_cast<std::int16_t>(e->rot.x)));
        e->rot.z = static_cast<std::int32_t>(0.9f * static_cast<float>(static_cast<std::int16_t>(e->rot.z)));
        ph->flags &= ~kPhysOnGround;
        ph->roll = ph->rollStep = Identity();
    } else {
        const bool frozen = !(ph->flags & kPhysMovesInTimeStop) && TimeStopMask;
        const bool slow = ph->flags & kPhysSlow;
        if (!frozen) {
            if (!(ph->flags & kPhysNoGravity)) {
                if (ph->flags & kPhysOnGround) {
                    if (ph->flags & kPhysRolling) Roll(ph, e, v);
                    v.y = std::fabs(v.y);
                    // Ends the bouncing: with restitution 0.3 a landing at 0.7 leaves 0.21, which
                    // becomes 0, while one at 1.0 leaves 0.3 and hops again.
                    if (v.y <= 0.24f) v.y = 0.0f;
                } else if (!((ph->flags & kPhysMaySleep) && AllAtMost(v, 0.001f) && !disturbed)) {
                    v.y -= slow ? 0.016f : 0.08f;
                }
            }
            v = {v.x * 0.997f, v.y * 0.997f, v.z * 0.997f};
            // An object let go at rest has zero velocity and would pass the sleep test in mid-air;
            // this push starts its fall.
            if ((ph->flags & kPhysMaySleep) && (ph->previousEntityFlags & 0x8000) && AllAtMost(v, 0.001f)) v.y = -0.264f;
            // Limits vertical speed both ways. Damping alone would allow a fall of over 26 per
            // step, so this is the limit that counts.
            if (std::fabs(v.y) > 2.45f) v.y = std::copysign(2.45f, v.y);
            const float f = slow ? 0.5f : 1.0f;
            e->pos = {e->pos.x + v.x * f, e->pos.y + v.y * f, e->pos.z + v.z * f};
            if (ph->flags & kPhysRolling) {
                qzMatrix a = ph->roll;
                qzMtxMul(&ph->roll, &a, &ph->rollStep);
            }
        }
        // Runs in a time stop too. When a sleeper skips it, the ground and ceiling flags of its
        // last probe stay as they were.
        if (!((ph->flags & kPhysMaySleep) && AllBelow(v, 0.001f) && !disturbed)) ComObjPhysicsLandStep(task);
        CollisionListAdd(task);
    }
    if (!TimeStopMask) ph->flags &= ~kPhysMovesInTimeStop;
    ph->previousEntityFlags = e->flags | (disturbed ? 0x8000u : 0u);
}

// Probes once, then corrects ceiling, floor or ledge, and walls from those same hits. It checks no
// pointers, so a direct caller must have entity, velocity and record in place.
void ComObjPhysicsLandStep(Task* task) {
    EntityData* e = task->entity;
    ComObjPhysics* ph = PhysicsOf(task);
    qzVector& v = *VelocityOf(task);
    qzVector& p = e->pos;
    ph->rotatedOffset = ph->probeOffset;
    ObjectOffsetRotate(&ph->rotatedOffset, e);
    ph->probe.point = {p.x + ph->rotatedOffset.x, p.y + ph->rotatedOffset.y, p.z + ph->rotatedOffset.z};
    if (ph->flags & kPhysProbeWater) {
        if (LandProbeSixWaysWater(&ph->probe)) ph->flags |= kPhysInWater;
        else ph->flags &= ~kPhysInWater;
    } else {
        LandProbeSixWays(&ph->probe);
    }
    const qzVector probe = ph->probe.point;

    ph->flags &= ~kPhysCeiling;
    const LandSurfaceHit& ceiling = ph->probe.hits[kLandAxisCeiling];
    const float top = probe.y + ph->ceilingReach;
    if (ceiling.found && ceiling.coordinate < top && ceiling.normal.y < 0.0f) {
        v.y = 0.0f;
        // Removes 30 percent of the overlap per step: a ceiling 3 below the top moves the object
        // down by 0.9.
        p.y -= (top - ceiling.coordinate) * 0.3f;
        ph->flags |= kPhysCeiling;
    }

    const LandSurfaceHit& floor = ph->probe.hits[kLandAxisFloor];
    const float bottom = probe.y + ph->floorReach;
    if ((ph->flags & kPhysKeepOnLedges) && !(ph->flags & kPhysBackFromLedge) &&
        (!floor.found || floor.coordinate < bottom - ph->ledgeDepth)) {
        // With no floor within ledgeDepth below the bottom, the object returns to where the last
        // land step left it, backs off by 0.4 of its velocity and stops. kPhysBackFromLedge keeps
        // this from repeating until a floor is touched.
        p = ph->previous;
        ph->flags |= kPhysOnGround | kPhysBackFromLedge;
        p.x -= v.x * 0.4f;
        p.z -= v.z * 0.4f;
        v = {0.0f, 0.0f, 0.0f};
        ph->groundNormal = {0.0f, 1.0f, 0.0f};
    } else {
        ph->flags &= ~kPhysOnGround;
        if (floor.found && floor.coordinate > bottom && !(floor.normal.y < 0.0f)) {
            // A fall of -1 with restitution 0.7 leaves 0.7 upward. The next step sees
            // kPhysOnGround and decides whether that is enough for another hop.
            v.y = -ph->floorRestitution * v.y;
            v.x *= ph->floorFriction;
            v.z *= ph->floorFriction;
            p.y += (floor.coordinate - bottom) * 0.3f;
            if (ph->flags & kPhysAlignToSlope) {
                e->rot.x = AngleApproach(floor.angleX, 0x80, e->rot.x);
                e->rot.z = AngleApproach(floor.angleZ, 0x80, e->rot.z);
            }
            ph->groundNormal = floor.normal;
            ph->flags &= ~kPhysBackFromLedge;
            ph->flags |= kPhysOnGround;
        } else {
            ph->groundNormal = {0.0f, 1.0f, 0.0f};
        }
    }

    Walls(ph, e, v);
    ph->previous = p;
}

// --- The carryable object ---

CollisionShape ComObjCylinderShape(std::uint8_t attribute, std::uint8_t contact, std::uint8_t damage,
                                   std::uint32_t flags, float centreY, float a, float b) {
    CollisionShape s{};
    s.attribute = attribute;
    s.kind = kShapeCylinder;
    s.contact = contact;
    s.damage = damage;
    s.flags = flags;
    s.centre = {0.0f, centreY, 0.0f};
    s.a = a;
    s.b = b;
    return s;
}

namespace {

CollisionShape TriggerShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x70;
    s.damage = 0xD2;
    s.flags = 0x448400;
    s.centre = {0.0f, 4.5f, 0.0f};
    s.a = 5.0f;
    return s;
}

const qzModel* ModelOf(const Task* task) { return static_cast<const qzModel*>(task->work4); }

} // namespace

// Clipping returns before any set-up is done. The flags stay in the entity's action, where the
// exec and the destructor read them, and the model and texture list are borrowed, not owned.
void ComObjSetupCarryable(Task* task, qzTexList* texList, const qzModel* model, std::int32_t value, std::uint8_t flags) {
    if ((flags & kCarryClip) && ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    e->action = flags;
    if (texList && model) task->display = ComObjCarryableDisplay;
    task->work4 = const_cast<qzModel*>(model);
    task->spare1.p = texList;
    task->exec = ComObjCarryableExec;
    task->destructor = ComObjCarryableRelease;
    if (auto* w = static_cast<TaskWork2*>(task->work2)) w->w[12].i = value;
    const CollisionShape shapes[2] = {
        ComObjCylinderShape(0, 0x70, 0, 0x788008, 5.0f, 10.0f, 6.0f),
        ComObjCylinderShape(0, (flags & kCarrySecondShape) ? 0x77 : 0, 0xD2, 0x8400, 4.5f, 2.5f, 6.0f),
    };
    CollisionInit(task, shapes, 2, 9);
    if (task->work2) ObjectSetCarryKind(e, 10);
    ComObjPhysics* ph = ComObjPhysicsCreate(&e->pos);
    task->work3 = ph;
    if (ph) {
        ph->floorRestitution = (flags & kCarryBouncy) ? 0.6f : 0.3f;
        ph->flags |= kPhysMaySleep;
        if (flags & kCarryRolling) ph->flags |= kPhysRolling;
    }
    if (!(flags & kCarryUnlisted)) {
        // Takes the first empty slot; when the list is full the object works as usual but stays
        // unlisted.
        for (const qzVector*& slot : CarriedObjectList) {
            if (slot) continue;
            slot = &e->pos;
            break;
        }
    }
    if (Task* child = TaskCreateChild(kTaskEntity, ComObjBoxChildExec, task)) {
        child->entity->pos = e->pos;
        child->entity->mode = 6;
        const CollisionShape trigger = TriggerShape();
        CollisionInit(child, &trigger, 1, 1);
    }
}

void ComObjCarryableExec(Task* task) {
    EntityData* e = task->entity;
    if ((e->action & kCarryClip) && ClipObjectByPlacementRange(task)) return;
    const bool held = e->flags & 0x8000;
    if (held) {
        const int i = PlayerIndexByHeldObject(task);
        if (i >= 0) {
            // The display reads the holder's index from here to tilt the object with the player.
            e->command = static_cast<std::uint8_t>(i);
            if (PlayerEntities[i]) e->rot.y = 0x4000 - PlayerEntities[i]->rot.y;
            if (task->setEntry) task->setEntry->flags |= 0x20;
        }
    }
    ComObjPhysicsStep(task);
    // Comes after the step so that the trigger child gets this frame's position; it relies on that
    // child being the task's first.
    if (Task* child = task->firstChild; child && child->entity) {
        child->entity->pos = e->pos;
        child->entity->action = held ? 1 : 0;
    }
}

void ComObjCarryableDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzModel* model = ModelOf(task);
    if (!model) return;
    qzTexListSetCurrent(static_cast<qzTexList*>(task->spare1.p));
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->flags & 0x8000) {
        if (const EntityData* holder = e->command < 2 ? PlayerEntities[e->command] : nullptr) {
            qzMtxRotZOrTop(nullptr, holder->rot.z);
            qzMtxRotXOrTop(nullptr, holder->rot.x);
        }
    }
    qzMtxRotYOrTop(nullptr, e->rot.y);
    const float* c = model->center;
    // Moves the pivot to the model's centre so that the roll turns about it and not about the
    // origin; the opposite shift below undoes it.
    qzMtxTranslateOrTop(nullptr, c[0], c[1], c[2]);
    if (const ComObjPhysics* ph = PhysicsOf(task)) {
        qzMatrix top;
        qzMtxGet(&top);
        qzMtxMul(qzMatrixStack.top, &top, &ph->roll);
    }
    qzMtxTranslateOrTop(nullptr, -c[0], -c[1], -c[2]);
    ModelDrawSorted(model);
    qzMtxPop();
}

void ComObjCarryableRelease(Task* task) {
    if (!(task->entity->action & kCarryUnlisted)) {
        // Matches by address, so only this entity's own entry is cleared and an unlisted object
        // changes nothing.
        for (const qzVector*& slot : CarriedObjectList)
            if (slot == &task->entity->pos) slot = nullptr;
    }
    ComObjPhysicsFree(task);
    task->work4 = nullptr;
    task->spare1.p = nullptr;
}
