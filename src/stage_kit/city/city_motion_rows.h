// The city stages' motion rows: the data library keeps each stage's
// "header_stgNN" in the city chase's 32-bit layout, which the city chase,
// the highway and the city streets read into the game's own rows.
#pragma once
#include <cstdint>

struct StageMotionRow;

// {s16 slot, s16 node count, u32 motion}, ended by slot -1.
struct Stage13MotionRow32 {
    std::int16_t id;
    std::int16_t nodes;
    std::uint32_t motion;
};
static_assert(sizeof(Stage13MotionRow32) == 8);
inline constexpr int kStage13MotionRowsMax = 64;
// Converts the rows at `data` (null: none) into `out` (capacity rows and the
// end row); the count written before the end row.
int Stage13MotionRowsRead(const void* data, StageMotionRow* out, int capacity);
