// The pumpkin walls.
#include "src/stg05_pumpkin/o_pp_pumwall.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_kit/mine/o_cm_momocl.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/stg05_pumpkin/stg05.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {
// Builds large pieces of land that may also be drawn, all through one creation routine fed by a
// PumwallPiece record. ObjectPumwall and ObjectPumsasi pick the record; PumwallCreate then
// allocates the work, sets the callbacks and registers the land. After that PumwallExec keeps one
// entity flag in step with how near a player is, and PumwallDestructor undoes the registration and
// the allocation. ObjectPumsasi adds a child task that has its own entity, work and land.
qzTexName g_wallNames[5] = {{"miu32_mo004", 0, nullptr}, {"miu64_loco005", 0, nullptr}, {"pum128_10", 0, nullptr},
                            {"pum128_13", 0, nullptr}, {"pum64_4", 0, nullptr}};
qzTexName g_sasiNames[5] = {{"pum128_12", 0, nullptr}, {"pum128_13", 0, nullptr}, {"pum128_7", 0, nullptr},
                            {"pum256_1", 0, nullptr}, {"pum256_2", 0, nullptr}};
} // namespace

qzTexList Stage05PumwallTex = {g_wallNames, 5};
qzTexList Stage05PumsasiTex = {g_sasiNames, 5};

const PumwallPiece PumwallPieceWall = {"o_pp_pumwall_land", "o_pp_pumwall", false, 0, &Stage05PumwallTex};
const PumwallPiece PumwallPieceSasi = {"o_pp_pumsasi_land", "o_pp_pumsasi", true, 0x20, &Stage05PumsasiTex};
// With a null model PumwallCreate sets no display callback, so this piece adds land without
// drawing anything itself.
const PumwallPiece PumwallPieceSasiChild = {"o_pp_pumsasi_child_land", nullptr, false, 0, &Stage05PumsasiTex};

namespace {

constexpr const char* kSource = "o_pp_pumwall";

PumwallWork* WorkOf(Task* task) { return static_cast<PumwallWork*>(task->work2); }
bool Marked(const Task* task) { return task->entity->command != 0; }

void Draw(Task* task, bool translucent) {
    const PumwallWork* w = WorkOf(task);
    if (!w->model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(w->texList);
    // The position goes in before the turns, so the model turns about its own origin and not about
    // the world's.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    // Lit by the lights nearest the model's centre in the world.
    const qzVector centre =
        MinePlace(e, {w->model->center[0], w->model->center[1], w->model->center[2]});
    LightsGatherNear(&centre, w->model->radius);
    LightsApply(&e->pos, &e->rot);
    // Both bits are raised for this one draw and cleared right after it, so they do not carry over
    // to what is drawn next.
    if (translucent) qzControlFlags |= 0x2400u;
    qzModelDraw(w->model);
    if (translucent) qzControlFlags &= ~0x2400u;
    LightsEnd();
    qzMtxPop();
}
void OpaqueDisplay(Task* task) { Draw(task, false); }
void TranslucentDisplay(Task* task) { Draw(task, true); }

} // namespace

// The task's callbacks change only once the work exists, so a clipped piece or a failed allocation
// leaves the task as it was.
void PumwallCreate(Task* task, const PumwallPiece* piece) {
    if (!Marked(task) && ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<PumwallWork*>(MemCallocTagged(1, sizeof(PumwallWork), kSource, __LINE__));
    if (!w) return;
    task->work2 = w;
    w->texList = piece->texList;
    w->model = piece->model ? static_cast<const qzModel*>(DataLibGetSymbol(piece->model)) : nullptr;
    if (w->model) task->display = piece->translucent ? TranslucentDisplay : OpaqueDisplay;
    task->exec = PumwallExec;
    task->destructor = PumwallDestructor;
    const EntityData* e = task->entity;
    // The callbacks are already set here: without a template the piece is still drawn and its work
    // still freed, and landAdded stays 0 so that PumwallExec does nothing.
    const auto* templ = static_cast<const qzObject*>(DataLibGetSymbol(piece->land));
    if (!templ) return;
    MineNodeFromTemplate(&w->land, *templ, e);
    w->land.scl[0] = w->land.scl[1] = w->land.scl[2] = 1.0f;
    if (!w->land.model) return;
    LandDynamicAdd(1u | MineLandSizeClass(MineModelRadius(w->land) + 15.0f) | piece->extraLand, &w->land, task);
    w->landAdded = 1;
    // The centre is worked out once, so PumwallExec relies on the piece not moving after creation.
    w->centre = MineModelCentre(w->land, e);
}

void PumwallExec(Task* task) {
    if (!Marked(task) && ClipObjectByPlacementRange(task)) return;
    PumwallWork* w = WorkOf(task);
    if (!w || !w->landAdded) return;
    EntityData* e = task->entity;
    if (PlayerWithinRadius(&w->centre, MineModelRadius(w->land) + 15.0f))
        e->flags |= 0x100;
    else
        e->flags &= static_cast<std::uint16_t>(~0x100u);
}

void PumwallDestructor(Task* task) {
    PumwallWork* w = WorkOf(task);
    if (!w) return;
    // The land object lives inside the work, so it must leave the land list before the memory is
    // freed.
    if (w->landAdded) LandDynamicRemove(task, &w->land);
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}

void ObjectPumwall(Task* task) { PumwallCreate(task, &PumwallPieceWall); }

void ObjectPumsasi(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // If PumwallCreate fails below and this function runs again, the existing child is kept and no
    // second one is made.
    if (!task->firstChild) {
        if (Task* child = TaskCreateChild(kTaskEntity | kTaskWork3, PumwallExec, task)) {
            // The mark must be set before PumwallCreate, which reads it to skip the distance clip.
            child->entity->command = 1;
            child->entity->pos = task->entity->pos;
            child->entity->rot = task->entity->rot;
            PumwallCreate(child, &PumwallPieceSasiChild);
        }
    }
    PumwallCreate(task, &PumwallPieceSasi);
}
