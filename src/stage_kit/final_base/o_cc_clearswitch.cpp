// The clear switch.
#include "src/stage_kit/final_base/o_cc_clearswitch.h"

#include <algorithm>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/ee_land.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

// Runs a floor button that sinks under player 1 and then reads as pressed. Setup takes a land
// record, fills the work, hooks the callbacks and publishes the task in `ClearSwitchTask`; exec
// then takes the state from 0 through 1 to 2, with no way back. A change is first written to
// `next` and taken over at the start of the following exec, so the state reads 2 one exec after
// the button reaches the bottom. Exec and display share `depth`: one lowers it and moves the land
// by it, the other shifts the button model by it.
Task* ClearSwitchTask = nullptr;

namespace {

constexpr const char* kFile = "o_cc_clearswitch";
constexpr std::uint32_t kLandFlags = 0x48000001u;

ClearSwitchWork* WorkOf(const Task* task) { return static_cast<ClearSwitchWork*>(task->work4); }

void SetCarryY(Task* task, float dy) {
    if (auto* carry = static_cast<TaskWork3*>(task->work3)) carry->w[5].f = dy;
}

// Compares only the kind of the land player 1 stands on, so any entity of kind 26 counts, not just
// this task's own.
bool Player1OnASwitch() {
    const EntityData* p = PlayerEntities[0];
    const PlayerWork* pw = PlayerWorks[0];
    if (!p || !pw || !(p->flags & kEntityOnGround)) return false;
    const Task* ground = pw->standingLand;
    return ground && ground->entity && ground->entity->mode == kClearSwitchKind;
}

// A record from the pool, or null while the pool is empty.
qzObject* TakeLand(Task* task) {
    // A missing template and an empty pool both give null; setup tells them apart by looking the
    // template up itself.
    const qzObject* tmpl = CgTemplate("object_cc_clearswitch");
    if (!tmpl) return nullptr;
    qzObject* node = LandDynamicAlloc();
    if (!node) return nullptr;
    const EntityData* e = task->entity;
    EeLandCopy(node, tmpl, e->pos, e->rot.y, 0);
    node->evalFlags = kQzEvalBreak;
    node->scl[0] = node->scl[1] = node->scl[2] = 1.0f;
    return node;
}

} // namespace

int ClearSwitchState(const Task* sw) {
    const ClearSwitchWork* w = sw ? WorkOf(sw) : nullptr;
    return w ? w->state : -1;
}

void ObjectClearSwitch(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (!e) return;
    const bool modelled = CgTemplate("object_cc_clearswitch") != nullptr;
    qzObject* land = TakeLand(task);
    // The button needs its land: an empty pool is tried again next frame.
    if (modelled && !land) return;
    auto* w = static_cast<ClearSwitchWork*>(MemCallocTagged(1, sizeof(ClearSwitchWork), kFile, 61));
    if (!w) {
        // The record was taken before the work, so it must go back here or the pool would lose one
        // on each failed try.
        if (land) LandDynamicFree(land);
        return;
    }
    *w = {0, -1, 0, 0.0f, land};
    task->work4 = w;
    task->exec = ObjectClearSwitchExec;
    task->display = ObjectClearSwitchDisp;
    task->destructor = ObjectClearSwitchDest;
    if (land) LandDynamicAdd(kLandFlags, land, task);
    e->flags |= kEeLandLive;
    e->mode = kClearSwitchKind;
    ClearSwitchTask = task;
}

void ObjectClearSwitchExec(Task* task) {
    ClearSwitchWork* w = WorkOf(task);
    EntityData* e = task->entity;
    if (!w || !e) return;
    if (w->next != -1) {
        w->state = w->next;
        w->next = -1;
        w->frames = 0;
    }
    switch (w->state) {
    case 0:
        SetCarryY(task, 0.0f);
        if (Player1OnASwitch()) w->next = 1;
        break;
    case 1: {
        const float before = w->depth;
        w->depth -= kClearSwitchStep;
        if (w->depth <= kClearSwitchDepth) {
            w->depth = kClearSwitchDepth;
            w->next = 2;
        }
        // The carry comes from the clamped depth, so it matches what the button really moved: -0.6
        // on each of the five steps, then 0.0 once the state is 2.
        SetCarryY(task, w->depth - before);
        if (w->land) w->land->pos[1] = e->pos.y + w->depth;
        break;
    }
    default: SetCarryY(task, 0.0f); break;
    }
    ++w->frames;
    const qzVector at =
        w->land ? qzVector{w->land->pos[0], w->land->pos[1], w->land->pos[2]} : qzVector{e->pos.x, e->pos.y + w->depth, e->pos.z};
    // Measured from the land's sunken place, or from the placement plus `depth` when the switch
    // runs without a land record.
    if (PlayerWithinRadius(&at, kClearSwitchSolidRadius)) e->flags |= kEeLandLive;
    else e->flags &= static_cast<std::uint16_t>(~kEeLandLive);
}

void ObjectClearSwitchDisp(Task* task) {
    const EntityData* e = task->entity;
    const ClearSwitchWork* w = WorkOf(task);
    if (!e || !w || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (CcObjectTextures) qzTexListSetCurrent(CcObjectTextures);
    qzControlFlags |= 0x2400;
    if (const qzObject* base = CgTemplate("draw_cc_clearswitch_base"); base && base->model)
        qzChunkModelDrawCached(base->model);
    // Added on top of the placement already on the stack, so only the button sinks; the base was
    // drawn before it.
    qzMtxTranslateOrTop(nullptr, 0.0f, w->depth, 0.0f);
    if (const qzObject* button = CgTemplate("draw_cc_clearswitch_button"); button && button->model)
        qzChunkModelDrawCached(button->model);
    qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

void ObjectClearSwitchDest(Task* task) {
    // A switch set up later may have taken the pointer over, and then it must stay.
    if (ClearSwitchTask == task) ClearSwitchTask = nullptr;
    if (ClearSwitchWork* w = WorkOf(task)) {
        if (w->land) {
            // Unhooked before it is freed, or the land list would still hold a record the pool can
            // hand out again.
            LandDynamicRemove(task, w->land);
            LandDynamicFree(w->land);
        }
        MemFreeTagged(w, kFile, 95);
    }
    task->work4 = nullptr;
}
