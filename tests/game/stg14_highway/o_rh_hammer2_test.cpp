// The highway's spinning hammer: its spin angle in 16 bits and its reach.
#include <gtest/gtest.h>

#include <cmath>

#include "src/stg14_highway/o_rh_hammer2.h"

namespace o_rh_hammer2_test {

TEST(RhHammer2, SpinIsSpeedTimesFrameInSixteenBits) {
    struct Row {
        std::int32_t speed;
        std::uint32_t frame;
        std::uint16_t spin;
    };
    // The product is cut to its low 16 bits: 3 x 21845 is 65535 and still fits, one frame more is
    // 65538 and leaves 2. 0xFFFF x 2 is 0x1FFFE and leaves 0xFFFE, the same angle as two steps of
    // -1.
    const Row rows[] = {{0x100, 0xFF, 0xFF00}, {0x100, 0x100, 0}, {0x100, 0x101, 0x100},
                        {3, 21845, 65535},     {3, 21846, 2},     {0xFFFF, 2, 0xFFFE}, {0, 1234567, 0}};
    for (const Row& r : rows) EXPECT_EQ(RhHammer2Spin(r.speed, r.frame), r.spin) << r.speed << " x " << r.frame;
}

TEST(RhHammer2, ReachOfItsSize) {
    EXPECT_FLOAT_EQ(RhHammer2Radius(0.0f, 0.0f), std::sqrt(625.0f + 2500.0f));
    EXPECT_FLOAT_EQ(RhHammer2Radius(1.0f, 3.0f), std::sqrt(10000.0f + 10000.0f));
}

} // namespace o_rh_hammer2_test
