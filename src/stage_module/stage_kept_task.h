// A task a stage keeps in a slot of its own record (its background, fog,
// zone classifier...): made once while the slot is empty, the slot cleared
// again by the task's destructor when the task goes.
#pragma once

#include "src/core/task.h"

// The task in `*slot`, else a new level-`level` task with entity data whose
// destructor is `destructor`, stored in `*slot`; null when none can be made.
Task* StageKeptTask(Task** slot, int level, TaskFunc exec, const char* name, TaskFunc destructor);

// Empties the slot when it still holds `task`.
inline void StageKeptTaskForget(Task** slot, const Task* task) {
    if (*slot == task) *slot = nullptr;
}
