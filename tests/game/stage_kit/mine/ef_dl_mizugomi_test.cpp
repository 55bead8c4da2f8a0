// The lagoon's debris: a point that ends its step at the radius stays, one
// past it is put back near the rim, and the drift moves points even with the
// centre still.
#include <gtest/gtest.h>

#include <cmath>

#include "src/stage_kit/mine/ef_dl_mizugomi.h"

namespace ef_dl_mizugomi_test {

TEST(LagoonDebris, PointAtTheRadiusStaysAndOnePastItIsPlacedAnew) {
    struct Case {
        qzVector from, step;
        bool kept;
    };
    const Case cases[] = {
        {{99.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, true},      // exactly 100.0
        {{0.0f, 0.0f, -98.0f}, {0.0f, 0.0f, -2.0f}, true},     // exactly 100.0 on another axis
        {{99.0f, 0.0f, 0.0f}, {1.01f, 0.0f, 0.0f}, false},    // just past it
        {{60.0f, 80.0f, 0.5f}, {0.0f, 0.0f, -0.5f}, true},     // 100.0 with all three parts
        {{60.0f, 80.0f, 0.5f}, {0.0f, 0.0f, 0.1f}, false},
    };
    for (const Case& c : cases) {
        qzVector p = c.from;
        MizugomiPointStep(&p, c.step);
        const qzVector moved = {c.from.x + c.step.x, c.from.y + c.step.y, c.from.z + c.step.z};
        const float r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (c.kept) {
            EXPECT_EQ(p.x, moved.x) << c.from.x << "," << c.from.y << "," << c.from.z;
            EXPECT_EQ(p.y, moved.y);
            EXPECT_EQ(p.z, moved.z);
        } else {
            // Back inside, between the rim less five and the rim.
            EXPECT_LE(r, 100.0f + 1e-3f) << c.from.x;
            EXPECT_GE(r, 94.0f) << c.from.x;
        }
    }
}

TEST(LagoonDebris, DriftMovesThePointsWithTheCentreStill) {
    // Frame 0: every sine is 0, no drift; later frames drift, the upward part
    // halved before the turns take it sideways.
    const qzVector still = MizugomiDrift(0);
    EXPECT_EQ(still.x, 0.0f);
    EXPECT_EQ(still.y, 0.0f);
    EXPECT_EQ(still.z, 0.0f);
    int moving = 0;
    for (std::uint32_t f = 1; f < 64; ++f) {
        const qzVector d = MizugomiDrift(f);
        if (d.x != 0.0f || d.y != 0.0f || d.z != 0.0f) ++moving;
        EXPECT_LE(std::fabs(d.y), 0.5f * 0.44f + 1e-5f) << f;
    }
    EXPECT_GT(moving, 60);
}

} // namespace ef_dl_mizugomi_test
