// The highway's skyline: the poster's picture, the sign's panel cycle and
// the airship's model choice and swing.
#include <gtest/gtest.h>

#include "src/stg14_highway/o_rh_skyline.h"

namespace o_rh_skyline_test {

TEST(RhSkyline, PosterPictureAndAirshipModel) {
    struct Row {
        float p3;
        int picture;
    };
    const Row rows[] = {{0.0f, 0}, {0.99f, 0}, {1.0f, 1}, {2.0f, 0}, {3.5f, 1}};
    for (const Row& r : rows) EXPECT_EQ(RhPosterPicture(r.p3), r.picture) << r.p3;
    EXPECT_EQ(RhAirshipModel(1.0f), 0);
    EXPECT_EQ(RhAirshipModel(0.99f), 1);
    EXPECT_EQ(RhAirshipModel(5.0f), 0);
    EXPECT_EQ(RhAirshipSwing(0), 0);
    EXPECT_NEAR(RhAirshipSwing(0x4000), 5461, 1);  // 30 degrees
    EXPECT_NEAR(RhAirshipSwing(0xC000), -5461, 1);
}

// Frame n shows the state before its step: panels 0..6 at 32-frame steps
// (frames 0-223), all dark for 32 (224-255), all lit for 32 (256-287), then
// none again.
TEST(RhSkyline, SignPanelCycle) {
    RhSignCycle c{};
    int lit[400];
    for (int& l : lit) {
        l = c.lit;
        RhSignStep(c);
    }
    struct Row {
        int frame, lit;
    };
    const Row rows[] = {{0, 0},   {31, 0},   {32, 1},   {63, 1},  {64, 2},   {191, 5},  {192, 6},
                        {223, 6}, {224, 0},  {255, 0},  {256, 7}, {287, 7},  {288, 0},  {319, 0},
                        {320, 1}, {399, 3}};
    for (const Row& r : rows) EXPECT_EQ(lit[r.frame], r.lit) << r.frame;
}

} // namespace o_rh_skyline_test
