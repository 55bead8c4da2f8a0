// Building a character's motion table at compile time: the rows the action
// machines rely on by value as the character set has them, every other row a
// placeholder (the table's skeleton and a motion of the character looping
// into itself) until the character set's rows are filled in.
#pragma once
#include "src/player/player.h"

#include <array>
#include <initializer_list>

struct QuotedMotionRow {
    int row;
    PlayerMotionEntry entry;
};
// Rows first..last drawn over another skeleton.
struct MotionSkeletonRows {
    int first, last;
    std::int16_t skeleton;
};

template <int Rows>
constexpr std::array<PlayerMotionEntry, Rows> MotionTableMake(std::int16_t skeleton, std::int16_t placeholderMotion,
                                                              std::initializer_list<MotionSkeletonRows> skeletons,
                                                              std::initializer_list<QuotedMotionRow> quoted) {
    std::array<PlayerMotionEntry, Rows> rows{};
    for (int i = 0; i < Rows; ++i)
        rows[i] = {placeholderMotion, skeleton, 3, static_cast<std::uint8_t>(i), 0.25f, 0.5f};
    for (const MotionSkeletonRows& s : skeletons)
        for (int i = s.first; i <= s.last && i < Rows; ++i) rows[i].modelId = s.skeleton;
    for (const QuotedMotionRow& q : quoted) rows[q.row] = q.entry;
    return rows;
}
