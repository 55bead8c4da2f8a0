// Restart points: where a player comes back after a miss, one per player,
// valid only within the stage in which it was taken.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct RestartPoint {
    std::int16_t stage;  // the stage the point belongs to
    std::int16_t number; // -1 = no point
    std::uint8_t minutes;
    std::uint8_t seconds;
    std::uint8_t frames;
    qzVector position;
    qzAngle3 rotation;
    std::int32_t gravityX;
    std::int32_t gravityZ;
    std::int32_t landQueryMode;
};

extern RestartPoint RestartPoints[2];

// Takes a point for the player unless it already holds a higher number of the
// same stage. In two-player races of the speed characters the point is shared.
void RestartPointSet(const qzVector* position, const qzAngle3* rotation, int player, int number);
// Forgets the player's point.
void RestartPointReset(int player);
// The point's position and rotation; also the clock, rings and gravity unless
// the player is being placed with the clock kept.
void RestartPointRestore(qzAngle3* rotation, int player, qzVector* position);
