// The gravity cylinder: the field's edges, the arbitration between
// overlapping columns (the lowest id claiming wins the next cycle, id 0 acts
// at once after a cycle without claims) and the gravity angles.
#include <gtest/gtest.h>

#include <cmath>

#include "src/stage_kit/gravity_cylinder/o_gcyl.h"

namespace o_gcyl_test {

TEST(GravityCylinder, FieldIsOpenAtItsRadiusAndClosedAtItsHalfHeight) {
    struct Row {
        qzVector l;
        bool inside;
    };
    const Row rows[] = {
        {{29.9f, 0.0f, 0.0f}, true},
        {{30.0f, 0.0f, 0.0f}, false}, // at the field radius: outside
        {{18.0f, 0.0f, 24.0f}, false}, // radius 30 across both axes
        {{18.0f, 0.0f, 23.9f}, true},
        {{0.0f, 50.0f, 0.0f}, true},   // at the half-height: inside
        {{0.0f, -50.0f, 0.0f}, true},
        {{0.0f, 50.1f, 0.0f}, false},
        {{0.0f, -50.1f, 0.0f}, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(GCylInside(r.l, 50.0f, 30.0f), r.inside) << r.l.x << "," << r.l.y << "," << r.l.z;
    // Negative placement sizes count by their size.
    EXPECT_TRUE(GCylInside({0.0f, 49.0f, 29.0f}, -50.0f, -30.0f));
}

TEST(GravityCylinder, LowerIdWinsTheNextCycle) {
    std::uint32_t w = kGCylWordStart;
    // First cycle: columns 5 and 3 both claim; neither acts yet (the previous
    // winner reads 0).
    EXPECT_EQ(GCylClaim(&w, 5), 0);
    EXPECT_EQ(GCylClaim(&w, 3), 0);
    EXPECT_EQ(GCylClaim(&w, 7), 0);
    EXPECT_EQ(w & 0xFFFFu, 3u);
    EXPECT_EQ(GCylCycle(&w), 0) << "a cycle with a claim keeps the gravity";
    // Next cycle: column 3 is the previous winner, 5 is not.
    EXPECT_EQ(GCylClaim(&w, 5), 3);
    EXPECT_EQ(GCylClaim(&w, 3), 3);
    EXPECT_EQ(GCylCycle(&w), 0);
    // Nobody claims: the gravity is reset and the previous winner reads 0.
    EXPECT_EQ(GCylCycle(&w), 1);
    EXPECT_EQ(GCylClaim(&w, 0), 0) << "column 0 acts at once";
    EXPECT_EQ(GCylClaim(&w, 9), 0);
}

TEST(GravityCylinder, AnglesTurnStraightDownIntoTheGravity) {
    struct Row {
        qzVector g;
        std::int32_t x, z;
    };
    const Row rows[] = {
        {{0.0f, -1.0f, 0.0f}, 0, 0},
        {{1.0f, 0.0f, 0.0f}, 0, 16384},  // atan2(-1, 0) = -pi/2, times -10430.378 in floats
        {{-1.0f, 0.0f, 0.0f}, 0, -16384},
        {{0.0f, 0.0f, -1.0f}, 16384, 0}, // asin(1); no turn about z along z
        {{-0.0f, -0.0f, 1.0f}, -16384, 0},
        {{0.6f, -0.8f, 0.0f}, 0, static_cast<std::int32_t>(std::atan2(-0.6f, 0.8f) * -10430.378f)},
    };
    for (const Row& r : rows) {
        std::int32_t x = 0, z = 0;
        GCylGravityAngles(r.g, &x, &z);
        EXPECT_EQ(x, r.x) << r.g.x << "," << r.g.y << "," << r.g.z;
        EXPECT_EQ(z, r.z) << r.g.x << "," << r.g.y << "," << r.g.z;
    }
}

} // namespace o_gcyl_test
