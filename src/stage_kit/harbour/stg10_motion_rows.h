// The harbour's stage motion rows: the data library keeps "header_stg10" in
// its 32-bit layout; stage 10 and stage 57 lend the rows read from it.
#pragma once
#include <cstdint>

struct StageMotionRow;

// The stage motion rows of "header_stg10" are kept by the data library in
// its 32-bit layout {s16 id, s16 node count, u32 motion}, ended by id -1.
struct StageMotionRow32 {
    std::int16_t id;
    std::int16_t nodes;
    std::uint32_t motion;
};
static_assert(sizeof(StageMotionRow32) == 8);
inline constexpr int kStage10MotionRowsMax = 64;

// Converts the rows at `data` (null: none) into `out`, which holds
// `capacity` rows and the end row; the count of rows written before the end
// row. Rows beyond the capacity are dropped.
int Stage10MotionRowsRead(const void* data, StageMotionRow* out, int capacity);
// The stage's converted rows of `data`, kept in the stage (the harbour stage
// of the versus modes lends the same rows); null without data.
const StageMotionRow* Stage10MotionRows(const void* data);
