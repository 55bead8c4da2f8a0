// The global light-zone manager behind the row "G LIGHT SW": its first exec
// and the exec of the light-switch volumes.
#pragma once

struct Task;

// First exec of the task "ObjectGlobalLightManager".
void GLightSwManagerStart(Task* task);
// Exec of a "G LIGHT SW" volume.
void GLightSwExec(Task* task);
