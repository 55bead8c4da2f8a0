// Ribbon trails behind moving things: a ring of recorded points per trail and
// two drawers (plain coloured and textured) that draw the ribbon with its
// head at the current position and then record it.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Trail {
    qzVector* points; // capacity points, in the space the caller draws in
    std::int32_t capacity;
    std::int32_t start; // the oldest point
    std::int32_t count;
    std::int32_t lastFrame;
};

struct TrailDesc {
    std::uint32_t flags; // kTrail... bits
    float headWidth;
    float tailWidth;
    std::uint32_t headColour; // ARGB
    std::uint32_t tailColour;
    std::uint32_t spare;
    std::int32_t texture; // index in the current texture list (textured trails)
};
inline constexpr std::uint32_t kTrailTextured = 0x1;
inline constexpr std::uint32_t kTrailFalloffMask = 0x6; // 2 square, 4 quarter sine, else linear
inline constexpr std::uint32_t kTrailOddFrames = 0x8;
// The most vertices one ribbon draws (a head pair and one pair a segment).
inline constexpr int kTrailVerticesMax = 1026;

// Null when either block cannot be had (nothing is left allocated then).
Trail* TrailCreate(int capacity);
void TrailFree(Trail* trail);
// With a description: draws the ribbon and records the position; without:
// empties the trail.
void TrailUpdate(const TrailDesc* desc, Trail* trail, const qzVector* position);
// Each returns the vertices it drew (0 when there were 2 or fewer).
int TrailDrawRibbon(const qzVector* position, const TrailDesc* desc, Trail* trail);
int TrailDrawRibbonB(const qzVector* position, const TrailDesc* desc, Trail* trail);
// 1 when the oldest point was dropped, 0 for an empty trail.
int TrailDropOldest(Trail* trail);
