// Stage 45's turntable "KAITEN": a deck and a second piece turning about the
// upright axis on the frame counter, carrying each player who stands on it
// along the arc his own offset turns through.
#pragma once
#include <cstdint>

struct Task;

void TurntableStart(Task* task);
void TurntableExec(Task* task);
void TurntableDisplay(Task* task);
void TurntableChildStart(Task* task);

// The step per frame: rotation x, negated when rotation z's lowest bit is set.
std::int32_t TurntableStep(std::int32_t rotX, std::int32_t rotZ);
// The angle at frame f: step x f + rotation y, in 32-bit unsigned arithmetic
// (the product wraps as a 16-bit angle wraps, never overflows).
std::int32_t TurntableAngle(std::uint32_t f, std::int32_t step, std::int32_t rotY);

// A player's part of the carry record: one word the turntable leaves alone,
// the rotation change and the position change.
struct TurntableCarry {
    std::int32_t kept;
    std::int32_t rotation[3];
    float move[3];
};
inline constexpr int kTurntableCarryWords = 7;
static_assert(sizeof(TurntableCarry) == kTurntableCarryWords * 4);
// The carry of a player at offset (dx, dz) from the centre for a step.
void TurntableCarryFill(TurntableCarry* carry, std::int32_t step, float dx, float dz);
