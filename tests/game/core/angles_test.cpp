// Angles and values: angle stepping and differences across the wrap, value
// stepping, and the angles of a direction.
#include "src/core/angles.h"

#include "graphics/math/qz_matrix.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(AngleTest, ApproachStepsTheShortWayAndLandsWithinAStep) {
    struct Case {
        int target, step, current;
        std::uint16_t expected;
    } cases[] = {
        {0x0010, 0x20, 0xFFF0, 0x0010},  // across the wrap, within the step
        {0x8000, 0x100, 0, 0xFF00},      // a half turn counts as negative: steps down
        {0x1000, 0x100, 0x0800, 0x0900},
        {0x0800, 0x100, 0x1000, 0x0F00},
        {0xFF00, 0x200, 0x0100, 0xFF00},  // -0x200 is within the step
        {0xFE00, 0x100, 0x0100, 0x0000},  // steps down through 0
        {0x1234, 0, 0x1234, 0x1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(AngleApproach(c.target, c.step, c.current), c.expected);
    }
}

TEST(AngleTest, TurnTowardKeepsSignedAnglesAndTellsTheMatchAfterTheTurn) {
    struct Case {
        std::int32_t current;
        int target, step;
        std::int32_t after;
        int there;
    } cases[] = {
        {0, -16384, 320, -320, 0},  {0, -320, 320, -320, 1},  {0, -321, 320, -320, 0},
        {0, 300, 320, 300, 1},      {0x7FF0, 0x8010, 320, -0x7FF0, 1},  // across the half turn
        {5, 5, 0, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::int32_t angle = c.current;
        EXPECT_EQ(AngleTurnToward(&angle, c.target, c.step), c.there);
        EXPECT_EQ(angle, c.after);
    }
}

TEST(AngleTest, DifferencesWrapToSixteenBits) {
    EXPECT_EQ(AngleDiff(0x0010, 0xFFF0), 0x20);
    EXPECT_EQ(AngleDiff(0xFFF0, 0x0010), -0x20);
    EXPECT_EQ(AngleDiff(0x18000, 0), -0x8000);  // only the low 16 bits count
    EXPECT_EQ(AngleDiff(0x7FFF, 0), 0x7FFF);
    EXPECT_EQ(AngleDiffAbs(0, 0x8000), 0x8000);
    EXPECT_EQ(AngleDiffAbs(0xFFF0, 0x0010), 0x20);
    EXPECT_EQ(AngleDiffAbs(0x0010, 0xFFF0), 0x20);
}

TEST(AngleTest, BetweenVectors) {
    const qzVector x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, minusX{-1, 0, 0};
    EXPECT_EQ(AngleBetween(nullptr, &x, &x), 0);
    EXPECT_EQ(AngleBetween(nullptr, &x, &minusX), 0x8000);
    EXPECT_NEAR(AngleBetween(nullptr, &x, &y), 0x4000, 1);
    // The axis picks the turning sense: q × p = y × x = -z.
    EXPECT_NEAR(AngleBetween(&z, &x, &y), 0xC000, 1);
    const qzVector minusZ{0, 0, -1};
    EXPECT_NEAR(AngleBetween(&minusZ, &x, &y), 0x4000, 1);
}

TEST(ValueTest, FloatModAndApproach) {
    EXPECT_FLOAT_EQ(FloatMod(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(FloatMod(7.0f, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ(FloatMod(7.0f, -3.0f), -2.0f);
    EXPECT_FLOAT_EQ(FloatMod(5.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(FloatApproach(1.0f, 1.05f, 0.1f), 1.05f);
    EXPECT_FLOAT_EQ(FloatApproach(1.0f, 2.0f, 0.1f), 1.1f);
    EXPECT_FLOAT_EQ(FloatApproach(1.0f, -2.0f, 0.5f), 0.5f);
}

TEST(ValueTest, AnglesFromDirection) {
    qzAngle3 out{0x1234, 7, 7};
    const qzVector ahead{0, 0, -1};
    AnglesFromDirection(&ahead, nullptr, &out);
    EXPECT_EQ(out.x, 0x1234);  // untouched
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.z, 0);

    const qzVector right{1, 0, 0}, down{0, -1, 0};
    AnglesFromDirection(&right, nullptr, &out);
    EXPECT_NEAR(out.y, 0x4000, 1);
    AnglesFromDirection(&down, nullptr, &out);
    EXPECT_NEAR(out.z, 0x4000, 1);

    // Relative to a reference: right seen from ahead-right is 1/8 turn on.
    const qzVector aheadRight{1, 0, -1};
    AnglesFromDirection(&right, &aheadRight, &out);
    EXPECT_NEAR(out.y, 0x2000, 1);
    EXPECT_EQ(out.z, 0);
}

} // namespace
