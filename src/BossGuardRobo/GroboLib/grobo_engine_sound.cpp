// The guard robots' take-off whine: one sound task that starts low, rises
// while the boss lifts off and fades out after.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/task.h"

// Plays one whine per take-off, held in this global so that a second start is ignored while it
// lives. Start creates the task with a rising pitch, Rise jumps it to full strength and lets it
// fade, and the destructor frees the slot for the next take-off.
Task* GroboEngineSound = nullptr;

namespace {

constexpr int kWhineSound = 5;

void GroboEngineSoundExec(Task* task) {
    if (ClockStopped || StageFrozen) return;
    EntityData* e = task->entity;
    auto* w = static_cast<GroboWhineWork*>(task->work2);
    if (e->action == 0) {
        // From -1536 the pitch reaches 0 after 48 frames, the volume going from about -3.8 to 0.
        if (w->pitch < 0) w->pitch += 32;
        w->volume = w->pitch * 0.0025f;
    } else if (e->action == 1) {
        // Rise sets 30, so this reaches 0 after 75 frames; the pitch stays at 256.
        w->volume -= 0.4f;
    }
    SePlayTimed(kWhineSound, task, 1, 0, 5);
    SeSetVolumeOwned(task, -1, static_cast<int>(w->volume));
    SeSetPitchOwned(task, -1, w->pitch);
    if (--e->counter == 0) TaskSetDeleted(task);
}

void GroboEngineSoundDestroy(Task* task) {
    if (GroboEngineSound == task) GroboEngineSound = nullptr;
}

} // namespace

void GroboEngineSoundStart(Task* boss) {
    if (GroboEngineSound) return;
    Task* task = TaskCreateChild(kTaskEntity, GroboEngineSoundExec, boss);
    if (!task) return;
    task->destructor = GroboEngineSoundDestroy;
    auto* w = static_cast<GroboWhineWork*>(MemCallocTagged(1, sizeof(GroboWhineWork), "b_grobo_title", __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    w->pitch = -1536;
    task->entity->action = 0;
    // Total life in running frames; Rise does not extend it.
    task->entity->counter = 240;
    if (boss && boss->entity) task->entity->pos = boss->entity->pos;
    GroboEngineSound = task;
}

void GroboEngineSoundRise() {
    if (!GroboEngineSound || !GroboEngineSound->work2) return;
    auto* w = static_cast<GroboWhineWork*>(GroboEngineSound->work2);
    w->volume = 30.0f;
    w->pitch = 256;
    GroboEngineSound->entity->action = 1;
}
