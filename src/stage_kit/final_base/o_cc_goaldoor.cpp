// The goal door.
#include "src/stage_kit/final_base/o_cc_goaldoor.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/player/player_control.h"
#include "src/player/stage_hooks.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/stage_kit/final_base/o_cc_clearswitch.h"

namespace {

// Waits for the clear switch to read 2, then plays out the end of the stage. The switch is reached
// only through `ClearSwitchTask`; once it is pressed, control is disabled, the camera is set and
// player 1 is put back on the switch on each exec. State 1 lasts 419 execs, 120 of waiting and 299
// of motion count that time the sounds, and state 2 waits again before calling `StageClearHook`.
// Changes go through `next` and take effect at the following exec.
constexpr const char* kFile = "o_cc_goaldoor";

GoalDoorWork* WorkOf(Task* task) { return static_cast<GoalDoorWork*>(task->work4); }

// An address one byte into the task, used only as a second sound owner and not read through here,
// so the volume set for the hum stays apart from the sounds owned by the task itself.
const void* HumKey(Task* task) { return reinterpret_cast<const char*>(task) + 1; }

// Player 1 held on top of the switch; nothing when the switch has gone.
void HoldPlayer() {
    const Task* sw = ClearSwitchTask;
    if (!sw || !sw->entity) return;
    PlayerSetPosition(0, sw->entity->pos.x, sw->entity->pos.y + 15.0f, sw->entity->pos.z);
}

void Wait(GoalDoorWork* w) {
    // Without a switch the state reads -1, so the door simply keeps waiting.
    if (ClearSwitchState(ClearSwitchTask) != 2) return;
    w->next = 1;
    PlayerControlDisable(0);
    const int level = CameraGetTopLevel(0) + 1;
    if (level < 16) CameraSetMode(0, level, kCamEasySet);
    // The top level is asked for again because the mode set above may have raised it; at level 16
    // and beyond no mode is added and the present top is adjusted.
    CameraSetAdjust(0, CameraGetTopLevel(0), 0);
    CameraWorkingView& rec = CameraEasySet[0];
    rec.form = 0;
    rec.position = {45.0f, 680.0f, -160.0f};
    rec.target = {-65.0f, 680.0f, -345.0f};
    VoicePlay(0, 1759);
}

void Open(Task* task, GoalDoorWork* w) {
    HoldPlayer();
    // `frames` stops at 120 and stays there, so each later exec falls through to the motion count.
    if (w->frames < kGoalDoorWait) {
        ++w->frames;
        return;
    }
    if (w->motionFrame == 0) {
        SePlay(0x0004, task, 0, 0);
        SeSetVolumeOwned(task, 0x0004, 50);
    }
    if (w->motionFrame == 135) {
        SePlay(0x0003, task, 0, 0);
        SeSetVolumeOwned(task, 0x0003, 50);
    }
    if (w->motionFrame == 290) {
        SePlay(0x0009, task, 0, 0);
        SeSetVolumeOwned(task, 0x0009, 125);
    }
    if (static_cast<std::uint32_t>(++w->motionFrame) == static_cast<std::uint32_t>(kGoalDoorMotionLast)) {
        // The same counter times the wait in state 2, so it has to start from zero again.
        w->frames = 0;
        w->next = 2;
    }
}

void Opened(GoalDoorWork* w) {
    HoldPlayer();
    ++w->frames;
    // The count is not reset, so a set hook is called on the 120th exec of this state and on each
    // one after it.
    if (w->frames >= kGoalDoorWait && StageClearHook) StageClearHook(0);
}

} // namespace

void ObjectGoalDoor(Task* task) {
    auto* w = static_cast<GoalDoorWork*>(MemCallocTagged(1, sizeof(GoalDoorWork), kFile, 40));
    if (!w) return;
    *w = {0, -1, 0, 0, 0};
    task->work4 = w;
    task->exec = ObjectGoalDoorExec;
    task->display = ObjectGoalDoorDisp;
    task->destructor = ObjectGoalDoorDest;
}

void ObjectGoalDoorExec(Task* task) {
    GoalDoorWork* w = WorkOf(task);
    if (!w) return;
    if (w->next != -1) {
        w->state = w->next;
        w->next = -1;
    }
    switch (w->state) {
    case 0: Wait(w); break;
    case 1: Open(task, w); break;
    default: Opened(w); break;
    }
    if (w->state == 1 || w->state == 2) {
        SePlayTimed(0x0016, HumKey(task), 1, 0, 10);
        SeSetVolumeOwned(HumKey(task), -1, 25);
    }
}

void ObjectGoalDoorDisp(Task* task) {
    const EntityData* e = task->entity;
    if (!e || !qzMtxPush()) return;
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (CcObjectTextures) qzTexListSetCurrent(CcObjectTextures);
    if (const qzObject* door = CgTemplate("draw_cc_goaldoor"); door && door->model) qzChunkModelDrawCached(door->model);
    // Both bits end up cleared even if they were set on entry; the rest of the word is put back.
    qzControlFlags = saved & ~0x2400u;
    qzMtxPop();
}

void ObjectGoalDoorDest(Task* task) {
    if (task->work4) MemFreeTagged(task->work4, kFile, 60);
    task->work4 = nullptr;
}
