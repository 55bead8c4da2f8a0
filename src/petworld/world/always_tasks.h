// The pet world's per-frame services: the always-run tasks, which the stage
// flow runs even while it holds the stage (the module's exec, the save and
// load tasks, the warning window).
#pragma once

struct Task;

constexpr int kAlwaysTasks = 16;
extern Task* AL_AlwaysTasks[kAlwaysTasks];
extern int AL_AlwaysTaskCount;
void AL_AddAlwaysTask(Task* task);
void AL_RemoveAlwaysTask(Task* task);
void AL_RunAlwaysTasks();
