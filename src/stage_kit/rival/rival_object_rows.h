// The common objects every rival battle's object list begins with (stages
// 20, 29 and 33), in their order, and the helper that appends a stage's own
// rows to them.
#pragma once
#include "src/world/set.h"

#include <array>
#include <cstddef>

inline constexpr std::size_t kRivalCommonRows = 36;
extern const std::array<ObjectListEntry, kRivalCommonRows> RivalCommonRows;

template <std::size_t N>
std::array<ObjectListEntry, kRivalCommonRows + N> RivalRowsWith(const ObjectListEntry (&own)[N]) {
    std::array<ObjectListEntry, kRivalCommonRows + N> rows{};
    for (std::size_t i = 0; i < kRivalCommonRows; ++i) rows[i] = RivalCommonRows[i];
    for (std::size_t i = 0; i < N; ++i) rows[kRivalCommonRows + i] = own[i];
    return rows;
}
