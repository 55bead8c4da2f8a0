// The final boss's attacks apart from their tasks: the glide path's typed
// copies and their turn on a three-point path, the orb layout (ring counts,
// sectors, the body kept clear), the orb seed and curve step, and the energy
// ball's orbit and reach.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/arena/low_arena.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/BossLast1/bl1_eff_tube.h"
#include "src/BossLast1/bl1_energy.h"
#include "src/BossLast1/bl1_glidepath.h"
#include "src/BossLast1/bl1_ikura.h"
#include "src/BossLast1/bl1_rules.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pathctrl.h"
#include "src/world/path.h"
#include "src/stage_kit/last_boss/bl1_defend.h"
#include "src/core/game_state.h"

namespace {

class GlidePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
    }
    void TearDown() override { DeferredReleaseTick(1); }
};

// Three points along +x at height 30, leaning 0x1000 about x.
const PathPoint1 kThree[3] = {
    {0x1000, 0, 10.0f, {100.0f, 30.0f, 0.0f}},
    {0x1000, 0x200, 10.0f, {110.0f, 30.0f, 0.0f}},
    {0, 0, 0.0f, {120.0f, 30.0f, 0.0f}},
};

TEST_F(GlidePathTest, TurningAThreePointPathTurnsItsPointsAndUpVectors) {
    const PathRecord path = {kPathAngles, 3, 20.0f, kThree, nullptr};
    struct Case {
        std::int32_t yaw;
        qzVector first; // where point 0 goes
    } const cases[] = {{0, {100, 30, 0}}, {0x4000, {0, 30, -100}}, {0x8000, {-100, 30, 0}}, {-0x4000, {0, 30, 100}}};
    for (const Case& c : cases) {
        PathRecord* copy = BL1GlidePathCopy(&path);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy->points, path.points) << "the copy must own its points";
        BL1GlidePathTurn(copy, c.yaw);
        const auto* p = static_cast<const PathPoint1*>(copy->points);
        EXPECT_NEAR(p[0].position.x, c.first.x, 1e-2f) << c.yaw;
        EXPECT_NEAR(p[0].position.y, c.first.y, 1e-2f) << c.yaw;
        EXPECT_NEAR(p[0].position.z, c.first.z, 1e-2f) << c.yaw;
        const float s = qzSinAng(c.yaw), co = qzCosAng(c.yaw);
        for (int i = 0; i < 3; ++i) {
            const qzVector up = PathUpFromAngles(kThree[i].a, kThree[i].b);
            const qzVector want = {up.x * co + up.z * s, up.y, -up.x * s + up.z * co};
            const qzVector got = PathUpFromAngles(p[i].a, p[i].b);
            EXPECT_NEAR(got.x, want.x, 2e-3f) << c.yaw << " point " << i;
            EXPECT_NEAR(got.y, want.y, 2e-3f) << c.yaw << " point " << i;
            EXPECT_NEAR(got.z, want.z, 2e-3f) << c.yaw << " point " << i;
            EXPECT_FLOAT_EQ(p[i].length, kThree[i].length);
        }
        BL1GlidePathFree(copy);
    }
    EXPECT_FLOAT_EQ(kThree[0].position.x, 100.0f) << "the module's record must stay as it was";
}

TEST_F(GlidePathTest, CopiesAreTypedByPointKind) {
    const PathPoint0 k0[2] = {{{1, 2, 3}}, {{4, 5, 6}}};
    const PathPoint2 k2[2] = {{{0, 1, 0}, 5.0f, {7, 8, 9}}, {{1, 0, 0}, 0.0f, {10, 11, 12}}};
    const PathRecord r0 = {kPathPositions, 2, 0.0f, k0, nullptr};
    const PathRecord r2 = {kPathUpVectors, 2, 5.0f, k2, nullptr};
    const PathRecord rx = {7, 2, 0.0f, k2, nullptr};
    PathRecord* c0 = BL1GlidePathCopy(&r0);
    PathRecord* c2 = BL1GlidePathCopy(&r2);
    PathRecord* cx = BL1GlidePathCopy(&rx);
    ASSERT_TRUE(c0 && c2 && cx);
    // The last point of each kind read back whole: a copy sized by another kind's points would cut it.
    qzVector last;
    ASSERT_TRUE(PathGetPoint(c0, 1, &last));
    EXPECT_FLOAT_EQ(last.z, 6.0f);
    ASSERT_TRUE(PathGetPoint(c2, 1, &last));
    EXPECT_FLOAT_EQ(last.z, 12.0f);
    EXPECT_FLOAT_EQ(static_cast<const PathPoint2*>(c2->points)[1].up.x, 1.0f);
    EXPECT_EQ(cx->points, nullptr) << "an unknown kind gets no points";
    BL1GlidePathTurn(c2, 0x4000);
    EXPECT_NEAR(static_cast<const PathPoint2*>(c2->points)[1].up.z, -1.0f, 1e-4f);
    for (PathRecord* c : {c0, c2, cx}) BL1GlidePathFree(c);
}

TEST_F(GlidePathTest, RunningLightEndsOnReachingTheLastSegment) {
    const PathRecord path = {kPathAngles, 3, 20.0f, kThree, nullptr};
    float at[3];
    int segment = -1;
    ASSERT_TRUE(BL1TubeRunnerAt(&path, 0.0f, at, &segment));
    EXPECT_FLOAT_EQ(at[0], 100.0f);
    ASSERT_TRUE(BL1TubeRunnerAt(&path, 9.0f, at, &segment));
    EXPECT_FLOAT_EQ(at[0], 109.0f);
    EXPECT_EQ(segment, 0);
    EXPECT_FALSE(BL1TubeRunnerAt(&path, 10.0f, at, &segment)) << "segment 1 is the last";
}

TEST_F(GlidePathTest, ChainIsSingleAndGoesWholeWithTheLastPathClearingTheRide) {
    TaskDeleteAll();
    EntityData player{};
    EntityData* saved = PlayerEntities[0];
    PlayerEntities[0] = &player;
    const PathRecord path = {kPathAngles, 3, 20.0f, kThree, NullTaskFunc};
    const PathRecord* list[4] = {&path, &path, &path, &path};
    Task* head = BL1GlidePathCreate(list, 4, 0x4000, false);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(BL1GlidePathCount(), 4);
    EXPECT_EQ(BL1GlidePathCreate(list, 1, 0, true), nullptr) << "a second chain while one exists";
    EXPECT_EQ(BL1GlidePathCount(), 4);
    player.flags = 0x2000;
    BL1GlidePathDelete();
    EXPECT_EQ(player.flags & 0x2000, 0x2000) << "asking for the end clears nothing yet";
    // Each path's end deletes the next; the last one clears the ride.
    TaskRunAll();
    EXPECT_EQ(BL1GlidePathHead(), nullptr);
    EXPECT_EQ(player.flags & 0x2000, 0) << "the last path must clear the ride";
    EXPECT_NE(BL1GlidePathCreate(list, 1, 0, true), nullptr) << "a new chain once the old one is gone";
    TaskDeleteAll();
    PlayerEntities[0] = saved;
}

TEST(BossLast1Orbs, SeedAdvancesInUnsigned32Bits) {
    // 2 × 1103515245 + 12345 leaves a signed word's range.
    EXPECT_EQ(BL1OrbSeedNext(0u), 12345u);
    EXPECT_EQ(BL1OrbSeedNext(1u), 1103527590u);
    EXPECT_EQ(BL1OrbSeedNext(2u), 2207042835u);
    EXPECT_EQ(BL1OrbSeedNext(0xFFFFFFFFu), 0xFFFFFFFFu * 1103515245u + 12345u);
}

TEST(BossLast1Orbs, CurveStepIsFiniteAtItsOwnTarget) {
    struct Case {
        float d;
        float step;
    } const cases[] = {{0.0f, 4.5f}, {0.5f, 4.5f}, {1.0f, 4.5f}, {3.0f, 0.5f}, {150.0f, 4.5f / 22500.0f}};
    for (const Case& c : cases) {
        const float s = BL1OrbCurveStep(c.d);
        EXPECT_TRUE(std::isfinite(s)) << c.d;
        EXPECT_FLOAT_EQ(s, c.step) << c.d;
    }
}

TEST(BossLast1Orbs, RingCountsOfEachVariant) {
    struct Case {
        int total;
        int counts[4];
    } const cases[] = {{80, {16, 28, 28, 8}}, {55, {11, 19, 19, 5}}, {10, {2, 3, 3, 1}}, {9, {1, 4, 4, 0}}};
    for (const Case& c : cases) {
        int out[4];
        BL1OrbRingCounts(c.total, out);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.counts[i]) << c.total << " ring " << i;
    }
}

TEST(BossLast1Orbs, SectorLimits) {
    struct Case {
        std::int32_t a;
        int sector;
    } const cases[] = {{0, 0},      {0x2BFF, 0}, {0x2C00, 1}, {0x3FFF, 1}, {0x4000, 2}, {0x7FFE, 3},
                       {0x7FFF, 4}, {0xD3FF, 6}, {0xD400, 7}, {0xFFFF, 7}, {-1, 7},     {0x10000, 0}};
    for (const Case& c : cases) EXPECT_EQ(BL1OrbSector(c.a), c.sector) << std::hex << c.a;
}

TEST(BossLast1Orbs, LayoutFillsItsRingsAndKeepsOutOfTheBody) {
    platform::crt::Srand(1);
    const BL1BodySphere body[1] = {{{150.0f, 30.0f, 0.0f}, 60.0f}};
    struct Case {
        int variant;
        int total;
        int counts[4];
    } const cases[] = {{0, 80, {16, 28, 28, 8}}, {1, 54, {11, 19, 19, 5}}};
    for (const Case& c : cases) {
        const std::vector<BL1OrbPlace> orbs = BL1OrbLayout(c.variant, 0, false, body, 1);
        ASSERT_EQ(static_cast<int>(orbs.size()), c.total) << c.variant;
        int counts[4] = {};
        for (const BL1OrbPlace& o : orbs) {
            ++counts[o.ring];
            const float dx = o.position.x - 150.0f, dy = o.position.y - 30.0f, dz = o.position.z;
            EXPECT_GE(std::sqrt(dx * dx + dy * dy + dz * dz), 60.0f - 1e-2f) << "an orb inside the body";
            // Laid about the front: within half the arc of angle 0.
            const std::int32_t a = static_cast<std::int32_t>(std::atan2(-o.position.z, o.position.x) * kQzAngPerRad);
            EXPECT_LE(std::abs(a), c.variant ? 0x1E00 : 0x1400) << c.variant;
        }
        for (int i = 0; i < 4; ++i) EXPECT_EQ(counts[i], c.counts[i]) << c.variant << " ring " << i;
    }
}

TEST(BossLast1Energy, OrbitKeepsTheRadiusAndTheVelocityHeight) {
    struct Case {
        float speed;
        bool turned;
        float factor;
    } const cases[] = {{4.0f, false, 0.9f}, {5.0f, true, 1.75f}, {4.5f, false, 2.5f}};
    for (const Case& c : cases) {
        const std::int32_t step = BL1EnergyOrbitSetup(c.speed, c.turned);
        EXPECT_EQ(step < 0, c.turned);
        qzVector pos = {0.0f, 20.0f, 120.0f};
        qzVector vel = {1.0f, -0.5f, 0.0f};
        BL1EnergyOrbitStep(pos, vel, step, c.factor, c.factor);
        EXPECT_NEAR(BL1CentreDistance(pos), 120.0f, 1e-2f);
        EXPECT_FLOAT_EQ(pos.y, 20.0f);
        EXPECT_FLOAT_EQ(vel.y, -0.5f);
        EXPECT_NEAR(std::sqrt(vel.x * vel.x + vel.z * vel.z), 1.0f, 1e-4f);
        // A step of `speed` along the tangent at 200: the angle turned.
        EXPECT_NEAR(std::abs(BL1AngleDiff({0.0f, 0.0f, 120.0f}, pos)), std::atan2(c.speed, 200.0f) * kQzAngPerRad, 2.0f);
        // Twice the speed factor, twice the turn.
        qzVector p2 = {0.0f, 20.0f, 120.0f}, v2 = {0, 0, 0};
        BL1EnergyOrbitStep(p2, v2, step, 2.0f * c.factor, c.factor);
        EXPECT_NEAR(std::abs(BL1AngleDiff({0.0f, 0.0f, 120.0f}, p2)), 2.0f * std::abs(step), 3.0f);
    }
}

TEST(BossLast1Energy, BallReachByHeightAndAction) {
    const qzVector ball = {0.0f, 10.0f, 100.0f};
    struct Case {
        bool high;
        float dz;
        int action;
        bool hits;
    } const cases[] = {
        {false, 35.0f, 0, true},  {false, 35.2f, 0, false}, {true, 38.9f, 0, true},  {true, 39.1f, 0, false},
        {false, 10.0f, 62, true}, {true, 10.0f, 60, true},  {true, 10.0f, 61, false}, {true, 10.0f, 64, false},
        {true, 10.0f, 65, true},  {true, 10.0f, 66, false}, {true, 10.0f, 68, false}, {true, 10.0f, 69, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BL1EnergyBallHits(ball, c.high, {0.0f, 10.0f, 100.0f + c.dz}, c.action), c.hits)
            << c.high << " " << c.dz << " " << c.action;
}

} // namespace

namespace {

TEST_F(GlidePathTest, ContactEffectIsSingleAndSparksTenTimesAtMost) {
    TaskDeleteAll();
    Task* first = BL1DefendCtlCreate({0.0f, 10.0f, 0.0f}, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->entity->scale.y, 1.0f) << "no direction reads as up";
    EXPECT_EQ(first->entity->rot.x, 0);
    int frames = 0;
    bool refused = true;
    for (; frames < 60 && first->exec != TaskDelete; ++frames) {
        TaskRunAll();
        ++StageFrameCounter;
        if (BL1DefendShield() && BL1DefendCtlCreate({5.0f, 10.0f, 0.0f}, nullptr)) refused = false;
    }
    EXPECT_TRUE(refused) << "a second contact while the effect runs";
    EXPECT_EQ(frames, 41);
    EXPECT_LE(BL1DefendSparks(first), 10);
    EXPECT_GE(BL1DefendSparks(first), 9);
    TaskRunAll();
    EXPECT_EQ(BL1DefendShield(), nullptr) << "the controller's end frees the registration";
    EXPECT_NE(BL1DefendCtlCreate({0.0f, 10.0f, 0.0f}, nullptr), nullptr);
    TaskDeleteAll();
}

} // namespace
