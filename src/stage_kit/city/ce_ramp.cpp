// The city's jump ramp: its moving land, its frame, and the city chase's
// drawing of it.
#include "src/stage_kit/city/ce_ramp.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/stage_kit/city/o_ce_hammer.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cstring>

namespace {

// Runs a land node copied from a template as a ramp: CeRampStart builds the work, registers the
// copy as dynamic land and installs the other three functions on the task. CeRampExec then flags
// the land active near a player and steps entity `action` forward as player 1 gets on and off.
// CeTJumpDaiDestroy takes the land out again before freeing the work that holds it.
constexpr const char* kSource = "o_ce_sobj";
constexpr std::uint16_t kMovingLandActive = 0x100;

CeRampWork* RampOf(Task* task) { return static_cast<CeRampWork*>(task->work2); }
const qzBasicModel* LandModel(const CeRampWork* w) { return static_cast<const qzBasicModel*>(w->land.model.get()); }

// Rotations go Z, Y, X as in CeTJumpDaiDisplay; a different order here would put the computed
// centre away from the drawn ramp.
qzMatrix RampFrame(const EntityData* e) {
    qzMatrix m;
    qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZ(&m, e->rot.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotX(&m, e->rot.x);
    return m;
}

} // namespace

// Gives 0 only when the work cannot be allocated; a null template or one without a model still
// gives a running ramp, with no land registered.
int CeRampStart(Task* task, const qzObject* templ) {
    auto* w = static_cast<CeRampWork*>(MemCallocTagged(1, sizeof(CeRampWork), kSource, __LINE__));
    if (!w) return 0;
    task->work2 = w;
    task->display = CeTJumpDaiDisplay;
    task->exec = CeRampExec;
    task->destructor = CeTJumpDaiDestroy;
    EntityData* e = task->entity;
    e->action = kCeRampUnused;
    e->mode = kCeRampObjectKind;
    if (!templ) return 1;
    // A copy of its own lets the position and angles below differ from ramp to ramp while the
    // template stays unchanged.
    std::memcpy(&w->land, templ, sizeof w->land);
    w->land.evalFlags &= ~0x3u;
    w->land.ang[0] = e->rot.x;
    w->land.ang[1] = e->rot.y;
    w->land.ang[2] = e->rot.z;
    w->land.pos[0] = e->pos.x;
    w->land.pos[1] = e->pos.y;
    w->land.pos[2] = e->pos.z;
    const qzBasicModel* model = LandModel(w);
    if (!model) return 1;
    LandDynamicAdd(LodFlagsByDistance(model->radius + 5.0f) | 1u, &w->land, task);
    const qzMatrix m = RampFrame(e);
    const qzVector c{model->centre[0], model->centre[1], model->centre[2]};
    // Worked out once: CeRampExec measures from this stored point and does not follow later
    // changes of e->pos.
    qzPointTransform(&m, &c, &w->centre, 0);
    return 1;
}

void CeRampExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    CeRampWork* w = RampOf(task);
    EntityData* e = task->entity;
    if (!w) return;
    if (const qzBasicModel* model = LandModel(w)) {
        if (PlayerWithinRadius(&w->centre, model->radius + 5.0f)) e->flags |= kMovingLandActive;
        else e->flags &= static_cast<std::uint16_t>(~kMovingLandActive);
    }
    const bool onIt = PlayerWorks[0] && PlayerWorks[0]->standingLand == task;
    // Off, on, on, off gives states 0, 1, 1, 2; stepping on again matches neither branch, so 2 is
    // final.
    if (e->action == kCeRampUnused && onIt) {
        e->action = kCeRampRidden;
    } else if (e->action == kCeRampRidden && !onIt) {
        e->action = kCeRampLeft;
        if (task->setEntry) task->setEntry->user = 1;
    }
}

void CeTJumpDaiDisplay(Task* task) {
    const auto* model = static_cast<const qzModel*>(DataLibGetSymbol("ce_tjumpdai"));
    if (!model) return;
    const EntityData* e = task->entity;
    // Put back at the end, so that 0x2400 does not carry over into later draws.
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400;
    qzTexListSetCurrent(&Stage13ObjTex);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotZOrTop(nullptr, e->rot.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        qzMtxRotXOrTop(nullptr, e->rot.x);
        ModelDrawSorted(model);
        qzMtxPop();
    }
    qzControlFlags = saved;
}

void CeTJumpDaiDestroy(Task* task) {
    CeRampWork* w = RampOf(task);
    if (!w) return;
    if (LandModel(w)) LandDynamicRemove(task, &w->land);
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
