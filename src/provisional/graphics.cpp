// Provisional bodies of the graphics library's game-side code (the depth-sorted
// queue), standing in until it is built: items are kept in queue order and
// drawn by a stable sort on their view depth.
#include "graphics/qz_matrix.h"
#include "src/particlecore.h"
#include "src/task.h"

#include <algorithm>
#include <vector>

namespace {

struct QueuedTask {
    float key;
    Task* task;
};

std::vector<QueuedTask> g_queue;
int g_capacity = 0;

} // namespace

void SortedQueueCreate(int capacity) {
    g_queue.clear();
    g_capacity = capacity >= 1 ? capacity : 0;
    g_queue.reserve(static_cast<std::size_t>(g_capacity));
}

void SortedQueueFree() {
    g_queue.clear();
    g_capacity = 0;
}

bool SortedQueueInUse() { return g_capacity >= 1; }

void TaskQueueSorted(Task* task, float radius) {
    if (task->exec == TaskDelete || !task->entity) return;
    if (static_cast<int>(g_queue.size()) >= g_capacity) return;
    qzVector view;
    qzPointTransform(&qzViewMatrix, &task->entity->pos, &view, 0);
    g_queue.push_back({radius >= 0.0f ? view.z - radius : view.z, task});
}

void SortedQueueFlush() {
    std::stable_sort(g_queue.begin(), g_queue.end(),
                     [](const QueuedTask& a, const QueuedTask& b) { return a.key < b.key; });
    for (const QueuedTask& item : g_queue) {
        Task* task = item.task;
        if (task->displaySorted) task->displaySorted(task);
        if (task->firstChild) TaskChildrenDrawSorted(task);
    }
    g_queue.clear();
}

void TaskChildrenDrawSorted(Task* task) {
    Task* first = task->firstChild;
    Task* child = first;
    do {
        Task* next = child->next;
        if (child->displaySorted) child->displaySorted(child);
        if (child->firstChild) TaskChildrenDrawSorted(child);
        child = next;
    } while (child && child != first);
}
