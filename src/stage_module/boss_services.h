// What the boss layer lends to the stage objects, kept below the stage
// folders so that every stage can reach it: the destructor that returns a
// moving-land record to its pool, and the two-shell explosion (its exec, its
// depth-sorted display and the scaled draw of the explosion model).
#pragma once
#include <cstdint>

struct Task;

// A destructor: the moving-land object held in the task's fourth work slot
// leaves the land (LandDynamicRemove) and goes back to the pool
// (LandDynamicFree); the slot is cleared. Nothing when the slot is empty.
void LandObjectRelease(Task* task);

// The fourth work area of a two-shell explosion task.
struct ExplosionShellWork {
    std::int32_t unused[2];
    std::int32_t frame; // n
    float outerSize;
    float innerSize;
    float outerGrowth;
    float innerGrowth;
    float duration; // c
};

// Each frame both shells grow by their growth, which falls by 5 %; the
// explosion mesh's frame animation goes to n / 2; at n = trunc(c / 8) and n
// = trunc(c / 2) four dust puffs ring the task's position; n counts up, and
// from n >= c the task is deleted at its next exec.
void ExplosionShellExec(Task* task);
// The depth-sorted display: both shells turned to the camera and faded by
// t = (c - n) / c, the inner one reddened, the render state put back.
void ExplosionShellDisplay(Task* task);
// The explosion mesh under the uniform scale s (its radius scaled for the
// draw and restored; cached draw). Nothing without the mesh.
void ExplosionModelDrawScaled(float s);
