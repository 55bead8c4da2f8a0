// The task tests' shared fixture.
#include "tests/game/task_fixture.h"

#include "graphics/math/qz_matrix.h"
#include "platform/memory/game_alloc.h"
#include "src/camera/camera.h"
#include "src/effect/particlecore.h"

#include <cstring>

namespace tasktest {

// Gives each task test an empty world and builds tasks that carry a number in spare1, which Record
// later appends to g_log. ResetWorld runs on both sides of a test, so neither tasks, log entries
// nor camera settings pass to the next one.
std::vector<std::string> g_log;

Task* MakeTask(int level, int id, TaskFunc exec, std::uint8_t flags) {
    Task* task = TaskCreateWithWork(flags, level, exec, "TestTask");
    if (task) task->spare1.i = id;
    return task;
}

Task* MakeChild(Task* parent, int id, TaskFunc exec, std::uint8_t flags) {
    Task* task = TaskCreateChild(flags, exec, parent);
    if (task) task->spare1.i = id;
    return task;
}

int CountTasksNamed(const char* name) {
    int n = 0;
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        // The level lists are rings: the test comes after the step, as a check on entry would stop
        // at the head.
        do {
            if (t->name && std::strcmp(t->name, name) == 0) ++n;
            t = t->next;
        } while (t != head);
    }
    return n;
}

namespace {
qzMatrix g_stack[kQzMatrixStackSlots];

void ResetWorld() {
    AllocatorInstall();
    TaskDeleteAll();
    DeferredReleaseTick(1);
    // Cleared after the deletion, so entries logged while tasks are being deleted go too.
    g_log.clear();
    qzViewMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    // The sorted queue measures depth through the matrix stack, whose base is the view.
    qzMatrixStackBlock = g_stack;
    qzMatrixStackInit();
    SortedQueueFree();
    PoseDisplayMode = 0;
    PoseOneView = 0;
    CameraViewIndex = 0;
    CameraCount = 1;
    TaskCurrentFunc = nullptr;
}
} // namespace

void TaskTest::SetUp() { ResetWorld(); }
void TaskTest::TearDown() { ResetWorld(); }

} // namespace tasktest
