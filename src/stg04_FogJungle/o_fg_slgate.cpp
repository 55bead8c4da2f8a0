// "SLGATE": a stone gate piece of stage 04, registered as land for the players
// to stand on; the land layer uses it only while a player is near.
#include "src/stg04_FogJungle/stg04_objects.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stg04_FogJungle/stg04.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cstring>

namespace {

// Entity flag bit that SlGateExec sets or clears in each frame that gets as far as its distance
// test.
constexpr std::uint16_t kPlayerNear = 0x100;
// The walker flags a placed copy drops so that its own position and angles count.
constexpr std::uint32_t kEvalLowBits = 0x7;

qzObject* LandOf(const Task* task) {
    return static_cast<qzObject*>(task->work2);
}

// Gives null for a null node, so callers test one pointer for both a missing node and a missing
// model.
const qzBasicModel* LandModel(const qzObject* node) {
    return node ? static_cast<const qzBasicModel*>(node->model.get()) : nullptr;
}

} // namespace

// Each bound belongs to the smaller class: a radius of exactly 20 gives 0x20000000, and 12 gives
// the same.
std::uint32_t Stage04LandSizeClass(float r) {
    if (r > 20.0f) return 0;
    if (r > 10.0f) return 0x20000000u;
    if (r > 3.0f) return 0x40000000u;
    return 0x60000000u;
}

void ObjectSlGate(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = SlGateExec;
    task->display = SlGateDisplay;
    task->destructor = SlGateDestroy;
    // The callbacks are already set here, so a gate without land data or a free land node is still
    // drawn; it just has nothing to stand on.
    const qzBasicModel* model = LandModel(Stage04Models.gateLand);
    if (!model) return;
    qzObject* land = LandDynamicAlloc();
    if (!land) return;
    // The loaded node is only a template. Each gate places its own copy, so several gates can
    // share the template without moving one another.
    std::memcpy(land, Stage04Models.gateLand, sizeof(qzObject));
    land->evalFlags &= ~kEvalLowBits;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    land->ang[0] = 0;
    land->ang[1] = e->rot.y;
    land->ang[2] = 0;
    land->scl[0] = land->scl[1] = land->scl[2] = 1.0f;
    // SlGateExec and SlGateDestroy find the node through work2.
    task->work2 = land;
    LandDynamicAdd(kSlGateLandFlags | Stage04LandSizeClass(model->radius), land, task);
}

void SlGateExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const qzBasicModel* model = LandModel(LandOf(task));
    if (!model) return;
    qzMatrix m;
    qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    // The model's centre is in model space, so it is turned by the gate's yaw and then moved to
    // its position before distances are measured.
    const qzVector local = {model->centre[0], model->centre[1], model->centre[2]};
    qzVector centre;
    qzPointTransform(&m, &local, &centre, 0);
    const float reach = model->radius + kSlGateNearMargin;
    bool near = false;
    for (int n = 0; n < 2 && !near; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!PlayerTasks[n] || !p) continue;
        const float dx = p->pos.x - centre.x, dy = p->pos.y - centre.y, dz = p->pos.z - centre.z;
        // Squared distances avoid a root. With a radius of 12 the reach is 17, so a player counts
        // as near up to 289.
        near = dx * dx + dy * dy + dz * dz <= reach * reach;
    }
    if (near)
        e->flags |= kPlayerNear;
    else
        e->flags &= static_cast<std::uint16_t>(~kPlayerNear);
}

void SlGateDisplay(Task* task) {
    if (!Stage04Models.gate) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(&Stage04ObjectTexList);
    // Without a pushed matrix nothing is drawn, which keeps the pop below paired with a push.
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSorted(Stage04Models.gate);
    qzMtxPop();
}

void SlGateDestroy(Task* task) {
    // The node is null when setup stopped before allocating one. Otherwise it leaves the land
    // layer first and is freed after, so the layer never holds a freed node.
    if (qzObject* land = LandOf(task)) {
        LandDynamicRemove(task, land);
        LandDynamicFree(land);
    }
    task->work2 = nullptr;
}
