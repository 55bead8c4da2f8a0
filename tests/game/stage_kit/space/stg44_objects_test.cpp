// Stage 44's objects: the ore's counted attacks and kept stump, the light
// line's phase, the walk along a looping path (wrap, duplicate points), the
// MadBox pair's spacing, the truck's light bar, the fire balls, the land
// classes, looks and steps of the smaller objects and the kept-open shutter.
#include <gtest/gtest.h>

#include <cmath>

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/space/ms_objects.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg44_objects_test {

// --- ORE ---

TEST(Stage44Ore, CountedAttacksNeedFifteenQuietFrames) {
    // One timeline of attacks for one ore. The string's length sets the number of frames run, and
    // parameter1 picks the small or the large kind.
    struct Case {
        float parameter1;
        const char* attacks; // one letter a frame: 'a' attacked, '.' not
        int count;           // attacks counted at the end
        int brokeOnFrame;    // -1: not broken
    };
    // The break frames are indexes into the string. With 15 dots after the first attack the second
    // falls on frame 16 and is counted; with 14 it falls on frame 15 and is dropped. The held row
    // runs for more than sixteen frames, so it also shows that attacked frames do not use up the
    // cool-down.
    const Case cases[] = {
        {0.5f, "a", 1, -1},
        {0.5f, "a...............a", 2, 16}, // 15 quiet frames: the cool-down is over
        {0.5f, "a..............a", 1, -1},  // 14 quiet frames: still cooling
        {0.5f, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 1, -1}, // held: counts once
        {1.0f, "a", 2, 0},                  // small: one attack
        {0.999f, "a", 1, -1},               // just under: the large kind
        {0.5f, "a...............a...............a", 2, 16}, // broken is final
    };
    for (const Case& c : cases) {
        // A zeroed entity is an ore with no attack counted and no cool-down pending, which is why
        // the attack on frame 0 counts in each row.
        EntityData e{};
        e.scale.x = c.parameter1;
        int broke = -1;
        // A result of 2 marks the frame of the break. A later 2 would overwrite broke, so the last
        // row, attacked again on frame 32 and still expecting 16, also shows that a broken ore
        // does not report a second break.
        for (int f = 0; c.attacks[f]; ++f)
            if (OreAttackStep(&e, c.attacks[f] == 'a', OreIsSmall(c.parameter1)) == 2) broke = f;
        // The count lives in the entity's command. A small ore goes straight to 2 with its one
        // attack, so 2 means broken for both kinds.
        EXPECT_EQ(e.command, c.count) << c.parameter1 << " " << c.attacks;
        EXPECT_EQ(broke, c.brokeOnFrame) << c.parameter1 << " " << c.attacks;
    }
}

// Here scale.y is the displacement and scale.z its speed. The displacement moves first, from 0 to
// 2, and the speed is then damped and pulled back by the new displacement: 1.86 - 1.24 = 0.62.
// Using the old displacement of 0 would leave 1.86.
TEST(Stage44Ore, WobbleFromTheFirstHit) {
    EntityData e{};
    e.scale.z = 2.0f;
    OreWobbleStep(&e);
    EXPECT_FLOAT_EQ(e.scale.y, 2.0f);
    EXPECT_FLOAT_EQ(e.scale.z, 2.0f * 0.93f - 2.0f * 0.62f);
}

// Fixture for ores that need a real task, placement entry and collision shapes, unlike the tests
// above that step a bare entity.
class Stage44OreTest : public objecttest::ObjectTest {
protected:
    // The tasks are deleted before the base class takes down what it set up, so a test that stops
    // at a failed ASSERT leaves none behind.
    void TearDown() override {
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
};

// The attack count has to survive unloading. It goes from the placement entry's user byte into the
// entity at creation, and back into the byte when the ore is destroyed.
TEST_F(Stage44OreTest, ReplacedOreKeepsItsState) {
    // The stored count, whether the whole ore's shape is then the active one, and the count after
    // one more attack.
    struct Case {
        int stored;
        bool wholeOn;
        int afterAttack;
    };
    // Broken: the stump, no further count; dented: breaks on the next.
    const Case cases[] = {{2, false, 2}, {1, true, 2}, {0, true, 1}};
    for (const Case& c : cases) {
        // Parameter 1 is 0.5, the large kind, so a stored count of 1 is a state of its own between
        // whole and broken.
        Task* ore = PlaceKept(ObjectOre, {0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f});
        // The byte must be set before ObjectOre runs, since creation is where the ore picks its
        // state from it.
        ore->setEntry->user = static_cast<std::uint8_t>(c.stored);
        ObjectOre(ore);
        ASSERT_EQ(ore->exec, OreExec);
        const CollisionInfo* colli = ore->entity->colli;
        ASSERT_NE(colli, nullptr);
        ASSERT_EQ(colli->shapeCount, 2);
        // Shape 0 belongs to the whole ore and shape 1 to the stump. They are checked as
        // opposites: one of the two is on, whatever the stored count.
        EXPECT_EQ((colli->shapes[0].flags & kShapeDisabled) == 0, c.wholeOn) << "stored " << c.stored;
        EXPECT_EQ((colli->shapes[1].flags & kShapeDisabled) != 0, c.wholeOn) << "stored " << c.stored;
        // This attack counts at once for stored 0 and 1, so the cool-down is not carried over from
        // before the unloading.
        OreAttackStep(ore->entity, true, false);
        EXPECT_EQ(ore->entity->command, c.afterAttack) << "stored " << c.stored;
        // Called directly so that the byte can be read while the task and its entry pointer still
        // exist; TaskDelete follows after the check.
        OreDestroy(ore);
        EXPECT_EQ(ore->setEntry->user, c.afterAttack) << "stored " << c.stored;
        TaskDelete(ore);
    }
}

// --- LINE ---

TEST(Stage44Line, PhaseReturnsOnlyAboveOne) {
    // The phase before the step, the speed parameter, and the phase after it.
    struct Case {
        float phase, parameter1, next;
    };
    // The parameter is in hundredths a frame: 0.25 with 25 gives 0.5. Exactly 1 is kept, and
    // anything above goes to 0 without the remainder, so 0.5 with 75 makes 1.25 and ends at 0, not
    // at 0.25.
    const Case cases[] = {{0.3f, 0.0f, 0.3f}, {1.0f, 0.0f, 1.0f}, {0.25f, 25.0f, 0.5f},
                          {1.0f, 0.0001f, 0.0f}, {0.0f, 100.0f, 1.0f}, {0.5f, 75.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(LineStep(c.phase, c.parameter1), c.next) << c.phase << " + " << c.parameter1;
}

// --- Paths ---

PathPoint1 Pt(float x, float z, std::int16_t a = 0) { return {a, 0, 0.0f, {x, 0.0f, z}}; }

// A position on a path is a segment index and a fraction of that segment. PathAdvance walks a
// distance from there, going through as many segments as the distance needs, in either direction.
TEST(Stage44Path, WalksAndWrapsALoop) {
    // Each side is 100 long, so a distance of 50 is a fraction of 0.5. Segment 3 is the closing
    // one, from the last point back to point 0.
    const PathPoint1 square[4] = {Pt(0, 0), Pt(100, 0), Pt(100, 100), Pt(0, 100)};
    // The third value is the length of the whole round, the closing segment included.
    const PathRecord loop = {1, 4, 400.0f, square, nullptr};
    struct Case {
        std::int32_t segment;
        float fraction, distance;
        std::int32_t wantSegment;
        float wantFraction;
        qzVector want;
    };
    // In the first row 150 uses up the 100 of segment 0 and leaves 50 on segment 1, the point
    // (100, 0, 50). In the last row the walk stops at the end of segment 0 with fraction 1; it
    // does not go over to segment 1 with fraction 0, which is the same place.
    const Case cases[] = {
        {0, 0.0f, 150.0f, 1, 0.5f, {100.0f, 0.0f, 50.0f}},
        {0, 0.0f, 450.0f, 0, 0.5f, {50.0f, 0.0f, 0.0f}},   // once round and on
        {3, 0.5f, 100.0f, 0, 0.5f, {50.0f, 0.0f, 0.0f}},   // across the last point to the first
        {0, 0.0f, -50.0f, 3, 0.5f, {0.0f, 0.0f, 50.0f}},   // backwards across the start
        {1, 0.25f, 0.0f, 1, 0.25f, {100.0f, 0.0f, 25.0f}}, // standing
        {0, 0.0f, 100.0f, 0, 1.0f, {100.0f, 0.0f, 0.0f}},  // exactly to the segment's end
    };
    for (const Case& c : cases) {
        // The segment and fraction are both input and output, so the row's values are copied
        // before the call changes them.
        std::int32_t segment = c.segment;
        float fraction = c.fraction;
        qzVector at{};
        EXPECT_EQ(PathAdvance(&loop, &segment, &fraction, c.distance, &at, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(segment, c.wantSegment) << "from " << c.segment << " by " << c.distance;
        EXPECT_NEAR(fraction, c.wantFraction, 1e-5f) << "from " << c.segment << " by " << c.distance;
        EXPECT_NEAR(at.x, c.want.x, 1e-3f) << "from " << c.segment << " by " << c.distance;
        EXPECT_NEAR(at.z, c.want.z, 1e-3f) << "from " << c.segment << " by " << c.distance;
    }
}

// A segment of no length would give a division by zero when a distance is turned into a fraction.
// The walk has to step over such segments and still end when no segment has a length.
TEST(Stage44Path, DuplicatePointsAndBadPathsGiveNoNaN) {
    // Point 2 repeats point 1 and the last repeats the first.
    const PathPoint1 doubled[4] = {Pt(0, 0), Pt(100, 0), Pt(100, 0), Pt(0, 0)};
    const PathRecord path = {1, 4, 200.0f, doubled, nullptr};
    std::int32_t segment = 0;
    float fraction = 0.0f;
    qzVector at{};
    // The first 100 units use up segment 0, segment 1 has no length, and the last 50 lie on
    // segment 2, which runs back from x = 100: x is 50.
    PathAdvance(&path, &segment, &fraction, 150.0f, &at, nullptr, nullptr, nullptr);
    EXPECT_EQ(segment, 2);
    EXPECT_NEAR(at.x, 50.0f, 1e-3f);
    // Goes on from where the last call stopped: 50 units finish segment 2, segment 3 is skipped,
    // and 50 are left for segment 0.
    PathAdvance(&path, &segment, &fraction, 100.0f, &at, nullptr, nullptr, nullptr);
    EXPECT_EQ(segment, 0) << "the closing segment of no length is stepped over";
    EXPECT_NEAR(at.x, 50.0f, 1e-3f);
    EXPECT_FALSE(std::isnan(fraction));

    // With every point the same, the 30 units can never be used up, so this also checks that the
    // walk ends at all.
    const PathPoint1 still[3] = {Pt(5, 5), Pt(5, 5), Pt(5, 5)};
    const PathRecord nowhere = {1, 3, 0.0f, still, nullptr};
    segment = 0;
    fraction = 0.0f;
    PathAdvance(&nowhere, &segment, &fraction, 30.0f, &at, nullptr, nullptr, nullptr);
    EXPECT_EQ(at.x, 5.0f);
    EXPECT_FALSE(std::isnan(fraction));

    // One point makes no segment, and kind 0 is not the kind that the other paths here use. Both
    // must leave the caller's values as they were.
    const PathRecord tooShort = {1, 1, 0.0f, still, nullptr};
    const PathRecord otherKind = {0, 3, 0.0f, still, nullptr};
    for (const PathRecord* bad : {&tooShort, &otherKind}) {
        // The 7s and the 0.25 are marks: the points of these paths are at 5, so a position written
        // by mistake would show.
        segment = 0;
        fraction = 0.25f;
        at = {7.0f, 7.0f, 7.0f};
        PathAdvance(bad, &segment, &fraction, 30.0f, &at, nullptr, nullptr, nullptr);
        EXPECT_EQ(at.x, 7.0f) << "kind " << bad->kind << " count " << bad->count;
        EXPECT_EQ(fraction, 0.25f);
    }
}

// The angles are 16-bit turns. From 0x7000 to -0x7000 is -0xE000 the long way and +0x2000 the
// short way; half of the short way gives 0x8000, while a plain average would give 0 and face the
// other way.
TEST(Stage44Path, AnglesMixOverTheShortWay) {
    const PathPoint1 pts[2] = {Pt(0, 0, 0x7000), Pt(100, 0, -0x7000)};
    const PathRecord path = {1, 2, 200.0f, pts, nullptr};
    std::int32_t segment = 0, ax = 0, ay = 0;
    float fraction = 0.0f;
    // The position output is null here, so the angles must not depend on the caller asking for a
    // position.
    PathAdvance(&path, &segment, &fraction, 50.0f, nullptr, nullptr, &ax, &ay);
    EXPECT_EQ(ax, 0x8000);
}

// --- MadBox and trucks ---

TEST(Stage44MadBox, SpeedSettlesAtOneAndAHalfWithinItsLimits) {
    // The values fit a step of s x 0.98 + 0.0294, held between 1 and 13: 0 is raised to 1, 1
    // becomes 1.0094, and 100 is cut to 13.
    EXPECT_EQ(MadBoxSpeedStep(0.0f), 1.0f);
    EXPECT_NEAR(MadBoxSpeedStep(1.0f), 1.0094f, 1e-5f);
    EXPECT_EQ(MadBoxSpeedStep(100.0f), 13.0f);
    // Repeating the step shrinks the distance to the resting speed by 2 percent a frame. That
    // speed is 1.47, where 0.02 x s equals 0.0294.
    float s = 0.0f;
    for (int i = 0; i < 2000; ++i) s = MadBoxSpeedStep(s);
    EXPECT_NEAR(s, 1.47f, 1e-3f);
}

class Stage44MachineTest : public objecttest::ObjectTest {
protected:
    void TearDown() override {
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
    // Where a machine stands on the loop, in path units from point 0.
    static float Along(Task* machine) {
        const MachineWork* w = MachineWorkOf(machine);
        // Valid for a path whose segments are each 100 long, as in the square below: segment 2 at
        // 0.25 is 225. The end of one segment and the start of the next give the same number.
        return (static_cast<float>(w->segment) + w->fraction) * 100.0f;
    }
};

TEST_F(Stage44MachineTest, MadBoxPairKeepsItsSpacingAcrossTheWrap) {
    // Static because the machines keep a raw pointer to the path and stay alive until TearDown,
    // after the test body's locals are gone.
    static const PathPoint1 square[4] = {Pt(0, 0), Pt(100, 0), Pt(100, 100), Pt(0, 100)};
    static const PathRecord loop = {1, 4, 400.0f, square, nullptr};
    Task* first = TaskCreateWithWork(kTaskEntity | kTaskWork3, 2, MadBoxCreate, "MadBox");
    ASSERT_NE(first, nullptr);
    // The path has to be in spare1 before MadBoxCreate runs. The cast is needed because the field
    // holds a pointer to non-const.
    first->spare1.p = const_cast<PathRecord*>(&loop);
    MadBoxCreate(first);
    Task* second = first->firstChild;
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->firstChild, nullptr) << "set id 0: no hunt piece";
    // The first box's creation only makes the second as its child; the child's own creation is run
    // by hand, as no task loop runs here.
    MadBoxCreate(second);
    bool wrapped = false;
    for (int frame = 0; frame < 700; ++frame) {
        const float before = Along(first);
        // Both boxes move before the gap is measured. Measured between the two calls, it would be
        // off by one frame's travel.
        MadBoxExec(first);
        MadBoxExec(second);
        // The boxes go forward, so a smaller position than before means that the first one passed
        // point 0. At even 1 unit a frame, 700 frames are more than one round of 400.
        wrapped = wrapped || Along(first) < before;
        // After the first box wraps, the plain difference is negative: 20 - 320 = -300. Adding a
        // round before fmod, which keeps the sign of its input, gives 100.
        const float gap = std::fmod(Along(first) - Along(second) + 400.0f, 400.0f);
        ASSERT_NEAR(gap, kMadBoxSpacing, 0.01f) << "frame " << frame;
    }
    EXPECT_TRUE(wrapped);
}

TEST(Stage44Truck, LightBarChasesEveryFifteenFrames) {
    // Five lights run up and back in eight steps of 15 frames, so step 8, at frame 120, is step 0
    // again. The second table is the first moved on by one step.
    const int lit[] = {0, 1, 2, 3, 4, 3, 2, 1, 0};
    const int ahead[] = {1, 2, 3, 4, 3, 2, 1, 0, 1};
    for (int step = 0; step < 9; ++step) {
        // Offsets 0 and 14 are the first and last frame of a step: step 3 holds from frame 45 to
        // 59.
        for (const std::uint32_t offset : {0u, 14u}) {
            int l = -1, a = -1;
            TruckLightSteps(static_cast<std::uint32_t>(step) * 15u + offset, &l, &a);
            EXPECT_EQ(l, lit[step]) << "step " << step << " +" << offset;
            EXPECT_EQ(a, ahead[step]) << "step " << step << " +" << offset;
        }
    }
}

// --- Fire balls ---

class Stage44FireBallTest : public objecttest::ObjectTest {
protected:
    void TearDown() override {
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
};

TEST_F(Stage44FireBallTest, BurstsOneHundredTwentyOneFramesAfterTheTriggerOrWhenTouched) {
    // The player stands 15 from the first ball, near enough to set it off without a touch.
    Task* player = AddPlayer(0, 0, {0.0f, 100.0f, 15.0f});
    Task* ball = PlaceKept(ObjectMsFireBall, {0.0f, 100.0f, 0.0f});
    ObjectMsFireBall(ball);
    ASSERT_EQ(ball->exec, MsFireBallExec);
    int frames = 0;
    // The limit of 200 turns a ball that never bursts into a failed count instead of an endless
    // loop.
    while (ball->exec == MsFireBallExec && frames < 200) {
        MsFireBallExec(ball);
        ++frames;
    }
    // Lit on the first frame, 2..121 on the following; the next bursts.
    EXPECT_EQ(frames, 122);
    EXPECT_EQ(ball->entity->command, 1);
    // Both flags are cleared, so the placement no longer counts as present or loaded once the ball
    // has burst.
    EXPECT_EQ(ball->setEntry->flags & (kPlacementPresent | kPlacementLoaded), 0) << "retired";
    TaskDelete(ball);

    // This ball is 485 from the player, out of reach of the trigger, so the burst can come only
    // from the touch.
    Task* touched = PlaceKept(ObjectMsFireBall, {0.0f, 100.0f, 500.0f});
    ObjectMsFireBall(touched);
    Touch(touched, player);
    MsFireBallExec(touched);
    EXPECT_EQ(touched->entity->command, 1) << "a touch bursts an idle ball";
    // The burst ball is not deleted inside its own exec; its next run would delete it.
    EXPECT_EQ(touched->exec, TaskDelete);
}

// The limit is a parameter of 1 or more: 0.999 still does damage.
TEST(Stage44Fb2, HarmlessFromParameterThreeOfOne) {
    EXPECT_EQ(Fb2BallShape(1.0f).damage, 0);
    EXPECT_EQ(Fb2BallShape(2.0f).damage, 0);
    EXPECT_EQ(Fb2BallShape(0.999f).damage, 0x36);
    EXPECT_EQ(Fb2BallShape(0.0f).damage, 0x36);
    EXPECT_EQ(Fb2BallShape(0.0f).a, 32.0f);
}

TEST_F(Stage44FireBallTest, Fb2CirclesScaledAboutItsPlacement) {
    // Four points at 50 from the centre, with the first repeated at the end. The closing segment
    // therefore has no length, and the four sides are 70.71 each, 282.84 in all.
    static const PathPoint1 ring[5] = {Pt(0, 50), Pt(50, 0), Pt(0, -50), Pt(-50, 0), Pt(0, 50)};
    static const PathRecord circle = {1, 5, 282.84f, ring, nullptr};
    struct Case {
        float speed, scale;
        float radius;       // distance from the centre at a path point
        float firstStep;    // path units walked by one exec
    };
    // The scale is added to 1, so 1 doubles the ring's 50 to 100 and 0 keeps it. The step is the
    // speed plus 0.5: 0 gives 0.5 and 1.5 gives 2.
    const Case cases[] = {{0.0f, 1.0f, 100.0f, 0.5f}, {1.5f, 0.0f, 50.0f, 2.0f}};
    for (const Case& c : cases) {
        // The parent's position is the centre of the ring and its scale carries the parameters, so
        // both must be there before the child is created.
        Task* parent = PlaceKept(NullTaskFunc, {10.0f, 20.0f, 30.0f}, {c.speed, c.scale, 0.0f});
        parent->spare1.p = const_cast<PathRecord*>(&circle);
        Task* ball = TaskCreateChild(kTaskEntity | kTaskWork3, Fb2BallCreate, parent);
        ASSERT_NE(ball, nullptr);
        Fb2BallCreate(ball);
        ASSERT_EQ(ball->exec, Fb2BallExec);
        const qzVector& p = ball->entity->pos;
        // Checked before the first exec, while the ball is still on a path point. Between two
        // points it would be on the straight side, nearer to the centre than the radius.
        EXPECT_NEAR(std::hypot(p.x - 10.0f, p.z - 30.0f), c.radius, 1e-3f) << "scale " << c.scale;
        Fb2BallExec(ball);
        const float segment = std::sqrt(50.0f * 50.0f * 2.0f);
        // The first float of work2 is the fraction of the current segment. Multiplied by the
        // side's unscaled length it gives path units, so the step does not grow with the scale.
        EXPECT_NEAR(*static_cast<float*>(ball->work2) * segment, c.firstStep, 1e-3f) << "speed " << c.speed;
        TaskDelete(parent);
    }
}

// --- Land classes, looks and steps ---

TEST(Stage44Land, ClassByModelRadius) {
    // The class sits in the top bits and the limits are inclusive: up to 30 gives 0x60000000, up
    // to 100 0x40000000, up to 200 0x20000000, and above that none. The caller's 0x81 passes
    // through.
    struct Case {
        float reach;
        std::uint32_t flags;
    };
    // An ASHIBA model of radius 185 (reach 200) is the second class.
    const Case cases[] = {{200.0f, 0x20000081u}, {200.5f, 0x00000081u}, {100.0f, 0x40000081u},
                          {100.5f, 0x20000081u}, {30.0f, 0x60000081u},  {30.5f, 0x40000081u}};
    for (const Case& c : cases) EXPECT_EQ(MsLandClass(c.reach, 0x81u), c.flags) << "reach " << c.reach;
}

TEST(Stage44Looks, LampsMarkersPoleAndFence) {
    struct Look {
        float parameter1;
        int sl, dmk;
    };
    // The parameter is cut to a whole number and taken as unsigned 32-bit before the remainder, by
    // 3 for SL and by 4 for DMK. So 4.7 gives 1 and 0, while -1 becomes 4294967295 and gives 0 and
    // 3.
    const Look looks[] = {{4.7f, 1, 0}, {-1.0f, 0, 3}, {0.0f, 0, 0}, {2.99f, 2, 2}, {3.0f, 0, 3},
                          {5.0f, 2, 1}, {3.9f, 0, 3}, {-2.0f, 2, 2}};
    for (const Look& l : looks) {
        EXPECT_EQ(SlLook(l.parameter1), l.sl) << "SL " << l.parameter1;
        EXPECT_EQ(DmkLook(l.parameter1), l.dmk) << "DMK " << l.parameter1;
    }
    struct Pole {
        std::uint32_t frame;
        int k, k2;
        float fade;
    };
    // A step lasts 21 frames and the steps run 0, 1, 2, 1, with k2 the one that follows k. The
    // fade falls from 1 to 0 over the first half of a step: frame 10 gives about 0.048, and frame
    // 11 is past the half and gives 0.
    const Pole poles[] = {{63, 1, 0, 1.0f}, {0, 0, 1, 1.0f}, {21, 1, 2, 1.0f}, {42, 2, 1, 1.0f},
                          {10, 0, 1, (0.5f - 10.0f / 21.0f) * 2.0f}, {11, 0, 1, 0.0f}, {20, 0, 1, 0.0f}};
    for (const Pole& p : poles) {
        // Starting values that no row expects, so an output left unwritten fails.
        int k = -1, k2 = -1;
        float fade = -1.0f;
        MsPoleSteps(p.frame, &k, &k2, &fade);
        EXPECT_EQ(k, p.k) << "frame " << p.frame;
        EXPECT_EQ(k2, p.k2) << "frame " << p.frame;
        EXPECT_FLOAT_EQ(fade, p.fade) << "frame " << p.frame;
    }
    EXPECT_EQ(MsFenceScroll(0.0f, 1234u), 0) << "a still strip";
    // The speed's whole part times the frame, wrapped at 512: 3 x 200 = 600 gives 88, and 2.9
    // counts as 2 and gives 400.
    EXPECT_EQ(MsFenceScroll(3.0f, 200u), 88);
    EXPECT_EQ(MsFenceScroll(2.9f, 200u), 400);
}

// --- SHUT ---

class Stage44ShutTest : public objecttest::ObjectLandTest {
protected:
    // The score is a global that opening the shutter adds to, so it is saved here and put back in
    // TearDown.
    void SetUp() override {
        ObjectLandTest::SetUp();
        savedScore_ = Score;
    }
    void TearDown() override {
        TaskDeleteAll();
        Score = savedScore_;
        ObjectLandTest::TearDown();
    }
    std::uint32_t savedScore_ = 0;
};

TEST_F(Stage44ShutTest, OnlyAKickedObjectOpensItAndItStaysOpen) {
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 20.0f});
    Task* shut = Place(ObjectMsShut, {0.0f, 0.0f, 0.0f});
    ObjectMsShut(shut);
    ASSERT_EQ(shut->exec, MsShutExec);
    // The score is compared with this value, so the test does not depend on what it was at the
    // start.
    const std::uint32_t before = Score;
    Touch(shut, player);
    MsShutExec(shut);
    EXPECT_EQ(shut->entity->action, 0) << "a player does not open it";
    EXPECT_NE(shut->entity->flags & 0x100, 0) << "closed and near: land";

    static const CollisionShape kKick = {19, kShapeSphere, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 10.0f, 0, 0, 0, 0, 0, 0};
    Task* kicked = PlaceKept(NullTaskFunc, {0.0f, 0.0f, 5.0f});
    // The kicked object needs collision data of its own: its shape is what tells it from the
    // player for the shutter.
    ASSERT_EQ(CollisionInit(kicked, &kKick, 1, 4), 1);
    Touch(shut, kicked);
    MsShutExec(shut);
    EXPECT_EQ(shut->entity->action, 1);
    EXPECT_EQ(Score, before + 20);
    EXPECT_EQ(shut->entity->flags & 0x100, 0) << "open: no land";

    // Unloaded and placed again: open at once, no further points.
    PlacementEntry* entry = shut->setEntry;
    // The entry pointer was taken first, because shut must not be read after this. The entry
    // outlives the task and keeps the open state in its user byte.
    TaskDelete(shut);
    EXPECT_EQ(entry->user, 1);
    // Built by hand rather than with Place, so that the same entry, with its stored byte, is
    // joined to a new task in both directions.
    Task* again = TaskCreateWithWork(kTaskEntity, 2, ObjectMsShut, "Placed");
    again->entity->pos = {0.0f, 0.0f, 0.0f};
    again->setEntry = entry;
    entry->task = again;
    ObjectMsShut(again);
    // Checked before any exec: creation alone already opens it.
    EXPECT_EQ(again->entity->action, 1);
    // The same kick that gave 20 points before must give none on a shutter that is already open.
    Touch(again, kicked);
    MsShutExec(again);
    EXPECT_EQ(Score, before + 20);
    EXPECT_EQ(again->entity->flags & 0x100, 0);
}

} // namespace stg44_objects_test

namespace stg44_objects_test {

// --- Carrying ---

class Stage44CarryTest : public ::testing::Test {
protected:
    // Puts one rider of the test's own in slot 0 and leaves slot 1 empty, so the carry also has to
    // cope with a missing player.
    void SetUp() override {
        for (int p = 0; p < 2; ++p) saved_[p] = PlayerEntities[p];
        PlayerEntities[0] = &rider_;
        PlayerEntities[1] = nullptr;
    }
    void TearDown() override {
        for (int p = 0; p < 2; ++p) PlayerEntities[p] = saved_[p];
    }
    EntityData* saved_[2] = {};
    EntityData rider_{};
};

TEST_F(Stage44CarryTest, RiderMovesWithTheBoxAndTheRecordHoldsTheChange) {
    // The land gets a non-null model pointer with no model behind it, so nothing run here may read
    // through it.
    static int someModel = 0;
    MachineWork work{};
    work.land.model = &someModel;
    // One record serves all the rows without being cleared, so a change that was added up instead
    // of written afresh would fail from the second row on.
    TaskWork3 carry{};
    EntityData box{};
    Task task{};
    task.entity = &box;
    task.work2 = &work;
    task.work3 = &carry;
    struct Case {
        qzVector beforePos, afterPos;
        std::int32_t beforeYaw, afterYaw;
        qzVector rider;
        float shift; // the rider's horizontal move, or -1 not checked
    };
    // The first row only moves, the second only turns, and the third does both. The chord of a
    // quarter turn at 5 from the centre is 2 x 5 x sin 45 degrees, about 7.07.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {10.0f, 2.0f, -3.0f}, 0, 0, {5.0f, 20.0f, 0.0f}, std::hypot(10.0f, 3.0f)},
        // A quarter turn carries a rider 5 from the centre along the chord 5 x sqrt 2.
        {{100.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, 0, 0x4000, {105.0f, 20.0f, 0.0f}, 5.0f * std::sqrt(2.0f)},
        {{0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 1.0f}, 0x3000, 0x3800, {0.0f, 20.0f, 8.0f}, -1.0f},
    };
    for (const Case& c : cases) {
        // The box already stands at its new place when MachineCarry is called; the old place and
        // angles are passed in, and the land still has the old yaw.
        box.pos = c.afterPos;
        box.rot = {0, c.afterYaw, 0};
        work.land.ang[1] = c.beforeYaw;
        rider_.pos = c.rider;
        MachineCarry(&task, c.beforePos, {0, c.beforeYaw, 0});
        // The record holds the rider's position change as floats in w[4] to w[6] and the yaw
        // change as an integer in w[2].
        const qzVector moved = {c.rider.x + carry.w[4].f, c.rider.y + carry.w[5].f, c.rider.z + carry.w[6].f};
        // The rider keeps its height and its distance from the box's centre.
        const float before = std::hypot(c.rider.x - c.beforePos.x, c.rider.z - c.beforePos.z);
        // Before and after are measured from the box's old and new centre, so the pair holds for
        // any mix of move and turn.
        const float after = std::hypot(moved.x - c.afterPos.x, moved.z - c.afterPos.z);
        EXPECT_NEAR(after, before, 1e-3f) << "yaw " << c.afterYaw;
        EXPECT_NEAR(moved.y - c.afterPos.y, c.rider.y - c.beforePos.y, 1e-3f) << "yaw " << c.afterYaw;
        // Two angle units of slack allow for rounding when the yaw change is worked out.
        EXPECT_NEAR(static_cast<float>(carry.w[2].i), static_cast<float>(c.afterYaw - c.beforeYaw), 2.0f)
            << "the yaw change";
        EXPECT_EQ(work.land.pos[0], c.afterPos.x) << "the land follows";
        if (c.shift >= 0.0f) {
            EXPECT_NEAR(std::hypot(carry.w[4].f, carry.w[6].f), c.shift, 1e-3f) << "yaw " << c.afterYaw;
        }
    }
}

} // namespace stg44_objects_test
