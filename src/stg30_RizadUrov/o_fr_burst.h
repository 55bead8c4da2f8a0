// The burning boulders "ObjectBurst" of stage 30's tunnel: their work and the
// size table.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "src/effect/ef_shade.h"
#include "src/world/land.h"

struct Task;

struct BurstWork {
    qzMatrix orientation;
    std::int32_t spin[3];
    qzVector velocity;
    qzVector ground;
    std::int32_t slopeX, slopeY, cleared;
    std::int32_t flameCountdown;
    qzVector size;
    LandSixAxisQuery probe;
    std::int32_t brakeTimer;
    std::int32_t delayCounter;
    float damping;
    ShadeTexture shadow;
    bool shadowMade;
};

// The size k of a burst's first parameter (its low two bits).
int BurstSizeOf(float scaleX);
BurstWork* BurstWorkOf(Task* task);
// The velocity damping and the size vector of size k.
float BurstDamping(int k);
qzVector BurstSize(int k);
