// The desert's breakables: the crate stack whose crates each carry two
// lock-on targets (a crate whose two targets are shot breaks, and the crates
// above it drop onto the one below), the box that stays as a broken shell
// and the pot that vanishes. What broke survives re-placement in the
// placement entry: two bits a crate in its wide user store, one byte for a
// box.
#include <cstdlib>
#include <initializer_list>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/stg21_crate.h"
#include "src/stage_kit/sand/stg21_objects.h"
#include "src/world/enemy_work.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Runs a column of crates as one stack task with a child task per crate, while each unbroken crate
// has a child task for every target not yet shot. A shot target sets its bit in the crate's hits;
// when the crate sees both bits it turns into its broken shape, which lowers the rest height of
// the crate above and makes that one fall. The stack's exec copies broken crates into the
// placement entry, and CrateStackInit reads them back. Box and pot are single tasks that look for
// a shot in their own collision records instead.
constexpr const char* kTag = "stg21_crate";
// Height one crate adds to the stack, whole or broken: breaking one brings the crates above down
// by 70 - 15 = 55. The two steps match the heights of the collision boxes below, so they must
// change together.
constexpr float kIntactStep = 70.0f;
constexpr float kDestroyedStep = 15.0f;
constexpr float kBaseRaise = 2.0f;
constexpr std::uint32_t kCalm = 0xFFFFFFFFu;
constexpr std::uint32_t kPale = 0xFFF0C0C0u;
constexpr std::uint32_t kRed = 0xFFE08080u;
constexpr std::uint32_t kLid = 0xFFA0A0A0u;
constexpr std::uint8_t kShotKind = 6;
constexpr int kTargetSound = 0x8015;
constexpr int kLandingSound = 0x0003;
constexpr int kBoxSound = 0x0005;
constexpr int kPotSound = 0x0004;

qzChunkModel* Model(const char* name) { return static_cast<qzChunkModel*>(DataLibGetSymbol(name)); }
void UseList(const char* name) {
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}

using platform::crt::Rand01;

CollisionShape Solid(std::uint8_t kind, qzVector centre, float a, float b, float c) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x77;
    s.damage = 0x0C;
    s.flags = 0x2000;
    s.centre = centre;
    s.a = a;
    s.b = b;
    s.c = c;
    return s;
}
const CollisionShape kCrateWhole = Solid(kShapeBox, {0.0f, 35.0f, 0.0f}, 35.0f, 35.0f, 35.0f);
const CollisionShape kCrateBroken = Solid(kShapeBox, {0.0f, 7.5f, 0.0f}, 35.0f, 7.5f, 35.0f);
const CollisionShape kBoxWhole = Solid(kShapeBox, {0.0f, 16.0f, 0.0f}, 16.0f, 16.0f, 16.0f);
const CollisionShape kBoxBroken = Solid(kShapeBox, {0.0f, 4.0f, 0.0f}, 16.0f, 4.0f, 16.0f);
const CollisionShape kPotWhole = Solid(kShapeCylinder, {0.0f, 12.0f, 0.0f}, 10.0f, 12.0f, 0.0f);

CollisionShape TargetShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x77;
    s.a = 8.0f;
    return s;
}

CrateWork* WorkOf(const Task* crate) { return static_cast<CrateWork*>(crate->work2); }
Task** ListOf(const Task* stack) { return static_cast<Task**>(stack->work2); }
int CountOf(const Task* stack) { return CrateStackCount(stack->entity->scale.z); }

// Scans the contact records until an otherShape of 0xFF ends the list. The kind is compared with
// the other entity's mode, so a shot is recognised by mode 6.
bool TouchedByKind(const Task* task, std::uint8_t kind) {
    const CollisionInfo* c = task->entity->colli;
    if (!c || !(c->flags & kColliTouched)) return false;
    for (const CollisionHitRecord& h : c->hits) {
        if (h.otherShape == 0xFF) break;
        if (h.other && h.other->entity && h.other->entity->mode == kind) return true;
    }
    return false;
}

// --- Crates ---

void CrateExec(Task* crate);
void CrateDisplay(Task* crate);
void CrateTargetExec(Task* target);

// The closing exec call reads index and spare1, which CrateTargetsMake fills after TaskCreateChild
// returns, so this init has to run later than the create call.
void CrateTargetInit(Task* target) {
    const CollisionShape shape = TargetShape();
    CollisionInit(target, &shape, 1, 2);
    EnemyInit(target);
    target->exec = CrateTargetExec;
    target->destructor = EnemyDestructor;
    CrateTargetExec(target);
}

void CrateTargetsMake(Task* crate) {
    const CrateWork* w = WorkOf(crate);
    for (int k = 0; k < 2; ++k) {
        if (w->hits & (1 << k)) continue;
        if (Task* target = TaskCreateChild(kTaskEntity, CrateTargetInit, crate)) {
            target->entity->index = static_cast<std::uint8_t>(k);
            target->spare1.f = k == 0 ? 35.0f : 50.0f;
        }
    }
}

// Re-seats the target from the crate's position on each call, so it follows a falling crate. A hit
// sets the bit given by index, kicks the vertical sway and installs TaskDelete, which takes effect
// when exec next runs.
void CrateTargetExec(Task* target) {
    Task* crate = target->parent;
    CrateWork* w = WorkOf(crate);
    EntityData* e = target->entity;
    const qzVector& c = crate->entity->pos;
    e->pos = {c.x, c.y + target->spare1.f, c.z};
    if (e->flags & kEntityHurt) {
        w->hits = static_cast<std::uint8_t>(w->hits | (1 << e->index));
        EffSpawnBombSmall(&e->pos, nullptr, 6.0f, 3.0f);
        w->swaySpeed[1] += 1.0f;
        SePlayAt(kTargetSound, &e->pos.x, target, 0, 50);
        target->exec = TaskDelete;
        return;
    }
    CollisionListAdd(target);
}

void CrateInit(Task* crate) {
    CrateWork* w = WorkOf(crate);
    crate->exec = CrateExec;
    crate->display = CrateDisplay;
    crate->destructor = NullTaskFunc;
    if (!w->destroyed) CrateTargetsMake(crate);
    CollisionInit(crate, w->destroyed ? &kCrateBroken : &kCrateWhole, 1, 5);
    w->state = kCrateResting;
    w->tintState = 0;
    w->t = 0.0f;
    w->colour = kCalm;
}

// The crate's rest height from the one below (the stack's base for crate 0).
float RestHeight(const Task* crate) {
    const CrateWork* w = WorkOf(crate);
    const Task* stack = crate->parent;
    if (w->index == 0) return stack->entity->pos.y;
    const Task* below = ListOf(stack)[w->index - 1];
    if (!below) return stack->entity->pos.y;
    // Uses the current height of the crate below, so the rest height sinks along with a neighbour
    // that is itself falling.
    return below->entity->pos.y + (WorkOf(below)->destroyed ? kDestroyedStep : kIntactStep);
}

void CrateBreak(Task* crate) {
    EntityData* e = crate->entity;
    std::int32_t angles[3] = {};
    const float floor = GroundHeightAt(e->pos.x, e->pos.y + 1.0f, e->pos.z, angles);
    if (const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol("so_crate_break"))) {
        const qzVector at = {e->pos.x, e->pos.y + 25.0f, e->pos.z};
        const qzVector still = {};
        EfCrash3DBreakModel(e->rot.y, &at, parts, 7, 0.8f, 0.4f, floor, &still, 0x70);
    }
    const qzVector bomb = {e->pos.x, e->pos.y + 35.0f, e->pos.z};
    EffSpawnBomb(&bomb, nullptr, 1.0f);
    CollisionFree(crate);
    CollisionInit(crate, &kCrateBroken, 1, 5);
    WorkOf(crate)->colour = kPale;
    SePlayAt(kTargetSound, &e->pos.x, crate, 0, 75);
}

// One frame of motion, shared by the fall and the small bounce after it. With landing true,
// contact reverses the speed, raises dust and a quake and goes on to settling; with false, contact
// just ends the motion. Either way the crate is put exactly on its rest height.
void CrateMotion(Task* crate, bool landing) {
    CrateWork* w = WorkOf(crate);
    EntityData* e = crate->entity;
    // Gravity first, then drag: from standstill the speed becomes about -0.08, and the drag limits
    // a long fall to about -26.6.
    w->riseSpeed = (w->riseSpeed - 0.08f) * 0.997f;
    e->pos.y += w->riseSpeed;
    const float rest = RestHeight(crate);
    if (e->pos.y > rest) return;
    e->pos.y = rest;
    if (!landing) {
        w->state = kCrateResting;
        return;
    }
    w->riseSpeed *= -0.11f;
    const qzAngle3 turn = {0, e->rot.y, 0};
    EffSpawnDustGrid(&e->pos, 35.0f, 35.0f, &turn, 5.0f, 0.11f, 0.3f);
    if (const Task* p = PlayerTasks[0]; p && p->entity) {
        const float d = qzVecDistance(&e->pos, &p->entity->pos);
        // The quake weakens with distance from player slot 0: at 80 it is 0.5. The test keeps a
        // distance of zero out of the division.
        Stage21QuakeRecord = {1, 1, d > 0.0f ? 40.0f / d : 40.0f};
    }
    SePlayTimedAt(kLandingSound, crate, &e->pos.x, 1, 50, 90);
    w->state = kCrateSettling;
}

void CrateExec(Task* crate) {
    CrateWork* w = WorkOf(crate);
    EntityData* e = crate->entity;
    switch (w->state) {
    case kCrateResting:
        // When the crate below breaks, its step shrinks from 70 to 15 and this one finds itself 55
        // too high. Crate 0 stands on the base and has nothing to fall onto.
        if (w->index > 0 && RestHeight(crate) < e->pos.y) w->state = kCrateFalling;
        break;
    case kCrateFalling: CrateMotion(crate, true); break;
    case kCrateSettling: CrateMotion(crate, false); break;
    default: break;
    }
    if (!w->destroyed) {
        // Both target bits are set. Setting destroyed skips this block from the next call on, so
        // the break happens once; the return leaves the crate out of the collision list for this
        // frame.
        if (w->hits == 3) {
            CrateBreak(crate);
            w->destroyed = 1;
            return;
        }
        // With one target shot, dust comes on about 7 percent of frames. sx and sz are the crate's
        // own x axis times 16.5, so dividing by 16.5 gives the direction back: at rot.y 0 the
        // puffs start at x + 16.5 and x - 16.5 and drift outwards at 0.2.
        if (w->hits && Rand01() < 0.07f) {
            const float sx = qzCosAng(e->rot.y) * 16.5f, sz = -qzSinAng(e->rot.y) * 16.5f;
            for (const float side : {1.0f, -1.0f}) {
                const qzVector at = {e->pos.x + side * sx, e->pos.y + 42.0f, e->pos.z + side * sz};
                const qzVector drift = {side * sx / 16.5f * 0.2f, 0.0f, side * sz / 16.5f * 0.2f};
                EffSpawnDustHeavy(&at, &drift, 5.0f + Rand01());
            }
        }
    }
    CollisionListAdd(crate);
    // A damped spring: the offset moves by the speed, then the new offset pulls the speed back.
    // After a target's kick of 1 from rest, the vertical offset runs 1, 1.18, about 0.59.
    for (int k = 0; k < 3; ++k) w->swayOffset[k] += w->swaySpeed[k];
    w->swaySpeed[0] = 0.82f * w->swaySpeed[0] - 0.63f * w->swayOffset[0];
    w->swaySpeed[1] = 0.8f * w->swaySpeed[1] - 0.62f * w->swayOffset[1];
    w->swaySpeed[2] = 0.82f * w->swaySpeed[2] - 0.68f * w->swayOffset[2];
    CrateTintStep(w);
}

void CrateDisplay(Task* crate) {
    const CrateWork* w = WorkOf(crate);
    const EntityData* e = crate->entity;
    if (!qzMtxPush()) return;
    // The sway is added while drawing and pos.y is left alone, so it cannot disturb the fall or
    // the rest test.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + w->swayOffset[1], e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    UseList("texlist_so_dai");
    if (w->destroyed) {
        if (qzChunkModel* m = Model("so_dai_broken")) qzChunkModelDrawCached(m);
    } else {
        ChunkModelDrawVertexTinted(Model("so_dai_crate"), w->colour);
        ChunkModelDrawVertexTinted(Model("so_dai_lid"), kLid);
    }
    qzMtxPop();
}

// --- The stack ---

void CrateStackExec(Task* stack) {
    if (ClipObjectByPlacementRange(stack)) return;
    PlacementEntry* p = stack->setEntry;
    Task** list = ListOf(stack);
    if (!p || !list) return;
    const int n = CountOf(stack);
    // Bits are added here and not cleared. Crate 2 broken sets 3 << 4, which is 0x30; a crate with
    // just one target shot is not recorded.
    for (int i = 0; i < n; ++i)
        if (list[i] && WorkOf(list[i])->destroyed) p->userWide = static_cast<std::uint16_t>(p->userWide | 3u << (2 * i));
}

void CrateStackDisplay(Task* stack) {
    const EntityData* e = stack->entity;
    if (!qzMtxPush()) return;
    // The raise applies to the drawn base alone; crate heights are counted from pos.y itself.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + kBaseRaise, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    UseList("texlist_so_dai");
    if (qzChunkModel* m = Model("so_dai_base")) qzChunkModelDrawCached(m);
    qzMtxPop();
}

// --- Box and pot ---

void BoxShape(Task* task, bool broken) {
    CollisionFree(task);
    CollisionInit(task, broken ? &kBoxBroken : &kBoxWhole, 1, 4);
}

void Break3D(Task* task, const char* parts, int count, float rise, std::uint32_t flags) {
    EntityData* e = task->entity;
    std::int32_t angles[3] = {};
    const float floor = GroundHeightAt(e->pos.x, e->pos.y + 1.0f, e->pos.z, angles);
    if (const auto* list = static_cast<const EfCrash3DPart*>(DataLibGetSymbol(parts))) {
        const qzVector at = {e->pos.x, e->pos.y + rise, e->pos.z};
        const qzVector up = {0.0f, 0.25f, 0.0f};
        EfCrash3DBreakModel(e->rot.y, &at, list, count, 0.8f, 0.4f, floor, &up, flags);
    }
}

// action marks the box broken while the task lives: it selects the broken model and blocks a
// second break. user keeps the same fact in the placement entry for BoxInit, so a box without an
// entry loses it with the task.
void BoxBreak(Task* task) {
    Break3D(task, "so_hako_break", 4, 16.0f, 0x50);
    SePlayAt(kBoxSound, &task->entity->pos.x, task, 0, 50);
    BoxShape(task, true);
    task->entity->action = 1;
    if (task->setEntry) task->setEntry->user = 1;
}

void BoxExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (task->entity->action == 0 && TouchedByKind(task, kShotKind)) {
        BoxBreak(task);
        return;
    }
    CollisionListAdd(task);
}

void DrawAt(const Task* task, const char* list, const char* model) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    UseList(list);
    if (qzChunkModel* m = Model(model)) qzChunkModelDrawCached(m);
    qzMtxPop();
}

void BoxDisplay(Task* task) { DrawAt(task, "texlist_so_hako", task->entity->action ? "so_hako_broken" : "so_hako"); }

// The pot keeps no broken state, since the shot that breaks it also ends it: through ObjectRetire
// when it has a placement entry, otherwise with TaskDelete as its next exec.
void PotExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (TouchedByKind(task, kShotKind)) {
        Break3D(task, "so_tsubo_break", 5, 2.0f, 0x50);
        SePlayAt(kPotSound, &task->entity->pos.x, task, 0, 50);
        if (task->setEntry) ObjectRetire(task);
        else task->exec = TaskDelete;
        return;
    }
    CollisionListAdd(task);
}

void PotDisplay(Task* task) { DrawAt(task, "texlist_so_tsubo", "so_tsubo"); }

} // namespace

// The low three bits plus one give 1 to 8 crates: a converted parameter of 3 makes 4, and 8 wraps
// round to 1. Eight crates at two bits each just fill the 16-bit saved word.
int CrateStackCount(float parameter3) { return (ComObjParamInt(parameter3) & 7) + 1; }

// Both bits must be set: saved 0x0030 makes crate 2 broken, while a pair holding 1 or 2 does not
// count.
bool CrateDestroyed(std::uint16_t saved, int crate) { return (saved >> (2 * crate) & 3u) == 3u; }

// Uses the same steps as RestHeight, so re-placed crates start at rest instead of dropping. Base
// 100, three crates and saved 0x0003 give 100, 115 and 185.
void CrateStackHeights(std::uint16_t saved, int count, float baseY, float* heights) {
    float y = baseY;
    for (int i = 0; i < count; ++i) {
        heights[i] = y;
        y += CrateDestroyed(saved, i) ? kDestroyedStep : kIntactStep;
    }
}

// Each leg blends between two colours by adding its step to t, about 20 calls at 0.05 and 30 at
// 1/30, then hands over to next. The first hit starts calm to pale; after that legs 2 and 3
// alternate between red and pale, and neither leads back to 0.
void CrateTintStep(CrateWork* w) {
    struct Leg {
        float step;
        std::uint32_t from, to;
        int next;
    };
    static const Leg kLegs[4] = {{0.0f, kCalm, kCalm, 0},
                                 {0.05f, kCalm, kPale, 2},
                                 {1.0f / 30.0f, kPale, kRed, 3},
                                 {0.05f, kRed, kPale, 2}};
    if (w->tintState == 0) {
        if (w->hits) w->tintState = 1;
        return;
    }
    const Leg& leg = kLegs[w->tintState & 3];
    w->t += leg.step;
    if (w->t > 1.0f) {
        w->t = 0.0f;
        w->colour = leg.to;
        w->tintState = leg.next;
        return;
    }
    w->colour = ColorLerp(leg.from, leg.to, w->t);
}

// The list goes into work2 before the crates are made, because RestHeight finds the neighbour
// through it. If a crate cannot be created the loop stops, and the zeroed slots left over stay
// null, so readers test each slot.
void CrateStackInit(Task* stack) {
    if (ClipObjectByPlacementRange(stack)) return;
    const int n = CountOf(stack);
    auto** list = static_cast<Task**>(MemCallocTagged(kCrateStackMax, sizeof(Task*), kTag, __LINE__));
    if (!list) return;
    stack->work2 = list;
    stack->display = CrateStackDisplay;
    stack->exec = CrateStackExec;
    stack->destructor = CrateStackDestroy;
    const std::uint16_t saved = stack->setEntry ? stack->setEntry->userWide : 0;
    float heights[kCrateStackMax];
    CrateStackHeights(saved, n, stack->entity->pos.y, heights);
    for (int i = 0; i < n; ++i) {
        Task* crate = TaskCreateChild(kTaskEntity | kTaskWork2, CrateInit, stack);
        if (!crate) break;
        CrateWork* w = WorkOf(crate);
        w->index = i;
        w->destroyed = CrateDestroyed(saved, i) ? 1 : 0;
        w->hits = w->destroyed ? 3 : static_cast<std::uint8_t>(saved >> (2 * i) & 3u);
        crate->entity->rot.x = i;
        crate->entity->pos.y = heights[i];
        list[i] = crate;
    }
}

void CrateStackDestroy(Task* stack) {
    if (!stack->work2) return;
    MemFreeTagged(stack->work2, kTag, __LINE__);
    stack->work2 = nullptr;
}

Task* CrateOf(const Task* stack, int i) {
    Task* const* list = ListOf(stack);
    return list && i >= 0 && i < kCrateStackMax ? list[i] : nullptr;
}

void BoxInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = BoxExec;
    task->display = BoxDisplay;
    task->destructor = NullTaskFunc;
    // A set user byte means the box broke in an earlier placement, so it comes back as a shell
    // with the low shape, without debris or sound.
    const bool broken = task->setEntry && task->setEntry->user;
    task->entity->action = broken ? 1 : 0;
    CollisionInit(task, broken ? &kBoxBroken : &kBoxWhole, 1, 4);
}

void PotInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = PotExec;
    task->display = PotDisplay;
    task->destructor = NullTaskFunc;
    CollisionInit(task, &kPotWhole, 1, 4);
}
