// The canyon's updraft: its lift by frame and height, the shape a player
// meets (a kind-0 cone above the split acts as a narrower cylinder), the
// height band, and a cone whose apex is not above the height 0.
#include <gtest/gtest.h>

#include "src/stg16_ReviRivide/o_wc_wind.h"

namespace o_wc_wind_test {

TEST(WindLiftTest, PulseAndHeight) {
    struct Row {
        std::uint32_t frame;
        float y;
        float expected;
    } const rows[] = {
        {0, 100.0f, 0.2625f},     // full pulse at the base: 1.5 x 0.175
        {64, 100.0f, 0.2625f},    // a period later
        {32, 100.0f, 0.13125f},   // half pulse
        {0, 500.0f, 0.0875f},     // at the top: 0.5 x 0.175
        {16, 300.0f, 0.13125f},   // 0.75 pulse, 1.0 of the height
    };
    for (const Row& r : rows) EXPECT_NEAR(WindLiftForce(r.frame, r.y, 100.0f, 400.0f), r.expected, 1e-5f) << r.frame << " " << r.y;
}

TEST(WindShapeTest, InsideByShapeAndBand) {
    const WindColumn canyon = {0, 100.0f, 800.0f, 50.0f, 0.0f}; // apex 1200 (as if ending at 600)
    const WindColumn plain = {1, 100.0f, 800.0f, 50.0f, 0.0f};
    const WindColumn straight = {1, 100.0f, 800.0f, 100.0f, 0.0f};
    struct Row {
        const WindColumn* w;
        float d, y;
        bool inside;
    } const rows[] = {
        // Kind 0 at or above the split: a cylinder of R - 20.
        {&canyon, 79.9f, 600.0f, true},  {&canyon, 80.0f, 600.0f, false},
        // Below it the cone: radius 100 / 1200 x (1200 - y).
        {&canyon, 49.9f, 599.9f, true},  {&canyon, 50.1f, 599.9f, false},
        {&canyon, 95.0f, 0.0f, true},    {&canyon, 100.0f, 0.0f, false},
        // Kind 1 stays a cone above the split: 41.67 at 700.
        {&plain, 41.5f, 700.0f, true},   {&plain, 41.8f, 700.0f, false},
        // R = r: a cylinder of R.
        {&straight, 99.9f, 700.0f, true}, {&straight, 100.0f, 700.0f, false},
        // The height band: 2.0 beyond each end.
        {&straight, 0.0f, -2.0f, true},  {&straight, 0.0f, -2.1f, false},
        {&straight, 0.0f, 802.0f, true}, {&straight, 0.0f, 802.1f, false},
        {&canyon, 0.0f, 802.0f, true},   {&canyon, 0.0f, 802.1f, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(WindInside(*r.w, r.d, r.y), r.inside) << "kind " << r.w->kind << " d " << r.d << " y " << r.y;
    EXPECT_EQ(WindShapeFor(canyon, 600.0f), WindShape::Cylinder);
    EXPECT_EQ(WindShapeFor(canyon, 599.9f), WindShape::Cone);
    EXPECT_EQ(WindShapeFor(plain, 900.0f), WindShape::Cone);
    EXPECT_FLOAT_EQ(WindApex(canyon), 1200.0f);
    EXPECT_FLOAT_EQ(WindApex({1, 100.0f, 300.0f, 50.0f, 0.0f}), 600.0f); // below the split: R H / E
}

TEST(WindShapeTest, ConeWithoutAnApexAboveZeroHasNoInside) {
    // Widening upward: the apex lies below the base (y0 + A = -50).
    const WindColumn below = {1, 100.0f, 50.0f, 200.0f, 0.0f};
    // The apex exactly at 0.
    const WindColumn atZero = {1, 100.0f, 50.0f, 0.0f, -50.0f};
    ASSERT_FLOAT_EQ(-50.0f + WindApex(atZero), 0.0f);
    for (const float y : {-50.0f, -25.0f, 0.0f, 10.0f, 40.0f}) {
        EXPECT_FALSE(WindInside(below, 0.0f, y)) << y;
        EXPECT_FALSE(WindInside(atZero, 0.0f, y)) << y;
    }
}

} // namespace o_wc_wind_test
