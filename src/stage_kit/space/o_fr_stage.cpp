// The floating platform "FRSTAGE" (and "FRSTAGE_FAR"): a solid body held as
// moving land, a lamp that pulses between white and dark grey, and up to four
// attachments chosen per placement, each a solid child of its own.
#include <cstdint>
#include <cstdio>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj_land.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/space/fr_objects.h"
#include "src/stage_kit/space/fr_stage_kind.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

constexpr float kLandReach = 80.0f;

const qzModel* ModelOf(const qzObject* o) { return o ? static_cast<const qzModel*>(o->model.get()) : nullptr; }
// work2 holds the platform's own land object, from ObjectFrStage until FrStageDestroy frees it.
qzObject* LandOf(Task* task) { return static_cast<qzObject*>(task->work2); }

// The attachment tables: collision and display objects i = 0 to 3.
const qzObject* Attachment(const EntityData* e, const char* stem, int i) {
    char name[40];
    // Joins stem and index, so "frstage_show" and 2 give "frstage_show2". A stem too long for the
    // buffer would be cut, not overrun it.
    std::snprintf(name, sizeof name, "%s%d", stem, i);
    return FrData(e, name);
}

// rot.x is not an angle here but four 4-bit switches, one per attachment: 0x0101 turns on 0 and 2.
// This is why the platform is drawn with rot.y alone.
bool HasAttachment(const EntityData* e, int i) { return ((e->rot.x >> (4 * i)) & 0xF) != 0; }

// Larger bodies get other flags in the top bits. The limits are exclusive: 105 gives 0x20000001,
// while exactly 100 gives 0x40000001.
std::uint32_t LandFlagsFor(float d) {
    if (d > 200.0f) return 0x00000001u;
    if (d > 100.0f) return 0x20000001u;
    if (d > 30.0f) return 0x40000001u;
    return 0x60000001u;
}

void FrStageDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* body = FrData(e, "frstage_body");
    if (!body) return;
    qzTexListSetCurrent(FrList(e, "frstage"));
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // A second push keeps the platform's frame, so that each attachment can be turned and the
    // frame then restored for the next.
    qzMtxPush();
    qzControlFlags |= 0x2400u;
    ModelDrawSorted(ModelOf(body));
    qzControlFlags &= ~0x2400u;
    // One pulse takes about 85 frames (65536 / 768).
    const float t = (qzSinAng(static_cast<std::int32_t>(FrameCounter * 768u)) + 1.0f) * 0.5f;
    ModelDrawSortedFlag(ModelOf(FrData(e, "frstage_lamp")), ColorLerp(0xFFFFFFFFu, 0xFF101010u, t));
    for (int i = 0; i < 4; ++i) {
        if (!HasAttachment(e, i)) continue;
        const qzObject* shown = Attachment(e, "frstage_show", i);
        // Skips before any rotation, so the pop and push below stay paired.
        if (!shown) continue;
        if (shown->ang[1]) qzMtxRotYOrTop(nullptr, shown->ang[1]);
        ModelDrawSorted(ModelOf(shown));
        qzMtxPop();
        qzMtxPush();
    }
    qzMtxPop();
    qzMtxPop();
}

void FrStageDestroy(Task* task) {
    if (qzObject* land = LandOf(task)) {
        // The land must leave the dynamic list before its memory is freed, or the list would keep
        // a dead pointer. The model test mirrors ObjectFrStage, which adds the land only when it
        // has a model.
        if (land->model) LandDynamicRemove(task, land);
        const FrStageKind& kind = FrKindOf(task->entity);
        MemFreeTagged(land, kind.platformFile, kind.platformFreeLine);
        // Clearing the pointer keeps a second call from freeing the block again.
        task->work2 = nullptr;
    }
}

} // namespace

void StagePlatformExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Bit 0x100 is on while a player is within kLandReach and is worked out afresh every frame.
    if (PlayerWithinRadius(&e->pos, kLandReach)) e->flags |= 0x100u;
    else e->flags &= static_cast<std::uint16_t>(~0x100u);
}

void ObjectFrStage(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const FrStageKind& kind = FrKindOf(task->entity);
    auto* land = static_cast<qzObject*>(MemCallocTagged(1, sizeof(qzObject) + 8, kind.platformFile, kind.platformAllocLine));
    // Leaves before any slot is filled, so FrStageDestroy is never installed without a land
    // object.
    if (!land) return;
    task->work2 = land;
    task->exec = StagePlatformExec;
    task->display = FrStageDisplay;
    task->destructor = FrStageDestroy;
    EntityData* e = task->entity;
    e->action = 0;
    if (const qzObject* templ = FrData(e, "frstage_colli")) {
        *land = *templ;
        land->evalFlags = (land->evalFlags & ~0x3u) | 0x10u;
        // The land is a private copy of the template, so it can be placed without touching the
        // shared data. Its links are cut so that it doesn't lead into the template's tree.
        land->child = nullptr;
        land->sibling = nullptr;
        land->ang[0] = 0;
        land->ang[1] = e->rot.y;
        land->ang[2] = 0;
        land->pos[0] = e->pos.x;
        land->pos[1] = e->pos.y;
        land->pos[2] = e->pos.z;
        const auto* model = static_cast<const qzBasicModel*>(land->model.get());
        // The 15 is a margin on the model's radius: a radius of 90 is judged as 105. Without a
        // model nothing is added, and the destructor removes nothing.
        if (model) LandDynamicAdd(LandFlagsFor(model->radius + 15.0f), land, task);
    }
    for (int i = 0; i < 4; ++i) {
        if (!HasAttachment(e, i)) continue;
        const qzObject* solid = Attachment(e, "frstage_colli", i);
        if (!solid) continue;
        if (Task* child = ComObjCreateChildLand(0, task, solid)) {
            if (child->entity) {
                child->entity->pos = e->pos;
                // The angles add up as the nested rotations in FrStageDisplay do: a platform at
                // 0x4000 and an attachment at 0x2000 give 0x6000, so the solid matches what is
                // drawn.
                child->entity->rot.y = solid->ang[1] + e->rot.y;
            }
        }
    }
}
