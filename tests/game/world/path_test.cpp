// Paths on hand-worked polylines: samples along open and loop paths, segment
// search and length sums at their edges, the nearest point, a stored length
// that disagrees with the segments, and a player riding a path to its end.
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/pl_path.h"
#include "src/player/player.h"
#include "src/world/path.h"
#include "tests/game/player_fixture.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>

namespace playertest {
namespace {

void ExpectNear(const qzVector& v, float x, float y, float z, float eps = 1e-4f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// Three points: 10 along x, then 10 along z; the up angle a rises 0, 0x1000, 0x2000.
const PathPoint1 kBendPoints[3] = {
    {0, 0, 10.0f, {0, 0, 0}},
    {0x1000, 0, 10.0f, {10, 0, 0}},
    {0x2000, 0, 0.0f, {10, 0, 10}},
};
const PathRecord kBend = {kPathAngles, 3, 20.0f, kBendPoints, nullptr};

// A 25 x 25 square joined back to its start.
const PathPoint1 kSquarePoints[4] = {
    {0, 0, 25.0f, {0, 0, 0}},
    {0, 0, 25.0f, {25, 0, 0}},
    {0, 0, 25.0f, {25, 0, 25}},
    {0, 0, 25.0f, {0, 0, 25}},
};
const PathRecord kSquare = {static_cast<std::int16_t>(kPathAngles | kPathLoop), 4, 100.0f, kSquarePoints, nullptr};

PathSample At(const PathRecord& path, float distance, int* result) {
    PathSample s{};
    s.distance = distance;
    *result = PathGetPosition(&path, &s);
    return s;
}

TEST(PathSampleTest, PositionDirectionAndAnglesAlongAThreePointPath) {
    struct Row {
        float distance;
        qzVector position;
        qzVector direction;
        std::int32_t a;
    };
    // Segment ends sit at the angles halfway to the neighbours: segment 0
    // runs 0 -> 0x800, segment 1 0x800 -> 0x1800.
    const Row rows[] = {
        {0.0f, {0, 0, 0}, {1, 0, 0}, 0},
        {5.0f, {5, 0, 0}, {1, 0, 0}, 0x400},
        {10.0f, {10, 0, 0}, {1, 0, 0}, 0x800}, // the end of segment 0 belongs to it
        {15.0f, {10, 0, 5}, {0, 0, 1}, 0x1000},
        {20.0f, {10, 0, 10}, {0, 0, 1}, 0x1800}, // exactly the length: the last segment, t = 1
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.distance);
        int ok = 0;
        const PathSample s = At(kBend, r.distance, &ok);
        ASSERT_EQ(ok, 1);
        ExpectNear(s.position, r.position.x, r.position.y, r.position.z);
        ExpectNear(s.direction, r.direction.x, r.direction.y, r.direction.z);
        EXPECT_EQ(s.a, r.a);
        EXPECT_EQ(s.b, 0);
    }
    int ok = 0;
    const PathSample s = At(kBend, 15.0f, &ok);
    // a = 0x1000 is 22.5 degrees: up (0, cos, sin); up0 from the segment's start 0x800.
    ExpectNear(s.up, 0.0f, std::cos(0.3926991f), std::sin(0.3926991f));
    ExpectNear(s.up0, 0.0f, std::cos(0.1963495f), std::sin(0.1963495f));
}

TEST(PathSampleTest, AnOpenPathRefusesDistancesOutsideItsLength) {
    int ok = 1;
    At(kBend, 20.001f, &ok);
    EXPECT_EQ(ok, 0);
    At(kBend, -0.001f, &ok);
    EXPECT_EQ(ok, 0);
}

TEST(PathSampleTest, ALoopWrapsTheDistanceAndWritesItBack) {
    int ok = 0;
    PathSample s = At(kSquare, 250.0f, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_FLOAT_EQ(s.distance, 50.0f);
    ExpectNear(s.position, 25, 0, 25);
    s = At(kSquare, -10.0f, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_FLOAT_EQ(s.distance, 90.0f);
    ExpectNear(s.position, 0, 0, 10);
    ExpectNear(s.direction, 0, 0, -1);
}

TEST(PathSampleTest, ASegmentOfStoredLengthZeroIsSampledAsOneUnitLong) {
    const PathPoint1 points[3] = {{0, 0, 0.0f, {0, 0, 0}}, {0, 0, 5.0f, {1, 0, 0}}, {0, 0, 0.0f, {1, 0, 5}}};
    const PathRecord path = {kPathAngles, 3, 6.0f, points, nullptr};
    int ok = 0;
    ExpectNear(At(path, 0.5f, &ok).position, 0.5f, 0, 0);
    ExpectNear(At(path, 3.5f, &ok).position, 1, 0, 2.5f);
}

TEST(PathSampleTest, ANaNSegmentLengthLeavesTheAnglesAtTheSegmentStart) {
    // A damaged length makes the fraction along the segment NaN: the angles
    // stay at the segment's start instead of taking an undefined integer.
    const PathPoint1 points[3] = {{-0x2000, -0x800, std::numeric_limits<float>::quiet_NaN(), {0, 0, 0}},
                                  {-0x1000, -0x800, 10.0f, {10, 0, 0}},
                                  {-0x3000, -0x800, 0.0f, {10, 0, 10}}};
    const PathRecord path = {kPathAngles, 3, 20.0f, points, nullptr};
    int ok = 0;
    const PathSample s = At(path, 5.0f, &ok);
    EXPECT_EQ(s.a, s.a0);
    EXPECT_EQ(s.b, s.b0);
}

TEST(PathSampleTest, AStoredLengthBeyondTheSegmentsSamplesTheEndOfTheLastSegment) {
    // The open path's walk covers 10 + 10 + 1 (its last point's zero length
    // read as 1.0); a distance of 25 lies beyond every segment.
    const PathRecord longOpen = {kPathAngles, 3, 30.0f, kBendPoints, nullptr};
    int ok = 0;
    PathSample s = At(longOpen, 25.0f, &ok);
    ASSERT_EQ(ok, 1);
    ExpectNear(s.position, 10, 0, 10);
    // A loop stored as 120 long over 100 of segments: 110 ends at point 0.
    const PathRecord longLoop = {kSquare.kind, 4, 120.0f, kSquarePoints, nullptr};
    s = At(longLoop, 110.0f, &ok);
    ASSERT_EQ(ok, 1);
    ExpectNear(s.position, 0, 0, 0);
    ExpectNear(s.direction, 0, 0, -1);
}

TEST(PathSampleTest, KindTwoInterpolatesTheUpVectorHalfway) {
    const PathPoint2 points[2] = {{{0, 1, 0}, 10.0f, {0, 0, 0}}, {{1, 0, 0}, 0.0f, {10, 0, 0}}};
    const PathRecord path = {kPathUpVectors, 2, 10.0f, points, nullptr};
    int ok = 0;
    const PathSample s = At(path, 5.0f, &ok);
    ASSERT_EQ(ok, 1);
    ExpectNear(s.up, std::sqrt(0.5f), std::sqrt(0.5f), 0);
    ExpectNear(s.up0, 0, 1, 0);
    EXPECT_EQ(s.a, 0);
    EXPECT_EQ(s.b, -0x2000);
    EXPECT_EQ(s.b0, 0);
    ExpectNear(s.position, 5, 0, 0);
}

TEST(PathQueryTest, KindZeroAnswersOnlyThePointQuery) {
    const PathPoint0 points[2] = {{{1, 2, 3}}, {{4, 5, 6}}};
    const PathRecord path = {kPathPositions, 2, 10.0f, points, nullptr};
    qzVector p{};
    EXPECT_EQ(PathGetPoint(&path, 1, &p), 1);
    ExpectNear(p, 4, 5, 6);
    EXPECT_EQ(PathGetPoint(&path, 2, &p), 0);
    int ok = 1;
    At(path, 1.0f, &ok);
    EXPECT_EQ(ok, 0);
    int index = -7;
    EXPECT_EQ(PathFindSegment(&path, 1.0f, &index), 0);
    EXPECT_EQ(index, -7);
    float length = -7.0f;
    EXPECT_EQ(PathGetLengthTo(&path, 1, &length), 0);
    float along = -7.0f;
    EXPECT_EQ(PathNearestPoint(&path, &p, nullptr, &along), 0.0f);
    EXPECT_EQ(along, -7.0f);
}

TEST(PathQueryTest, FindSegmentAndLengthSumsAtTheirEdges) {
    struct Row {
        float distance;
        int found;
        int index;
    };
    const Row rows[] = {{0.0f, 1, 0}, {10.0f, 1, 0}, {10.01f, 1, 1}, {20.0f, 1, 1}, {20.5f, 0, 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.distance);
        int index = -1;
        EXPECT_EQ(PathFindSegment(&kBend, r.distance, &index), r.found);
        EXPECT_EQ(index, r.index);
    }
    float length = -1.0f;
    EXPECT_EQ(PathGetLengthTo(&kBend, 3, &length), 1);
    EXPECT_FLOAT_EQ(length, 20.0f);
    EXPECT_EQ(PathGetLengthTo(&kBend, 1, &length), 1);
    EXPECT_FLOAT_EQ(length, 10.0f);
    length = -1.0f;
    EXPECT_EQ(PathGetLengthTo(&kBend, 4, &length), 0);
    EXPECT_EQ(PathGetLengthTo(&kBend, -1, &length), 0);
    EXPECT_FLOAT_EQ(length, -1.0f);
}

TEST(PathQueryTest, NearestPointTestsTheClosingSegmentOnlyOnALoop) {
    const PathPoint1 points[3] = {{0, 0, 10.0f, {0, 0, 0}}, {0, 0, 10.0f, {10, 0, 0}}, {0, 0, 14.142f, {10, 0, 10}}};
    const PathRecord open = {kPathAngles, 3, 20.0f, points, nullptr};
    const PathRecord loop = {static_cast<std::int16_t>(kPathAngles | kPathLoop), 3, 34.142f, points, nullptr};
    const qzVector q = {3, 0, 5};
    qzVector foot{};
    float along = 0.0f;
    EXPECT_NEAR(PathNearestPoint(&open, &q, &foot, &along), 5.0f, 1e-4f);
    ExpectNear(foot, 3, 0, 0);
    EXPECT_NEAR(along, 3.0f, 1e-4f);
    EXPECT_NEAR(PathNearestPoint(&loop, &q, &foot, &along), std::sqrt(2.0f), 1e-4f);
    ExpectNear(foot, 4, 0, 4);
    EXPECT_NEAR(along, 20.0f + std::sqrt(72.0f), 1e-3f);
}

// --- Riding ---

class PathRideTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        work_->ridePath = &kBend;
    }
};

TEST_F(PathRideTest, SpeedUpdateCutsAtSignChangesAndTheSmallBand) {
    struct Row {
        float speed, accel, expected;
    };
    const Row rows[] = {
        {0.15f, -0.1f, 0.0f},  {0.05f, -0.02f, 0.03f}, {0.1f, -0.001f, 0.0f}, {0.5f, -0.7f, 0.0f},
        {-0.15f, 0.1f, 0.0f},  {-0.1f, 0.001f, 0.0f},  {-0.05f, 0.02f, -0.03f}, {1.0f, 0.5f, 1.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.speed);
        work_->speed = {r.speed, 0.3f, 0.2f};
        work_->accel = {r.accel, 0.0f, 0.0f};
        entity_->rot = {0, 0x4000, 0};
        PlayerPathSpeedUpdate(entity_, work_, move_);
        EXPECT_NEAR(work_->speed.x, r.expected, 1e-6f);
        EXPECT_EQ(work_->speed.y, 0.0f);
        EXPECT_EQ(work_->speed.z, 0.0f);
        // Yaw 0x4000 carries the forward speed along world z.
        EXPECT_NEAR(move_->velocity.z, r.expected, 1e-6f);
    }
}

TEST_F(PathRideTest, PathAccelerationTakesTheStickWithoutItsDirection) {
    const PlayerPhysics& p = work_->physics;
    work_->speed = {2.0f, 0, 0};
    StickMagnitude[0] = 0.5f;
    PlayerCalcPathAccel(entity_, work_);
    EXPECT_NEAR(work_->accel.x, p.forwardDrag * 2.0f + p.runAccel * 0.5f, 1e-6f);
    EXPECT_NEAR(work_->accel.y, -p.weight, 1e-6f);
    // Without control the deceleration acts instead.
    entity_->flags |= kPlayerNoControl;
    PlayerCalcPathAccel(entity_, work_);
    EXPECT_NEAR(work_->accel.x, p.forwardDrag * 2.0f + p.reverseDecel, 1e-6f);
}

TEST_F(PathRideTest, AdvanceStopsJustInsideTheEndsOfAnOpenPath) {
    struct Row {
        float distance, speed, expected, riding;
        int result;
    };
    const Row rows[] = {
        {5.0f, 1.0f, 6.0f, 1.0f, 1},
        {19.5f, 1.0f, 19.99f, 0.0f, 1},
        {0.5f, -1.0f, 0.01f, 0.0f, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.distance);
        work_->pathDistance = r.distance;
        work_->speed = {r.speed, 0, 0};
        const qzVector v = {0, 0, 0};
        EXPECT_EQ(PlayerPathAdvance(work_, entity_, &v), r.result);
        EXPECT_NEAR(work_->pathDistance, r.expected, 1e-5f);
        EXPECT_EQ(work_->pathRiding, r.riding);
    }
    ExpectNear(entity_->pos, 0.01f, 0, 0);
    // Off the path already: the velocity moves the player and the answer is 0.
    work_->pathDistance = 25.0f;
    const qzVector v = {1, 2, 3};
    EXPECT_EQ(PlayerPathAdvance(work_, entity_, &v), 0);
    ExpectNear(entity_->pos, 1.01f, 2, 3);
}

TEST_F(PathRideTest, RidingFollowsTheBendAndLeavesAtTheEnd) {
    work_->pathDistance = 9.0f;
    work_->speed = {2.0f, 0, 0};
    PlayerPathMoveA(work_, entity_, move_);
    EXPECT_FLOAT_EQ(work_->pathDistance, 11.0f);
    ExpectNear(entity_->pos, 10, 0, 1);
    // The heading along +z is yaw 0x4000: wanted at once, turned 0x800 a step.
    EXPECT_EQ(move_->wantedRotation.y, 0x4000);
    EXPECT_EQ(entity_->rot.y, 0x800);
    EXPECT_EQ(entity_->flags & (kEntityOnGround | kEntityOnPath), kEntityOnGround | kEntityOnPath);

    for (int i = 0; i < 4; ++i) PlayerPathMoveA(work_, entity_, move_);
    EXPECT_FLOAT_EQ(work_->pathDistance, 19.0f);
    EXPECT_NE(entity_->flags & kEntityOnPath, 0);
    move_->velocity = {0, 0, 2};
    PlayerPathMoveA(work_, entity_, move_); // 21 lies beyond the end
    EXPECT_EQ(entity_->flags & (kEntityOnGround | kEntityOnPath), 0);
    ExpectNear(entity_->pos, 10, 0, 11);
}

// The wanted yaw keeps the heading the rider turns to: on the second segment
// (along +z, heading 0x4000) every step wants the same heading, so the yaw
// closes in by 0x800 a step and never flips half a turn.
TEST_F(PathRideTest, ARidersHeadingHoldsStepAfterStep) {
    work_->pathDistance = 10.5f;
    work_->speed = {1.0f, 0, 0};
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        PlayerPathMoveA(work_, entity_, move_);
        EXPECT_EQ(move_->wantedRotation.y, 0x4000);
        EXPECT_EQ(entity_->rot.y, 0x800 * step);
    }
}

TEST_F(PathRideTest, RidingBackwardsAgainstThePathSubtractsTheSpeed) {
    entity_->rot.y = 0x8000; // facing -x on segment 0
    move_->wantedRotation.y = 0x8000;
    work_->pathDistance = 8.0f;
    work_->speed = {3.0f, 0, 0};
    PlayerPathMoveA(work_, entity_, move_);
    EXPECT_FLOAT_EQ(work_->pathDistance, 5.0f);
    ExpectNear(entity_->pos, 5, 0, 0);
    EXPECT_EQ(entity_->rot.y, 0x8000);
}

TEST_F(PathRideTest, HangingTurnsThePlayerOverAndClosesInAtItsSpeed) {
    entity_->pos = {0, -10, 0};
    work_->pathDistance = 0.0f;
    work_->speed = {2.0f, 0, 0};
    PlayerPathMoveC(work_, entity_, move_);
    EXPECT_FLOAT_EQ(work_->pathDistance, 2.0f);
    // Feet toward the path's up: turned half over about Z.
    EXPECT_EQ(entity_->rot.x, 0);
    EXPECT_EQ(entity_->rot.z & 0xFFFF, 0x8000);
    // The step toward the sample (2, 0, 0) is cut to 1.3 x speed.
    const float moved = std::sqrt(entity_->pos.x * entity_->pos.x + (entity_->pos.y + 10) * (entity_->pos.y + 10));
    EXPECT_NEAR(moved, 2.6f, 1e-4f);
    EXPECT_NE(entity_->flags & kEntityOnPath, 0);
}

TEST_F(PathRideTest, RidingMeasuredOnThePathTakesItsTiltFirst) {
    work_->pathDistance = 14.0f;
    work_->speed = {1.0f, 0, 0};
    entity_->rot.y = 0x4000;
    move_->wantedRotation.y = 0x4000;
    PlayerPathMoveB(work_, entity_, move_);
    EXPECT_FLOAT_EQ(work_->pathDistance, 15.0f);
    ExpectNear(entity_->pos, 10, 0, 5);
    EXPECT_EQ(entity_->rot.x, 0x1000);
    // Still heading along +z, measured in the tilted frame.
    EXPECT_NEAR(entity_->rot.y, 0x4000, 1);
    EXPECT_NEAR(move_->wantedRotation.y, 0x4000, 1);
}

const PathPoint1 kLongPoints[2] = {{0, 0, 1000.0f, {0, 0, 0}}, {0, 0, 0.0f, {1000, 0, 0}}};
const PathRecord kLong = {kPathAngles, 2, 1000.0f, kLongPoints, nullptr};

TEST_F(PathRideTest, RunningAlongAPathNeedsTheStickAndSteersTowardIt) {
    work_->ridePath = &kLong;
    entity_->flags = kEntityOnPath;
    entity_->pos = {5, 0, 0.5f};
    work_->speed = {0, 0, 0};
    PlayerMoveOnPath(entity_, move_, work_);
    EXPECT_EQ(entity_->flags & kEntityOnPath, 0); // no stick: off the path

    entity_->flags = kEntityOnPath;
    StickMagnitude[0] = 1.0f;
    PlayerMoveOnPath(entity_, move_, work_);
    const float s = 1.2f * work_->physics.topSpeed;
    EXPECT_FLOAT_EQ(work_->speed.x, s);
    EXPECT_NEAR(work_->pathDistance, 5.0f + s, 1e-4f);
    EXPECT_NE(entity_->flags & kEntityOnPath, 0);
    // The path lies to the player's -z side: a small turn that way.
    const int turn = static_cast<std::int16_t>(move_->wantedRotation.y);
    EXPECT_LT(turn, 0);
    EXPECT_GT(turn, -0x800);
}

// The stick turning and the run acceleration hand a player on a path to the
// path steering instead of turning toward the stick.
TEST_F(PathRideTest, TurningToTheStickOnAPathSteersAlongThePath) {
    work_->ridePath = &kLong;
    entity_->flags = kEntityOnPath;
    entity_->pos = {5, 0, 0.5f};
    StickMagnitude[0] = 1.0f;
    StickAngle[0] = 0x4000; // a stick to the side is not followed
    PlayerTurnToInput(entity_, move_, work_);
    EXPECT_NEAR(work_->pathDistance, 5.0f + 1.2f * work_->physics.topSpeed, 1e-4f);
    const int turn = static_cast<std::int16_t>(move_->wantedRotation.y);
    EXPECT_LT(turn, 0);
    EXPECT_GT(turn, -0x800);
    EXPECT_NE(entity_->flags & kEntityOnPath, 0);

    StickMagnitude[0] = 0.0f; // releasing the stick leaves the path
    PlayerTurnToInput(entity_, move_, work_);
    EXPECT_EQ(entity_->flags & kEntityOnPath, 0);
}

TEST_F(PathRideTest, RunningOnAPathPullsDownOnlyWhileItStaysOnThePath) {
    const float w = work_->physics.weight;
    const float s = 1.2f * work_->physics.topSpeed;
    struct Row {
        float x;         // start position along the 1000-long path
        bool staysOn;    // x + s still on the path
    };
    const Row rows[] = {{5.0f, true}, {1000.0f - s, true}, {1000.0f - s + 0.5f, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.x);
        work_->ridePath = &kLong;
        entity_->flags = kEntityOnPath | kEntityOnGround;
        entity_->pos = {r.x, 0, 0};
        entity_->rot = {0, 0, 0};
        work_->groundCos = 1.0f;
        work_->groundNormal = {0, 1, 0};
        work_->speed = {0, 0, 0};
        StickMagnitude[0] = 1.0f;
        StickAngle[0] = 0;
        PlayerCalcRunAccel(entity_, move_, work_);
        EXPECT_EQ((entity_->flags & kEntityOnPath) != 0, r.staysOn);
        EXPECT_NEAR(work_->accel.y, r.staysOn ? -w - 0.8f : -w, 1e-5f);
        if (r.staysOn) {
            EXPECT_NEAR(work_->pathDistance, r.x + s, 1e-3f);
        }
    }
}

TEST_F(PathRideTest, RideAccelerationCoastsUpToSpeedFive) {
    const PlayerPhysics& p = work_->physics;
    work_->ridePath = nullptr;
    work_->groundNormal = {0, 1, 0};
    struct Row {
        float speed, accelX;
    };
    const Row rows[] = {
        {6.0f, p.forwardDrag * 1.0f}, {5.0f, 0.0f}, {4.0f, 0.0f}, {0.0f, 0.0f}, {-1.0f, -p.forwardDrag},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.speed);
        work_->speed = {r.speed, 0.5f, 0.25f};
        PlayerCalcRideAccel(entity_, move_, work_);
        EXPECT_NEAR(work_->accel.x, r.accelX, 1e-6f);
        EXPECT_NEAR(work_->accel.y, -p.weight + p.verticalDrag * 0.5f, 1e-6f);
        EXPECT_NEAR(work_->accel.z, p.sideDrag * 0.25f, 1e-6f);
    }
}

TEST_F(PathRideTest, RideAccelerationLeansByTheStickSideways) {
    const PlayerPhysics& p = work_->physics;
    work_->ridePath = nullptr;
    work_->groundNormal = {0, 1, 0};
    work_->speed = {2.0f, 0, 0};
    struct Row {
        std::int32_t angle;
        float magnitude, side;
    };
    // Yaw 0: a stick a quarter turn round points along +z, the side axis.
    const Row rows[] = {
        {0, 1.0f, 0.0f}, {0x4000, 0.5f, 0.5f}, {0x2000, 1.0f, 0.70710678f}, {-0x4000, 1.0f, -1.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.angle);
        StickAngle[0] = r.angle;
        StickMagnitude[0] = r.magnitude;
        PlayerCalcRideAccel(entity_, move_, work_);
        EXPECT_NEAR(work_->inputAccel, r.side, 1e-4f);
        EXPECT_NEAR(work_->accel.z, r.side, 1e-4f);
        EXPECT_NEAR(work_->accel.y, -p.weight, 1e-6f);
    }
}

TEST_F(PathRideTest, RideAccelerationTurnsTheCharacterOntoThePath) {
    work_->ridePath = &kBend;
    work_->groundNormal = {0, 1, 0};
    work_->pathDistance = 15.0f; // the second segment runs along +z
    entity_->rot = {0, 0, 0};
    PlayerCalcRideAccel(entity_, move_, work_);
    // A quarter turn away: at most 0x2000 a frame.
    EXPECT_EQ(static_cast<std::int16_t>(entity_->rot.y), 0x2000);
    PlayerCalcRideAccel(entity_, move_, work_);
    qzVector forward = {1, 0, 0};
    PlayerVecToWorld(&forward, entity_);
    ExpectNear(forward, 0, 0, 1);
    // Off the path's ends there is no direction to follow.
    work_->pathDistance = 25.0f;
    const std::int32_t yaw = entity_->rot.y;
    PlayerCalcRideAccel(entity_, move_, work_);
    EXPECT_EQ(entity_->rot.y, yaw);
}

} // namespace
} // namespace playertest
