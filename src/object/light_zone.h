// The global light-zone manager behind the row "G LIGHT SW": its first exec,
// its exec and the exec of the light-switch volumes.
#pragma once
#include <cstdint>

struct Task;

// Bit n: player n touched a "G LIGHT SW" volume this frame (cleared by the
// manager each frame).
extern std::uint8_t GLightSwMarks;

// First exec of the task "ObjectGlobalLightManager".
void GLightSwManagerStart(Task* task);
void GLightSwManagerExec(Task* task);
// Exec of a "G LIGHT SW" volume.
void GLightSwExec(Task* task);
