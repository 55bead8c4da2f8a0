// The buyer figure standing in the kindergarten shop: it only plays its idle
// motion and, now and then, one of two others.
#pragma once
#include <cstdint>

struct Task;

struct AL_BuyerWork {
    std::int32_t state; // 0 first frame, 1 to 3 playing motion state - 1
    std::int32_t spare; // cleared on every motion change
    std::int32_t motion;
    float frame;
};

// The state a draw r (0 to 1) chooses: 2 below 0.05, 3 below 0.1, else 1.
int AL_BuyerStateFor(float r);
// One frame of the figure; 1 when it chose a new motion this frame.
int AL_BuyerStep(AL_BuyerWork* work);
// The exec of the figure's task (a child of the shop room with entity data).
void AL_BuyerExec(Task* task);
void AL_BuyerDisp(Task* task);
void AL_BuyerRelease(Task* task);
