// Stage 44's marker pads "DMK": moving land in one of four looks with a
// blinking lamp, and the shutter "SHUT" that a kicked object (shape
// attribute 19) opens for good, kept open through unloading.
#include <cstdint>
#include <cstring>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/space/ms_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Runs marker pads that act as moving land near the player, and a shutter that stops being active
// land once it is struck. Both build their ground with LandStart, which keeps the copy in
// task->work2, and give it back through LandRelease. The shutter's entity->action is 0 while
// closed. It decides whether the land can be active and whether anything is drawn, and it travels
// through setEntry->user so that a later ObjectMsShut starts in the same state.
constexpr std::uint16_t kLandActive = 0x100;
constexpr std::uint32_t kEvalLowBits = 0x3;
constexpr int kKickedObject = 19;

const CollisionShape kShutShape = {0, kShapeBox, 0x70, 0, 0, {0.0f, 40.0f, 0.0f}, 30.0f, 40.0f, 5.0f, 0, 0, 0, 0};

const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }
const qzModel* ModelOf(const qzObject* node) { return node ? static_cast<const qzModel*>(node->model.get()) : nullptr; }
qzObject* LandOf(Task* task) { return static_cast<qzObject*>(task->work2); }

void Activity(Task* task, float reach, bool on) {
    EntityData* e = task->entity;
    // With `on` false the flag is cleared wherever the player is, which is how an open shutter
    // lets go of its ground.
    if (on && PlayerWithinRadius(&e->pos, reach)) e->flags |= kLandActive;
    else e->flags &= static_cast<std::uint16_t>(~kLandActive);
}

// The land copy of `record` at the entity (all angles, or Y only with child
// and sibling cleared), registered over `base`; null without a model.
qzObject* LandStart(Task* task, const qzObject* record, bool yawOnly, std::uint32_t base, const char* source,
                    int line) {
    const auto* model = record ? static_cast<const qzBasicModel*>(record->model.get()) : nullptr;
    if (!model) return nullptr;
    auto* land = static_cast<qzObject*>(MemCallocTagged(1, sizeof(qzObject), source, line));
    if (!land) return nullptr;
    const EntityData* e = task->entity;
    // The copy shares the record's model and owns only the node, so LandRelease frees just that.
    // Fields not overwritten below keep the record's values.
    std::memcpy(land, record, sizeof(qzObject));
    land->evalFlags &= ~kEvalLowBits;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    land->ang[0] = yawOnly ? 0 : e->rot.x;
    land->ang[1] = e->rot.y;
    land->ang[2] = yawOnly ? 0 : e->rot.z;
    if (yawOnly) {
        land->child = nullptr;
        land->sibling = nullptr;
    }
    // work2 is set only once the copy is complete, and LandRelease depends on it to find what to
    // remove and free.
    task->work2 = land;
    LandDynamicAdd(MsLandClass(model->radius + 15.0f, base), land, task);
    return land;
}

void LandRelease(Task* task, const char* source, int line) {
    if (qzObject* land = LandOf(task)) {
        // Removal comes first because the land list must not keep a pointer to freed memory. The
        // source name matches the one given at allocation, and clearing work2 makes a second call
        // do nothing.
        if (land->model) LandDynamicRemove(task, land);
        MemFreeTagged(land, source, line);
    }
    task->work2 = nullptr;
}

void DrawAt(const qzObject* node, std::uint32_t colour) {
    // A null node yields a null model and returns before the push, so callers can pass a child or
    // sibling without testing it. Only the node's position is applied, not its angles.
    const qzModel* m = ModelOf(node);
    if (!m || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
    ModelDrawSortedFlag(m, colour);
    qzMtxPop();
}

} // namespace

// The mask keeps the two lowest bits of the whole part, so the result is 0 to 3 for negative input
// as well: 5.7 becomes 5 and gives 1, -1 gives 3.
int DmkLook(float parameter1) { return static_cast<int>(static_cast<std::int64_t>(parameter1) & 3); }

void ObjectDmk(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = DmkExec;
    task->display = DmkDisplay;
    task->destructor = DmkDestroy;
    LandStart(task, Data("stg44_dmk_land"), false, 0x1u, "o_ms_dmark", 137);
}

void DmkExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const qzObject* land = LandOf(task);
    // A pad whose land could not be built leaves its flags alone.
    if (land && land->model) Activity(task, 22.0f, true);
}

void DmkDisplay(Task* task) {
    static const char* const kTrees[4] = {"stg44_dmk1", "stg44_dmk2", "stg44_dmk3", "stg44_dmk4"};
    static const char* const kLists[4] = {"texlist_stg44_dmk1", "texlist_stg44_dmk2", "texlist_stg44_dmk3",
                                          "texlist_stg44_dmk4"};
    const EntityData* e = task->entity;
    const int look = DmkLook(e->scale.x);
    const qzObject* tree = Data(kTrees[look]);
    if (!tree || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    qzTexListSetCurrent(List(kLists[look]));
    if (const qzModel* base = ModelOf(tree)) ModelDrawSorted(base);
    // The lamp is placed relative to the pad because the pad's matrix is still on top of the
    // stack.
    DrawAt(tree->child.get(), ColorLerp(0xFFFFFFFFu, 0xFF101010u, BlinkFactor(12, 16, 3)));
    qzMtxPop();
}

void DmkDestroy(Task* task) { LandRelease(task, "o_ms_dmark", 192); }

void ObjectMsShut(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = MsShutExec;
    task->display = MsShutDisplay;
    task->destructor = MsShutDestroy;
    e->action = 0;
    // The land is registered even if the shutter turns out to have been opened before; MsShutExec
    // then keeps its flag off.
    LandStart(task, Data("stg44_shut_land"), true, 0x08000001u, "o_ms_shut", 115);
    CollisionInit(task, &kShutShape, 1, 4);
    // This has to come after action is set to 0, or the saved state would be lost. A task without
    // a set entry starts closed.
    if (task->setEntry) e->action = task->setEntry->user;
}

void MsShutExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->action == 0) {
        qzObject* land = LandOf(task);
        if (const qzObject* closed = Data("stg44_shut_land"); land && closed) land->model = closed->model;
        const CollisionHitRecord* hit = CollisionHitByAttribute(task, kKickedObject);
        if (hit && hit->other) {
            // Leaving state 0 means this branch is not entered again, so the 20 points are given
            // once; a shutter restored as open does not give them either.
            e->action = 1;
            ScoreAdd(20);
        }
    }
    // It runs after the hit test, so the land goes inactive on the very frame of the hit. Unlike
    // MeteoShutExec, this shutter keeps its closed model and drops the flag, with no open model to
    // swap in.
    Activity(task, 120.0f, e->action == 0);
    CollisionListAdd(task);
}

void MsShutDisplay(Task* task) {
    const EntityData* e = task->entity;
    // An open shutter draws nothing at all, lamps included.
    if (e->action) return;
    const qzObject* tree = Data("stg44_shut");
    if (!tree || !qzMtxPush()) return;
    const std::uint32_t a = ColorLerp(0xFF101010u, 0xFFFFFFFFu, BlinkFactor(20, 38, 6));
    const std::uint32_t b = ColorLerp(0xFF101010u, 0xFFFFFFFFu, BlinkFactor(15, 30, 5));
    qzTexListSetCurrent(List("texlist_stg44_shut"));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // Only the Y angle is used, as in the yawOnly land copy, so the picture and the ground line
    // up.
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (const qzModel* m = ModelOf(tree)) ModelDrawSorted(m);
    const qzObject* lamp1 = tree->child.get();
    DrawAt(lamp1, a);
    // The second lamp is the first one's sibling, so without a first lamp there is no second. Each
    // has its own blink colour.
    DrawAt(lamp1 ? lamp1->sibling.get() : nullptr, b);
    qzMtxPop();
}

void MsShutDestroy(Task* task) {
    // The state is written back at teardown, the counterpart of the read in ObjectMsShut. Tasks
    // without a set entry or an entity skip it but still release their land.
    if (task->setEntry && task->entity) task->setEntry->user = task->entity->action;
    LandRelease(task, "o_ms_shut", 186);
}
