// The space-run objects of stages 30 and 40: the rails' paths, the meteors'
// spin and flame colour, the chase light of the light bar and the wind ring.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/space/fr_objects.h"
#include "src/world/path.h"
#include "tests/game/object/object_fixture.h"

namespace fr_objects_test {


// --- Rails ---

TEST(Stage30Rails, StraightRailLengthByFirstParameter) {
    struct Case {
        float parameter;
        float length;
    };
    // The fraction is dropped and the whole part wraps at three: 2.9 gives template 2 and length
    // 200, 3 wraps to 0 and length 100, 4 wraps to 1 and length 150. A negative parameter falls on
    // the 100 rail.
    const Case cases[] = {{0.0f, 100.0f}, {1.0f, 150.0f}, {2.0f, 200.0f}, {3.0f, 100.0f},
                          {2.9f, 200.0f}, {4.0f, 150.0f}, {-1.0f, 100.0f}};
    const qzVector at = {10.0f, 20.0f, 30.0f};
    const qzAngle3 none = {0, 0, 0};
    for (const Case& c : cases) {
        PathRecord* path = GlindRbPathBuild(&at, &none, GlindRbTemplateIndex(c.parameter));
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->length, c.length) << "parameter " << c.parameter;
        EXPECT_EQ(path->count, 2);
        const auto* p = static_cast<const PathPoint1*>(path->points);
        // The position given is the middle of the rail, and the path runs from +x to -x. For
        // length 150 at x = 10 the points lie at 85 and -65.
        EXPECT_FLOAT_EQ(p[0].position.x, 10.0f + c.length / 2.0f) << "parameter " << c.parameter;
        EXPECT_FLOAT_EQ(p[1].position.x, 10.0f - c.length / 2.0f) << "parameter " << c.parameter;
        // A point's length is the distance to the next one, so the first holds the whole rail and
        // the last holds 0.
        EXPECT_EQ(p[0].length, c.length);
        EXPECT_EQ(p[1].length, 0.0f);
        GlindRbPathFree(path);
    }
}

TEST(Stage30Rails, CurvedRailWithoutRotationIsTheTemplateMoved) {
    // With no rotation each expected position is the template's offset plus this one. The last
    // point has the offset (-40, 85.25, 0), so it lands at 100 - 40 = 60, -50 + 85.25 = 35.25 and
    // 7.
    const qzVector at = {100.0f, -50.0f, 7.0f};
    const qzAngle3 none = {0, 0, 0};
    PathRecord* path = GlindRailPathBuild(&at, &none);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->count, 13);
    EXPECT_FLOAT_EQ(path->length, 116.62f);
    const auto* p = static_cast<const PathPoint1*>(path->points);
    EXPECT_FLOAT_EQ(p[0].position.x, 105.25f);
    EXPECT_FLOAT_EQ(p[0].position.y, -50.0f);
    EXPECT_FLOAT_EQ(p[12].position.x, 60.0f);
    EXPECT_FLOAT_EQ(p[12].position.y, 35.25f);
    EXPECT_FLOAT_EQ(p[12].position.z, 7.0f);
    EXPECT_FLOAT_EQ(p[8].length, 47.137f);
    GlindRailPathFree(path);
}

TEST(Stage30Rails, AngleBranchSwitchesOnAJumpAboveThreeThousandHex) {
    struct Step {
        std::int32_t a, c;       // as decomposed
        std::int32_t outA, outC; // as stored (16 bits)
    };
    // Point 1's first angle jumps by 0x3001 from point 0: the first branch
    // is taken (a - 0x8000, 0x8000 - c) and kept for point 2; a jump of
    // exactly 0x3000 leaves the branch alone.
    const Step first[] = {
        {0x0100, 0x0200, 0x0100, 0x0200},
        {0x3101, 0x0200, static_cast<std::int16_t>(0x3101 - 0x8000), static_cast<std::int16_t>(0x8000 - 0x0200)},
        {0x3101, 0x0200, static_cast<std::int16_t>(0x3101 - 0x8000), static_cast<std::int16_t>(0x8000 - 0x0200)},
    };
    // At point 2 the first angle stays at 0x3100 while the second jumps by 0x5001, from 0x0200 to
    // 0x5201. That selects the other branch, 0x8000 - a and c - 0x8000, so the first angle is
    // stored as 0x4F00.
    const Step edge[] = {
        {0x0100, 0x0200, 0x0100, 0x0200},
        {0x3100, 0x0200, 0x3100, 0x0200},
        {0x3100, 0x5201, static_cast<std::int16_t>(0x8000 - 0x3100), static_cast<std::int16_t>(0x5201 - 0x8000)},
    };
    for (const auto* table : {first, edge}) {
        // The branch state carries over from point to point, so each table starts with a cleared
        // one and its steps must run in order from point 0.
        GlindBranch b = {};
        for (int i = 0; i < 3; ++i) {
            // GlindBranchStep rewrites both angles in place, hence the local copies.
            std::int32_t a = table[i].a, c = table[i].c;
            GlindBranchStep(&b, i, &a, &c);
            EXPECT_EQ(static_cast<std::int16_t>(a), static_cast<std::int16_t>(table[i].outA)) << "point " << i;
            EXPECT_EQ(static_cast<std::int16_t>(c), static_cast<std::int16_t>(table[i].outC)) << "point " << i;
        }
    }
}

class Stage30RailTaskTest : public objecttest::ObjectLandTest {
protected:
    void TearDown() override {
        TaskDeleteAll();
        ObjectLandTest::TearDown();
    }
};

TEST_F(Stage30RailTaskTest, TheGrabChildHoldsTheRailPathInAWholeGrabRecord) {
    AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    for (TaskFunc entry : {ObjectGlindRb, ObjectFrGlind}) {
        Task* rail = PlaceKept(entry, {0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f}, {}, kTaskEntity | kTaskWork3);
        Frame();
        ASSERT_NE(rail->work4, nullptr);
        ASSERT_NE(rail->firstChild, nullptr);
        const auto* grab = static_cast<const PathGrabWork*>(rail->firstChild->work4);
        ASSERT_NE(grab, nullptr);
        // The pointers themselves are compared: the child refers to the rail's own path record,
        // not to a copy with equal contents.
        EXPECT_EQ(grab->path, rail->work4);
        // The grab layer fills its whole record on its frames.
        Frame(3);
        TaskDelete(rail);
    }
}

// --- Meteors ---

class Stage30MeteorTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // TimeStopMask is a global that the tests overwrite, so its value is kept here and put
        // back in TearDown, even after a failed assertion.
        saved_ = TimeStopMask;
    }
    void TearDown() override {
        TimeStopMask = saved_;
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
    std::uint8_t saved_{};
};

TEST_F(Stage30MeteorTest, SpinFollowsTheParametersAndStopsWhileFrozen) {
    AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    struct Case {
        float spinX, spinY;
        std::uint8_t stop;
        std::int32_t dx, dy;
    };
    // The two parameters are added to a base spin of 0.36 and 0.45 degrees per frame. At 65536
    // units to the turn 0.36 degrees is 65.5 and 0.45 is 81.9, both cut to whole units, 65 and 81;
    // 1.36 degrees is 247.6, cut to 247.
    const Case cases[] = {
        {0.0f, 0.0f, 0, 65, 81},          // 0.36 and 0.45 degrees
        {-0.36f, -0.45f, 0, 0, 0},        // cancelled
        {1.0f, 0.0f, 0, 247, 81},         // 1.36 degrees
        {0.0f, 0.0f, 1, 0, 0},            // frozen
    };
    for (const Case& c : cases) {
        Task* m = PlaceKept(ObjectMeteoMove, {0.0f, 0.0f, 0.0f}, {1.0f, c.spinX, c.spinY});
        Frame();
        // The frame above runs the entry, which hands the task over to MeteoMoveExec. The direct
        // call below then measures exactly one step.
        ASSERT_EQ(m->exec, MeteoMoveExec);
        TimeStopMask = c.stop;
        const qzAngle3 before = m->entity->rot;
        MeteoMoveExec(m);
        EXPECT_EQ(m->entity->rot.x - before.x, c.dx) << c.spinX << " " << int(c.stop);
        EXPECT_EQ(m->entity->rot.y - before.y, c.dy) << c.spinY << " " << int(c.stop);
        TimeStopMask = 0;
        TaskDelete(m);
    }
}

// At 50 of 100 the colour is still the starting one and 51 is the first to differ. By the end the
// second byte has risen from 00 to 30 and the third has dropped from 70 to 20.
TEST(Stage30MeteorFall, FlameTurnsPurpleOnlyInTheSecondHalf) {
    EXPECT_EQ(MeteoFallFlameColour(0, 100), 0xFF0070FFu);
    EXPECT_EQ(MeteoFallFlameColour(50, 100), 0xFF0070FFu);
    EXPECT_NE(MeteoFallFlameColour(51, 100), 0xFF0070FFu);
    EXPECT_EQ(MeteoFallFlameColour(100, 100), 0xFF3020FFu);
}

TEST_F(Stage30MeteorTest, AFallMovesLifePlusTwoFramesAndHoldsWhileFrozen) {
    Task* fall = TaskCreateWithWork(kTaskEntity, 2, ObjectMeteoFall_stg30, "ObjectMeteoFall_stg30");
    ASSERT_NE(fall, nullptr);
    // The entity's scale carries the movement per frame and rot.z the life in frames. With -2 in y
    // and a life of 100, the fall makes 102 moves and ends at 102 * -2 = -204.
    fall->entity->scale = {1.0f, -2.0f, 0.5f};
    fall->entity->rot.z = 100;
    ObjectMeteoFall_stg30(fall);
    TimeStopMask = 1;
    MeteoFall30Move(fall);
    EXPECT_EQ(fall->entity->counter, 0);
    EXPECT_EQ(fall->entity->pos.y, 0.0f);
    TimeStopMask = 0;
    int moves = 0;
    // The fall ends by leaving MeteoFall30Move as its exec; the limit of 200 keeps a fall that
    // never ends from hanging the test.
    while (fall->exec == MeteoFall30Move && moves < 200) {
        MeteoFall30Move(fall);
        ++moves;
    }
    EXPECT_EQ(moves, 102);
    EXPECT_FLOAT_EQ(fall->entity->pos.y, -204.0f);
    TaskDelete(fall);
}

// --- Signs ---

TEST(Stage30LightBar, ChaseStepsEverySixteenFramesAndFadesOverEight) {
    struct Case {
        std::uint32_t frame;
        int w, n;
        float f;
    };
    // The lit step w is frame / 16 modulo 7 and n is the one after it, so at frame 96 w is 6 and n
    // wraps to 0. The fade f is 1 - (frame % 16) / 8, held at 0 from the eighth frame: frame 7
    // gives 0.125.
    const Case cases[] = {
        {0, 0, 1, 1.0f}, {7, 0, 1, 0.125f}, {8, 0, 1, 0.0f}, {15, 0, 1, 0.0f},
        {16, 1, 2, 1.0f}, {96, 6, 0, 1.0f}, {112, 0, 1, 1.0f},
    };
    for (const Case& c : cases) {
        const LightBarChase chase = LightBarChaseAt(c.frame);
        EXPECT_EQ(chase.w, c.w) << "frame " << c.frame;
        EXPECT_EQ(chase.n, c.n) << "frame " << c.frame;
        EXPECT_FLOAT_EQ(chase.f, c.f) << "frame " << c.frame;
    }
}

class Stage30SignTest : public objecttest::ObjectTest {
protected:
    void TearDown() override {
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
    // Puts the centre of the player's first collision shape at the given point. That centre need
    // not coincide with the entity's position, so the entity is shifted by the difference between
    // the wanted and the current centre.
    static void CentreAt(const qzVector& at) {
        EntityData* e = PlayerEntities[0];
        qzVector c;
        CollisionShapeWorldCenter(e, &e->colli->shapes[0], &c);
        e->pos = {e->pos.x + at.x - c.x, e->pos.y + at.y - c.y, e->pos.z + at.z - c.z};
    }
};

TEST_F(Stage30SignTest, WindRingPassCooldownHoldsWhileInsideAndRunsOutOverThreeFrames) {
    AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    Task* ring = PlaceKept(ObjectRingKaz, {0.0f, 50.0f, 0.0f});
    Frame();
    ASSERT_EQ(ring->exec, RingKazExec);
    struct Step {
        float distance;
        int cooldown;
    };
    // The limit lies between 29.5, which still counts as inside, and 30.5. Inside, the cooldown is
    // set to 3 again on each frame; outside it drops by one per frame and stays at 0. The return
    // at 29.0 shows that it refills before running out.
    const Step steps[] = {{29.5f, 3}, {10.0f, 3}, {30.5f, 2}, {100.0f, 1}, {29.0f, 3}, {50.0f, 2},
                          {50.0f, 1}, {50.0f, 0}, {50.0f, 0}};
    for (int i = 0; i < static_cast<int>(std::size(steps)); ++i) {
        // The height equals the ring's own, so the x offset alone is the distance. The player has
        // to be moved before the ring's step, which reads the position.
        CentreAt({steps[i].distance, 50.0f, 0.0f});
        RingKazExec(ring);
        EXPECT_EQ(ring->entity->index, steps[i].cooldown) << "step " << i;
    }
}

} // namespace fr_objects_test
