// Stage 43's targets: the vulcan block (jolts on a spring when shot, breaks
// into nine pieces on its fourth counted hit), the bobbing lock-on targets
// "LOCKON" and "LOCKON_FAR" (one or two hit points; break when the last is
// shot away) and the indicator panel "INDCTR" with its scrolling texture.
#include <cmath>
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/space/cw_objects.h"
#include "src/stage_kit/space/object_textures.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

constexpr const char* kSource = "o_cw_valucan";
constexpr int kAllocLine = 141;
constexpr int kFreeLine = 201;
// Compared with the entity's counter, which goes up only for hits that land outside the short
// lockout in VulcanExec.
constexpr int kVulcanBreakHits = 4;

const CollisionShape kVulcanShape = {8, kShapeCapsule, 0x70, 0, 0, {0.0f, 70.0f, 0.0f}, 60.0f, 70.0f, 0, 0, 0, 0, 0};
const CollisionShape kPointShape = {0, kShapeCapsule, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 15.0f, 0, 0, 0, 0, 0, 0};

using platform::crt::Rand01;
const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
const qzModel* ModelOf(const qzObject* o) { return o ? static_cast<const qzModel*>(o->model.get()) : nullptr; }
// Data sets without a model draw nothing in its place.
void Draw(const qzModel* m) {
    if (m) ModelDrawSorted(m);
}
void DrawFlag(const qzModel* m, std::uint32_t colour) {
    if (m) ModelDrawSortedFlag(m, colour);
}
// Gives null for a missing object, a missing child or a child without a model, so callers need a
// single test.
const qzModel* ChildModelOf(const qzObject* o) { return o && o->child ? ModelOf(o->child.get()) : nullptr; }
void ListSet(const char* name) {
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name));
    qzTexListSetCurrent(list ? list : Stage43ObjectTextures);
}

// Smaller sizes get higher flag bits. A model radius of 90 plus the margin of 15 gives 105 and so
// 0x20000001.
std::uint32_t LandFlagsFor(float d) {
    if (d > 200.0f) return 0x00000001u;
    if (d > 100.0f) return 0x20000001u;
    if (d > 30.0f) return 0x40000001u;
    return 0x60000001u;
}

VulcanWork* WorkOf(Task* task) { return static_cast<VulcanWork*>(task->work2); }
// The land record lies inside the work block, so one allocation holds both and freeing the work
// also ends the land record's life.
qzObject* LandOf(VulcanWork* w) { return reinterpret_cast<qzObject*>(w->land); }

bool HitByShot(Task* task) {
    const CollisionHitRecord* hit = CollisionHitByType1(task);
    return hit && hit->other;
}

// Scale y picks the look, the texture list and the number of hit children, so every lock-on
// function asks here and they stay in agreement.
bool TwoPoints(const EntityData* e) { return e->scale.y >= 1.0f; }

} // namespace

// --- The vulcan ---

void VulcanInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The block must come zeroed: the spring starts at rest, the flash is off, and a null land
    // model tells VulcanFree that no land was added.
    auto* w = static_cast<VulcanWork*>(MemCallocTagged(1, sizeof(VulcanWork), kSource, kAllocLine));
    if (!w) return;
    task->work2 = w;
    task->exec = VulcanExec;
    task->display = VulcanDisplay;
    task->destructor = VulcanFree;
    EntityData* e = task->entity;
    if (const qzObject* templ = Data("stg43_vulcan_colli")) {
        qzObject* land = LandOf(w);
        *land = *templ;
        land->evalFlags &= ~0x3u;
        land->child = nullptr;
        land->sibling = nullptr;
        land->ang[0] = land->ang[2] = 0;
        land->ang[1] = e->rot.y;
        land->pos[0] = e->pos.x;
        land->pos[1] = e->pos.y;
        land->pos[2] = e->pos.z;
        const auto* model = static_cast<const qzBasicModel*>(land->model.get());
        if (model) LandDynamicAdd(LandFlagsFor(model->radius + 15.0f), land, task);
    }
    CollisionInit(task, &kVulcanShape, 1, 4);
}

// Runs the spring, the hit count and the break. The spring's offset is only for drawing; the land
// and the hit shape stay at the placed position throughout.
void VulcanExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    VulcanWork* w = WorkOf(task);
    if (PlayerWithinRadius(&e->pos, 80.0f)) e->flags |= 0x100u;
    else e->flags &= static_cast<std::uint16_t>(~0x100u);
    // A counted hit sets index to 2 and the line further down takes it to 1 in the same frame. A
    // hit in the next frame is ignored while index falls to 0, so hits count at most every second
    // frame.
    if (HitByShot(task) && e->index == 0) {
        w->velocity.y += 2.0f;
        w->flash = 1.0f;
        ++e->counter;
        e->index = 2;
        ComObjPlaySe(2, &e->pos);
    }
    if (e->index != 0) --e->index;
    // The offset moves first and the new velocity then uses the moved offset. After one hit from
    // rest, y velocity 2 gives offset 2 and velocity 2 * 0.85 - 2 * 0.52 = 0.66. The next frame
    // has offset 2.66 and velocity about -0.82, so the block is already on its way back.
    w->offset.x += w->velocity.x;
    w->offset.y += w->velocity.y;
    w->offset.z += w->velocity.z;
    w->velocity.x = w->velocity.x * 0.87f - w->offset.x * 0.53f;
    w->velocity.y = w->velocity.y * 0.85f - w->offset.y * 0.52f;
    w->velocity.z = w->velocity.z * 0.87f - w->offset.z * 0.58f;
    // The flash loses 2.5 percent a frame and is at about half strength after 27 frames.
    w->flash *= 0.975f;
    // The shape is handed to the collision list anew each frame while the block stands; on the
    // breaking frame it is left out.
    if (e->counter < kVulcanBreakHits) {
        CollisionListAdd(task);
        return;
    }
    // Missing break data costs only the pieces; the sound, the score and the retirement still
    // follow.
    if (const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol("stg43_vulcan_break"))) {
        const qzVector base = {0.0f, 1.5f, 0.0f};
        EfCrash3DBreakModel(e->rot.y, &e->pos, parts, 9, 0.8f, 1.0f, e->pos.y - 0.1f, &base, 0x2000u);
    }
    ComObjPlaySe(3, &e->pos);
    ScoreAdd(20);
    ObjectRetire(task);
}

void VulcanDisplay(Task* task) {
    const EntityData* e = task->entity;
    const VulcanWork* w = WorkOf(task);
    const qzObject* body = Data("stg43_vulcan_body");
    if (!body) return;
    ListSet("texlist_stg43_vulcan");
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // Applied after the turn, so the offset runs along the block's own axes. The negated absolute
    // value makes both halves of the vertical swing dip the block, and it never rises above its
    // placed height.
    qzMtxTranslateOrTop(nullptr, w->offset.x, -std::fabs(w->offset.y), w->offset.z);
    if (w->flash > 0.0f) DrawFlag(ModelOf(body), ColorLerp(0xFFFFFFFFu, 0xFFFF5050u, w->flash));
    else Draw(ModelOf(body));
    if (const qzModel* lamp = ChildModelOf(body)) {
        // A step of 640 gives one lamp pulse in about 102 frames.
        const float t = (qzSinAng(static_cast<std::int32_t>(FrameCounter * 640u)) + 1.0f) * 0.5f;
        ModelDrawSortedFlag(lamp, ColorLerp(0xFFFFFFFFu, 0xFF303030u, t));
    }
    qzMtxPop();
}

void VulcanFree(Task* task) {
    VulcanWork* w = WorkOf(task);
    if (!w) return;
    // The land has to leave the moving-land list before the block that contains it is freed.
    if (LandOf(w)->model) LandDynamicRemove(task, LandOf(w));
    MemFreeTagged(w, kSource, kFreeLine);
    task->work2 = nullptr;
}

// --- The lock-on targets ---

void LockonInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = LockonExec;
    task->display = LockonDisplay;
    task->destructor = NullTaskFunc;
    const EntityData* e = task->entity;
    if (TwoPoints(e)) {
        // The right child gets 1 and the left one 0. LockonExec places the child with index 1 at
        // +10 and the other at -10, so the numbers and distances in both functions must change
        // together.
        const qzVector right = {e->pos.x + 10.0f, e->pos.y, e->pos.z};
        const qzVector left = {e->pos.x - 10.0f, e->pos.y, e->pos.z};
        ComObjCreateHitChildAt(task, &right, 1, &kPointShape);
        ComObjCreateHitChildAt(task, &left, 0, &kPointShape);
    } else {
        ComObjCreateHitChildAt(task, &e->pos, 0, &kPointShape);
    }
}

void LockonExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    SePlayTimedAt(18, task, &e->pos.x, 1, 0, 30);
    // The hit children stand for the remaining hit points, so an empty child list means that the
    // last one has been shot away.
    if (!task->firstChild) {
        const char* look = TwoPoints(e) ? "stg43_lockonB" : "stg43_lockonA";
        const qzObject* object = Data(look);
        const qzVector spread = {5.0f, 5.0f, 5.0f};
        // Four pieces use the object's own model and three use its child's. If the object is
        // missing both entries are null: no pieces appear, but the score is still added and the
        // target still retires.
        const qzObject* models[2] = {object, object ? object->child.get() : nullptr};
        const int counts[2] = {4, 3};
        auto* list = static_cast<qzTexList*>(DataLibGetSymbol(TwoPoints(e) ? "texlist_stg43_lockonB" : "texlist_stg43_lockonA"));
        for (int row = 0; row < 2; ++row) {
            for (int i = 0; i < counts[row]; ++i) {
                // The random number is drawn even when there is no model, so missing data does not
                // shift the random sequence for later users.
                const float speed = 0.7f + 1.2f * Rand01();
                if (models[row])
                    EfCrash3DAddPiece(&e->pos, 2, &spread, e->rot.y, speed, -1000000.0f, models[row]->model.get(),
                                      list, 0x2000u);
            }
        }
        ScoreAdd(20);
        ObjectRetire(task);
        return;
    }
    // Index remembers the command value of the frame before, so the sound plays once for each
    // change and not on every frame.
    if (e->command != e->index) ComObjPlaySe(7, &e->pos);
    e->index = e->command;
    // The low 12 bits of rotation z are the step a frame and scale x is the height of the bob. A
    // step of 0x200 gives a cycle of 128 frames.
    const float m = qzSinAng(static_cast<std::int32_t>(static_cast<std::uint32_t>(e->rot.z & 0xFFF) * FrameCounter)) *
                    e->scale.x;
    if (TwoPoints(e)) {
        Task* child = task->firstChild;
        // The children form a ring, so the walk ends on coming back to the first. Testing after
        // the step is sound because an empty list has already returned above.
        do {
            if (child->entity)
                child->entity->pos = {e->pos.x + (child->entity->index == 1 ? 10.0f : -10.0f), e->pos.y + m, e->pos.z};
            child = child->next;
        } while (child != task->firstChild);
    } else if (task->firstChild->entity) {
        task->firstChild->entity->pos = {e->pos.x, e->pos.y + m, e->pos.z};
    }
    // Scale z carries this frame's bob to LockonDisplay, which keeps the drawn target level with
    // its hit children. Any placed value in it is overwritten.
    e->scale.z = m;
}

void LockonDisplay(Task* task) {
    const EntityData* e = task->entity;
    const bool b = TwoPoints(e);
    const qzObject* object = Data(b ? "stg43_lockonB" : "stg43_lockonA");
    // The object is tested first, so a missing one returns without a push that would need a pop.
    if (!object || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + e->scale.z, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    ListSet(b ? "texlist_stg43_lockonB" : "texlist_stg43_lockonA");
    Draw(ModelOf(object));
    // The spin is applied after the body is drawn, so only the rotor turns, once in about 117
    // frames.
    const auto spin = static_cast<std::int32_t>(FrameCounter * 562u);
    if (spin) qzMtxRotZOrTop(nullptr, spin);
    if (const qzModel* rotor = ChildModelOf(object)) ModelDrawSorted(rotor);
    qzMtxPop();
}

// --- The indicator panel ---

void IndctrInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The panel has no hit shape and no work block, so a range check is its whole exec and the
    // destructor has nothing to do.
    task->exec = ObjectClipOnly;
    task->display = IndctrDisplay;
    task->destructor = NullTaskFunc;
}

void IndctrDisplay(Task* task) {
    const EntityData* e = task->entity;
    const bool a = e->scale.x >= 1.0f;
    const qzObject* object = Data(a ? "stg43_indctrA" : "stg43_indctrB");
    if (!object || !qzMtxPush()) return;
    ListSet(a ? "texlist_stg43_indctrA" : "texlist_stg43_indctrB");
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    Draw(ModelOf(object));
    // The scroll runs 0, 16, up to 496 and starts over every 32 frames; the mask keeps it below
    // 512.
    if (const qzModel* panel = ChildModelOf(object))
        ModelDrawSortedEx(panel, 0, static_cast<std::int16_t>((FrameCounter * 16u) & 0x1FFu));
    qzMtxPop();
}
