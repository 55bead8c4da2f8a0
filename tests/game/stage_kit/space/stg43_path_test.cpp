// The rail walk of stage 43's carts and drills, the carts' and drill's speed
// rules, the drill's hexagon and the villain's jump arc, against hand-worked
// values.
#include <gtest/gtest.h>

#include <cmath>

#include "src/stage_kit/space/cw_objects.h"
#include "src/world/path.h"

namespace stg43_path_test {

// Wraps a point array as a rail. The record just points to the array, which must outlive it. The
// length stays 0, so the expected values come from the points alone.
PathRecord Rail(const PathPoint1* points, int count) {
    return PathRecord{1, static_cast<std::int16_t>(count), 0.0f, points, nullptr};
}

// A straight rail along z with the first angle rising 0x1000 a point.
const PathPoint1 kStraight[3] = {
    {0x0000, 0x0100, 100.0f, {0.0f, 0.0f, 0.0f}},
    {0x1000, 0x0100, 100.0f, {0.0f, 0.0f, 100.0f}},
    {0x2000, 0x0100, 0.0f, {0.0f, 0.0f, 200.0f}},
};

// A step is a distance: 150 from the start uses up the first segment of 100 and ends halfway along
// the second, where the angle is 0x1800. Off either end the position runs on and the segment may
// become 2 or -1, but the angle stays at that of the end point, and the call returns 1.
TEST(Stage43PathWalk, WalksAcrossSegmentsAndInterpolatesTheAngles) {
    const PathRecord rail = Rail(kStraight, 3);
    struct Case {
        int segment;
        float fraction;
        float step;
        int wantSegment;
        float wantFraction;
        float wantZ;
        std::int32_t wantA;
        int wantBeyond;
    };
    const Case cases[] = {
        {0, 0.0f, 150.0f, 1, 0.5f, 150.0f, 0x1800, 0},
        {0, 0.25f, 50.0f, 0, 0.75f, 75.0f, 0x0C00, 0},
        {0, 0.0f, 199.0f, 1, 0.99f, 199.0f, 0x1FD7, 0},
        // Past the end the rail runs on along its last chord, 100 a point.
        {0, 0.0f, 250.0f, 2, 0.5f, 250.0f, 0x2000, 1},
        {1, 0.5f, -100.0f, 0, 0.5f, 50.0f, 0x0800, 0},
        {0, 0.5f, -100.0f, -1, 0.5f, -50.0f, 0x0000, 1},
    };
    for (const Case& c : cases) {
        std::int32_t segment = c.segment;
        float fraction = c.fraction;
        qzVector p{}, d{};
        // The angles start at -1, so an output the walk failed to write would not pass.
        std::int32_t a = -1, b = -1;
        const int beyond = PathWalk(&rail, &segment, &fraction, c.step, &p, &a, &b, &d);
        const auto row = ::testing::Message() << "from " << c.segment << "/" << c.fraction << " by " << c.step;
        EXPECT_EQ(segment, c.wantSegment) << row;
        EXPECT_NEAR(fraction, c.wantFraction, 1e-4f) << row;
        EXPECT_NEAR(p.z, c.wantZ, 1e-3f) << row;
        // Interpolated angles may be off by one from rounding: 0.99 of the way from 0x1000 to
        // 0x2000 is 8151.04, which is 0x1FD7.
        EXPECT_NEAR(a, c.wantA, 1) << row;
        EXPECT_EQ(b, 0x0100) << row;
        EXPECT_EQ(beyond, c.wantBeyond) << row;
    }
}

TEST(Stage43PathWalk, AnglesTakeTheShortWayRoundTheCircle) {
    const PathPoint1 points[3] = {
        {static_cast<std::int16_t>(0xF000), 0, 100.0f, {0.0f, 0.0f, 0.0f}},
        {0x1000, 0, 100.0f, {0.0f, 0.0f, 100.0f}},
        {0x1000, 0, 0.0f, {0.0f, 0.0f, 200.0f}},
    };
    const PathRecord rail = Rail(points, 3);
    std::int32_t segment = 0, a = 0, b = 0;
    float fraction = 0.0f;
    qzVector p{};
    PathWalk(&rail, &segment, &fraction, 50.0f, &p, &a, &b, nullptr);
    // From -0x1000 to 0x1000 through 0, not back through 0x8000.
    EXPECT_EQ(a & 0xFFFF, 0);
}

// Rails of one or two points and rails with repeated points: no reads past
// the points and no division by a zero segment.
TEST(Stage43PathWalk, ShortRailsAndRepeatedPointsStayFinite) {
    const PathPoint1 two[2] = {{0, 0, 100.0f, {0.0f, 0.0f, 0.0f}}, {0x100, 0x200, 0.0f, {0.0f, 0.0f, 100.0f}}};
    // A single point has no chord to run on along, so any index must give the point itself.
    const PathPoint1 one[1] = {{0x300, 0x400, 0.0f, {5.0f, 6.0f, 7.0f}}};
    // Points 1 and 2 share a place and the segment between them has length 0. A step of 150 has to
    // pass over it and end 50 into the third segment, at z 150.
    const PathPoint1 repeated[4] = {{0, 0, 100.0f, {0.0f, 0.0f, 0.0f}},
                                    {0, 0, 0.0f, {0.0f, 0.0f, 100.0f}},
                                    {0, 0, 100.0f, {0.0f, 0.0f, 100.0f}},
                                    {0, 0, 0.0f, {0.0f, 0.0f, 200.0f}}};
    struct Case {
        const PathPoint1* points;
        int count;
        int index;
        qzVector want;
        std::int32_t wantA;
        int wantBeyond;
    };
    // Index 3 on the two-point rail lies two chords of 100 past the last point, at z 300; index -1
    // lies one chord before the first. The last point itself, index 1, does not yet count as
    // beyond.
    const Case points[] = {
        {two, 2, 3, {0.0f, 0.0f, 300.0f}, 0x100, 1},
        {two, 2, -1, {0.0f, 0.0f, -100.0f}, 0, 1},
        {two, 2, 1, {0.0f, 0.0f, 100.0f}, 0x100, 0},
        {one, 1, 4, {5.0f, 6.0f, 7.0f}, 0x300, 1},
        {one, 1, -2, {5.0f, 6.0f, 7.0f}, 0x300, 1},
    };
    for (const Case& c : points) {
        const PathRecord rail = Rail(c.points, c.count);
        qzVector p{};
        std::int32_t a = -1, b = -1;
        const int beyond = PathPointExtended(&rail, c.index, &p, &a, &b);
        const auto row = ::testing::Message() << c.count << " points, index " << c.index;
        EXPECT_FLOAT_EQ(p.x, c.want.x) << row;
        EXPECT_FLOAT_EQ(p.y, c.want.y) << row;
        EXPECT_FLOAT_EQ(p.z, c.want.z) << row;
        EXPECT_EQ(a, c.wantA) << row;
        EXPECT_EQ(beyond, c.wantBeyond) << row;
    }
    struct Walk {
        const PathPoint1* points;
        int count;
        float step;
        float wantZ;
    };
    const Walk walks[] = {{repeated, 4, 150.0f, 150.0f}, {repeated, 4, 60.0f, 60.0f}, {two, 2, 150.0f, 150.0f},
                          {one, 1, 50.0f, 7.0f}};
    for (const Walk& w : walks) {
        const PathRecord rail = Rail(w.points, w.count);
        std::int32_t segment = 0, a = 0, b = 0;
        float fraction = 0.0f;
        qzVector p{};
        PathWalk(&rail, &segment, &fraction, w.step, &p, &a, &b, nullptr);
        const auto row = ::testing::Message() << w.count << " points by " << w.step;
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(fraction)) << row;
        EXPECT_NEAR(p.z, w.wantZ, 1e-3f) << row;
    }
    std::int32_t segment = 0, a = 0, b = 0;
    float fraction = 0.0f;
    // The position starts at 1, so the zero checked below shows that a missing rail clears it and
    // does not leave it alone.
    qzVector p{1.0f, 1.0f, 1.0f};
    EXPECT_EQ(PathWalk(nullptr, &segment, &fraction, 10.0f, &p, &a, &b, nullptr), 0);
    EXPECT_EQ(p.z, 0.0f);
}

// The slope and 0.025 are added first, then the sum is multiplied by 0.998: straight down, (5 +
// 0.28 + 0.025) x 0.998 = 5.29439. A zone acts on that result: 5.01495 + 0.05 x (11 - 5.01495) =
// 5.3142. The limits come last, so 3.4 becomes 3.41815 and is then raised to 3.5.
TEST(Stage43PathCart, SpeedFollowsTheSlopeAndStaysBetweenItsLimits) {
    struct Case {
        float speed;
        qzVector dir;
        bool zone;
        float target;
        float want;
    };
    const Case cases[] = {
        // (5 + 0.025) x 0.998 on the level.
        {5.0f, {0.0f, 0.0f, 1.0f}, false, 0.0f, 5.01495f},
        // Downhill adds 0.28 x the fall.
        {5.0f, {0.0f, -1.0f, 0.0f}, false, 0.0f, 5.29439f},
        // A speed zone pulls 5% of the way to its target.
        {5.0f, {0.0f, 0.0f, 1.0f}, true, 11.0f, 5.3142f},
        // Never below 3.5, never above 13.
        {0.0f, {0.0f, 0.0f, 1.0f}, false, 0.0f, 3.5f},
        {3.4f, {0.0f, 0.0f, 1.0f}, false, 0.0f, 3.5f},
        {3.5f, {0.0f, 0.0f, 1.0f}, false, 0.0f, 3.517950f},
        {13.0f, {0.0f, -1.0f, 0.0f}, false, 0.0f, 13.0f},
        {12.9f, {0.0f, 0.0f, 1.0f}, false, 0.0f, 12.8992f},
    };
    for (const Case& c : cases) {
        // A null target means that the cart is in no speed zone.
        const float out = PathCartSpeedStep(c.speed, c.dir, c.zone ? &c.target : nullptr);
        EXPECT_NEAR(out, c.want, 1e-4f) << "speed " << c.speed << " fall " << -c.dir.y << " zone " << c.zone;
    }
}

TEST(Stage43PathDrill, SpeedCapsAfterFivePiecesAndAStunnedDrillKeepsTwo) {
    struct Case {
        float speed;
        int destroyed;
        std::int32_t stun;
        float want;
        std::int32_t wantStun;
    };
    const Case cases[] = {
        {20.0f, 4, 0, 16.0f, 0}, {20.0f, 5, 0, 10.0f, 0}, {20.0f, 6, 0, 10.0f, 0}, {9.5f, 5, 0, 9.5f, 0},
        {0.5f, 4, 0, 2.5f, 0},   {0.5f, 5, 0, 1.0f, 0},   {1.5f, 4, 5, 2.0f, 4},   {0.1f, 6, 30, 2.0f, 29},
        {5.0f, 4, 1, 4.0f, 0},   {3.0f, 4, 2, 3.0f, 1},   {3.1f, 4, 2, 2.48f, 1},  {2.1f, 4, 2, 2.1f, 1},
    };
    for (const Case& c : cases) {
        std::int32_t stun = c.stun;
        const float out = PathDrillSpeedClamp(c.speed, c.destroyed, &stun);
        const auto row = ::testing::Message() << "speed " << c.speed << " destroyed " << c.destroyed << " stun "
                                              << c.stun;
        EXPECT_NEAR(out, c.want, 1e-4f) << row;
        EXPECT_EQ(stun, c.wantStun) << row;
    }
}

// Angles have 65536 steps to the circle, so 5461 is 30 degrees and 10922 is 60, after which the
// hexagon looks the same again. Only the node's direction counts: at 70 from the centre it lands
// on the same point, 140 out, as at 140.
TEST(Stage43PathDrill, HexagonPointsLieOnTheTurnedHexagon) {
    struct Case {
        qzVector node;
        std::int32_t spin;
        float wantLength;
    };
    const Case cases[] = {
        // A corner of the unturned hexagon: 140 / cos 30 degrees.
        {{0.0f, 140.0f, 0.0f}, 0, 161.658f},
        {{121.25f, 70.0f, 0.0f}, 0, 161.658f},
        // Turned 30 degrees the node looks at the middle of a side.
        {{0.0f, 140.0f, 0.0f}, 5461, 140.0f},
        {{0.0f, 140.0f, 0.0f}, 10922, 161.658f},
        {{0.0f, 70.0f, 0.0f}, 5461, 140.0f},
        // A node at the centre has no direction: it stays there.
        {{0.0f, 0.0f, 0.0f}, 5461, 0.0f},
    };
    for (const Case& c : cases) {
        const qzVector h = HexagonPoint(c.node, c.spin);
        const auto row = ::testing::Message() << "node (" << c.node.x << ", " << c.node.y << ") spin " << c.spin;
        EXPECT_NEAR(std::sqrt(h.x * h.x + h.y * h.y), c.wantLength, 0.1f) << row;
        // Along the node's own direction.
        EXPECT_NEAR(h.x * c.node.y - h.y * c.node.x, 0.0f, 0.01f) << row;
    }
}

// The apex is measured from the higher end and the distance is horizontal: 100 + 20 + 0.3 x 500 =
// 270 in the second case. The rise of 170 takes sqrt(2 x 170 / 0.5) = 26.0768 frames and the fall
// of 270 takes 32.8634. The upward speed is gravity times t1, and the sideways speed is the
// distance over the total time.
TEST(Stage43GorvakJump, ArcReachesTheLandingPointOverItsApex) {
    struct Case {
        qzVector start, end;
        float gravity;
        float apex, t1, t2;
        qzVector velocity;
    };
    const Case cases[] = {
        // Landing higher: the apex is 20 above it plus 0.3 of the distance.
        {{0.0f, 0.0f, 0.0f}, {0.0f, 100.0f, 100.0f}, 0.5f, 150.0f, 24.4949f, 14.1421f, {0.0f, 12.2474f, 2.58819f}},
        {{0.0f, 100.0f, 0.0f}, {300.0f, 0.0f, 400.0f}, 0.5f, 270.0f, 26.0768f, 32.8634f, {5.08991f, 13.0384f, 6.78654f}},
    };
    for (const Case& c : cases) {
        const GorvakFlight f = GorvakJumpPlan(c.start, c.end, c.gravity);
        EXPECT_NEAR(f.apex, c.apex, 1e-3f);
        EXPECT_NEAR(f.t1, c.t1, 1e-3f);
        EXPECT_NEAR(f.t2, c.t2, 1e-3f);
        EXPECT_NEAR(f.total, c.t1 + c.t2, 1e-3f);
        EXPECT_NEAR(f.velocity.x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(f.velocity.y, c.velocity.y, 1e-3f);
        EXPECT_NEAR(f.velocity.z, c.velocity.z, 1e-3f);
        // The arc meets the landing point at T.
        const float t = f.total;
        EXPECT_NEAR(c.start.y + f.velocity.y * t - c.gravity * t * t / 2.0f, c.end.y, 0.05f);
    }
    // Without gravity the rise and fall times would divide by zero; the plan must give a total of
    // 0 and a finite speed instead.
    const GorvakFlight still = GorvakJumpPlan({0, 0, 0}, {100, 0, 0}, 0.0f);
    EXPECT_EQ(still.total, 0.0f);
    EXPECT_TRUE(std::isfinite(still.velocity.x));
}

} // namespace stg43_path_test
