// The task system's drawing: once per drawn frame the display walkers run the
// tasks' drawing slots in a fixed order of passes (shadow, plain, depth-sorted,
// after-sorted, over the fade, last), the stage's levels hidden in the views a
// victory pose asks for.
#pragma once

struct Task;

// One frame: the shadow pass, the passes once, then fog and blending back to
// their defaults.
void FrameDisplay();
// One frame of every camera view: the shadow pass, then the passes once a view
// (only the first view while a victory pose is shown).
void FrameDisplayViews();
void TaskShadowPass();
void TaskDisplayPasses();
// Draws the depth-sorted slot of the list from `first`, far to near by view
// depth; children follow their parent.
void TaskDrawSorted(Task* first);

// The effect layer's depth-sorted queue, which the stage's tasks join while it
// is in use so that they sort with the models queued this frame. The particle
// core registers it (core may not include the effect layer); null: no queue.
struct TaskSortedQueueOps {
    bool (*inUse)();
    void (*queue)(Task* task, float radius);
    void (*flush)();
};
extern const TaskSortedQueueOps* TaskSortedQueue;
