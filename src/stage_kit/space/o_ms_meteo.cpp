// "ORE", the glowing crystal lump that wobbles when attacked and shatters on
// its second counted attack (the small one on its first), leaving a stump
// that stays through unloading; "LINE", the ring of light rising from its
// base and fading as it rises.
#include <cmath>
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/player/pl_interact.h"
#include "src/stage_kit/space/ms_objects.h"
#include "src/world/set.h"

namespace {

// Both objects keep their state in entity fields instead of a work block. For the ore, command
// counts attacks, index is the cool-down, scale.x picks the size, and scale.y and scale.z hold the
// wobble's angle and its rate. For the ring, scale.z is the phase of the rise and scale.x its
// speed. OreExec gathers hits through Attacked, lets OreAttackStep decide what they count for, and
// swaps shapes and throws debris when the ore breaks. The ore's command is saved in the set entry
// on destruction and read back on creation.
constexpr float kDegreeUnits = 182.04444f;

// The first index is 1 for the small ore; the second is 0 for the whole lump and 1 for the stump.
// Both shapes of a size are registered together and ShapesFor chooses between them.
const CollisionShape kOreShapes[2][2] = {
    {{0, kShapeCapsule, 0x77, 0, 0x400, {0.0f, 25.0f, 0.0f}, 20.0f, 25.0f, 0.0f, 0, 0, 0, 0},
     {0, kShapeCapsule, 0x77, 0, 0x400, {0.0f, 10.0f, 0.0f}, 10.0f, 10.0f, 0.0f, 0, 0, 0, 0}},
    {{0, kShapeCapsule, 0x77, 0, 0x400, {0.0f, 12.5f, 0.0f}, 12.5f, 12.5f, 0.0f, 0, 0, 0, 0},
     {0, kShapeCapsule, 0x77, 0, 0x400, {0.0f, 6.5f, 0.0f}, 12.5f, 6.5f, 0.0f, 0, 0, 0, 0}},
};

using platform::crt::Rand01;
const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }
const qzModel* ModelOf(const qzObject* node) { return node ? static_cast<const qzModel*>(node->model.get()) : nullptr; }

// Shape 0 (whole) on and the stump off, or the other way for a broken ore.
void ShapesFor(Task* task, bool broken) {
    CollisionInfo* c = task->entity->colli;
    if (!c || c->shapeCount < 2) return;
    if (broken) {
        c->shapes[0].flags |= kShapeDisabled;
        c->shapes[1].flags &= ~kShapeDisabled;
    } else {
        c->shapes[0].flags &= ~kShapeDisabled;
        c->shapes[1].flags |= kShapeDisabled;
    }
}

bool Attacked(Task* task) {
    const CollisionInfo* c = task->entity->colli;
    if (!c) return false;
    // The hit count may exceed the array, so it is capped to the number of stored hits.
    const int count = c->hitCount < kCollisionHits ? c->hitCount : kCollisionHits;
    for (int k = count - 1; k >= 0; --k)
        if (c->hits[k].other && PlayerIsAttackingObject(task, c->hits[k].other)) return true;
    return false;
}

// Throws fifteen pieces: three columns a third of a turn apart, five to a column. Their spread
// comes from the whole shape, so a large ore starts them 12 units from the axis at heights 0, 5,
// 10, 15 and 20.
void Shatter(Task* task, bool small) {
    const EntityData* e = task->entity;
    const CollisionShape& whole = kOreShapes[small ? 1 : 0][0];
    const float r = 0.6f * whole.a, h = whole.b;
    if (!qzMtxPush()) return;
    // Drops whatever matrix was on the stack, so the points below come out in world space.
    qzMtxIdentityTop();
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    const char* const kDebris[3] = {"stg44_ore_debris1", "stg44_ore_debris2", "stg44_ore_debris3"};
    const char* const kDebrisLists[3] = {"texlist_stg44_ore_debris1", "texlist_stg44_ore_debris2",
                                         "texlist_stg44_ore_debris3"};
    for (int k = 0; k < 3; ++k) {
        // 0x5555 is a third of the 0x10000 units in a full turn.
        const std::int32_t d = k * 0x5555;
        const float sd = qzSinAng(d), cd = qzCosAng(d);
        for (int i = 0; i < 5; ++i) {
            // The upward part grows with the layer: the lowest pieces get -0.75 to -0.45 and head
            // down, the highest 1.25 to 1.55.
            const qzVector dir = {sd, 0.3f * Rand01() + 0.5f * (static_cast<float>(i) - 1.5f), cd};
            const qzVector at = {r * sd, 0.2f * static_cast<float>(i) * h, r * cd};
            qzVector start, v;
            // The start is transformed as a point and takes the ore's position; the velocity is
            // transformed as a vector and takes only its turn.
            qzPointTransformTop(&at, &start);
            qzVecTransformOrTop(nullptr, &dir, &v);
            // Each axis gets its own factor between 0.5 and 1.3, which breaks up the regular
            // pattern.
            v.x *= 0.5f + 0.8f * Rand01();
            v.y *= 0.5f + 0.8f * Rand01();
            v.z *= 0.5f + 0.8f * Rand01();
            const qzAngle3 angles = {0, e->rot.y + d, 0};
            const bool odd = ((i + k) & 1) != 0;
            // Neighbouring pieces alternate between two models: the first and second debris for a
            // large ore, the second and third for a small one.
            const int which = small ? (odd ? 1 : 2) : (odd ? 0 : 1);
            if (const qzObject* piece = Data(kDebris[which]))
                EfCrash3DBreakModelEx(&start, &angles, -100000.0f, &v, nullptr, const_cast<qzObject*>(piece),
                                      List(kDebrisLists[which]), 0x22000);
        }
    }
    qzMtxPop();
}

} // namespace

// Returns 0 when nothing counted, 1 for a counted attack that leaves the ore standing and 2 for
// the one that breaks it. A broken ore returns 0 from then on.
int OreAttackStep(EntityData* e, bool attacked, bool small) {
    int result = 0;
    if (e->index == 0 && attacked && e->command < kOreBroken) {
        e->scale.z = 2.0f;
        ++e->command;
        // The small ore skips the remaining count and breaks at once.
        if (small) e->command = kOreBroken;
        result = e->command == kOreBroken ? 2 : 1;
    }
    // Contact keeps refilling the cool-down, so one long attack counts once; the next counts only
    // after kOreCoolDown calls without contact.
    if (attacked) e->index = kOreCoolDown;
    else if (e->index > 0) --e->index;
    return result;
}

// A damped spring. The angle is updated first and the new angle is used for the pull back: from
// angle 0 and rate 2 it gives angle 2 and rate 0.62, then angle 2.62 and rate about -1.05.
void OreWobbleStep(EntityData* e) {
    e->scale.y += e->scale.z;
    e->scale.z = e->scale.z * 0.93f - e->scale.y * 0.62f;
}

void ObjectOre(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = OreExec;
    task->display = OreDisplay;
    task->destructor = OreDestroy;
    // Has to precede ShapesFor, which works on the entity's collision data.
    CollisionInit(task, kOreShapes[OreIsSmall(e->scale.x) ? 1 : 0], 2, 4);
    // Restored before the shapes are chosen, so an ore broken earlier comes back as a stump.
    if (task->setEntry) e->command = task->setEntry->user;
    ShapesFor(task, e->command == kOreBroken);
    e->scale.y = 0.0f;
    e->scale.z = 0.0f;
}

void OreExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const bool small = OreIsSmall(e->scale.x);
    const int counted = OreAttackStep(e, Attacked(task), small);
    if (counted == 2) {
        // Switched before the CollisionListAdd at the end, so the stump is already the active
        // shape in the same call.
        ShapesFor(task, true);
        ComObjPlaySe(3, &e->pos);
        ScoreAdd(20);
        Shatter(task, small);
    } else if (counted == 1) {
        ComObjPlaySe(2, &e->pos);
    }
    OreWobbleStep(e);
    CollisionListAdd(task);
}

void OreDisplay(Task* task) {
    const EntityData* e = task->entity;
    const bool small = OreIsSmall(e->scale.x);
    const bool broken = e->command == kOreBroken;
    const char* model = small ? (broken ? "stg44_ore_small_broken" : "stg44_ore_small")
                              : (broken ? "stg44_ore_large_broken" : "stg44_ore_large");
    const char* list = small ? (broken ? "texlist_stg44_ore_small_broken" : "texlist_stg44_ore_small")
                             : (broken ? "texlist_stg44_ore_large_broken" : "texlist_stg44_ore_large");
    const qzModel* m = ModelOf(Data(model));
    if (!m || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // The wobble angle is in degrees and there are 65536 / 360 units to each: 2.62 becomes 476.
    // Applied last, it tilts about the ore's own x axis.
    if (e->scale.y != 0.0f) qzMtxRotXOrTop(nullptr, static_cast<std::int32_t>(e->scale.y * kDegreeUnits));
    qzTexListSetCurrent(List(list));
    const std::uint32_t f = small ? 560u : 512u;
    // The sine, mapped from -1..1 to 0..1, blends two tints. A full pulse takes 128 frames for the
    // large ore and about 117 for the small one.
    const float s = qzSinAng(static_cast<std::int32_t>(f * FrameCounter));
    ModelDrawSortedFlag(m, ColorLerp(0xFFD0E0FFu, 0xFFFFE0D0u, (s + 1.0f) / 2.0f));
    qzMtxPop();
}

void OreDestroy(Task* task) {
    if (task->setEntry && task->entity) task->setEntry->user = task->entity->command;
}

// A parameter of 1 takes about a hundred calls per rise. Passing 1 restarts at exactly 0 and drops
// the remainder.
float LineStep(float phase, float parameter1) {
    const float next = phase + parameter1 * 0.01f;
    return next > 1.0f ? 0.0f : next;
}

// scale.z is not reset, so the placed value is the phase the ring starts from.
void ObjectLine(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = LineExec;
    task->display = LineDisplay;
    task->destructor = NullTaskFunc;
    task->entity->action = 0;
}

void LineExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    e->scale.z = LineStep(e->scale.z, e->scale.x);
}

void LineDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzModel* m = ModelOf(Data("stg44_line"));
    if (!m || !qzMtxPush()) return;
    qzTexListSetCurrent(List("texlist_stg44_line"));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    // Follows the turns, so the rise is along the ring's own y axis: phase 0.5 lifts it 75 units.
    qzMtxTranslateOrTop(nullptr, 0.0f, 150.0f * e->scale.z, 0.0f);
    // Only the top byte changes, from 0xFF to 0, so the ring has faded out by the time the phase
    // jumps back to the base.
    ModelDrawSortedFlag(m, ColorLerp(0xFFFFFFFFu, 0x00FFFFFFu, e->scale.z));
    qzMtxPop();
}
