// Shared execs and destructors of static stage objects.
#include "src/stage_module/stage_object_handlers.h"

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/world/set.h"

// Gives static objects one exec, which leaves the collision list alone when the clip returns true,
// and destructors that write the user byte only after finding both a placement and an entity.
void ObjectExecClipAndList(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    CollisionListAdd(task);
}

void ObjectDetachWorks(Task* task) {
    task->work2 = nullptr;
    task->work3 = nullptr;
}

void ObjectSaveUserByte(Task* task) {
    if (task->setEntry && task->entity) task->setEntry->user = task->entity->command;
}

void ObjectMarkDoneOnRelease(Task* task) {
    if (task->setEntry && task->entity && task->entity->action == 1) task->setEntry->user = 1;
}
