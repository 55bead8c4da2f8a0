// Stage 38's view zones, the second message's trigger, the looped sounds'
// choice and swell, and the water plane's fog zone with its hysteresis.
#include <gtest/gtest.h>

#include "src/core/camera_view.h"
#include "src/object/view_under_water.h"
#include "src/stg38_FinalBaseBrawlkin/stg38.h"

namespace stg38_zones_test {

TEST(Stage38ViewZones, FirstRuleThatHoldsWins) {
    struct Row {
        float y, z;
        std::uint32_t bits;
    } const rows[] = {
        {150.0f, -800.0f, 0x8},      {150.0f, -500.0f, 0x4},        {300.0f, -500.0f, 0x800},
        {300.0f, 0.0f, 0x2},         {600.0f, 0.0f, 0x400000},      {150.0f, -1200.0f, 0x1000},
        {900.0f, -1200.0f, 0x1000},  {150.0f, -1100.0f, 0x8},       {150.0f, -1100.1f, 0x1000},
        {199.9f, -700.1f, 0x8},      {200.0f, -700.1f, 0x800},      {150.0f, -700.0f, 0x4},
        {199.9f, -350.1f, 0x4},      {150.0f, -350.0f, 0x2},        {200.0f, -450.0f, 0x2},
        {200.0f, -450.1f, 0x800},    {399.9f, 0.0f, 0x2},           {400.0f, 0.0f, 0x200000},
        {559.9f, 0.0f, 0x200000},    {560.0f, 0.0f, 0x400000},      {600.0f, -400.0f, 0x400000},
    };
    for (const Row& r : rows) EXPECT_EQ(Stage38ViewZone(r.y, r.z), r.bits) << "y " << r.y << " z " << r.z;
}

TEST(Stage38Hook, SecondMessageOnlyFromTheOpenRoomIntoTheDeepHallOnce) {
    struct Row {
        std::uint32_t previous, current;
        bool shown, due;
    } const rows[] = {
        {0x2, 0x800, false, true},   {0x2, 0x800, true, false},     {0x800, 0x800, false, false},
        {0x200000, 0x800, false, false}, {0x2, 0x2, false, false},  {0x4, 0x800, false, false},
        {0x2, 0x1000, false, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Stage38SecondMessageDue(r.previous, r.current, r.shown), r.due)
            << std::hex << r.previous << " -> " << r.current << " shown " << r.shown;
}

TEST(Stage38Hook, HumZonesAndTheSwellsVolume) {
    for (const std::uint32_t bits : {0x2u, 0x200000u, 0x400000u}) EXPECT_TRUE(Stage38HumZone(bits)) << bits;
    for (const std::uint32_t bits : {0x4u, 0x8u, 0x800u, 0x1000u, 0x200002u, 0u}) EXPECT_FALSE(Stage38HumZone(bits)) << bits;
    struct Row {
        std::uint32_t frame;
        int volume;
    } const rows[] = {
        {0, 10},   // sin 0
        {60, 24},  // the angle 8191: 0.7071 x 20 + 10 = 24.14
        {120, 29}, // 16383, just short of a quarter turn: 29.99999 truncated
        {240, 10}, // 32767: 10.002
        {360, -9}, // 49151: -9.99999 truncates toward 0
        {480, 9},  // 65535, just short of a whole turn: 9.998
    };
    for (const Row& r : rows) EXPECT_EQ(Stage38SwellVolume(r.frame), r.volume) << r.frame;
}

TEST(Stage38WaterPlane, FogZoneMovesWithHysteresis) {
    struct Row {
        std::int32_t zone;
        float y, z;
        bool edge;
        std::int32_t next;
    } const rows[] = {
        {0, 700.0f, 0.0f, false, 2},   {1, 700.0f, 0.0f, false, 2},   {2, 700.0f, 0.0f, false, 2},
        {0, 500.0f, 400.0f, false, 0}, {2, 500.0f, 400.0f, false, 2}, // z not below 360
        {0, 500.0f, 359.9f, false, 1}, {2, 620.0f, 0.0f, false, 1},   {2, 621.0f, 0.0f, true, 1},
        {1, 621.0f, 0.0f, true, 1},    {1, 620.0f, 0.0f, false, 1},   {1, 620.1f, 0.0f, false, 2},
        {1, 500.0f, 400.0f, false, 1}, // below the plane but beyond z 360: stays
    };
    for (const Row& r : rows)
        EXPECT_EQ(Stage38NextFogZone(r.zone, r.y, r.z, r.edge), r.next)
            << "zone " << r.zone << " y " << r.y << " z " << r.z << " edge " << r.edge;
}

TEST(Stage38WaterPlane, LookingDownJustAboveThePlaneCountsAsBelow) {
    CameraView view{};
    CameraView* saved = CameraViews[0];
    const int savedIndex = CameraViewIndex;
    CameraViews[0] = &view;
    CameraViewIndex = 0;
    struct Row {
        float y;
        std::int32_t pitch;
        int below;
    } const rows[] = {
        {621.0f, 0, 0},        // level: the bottom row is about 0.53 below the camera
        {620.4f, 0, 1},        // level, but within the drop
        {621.0f, -0x3000, 1},  // steeply down
        {621.0f, 0x3000, 0},   // up
        {621.1f, -0x3000, 1},  // 67.5 degrees down: the row's point is 1.12 below
        {621.2f, -0x3000, 0},
        {619.0f, -0x3000, 0},  // under the plane: the caller's own test
    };
    for (const Row& r : rows) {
        view.position = {0.0f, r.y, 0.0f};
        view.angles.x = r.pitch;
        EXPECT_EQ(ViewBottomBelowPlane(kStage38WaterPlane), r.below) << "y " << r.y << " pitch " << r.pitch;
    }
    CameraViews[0] = saved;
    CameraViewIndex = savedIndex;
}

} // namespace stg38_zones_test
