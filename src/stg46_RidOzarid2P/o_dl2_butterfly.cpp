// Stage 46's butterflies and light beam: the flock runs on the lagoon's
// butterfly step; the beam is a model stretched across by its scale.
#include "src/stg46_RidOzarid2P/o_dl2_butterfly.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/object/comobj.h"
#include "src/stage_kit/lagoon/o_dl_butterfly.h"
#include "src/world/set.h"

namespace {

constexpr std::uint32_t kBeamFlags = 0x2400u;

} // namespace

void ButterflyStart(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    ButterflyFlockStart(task, kStage46ButterflySizeMin, kStage46ButterflySizeSpan);
}

void LightingStart(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->display = LightingDisplay;
    task->exec = ObjectClipOnly;
    task->destructor = NullTaskFunc;
}

void LightingDisplay(Task* task) {
    const EntityData* e = task->entity;
    auto* beam = static_cast<qzChunkModel*>(DataLibGetSymbol("dl2_lighting"));
    if (!e || !beam) return;
    qzControlFlags |= kBeamFlags;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
        if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
        if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
        if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("dl2_lighting_texlist"))) qzTexListSetCurrent(list);
        // The beam widens with its scale; its length stays.
        const qzVector scale = {e->scale.x + 1.0f, e->scale.x + 1.0f, 1.0f};
        DrawModelScaledByMaxAxis(&scale, beam);
        qzMtxPop();
    }
    qzControlFlags &= ~kBeamFlags;
}
