// Stage 34's view zones: the land view bits from the camera's place, kept
// with last frame's bits for the stage's hook.
#pragma once
#include <cstdint>

struct Task;

// The view bits of a camera at (x, z).
std::uint32_t Stage34ViewBits(float x, float z);
// Last frame's view bits.
extern std::uint32_t Stage34PreviousViewBits;
// The level-0 task "BgClip": keeps the bits as the previous ones, then writes
// the current camera's zone into camera 0's land view bits.
void Stage34BgClip(Task* task);
