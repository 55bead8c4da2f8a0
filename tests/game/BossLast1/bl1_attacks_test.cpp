// The final boss's attacks apart from their tasks: the glide path's typed
// copies and their turn on a three-point path, the orb layout (ring counts,
// sectors, the body kept clear), the orb seed and curve step, and the energy
// ball's orbit and reach; and with their tasks: the contact effect's spark
// base and shield frames, the orbs' breathing, wobble, launch byte, trail
// colours, puff blink and updraft bob, the updraft variant's swirl and wait,
// the energy ball's animation, hum and tint, and the breath colours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/arena/low_arena.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "graphics/model/qz_chunk_model.h"
#include "src/BossLast1/bl1_camera.h"
#include "src/BossLast1/bl1_eff_smoke.h"
#include "src/BossLast1/bl1_eff_tube.h"
#include "src/BossLast1/bl1_energy.h"
#include "src/BossLast1/bl1_glidepath.h"
#include "src/BossLast1/bl1_ikura.h"
#include "src/BossLast1/bl1_rules.h"
#include "src/BossLast1/boss_l1.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pathctrl.h"
#include "src/world/path.h"
#include "src/stage_kit/last_boss/bl1_defend.h"
#include "src/stage_kit/last_boss/lb_effect_draw.h"
#include "src/core/game_state.h"

namespace {

// Sets up the low arena and the allocator for every test that creates tasks or allocates from the
// arena, so the contact, orb and energy tests use it as well as the glide path's.
class GlidePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
    }
    // Runs the deferred releases on by a tick, so that they don't wait into the next test.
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
        // A yaw maps (x, z) to (x cos + z sin, -x sin + z cos): a quarter turn of 0x4000 takes
        // (100, 30, 0) to (0, 30, -100). The height never changes.
        std::int32_t yaw;
        qzVector first; // where point 0 goes
    } const cases[] = {{0, {100, 30, 0}}, {0x4000, {0, 30, -100}}, {0x8000, {-100, 30, 0}}, {-0x4000, {0, 30, 100}}};
    for (const Case& c : cases) {
        // A new copy for each case, or the turns would add up from one yaw to the next.
        PathRecord* copy = BL1GlidePathCopy(&path);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy->points, path.points) << "the copy must own its points";
        BL1GlidePathTurn(copy, c.yaw);
        const auto* p = static_cast<const PathPoint1*>(copy->points);
        EXPECT_NEAR(p[0].position.x, c.first.x, 1e-2f) << c.yaw;
        EXPECT_NEAR(p[0].position.y, c.first.y, 1e-2f) << c.yaw;
        EXPECT_NEAR(p[0].position.z, c.first.z, 1e-2f) << c.yaw;
        const float s = qzSinAng(c.yaw), co = qzCosAng(c.yaw);
        // The up vectors are compared, not the stored angles, because different angle pairs can
        // describe the same vector. One angle unit is about 0.0001 radian, so whole-number angles
        // fit well within the tolerance.
        for (int i = 0; i < 3; ++i) {
            const qzVector up = PathUpFromAngles(kThree[i].a, kThree[i].b);
            const qzVector want = {up.x * co + up.z * s, up.y, -up.x * s + up.z * co};
            const qzVector got = PathUpFromAngles(p[i].a, p[i].b);
            EXPECT_NEAR(got.x, want.x, 2e-3f) << c.yaw << " point " << i;
            EXPECT_NEAR(got.y, want.y, 2e-3f) << c.yaw << " point " << i;
            EXPECT_NEAR(got.z, want.z, 2e-3f) << c.yaw << " point " << i;
            // Turning is rigid, so each segment keeps its length.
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
    // Kind 7 is none of the known kinds. The record has a points pointer and a count of 2, yet its
    // copy must come back without points, as their size can't be known.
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
    // The up vector (1, 0, 0) turned by 0x4000 has z = -1 × sin 90° = -1, so kind 2 has its stored
    // vector turned directly, with no angles involved.
    BL1GlidePathTurn(c2, 0x4000);
    EXPECT_NEAR(static_cast<const PathPoint2*>(c2->points)[1].up.z, -1.0f, 1e-4f);
    // The copy without points goes through the same free as the others.
    for (PathRecord* c : {c0, c2, cx}) BL1GlidePathFree(c);
}

// The distance is measured along the path: 9.0 lies in segment 0 at x = 100 + 9 = 109. At 10.0 the
// runner would enter segment 1, the last of a three-point path, and the call returns false there
// although the path's length is 20.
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
    // The end of the chain clears a bit in the slot 0 player's flags, so a local player stands in
    // for the test.
    PlayerEntities[0] = &player;
    const PathRecord path = {kPathAngles, 3, 20.0f, kThree, NullTaskFunc};
    const PathRecord* list[4] = {&path, &path, &path, &path};
    Task* head = BL1GlidePathCreate(list, 4, 0x4000, false);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(BL1GlidePathCount(), 4);
    // The refused call must leave the running chain whole, which the unchanged count of 4
    // confirms.
    EXPECT_EQ(BL1GlidePathCreate(list, 1, 0, true), nullptr) << "a second chain while one exists";
    EXPECT_EQ(BL1GlidePathCount(), 4);
    // 0x2000 is the ride's bit in the player's flags. It is set by hand, so its later absence can
    // only come from the chain's end.
    player.flags = 0x2000;
    BL1GlidePathDelete();
    EXPECT_EQ(player.flags & 0x2000, 0x2000) << "asking for the end clears nothing yet";
    // Each path's end deletes the next; the last one clears the ride.
    TaskRunAll();
    EXPECT_EQ(BL1GlidePathHead(), nullptr);
    EXPECT_EQ(player.flags & 0x2000, 0) << "the last path must clear the ride";
    EXPECT_NE(BL1GlidePathCreate(list, 1, 0, true), nullptr) << "a new chain once the old one is gone";
    // Tasks first, then the slot: a path that ends may still write to the player in slot 0, and
    // that must not be a restored pointer.
    TaskDeleteAll();
    PlayerEntities[0] = saved;
}

TEST(BossLast1Orbs, SeedAdvancesInUnsigned32Bits) {
    // 2 × 1103515245 + 12345 leaves a signed word's range.
    EXPECT_EQ(BL1OrbSeedNext(0u), 12345u);
    EXPECT_EQ(BL1OrbSeedNext(1u), 1103527590u);
    EXPECT_EQ(BL1OrbSeedNext(2u), 2207042835u);
    // The expected value uses the same unsigned arithmetic and wraps with it: 0xFFFFFFFF acts as
    // -1, giving -1103515245 + 12345 modulo 2^32, which is 3191464396.
    EXPECT_EQ(BL1OrbSeedNext(0xFFFFFFFFu), 0xFFFFFFFFu * 1103515245u + 12345u);
}

TEST(BossLast1Orbs, CurveStepIsFiniteAtItsOwnTarget) {
    // The step is 4.5 divided by the squared distance, with distances under 1 counted as 1. So 3
    // gives 4.5 / 9 = 0.5, and 0 gives 4.5 where a plain division would be infinite.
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
    // The first ring takes a fifth and the last a tenth, both rounded down, and the two middle
    // rings halve the rest. For 55 that is 11 and 5, then 39 / 2 = 19 each: 54 in all, as the odd
    // one is dropped. For 9 it is 1 and 0, then 4 and 4.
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
    // Each limit is tested on its last and first value: 0x2BFF is still sector 0 and 0x2C00 is
    // sector 1. Only the low 16 bits count, so -1 reads as 0xFFFF in sector 7 and 0x10000 as 0.
    struct Case {
        std::int32_t a;
        int sector;
    } const cases[] = {{0, 0},      {0x2BFF, 0}, {0x2C00, 1}, {0x3FFF, 1}, {0x4000, 2}, {0x7FFE, 3},
                       {0x7FFF, 4}, {0xD3FF, 6}, {0xD400, 7}, {0xFFFF, 7}, {-1, 7},     {0x10000, 0}};
    for (const Case& c : cases) EXPECT_EQ(BL1OrbSector(c.a), c.sector) << std::hex << c.a;
}

TEST(BossLast1Orbs, LayoutFillsItsRingsAndKeepsOutOfTheBody) {
    // A fixed seed makes the random layout the same on each run, so a failure can be repeated.
    platform::crt::Srand(1);
    const BL1BodySphere body[1] = {{{150.0f, 30.0f, 0.0f}, 60.0f}};
    struct Case {
        int variant;
        // Variant 1 ends with 54 orbs, not 55, because halving its middle rings drops one.
        int total;
        int counts[4];
    } const cases[] = {{0, 80, {16, 28, 28, 8}}, {1, 54, {11, 19, 19, 5}}};
    for (const Case& c : cases) {
        const std::vector<BL1OrbPlace> orbs = BL1OrbLayout(c.variant, 0, false, body, 1);
        ASSERT_EQ(static_cast<int>(orbs.size()), c.total) << c.variant;
        int counts[4] = {};
        for (const BL1OrbPlace& o : orbs) {
            // The ring is used as an index, so it has to lie between 0 and 3.
            ++counts[o.ring];
            const float dx = o.position.x - 150.0f, dy = o.position.y - 30.0f, dz = o.position.z;
            // An orb may touch the sphere's surface; the small allowance is for rounding in the
            // square root.
            EXPECT_GE(std::sqrt(dx * dx + dy * dy + dz * dz), 60.0f - 1e-2f) << "an orb inside the body";
            // Laid about the front: within half the arc of angle 0.
            const std::int32_t a = static_cast<std::int32_t>(std::atan2(-o.position.z, o.position.x) * kQzAngPerRad);
            // 0x1400 is 28.125 degrees and 0x1E00 is 42.1875, each allowed to either side of the
            // front.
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
        // The setup turns the speed into a whole angle step whose sign carries the direction: 4.0
        // gives atan(4 / 200), about 209 units of the 65536 in a circle, and a turned orbit makes
        // it negative.
        const std::int32_t step = BL1EnergyOrbitSetup(c.speed, c.turned);
        EXPECT_EQ(step < 0, c.turned);
        qzVector pos = {0.0f, 20.0f, 120.0f};
        qzVector vel = {1.0f, -0.5f, 0.0f};
        // The last two arguments act as a ratio. Equal factors give a ratio of 1 and exactly one
        // step, whatever the factor is.
        BL1EnergyOrbitStep(pos, vel, step, c.factor, c.factor);
        EXPECT_NEAR(BL1CentreDistance(pos), 120.0f, 1e-2f);
        EXPECT_FLOAT_EQ(pos.y, 20.0f);
        EXPECT_FLOAT_EQ(vel.y, -0.5f);
        // The flat part of the velocity began with length 1 and must keep it: the step turns the
        // velocity along with the position and does not rescale it.
        EXPECT_NEAR(std::sqrt(vel.x * vel.x + vel.z * vel.z), 1.0f, 1e-4f);
        // A step of `speed` along the tangent at 200: the angle turned.
        EXPECT_NEAR(std::abs(BL1AngleDiff({0.0f, 0.0f, 120.0f}, pos)), std::atan2(c.speed, 200.0f) * kQzAngPerRad, 2.0f);
        // Twice the speed factor, twice the turn.
        qzVector p2 = {0.0f, 20.0f, 120.0f}, v2 = {0, 0, 0};
        BL1EnergyOrbitStep(p2, v2, step, 2.0f * c.factor, c.factor);
        // The tolerance is three units, since the result is read back as an angle from rounded
        // floats.
        EXPECT_NEAR(std::abs(BL1AngleDiff({0.0f, 0.0f, 120.0f}, p2)), 2.0f * std::abs(step), 3.0f);
    }
}

TEST(BossLast1Energy, BallReachByHeightAndAction) {
    const qzVector ball = {0.0f, 10.0f, 100.0f};
    // The positions differ in z alone, so dz is the whole distance: a low ball reaches past 35.0
    // but not to 35.2, a high one past 38.9 but not to 39.1. Inside the reach, some actions escape
    // a high ball: the rows put 61, 64, 66 and 68 beside 60, 65 and 69, which are hit. A low ball
    // still hits at action 62.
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
    // With no direction given, the effect stands upright, hence the y scale of 1 and no pitch.
    Task* first = BL1DefendCtlCreate({0.0f, 10.0f, 0.0f}, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->entity->scale.y, 1.0f) << "no direction reads as up";
    EXPECT_EQ(first->entity->rot.x, 0);
    int frames = 0;
    bool refused = true;
    // The controller marks its end by switching its exec to TaskDelete, which is what stops the
    // loop; the limit of 60 keeps a controller that never ends from hanging the test.
    for (; frames < 60 && first->exec != TaskDelete; ++frames) {
        TaskRunAll();
        // No game loop runs here, so the stage's frame counter has to be advanced by hand after
        // each pass over the tasks.
        ++StageFrameCounter;
        // A second effect is tried only while a shield is registered. One successful creation is
        // enough to clear the flag for good.
        if (BL1DefendShield() && BL1DefendCtlCreate({5.0f, 10.0f, 0.0f}, nullptr)) refused = false;
    }
    EXPECT_TRUE(refused) << "a second contact while the effect runs";
    EXPECT_EQ(frames, 41);
    EXPECT_LE(BL1DefendSparks(first), 10);
    EXPECT_GE(BL1DefendSparks(first), 9);
    // The loop stops with the controller marked but still present. This further run carries out
    // the deletion, and only then is the registration empty and a new effect accepted.
    TaskRunAll();
    EXPECT_EQ(BL1DefendShield(), nullptr) << "the controller's end frees the registration";
    EXPECT_NE(BL1DefendCtlCreate({0.0f, 10.0f, 0.0f}, nullptr), nullptr);
    TaskDeleteAll();
}

} // namespace

namespace {

// The level-3 tasks named `name` (the contact effect's sparks and shield).
std::vector<Task*> TasksNamed(const char* name) {
    std::vector<Task*> out;
    Task* first = TaskLevelHeads[3];
    // The level's list is a ring whose last task points back to the first, so the walk stops when
    // the next one would be the head. An empty level gives an empty result.
    for (Task* t = first; t; t = t->next == first ? nullptr : t->next)
        if (t->name && std::string(t->name) == name) out.push_back(t);
    return out;
}

TEST(BossLast1Contact, SparkBaseIsTwoAlongTheDirectionWhateverItsLength) {
    const qzVector point = {10.0f, 20.0f, -30.0f};
    // The direction is brought to length 1 and doubled: (-3, 0, 4) has length 5, so the base moves
    // by (-1.2, 0, 1.6) to (8.8, 20, -28.4). A zero direction can't be normalised and leaves the
    // point where it is.
    struct Case {
        qzVector direction;
        qzVector base;
    } const cases[] = {
        {{0.0f, 1.0f, 0.0f}, {10.0f, 22.0f, -30.0f}},    // phase 1's unit vector
        {{0.0f, 0.0f, 45.0f}, {10.0f, 20.0f, -28.0f}},   // phase 2's push: length distance + 10
        {{-3.0f, 0.0f, 4.0f}, {8.8f, 20.0f, -28.4f}},    // 3-4-5
        {{0.0f, -0.5f, 0.0f}, {10.0f, 18.0f, -30.0f}},   // shorter than one
        {{0.0f, 0.0f, 0.0f}, {10.0f, 20.0f, -30.0f}},    // none: the point itself
    };
    for (const Case& c : cases) {
        const qzVector b = BL1DefendSparkBase(point, c.direction);
        EXPECT_NEAR(b.x, c.base.x, 1e-4f) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
        EXPECT_NEAR(b.y, c.base.y, 1e-4f) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
        EXPECT_NEAR(b.z, c.base.z, 1e-4f) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
    }
}

TEST_F(GlidePathTest, SparksOfALongPushStartNearTheContact) {
    TaskDeleteAll();
    // A push vector of length 60 (a contact 50 from the shape's centre).
    const qzVector point = {100.0f, 40.0f, 0.0f};
    const qzVector push = {60.0f, 0.0f, 0.0f};
    Task* ctl = BL1DefendCtlCreate(point, &push);
    ASSERT_NE(ctl, nullptr);
    std::set<Task*> seen;
    // Forty frames stay within the 41 for which the contact effect runs.
    for (int f = 0; f < 40; ++f) {
        TaskRunAll();
        ++StageFrameCounter;
        for (Task* s : TasksNamed("BL1DefendPikaExec")) {
            // A spark is measured once, on the first frame it is found, and skipped afterwards.
            if (!seen.insert(s).second) continue; // sparks stay where they start
            const float dx = s->entity->pos.x - point.x, dy = s->entity->pos.y - point.y, dz = s->entity->pos.z - point.z;
            // 2.0 along the push, then 4-5 out: at most 7 from the contact
            // (a base along the whole push would put them 120 away).
            EXPECT_LE(std::sqrt(dx * dx + dy * dy + dz * dz), 7.0f + 1e-3f);
        }
    }
    // Without this count the distance check could pass by never finding a spark, for example after
    // a change of the task's name.
    EXPECT_GE(seen.size(), 9u);
    TaskDeleteAll();
}

TEST_F(GlidePathTest, ShieldFrameGoesUpEveryThirdFrameThenFades) {
    TaskDeleteAll();
    ASSERT_NE(BL1DefendCtlCreate({0.0f, 10.0f, 0.0f}, nullptr), nullptr);
    TaskRunAll();
    Task* shield = BL1DefendShield();
    ASSERT_NE(shield, nullptr);
    // Hand-worked: the timer starts at 2, counts 2, 1, 0, and the frame goes
    // up on the frame after it reached 0; frame 7 after 21 runs.
    EntityData* e = shield->entity;
    // The shield may have moved on during the run that created it, so its frame and timer are put
    // back to the start the hand-worked table assumes.
    e->index = 0;
    e->counter = 2;
    struct Step {
        int runs;
        int frame;
    } const steps[] = {{2, 0}, {1, 1}, {2, 1}, {1, 2}, {14, 6}, {1, 7}};
    // The runs add up to 2, 3, 5, 6, 20 and 21: the frame changes on runs 3 and 6 and stands at 7
    // on run 21, which is 7 × 3.
    int total = 0;
    for (const Step& s : steps) {
        // The shield's exec is called directly, so the controller and the sparks stand still and
        // can't end the shield early.
        for (int i = 0; i < s.runs; ++i) shield->exec(shield);
        total += s.runs;
        EXPECT_EQ(e->index, s.frame) << "after " << total << " runs";
    }
    // From frame 7 the alpha falls 0.1 a run from 0.8 and the shield ends
    // below 0.1: seven runs in single precision (0.8 - 7 × 0.1 = 0.0999999).
    int fade = 0;
    // The limit of 20 stops the loop if the fade never reaches its end; the count below would then
    // fail.
    while (shield->exec != TaskDelete && fade < 20) {
        shield->exec(shield);
        ++fade;
    }
    EXPECT_EQ(fade, 7);
    TaskDeleteAll();
}

TEST_F(GlidePathTest, MaterialAlphaTintTakesTheDiffuseMaterialsAndPutsThemBack) {
    // A diffuse material (alpha 0xFF in the high byte of its second colour
    // word), the tiny texture, a strip chunk header would follow; an ambient
    // material (type 18) whose words are not a diffuse colour; a second
    // diffuse material with alpha 0x80; the end.
    const std::uint16_t words[] = {17u, 2u, 0x2211u, 0xFF33u, 8u, 5u, 18u, 2u, 0x4444u, 0x5555u,
                                   17u, 2u, 0x6666u, 0x8077u, 255u};
    auto* plist = static_cast<std::uint16_t*>(platform::LowAlloc(sizeof words));
    ASSERT_NE(plist, nullptr);
    std::memcpy(plist, words, sizeof words);
    qzChunkModel model{};
    model.plist = plist;
    // The returned record holds the alphas as they were before the change, and it is the only way
    // back to them. The count of 2 shows that the ambient material was passed over.
    const LastBossMaterialAlphas saved = LastBossChunkAlphaSet(&model, 0x40);
    EXPECT_EQ(saved.count, 2);
    // The alpha is the high byte of the word, so 0xFF33 becomes 0x4033 and the low byte stays.
    EXPECT_EQ(plist[3], 0x4033u) << "the first diffuse alpha, blue kept";
    EXPECT_EQ(plist[9], 0x5555u) << "an ambient material is left alone";
    EXPECT_EQ(plist[13], 0x4077u);
    // This call's own record is dropped on purpose: it would hold 0x40, while the first record
    // still has the true alphas 0xFF and 0x80.
    LastBossChunkAlphaSet(&model, 300); // kept within a byte
    EXPECT_EQ(plist[3], 0xFF33u);
    LastBossChunkAlphaRestore(&model, saved);
    // The whole stream is compared, so a stray write to a header or to the ambient material would
    // show as well.
    EXPECT_EQ(std::memcmp(plist, words, sizeof words), 0) << "put back as it was";
    platform::LowFree(plist);
}

TEST_F(GlidePathTest, ChunkTextureNumberKeepsItsFlagBit) {
    // Material (header, size 2, two colour words), two null chunks, the
    // tiny-texture chunk and its word, then the end; the models' fields are
    // 32-bit, so both streams live in the low arena.
    const std::uint16_t texturedWords[] = {17u, 2u, 0x1234u, 0x5678u, 0u, 0u, 8u, 0x4003u, 255u};
    // The same material, but followed by a strip in place of the texture chunk, so the search has
    // to reach the end without a match.
    const std::uint16_t plainWords[] = {17u, 2u, 0x1234u, 0x5678u, 64u | 0x100u, 1u, 0u, 255u};
    auto* textured = static_cast<std::uint16_t*>(platform::LowAlloc(sizeof texturedWords));
    auto* plain = static_cast<std::uint16_t*>(platform::LowAlloc(sizeof plainWords));
    ASSERT_TRUE(textured && plain);
    std::memcpy(textured, texturedWords, sizeof texturedWords);
    std::memcpy(plain, plainWords, sizeof plainWords);
    qzChunkModel withTexture{};
    withTexture.plist = textured;
    qzChunkModel without{};
    without.plist = plain;
    // The texture word keeps its number in the low 14 bits and a flag at 0x4000. Setting 7 gives
    // 0x4007, and the largest number, 0x3FFF, fills the word to 0x7FFF without touching the top
    // bit.
    struct Case {
        int texture;
        int word;
    } const cases[] = {{0, 0x4000}, {7, 0x4007}, {13, 0x400D}, {0x3FFF, 0x7FFF}};
    for (const Case& c : cases) {
        LastBossChunkTextureSet(&withTexture, c.texture);
        EXPECT_EQ(LastBossChunkTexture(&withTexture), c.word) << c.texture;
    }
    LastBossChunkTextureSet(&without, 5);
    // -1 means that no texture chunk was found; a real word can't be mistaken for it.
    EXPECT_EQ(LastBossChunkTexture(&without), -1);
    EXPECT_EQ(plain[4], 64u | 0x100u) << "a model without the chunk is left alone";
    // A null model has to be accepted and ignored.
    LastBossChunkTextureSet(nullptr, 5);
    platform::LowFree(textured);
    platform::LowFree(plain);
}

// Fixed draws in place of the random source, so that the expected steps can be worked out by hand.
float RandHalf() { return 0.5f; }
float RandZero() { return 0.0f; }
float RandHigh() { return 0.9f; }

TEST(BossLast1Orbs, BreathingSizeSteps) {
    // A growing step is 0.04 - 0.01 × draw and a shrinking one -0.005 + 0.003 × draw: a draw of
    // 0.5 gives 0.035 and -0.0035. The new step is applied in the same call, so a size of 0.4 with
    // a draw of 0.9 goes straight to 0.431.
    struct Case {
        float size, step;
        float (*rand)();
        float newSize, newStep;
    } const cases[] = {
        {1.0f, 0.0f, RandHalf, 1.035f, 0.035f},    // no step yet: a growing one
        {1.0f, 0.02f, RandHalf, 1.02f, 0.02f},     // between 0.9 and 1.1: kept
        {1.1f, 0.02f, RandHalf, 1.0965f, -0.0035f}, // at 1.1: shrinking
        {1.2f, 0.02f, RandZero, 1.195f, -0.005f},
        {0.9f, -0.004f, RandZero, 0.94f, 0.04f},   // at 0.9 on the 20 % draw (0.0 < 0.2)
        {0.9f, -0.004f, RandHigh, 0.896f, -0.004f}, // at 0.9, the draw missed
        {0.4f, -0.004f, RandHigh, 0.431f, 0.031f}, // below 0.5 always
        {0.91f, -0.004f, RandZero, 0.906f, -0.004f}, // above 0.9: no new step
    };
    for (const Case& c : cases) {
        // The step is passed by reference and rewritten, so the table's constant value is copied
        // first.
        float step = c.step;
        EXPECT_NEAR(BL1IkuraOrbSize(c.size, step, c.rand), c.newSize, 1e-5f) << c.size << " " << c.step;
        EXPECT_NEAR(step, c.newStep, 1e-5f) << c.size << " " << c.step;
    }
}

TEST(BossLast1Orbs, WobbleStepGrowsWithTheOuterScale) {
    // The step is 4096 + 20480 × (outer - 1): 1.1 adds 2048 for 6144 and 0.9 takes 2048 off. The
    // sum wraps at 16 bits, so 0xFF00 + 0x1800 = 0x11700 becomes 0x1700.
    struct Case {
        std::int32_t wobble;
        float outer;
        std::int32_t next;
    } const cases[] = {{0, 1.0f, 4096},   {0, 1.1f, 6144},   {0, 0.9f, 2048}, {100, 1.25f, 100 + 4096 + 5120},
                       {0xF000, 1.0f, 0}, {0xFF00, 1.1f, 0x1700}};
    for (const Case& c : cases) EXPECT_EQ(BL1IkuraWobbleStep(c.wobble, c.outer), c.next) << c.wobble << " " << c.outer;
}

TEST(BossLast1Orbs, LaunchMakesAttackAndDefenceThreeKeepingTheHurtBit) {
    // The launch fills the low four bits, two fields of 3, and leaves the upper ones alone: 0x21
    // keeps its 0x20 and becomes 0x2F. A second launch changes nothing.
    EXPECT_EQ(BL1IkuraLaunchDamage(0x21), 0x2F);
    EXPECT_EQ(BL1IkuraLaunchDamage(0x2F), 0x2F);
    EXPECT_EQ(BL1IkuraLaunchDamage(0xC0), 0xCF);
    EXPECT_EQ(BL1IkuraLaunchDamage(0x00), 0x0F);
}

TEST(BossLast1Orbs, TrailColoursFadeOverTwentyOneEntries) {
    // Only the alpha byte moves. It is full at age 0, holds at 0xE0 from 1 to 6, then loses 0x10
    // an entry: age 19 has 0xD0 - 12 × 0x10 = 0x10. From 20 on the whole word is 0, the colour
    // included.
    struct Case {
        int age;
        std::uint32_t argb;
    } const cases[] = {{0, 0xFF330011u}, {1, 0xE0330011u}, {6, 0xE0330011u}, {7, 0xD0330011u},
                       {8, 0xC0330011u}, {19, 0x10330011u}, {20, 0u},         {21, 0u}};
    for (const Case& c : cases) EXPECT_EQ(BL1IkuraTrailColour(c.age), c.argb) << c.age;
}

TEST(BossLast1Orbs, PuffsBlinkInTheFirstHalfOfEachPeriod) {
    // The remainder of the time left by the period decides: 34 leaves 4, under half of 10, and is
    // shown; 35 leaves 5 and is hidden. A period of 0 hides the puff and must never reach the
    // division.
    struct Case {
        int left, blink;
        bool shown;
    } const cases[] = {{30, 10, true}, {34, 10, true}, {35, 10, false}, {39, 10, false},
                       {60, 6, true},  {62, 6, true},  {63, 6, false},  {5, 0, false}};
    for (const Case& c : cases) EXPECT_EQ(BL1IkuraPuffShown(c.left, c.blink), c.shown) << c.left << "/" << c.blink;
}

TEST(BossLast1Orbs, DirectionToAngles) {
    // Yaw is measured from +z towards +x, and a positive pitch looks down: (0, -3, 0) gives 0x4000
    // and (0, 4, 4), 45 degrees up, gives -0x2000. The length of the vector has no influence.
    struct Case {
        qzVector d;
        std::int32_t pitch, yaw;
    } const cases[] = {{{0, 0, 5}, 0, 0}, {{5, 0, 0}, 0, 0x4000}, {{0, 0, -2}, 0, 0x8000},
                       {{0, -3, 0}, 0x4000, 0}, {{0, 4, 4}, -0x2000, 0}};
    for (const Case& c : cases) {
        // Started at 7 so that the zero roll below proves the function wrote it.
        qzAngle3 a = {7, 7, 7};
        BL1DirToAngles(c.d, &a);
        EXPECT_NEAR(a.x, c.pitch, 1) << c.d.x << " " << c.d.y << " " << c.d.z;
        // Yaws are compared by size because a half turn may come back as 0x8000 or as -0x8000.
        EXPECT_NEAR(std::abs(a.y), std::abs(c.yaw), 1) << c.d.x << " " << c.d.y << " " << c.d.z;
        EXPECT_EQ(a.z, 0);
    }
    qzAngle3 kept = {7, 8, 9};
    BL1DirToAngles({0, 0, 0}, &kept);
    EXPECT_EQ(kept.x, 7) << "a zero vector changes nothing";
    EXPECT_EQ(kept.z, 9);
}

TEST(BossLast1Orbs, UpdraftBobByStateAndDepth) {
    // The level is 150 throughout. While holding, the push is 0.4 × the depth, between 0.005 and
    // 1.8. Each frame below state 3 then takes 0.01 off the speed before the height moves: at 140
    // the push of 1.8 becomes 1.79 and y becomes 141.79. Between pushes the damping works as well:
    // 0.5 × 0.995 - 0.01 = 0.4875.
    struct Case {
        int state;
        float y, speed;
        int counter;
        float newY, newSpeed;
        int newCounter;
    } const cases[] = {
        // Rising: an orb below the level jumps onto it (+ r1 0.5), no push there.
        {0, 100.0f, 0.0f, 0, 150.49f, -0.01f, 0},
        // Holding, 10 below: a full push of 1.8, counter reloaded.
        {1, 140.0f, 0.0f, 0, 141.79f, 1.79f, 3},
        // Holding, 2 below: 0.4 × 2 = 0.8.
        {1, 148.0f, 0.0f, 0, 148.79f, 0.79f, 3},
        // Hardly below: the push's floor 0.005.
        {1, 149.999f, 0.0f, 0, 149.994f, -0.005f, 3},
        // Between pushes: the counter counts, the speed only falls.
        {1, 140.0f, 0.5f, 2, 140.4875f, 0.4875f, 1},
        // Above the level: no push; speed above 0.05 damped by 0.995.
        {1, 160.0f, 1.0f, 0, 160.985f, 0.985f, 0},
        // The cap of 2.0 before the 0.01.
        {2, 100.0f, 1.5f, 0, 101.99f, 1.99f, 3},
        // The last push: 0.05 more a frame, nothing else.
        {3, 100.0f, 1.0f, 2, 101.05f, 1.05f, 2},
        {4, 300.0f, 3.0f, 0, 303.05f, 3.05f, 0},
    };
    for (const Case& c : cases) {
        // The speed and the counter are in-out arguments, so each case works on its own copies.
        float speed = c.speed;
        int counter = c.counter;
        const float y = BL1UpdraftBobStep(c.state, 150.0f, c.y, speed, counter, 0.5f, 0.5f);
        EXPECT_NEAR(y, c.newY, 1e-3f) << c.state << " " << c.y << " " << c.speed;
        EXPECT_NEAR(speed, c.newSpeed, 1e-3f) << c.state << " " << c.y << " " << c.speed;
        EXPECT_EQ(counter, c.newCounter) << c.state << " " << c.y << " " << c.speed;
    }
}

TEST_F(GlidePathTest, UpdraftSpawnerSwirlsEveryFrameUnlessPlayerOneIsAtTheWeakPoint) {
    // The swirl grows by 4 a frame up to 64: 5 frames give 20, and 30 frames would give 120 but
    // stop at 64. At 79 from the weak point it stays 0, at 81 it grows, so the limit lies between
    // them.
    struct Case {
        float fromWeakPoint;
        int frames;
        std::int32_t swirl;
    } const cases[] = {{81.0f, 5, 20}, {81.0f, 30, 64}, {79.0f, 30, 0}};
    for (const Case& c : cases) {
        TaskDeleteAll();
        EntityData player{};
        EntityData* saved = PlayerEntities[0];
        PlayerEntities[0] = &player;
        // Node 2 serves as the weak point. It is 140 above the player, so a player 79 away can
        // only count as near because the height is left out of the distance.
        LastBoss1Nodes[2] = {40.0f, 150.0f, -20.0f};
        player.pos = {40.0f + c.fromWeakPoint, 10.0f, -20.0f};
        Task* boss = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "boss");
        ASSERT_NE(boss, nullptr);
        Task* spawner = BL1IkuraCreate(boss, 1, nullptr, 0);
        ASSERT_NE(spawner, nullptr);
        TaskRunAll(); // lays out
        // The launch starts after the first run, once the orbs have been laid out; the frames
        // counted for the swirl begin here.
        BL1IkuraStartLaunch(spawner);
        for (int f = 0; f < c.frames; ++f) TaskRunAll();
        EXPECT_EQ(BL1IkuraSwirl(spawner), c.swirl) << c.fromWeakPoint << " " << c.frames;
        TaskDeleteAll();
        PlayerEntities[0] = saved;
    }
}

TEST(BossLast1Energy, AnimationVolumeAndNearCameraTint) {
    // A frame adds 1.6 and wraps only above 28: 26.4 reaches 28.0 and stays, 27.0 reaches 28.6 and
    // becomes 0.6.
    struct Anim {
        float frame, next;
    } const anims[] = {{0.0f, 1.6f}, {26.0f, 27.6f}, {27.0f, 0.6f}, {26.4f, 28.0f}};
    for (const Anim& a : anims) EXPECT_NEAR(BL1EnergyAnimStep(a.frame), a.next, 1e-4f) << a.frame;
    // A fade of 0 or more keeps the full 60. Below 0 the volume is 60 + 120 × fade, so -0.1 gives
    // 48 and -1 gives -60.
    struct Volume {
        float fade;
        int volume;
    } const volumes[] = {{1.0f, 60}, {0.0f, 60}, {-0.5f, 0}, {-1.0f, -60}, {-0.1f, 48}};
    for (const Volume& v : volumes) EXPECT_EQ(BL1EnergyBallVolume(v.fade), v.volume) << v.fade;
    // The limits belong to the farther band: 100.0 already has -0.5 and 130.0 has no change at
    // all.
    struct Tint {
        float d, alpha;
    } const tints[] = {{0.0f, -0.25f}, {99.9f, -0.25f}, {100.0f, -0.5f}, {129.9f, -0.5f}, {130.0f, 0.0f}};
    for (const Tint& t : tints) EXPECT_FLOAT_EQ(BL1EnergyNearCameraAlpha(t.d), t.alpha) << t.d;
}

TEST(BossLast1Breath, GlideBreathIsWhiteEnergyBreathBlack) {
    // The argument picks the breath: 0 is the glide's, 1 the energy attack's.
    EXPECT_FLOAT_EQ(BL1BreathShade(0), 1.0f);
    EXPECT_FLOAT_EQ(BL1BreathShade(1), 0.0f);
}

} // namespace

namespace {

int Children(const Task* t) {
    int n = 0;
    const Task* first = t->firstChild;
    // Siblings form a ring like a task level does, so the walk stops on coming back to the first
    // child; a task without children gives 0.
    for (const Task* c = first; c; c = c->next == first ? nullptr : c->next) ++n;
    return n;
}

TEST(BossLast1Energy, WorkModeByTheParameterRecord) {
    const float frame = 0.0f;
    // A timing pointer wins over everything else, whatever counted says. Without one, a counted of
    // -1 gives the counted mode, while 0 and 3 both give the controller's own timer.
    struct Case {
        std::int8_t counted;
        const float* timing;
        int mode;
    } const cases[] = {{-1, nullptr, kBL1EnergyCounted}, {0, nullptr, kBL1EnergyOwnTimer},
                       {3, nullptr, kBL1EnergyOwnTimer}, {-1, &frame, kBL1EnergyTimed}, {0, &frame, kBL1EnergyTimed}};
    for (const Case& c : cases) {
        BL1EnergyParams p{};
        p.shots = 8;
        p.counted = c.counted;
        p.timing = c.timing;
        // Printed as an int, since a std::int8_t would come out as a character.
        EXPECT_EQ(BL1EnergyWorkMode(p), c.mode) << int(c.counted) << " " << (c.timing != nullptr);
    }
}

TEST_F(GlidePathTest, OwnTimerControllerFiresEachIntervalThenEndsWithItsBalls) {
    TaskDeleteAll();
    Task* boss = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "boss");
    ASSERT_NE(boss, nullptr);
    BL1EnergyParams p{};
    p.shots = 2;
    p.counted = 0;
    p.variant = 1;
    int interval = 0;
    // The controller reports its interval through the last argument; the frame table below rests
    // on the 88 it gives for this variant.
    Task* ctl = BL1EnergyCtlCreate(boss, p, &interval);
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(interval, 88);
    // The timer runs out after 88 frames and the ball comes on the next:
    // frame 89, then every 89 frames (the interval and the firing frame).
    struct Step {
        int frames, balls, shotsLeft;
    } const steps[] = {{88, 0, 2}, {1, 1, 1}, {88, 1, 1}, {1, 2, 0}, {200, 2, 0}};
    int total = 0;
    for (const Step& s : steps) {
        // The whole task list runs, so the balls move as well; the 200 extra frames at the end
        // show that a spent controller fires no more.
        for (int i = 0; i < s.frames; ++i) TaskRunAll();
        total += s.frames;
        EXPECT_EQ(Children(ctl), s.balls) << "after " << total << " frames";
        EXPECT_EQ(BL1EnergyShotsLeft(ctl), s.shotsLeft) << "after " << total << " frames";
    }
    EXPECT_EQ(ctl->entity->mode, 4) << "spent: waiting for its balls";
    EXPECT_NE(ctl->exec, TaskDelete);
    // The controller waits in mode 4 while it has children. With them removed it needs one more
    // run to notice and to switch its exec to TaskDelete.
    TaskDeleteChildren(ctl);
    TaskRunAll();
    EXPECT_EQ(ctl->exec, TaskDelete) << "its balls gone, it ends itself";
    TaskDeleteAll();
}

TEST_F(GlidePathTest, TimedControllerFiresWhenTheFramePassesTheThreshold) {
    TaskDeleteAll();
    Task* boss = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "boss");
    ASSERT_NE(boss, nullptr);
    // The controller reads this variable through the pointer each frame, so the loop drives it by
    // assignment. The variable has to outlive the controller, which TaskDeleteAll removes before
    // the function returns.
    float frame = 0.0f;
    BL1EnergyParams p{};
    p.shots = 0; // no limit
    p.counted = -1;
    p.timing = &frame;
    p.threshold = 8.0f;
    Task* ctl = BL1EnergyCtlCreate(boss, p, nullptr);
    ASSERT_NE(ctl, nullptr);
    // With no shot limit the count of shots left reads 255 and does not show a real remainder.
    EXPECT_EQ(BL1EnergyShotsLeft(ctl), 255);
    // 8.0 is not past the threshold of 8.0. The first frame at 8.5 notices the crossing and the
    // ball comes on the next one. The value must then fall below 1.0 before another can follow, so
    // the second ball appears on the second frame at 9.0.
    struct Step {
        float frame;
        int balls;
    } const steps[] = {{8.0f, 0},  {8.5f, 0}, {8.5f, 1}, {12.0f, 1}, // fired once: 0x100 holds it
                       {0.5f, 1},  {9.0f, 1}, {9.0f, 2}};            // below 1.0 clears it
    for (const Step& s : steps) {
        frame = s.frame;
        TaskRunAll();
        EXPECT_EQ(Children(ctl), s.balls) << "frame value " << s.frame;
    }
    TaskDeleteAll();
}

} // namespace
