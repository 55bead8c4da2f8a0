// Stage 09's searchlight "SEARCHLIGHT", whose lamp sweeps its beam between 0
// and 45 degrees.
#include "src/stg09_kitsoprison/stg09_objects.h"

#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/prison/prison_movers.h"
#include "src/stage_kit/prison/prison_textures.h"
#include "src/world/set.h"

namespace {

// Swings a lamp by feeding a running phase through a sine. SearchLightExec advances the phase in
// the entity's counter, and SearchLightTilt turns it into an angle for both the lamp head and the
// beam. SearchLightDisplay draws the base and head at once but queues BeamDraw for later.
constexpr float kAngleUnitsPerDegree = 182.04445f;

// The beam, drawn in the depth-sorted pass with the stage fog off.
void BeamDraw(Task* task) {
    const qzModel* beam = PrisonModel("o_tp_searchlight_beam");
    if (!beam || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, 15.75f);
    qzMtxRotXOrTop(nullptr, SearchLightTilt(e->counter));
    qzTexListSetCurrent(&Stage09ObjTex);
    // The earlier fog state is kept so that fog is switched back on only if it was on before.
    const bool fog = FogOnFlag != 0;
    qzFogSwitch(0);
    ModelDrawSorted(beam);
    if (fog) qzFogSwitch(1);
    qzMtxPop();
}

} // namespace

std::int32_t SearchLightTilt(std::uint16_t phase) {
    // Shifts the sine from -1..1 to 0..2 and scales it to 0..45 degrees: phase 0 gives 22.5
    // degrees (4096 units), phase 0x4000 gives 45 (8192).
    const float degrees = (qzSinAng(phase) + 1.0f) * 45.0f * 0.5f;
    return static_cast<std::int32_t>(degrees * kAngleUnitsPerDegree);
}

void ObjectTpSearchLight(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = SearchLightExec;
    task->display = SearchLightDisplay;
}

void SearchLightExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // rot.x is the phase step, not a pitch; at 0x100 a full sweep takes 256 calls.
    e->counter = static_cast<std::uint16_t>(e->counter + e->rot.x);
}

void SearchLightDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(&Stage09ObjTex);
    if (const qzModel* base = PrisonModel("o_tp_searchlight_base")) ModelDrawSorted(base);
    qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, 15.75f);
    qzMtxRotXOrTop(nullptr, SearchLightTilt(e->counter));
    // The model is checked here because its radius is read for the queue entry.
    if (const qzModel* beam = PrisonModel("o_tp_searchlight_beam"))
        TaskQueueSortedAt(task, BeamDraw, &e->pos, beam->radius + 5.0f);
    if (const qzModel* head = PrisonModel("o_tp_searchlight_head")) ModelDrawSorted(head);
    qzMtxPop();
}
