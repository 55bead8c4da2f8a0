// The lagoon's under-water debris "MizugomiExec": 1270 points in a ball of
// radius 100 about the midpoint of player 1 and the camera. The points stay
// in the world while the centre moves, drift by three summed sines, and a
// point that leaves the ball is put back near its rim. Entity byte 0 hides
// the cloud (neither moved nor drawn); the stage's water display writes it.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

inline constexpr int kLagoonDebrisPoints = 1270;
inline constexpr float kLagoonDebrisRadius = 100.0f;

// The cloud's record (second work area).
struct MizugomiWork {
    qzVector* points; // offsets from the centre
    std::int32_t count;
    Task** owner;     // the stage's debris-task slot
    void* spare;      // freed with the cloud when set
};

// The lagoon's debris-task slot, stage 18's (made by its load when absent,
// forgotten by the cloud's end).
extern Task* Stage18DebrisTask;

// The under-water debris "MizugomiExec" that follows the view, owned by
// Stage18DebrisTask; null when it cannot be made. Its entity byte 0 hides it
// while non-zero. Stage 26 makes it too and moves it under its own slot.
Task* MizugomiCreate();
void LagoonMizugomiExec(Task* task);
void LagoonMizugomiDisplay(Task* task);
void LagoonMizugomiDestroy(Task* task);

// The drift of frame f: (0, |sum of the three sines|, 0) turned about x by
// 2h and about z by h (h = trunc(f x 8.0)), its upward part halved.
qzVector MizugomiDrift(std::uint32_t f);
// One point moved by `step`: kept when it stays within the radius (at
// exactly the radius too), else placed anew near the rim.
void MizugomiPointStep(qzVector* point, const qzVector& step);
