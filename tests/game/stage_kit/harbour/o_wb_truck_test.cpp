// Stage 12's truck: the travel along its track (drive, spring at the end,
// turn), the coasting of a wreck, and the bounce of the body.
#include <gtest/gtest.h>

#include <cmath>

#include "src/stage_kit/harbour/o_wb_truck.h"

namespace o_wb_truck_test {

// Checks the truck's motion as plain arithmetic on a track and on a few floats, without a truck
// task. The track step is given the half length, the top speed and a flag that tells a driven
// truck from a wreck; a driven one speeds up, is held at the end while the end counter runs and
// then turns. The body bounce works on height, vertical speed and travel speed together, all
// changed in place.
TEST(WbTruckTrack, DrivesCappedAndStopsAtTheEnd) {
    struct Case {
        const char* what;
        WbTrack before;
        float r, s;
        WbTrack after;
        bool driving;
    };
    // Speed is signed on this track, unlike direction. Passing the end counts only when z goes
    // beyond it: 9.0 + 1.0 lands on 10 and leaves the counter at 0, while 9.5 + 1.0 is set back to
    // 10 and starts it at 1, with speed kept for the spring. That frame still returns true; the
    // frames after it return false.
    const Case cases[] = {
        {"R = 0 ends at once", {0.0f, 0.0f, 0, 0}, 0.0f, 1.0f, {0.0f, 0.11f, 1, 0}, true},
        {"starts forward", {-5.0f, 0.0f, 0, 1}, 10.0f, 1.0f, {-4.89f, 0.11f, 0, 1}, true},
        {"starts backward", {5.0f, 0.0f, 0, 2}, 10.0f, 1.0f, {4.89f, -0.11f, 0, 2}, true},
        {"below the cap", {0.0f, 0.98f, 0, 0}, 10.0f, 1.0f, {1.09f, 1.09f, 0, 0}, true},
        {"held at the cap", {0.0f, 1.0f, 0, 0}, 10.0f, 1.0f, {1.1f, 1.1f, 0, 0}, true},
        {"reaches the end exactly", {9.0f, 0.89f, 0, 0}, 10.0f, 1.0f, {10.0f, 1.0f, 0, 0}, true},
        {"passes the end", {9.5f, 0.89f, 0, 0}, 10.0f, 1.0f, {10.0f, 1.0f, 1, 0}, true},
        {"passes the far end", {-9.5f, -0.89f, 0, 2}, 10.0f, 1.0f, {-10.0f, -1.0f, 1, 2}, true},
        {"bounces off the end", {9.9f, 0.5f, 3, 0}, 10.0f, 1.0f, {10.0f, -0.3f, 4, 0}, false},
        {"springs back", {9.0f, 0.0f, 3, 0}, 10.0f, 1.0f, {9.0f, 0.6f, 4, 0}, false},
        {"turns after 31 frames", {10.0f, 0.0f, 31, 0}, 10.0f, 1.0f, {10.0f, 0.0f, 0, 2}, false},
        {"not yet at 30", {10.0f, 0.0f, 30, 0}, 10.0f, 1.0f, {10.0f, 0.0f, 31, 0}, false},
        {"turns forward again", {-10.0f, 0.0f, 31, 2}, 10.0f, 1.0f, {-10.0f, 0.0f, 0, 1}, false},
    };
    for (const Case& c : cases) {
        WbTrack t = c.before;
        EXPECT_EQ(WbTrackStep(t, c.r, c.s, true), c.driving) << c.what;
        EXPECT_NEAR(t.z, c.after.z, 1e-5f) << c.what;
        EXPECT_NEAR(t.speed, c.after.speed, 1e-5f) << c.what;
        EXPECT_EQ(t.endCounter, c.after.endCounter) << c.what;
        EXPECT_EQ(t.direction, c.after.direction) << c.what;
    }
}

TEST(WbTruckTrack, AWreckCoastsPastItsEnd) {
    WbTrack t{9.5f, 1.0f, 0, 0};
    // With the last argument false there is no drive, no limit and no slowing: 9.5 + 3 x 1.0 =
    // 12.5, past the end at 10.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(WbTrackStep(t, 10.0f, 1.0f, false));
    EXPECT_FLOAT_EQ(t.z, 12.5f);
    EXPECT_FLOAT_EQ(t.speed, 1.0f);
    EXPECT_EQ(t.endCounter, 0);
    EXPECT_EQ(t.direction, 0);
}

TEST(WbTruckBody, ThumpsOnlyOnHardLandingsAndLosesSpeedAtEachContact) {
    struct Case {
        float y, rise;
        bool thump, contact;
    };
    const Case cases[] = {
        {0.5f, -1.6f, true, true},   // falling faster than 1.5
        {0.5f, -1.5f, false, true},  // exactly 1.5: no thump
        {2.0f, -1.6f, false, false}, // still in the air
        {0.0f, 0.0f, false, false},  // at rest, about to settle
    };
    for (const Case& c : cases) {
        // All three values are passed by reference, so each case needs fresh copies.
        float y = c.y, rise = c.rise, speed = 2.0f;
        EXPECT_EQ(WbTruckBounce(y, rise, speed), c.thump) << c.y << " " << c.rise;
        if (c.contact) {
            EXPECT_EQ(y, 0.0f);
            // For a rise of -1.6 the contact gives 1.6 x 0.23 x 0.993 - 0.1, about 0.265, so the
            // body goes up again.
            EXPECT_FLOAT_EQ(rise, std::fabs(c.rise) * 0.23f * 0.993f - 0.1f);
            EXPECT_FLOAT_EQ(speed, 2.0f * 0.93f);
        } else {
            EXPECT_FLOAT_EQ(y, c.y + c.rise);
            EXPECT_FLOAT_EQ(rise, c.rise * 0.993f - 0.1f);
            EXPECT_EQ(speed, 2.0f);
        }
    }
}

} // namespace o_wb_truck_test
