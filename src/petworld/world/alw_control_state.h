// The world control task's state, which the creature and the behaviours read
// below the task itself: the world's active flag, the frame parity, the view
// copies, the pause pack and the parameter timer's counters.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

struct AlwControlState {
    Task* task;
    std::int32_t previousAction; // player 1's action byte last frame; -1 after start
    std::int32_t parity;         // flips each frame
    std::int32_t parityCounters[2];
    qzMatrix view;
    qzMatrix viewInverse;
    std::int32_t pausePacked;
    std::int32_t worldActive;
    std::int32_t timerCounters[2]; // the parameter timer's frame count and slot selector
};
extern AlwControlState AlwControl;
