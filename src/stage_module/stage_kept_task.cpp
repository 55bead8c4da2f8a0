// A task a stage keeps in a slot of its own record.
#include "src/stage_module/stage_kept_task.h"

Task* StageKeptTask(Task** slot, int level, TaskFunc exec, const char* name, TaskFunc destructor) {
    if (*slot) return *slot;
    Task* task = TaskCreateWithWork(kTaskEntity, level, exec, name);
    if (!task) return nullptr;
    task->destructor = destructor;
    *slot = task;
    return task;
}
