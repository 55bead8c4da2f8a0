// The garden's arrival manager: when the player comes into a garden it
// throws in, one every 17 frames from above player 1, first the small
// animals and drives collected in the last stage, then the items bought in
// the kindergarten shop (eggs, fruit, seeds, hats).
#pragma once

struct Task;
struct qzVector;

inline constexpr int kArrivalPeriod = 17;
inline constexpr int kGardenCreaturesMax = 8;

// The throw of one item for r1, r2 and r3 in [0, 1): player 1's position
// raised by 4.5, and the velocity.
void AL_ArrivalThrow(float r1, float r2, float r3, qzVector* position, qzVector* velocity);
void AL_CreateMinimalCreateManager();
void AL_MinimalArrivalsCollected(Task* task);
void AL_MinimalArrivalsBought(Task* task);
