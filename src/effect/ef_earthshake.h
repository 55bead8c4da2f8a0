// Earthquake sources ("EsShakeRad": a damped spring at a point with a radius)
// and the shake manager ("EarthShakeManExec") that sums their offsets per
// camera and hands the sums to cameras 0 and 1 each frame.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

struct EarthShakeSource {
    qzVector position;
    float radius;
    float speed;  // the spring's speed, starts at the strength
    float extent; // the spring's extent, never below 0
    std::int32_t phase;
    std::int32_t phaseStep;
    float damping;
};

// The per-camera accumulators of the running manager, and the manager (null
// when none runs).
extern qzVector EarthShakeSums[2];
extern Task* EarthShakeManager;

// A source at task level 3; null when no task was made.
Task* EsShakeRadStart(const qzVector* position, float radius, float strength);
void EsShakeRad(Task* task);
// Adds to camera 0's sum (index 0) or camera 1's (any other index), starting
// the manager at task level 3 when none runs.
void EarthShakeAdd(const qzVector* offset, int camera);
void EarthShakeManExec(Task* task);
