// The mine's placed land models (the stage's copy of the land-model engine).
#include "src/stage_kit/mine/o_cm_momocl.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_module/stage_object_texlists.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cstring>

namespace {

// One engine serves the placed land pieces of stages 06 and 07; its
// allocations carry one tag, whichever stage placed the piece.
constexpr const char* kSource = "o_cm_momocl";

MomoclWork* WorkOf(Task* task) { return static_cast<MomoclWork*>(task->work2); }

// A non-zero command byte exempts the piece from the distance clip, so it stays however far the
// players go.
int Clip(Task* task) {
    if (task->entity->command) return 0;
    return ClipObjectByPlacementRange(task);
}

// MomoclCreate can return early through the clip or a failed allocation. The test for MomoclExec
// shows that it finished, so that work2 really is a MomoclWork before everyScreen is written.
void CreateFromRow(Task* task, const MomoclRow& row) {
    const auto* land = static_cast<const qzObject*>(DataLibGetSymbol(row.landName));
    const auto* model = static_cast<const qzModel*>(DataLibGetSymbol(row.modelName));
    MomoclCreate(task, MomoclTexListOf(row), model, land, row.kind);
    if (auto* w = WorkOf(task); w && task->exec == MomoclExec) w->everyScreen = row.stage == 6 ? 1 : 0;
}

} // namespace

// The order is fixed by the Object functions at the end, which pick their row by number; a row
// moved here would give a placement the wrong piece.
const MomoclRow MomoclRows[kMomoclRows] = {
    {"o_pm_railobja_land", "o_pm_railobja", "texlist_pm_railobja", &Stage06ObjTex, 1, 6},
    {"o_pm_moasiba_land", "o_pm_moasiba", "texlist_pm_moasiba", &Stage06ObjTex, 1, 6},
    {"o_cm_miframe_land", "o_cm_miframe", "texlist_cm_miframe", &Stage07ObjTex, 1, 7},
    {"o_cm_milift_land", "o_cm_milift", "texlist_cm_milift", &Stage07ObjTex, 1, 7},
    {"o_cm_mibar_land", "o_cm_mibar", "texlist_cm_mibar", &Stage07ObjTex, 1, 7},
    {"o_cm_miwood_land", "o_cm_miwood", "texlist_cm_miwood", &Stage07ObjTex, 0, 7},
    {"o_cm_miwoody_land", "o_cm_miwoody", "texlist_cm_miwoody", &Stage07ObjTex, 0, 7},
};

qzTexList* MomoclTexListOf(const MomoclRow& row) { return StageObjectTexList(row.texName, row.texList); }

// Built as move, Z, Y, X, so a point is turned about X first and moved last. With no rotation, an
// entity at (100, 20, 0) takes the local point (0, 4, 0) to (100, 24, 0).
qzVector MinePlace(const EntityData* e, const qzVector& local) {
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZ(&m, e->rot.z);
    if (e->rot.y) qzMtxRotY(&m, e->rot.y);
    if (e->rot.x) qzMtxRotX(&m, e->rot.x);
    return qzMtxApply(m, local, true);
}

// Works on a copy, so the shared template stays unchanged for the next piece. The entity's angles
// replace the template's own instead of adding to them, and the template's scale is kept.
void MineNodeFromTemplate(qzObject* node, const qzObject& templ, const EntityData* e) {
    std::memcpy(node, &templ, sizeof(qzObject));
    node->evalFlags &= ~3u;
    node->ang[0] = e->rot.x, node->ang[1] = e->rot.y, node->ang[2] = e->rot.z;
    const qzVector p = MinePlace(e, {templ.pos[0], templ.pos[1], templ.pos[2]});
    node->pos[0] = p.x, node->pos[1] = p.y, node->pos[2] = p.z;
}

float MineModelRadius(const qzObject& node) {
    const auto* model = static_cast<const qzBasicModel*>(node.model.get());
    return model ? model->radius : 0.0f;
}

// The node must already be placed, since its position is the base here. A copy of the entity lends
// its rotation while its position is swapped for the node's, which leaves the real entity alone.
qzVector MineModelCentre(const qzObject& node, const EntityData* e) {
    const auto* model = static_cast<const qzBasicModel*>(node.model.get());
    if (!model) return {node.pos[0], node.pos[1], node.pos[2]};
    EntityData at = *e;
    at.pos = {node.pos[0], node.pos[1], node.pos[2]};
    return MinePlace(&at, {model->centre[0], model->centre[1], model->centre[2]});
}

// Sets up a piece whose model and land are both optional: without a model it gets no display,
// without a land it is only drawn. The callbacks are installed once the work block exists, because
// they read it.
void MomoclCreate(Task* task, qzTexList* texList, const qzModel* model, const qzObject* land, int kind) {
    if (Clip(task)) return;
    auto* w = static_cast<MomoclWork*>(MemCallocTagged(1, sizeof(MomoclWork), kSource, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    w->texList = texList;
    w->model = model;
    w->sorted = static_cast<std::uint8_t>(kind);
    if (model) task->display = MomoclDisplay;
    task->exec = MomoclExec;
    task->destructor = MomoclDestructor;
    if (land) {
        MineNodeFromTemplate(&w->land, *land, task->entity);
        // The radius and centre helpers read the model's unscaled values, so a scale left over
        // from the template would make them disagree with the land.
        w->land.scl[0] = w->land.scl[1] = w->land.scl[2] = 1.0f;
        LandDynamicAdd(1u | MineLandSizeClass(MineModelRadius(w->land) + 15.0f), &w->land, task);
        // Records that the list holds a pointer into this block; the destructor relies on it to
        // take the land out again.
        w->landAdded = 1;
        w->centre = MineModelCentre(w->land, task->entity);
    }
}

// Keeps the player-near flag current, then looks for the order to leave. After a clip nothing more
// may be touched, hence the early return.
void MomoclExec(Task* task) {
    if (Clip(task)) return;
    MomoclWork* w = WorkOf(task);
    EntityData* e = task->entity;
    if (w->landAdded && w->land.model) {
        if (PlayerWithinRadius(&w->centre, MineModelRadius(w->land) + 15.0f))
            e->flags |= 0x100;
        else
            e->flags &= static_cast<std::uint16_t>(~0x100u);
    }
    // The flag is cleared after the distance test above, which may just have set it; from here on
    // MomoclExec no longer runs to refresh it.
    if (w->head.go) {
        e->flags &= static_cast<std::uint16_t>(~0x100u);
        task->exec = TaskDelete;
        return;
    }
    // MomoclCreate sets up no collision, so this matters only for a piece that was given one
    // elsewhere.
    if (e->colli) CollisionListAdd(task);
}

void MomoclDisplay(Task* task) {
    MomoclWork* w = WorkOf(task);
    // Tested before the matrix push, so a hidden piece leaves the stack balanced.
    if (!w->everyScreen && StageBackgroundHidden()) return;
    const EntityData* e = task->entity;
    if (!w->model || !qzMtxPush()) return;
    qzTexListSetCurrent(w->texList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    // These bits are global draw state. They are taken off again right after the draw, or later
    // models would be drawn with them too.
    if (w->sorted) qzControlFlags |= 0x2400u;
    ModelDrawSorted(w->model);
    if (w->sorted) qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

void MomoclDestructor(Task* task) {
    MomoclWork* w = WorkOf(task);
    if (!w) return;
    // Taken out before the free, since the list entry points into the block.
    if (w->landAdded) LandDynamicRemove(task, &w->land);
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}

void ObjectPmRailObjA(Task* task) { CreateFromRow(task, MomoclRows[0]); }
void ObjectPmMoasiba(Task* task) { CreateFromRow(task, MomoclRows[1]); }
void ObjectMiFrame(Task* task) { CreateFromRow(task, MomoclRows[2]); }
void ObjectMiLift(Task* task) { CreateFromRow(task, MomoclRows[3]); }
void ObjectMiBar(Task* task) { CreateFromRow(task, MomoclRows[4]); }
void ObjectMiWood(Task* task) { CreateFromRow(task, MomoclRows[5]); }
void ObjectMiWoodY(Task* task) { CreateFromRow(task, MomoclRows[6]); }
