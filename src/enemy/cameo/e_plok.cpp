// The cameo object: the pose from the placement, the looping motion, the
// retire in two-player play, its archive and its drawing.
#include "src/enemy/cameo/e_plok.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/enemy/enemy_data.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/enemy_move.h"
#include "src/enemy/enemy_tex.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cstdio>

namespace {

// Shows a posed figure that loops one motion. EnemyPlok is the task's step: its first run picks
// the pose from scale x, fills the shared model and motion table, and installs the display; later
// runs just advance the motion unless time is stopped. EnemyPlokDisplay draws from the same work
// and motion state. The model, table and texture slot are shared by all such objects, and this
// helper builds table entries that name themselves as the next one.
constexpr EnemyMotionEntry Loop(int n, float speed) {
    return {nullptr, kEnemyPlayLoop, static_cast<std::uint8_t>(n), 1.0f, speed};
}

EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }

void FirstRun(Task* task) {
    EntityData* e = task->entity;
    EnemyWork* w = EnemyInit(task);
    // On failure the action stays at create, and neither the display nor the destructor is
    // installed.
    if (!w) return;
    const int pose = PlokPoseOf(e->scale.x);
    e->command = static_cast<std::uint8_t>(pose);
    w->home = e->pos;
    PlokModelsLoad();
    w->motion.table = PlokMotionTable;
    w->motion.object = const_cast<qzObject*>(PlokModel);
    if (pose == 1) {
        e->action = kPlokPoseOne;
        w->motion.request = 1;
    } else {
        e->action = kPlokPose;
        // A placed pose 23 asks for entry 6, so the still entry is not started from here.
        w->motion.request = static_cast<std::int8_t>(pose == kPlokStillPose ? 6 : pose);
    }
    EnemyMotionUpdate(&w->motion);
    task->display = EnemyPlokDisplay;
    task->destructor = EnemyDestructor;
    // The slot is shared, so an object that finds it owned skips the load, and with it the light
    // and fog set-up.
    if (!PlokTexSlot.owner && EnemyTexLoad(&PlokTexSlot, "E_PLOKTEX")) {
        qzTexListSetCurrent(PlokTexSlot.list);
        ApplyLight(2);
        qzFogSwitch(1);
    }
}

} // namespace

EnemyMotionEntry PlokMotionTable[kPlokPoses] = {
    Loop(0, 0.5f),  Loop(1, 0.5f),  Loop(2, 0.5f),  Loop(3, 0.3f),  Loop(4, 0.3f),  Loop(5, 0.3f),
    Loop(6, 0.3f),  Loop(7, 0.5f),  Loop(8, 0.3f),  Loop(9, 1.0f),  Loop(10, 0.5f), Loop(11, 0.5f),
    Loop(12, 0.5f), Loop(13, 0.3f), Loop(14, 1.0f), Loop(15, 1.0f), Loop(16, 0.3f), Loop(17, 0.3f),
    Loop(18, 0.3f), Loop(19, 0.3f), Loop(20, 0.3f), Loop(21, 0.5f), Loop(22, 0.3f), Loop(23, 0.0f),
};
const qzObject* PlokModel;
EnemyTexSlot PlokTexSlot;

void PlokModelsLoad() {
    if (!PlokModel) PlokModel = static_cast<const qzObject*>(DataLibGetSymbol(kPlokModelSymbol));
    // Loads motions 0 to 22. Entry 23 has no motion of its own and must be given entry 0's after
    // that load; its speed of 0 holds it still.
    EnemyMotionsLoad(PlokMotionTable, kPlokStillPose, "motion_e_plok_");
    PlokMotionTable[kPlokStillPose].motion = PlokMotionTable[0].motion;
}

int PlokPoseOf(float scaleX) {
    // Compared before the conversion, so that no float outside the int range
    // is ever converted.
    if (!(scaleX > -1.0f && scaleX < static_cast<float>(kPlokPoses))) return 0;
    // Truncation goes toward zero: -0.5 gives 0 and 23.9 gives 23, while 24 and a NaN have already
    // returned 0 above.
    return static_cast<int>(scaleX);
}

void EnemyPlok(Task* task) {
    EntityData* e = task->entity;
    // Two-player play alone retires it: the two further game-state bytes
    // that could forbid it have no writer in this program and stay 0, which
    // never forbids it.
    if (TwoPlayerMode) {
        ObjectRetire(task);
        return;
    }
    if (e->action != kPlokCreate && ClipObjectByPlacementRange(task)) return;
    switch (e->action) {
    case kPlokCreate: FirstRun(task); return;
    case kPlokPose:
    case kPlokPoseOne:
        if (!TimeStopMask) {
            EnemyWork* w = WorkOf(task);
            ++e->counter;
            EnemyEndFrame(w, e);
            EnemyMotionUpdate(&w->motion);
        }
        return;
    case kPlokLeave:
        e->action = kPlokRetire;
        ObjectRetire(task);
        return;
    case kPlokRetire: ObjectRetire(task); return;
    default: return;
    }
}

void EnemyPlokDisplay(Task* task) {
    const EntityData* e = task->entity;
    const EnemyWork* w = WorkOf(task);
    if (!w) return;
    if (PlokTexSlot.list) qzTexListSetCurrent(PlokTexSlot.list);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // Rotation x turns about z and rotation z about x, because the model stands a quarter turn
    // round from the entity's frame.
    qzMtxRotZOrTop(nullptr, e->rot.x);
    qzMtxRotXOrTop(nullptr, e->rot.z);
    qzMtxRotYOrTop(nullptr, e->rot.y + 0x4000);
    const EnemyMotionCtrl& m = w->motion;
    if (PlokModel) {
        EnemyMotionDraw(PlokModel, m);
    }
    qzMtxPop();
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    DataLibraryForgetRegister([] {
        // PlokModelsLoad keeps a pointer that is set, so it must be null for the symbol to be
        // looked up again.
        PlokModel = nullptr;
        for (auto& e : PlokMotionTable) e.motion = nullptr;
    });
    return true;
}();

} // namespace
