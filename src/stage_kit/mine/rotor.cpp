// The rotor family.
#include "src/stage_kit/mine/rotor.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/mine/flooded_mine_objects.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_kit/mine/o_cm_momocl.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/world/land.h"
#include "src/world/set.h"

// Sets up, spins and draws a housing with a turning rotor for two object types that differ only in
// their row of this table. The entry points at the end pass their row to RotorCreate, which
// allocates the work record and installs the exec, display and destructor callbacks. The entity's
// counter is the rotor angle: creation randomises it, RotorExec advances it and RotorDisplay
// applies it to the child node. The land object lives inside the work record, so it must be
// unregistered before that record is freed.
const RotorRow RotorRows[kRotorRows] = {
    {6, "o_pm_movent", "o_pm_movent_land", "o_pm_movent", true, &Stage06MoventTex},
    {7, "o_cm_movent", "o_cm_movent_land", "o_cm_movent", false, &Stage07MimoclTex},
};

namespace {

using platform::crt::Rand01;
RotorWork* WorkOf(Task* task) { return static_cast<RotorWork*>(task->work2); }

} // namespace

// A degree is about 182.044 of the 16-bit angle units, so r adds up to 1.5 degrees to a base of
// 128 units: r = 0.5 gives 128 + 136 = 264.
std::int32_t RotorRate(float r) { return 128 + static_cast<std::int32_t>(r * 1.5f * 182.044f); }

void RotorCreate(Task* task, const RotorRow* row) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<RotorWork*>(MemCallocTagged(1, sizeof(RotorWork), row->source, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    w->row = row;
    task->work2 = w;
    task->exec = RotorExec;
    task->display = RotorDisplay;
    task->destructor = RotorDestructor;
    EntityData* e = task->entity;
    e->counter = static_cast<std::uint16_t>(Rand01() * 360.0f * 182.044f);
    w->rate = RotorRate(Rand01());
    if (const auto* templ = static_cast<const qzObject*>(DataLibGetSymbol(row->land))) {
        w->land = *templ;
        w->land.evalFlags &= ~3u;
        w->land.pos[0] = e->pos.x, w->land.pos[1] = e->pos.y, w->land.pos[2] = e->pos.z;
        w->land.ang[0] = 0, w->land.ang[1] = e->rot.y, w->land.ang[2] = e->rot.z;
        if (w->land.model) {
            // The same reach, radius plus 15, is used by the player test in RotorExec. A radius of
            // 4 gives 19 and so the class 0x20000000.
            LandDynamicAdd(0x81u | MineLandSizeClass(MineModelRadius(w->land) + 15.0f), &w->land, task);
            w->landAdded = 1;
        }
    }
}

void RotorExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    RotorWork* w = WorkOf(task);
    EntityData* e = task->entity;
    // The 16-bit cast wraps the angle after a full turn: 65500 + 264 becomes 228.
    if (!w->row->honoursTimeStop || TimeStopMask == 0)
        e->counter = static_cast<std::uint16_t>(e->counter + w->rate);
    if (w->landAdded) {
        const qzVector at = {w->land.pos[0], w->land.pos[1], w->land.pos[2]};
        if (PlayerWithinRadius(&at, MineModelRadius(w->land) + 15.0f))
            e->flags |= 0x100;
        else
            e->flags &= static_cast<std::uint16_t>(~0x100u);
    }
}

void RotorDisplay(Task* task) {
    const RotorWork* w = WorkOf(task);
    const auto* root = static_cast<const qzObject*>(DataLibGetSymbol(w->row->model));
    if (!root || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(w->row->texList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (const auto* model = static_cast<const qzModel*>(root->model.get())) ModelDrawSorted(model);
    if (const qzObject* rotor = root->child.get()) {
        // The housing's matrix is still on top, so the offset is relative to it. Spinning after
        // this translation turns the rotor about its own node instead of the housing's origin.
        qzMtxTranslateOrTop(nullptr, rotor->pos[0], rotor->pos[1], rotor->pos[2]);
        if (e->counter) qzMtxRotZOrTop(nullptr, e->counter);
        if (const auto* model = static_cast<const qzModel*>(rotor->model.get())) ModelDrawSorted(model);
    }
    qzMtxPop();
}

void RotorDestructor(Task* task) {
    RotorWork* w = WorkOf(task);
    if (!w) return;
    if (w->landAdded) LandDynamicRemove(task, &w->land);
    w->rate = 0;
    MemFreeTagged(w, w->row->source, __LINE__);
    task->work2 = nullptr;
}

void ObjectPmMovent(Task* task) { RotorCreate(task, &RotorRows[0]); }
void ObjectCmMimocl(Task* task) { RotorCreate(task, &RotorRows[1]); }
