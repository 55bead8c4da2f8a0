// The crate of a stage 21 crate stack: its work (in the crate's second work
// area) and the steps the tests reach.
#pragma once
#include <cstdint>

#include "src/core/task.h"

enum CrateState : std::int32_t { kCrateResting, kCrateFalling, kCrateSettling };

struct CrateWork {
    std::int32_t index;
    std::int32_t destroyed;
    std::uint8_t hits; // bit 0 first target shot, bit 1 second
    float riseSpeed;
    std::int32_t state;
    std::int32_t tintState; // 0 calm, 1 rising, 2 falling, 3 rising again
    float t;
    std::uint32_t colour;
    float swayOffset[3];
    float swaySpeed[3];
};
static_assert(sizeof(CrateWork) <= sizeof(TaskWork2));

void CrateTintStep(CrateWork* w);
void CrateStackDestroy(Task* stack);
// Crate i of a stack task (null when absent).
Task* CrateOf(const Task* stack, int i);
