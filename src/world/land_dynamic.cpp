// Moving land, the near lists and gravity: objects register their models as
// moving land; each step the land near the players is gathered into the near
// lists, from which every query re-gathers the collision list around its own
// point. Beside them the gravity direction, the carriable-object marks and
// the fall-and-slide steps of loose objects.
#include <cmath>
#include <cstring>

#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/world/land.h"
#include "src/world/land_cast.h"

namespace {
// The cast is unchecked, so land objects must carry basic models. A null object or one without a
// model gives null, which the callers test before they read a centre or radius.
const qzBasicModel* ModelOf(const qzObject* o) {
    return o ? static_cast<const qzBasicModel*>(o->model.get()) : nullptr;
}

void Identity(qzMatrix* m) {
    std::memset(m, 0, sizeof *m);
    m->m[0] = m->m[5] = m->m[10] = 1.0f;
}

float Dist2(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Null counts as not deleting, so an owner without a parent passes the gather's test.
bool Deleting(const Task* t) { return t && t->exec == TaskDelete; }

// Reference points of the per-step gather: the players present, else camera 0.
int ReferencePoints(qzVector points[2]) {
    // With neither a player nor camera 0 the count is 0, and the per-step gather then lists no
    // land.
    int n = 0;
    for (int i = 0; i < 2; ++i)
        if (PlayerEntities[i]) points[n++] = PlayerEntities[i]->pos;
    if (n == 0 && CameraViews[0]) points[n++] = CameraViews[0]->position;
    return n;
}

// The collision part of the current table: [from, to).
void CollisionPart(int* from, int* to) {
    const LandTable* t = LandCurrentTable;
    *from = t->drawnCount < 0 ? 0 : t->drawnCount;
    *to = t->count;
}

// Water is measured on the horizontal plane alone, so a point far above or below it still counts
// as near.
float TableDistance(const LandEntry& e, const qzVector& p) {
    const float dx = p.x - e.centre[0], dz = p.z - e.centre[2];
    const float dy = (e.flags & kLandWater) ? 0.0f : p.y - e.centre[1];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// False means the list is full and the entry was not stored; the gathers stop at that point.
bool Append(const LandCollisionEntry& e) {
    if (LandCollisionCount >= kLandCollisionMax) return false;
    LandCollisionList[LandCollisionCount++] = e;
    return true;
}

// The loose-object variants.
struct LooseStep {
    // The probe sphere starts `probe` above the object's origin, along its own up axis, and
    // `landing` is taken off again after a contact. In the plain variant 2.48 against a radius of
    // 2.5 starts the sphere 0.02 inside the floor, so an object already at rest still meets it.
    float gravity, airFactor, probe, radius, landing;
    bool storesForce, stillOnGroundWithoutForce, stillOnGround, offSkipsAll;
};
constexpr LooseStep kPlain = {-0.02f, 0.996f, 2.48f, 2.5f, 2.5f, true, false, false, true};
constexpr LooseStep kDamped = {-0.1f, 0.98f, 4.9f, 5.0f, 5.0f, false, true, false, false};
constexpr LooseStep kLarge = {-0.1f, 0.98f, 14.9f, 5.0f, 15.0f, false, false, true, false};

// One step of a loose object. The second work area holds its velocity, then the force for this
// step. The velocity is updated first, then a sphere is cast along velocity plus force, and the
// contact decides the new position, the rotation and ground bit 0x1.
void LooseObjectStep(Task* task, const LooseStep& v) {
    EntityData* e = task->entity;
    auto* work = static_cast<qzVector*>(task->work2);
    if (!e || !work) return;
    qzVector& velocity = work[0];
    qzVector& force = work[1];
    // Variants are told apart by address, so a copy of one of the constants would not get its
    // special cases.
    const bool plain = &v == &kPlain;
    bool skipMove = false;
    // With 0x8000 set, the plain variant leaves at once and keeps its force, the large one skips
    // the move but still clears the force below, and the damped one moves as usual. None of them
    // enters the collision list.
    if (e->flags & 0x8000) {
        if (plain || &v == &kLarge) {
            e->flags &= ~0x1;
            if (plain) return;
            skipMove = true;
        }
    }
    if (!skipMove) {
        const bool ground = e->flags & 0x1;
        const float g = ground ? 0.0f : v.gravity;
        if (ground) velocity.y = 0.0f;
        // This overwrites the vertical force given by others, and must come before the zero-force
        // test below.
        if (v.storesForce) force.y = g;
        if (ground) {
            velocity.x *= 0.1f;
            velocity.z *= 0.1f;
            // Sliding ends quickly: a speed of 8 drops to 0.8 and becomes 0, while 20 drops to 2
            // and is stopped in the next grounded step.
            if (std::fabs(velocity.x) <= 1.0f) velocity.x = 0.0f;
            if (std::fabs(velocity.z) <= 1.0f) velocity.z = 0.0f;
        } else {
            velocity.x *= v.airFactor;
            velocity.z *= v.airFactor;
        }
        // The fall speed is capped at 6 per step; from rest, the plain variant takes about 300
        // steps to reach it and the others about 60.
        velocity.y = std::fmax(-6.0f, std::fmin(6.0f, velocity.y + g));
        const bool zeroForce = force.x == 0.0f && force.y == 0.0f && force.z == 0.0f;
        // A grounded large object is not cast at all, and a damped one just when a force acts on
        // it. Both keep their ground bit meanwhile, even if the land under them moves away. The
        // plain variant casts every time.
        if (!(ground && ((v.stillOnGroundWithoutForce && zeroForce) || v.stillOnGround))) {
            qzVector start = {0.0f, v.probe, 0.0f};
            ObjectOffsetRotate(&start, e);
            start = {start.x + e->pos.x, start.y + e->pos.y, start.z + e->pos.z};
            qzVector move = {velocity.x + force.x, velocity.y + force.y, velocity.z + force.z};
            // The cast turns this copy, so that a mere slide along a wall leaves the object's own
            // rotation alone.
            qzAngle3 angles = e->rot;
            const int result = LandRayCast(&start, &move, &angles, v.radius);
            const bool onObject = (e->flags & 0x2) != 0;
            // With 0x2 set, landing needs a ground contact and a wall alone makes the object
            // slide. Without it, a wall contact counts as landing too.
            const bool landed = onObject ? (result & 1) != 0 : result != 0;
            const bool slid = onObject && (result & 2);
            if (landed || slid) {
                // The rotation must be taken over before the offset is turned, since the offset
                // follows the object's new up axis.
                if (landed) e->rot = angles;
                qzVector off = {0.0f, v.landing, 0.0f};
                ObjectOffsetRotate(&off, e);
                e->pos = {start.x + move.x - off.x, start.y + move.y - off.y, start.z + move.z - off.z};
            }
            if (landed) {
                e->flags |= 0x1;
            } else {
                if (slid && plain) {
                    velocity.x *= 0.1f;
                    velocity.z *= 0.1f;
                }
                // Without a contact the object moves by its velocity alone; the force only
                // lengthened the cast. After a slide the position is already set above.
                if (!slid) e->pos = {e->pos.x + velocity.x, e->pos.y + velocity.y, e->pos.z + velocity.z};
                e->flags &= ~0x1;
                e->rot.x = 0;
                e->rot.z = 0;
            }
        }
    }
    if (!(e->flags & 0x8000)) CollisionListAdd(task);
    e->flags &= ~0x38;
    // A force lasts for one step and has to be set again before the next.
    force = {0.0f, 0.0f, 0.0f};
}
} // namespace

qzVector GravityBaseDirection = {0.0f, -1.0f, 0.0f};
std::int32_t GravityBaseAngleX;
std::int32_t GravityBaseAngleZ;
qzVector GravityDirection = {0.0f, -1.0f, 0.0f};
std::int32_t GravityAngleX;
std::int32_t GravityAngleZ;
std::int32_t StageObjectWords[8];
std::int32_t StageObjectStageWords[9];
std::uint8_t FinalBaseChainFlag;
// A second name for the same variable: writing either one changes both.
std::int32_t& LandQueryMode = GravityAxisMode;

// The class is a two-bit number in bits 29 and 30, larger for smaller land. The bounds are
// exclusive, so a radius of exactly 200 gives 0x20000000.
std::uint32_t LandDynamicSizeClass(float r) {
    if (r > 200.0f) return 0;
    if (r > 100.0f) return 0x20000000;
    if (r > 30.0f) return 0x40000000;
    return 0x60000000;
}

// Takes the free record with the highest index, or gives null when the pool is absent or full.
// Only the three pointers are reset; position, angles, scale and flags keep their old contents
// until the caller sets them.
qzObject* LandDynamicAlloc() {
    if (!LandObjectPool || !LandObjectPoolUsed) return nullptr;
    for (int i = kLandObjectPoolSize - 1; i >= 0; --i) {
        if (LandObjectPoolUsed[i]) continue;
        LandObjectPoolUsed[i] = 1;
        auto* o = reinterpret_cast<qzObject*>(LandObjectPool[i].node);
        o->model = nullptr;
        o->child = nullptr;
        o->sibling = nullptr;
        return o;
    }
    return nullptr;
}

// Pointers outside the pool, or not on a record boundary, are ignored, so objects from elsewhere
// may be passed. This relies on `node` lying at the start of its record.
void LandDynamicFree(qzObject* record) {
    if (!LandObjectPool || !record) return;
    const auto* base = reinterpret_cast<const std::uint8_t*>(LandObjectPool);
    const auto* p = reinterpret_cast<const std::uint8_t*>(record);
    if (p < base || p >= base + sizeof(LandObjectRecord) * kLandObjectPoolSize) return;
    if ((p - base) % sizeof(LandObjectRecord)) return;
    LandObjectPoolUsed[(p - base) / sizeof(LandObjectRecord)] = 0;
}

void LandDynamicAdd(std::uint32_t flags, qzObject* object, Task* owner) {
    if (!DynamicLandTable || DynamicLandCount >= kDynamicLandMax || !object) return;
    if (const qzBasicModel* m = ModelOf(object)) {
        const float c2 = m->centre[0] * m->centre[0] + m->centre[1] * m->centre[1] + m->centre[2] * m->centre[2];
        // The centre needs turning only when it lies 15 or more from the origin (9, 0, 12 gives
        // exactly 225) and an angle has a bit above its lowest four. This is decided once, here,
        // so a later turn of the object does not set the flag.
        if (c2 >= 225.0f && ((object->ang[0] | object->ang[1] | object->ang[2]) & 0xFFF0)) flags |= kLandOwnTransform;
    }
    DynamicLandTable[DynamicLandCount++] = {flags, object, owner};
    // The per-step gather skips land whose owner lacks this bit, so clearing it hides the land
    // without removing its entry.
    if (owner && owner->entity) owner->entity->flags |= 0x100;
}

// Removes one entry, the owner's latest, found by owner alone; an owner with several needs a call
// for each. The shift keeps the others in order. `object` serves only to detach the polygon cache.
void LandDynamicRemove(Task* owner, qzObject* object) {
    if (!DynamicLandTable) return;
    for (int i = DynamicLandCount - 1; i >= 0; --i) {
        if (DynamicLandTable[i].owner != owner) continue;
        for (int j = i; j + 1 < DynamicLandCount; ++j) DynamicLandTable[j] = DynamicLandTable[j + 1];
        --DynamicLandCount;
        for (LandPolygonCacheEntry* e = LandCacheUsed; e; e = e->next) {
            if (e->object == object) {
                e->object = nullptr;
                break;
            }
        }
        return;
    }
}

// The model's centre in world space, without scale. It is turned only for land flagged with its
// own transform, in the order that bit 0x20 selects; without a model the object's position is
// returned.
qzVector LandDynamicCentre(const LandCollisionEntry* entry, bool horizontalOnly) {
    const qzObject* o = entry->object;
    const qzBasicModel* m = ModelOf(o);
    qzVector c = m ? qzVector{m->centre[0], m->centre[1], m->centre[2]} : qzVector{};
    if ((entry->flags & kLandOwnTransform) && !horizontalOnly) {
        qzMatrix r;
        Identity(&r);
        if (o->evalFlags & 0x20) {
            qzMtxRotY(&r, o->ang[1]);
            qzMtxRotX(&r, o->ang[0]);
            qzMtxRotZ(&r, o->ang[2]);
        } else {
            qzMtxRotZ(&r, o->ang[2]);
            qzMtxRotY(&r, o->ang[1]);
            qzMtxRotX(&r, o->ang[0]);
        }
        qzVector turned;
        qzVecTransform(&r, &c, &turned);
        c = turned;
    }
    return {c.x + o->pos[0], c.y + o->pos[1], c.z + o->pos[2]};
}

// Runs before the point queries of a step, since they choose only from the near lists filled here.
void LandGatherNearPlayers() {
    if (!LandCollisionList || !LandNearDynamicList || !LandNearTableList) return;
    qzVector points[2];
    const int n = ReferencePoints(points);
    LandCollisionCount = 0;
    LandNearDynamicCount = 0;
    for (int i = DynamicLandCount - 1; i >= 0 && LandNearDynamicCount < kLandNearMax; --i) {
        const DynamicLandEntry& d = DynamicLandTable[i];
        const Task* owner = d.owner;
        if (!d.object || !owner || Deleting(owner) || Deleting(owner->parent)) continue;
        if (!owner->entity || !(owner->entity->flags & 0x100)) continue;
        const qzBasicModel* m = ModelOf(d.object);
        if (!m) continue;
        const qzVector c = LandDynamicCentre(&d, false);
        const float reach = m->radius + LandNearRange;
        for (int k = 0; k < n; ++k) {
            if (!(Dist2(points[k], c) < reach * reach)) continue;
            LandNearDynamicList[LandNearDynamicCount++] = d;
            if (!Append(d)) return;
            // One near point is enough; going on would list the land twice when both players are
            // close.
            break;
        }
    }
    LandNearTableCount = 0;
    if (!LandCollisionEnabled || !LandCurrentTable || !LandCurrentTable->entries) return;
    int from, to;
    CollisionPart(&from, &to);
    const LandEntry* entries = LandCurrentTable->entries.get();
    for (int i = from; i < to; ++i) {
        const LandEntry& e = entries[i];
        if (!(e.flags & kLandCollides)) continue;
        for (int k = 0; k < n; ++k) {
            if (!(TableDistance(e, points[k]) - LandNearRange < e.radius)) continue;
            LandNearTableList[LandNearTableCount++] = e;
            if (!Append({e.flags, e.object.get(), nullptr})) return;
            break;
        }
        if (LandNearTableCount >= kLandNearMax) return;
    }
}

// Replaces the collision list with the near land that the sphere can reach. The near list was
// filled from the newest entry back, so walking it backwards restores the order of registration.
void LandGatherNearPoint(float x, float y, float z, float radius) {
    if (!LandCollisionList) return;
    LandCollisionCount = 0;
    const qzVector p = {x, y, z};
    for (int i = LandNearDynamicCount - 1; i >= 0; --i) {
        const DynamicLandEntry& d = LandNearDynamicList[i];
        const qzBasicModel* m = ModelOf(d.object);
        if (!m) continue;
        const bool flat = (d.flags & kLandWater) != 0;
        qzVector c = LandDynamicCentre(&d, flat);
        // Taking the query's own height removes the vertical distance for water.
        if (flat) c.y = y;
        const qzObject* o = d.object;
        const float scale = std::fmin(o->scl[0], std::fmin(o->scl[1], o->scl[2]));
        // Bit 4 means the scale is ignored; otherwise the smallest axis counts. A radius of 50
        // scaled by 2, 1, 1 stays 50, and a query radius of 10 then reaches 90 with the margin of
        // 30.
        const float r = (o->evalFlags & 4) ? m->radius : m->radius * scale;
        const float reach = r + radius + 30.0f;
        if (Dist2(p, c) < reach * reach && !Append(d)) return;
    }
    if (!LandCollisionEnabled || !LandCurrentTable) return;
    for (int i = 0; i < LandNearTableCount; ++i) {
        const LandEntry& e = LandNearTableList[i];
        if (!(e.flags & kLandCollides)) continue;
        if (TableDistance(e, p) - radius < e.radius && !Append({e.flags, e.object.get(), nullptr})) return;
    }
}

void GravityReset() {
    GravityDirection = GravityBaseDirection = {0.0f, -1.0f, 0.0f};
    GravityAngleX = GravityAngleZ = GravityBaseAngleX = GravityBaseAngleZ = 0;
    GravityAxisMode = 3;
}

// Both angles at 0 give straight down; 0x4000 for the first gives -z. The angles are then
// recomputed from the direction, at 65536 units a turn, so the stored x angle stays within a
// quarter turn either way.
void GravitySetByAngles(int angleA, int angleB) {
    const float ca = qzCosAng(angleA), sa = qzSinAng(angleA);
    const float cb = qzCosAng(angleB), sb = qzSinAng(angleB);
    GravityDirection = {ca * sb, -ca * cb, -sa};
    const qzVector& d = GravityDirection;
    GravityAngleX = static_cast<std::int32_t>(std::asin(std::fmax(-1.0f, std::fmin(1.0f, -d.z))) * 10430.38043);
    // For two zeros the arc tangent depends on their signs and could yield half a turn.
    if (d.x == 0.0f && d.y == 0.0f) GravityAngleZ = 0;
    else GravityAngleZ = static_cast<std::int32_t>(std::atan2(-d.x, -d.y) * -10430.38043);
}

// A unit vector can pass 0.9 on one axis at most, so the order of tests does not matter for it. A
// slanted direction gives 0, the same as -x.
int GravityAxisOf(const qzVector* d) {
    if (d->z < -0.9f) return 4;
    if (d->z > 0.9f) return 5;
    if (d->y < -0.9f) return 2;
    if (d->y > 0.9f) return 3;
    if (d->x < -0.9f) return 0;
    if (d->x > 0.9f) return 1;
    return 0;
}

int ObjectSetCarryKind(EntityData* entity, int kind) {
    std::uint16_t bits;
    switch (kind) {
    case 10:
    case 12: bits = 0x240; break;
    case 11: bits = 0x440; break;
    case 13: bits = 0x840; break;
    case 14: bits = 0x1040; break;
    default: return 0;
    }
    entity->mode = static_cast<std::uint8_t>(kind);
    // The bits are added to those already there, so a second kind does not clear the marks of the
    // first.
    entity->flags |= bits;
    return 1;
}

// Turns about z, then x, then y, the same order the land cast uses for its up vector.
void ObjectOffsetRotate(qzVector* v, const EntityData* entity) {
    qzMatrix m;
    Identity(&m);
    qzMtxRotZ(&m, entity->rot.z);
    qzMtxRotX(&m, entity->rot.x);
    qzMtxRotY(&m, entity->rot.y);
    qzVector out;
    qzVecTransform(&m, v, &out);
    *v = out;
}

void ObjectGravityMove(Task* task) { LooseObjectStep(task, kPlain); }
void ObjectGravityMoveDamped(Task* task) { LooseObjectStep(task, kDamped); }
void ObjectGravityMoveLarge(Task* task) { LooseObjectStep(task, kLarge); }

void StageObjectStateReset() {
    for (std::int32_t& w : StageObjectWords) w = 0;
    for (std::int32_t& w : StageObjectStageWords) w = 0;
    // The flag survives a reset within stages 34 to 38, so the stage number must be current before
    // this call.
    if (StageNumber < 34 || StageNumber > 38) FinalBaseChainFlag = 0;
}
