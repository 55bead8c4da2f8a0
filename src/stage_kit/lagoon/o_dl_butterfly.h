// The lagoon's butterflies "BUTTERFLY": a small flock about a point, each on
// its own sine-driven path (`ButterflyStep`, shared with the two-player
// twin's butterflies), facing its move, with a three-frame wing cycle.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

struct ButterflyNode {
    std::int32_t kind;  // 0 blue, 1 white, 2 yellow
    std::int32_t phase; // 16-bit angle units
    qzVector position;
    std::int32_t pitch;
    std::int32_t yaw;
    float scale;
    std::int32_t radialFrequency;
    std::int32_t pitchFrequency;
    std::int32_t yawFrequency;
    ButterflyNode* next;
    ButterflyNode* previous;
    Task* owner; // the flock: its position is the centre, rotation x the swing, parameter 1 the radius
};

// Moves one butterfly for the current frame.
void ButterflyStep(ButterflyNode* node);
// The offset from the flock centre at time t (phase plus frame counter) for
// a swing A and a radius R.
qzVector ButterflyOffset(const ButterflyNode& node, std::uint32_t t, std::int32_t swing, float radius);
// The wing frame (0 to 2) of a butterfly with `phase` at `frame`.
int ButterflyWingFrame(std::int32_t phase, std::uint32_t frame);

// Installs the flock's exec, display and destructor and makes as many
// butterflies as the entity's rotation z (none below 1), each of size
// sizeMin plus up to sizeSpan.
void ButterflyFlockStart(Task* task, float sizeMin, float sizeSpan);

void ButterflyExec(Task* task);
void ButterflyDisplay(Task* task);
void ButterflyFree(Task* task);
// The first node of a flock (null without butterflies).
ButterflyNode* ButterflyFirst(Task* task);
