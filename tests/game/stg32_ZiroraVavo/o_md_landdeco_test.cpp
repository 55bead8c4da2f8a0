// Stage 32's decorations players stand on: the second look of the marker
// and the platform.
#include <gtest/gtest.h>

#include "src/stg32_ZiroraVavo/stg32_objects.h"

namespace o_md_landdeco_test {

TEST(Stage32MdLook, SecondLookFromOne) {
    const struct {
        float p1;
        bool second;
    } cases[] = {{0.0f, false}, {0.99f, false}, {1.0f, true}, {2.5f, true}, {-1.0f, false}};
    for (const auto& c : cases) EXPECT_EQ(MdLookSecond(c.p1), c.second) << c.p1;
}

} // namespace o_md_landdeco_test
