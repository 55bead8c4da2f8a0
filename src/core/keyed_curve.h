// Keyed curves: a closed loop of keys whose fields a format string describes,
// evaluated at a fractional key position by blending four neighbouring keys
// with cubic weights (Lagrange through the keys, or a smoothing B-spline).
#pragma once
#include <cstdint>

// Rows 0 to 100 (t = row / 100) of four weights; two spare rows.
inline constexpr int kCubicWeightRows = 102;
extern float CubicWeightTables[2][kCubicWeightRows][4];
// Builds both tables (game start).
void CubicWeightTablesBuild();

// The most fields a key format may have.
inline constexpr int kKeyFieldsMax = 32;
// Field offsets of a format ("A", "I", "L", "a", "i" int32; "l" uint32; "F",
// "f" float; "S" int16; "s" uint16; "C" int8; "c" uint8): the field count,
// with offsets[count] = the key's size. -1 for a letter outside the table,
// an empty format or more than kKeyFieldsMax fields.
int KeyLayoutCompute(const char* format, int* offsets);

struct KeyedCurve {
    const void* keys;
    std::int32_t count;
    const char* format;
    void* output;  // one record laid out as a key
    std::int32_t selector;  // 0 Lagrange, 1 B-spline
};
// Fills the output record for position x (wrapped into 0..count); 0 done, -1
// for a curve that cannot be evaluated (fewer than four keys, a bad format or
// selector, a missing key or output block).
int KeyedCurveEvaluate(const KeyedCurve* curve, float x);
