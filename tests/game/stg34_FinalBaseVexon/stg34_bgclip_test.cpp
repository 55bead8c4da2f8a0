// Stage 34's view zones by the camera's z, with the split zone by x.
#include <gtest/gtest.h>

#include "src/stg34_FinalBaseVexon/stg34_bgclip.h"

namespace stg34_bgclip_test {

// Walks the camera down the stage in z and expects one bit per zone, doubling each time. The edge
// value stays with the zone nearer the start: z -1250 still gives 2, -1250.1 gives 4. Only between
// -1650 and -2150 does x count: -350 gives 8, -350.1 gives 16. Past -2150, x -900 changes nothing.
TEST(Stage34ViewZones, EachZoneOwnsItsNearEdge) {
    struct Row {
        float x, z;
        std::uint32_t bits;
    } const rows[] = {
        {0.0f, 100.0f, 2},       {0.0f, -1250.0f, 2},     {0.0f, -1250.1f, 4},    {0.0f, -1650.0f, 4},
        {0.0f, -1650.1f, 8},     {-350.0f, -2150.0f, 8},  {-350.1f, -2150.0f, 16}, {-350.0f, -1700.0f, 8},
        {-351.0f, -1700.0f, 16}, {0.0f, -2150.1f, 32},    {-900.0f, -2150.1f, 32}, {0.0f, -2450.0f, 32},
        {0.0f, -2450.1f, 64},    {0.0f, -2660.0f, 64},    {0.0f, -2660.1f, 128},  {0.0f, -2940.0f, 128},
        {0.0f, -2940.1f, 256},   {0.0f, -3750.0f, 256},   {0.0f, -3750.1f, 512},  {0.0f, -4800.0f, 512},
        {0.0f, -4800.1f, 1024},  {0.0f, -5600.0f, 1024},  {0.0f, -5600.1f, 2048}, {0.0f, -6700.0f, 2048},
        {0.0f, -6700.1f, 4096},  {0.0f, -8700.0f, 4096},  {0.0f, -8700.1f, 8192}, {0.0f, -50000.0f, 8192},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Stage34ViewBits(row.x, row.z), row.bits) << "x " << row.x << " z " << row.z;
}

} // namespace stg34_bgclip_test
