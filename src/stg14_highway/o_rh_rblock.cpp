// The highway's road block: a solid box whose three lamps light in turn,
// drawn additive with a glow in the depth-sorted pass; nothing is drawn
// while the block is behind the viewer.
#include "src/stg14_highway/o_rh_rblock.h"

#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stg14_highway/stg14.h"
#include "src/stg14_highway/stg14_objects.h"
#include "src/world/set.h"

namespace {

// Exec registers the solid box and steps a lamp cycle kept in two entity fields, command for the
// lamp and index for its frame count. Both drawing passes read command, so the lamp model and its
// glow belong to the same lamp. Lamp positions are relative to the block, which is why each pass
// first applies the block's translation and yaw.
const CollisionShape kBlockShape = {0, kShapeBox, 0x77, 0, 0, {0.0f, 9.0f, 0.0f}, 10.0f, 9.0f, 50.0f, 0, 0, 0, 0};

const qzModel* Block() { return static_cast<const qzModel*>(DataLibGetSymbol("rh_rblk")); }
const qzObject* Lamps() { return static_cast<const qzObject*>(DataLibGetSymbol("rh_rblk_lamps")); }

// The lit lamp of the chain (null when the chain is shorter).
const qzObject* LitLamp(int lamp) {
    // The lamps are siblings in one chain: lamp 0 is the first node and lamp 2 lies two links on.
    const qzObject* node = Lamps();
    for (int i = 0; node && i < lamp; ++i) node = node->sibling.get();
    return node;
}

// The block's view-space position; false when it is behind the viewer.
bool InView(const EntityData* e, qzVector* v) {
    const qzModel* block = Block();
    qzPointTransformTop(&e->pos, v);
    // Points ahead have negative z. The margin of radius plus 3 keeps a block whose centre has
    // just passed the viewer. The matrix on top must still be the view's, so callers test this
    // before they push and translate.
    return v->z <= (block ? block->radius : 0.0f) + 3.0f;
}

void Blend(std::uint32_t code) {
    // Replaces the blend bits of the shared current material and keeps the rest. The change lasts,
    // so callers set alpha blending again after their additive draw.
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | code;
}

void FogBack(std::uint8_t on) {
    FogOnFlag = on;
    qzFogApply();
}

constexpr std::uint32_t kAdditive = 0x84000000u;

} // namespace

void RhRblkLampStep(RhLampCycle& c, bool frozen) {
    if (frozen) return;
    const std::uint8_t old = c.counter++;
    // The count before the increment is tested: a stored 30 becomes 31, and the step that finds 31
    // moves to the next lamp and restarts at 0. Lamp 2 is followed by lamp 0.
    if (old > 30) {
        c.lamp = static_cast<std::uint8_t>((c.lamp + 1) % 3);
        c.counter = 0;
    }
}

void RhRblkEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = RhRblkExec;
    task->display = RhRblkDisplay;
    task->displaySorted = RhRblkGlow;
    task->destructor = NullTaskFunc;
    CollisionInit(task, &kBlockShape, 1, 4);
}

void RhRblkExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // Done before the freeze is looked at, so the block stays solid while its lamps stand still.
    CollisionListAdd(task);
    EntityData* e = task->entity;
    RhLampCycle c = {e->command, e->index};
    RhRblkLampStep(c, StageFrozen != 0);
    e->command = c.lamp;
    e->index = c.counter;
}

void RhRblkDisplay(Task* task) {
    const EntityData* e = task->entity;
    qzVector v;
    if (!InView(e, &v) || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage14ObjTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (const qzModel* block = Block()) ModelDrawSorted(block);
    const qzObject* lamp = LitLamp(e->command);
    // The second push keeps the lamp's offset apart from the block's matrix; a missing lamp still
    // leaves the block drawn.
    if (lamp && qzMtxPush()) {
        FogBack(0);
        Blend(kAdditive);
        qzMtxTranslateOrTop(nullptr, lamp->pos[0], lamp->pos[1], lamp->pos[2]);
        if (const auto* model = static_cast<const qzModel*>(lamp->model.get())) ModelDrawSorted(model);
        Blend(kMaterialBlendAlpha);
        FogBack(1);
        qzMtxPop();
    }
    qzMtxPop();
}

void RhRblkGlow(Task* task) {
    const EntityData* e = task->entity;
    qzVector v;
    if (!InView(e, &v)) return;
    // Depth is weighted by 0.001, so the length is almost the block's sideways offset from the
    // view axis, and the glow turns as that offset changes. The factor 182.04445 is 65536 / 360,
    // so the turn is 3 degrees per unit: (3, 4, -1000) gives about 5.1, or 15.3 degrees, or 2784.
    const float len = std::sqrt(v.x * v.x + v.y * v.y + (v.z * 0.001f) * (v.z * 0.001f));
    const auto angle = static_cast<std::int32_t>(len * 3.0f * 182.04445f);
    const qzObject* lamp = LitLamp(e->command);
    if (!lamp || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    FogBack(0);
    Blend(kAdditive);
    qzTexListSetCurrent(&Stage14ObjTex);
    // Local to the block, because the matrix already holds the block's place and yaw.
    const qzVector at = {lamp->pos[0], lamp->pos[1], lamp->pos[2]};
    BillboardDrawTex(0, &at, angle, 6.0f, 6.0f, 0x80FFFFFFu, 1, 0.0f);
    Blend(kMaterialBlendAlpha);
    FogBack(1);
    qzMtxPop();
}
