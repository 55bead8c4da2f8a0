// The capsule bombs' damage sphere "DmgColExec": a sphere that hurts
// everything near it, growing by 1.5 a frame from 0 and gone once it would
// pass 80 (after 53 frames of growth).
#pragma once

struct Task;
struct qzVector;

inline constexpr float kDmgColGrowth = 1.5f;
inline constexpr float kDmgColMax = 80.0f;

// The level-3 task at the point; null when it cannot be made.
Task* DmgColCreate(const qzVector* position);
void DmgColExec(Task* task);
