// The updraft zones' box test: strict faces, the open bottom of "WIND"
// against the closed box of "WIND2", and the zone's turn about y.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/stg14_highway/o_rh_wind.h"

namespace o_rh_wind_test {

TEST(RhUpdraftZone, PointInObjectBoxFacesDepthAndTurn) {
    struct Row {
        int closed;         // byte 1: WIND2
        std::int32_t turn;  // rotation y
        float dx, dy, dz;   // from the zone's origin
        int inside;
    };
    // Half sizes 5 (x), 8 (y), 6 (z).
    const Row rows[] = {
        {1, 0, 4.99f, 0.0f, 0.0f, 1},   {1, 0, 5.0f, 0.0f, 0.0f, 0},   {1, 0, -5.0f, 0.0f, 0.0f, 0},
        {1, 0, 0.0f, 0.0f, 5.99f, 1},   {1, 0, 0.0f, 0.0f, 6.0f, 0},   {1, 0, 0.0f, 7.99f, 0.0f, 1},
        {1, 0, 0.0f, 8.0f, 0.0f, 0},    {1, 0, 0.0f, -7.99f, 0.0f, 1}, {1, 0, 0.0f, -8.0f, 0.0f, 0},
        // WIND: any depth below the origin, nothing at or above it.
        {0, 0, 0.0f, -1000.0f, 0.0f, 1}, {0, 0, 0.0f, -0.01f, 0.0f, 1}, {0, 0, 0.0f, 0.0f, 0.0f, 0},
        {0, 0, 0.0f, 3.0f, 0.0f, 0},     {0, 0, 5.0f, -1.0f, 0.0f, 0},
        // A quarter turn swaps the box's x and z reach.
        {1, 0, 0.0f, -1.0f, 5.5f, 1},   {1, 0x4000, 0.0f, -1.0f, 5.5f, 0},
        {1, 0, 5.5f, -1.0f, 0.0f, 0},   {1, 0x4000, 5.5f, -1.0f, 0.0f, 1},
    };
    for (const Row& r : rows) {
        EntityData e{};
        e.command = static_cast<std::uint8_t>(r.closed);
        e.rot.y = r.turn;
        e.pos = {10.0f, 20.0f, 30.0f};
        e.scale = {5.0f, 8.0f, 6.0f};
        const float point[3] = {10.0f + r.dx, 20.0f + r.dy, 30.0f + r.dz};
        EXPECT_EQ(PointInObjectBox(&e, point), r.inside)
            << "closed " << r.closed << " turn " << r.turn << " at " << r.dx << "," << r.dy << "," << r.dz;
    }
}

} // namespace o_rh_wind_test
