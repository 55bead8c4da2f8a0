// Stage 47's breakable wall "WALL": a moving-land wall that shots break in
// three steps, its damage kept in its placement entry.
#pragma once
#include <cstdint>

struct Task;

void WallStart(Task* task);
void WallExec(Task* task);
void WallDisplay(Task* task);

// Wall states: 0 intact, 1 cracked, 2 damaged, 3 broken.
inline constexpr std::uint8_t kWallBroken = 3;
// Frames a damaged state ignores shots after the hit that made it.
inline constexpr std::int32_t kWallHitPause = 10;

// One frame of a wall in `state` whose counter is `counter`, hit by a shot
// or not: the next pending state (0xFF none), the counter after the frame,
// whether the wall breaks now and whether it enters its collision list.
struct WallFrame {
    std::uint8_t pending;
    std::int32_t counter;
    bool breaks;
    bool listed;
};
WallFrame WallStep(std::uint8_t state, std::int32_t counter, bool shotHit);

// The look of a wall from its third placement parameter: the integer part of
// |p|, odd 1, even 0.
int WallVariant(float scaleZ);
