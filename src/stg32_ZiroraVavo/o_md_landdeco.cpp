// Stage 32's decorations that players stand on: the marker "DMARK" (moving
// land while a player is near, two looks and a blinking light), the platform
// "STAGE" (two land children while a player is within 300, two looks) and
// the bar "BAR" (wholly a common land model).
#include <cstdint>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/comobj_land.h"
#include "src/player/pl_command.h"
#include "src/stg32_ZiroraVavo/stg32_objects.h"
#include "src/world/set.h"

namespace {

// Sets up three decorations that take their solid surface from land data. DMARK and BAR hand a
// land node to the common land set-up, while STAGE makes and deletes its own land children as
// players come and go. For DMARK and BAR, missing land or a failed set-up leaves a task that only
// tests its placement range. The displays of DMARK and STAGE choose their look through
// MdLookSecond.
constexpr float kStageReach = 300.0f;

const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }
const qzModel* ModelOf(const qzObject* node) { return node ? static_cast<const qzModel*>(node->model.get()) : nullptr; }

bool PushFrame(const EntityData* e) {
    // A false result means nothing was pushed, so the caller must not pop.
    if (!qzMtxPush()) return false;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    return true;
}

void ClipOnly(Task* task) { ClipObjectByPlacementRange(task); }

// --- DMARK ---

void DmarkExec(Task* task) {
    // A true result ends the work for this frame, so the common land code must not run on the task
    // afterwards.
    if (ClipObjectByPlacementRange(task)) return;
    ComObjLandExec(task);
}

void DmarkDisplay(Task* task) {
    const EntityData* e = task->entity;
    // scale.x selects the look here and isn't applied as a size. The model is checked before the
    // push, so an early return leaves the matrix stack as it was.
    const qzModel* model = ModelOf(Data(MdLookSecond(e->scale.x) ? "stg32_dmark2" : "stg32_dmark1"));
    if (!model || !PushFrame(e)) return;
    qzTexListSetCurrent(List("texlist_stg32_dmark"));
    ModelDrawSorted(model);
    // The light is optional; without its model the marker is still drawn.
    if (const qzModel* light = ModelOf(Data("stg32_dmark_light")))
        ModelDrawSortedTinted(ColorLerp(0xFFFFFFFFu, 0xFF101010u, BlinkFactor(12, 16, 3)), light);
    qzMtxPop();
}

// --- STAGE ---

void MdStageExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (PlayerWithinRadius(&task->entity->pos, kStageReach)) {
        // An existing child means the land is already in place; without this test a new pair would
        // be added each frame.
        if (task->firstChild) return;
        // The two pieces are looked up separately, so one can be missing and the other is still
        // created.
        if (const qzObject* land = Data("stg32_stage_land0")) ComObjCreateChildLandEx(task, land, 0);
        if (const qzObject* land = Data("stg32_stage_land1")) ComObjCreateChildLandEx(task, land, 32);
    } else if (task->firstChild) {
        TaskDeleteChildren(task);
    }
}

void MdStageDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzModel* model = ModelOf(Data(MdLookSecond(e->scale.x) ? "stg32_stage2" : "stg32_stage1"));
    if (!model || !PushFrame(e)) return;
    qzTexListSetCurrent(List("texlist_stg32_stage"));
    // The bits are raised for this draw only and are off again before the matrix is popped.
    qzControlFlags |= 0x2400u;
    ModelDrawSorted(model);
    qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

} // namespace

// The limit itself counts as the second look: 0.99 gives the first, 1.0 the second.
bool MdLookSecond(float parameter1) { return parameter1 >= 1.0f; }

void ObjectMdDmark(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const qzObject* land = Data("stg32_dmark_land");
    // The exec is replaced only after a successful set-up, so that the range test runs ahead of
    // ComObjLandExec. The destructor is then left as it stands; only the fallback puts in an empty
    // one.
    if (land && ComObjSetupLandModel(task, List("texlist_stg32_dmark"), nullptr, nullptr, 0, land, kLandPieceProximity))
        task->exec = DmarkExec;
    else {
        // A data set without the marker's land still shows it.
        task->exec = ClipOnly;
        task->destructor = NullTaskFunc;
    }
    // Set last and for both outcomes, so the marker's own drawing is used with or without land.
    task->display = DmarkDisplay;
}

void ObjectMdStage(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // No land is made here; MdStageExec creates it once a player comes within reach.
    task->exec = MdStageExec;
    task->display = MdStageDisplay;
    task->destructor = NullTaskFunc;
}

void ObjectMdBar(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const qzObject* land = Data("stg32_bar_land");
    // The null test comes first, so the set-up isn't called without a land node. On success the
    // task's callbacks are left untouched, since the bar has no exec or display of its own here.
    if (!land || !ComObjSetupLandModel(task, List("texlist_stg32_bar"), ModelOf(Data("stg32_bar")), nullptr, 0, land, 6)) {
        task->exec = ClipOnly;
        task->destructor = NullTaskFunc;
    }
}
