// The arch "GATE" at the start of a cart rail: solid, humming, its field's
// texture scrolling (opposite ways for the two rails), its textures showing
// whether its cart is busy.
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/space/cw_objects.h"
#include "src/stage_kit/space/object_textures.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Sets up and runs a solid arch whose field scrolls by 8 texture units a frame. GateInit makes a
// private copy of the collision model, places it at the gate and registers it as land; GateExec
// advances the scroll and copies the busy value of its rail into the entity's action, and
// GateDisplay picks the texture list from that. GateFree takes the land out again before freeing
// it.
constexpr const char* kSource = "o_cw_gate";
constexpr int kAllocLine = 90;
constexpr int kFreeLine = 151;

const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
const qzModel* ModelOf(const qzObject* o) { return o ? static_cast<const qzModel*>(o->model.get()) : nullptr; }
// Data sets without a model draw nothing in its place.
void Draw(const qzModel* m) {
    if (m) ModelDrawSorted(m);
}
qzObject* LandOf(Task* task) { return static_cast<qzObject*>(task->work2); }

// Sorts the land by size for LandDynamicAdd's first argument, with strict bounds: a model of
// radius 190 gives 205 and 0x1, while exactly 200 falls into the next class.
std::uint32_t LandFlagsFor(float d) {
    if (d > 200.0f) return 0x00000001u;
    if (d > 100.0f) return 0x20000001u;
    if (d > 30.0f) return 0x40000001u;
    return 0x60000001u;
}

} // namespace

void GateInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* land = static_cast<qzObject*>(MemCallocTagged(1, 56, kSource, kAllocLine));
    if (!land) return;
    task->work2 = land;
    task->display = GateDisplay;
    task->exec = GateExec;
    task->destructor = GateFree;
    EntityData* e = task->entity;
    e->action = 0;
    if (const qzObject* templ = Data("stg43_gate_colli")) {
        *land = *templ;
        land->evalFlags &= ~0x3u;
        // The copied links still point into the shared template, so they are cut and this land is
        // one node alone.
        land->child = nullptr;
        land->sibling = nullptr;
        land->ang[0] = land->ang[2] = 0;
        land->ang[1] = e->rot.y;
        land->pos[0] = e->pos.x;
        land->pos[1] = e->pos.y;
        land->pos[2] = e->pos.z;
        const auto* model = static_cast<const qzBasicModel*>(land->model.get());
        // Registered just when there is a model; GateFree tests the same pointer, so the add and
        // the remove stay paired.
        if (model) LandDynamicAdd(LandFlagsFor(model->radius + 15.0f), land, task);
    }
}

void GateExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->scale.x >= 1.0f) {
        task->spare1.i -= 8;
        e->action = static_cast<std::uint8_t>(PathCartBusy[1] & 0xFF);
    } else {
        task->spare1.i += 8;
        e->action = static_cast<std::uint8_t>(PathCartBusy[0] & 0xFF);
    }
    if (PlayerWithinRadius(&e->pos, 50.0f)) e->flags |= 0x100u;
    else e->flags &= static_cast<std::uint16_t>(~0x100u);
    SePlayTimedAt(17, task, &e->pos.x, 1, 30, 30);
}

void GateDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* arch = Data("stg43_gate_arch");
    if (!arch) return;
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol(e->action ? "texlist_stg43_gate_busy" : "texlist_stg43_gate_idle"));
    qzTexListSetCurrent(list ? list : Stage43ObjectTextures);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    Draw(ModelOf(arch));
    // The mask wraps the scroll to 0..511, one round in 64 frames; it also works below zero, where
    // -8 becomes 504.
    const auto s = static_cast<std::int16_t>(static_cast<std::uint16_t>(task->spare1.u) & 0x1FFu);
    if (const qzModel* field = ModelOf(Data("stg43_gate_field"))) ModelDrawSortedEx(field, s, s);
    qzMtxPop();
}

void GateFree(Task* task) {
    qzObject* land = LandOf(task);
    if (!land) return;
    // Unregister first: after the free, the land list would still hold a pointer to released
    // memory.
    if (land->model) LandDynamicRemove(task, land);
    MemFreeTagged(land, kSource, kFreeLine);
    task->work2 = nullptr;
}
