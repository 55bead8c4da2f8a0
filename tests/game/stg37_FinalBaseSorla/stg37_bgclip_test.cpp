// Stage 37's view zones by the reference point's z.
#include <gtest/gtest.h>

#include "src/stg37_FinalBaseSorla/stg37_bgclip.h"

namespace stg37_bgclip_test {

TEST(Stage37ViewZones, EachZoneOwnsItsNearEdge) {
    struct Row {
        float z;
        std::uint32_t bits;
    } const rows[] = {{500.0f, 2},  {-330.0f, 2}, {-330.1f, 4},  {-700.0f, 4},
                      {-700.1f, 8}, {-5000.0f, 8}};
    for (const Row& row : rows) EXPECT_EQ(Stage37ViewBits(row.z), row.bits) << "z " << row.z;
}

} // namespace stg37_bgclip_test
