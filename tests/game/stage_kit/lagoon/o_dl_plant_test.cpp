// The lagoon's plants: a running player shakes a plant only above the speed
// 0.2 and inside its volume; the variant takes the absolute parameter; the
// sway steps and wraps; the palm's reach.
#include <gtest/gtest.h>

#include "src/stage_kit/lagoon/o_dl_plant.h"

namespace o_dl_plant_test {

TEST(LagoonPlant, ShakeNeedsSpeedAboveTwoTenthsInsideTheVolume) {
    const ShakeVolume sasa = ShakePlantVolume(0, 2.0f); // 28 high, 8 wide
    EXPECT_EQ(sasa.height, 28.0f);
    EXPECT_EQ(sasa.radius, 8.0f);
    EXPECT_EQ(ShakePlantVolume(1, 1.0f).height, 12.0f);
    EXPECT_EQ(ShakePlantVolume(2, 1.0f).radius, 7.0f);
    struct Row {
        float y, d;
        bool ground;
        float speed;
        bool shakes;
    };
    const Row rows[] = {
        {100.0f, 1.0f, true, 0.2f, false}, {100.0f, 1.0f, true, 0.21f, true},
        {100.0f, 1.0f, false, 0.5f, false}, // in the air
        {85.0f, 1.0f, true, 0.5f, true},    // 15 below the base
        {84.9f, 1.0f, true, 0.5f, false},
        {128.0f, 1.0f, true, 0.5f, true},   // at the top
        {128.1f, 1.0f, true, 0.5f, false},
        {100.0f, 7.9f, true, 0.5f, true},   {100.0f, 8.0f, true, 0.5f, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ShakePlantStarts(sasa, 100.0f, r.y, r.d, r.ground, r.speed), r.shakes)
            << r.y << " " << r.d << " " << r.ground << " " << r.speed;
}

TEST(LagoonPlant, VariantTakesTheAbsoluteParameter) {
    EXPECT_EQ(ShakePlantVariant(-1.0f), 1);
    EXPECT_EQ(ShakePlantVariant(1.0f), 1);
    EXPECT_EQ(ShakePlantVariant(-2.0f), 0);
    EXPECT_EQ(ShakePlantVariant(0.0f), 0);
    EXPECT_EQ(ShakePlantVariant(3.7f), 1);
}

TEST(LagoonPlant, SwayStepsAndWraps) {
    struct Row {
        float frame, speed, next;
    };
    const Row rows[] = {
        {0.0f, -1.0f, 0.0f},   // stands still
        {0.0f, 0.0f, 1.0f},    {17.0f, 0.0f, 18.0f}, {18.0f, 0.0f, 0.0f}, // 19 wraps to 0
        {0.0f, 30.0f, 12.0f},  // 31 - 19
        {10.0f, 30.0f, 0.0f},  // 41 - 19 = 22, still past: 0
        {0.0f, -3.0f, 2.0f},   // |-3 + 1|
    };
    for (const Row& r : rows) EXPECT_EQ(SwayStep(r.frame, r.speed), r.next) << r.frame << " " << r.speed;
}

TEST(LagoonPlant, PalmReachGrowsWithItsScale) {
    EXPECT_EQ(PalmReach(0.0f), 97.0f);
    EXPECT_EQ(PalmReach(1.0f), 184.0f);
}

} // namespace o_dl_plant_test
