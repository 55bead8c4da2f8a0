// The collision-only exec of the final base's tube children and of other
// stages' solid parts: registers the task's collision every frame.
#pragma once

struct Task;

void BlockTubeExec(Task* task);
