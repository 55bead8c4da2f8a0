// The display walkers of the task system and the passes that draw a frame:
// the shadow pass, the plain, depth-sorted, after-sorted, over-fade and last
// passes in their fixed order, and the frame's one- and two-view drawing.
#include "src/core/task_display.h"

#include "graphics/view/qz_point_light.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/core/camera_view.h"
#include "src/core/fade.h"
#include "src/core/task.h"

#include <cstring>
#include <utility>

const TaskSortedQueueOps* TaskSortedQueue = nullptr;

namespace {

// The sort buffers carry the task system's allocation tag.
constexpr const char* kSource = "task";

using TaskSlot = TaskFunc Task::*;

// Visits one list from `first` in next order, each task's children right after
// it. Display slots do not change the lists, so the head is not re-read.
void DisplayList(Task* first, TaskSlot slot) {
    if (!first) return;
    Task* cur = first;
    do {
        Task* next = cur->next;
        TaskFunc func = cur->*slot;
        TaskCurrentFunc = func;
        if (func) func(cur);
        TaskCurrentFunc = nullptr;
        if (cur->firstChild) DisplayList(cur->firstChild, slot);
        cur = next;
    } while (cur && cur != first);
}

void DisplayLevel(int level, TaskSlot slot) { DisplayList(TaskLevelHeads[level], slot); }

// Victory poses hide the stage's own levels 2 to 5 in some views.
bool StageGroupHidden() {
    switch (PoseDisplayMode) {
    case 1: return CameraViewIndex == 0;
    case 2: return CameraViewIndex == 1;
    case 3: return true;
    default: return false;
    }
}

void DisplayStageGroup(TaskSlot slot) {
    if (StageGroupHidden()) return;
    for (int level = 2; level <= 5; ++level) DisplayLevel(level, slot);
}

void DisplayPass(TaskSlot slot) {
    DisplayLevel(0, slot);
    DisplayLevel(1, slot);
    DisplayStageGroup(slot);
}

bool DrawnSorted(const Task* task) { return task->displaySorted && task->entity; }

// Ascending by key, alternating forward and backward passes that each shrink
// the range to their last swap; equal keys keep their order.
void SortByKey(float* keys, Task** tasks, int count) {
    auto swapAt = [&](int i) {
        std::swap(keys[i], keys[i + 1]);
        std::swap(tasks[i], tasks[i + 1]);
    };
    int lo = 0;
    int hi = count - 1;
    while (lo < hi) {
        int last = lo;
        for (int i = lo; i < hi; ++i) {
            if (keys[i + 1] < keys[i]) {
                swapAt(i);
                last = i;
            }
        }
        hi = last;
        last = hi;
        for (int i = hi; i > lo; --i) {
            if (keys[i - 1] > keys[i]) {
                swapAt(i - 1);
                last = i;
            }
        }
        lo = last;
    }
}

void QueueSortedLevel(Task* first) {
    if (!first) return;
    Task* cur = first;
    do {
        if (DrawnSorted(cur)) TaskSortedQueue->queue(cur, -1.0f);
        cur = cur->next;
    } while (cur != first);
}

} // namespace

void TaskDrawSorted(Task* first) {
    if (!first) return;
    int count = 0;
    Task* cur = first;
    do {
        if (DrawnSorted(cur)) ++count;
        cur = cur->next;
    } while (cur != first);
    if (count == 0) return;

    auto* keys = static_cast<float*>(MemAllocTagged(sizeof(float) * count, kSource, __LINE__));
    if (!keys) return;
    auto* tasks = static_cast<Task**>(MemAllocTagged(sizeof(Task*) * count, kSource, __LINE__));
    if (!tasks) {
        MemFreeTagged(keys, kSource, __LINE__);
        return;
    }

    int n = 0;
    cur = first;
    do {
        if (DrawnSorted(cur)) {
            qzVector view;
            qzPointTransform(&qzViewMatrix, &cur->entity->pos, &view, 0);
            keys[n] = view.z;
            tasks[n] = cur;
            ++n;
        }
        cur = cur->next;
    } while (cur != first);

    SortByKey(keys, tasks, count);
    for (int i = 0; i < count; ++i) {
        tasks[i]->displaySorted(tasks[i]);
        if (tasks[i]->firstChild) DisplayList(tasks[i]->firstChild, &Task::displaySorted);
    }

    MemFreeTagged(tasks, kSource, __LINE__);
    MemFreeTagged(keys, kSource, __LINE__);
}

void TaskShadowPass() {
    std::uint32_t savedWords[3];
    std::memcpy(savedWords, RenderStateWords, sizeof savedWords);

    qzAmbientSet(1.0f, 1.0f, 1.0f);
    qzLightEnableBits &= ~1u;
    qzLightApply(0);
    qzLightsNeutral();

    QXVPixelConstSet(0, 4);
    QXVVtxConstByte(0);
    QXVLightSet(0, 0x000000C0u);

    ConstantColor[0] = 0.7f;
    ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.0f;
    RenderStateWords[0] &= ~0xE000u;
    RenderStateWords[1] = (RenderStateWords[1] & ~0x4u) | 0x810u;
    RenderStateWords[2] = (RenderStateWords[2] & ~0x7000u) | 0xF00u;
    QXVBlendFuncSet(1, 4, 0);

    QXVRenderStateSet(kRenderStateColorWrite, QXVRenderStateGet(kRenderStateColorWrite) | 8u);
    const std::uint32_t savedColour = qzCurrentMaterial->colour;
    qzCurrentMaterial->colour = 0;
    qzDepthStateTranslucent();
    const std::uint8_t savedFogOn = FogOnFlag;
    FogOnFlag = 0;
    qzFogApply();

    QXVVtxConstSet(153, 1.0f);
    QXVSetCombineMode(4);
    QXVShadowPassActive = 1;

    for (int level = 0; level <= 5; ++level) DisplayLevel(level, &Task::displayShadow);

    QXVVtxConstSet(153, 0.0f);
    QXVShadowPassActive = 0;
    QXVSetCombineMode(1);
    FogOnFlag = savedFogOn;
    qzFogApply();
    for (float& c : ConstantColor) c = 0.0f;
    std::memcpy(RenderStateWords, savedWords, sizeof savedWords);
    QXVRenderStateSet(kRenderStateColorWrite, 7u);
    qzCurrentMaterial->colour = savedColour;
    QXVScissorSet(0.0f, 0.0f, 640.0f, 480.0f);
    qzDepthStateOpaque();
}

void TaskDisplayPasses() {
    MeshPassSelector = 3;
    DisplayLevel(0, &Task::display);
    MeshPassSelector = 1;
    DisplayLevel(1, &Task::display);
    MeshPassSelector = 3;
    DisplayStageGroup(&Task::display);

    MeshPassSelector = 2;
    TaskDrawSorted(TaskLevelHeads[0]);
    DisplayLevel(1, &Task::displaySorted);
    if (!StageGroupHidden()) {
        if (TaskSortedQueue && TaskSortedQueue->inUse()) {
            // The stage's tasks join the models queued this frame (siblings
            // only; children follow their parent when it is drawn).
            for (int level = 2; level <= 5; ++level) QueueSortedLevel(TaskLevelHeads[level]);
            TaskSortedQueue->flush();
        } else {
            for (int level = 2; level <= 5; ++level) TaskDrawSorted(TaskLevelHeads[level]);
        }
    }

    DisplayPass(&Task::displayAfterSorted);
    ScreenFadeDraw();
    DisplayPass(&Task::displayOverFade);
    DisplayPass(&Task::displayLast);
    MeshPassSelector = 3;
}

namespace {
void FrameDisplayBegin() {
    qzColorWriteEnable();
    qzViewFrameReset();
    // The point lights are this frame's: the shadow pass and the passes
    // after it add them again, and a light kept from an earlier frame would
    // hold a texture its owner may have released since.
    LightsClear();
    TaskShadowPass();
}
} // namespace

void FrameDisplay() {
    FrameDisplayBegin();
    TaskDisplayPasses();

    FogOnFlag = 0;
    qzFogApply();
    qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    FogOnFlag = 1;
    qzFogApply();
}

void FrameDisplayViews() {
    FrameDisplayBegin();
    for (int view = 0; view < CameraCount; ++view) {
        TaskDisplayPasses();
        if (PoseOneView) break;
    }
}
