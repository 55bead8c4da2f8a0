// The floating debris of the flooded mine: "MizugomiExec" keeps 1,270
// particles in a ball of radius 100 about the midpoint of player 1 and the
// camera, drifts them slowly and puts those that leave the ball back near its
// edge. The stage's background hides it above water.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

inline constexpr int kDebrisParticles = 1270;
inline constexpr float kDebrisRadius = 100.0f;

// The cloud's record (second work area).
struct DebrisCloud {
    qzVector* particles; // offsets from the centre
    std::int32_t count;
    Task** slot;         // the creator's slot; may be null
};

// Starts the cloud when player 1 exists and stores it in `slot`; null when
// it is not made.
Task* MizugomiStart(Task** slot);
void MizugomiExec(Task* task);
void MizugomiDisplay(Task* task);
void MizugomiDestructor(Task* task);

// The midpoint of player 1 and camera 0; player 1's position without a camera.
void CameraPlayerMidpoint(qzVector* out);
// The drift of frame n: the sum of three sines at the drift table's rates.
float DebrisDrift(std::uint32_t n);
