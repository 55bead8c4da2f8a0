// The garden area map: a coarse grid of area codes over each garden, so that
// creatures and objects can ask what ground lies under a point or pick a
// random spot of a kind without the collision world, and the index of each
// code's cells for the current garden.
#pragma once
#include <cstdint>

struct qzVector;

constexpr int kAreaMapRows = 40;    // row r: z from -200 + 10r
constexpr int kAreaMapColumns = 32; // column c: x from -160 + 10c
constexpr int kAreaCodes = 16;
constexpr int kAreaListCapacity = 512;

// Gardens 1 to 3 at index 0 to 2.
extern const std::uint8_t AreaMapGrid[3][kAreaMapRows][kAreaMapColumns];

struct AreaCell {
    std::int32_t column;
    std::int32_t row;
};
struct AreaList {
    std::int32_t count;
    AreaCell cells[kAreaListCapacity];
};
extern AreaList AreaIndex[kAreaCodes];

// Rebuilds the index for a pet stage kind: the gardens fill it, every other
// kind leaves it empty.
void AL_BuildAreaIndex(int kind);
// A random point of a list's cells into out's x and z (y is left): 1.
int AL_RandomPointInArea(const AreaList* list, qzVector* out, int count);
// The code under (x, z) in the current garden; 0 off the map or outside a
// garden.
int AL_GetAreaCode(const qzVector* point);
