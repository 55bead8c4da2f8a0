// The slight pad shake of stage objects: pulses at a period, counted in the
// task's spare word, the settings in named fields of its entity data.
#include "src/stage_module/vib_slight.h"

#include "src/core/task.h"
#include "src/core/vibration.h"

void VibSlightSet(Task* task, const VibSlight& shake) {
    EntityData* e = task->entity;
    e->index = static_cast<std::uint8_t>(shake.player);
    e->counter = static_cast<std::uint16_t>(shake.power);
    e->rot.x = shake.time;
    e->rot.y = shake.period;
    e->rot.z = shake.pulses;
}

VibSlight VibSlightGet(const Task* task) {
    const EntityData* e = task->entity;
    return {e->index, static_cast<std::int16_t>(e->counter), e->rot.x, e->rot.y, e->rot.z};
}

void VibSlightExec(Task* task) {
    if (!task->entity) {
        task->exec = TaskDelete;
        return;
    }
    const VibSlight s = VibSlightGet(task);
    const int period = s.period > 0 ? s.period : 1;
    const int counter = task->spare1.i;
    if (counter % period == 0) VibrationStart(s.player, s.power, s.time, 0);
    task->spare1.i = counter + 1;
    if ((counter + 1) / period >= s.pulses) task->exec = TaskDelete;
}
