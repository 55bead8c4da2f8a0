// The pad shake task "TaVibExec".
#include "src/stage_kit/final_base/ta_vib.h"

#include "src/core/task.h"
#include "src/core/vibration.h"

// Shakes when counter equals index, so the reload at zero starts the next round: interval 3 with
// repeats 2 shakes on calls 1 and 4 and ends on call 6. Repeats of 0 still shake once.
void TaVibExec(Task* task) {
    EntityData* e = task->entity;
    if (e->counter == e->index) VibrationStart(e->action, task->spare1.i, e->rot.x, 0);
    if (e->counter > 0) --e->counter;
    if (e->counter == 0) {
        const int repeats = e->command;
        e->command = static_cast<std::uint8_t>(repeats - 1);
        e->counter = e->index;
        if (repeats <= 1) task->exec = TaskDelete;
    }
}

void TaVibStart(int power, int repeats, int interval, int time) {
    Task* task = TaskCreateWithWork(kTaskEntity, 3, TaVibExec, "TaVibExec");
    if (!task) return;
    EntityData* e = task->entity;
    if (!e) {
        TaskDelete(task);
        return;
    }
    e->action = 0;
    e->command = static_cast<std::uint8_t>(repeats);
    e->index = static_cast<std::uint8_t>(interval);
    // Cut to the same byte as index, so the first call already finds them equal.
    e->counter = static_cast<std::uint16_t>(interval & 0xFF);
    e->rot.x = time;
    task->spare1.i = power;
}
