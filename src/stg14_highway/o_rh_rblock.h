// The highway's road block "RBLK": a solid block with three warning lamps
// that light one after another, each with a glow.
#pragma once
#include <cstdint>

struct Task;

// One frame of the lamp cycle: lamp (0-2) and frame counter; a new lamp
// every 32 frames; nothing moves while frozen.
struct RhLampCycle {
    std::uint8_t lamp;
    std::uint8_t counter;
};
void RhRblkLampStep(RhLampCycle& cycle, bool frozen);

void RhRblkExec(Task* task);
void RhRblkDisplay(Task* task);
void RhRblkGlow(Task* task);
