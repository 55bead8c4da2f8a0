// The kindergarten's props: the open and close animation.
#include "src/petworld/stg_kinder/kinder_prop.h"
#include "src/petworld/stg_kinder/kinder_alloc.h"

#include "src/core/task.h"

namespace {

// Keeps how far a prop is open as a frame number that moves while the state is opening or closing
// and rests otherwise. The exec makes one step per run on the task's record. The code here only
// ends a movement, so whoever wants one started sets the state.
void PropRelease(Task* task) {
    KinderDelete(static_cast<KinderProp*>(task->work4));
    task->work4 = nullptr;
}

} // namespace

Task* AL_KinderPropCreate(Task* parent, int number, const qzVector& position, int yaw) {
    if (!parent) return nullptr;
    Task* task = TaskCreateChild(0, AL_KinderPropExec, parent);
    if (!task) return nullptr;
    auto* prop = KinderNew<KinderProp>();
    if (!prop) {
        TaskDelete(task);
        return nullptr;
    }
    prop->position = position;
    prop->yaw = yaw;
    prop->number = number;
    task->work4 = prop;
    task->destructor = PropRelease;
    return task;
}

KinderProp* AL_KinderPropOf(Task* task) {
    return task && task->destructor == PropRelease ? static_cast<KinderProp*>(task->work4) : nullptr;
}

void AL_KinderPropStep(KinderProp* p) {
    if (!p) return;
    if (p->state == kKinderPropOpening) {
        // From 0 the 24th step would give 7.2 and is held at 7; a reversal halfway carries on from
        // the current frame.
        p->frame += 0.3f;
        if (p->frame > 7.0f) {
            p->state = kKinderPropOpen;
            p->frame = 7.0f;
        }
    } else if (p->state == kKinderPropClosing) {
        p->frame -= 0.3f;
        if (p->frame < 0.0f) {
            p->state = kKinderPropClosed;
            p->frame = 0.0f;
        }
    }
}

void AL_KinderPropExec(Task* task) {
    AL_KinderPropStep(AL_KinderPropOf(task));
}
