// Spinning iron balls: the spin and rolling steps per frame by arm length and
// speed, the ground probe that repeats every 40 frames without land, the time
// stop, and the rise and sink between the limits.
#include "src/object/o_ironball2.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

namespace {

using objecttest::ObjectTest;

class IronBallTest : public ObjectTest {
protected:
    Task* Spinner(qzVector parameters, int rotZ = 0) {
        Task* t = PlaceKept(ObjectIronBall, {0, 0, 0}, parameters, {0x1234, 0, rotZ});
        Frame();
        return t;
    }
    static IronBallWork* Work(Task* t) { return static_cast<IronBallWork*>(t->work4); }
};

TEST_F(IronBallTest, SpinAndRollingStepsPerFrame) {
    struct Case {
        float p1, p2;
        int spin, roll;  // worked by hand: roll = -trunc(r x 6.28 x (p2 + 1) / 69.08 x 182.04445)
    } cases[] = {
        {0, 0, 182, -330}, {0, -1, 0, 0}, {0, 1, 364, -661}, {1, 0, 182, -661},
    };
    for (const Case& c : cases) {
        Task* t = Spinner({c.p1, c.p2, 0});
        EXPECT_EQ(t->entity->rot.x, 0);
        EXPECT_EQ(t->entity->colli->shapeCount, 4);
        EXPECT_FLOAT_EQ(t->entity->colli->shapes[1].centre.x, (c.p1 + 1) * 20);
        EXPECT_FLOAT_EQ(t->entity->colli->shapes[2].centre.x, -(c.p1 + 1) * 20);
        EXPECT_FLOAT_EQ(t->entity->colli->shapes[3].b, (c.p1 + 1) * 20);
        Frame(3);
        EXPECT_EQ(t->entity->rot.y, 3 * c.spin) << c.p1 << " " << c.p2;
        EXPECT_EQ(Work(t)->rolling, 3 * c.roll) << c.p1 << " " << c.p2;
        TaskDelete(t);
    }
}

TEST_F(IronBallTest, WithoutLandTheProbeRepeatsEvery40Frames) {
    Task* t = Spinner({0, 0, 0}, 0xF0);
    EXPECT_EQ(t->entity->rot.z, 0);  // only bits 0 and 1 are kept
    EXPECT_EQ(t->entity->counter, 1);
    Frame();
    EXPECT_EQ(t->entity->counter, 40);
    EXPECT_FLOAT_EQ(t->spare1.f, -1000000.0f);
    Frame(39);
    EXPECT_EQ(t->entity->counter, 1);
    Frame();
    EXPECT_EQ(t->entity->counter, 40);
    EXPECT_EQ(t->entity->index, 0);  // no dust while the ground is unknown
}

TEST_F(IronBallTest, RotationZBit0TakesAwayTheShadesAndTheDust) {
    Task* plain = Spinner({0, 0, 0}, 2);
    Task* bare = Spinner({0, 0, 0}, 3);
    EXPECT_EQ(plain->displaySorted, IronBallShadeDraw);
    EXPECT_EQ(bare->displaySorted, nullptr);
    plain->entity->counter = bare->entity->counter = 0;  // as if the ground were found
    Frame();
    EXPECT_EQ(plain->entity->index, 1);
    EXPECT_EQ(bare->entity->index, 0);
}

TEST_F(IronBallTest, TimeStopHoldsTheSpinButNotTheHurt) {
    Task* t = Spinner({0, 0, 0});
    TimeStopMask = 1;
    Frame(5);
    EXPECT_EQ(t->entity->rot.y, 0);
    EXPECT_EQ(Work(t)->rolling, 0);
    EXPECT_EQ(CollisionLists.counts[4], 1);
    TimeStopMask = 0;
    Frame();
    EXPECT_EQ(t->entity->rot.y, 182);
}

TEST_F(IronBallTest, RisesAndSinksBetweenItsLimits) {
    Task* t = Spinner({0, 0, 0.45f}, 2);
    Frame(4);
    EXPECT_NEAR(t->entity->pos.y, 0.4f, 1e-5f);
    EXPECT_EQ(t->entity->action, 0);
    Frame();
    EXPECT_FLOAT_EQ(t->entity->pos.y, 0.45f);
    EXPECT_EQ(t->entity->action, 2);
    Frame(8);
    EXPECT_EQ(t->entity->action, 2);
    EXPECT_NEAR(t->entity->pos.y, -0.35f, 1e-5f);
    Frame();
    EXPECT_FLOAT_EQ(t->entity->pos.y, -0.45f);
    EXPECT_EQ(t->entity->action, 1);
    Frame();
    EXPECT_NEAR(t->entity->pos.y, -0.35f, 1e-5f);
}

} // namespace
