// The highway ramp's arrow strip: its texture scrolls 38 units a frame
// backwards, wrapping every 512.
#include <gtest/gtest.h>

#include "src/stg14_highway/o_rh_tjumpdai.h"

namespace o_rh_tjumpdai_test {

TEST(RhTJumpDai, ArrowScrollWrapsAt512) {
    struct Row {
        std::uint32_t frame;
        std::int16_t scroll;
    };
    const Row rows[] = {{0, 0}, {1, -38}, {13, -494}, {14, -20}, {0xFFFFFFFFu, -474}};
    for (const Row& r : rows) EXPECT_EQ(RhRampArrowScroll(r.frame), r.scroll) << r.frame;
}

} // namespace o_rh_tjumpdai_test
