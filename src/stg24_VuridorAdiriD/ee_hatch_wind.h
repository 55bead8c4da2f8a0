// The air that rushes out of an open blow-out hatch, in the hatch's frame:
// the pull a point feels and whether a player there is lost, and the flags
// the stage hook reads (move, hold up, lost).
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct WindResult;

// The pull at a point L of the hatch's frame (heading removed, position at
// the origin).
struct HatchPull {
    qzVector w;
    bool lift; // hold the player up against gravity
    bool lost; // the player is blown out: a miss
};
// The floor hatch: above L.y -5 a pull of 1.5 toward (0, -5, 0), fading to 0
// at 130 away; at or below it a push down of 2.25 within 250, and lost below
// -20 within 100.
HatchPull HatchAPull(const qzVector& local);
// The wall hatch: beyond L.x 8 a pull of 2.0 toward the opening, fading to 0
// at 130 away, lost below y -5 within 130; at or behind it a push of 3 along
// -x and a lift within 130, lost within 130 once 5 beyond the opening (x or y
// below -5).
HatchPull HatchBPull(const qzVector& local);
// Writes a pull into a wind sample: the lost bit when lost; when |w| is above
// 0.00001 the vector turned by the heading and the move bit, with the hold
// bit too when it lifts. A weaker pull leaves the vector alone.
void HatchPullApply(const HatchPull& pull, std::int32_t heading, WindResult* result);
