// Stage 37's view zones: the land view bits (2, 4 or 8) from the camera's
// place while the camera holds its fixed EASYSET view, else from player 1's.
#pragma once
#include <cstdint>

struct Task;

// The view bits of a reference point at z.
std::uint32_t Stage37ViewBits(float z);
// The level-0 task "BgClip".
void Stage37BgClip(Task* task);
