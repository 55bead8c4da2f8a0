// The rail block's world rail: the template's four points placed at the
// block and turned with it; the template's angles and lengths kept.
#include <gtest/gtest.h>

#include <cmath>

#include "src/core/task.h"
#include "src/stg14_highway/o_rh_rblock_rail.h"

namespace o_rh_rblock_rail_test {

TEST(RhRbr, WorldRailFollowsTheBlock) {
    struct Row {
        std::int32_t turn;
        float sign; // the template's x and z come out times this
    };
    const Row rows[] = {{0, 1.0f}, {0x8000, -1.0f}};
    const float z[4] = {50.0f, 16.66667f, -16.66667f, -50.0f};
    for (const Row& r : rows) {
        EntityData e{};
        e.pos = {100.0f, -20.0f, 7.0f};
        e.rot.y = r.turn;
        RhWorldRail rail{};
        RhRailBuild(&e, &rail);
        EXPECT_EQ(rail.header.points, rail.points);
        EXPECT_EQ(rail.header.count, 4);
        EXPECT_EQ(rail.header.kind, kRhRailTemplate.kind);
        EXPECT_EQ(rail.header.length, kRhRailTemplate.length);
        EXPECT_EQ(rail.header.controller, kRhRailTemplate.controller);
        for (int i = 0; i < 4; ++i) {
            const qzVector& p = rail.points[i].position;
            EXPECT_NEAR(p.x, 100.0f + r.sign * 0.25f, 1e-3f) << r.turn << " point " << i;
            EXPECT_NEAR(p.y, -20.0f + 19.2f, 1e-4f) << r.turn << " point " << i;
            EXPECT_NEAR(p.z, 7.0f + r.sign * z[i], 1e-3f) << r.turn << " point " << i;
        }
        EXPECT_FLOAT_EQ(rail.points[0].length, 33.333347f);
        EXPECT_EQ(rail.points[3].length, 0.0f);
    }
}

} // namespace o_rh_rblock_rail_test
