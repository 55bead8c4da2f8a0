// The always-run tasks: a list of at most 16 that the stage flow runs every
// frame, even while it holds the stage.
#include "src/petworld/world/always_tasks.h"

#include "src/core/task.h"

#include <cstring>

Task* AL_AlwaysTasks[kAlwaysTasks];
int AL_AlwaysTaskCount;

void AL_AddAlwaysTask(Task* task) {
    if (task && AL_AlwaysTaskCount < kAlwaysTasks) AL_AlwaysTasks[AL_AlwaysTaskCount++] = task;
}

void AL_RemoveAlwaysTask(Task* task) {
    int kept = 0;
    for (int i = 0; i < AL_AlwaysTaskCount; ++i)
        if (AL_AlwaysTasks[i] != task) AL_AlwaysTasks[kept++] = AL_AlwaysTasks[i];
    for (int i = kept; i < AL_AlwaysTaskCount; ++i)
        AL_AlwaysTasks[i] = nullptr;
    AL_AlwaysTaskCount = kept;
}

void AL_RunAlwaysTasks() {
    // An exec may remove its own task: walk a copy.
    Task* copy[kAlwaysTasks];
    const int n = AL_AlwaysTaskCount;
    std::memcpy(copy, AL_AlwaysTasks, sizeof copy);
    for (int i = 0; i < n; ++i)
        if (copy[i] && copy[i]->exec) copy[i]->exec(copy[i]);
}
