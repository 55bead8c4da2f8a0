// The task system: creation with work areas, children, the exec walkers,
// deletion, and the display walkers with the passes that draw a frame.
#include "src/task.h"

#include "graphics/shader/qxv_shader.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/c_colli.h"
#include "src/camera.h"
#include "src/fade.h"
#include "src/particlecore.h"
#include "src/set.h"

#include <cstring>
#include <utility>

// Keeps tasks in circular doubly linked lists, one per level and one under each parent, and calls
// them through function pointers. The exec walkers step levels 0 to 5, and the display passes walk
// the same lists again, taking a different display slot each time. TaskSetDeleted defers a
// deletion by making TaskDelete the task's exec, so the next walk over the task frees it. The
// walkers and TaskDelete share TaskCurrentFunc, which TaskDeleteChildren reads to learn how it was
// called.
Task* TaskLevelHeads[kTaskLevels];
// Names the function a list walker is calling and is null between calls. It is not a stack: a
// nested walk or a TaskDelete inside the call leaves it null for the rest of that call.
TaskFunc TaskCurrentFunc;

namespace {

constexpr const char* kSource = "task";

void* AllocZeroed(std::size_t size, int line) {
    void* block = MemAllocTagged(size, kSource, line);
    if (block) std::memset(block, 0, size);
    return block;
}

template <class T> void Release(T*& block, int line) {
    MemFreeTagged(block, kSource, line);
    block = nullptr;
}

// Appends `task` at the tail of the circular list whose head is `head`.
void LinkAtTail(Task*& head, Task* task) {
    // A lone task points at itself, so a linked task has no null neighbour. TaskDelete relies on
    // this: null links mean the task was in no list.
    if (!head) {
        head = task;
        task->next = task;
        task->prev = task;
        return;
    }
    // The head's prev is the tail, so appending needs no walk. The head stays put, which makes
    // tasks run in the order they were created.
    Task* tail = head->prev;
    task->prev = tail;
    task->next = head;
    head->prev = task;
    tail->next = task;
}

} // namespace

void NullTaskFunc(Task*) {}

// --- Creation ---

Task* TaskCreate(int level, TaskFunc exec, const char* name) {
    auto* task = static_cast<Task*>(AllocZeroed(sizeof(Task), __LINE__));
    if (!task) return nullptr;
    task->exec = exec ? exec : NullTaskFunc;
    task->name = name;
    // The last level and any value out of range give an unlinked task that no walker reaches.
    // TaskCreateChild asks for the last level for this reason and links the task under its parent
    // itself.
    if (level >= 0 && level < kTaskLevels - 1) LinkAtTail(TaskLevelHeads[level], task);
    return task;
}

EntityData* TaskAllocEntityData() { return static_cast<EntityData*>(AllocZeroed(sizeof(EntityData), __LINE__)); }
void* TaskAllocWork2() { return AllocZeroed(sizeof(TaskWork2), __LINE__); }
void* TaskAllocWork3() { return AllocZeroed(sizeof(TaskWork3), __LINE__); }
void* TaskAllocWork4() { return AllocZeroed(sizeof(TaskWork4), __LINE__); }

Task* TaskCreateWithWork(std::uint8_t flags, int level, TaskFunc exec, const char* name) {
    Task* task = TaskCreate(level, exec, name);
    if (!task) return nullptr;
    // In this order, stopping at the first block that cannot be had.
    const bool ok = (!(flags & kTaskEntity) || (task->entity = TaskAllocEntityData())) &&
                    (!(flags & kTaskWork3) || (task->work3 = TaskAllocWork3())) &&
                    (!(flags & kTaskWork2) || (task->work2 = TaskAllocWork2())) &&
                    (!(flags & kTaskWork4) || (task->work4 = TaskAllocWork4()));
    if (!ok) {
        // Works on a half-built task: the block was zeroed, so areas not yet allocated are null
        // and skipped, and no destructor is set yet.
        TaskDelete(task);
        return nullptr;
    }
    return task;
}

Task* TaskCreateChild(std::uint8_t flags, TaskFunc exec, Task* parent) {
    Task* child = TaskCreateWithWork(flags, kTaskLevels - 1, exec, nullptr);
    if (!child) return nullptr;
    // Linked only once all work areas exist, so a failed child never appears in the parent's list.
    LinkAtTail(parent->firstChild, child);
    child->parent = parent;
    // A starting value, copied once. Nothing here moves the child when the parent moves later.
    if (parent->entity && child->entity) {
        child->entity->pos = parent->entity->pos;
        child->entity->rot = parent->entity->rot;
    }
    return child;
}

// --- Deletion ---

void TaskSetDeleted(Task* task) { task->exec = TaskDelete; }

// The destructor runs first, while work areas, links and children are still intact. Children go
// next, then the task leaves its list, and its blocks are freed last.
void TaskDelete(Task* task) {
    TaskCurrentFunc = task->destructor;
    if (task->destructor) task->destructor(task);

    Task* next = task->next;
    Task* prev = task->prev;
    // With exec null, the TaskDeleteChildren call below cannot take its waiting branch, so the
    // children are gone before their parent is freed.
    task->exec = nullptr;
    task->display = nullptr;
    task->destructor = nullptr;
    task->displayAfterSorted = nullptr;
    task->displaySorted = nullptr;
    task->displayOverFade = nullptr;
    task->displayLast = nullptr;
    task->displayShadow = nullptr;

    if (task->firstChild) TaskDeleteChildren(task);

    // A task linked nowhere (level 7 without a parent, or a child whose work
    // areas could not be had before it was linked) has no neighbours to mend.
    if (next && prev) {
        next->prev = prev;
        prev->next = next;
        // With A and B in a list headed by A, deleting A makes B the head. B is then its own next,
        // so deleting it leaves the head null.
        Task* successor = next == task ? nullptr : next;
        if (task->parent) {
            if (task->parent->firstChild == task) task->parent->firstChild = successor;
        } else {
            // A task does not record its level, so every head is compared. A task that heads no
            // level matches none, and mending its neighbours was enough.
            for (Task*& head : TaskLevelHeads) {
                if (head == task) {
                    head = successor;
                    break;
                }
            }
        }
    }

    if (task->entity) {
        // Must come before the entity is released, since CollisionFree works from the entity.
        if (task->entity->colli) CollisionFree(task->entity);
        Release(task->entity, __LINE__);
    }
    if (task->work3) Release(task->work3, __LINE__);
    if (task->work2) Release(task->work2, __LINE__);
    if (task->work4) Release(task->work4, __LINE__);
    if (task->setEntry) {
        task->setEntry->flags &= static_cast<std::uint16_t>(~kPlacementLoaded);
        task->setEntry = nullptr;
    }

    task->next = nullptr;
    task->prev = nullptr;
    task->parent = nullptr;
    task->firstChild = nullptr;
    MemFreeTagged(task, kSource, __LINE__);
    TaskCurrentFunc = nullptr;
}

// The deleting loop ends because TaskDelete moves firstChild on to the next sibling, and to null
// with the last one.
void TaskDeleteChildren(Task* task) {
    // Run by a walker as the task's own exec, it only waits for the children
    // to go; called from anywhere else it deletes them now.
    if (TaskCurrentFunc == TaskDeleteChildren && task->exec == TaskDeleteChildren) {
        // The task itself is freed on the following walk, one step after this one finds no
        // children left.
        if (!task->firstChild) task->exec = TaskDelete;
        return;
    }
    while (task->firstChild) TaskDelete(task->firstChild);
}

namespace {
// Both ends are included. The head is read afresh each time, so a task that a destructor adds to
// the level being emptied is deleted too, while one added to a level already passed survives.
void DeleteLevels(int first, int last) {
    for (int level = first; level <= last; ++level) {
        while (TaskLevelHeads[level]) TaskDelete(TaskLevelHeads[level]);
    }
}
} // namespace

void TaskDeleteAll() { DeleteLevels(0, kTaskLevels - 1); }
void TaskDeleteStageLevels() { DeleteLevels(2, 5); }

// Forgets the lists without running destructors or freeing anything. Tasks that still own memory
// have to go through TaskDeleteAll instead.
void TaskListsReset() {
    for (Task*& head : TaskLevelHeads) head = nullptr;
}

// --- Exec walkers ---

namespace {

// Runs the circular list that `head` refers to. The running task may delete
// itself (its successor is read before the call and its links read zero after)
// or append tasks at the tail; the head is re-read after every task.
void RunList(Task* const& head) {
    // The head comes in by reference so that deletions and appends made by a task show up here.
    // With A, B, C, if A deletes itself, B becomes `first` and the walk ends after C, whose next
    // is now B.
    Task* first = head;
    if (!first) return;
    Task* cur = first;
    for (;;) {
        // Read before the call because the task may free itself. A task must not free this
        // successor directly; TaskSetDeleted ends it without leaving `next` dangling. A task
        // appended while the tail runs waits for the next walk, as the tail's next was already the
        // head.
        Task* next = cur->next;
        TaskCurrentFunc = cur->exec;
        if (cur->exec) cur->exec(cur);
        TaskCurrentFunc = nullptr;
        if (cur->firstChild) TaskRunChildren(cur);
        if (next == first) return;
        first = head;
        if (!first) return;
        cur = next;
    }
}

} // namespace

void TaskRunLevel(int level) { RunList(TaskLevelHeads[level]); }
// RunList and this call each other, so a task's whole subtree runs before its next sibling.
void TaskRunChildren(Task* task) { RunList(task->firstChild); }

void TaskRunAll() {
    // Level 6 is left out here and in the display passes; its tasks run only when a caller names
    // that level to TaskRunLevel.
    for (int level = 0; level <= 5; ++level) TaskRunLevel(level);
}

// --- Display walkers ---

namespace {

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
    // Modes 1 and 2 hide the group in one view each, mode 3 in every view, and any other value in
    // none.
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

// The entity is required because its position gives the sort key. Children and level 1 are drawn
// through DisplayList, which makes no such demand.
bool DrawnSorted(const Task* task) { return task->displaySorted && task->entity; }

// Ascending by key, alternating forward and backward passes that each shrink
// the range to their last swap; equal keys keep their order.
void SortByKey(float* keys, Task** tasks, int count) {
    // Keys and tasks move together so that index i keeps naming one pair. Keys 3, 1, 2 become 1,
    // 3, 2 and then 1, 2, 3 in the first forward pass; hi drops to 1, the backward pass swaps
    // nothing, lo rises to 1 and the sort ends.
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
        if (DrawnSorted(cur)) TaskQueueSorted(cur, -1.0f);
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

    // Counting first gives the exact array size, and the filling loop uses the same test, so n
    // ends equal to count. If either block cannot be had, the list is not drawn in this pass.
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
        // Children are drawn right after their parent in list order, whatever their own depth. The
        // array holds plain task pointers, so a displaySorted function must not delete tasks.
        if (tasks[i]->firstChild) DisplayList(tasks[i]->firstChild, &Task::displaySorted);
    }

    MemFreeTagged(tasks, kSource, __LINE__);
    MemFreeTagged(keys, kSource, __LINE__);
}

// Draws the displayShadow slots under a render state of its own, then puts back the state words,
// the material colour and the fog flag it saved.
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
    // Restored through qzCurrentMaterial again, so the shadow functions must leave that pointer on
    // the same material.
    const std::uint32_t savedColour = qzCurrentMaterial->colour;
    qzCurrentMaterial->colour = 0;
    qzDepthStateTranslucent();
    const std::uint8_t savedFogOn = FogOnFlag;
    FogOnFlag = 0;
    qzFogApply();

    QXVVtxConstSet(153, 1.0f);
    QXVSetCombineMode(4);
    QXVShadowPassActive = 1;

    // Goes to the levels directly and not through DisplayStageGroup, so shadow slots of levels 2
    // to 5 run even when a victory pose hides the group.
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
        // With the queue in use, the four levels share one flush. Otherwise each level is sorted
        // alone, so depth order holds within a level but not between levels. While the group is
        // hidden, the queue is not flushed here either.
        if (SortedQueueInUse()) {
            // The stage's tasks join the models queued this frame (siblings
            // only; children follow their parent when it is drawn).
            for (int level = 2; level <= 5; ++level) QueueSortedLevel(TaskLevelHeads[level]);
            SortedQueueFlush();
        } else {
            for (int level = 2; level <= 5; ++level) TaskDrawSorted(TaskLevelHeads[level]);
        }
    }

    DisplayPass(&Task::displayAfterSorted);
    // The order decides what the fade covers: everything drawn above lies under it, while
    // displayOverFade and displayLast come out on top.
    ScreenFadeDraw();
    DisplayPass(&Task::displayOverFade);
    DisplayPass(&Task::displayLast);
    MeshPassSelector = 3;
}

namespace {
// Kept apart from the passes so that the shadow pass runs once a frame, however many views
// FrameDisplayViews draws.
void FrameDisplayBegin() {
    qzColorWriteEnable();
    qzViewFrameReset();
    TaskShadowPass();
}
} // namespace

void FrameDisplay() {
    FrameDisplayBegin();
    TaskDisplayPasses();

    FogOnFlag = 0;
    qzFogApply();
    // Replaces just the blend field; the material's other attribute bits stay as they are.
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
