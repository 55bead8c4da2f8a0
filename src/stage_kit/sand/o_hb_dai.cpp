// The base's crate stack: one to eight crates, each with two lock-on
// targets. A crate whose two targets are shot bursts and stays as a flat
// slab; the crates above drop onto it. The four lowest crates' state is kept
// in the placement's user byte, two bits a crate.
#include <cmath>
#include <initializer_list>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/ef_spspark.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/desert_base_objects.h"
#include "src/stage_kit/sand/vertex_tint.h"
#include "src/world/enemy_work.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

constexpr const char* kTag = "stg23_dai";
// Twice the half heights of the two shapes below (22.5 and 7.5). Change them together, or stacked
// crates will overlap or float.
constexpr float kIntactHeight = 45.0f;
constexpr float kFlatHeight = 15.0f;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kLightGrey = 0xFFC0C0C0u;
constexpr std::uint32_t kDarkGrey = 0xFF808080u;
constexpr std::uint32_t kFlatTint = 0xFFA0A0A0u;
constexpr int kBurstSound = 0x8015;
constexpr int kLandingSound = 0x0000;
constexpr std::uint32_t kNearestLights = 0x2400;

qzChunkModel* Model(const char* name) { return static_cast<qzChunkModel*>(DataLibGetSymbol(name)); }
void UseList(const char* name) {
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}
using platform::crt::Rand01;

// Centring the cylinder at its own half height puts its base at the crate's position, which is
// what the stacking sums rely on.
CollisionShape Cylinder(float halfHeight) {
    CollisionShape s{};
    s.kind = kShapeCylinder;
    s.contact = 0x77;
    s.damage = 0x0C;
    s.centre = {0.0f, halfHeight, 0.0f};
    s.a = 15.0f;
    s.b = halfHeight;
    return s;
}
const CollisionShape kIntactShape = Cylinder(22.5f);
const CollisionShape kFlatShape = Cylinder(7.5f);

CollisionShape TargetShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x77;
    s.attribute = 0x0C;
    s.flags = kShapeNoLockOn;
    s.a = 2.0f;
    return s;
}

// The crate's state lives in the task's work2 block, so it must not outgrow it.
static_assert(sizeof(HbCrateWork) <= sizeof(TaskWork2));
HbCrateWork* WorkOf(const Task* crate) { return static_cast<HbCrateWork*>(crate->work2); }
// Null once the stack has been released, so callers check it.
Task** ListOf(const Task* stack) { return static_cast<Task**>(stack->work4); }
int CountOf(const Task* stack) { return stack->entity->index; }
// Read from the parent stack, so all crates of one stack share a look.
int Look(const Task* crate) { return static_cast<int>(HbParamMagnitude(crate->parent->entity->scale.x) & 1u); }

// --- Targets ---

void DaiTargetExec(Task* target) {
    Task* crate = target->parent;
    HbCrateWork* w = WorkOf(crate);
    EntityData* e = target->entity;
    const qzVector& c = crate->entity->pos;
    // Placed anew from the crate on each run, so the target comes down with a falling crate.
    e->pos = {c.x, c.y + target->spare1.f, c.z};
    if (e->flags & kEntityHurt) {
        // The index is the bit number: the lower target sets 1, the upper 2, and both together
        // make the 3 that bursts the crate.
        w->bits |= 1 << e->index;
        EffSpawnDust(&e->pos, nullptr, 6.0f);
        FlashStart(e->pos.x, e->pos.y, e->pos.z, 20.0f, 3, 30.0f);
        // Kicks the crate's spring upward, which makes the drawn crate jolt.
        w->springVelocity[1] += 1.0f;
        // The target deletes itself on its next run; returning here keeps it out of the collision
        // list until then.
        target->exec = TaskDelete;
        SePlayAt(kBurstSound, &e->pos.x, nullptr, 0, 50);
        return;
    }
    CollisionListAdd(target);
}

// Reads spare1.f, which DaiCrateInit fills in after TaskCreateChild has returned, so this must run
// later than the creation call. DaiCrateInit depends in the same way on what ObjectHbDai writes.
void DaiTargetInit(Task* target) {
    target->exec = DaiTargetExec;
    target->destructor = EnemyDestructor;
    const qzVector& c = target->parent->entity->pos;
    target->entity->pos = {c.x, c.y + target->spare1.f, c.z};
    const CollisionShape shape = TargetShape();
    CollisionInit(target, &shape, 1, 2);
    EnemyInit(target);
}

// --- Crates ---

void DaiCrateExec(Task* crate);
void DaiCrateDisplay(Task* crate);

void DaiCrateInit(Task* crate) {
    HbCrateWork* w = WorkOf(crate);
    crate->exec = DaiCrateExec;
    crate->display = DaiCrateDisplay;
    if (!w->flat) {
        for (int k = 0; k < 2; ++k) {
            // A target whose bit is already set isn't created again.
            if (w->bits & (1 << k)) continue;
            if (Task* target = TaskCreateChild(kTaskEntity, DaiTargetInit, crate)) {
                target->entity->index = static_cast<std::uint8_t>(k);
                target->spare1.f = k == 0 ? 25.0f : 35.0f;
            }
        }
    }
    CollisionInit(crate, w->flat ? &kFlatShape : &kIntactShape, 1, 5);
    w->mode = 0;
    // -1 means no change is waiting, as 0 is a real mode.
    w->pending = -1;
    w->speed = 0.0f;
    w->colour = kWhite;
    w->t = 0.0f;
    w->blink = 0;
}

// The height the crate rests at: on the crate below, or where it stands.
float Support(const Task* crate) {
    const HbCrateWork* w = WorkOf(crate);
    // The lowest crate, or one with no crate recorded below, is supported by its own height and so
    // never starts to fall.
    const Task* below = w->index > 0 ? ListOf(crate->parent)[w->index - 1] : nullptr;
    if (!below) return crate->entity->pos.y;
    // With the crate below at height 100, this gives 145 while that one is intact and 115 once it
    // is flat.
    return below->entity->pos.y + (WorkOf(below)->flat ? kFlatHeight : kIntactHeight);
}

void Landing(Task* crate) {
    EntityData* e = crate->entity;
    const qzAngle3 turn = {0, e->rot.y, 0};
    EffSpawnDustGrid(&e->pos, 5.0f, 5.0f, &turn, 4.0f, 2.0f, 1.0f);
    // The shake fades with player 1's distance; right on top of the crate it
    // is as at one unit.
    float d = 1.0f;
    if (const EntityData* p = PlayerEntities[0]) d = qzVecDistance(&e->pos, &p->pos);
    // At distance 80 the strength is 0.5. Distances under 1 count as 1, which caps it at 40 and
    // avoids a division by zero.
    CameraShakeStart(0, 1, 1, 40.0f / (d > 1.0f ? d : 1.0f));
    SePlayTimedAt(kLandingSound, reinterpret_cast<const char*>(crate) + 1, &e->pos.x, 1, 50, 90);
}

// Mode 0 rests, 1 falls, 2 is the small rebound. A crate starts to fall when its support sinks
// below it, which happens when the crate underneath goes flat or drops itself, so a fall passes up
// the stack.
void Modes(Task* crate) {
    HbCrateWork* w = WorkOf(crate);
    EntityData* e = crate->entity;
    if (w->mode == 0) {
        if (w->index > 0 && Support(crate) < e->pos.y) w->pending = 1;
        return;
    }
    // Gravity and a slight drag: from rest the first step is (0 - 0.08) * 0.997, about -0.08.
    w->speed = (w->speed - 0.08f) * 0.997f;
    e->pos.y += w->speed;
    const float h = Support(crate);
    if (h < e->pos.y) return;
    // Snapped to the support so that the overshoot of the last step doesn't sink the crate into
    // the one below.
    e->pos.y = h;
    if (w->mode == 1) {
        // Keeps 11% of the impact speed, turned upward: landing at -2 gives a rebound of 0.22. The
        // second landing goes back to rest without dust, shake or sound.
        w->speed = -w->speed * 0.11f;
        w->pending = 2;
        Landing(crate);
    } else {
        w->pending = 0;
    }
}

void DaiCrateBreak(Task* crate) {
    EntityData* e = crate->entity;
    std::int32_t angles[3] = {};
    const float floor = GroundHeightAt(e->pos.x, e->pos.y + 26.0f, e->pos.z, angles);
    if (const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol("hb_dai_break"))) {
        const qzVector at = {e->pos.x, e->pos.y + 25.0f, e->pos.z};
        const qzVector still = {};
        EfCrash3DBreakModel(e->rot.y, &at, parts, 7, 1.2f, 0.6f, floor, &still, 0x70);
    }
    const qzVector bomb = {e->pos.x, e->pos.y + 30.0f, e->pos.z};
    EffSpawnBomb(&bomb, nullptr, 24.0f);
    // The old collision is freed before the flat one is set up in its place. The caller sets the
    // flat flag, which is what lowers the crates above.
    CollisionFree(crate);
    CollisionInit(crate, &kFlatShape, 1, 5);
    WorkOf(crate)->colour = kLightGrey;
    SePlayAt(kBurstSound, &e->pos.x, nullptr, 0, 75);
}

void Smoke(const Task* crate) {
    // About one call in fourteen makes smoke.
    if (Rand01() >= 0.07f) return;
    const EntityData* e = crate->entity;
    const std::int32_t a = e->rot.y + 0x400;
    const float dx = qzSinAng(a), dz = qzCosAng(a);
    // Two puffs on opposite sides, 16.5 out and so just beyond the crate's radius of 15, each
    // drifting outward and up.
    for (const float side : {1.0f, -1.0f}) {
        const qzVector at = {e->pos.x + side * dx * 16.5f, e->pos.y + 41.0f, e->pos.z + side * dz * 16.5f};
        const qzVector drift = {side * dx * 0.2f, 0.3f, side * dz * 0.2f};
        EffSpawnDustHeavy(&at, &drift, 5.0f + Rand01());
    }
}

void DaiCrateExec(Task* crate) {
    HbCrateWork* w = WorkOf(crate);
    // Applied before anything else, so a mode chosen in one run takes effect in the next.
    if (w->pending >= 0) {
        w->mode = w->pending;
        w->pending = -1;
    }
    Modes(crate);
    // Exactly one of the two targets has been shot.
    if (!w->flat && (w->bits == 1 || w->bits == 2)) Smoke(crate);
    if (!w->flat && w->bits == 3) {
        DaiCrateBreak(crate);
        w->flat = 1;
        // The new flat shape first enters the collision list on the next run.
        return;
    }
    CollisionListAdd(crate);
    // A damped spring: the offset moves by the velocity, then the velocity is reduced and pulled
    // back toward zero. A kick of 1 in y gives offsets of 1, 1.18 and about 0.59 on the first
    // three runs.
    for (int k = 0; k < 3; ++k) w->springOffset[k] += w->springVelocity[k];
    w->springVelocity[0] = 0.82f * w->springVelocity[0] - 0.63f * w->springOffset[0];
    w->springVelocity[1] = 0.8f * w->springVelocity[1] - 0.62f * w->springOffset[1];
    w->springVelocity[2] = 0.82f * w->springVelocity[2] - 0.68f * w->springOffset[2];
    HbCrateBlinkStep(w);
}

void DaiCrateDisplay(Task* crate) {
    const HbCrateWork* w = WorkOf(crate);
    const EntityData* e = crate->entity;
    const int look = Look(crate);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // The spring shifts only the drawing; the collision and the crates above go by the entity's
    // position.
    qzMtxTranslateOrTop(nullptr, 0.0f, w->springOffset[1], 0.0f);
    UseList(look ? "texlist_hb_dai1_b" : "texlist_hb_dai0_b");
    qzChunkModel* body = Model(look ? "hb_dai_crate1" : "hb_dai_crate0");
    if (w->flat) {
        // Set for the slab's draw alone and cleared straight after it.
        qzControlFlags |= kNearestLights;
        ChunkModelDrawVertexTinted(body, kFlatTint);
        qzControlFlags &= ~kNearestLights;
    } else {
        if (body) qzChunkModelDrawCached(body);
        UseList(look ? "texlist_hb_dai1_a" : "texlist_hb_dai0_a");
        ChunkModelDrawVertexTinted(Model(look ? "hb_dai_overlay1" : "hb_dai_overlay0"), w->colour);
    }
    qzMtxPop();
}

void DaiStackRelease(Task* stack) {
    if (!stack->work4) return;
    MemFreeTagged(stack->work4, kTag, __LINE__);
    // Clearing the pointer makes a second call harmless and lets ListOf report that the list is
    // gone.
    stack->work4 = nullptr;
}

} // namespace

int HbDaiCrateCount(float parameter3) {
    // Gives 1 to 8: a magnitude of 0 gives 1, 7 gives 8, and 8 wraps round to 1.
    return static_cast<int>(HbParamMagnitude(parameter3) % 8u) + 1;
}

int HbDaiSavedBits(std::uint8_t user, int crate) {
    if (crate < 0 || crate >= 4) return 0;
    // With user 0x30, crate 2 gives 0x30 >> 4 = 3, both bits set. Crates from the fifth up have no
    // bits and read as 0.
    return static_cast<int>(static_cast<unsigned>(user) >> (2 * crate) & 3u);
}

std::uint8_t HbDaiSave(std::uint8_t user, const bool* flattened, int count) {
    unsigned bits = user;
    for (int i = 0; i < count && i < 4; ++i)
        if (flattened[i]) bits |= 3u << (2 * i);
    return static_cast<std::uint8_t>(bits);
}

void HbCrateBlinkStep(HbCrateWork* w) {
    struct Leg {
        float step;
        std::uint32_t from, to;
        std::int32_t next;
    };
    // White fades to light grey once, in about 20 runs; after that legs 2 and 3 swing between
    // light and dark grey, about 30 runs down and 20 back.
    static const Leg kLegs[4] = {{0.0f, kWhite, kWhite, 1},
                                 {0.05f, kWhite, kLightGrey, 2},
                                 {1.0f / 30.0f, kLightGrey, kDarkGrey, 3},
                                 {0.05f, kDarkGrey, kLightGrey, 2}};
    // Waits at 0 until a first target is shot, so the table's first row is just a filler that
    // keeps the leg numbers equal to the indexes.
    if (w->blink == 0) {
        if (w->bits) {
            w->blink = 1;
            w->t = 0.0f;
            w->colour = kWhite;
        }
        return;
    }
    const Leg& leg = kLegs[w->blink & 3];
    w->t += leg.step;
    if (w->t >= 1.0f) {
        w->t = 0.0f;
        // Ends the leg on its exact colour, which is also where the next leg starts.
        w->colour = leg.to;
        w->blink = leg.next;
        return;
    }
    w->colour = ColorLerp(leg.from, leg.to, w->t);
}

void DaiStackExec(Task* stack) {
    if (ClipObjectByPlacementRange(stack)) return;
    PlacementEntry* p = stack->setEntry;
    Task** list = ListOf(stack);
    if (!p || !list) return;
    bool flat[kHbDaiMax] = {};
    const int n = CountOf(stack);
    // An empty slot counts as not flat. The array must hold the largest crate count, 8.
    for (int i = 0; i < n; ++i) flat[i] = list[i] && WorkOf(list[i])->flat;
    p->user = HbDaiSave(p->user, flat, n);
}

Task* HbDaiCrate(const Task* stack, int i) {
    Task* const* list = ListOf(stack);
    return list && i >= 0 && i < CountOf(stack) ? list[i] : nullptr;
}

void ObjectHbDai(Task* stack) {
    if (ClipObjectByPlacementRange(stack)) return;
    EntityData* e = stack->entity;
    const int n = HbDaiCrateCount(e->scale.z);
    // Zeroed, so slots whose crate isn't made yet read as null to the functions that look crates
    // up.
    auto** list = static_cast<Task**>(MemCallocTagged(static_cast<std::size_t>(n), sizeof(Task*), kTag, __LINE__));
    if (!list) return;
    stack->exec = DaiStackExec;
    stack->destructor = DaiStackRelease;
    stack->display = nullptr;
    stack->work4 = list;
    e->index = static_cast<std::uint8_t>(n);
    const auto user = static_cast<std::uint8_t>(PlacementGetUserByte(stack));
    float y = e->pos.y;
    for (int i = 0; i < n; ++i) {
        Task* crate = TaskCreateChild(kTaskEntity | kTaskWork2, DaiCrateInit, stack);
        if (!crate) {
            // One failed crate gives up the whole stack: it deletes itself on its next run.
            stack->exec = TaskDelete;
            return;
        }
        HbCrateWork* w = WorkOf(crate);
        const int saved = HbDaiSavedBits(user, i);
        w->index = i;
        // Only both bits together make a slab.
        w->flat = saved == 3;
        w->bits = saved;
        crate->entity->rot.x = i;
        crate->entity->rot.y = e->rot.y;
        crate->entity->pos = {e->pos.x, y, e->pos.z};
        list[i] = crate;
        // Stacks the crates already settled: with user 0x03 and three crates they stand at 0, 15
        // and 60 above the stack's position, so none has to fall on the first run.
        y += w->flat ? kFlatHeight : kIntactHeight;
    }
}
