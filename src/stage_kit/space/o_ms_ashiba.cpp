// Stage 44's floating platform "ASHIBA" (moving land with a pulsing lamp)
// and the small lamp post "SL" in one of three colours.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/stage_object_services.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/space/ms_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Places a platform that is registered as moving land, and a lamp post that has only a collision
// shape. Both draw through BaseAndLamp, which takes a two-node tree from the data library and
// pulses the child's colour from FrameCounter. The platform's land copy is kept in task->work2
// from ObjectAshiba until MsAshibaDestroy, and its exec only refreshes the activity flag. Both
// objects take their look from scale.x at each draw, so nothing about it is stored.
constexpr const char* kSource = "o_ms_ashiba";
constexpr std::uint16_t kLandActive = 0x100;
constexpr std::uint32_t kEvalLowBits = 0x3;

const CollisionShape kSlShape = {0, kShapeCapsule, 0x77, 0, 0x400, {0.0f, 5.0f, 0.0f}, 10.0f, 5.0f, 0.0f, 0, 0, 0, 0};

const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }
const qzModel* ModelOf(const qzObject* node) { return node ? static_cast<const qzModel*>(node->model.get()) : nullptr; }
qzObject* LandOf(Task* task) { return static_cast<qzObject*>(task->work2); }

std::uint32_t Pulse(std::uint32_t rate) {
    // The product is unsigned and may wrap without harm to the arithmetic. The sine is then moved
    // from -1 to 1 into the 0 to 1 that the blend takes, so a sine of 0 gives 0.5.
    const float s = qzSinAng(static_cast<std::int32_t>(rate * FrameCounter));
    return ColorLerp(0xFFFFFFFFu, 0xFF101010u, (s + 1.0f) / 2.0f);
}

// A tree of a base node and a lamp child, the lamp pulsing at `rate`.
void BaseAndLamp(const qzObject* tree, std::uint32_t rate, bool controlBits) {
    if (!tree) return;
    if (const qzModel* base = ModelOf(tree)) {
        // The extra control bits apply to the base alone and are cleared before the lamp is drawn.
        if (controlBits) qzControlFlags |= 0x2400u;
        ModelDrawSorted(base);
        if (controlBits) qzControlFlags &= ~0x2400u;
    }
    // The lamp is drawn even when the base has no model. Only the child's position is applied, on
    // top of the matrix the caller has set; its angles are not used.
    const qzObject* lamp = tree->child.get();
    if (const qzModel* m = ModelOf(lamp)) {
        qzMtxPush();
        qzMtxTranslateOrTop(nullptr, lamp->pos[0], lamp->pos[1], lamp->pos[2]);
        ModelDrawSortedFlag(m, Pulse(rate));
        qzMtxPop();
    }
}

} // namespace

void ObjectAshiba(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    e->action = 0;
    // The handlers are installed before the land is built, so a missing model or a failed
    // allocation still leaves a platform that is drawn and clipped, with no ground under it.
    task->exec = MsAshibaExec;
    task->display = MsAshibaDisplay;
    task->destructor = MsAshibaDestroy;
    const qzObject* record = Data("stg44_ashiba_land");
    const auto* model = record ? static_cast<const qzBasicModel*>(record->model.get()) : nullptr;
    if (!model) return;
    auto* land = static_cast<qzObject*>(MemCallocTagged(1, sizeof(qzObject), kSource, 91));
    if (!land) return;
    // This shallow copy shares the record's model, and the links are cut so that it stands for a
    // single node. Position and all three angles then come from the entity, matching what
    // MsAshibaDisplay draws.
    std::memcpy(land, record, sizeof(qzObject));
    land->evalFlags &= ~kEvalLowBits;
    land->child = nullptr;
    land->sibling = nullptr;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    land->ang[0] = e->rot.x;
    land->ang[1] = e->rot.y;
    land->ang[2] = e->rot.z;
    task->work2 = land;
    LandDynamicAdd(MsLandClass(model->radius + 15.0f, 0x81u), land, task);
}

void MsAshibaExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Within 80 units of the platform the player turns the land flag on, and beyond that it goes
    // off; the other flag bits are kept.
    if (PlayerWithinRadius(&e->pos, 80.0f)) e->flags |= kLandActive;
    else e->flags &= static_cast<std::uint16_t>(~kLandActive);
}

void MsAshibaDisplay(Task* task) {
    const EntityData* e = task->entity;
    // One threshold picks both the tree and its texture list, which must stay paired: 0.9 gives
    // the first look, 1.0 and above the second.
    const bool second = e->scale.x >= 1.0f;
    const qzObject* tree = Data(second ? "stg44_ashiba2" : "stg44_ashiba1");
    if (!tree || !qzMtxPush()) return;
    qzTexListSetCurrent(List(second ? "texlist_stg44_ashiba2" : "texlist_stg44_ashiba1"));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    BaseAndLamp(tree, 768u, true);
    qzMtxPop();
}

void MsAshibaDestroy(Task* task) {
    if (qzObject* land = LandOf(task)) {
        if (land->model) LandDynamicRemove(task, land);
        // The copy came from MemCallocTagged, so it goes back through the tagged free under the
        // same source name. It is removed from the land list first, while the pointer is still
        // valid.
        MemFreeTagged(land, kSource, 152);
    }
    task->work2 = nullptr;
}

int SlLook(float parameter1) {
    // The whole part as the unsigned 32-bit number the data means.
    const auto whole = static_cast<std::uint32_t>(static_cast<std::int64_t>(parameter1));
    // Going through a signed 64-bit value gives negative input a defined result, and the unsigned
    // remainder stays within 0 to 2. 5.9 becomes 5 and gives 2; -1 becomes 4294967295 and gives 0.
    return static_cast<int>(whole % 3u);
}

void ObjectSl(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ClipCollideExec;
    task->display = SlDisplay;
    task->destructor = NullTaskFunc;
    CollisionInit(task, &kSlShape, 1, 4);
}

void SlDisplay(Task* task) {
    static const char* const kTrees[3] = {"stg44_sl1", "stg44_sl2", "stg44_sl3"};
    static const char* const kLists[3] = {"texlist_stg44_sl1", "texlist_stg44_sl2", "texlist_stg44_sl3"};
    const EntityData* e = task->entity;
    // SlLook's range of 0 to 2 is what keeps both table lookups in bounds.
    const int look = SlLook(e->scale.x);
    const qzObject* tree = Data(kTrees[look]);
    if (!tree || !qzMtxPush()) return;
    qzTexListSetCurrent(List(kLists[look]));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // The order here is Z, X, Y, while MsAshibaDisplay uses Z, Y, X. With more than one angle set
    // the two orders give different poses, so they cannot share one helper as they stand.
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    BaseAndLamp(tree, 640u, false);
    qzMtxPop();
}
