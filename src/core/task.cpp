// The task system: creation with work areas, children, the exec walkers and
// deletion. The display walkers and the frame's passes are in task_display.cpp.
#include "src/core/task.h"

#include "platform/memory/game_alloc.h"

#include <cstring>

Task* TaskLevelHeads[kTaskLevels];
TaskFunc TaskCurrentFunc;


void (*TaskEntityCollisionFree)(EntityData* entity);
void (*TaskPlacementRelease)(PlacementEntry* entry);
void (*TaskForgetReferences)(Task* task);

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
    if (!head) {
        head = task;
        task->next = task;
        task->prev = task;
        return;
    }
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
    if (level >= 0 && level < kTaskLevels - 1) LinkAtTail(TaskLevelHeads[level], task);
    return task;
}

EntityData* TaskAllocEntityData() { return static_cast<EntityData*>(AllocZeroed(sizeof(EntityData), __LINE__)); }
void* TaskAllocWork2() { return AllocZeroed(sizeof(TaskWork2), __LINE__); }
void* TaskAllocWork3() { return AllocZeroed(sizeof(TaskWork3), __LINE__); }
void* TaskAllocWork4() { return AllocZeroed(sizeof(TaskWork4), __LINE__); }

// The work flags lead the arguments (level, exec and name follow as in
// TaskCreate) so that a call names the blocks it asks for first.
Task* TaskCreateWithWork(std::uint8_t flags, int level, TaskFunc exec, const char* name) {
    Task* task = TaskCreate(level, exec, name);
    if (!task) return nullptr;
    // In this order, stopping at the first block that cannot be had.
    const bool ok = (!(flags & kTaskEntity) || (task->entity = TaskAllocEntityData())) &&
                    (!(flags & kTaskWork3) || (task->work3 = TaskAllocWork3())) &&
                    (!(flags & kTaskWork2) || (task->work2 = TaskAllocWork2())) &&
                    (!(flags & kTaskWork4) || (task->work4 = TaskAllocWork4()));
    if (!ok) {
        TaskDelete(task);
        return nullptr;
    }
    return task;
}

Task* TaskCreateChild(std::uint8_t flags, TaskFunc exec, Task* parent) {
    Task* child = TaskCreateWithWork(flags, kTaskLevels - 1, exec, nullptr);
    if (!child) return nullptr;
    LinkAtTail(parent->firstChild, child);
    child->parent = parent;
    if (parent->entity && child->entity) {
        child->entity->pos = parent->entity->pos;
        child->entity->rot = parent->entity->rot;
    }
    return child;
}

// --- Deletion ---

void TaskSetDeleted(Task* task) { task->exec = TaskDelete; }

void TaskDelete(Task* task) {
    TaskCurrentFunc = task->destructor;
    if (task->destructor) task->destructor(task);
    if (TaskForgetReferences) TaskForgetReferences(task);

    Task* next = task->next;
    Task* prev = task->prev;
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
        Task* successor = next == task ? nullptr : next;
        if (task->parent) {
            if (task->parent->firstChild == task) task->parent->firstChild = successor;
        } else {
            for (Task*& head : TaskLevelHeads) {
                if (head == task) {
                    head = successor;
                    break;
                }
            }
        }
    }

    if (task->entity) {
        if (task->entity->colli && TaskEntityCollisionFree) TaskEntityCollisionFree(task->entity);
        Release(task->entity, __LINE__);
    }
    if (task->work3) Release(task->work3, __LINE__);
    if (task->work2) Release(task->work2, __LINE__);
    if (task->work4) Release(task->work4, __LINE__);
    if (task->setEntry) {
        if (TaskPlacementRelease) TaskPlacementRelease(task->setEntry);
        task->setEntry = nullptr;
    }

    task->next = nullptr;
    task->prev = nullptr;
    task->parent = nullptr;
    task->firstChild = nullptr;
    MemFreeTagged(task, kSource, __LINE__);
    TaskCurrentFunc = nullptr;
}

void TaskDeleteChildren(Task* task) {
    // Run by a walker as the task's own exec, it only waits for the children
    // to go; called from anywhere else it deletes them now.
    if (TaskCurrentFunc == TaskDeleteChildren && task->exec == TaskDeleteChildren) {
        if (!task->firstChild) task->exec = TaskDelete;
        return;
    }
    while (task->firstChild) TaskDelete(task->firstChild);
}

namespace {
void DeleteLevels(int first, int last) {
    for (int level = first; level <= last; ++level) {
        while (TaskLevelHeads[level]) TaskDelete(TaskLevelHeads[level]);
    }
}
} // namespace

void TaskDeleteAll() { DeleteLevels(0, kTaskLevels - 1); }
void TaskDeleteStageLevels() { DeleteLevels(2, 5); }

void TaskListsReset() {
    for (Task*& head : TaskLevelHeads) head = nullptr;
}

// --- Exec walkers ---

namespace {

// Runs the circular list that `head` refers to. The running task may delete
// itself (its successor is read before the call and its links read zero after)
// or append tasks at the tail; the head is re-read after every task.
void RunList(Task* const& head) {
    Task* first = head;
    if (!first) return;
    Task* cur = first;
    for (;;) {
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
void TaskRunChildren(Task* task) { RunList(task->firstChild); }

void TaskRunAll() {
    for (int level = 0; level <= 5; ++level) TaskRunLevel(level);
}
