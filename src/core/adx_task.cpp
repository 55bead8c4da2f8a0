// The music tasks. The machine itself lives with the sound code; the tasks
// give it its once-a-frame step and its end.
#include "src/core/adx_task.h"

#include "port/sound/adx.h"
#include "src/core/task.h"

#include <cstdlib>
#include <cstring>

// Drives the sound machine from one task, remembered in g_adxTask so that a second AdxTaskCreate
// makes no other, and gives each jingle a task of its own. A jingle needs the music task to exist;
// its task keeps a private copy of the name in work4, which JingleTask polls with and
// JingleDestructor frees.
void (*AdxTaskWarningCheck)() = nullptr;

namespace {

Task* g_adxTask = nullptr;

void ADX_TaskLoop(Task*) {
    if (AdxTaskWarningCheck) AdxTaskWarningCheck();
    AdxTaskLoopStep();
}

void AdxTaskDestructor(Task* task) {
    AdxTaskDestroy();
    if (g_adxTask == task) g_adxTask = nullptr;
}

void JingleTask(Task* task) {
    if (JingleStep(static_cast<const char*>(task->work4))) TaskSetDeleted(task);
}

void JingleDestructor(Task* task) {
    char* name = static_cast<char*>(task->work4);
    // JingleEnd reads the name, so the copy is freed only afterwards.
    if (name) JingleEnd(name);
    std::free(name);
    task->work4 = nullptr;
}

} // namespace

int AdxTaskCreate() {
    if (g_adxTask) return 1;
    Task* task = TaskCreate(0, ADX_TaskLoop, "ADX_TaskLoop");
    if (!task) return 0;
    task->destructor = AdxTaskDestructor;
    g_adxTask = task;
    if (!AdxWorkCreate()) {
        TaskDelete(task);
        return 0;
    }
    return 1;
}

void AdxTaskEnd() {
    if (g_adxTask) TaskDelete(g_adxTask);
}

void JinglePlay(const char* name) {
    // Called ahead of the checks, so it gets the name even when no jingle is started.
    BgmMarkHeard(name);
    if (!MusicEnabled || !g_adxTask || !name) return;
    Task* task = TaskCreate(2, JingleTask, "JingleTask");
    if (!task) return;
    task->destructor = JingleDestructor;
    const std::size_t n = std::strlen(name) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (!copy) {
        TaskSetDeleted(task);
        return;
    }
    std::memcpy(copy, name, n);
    task->work4 = copy;
    BgmPlayNow(name);
}
