// The fire ball of stages 40 and 44 with stage 40's row: the fuse's
// trigger distance, the burst and the flash.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_kit/space/o_fc_fireball.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace o_fc_fireball_test {

class Stage40FireBallTest : public objecttest::ObjectTest {
protected:
    // The time-stop mask is global; it is cleared so that a value left by an earlier test cannot
    // affect the ball's steps.
    void SetUp() override {
        ObjectTest::SetUp();
        saved_ = TimeStopMask;
        TimeStopMask = 0;
    }
    void TearDown() override {
        TimeStopMask = saved_;
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
    // Moves player 1 so that the world centre of its first collision shape, not its entity
    // position, lands on `at`. The shift is the wanted point minus the present centre. It needs a
    // player with collision already in slot 0.
    static void CentreAt(const qzVector& at) {
        EntityData* e = PlayerEntities[0];
        qzVector c;
        CollisionShapeWorldCenter(e, &e->colli->shapes[0], &c);
        e->pos = {e->pos.x + at.x - c.x, e->pos.y + at.y - c.y, e->pos.z + at.z - c.z};
    }
    std::uint8_t saved_{};
};

// The trigger distance is 30 plus the first placement parameter: 0 gives 30 and 20 gives 50. The
// comparison is strict, so standing exactly at that distance leaves the counter at 0.
TEST_F(Stage40FireBallTest, FuseLightsOnlyStrictlyInsideTheTriggerDistance) {
    struct Case {
        float parameter;
        float distance;
        int timer;
    };
    const Case cases[] = {{0.0f, 30.0f, 0}, {0.0f, 29.9f, 1}, {20.0f, 50.0f, 0}, {20.0f, 49.9f, 1}};
    for (const Case& c : cases) {
        TaskDeleteAll();
        AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
        Task* ball = PlaceKept(ObjectFcFireBall, {0.0f, 100.0f, 0.0f}, {c.parameter, 0.0f, 0.0f});
        // One frame lets the entry function install FcFireBallExec; the test then calls that
        // directly, so the counter shows a single step.
        Frame();
        ASSERT_EQ(ball->exec, FcFireBallExec);
        CentreAt({c.distance, 100.0f, 0.0f});
        FcFireBallExec(ball);
        EXPECT_EQ(ball->entity->counter, c.timer) << c.parameter << " at " << c.distance;
    }
}

TEST_F(Stage40FireBallTest, BurstsSixtyOneFramesAfterTheFuseOrAtOnceWhenTouched) {
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    Task* ball = PlaceKept(ObjectFcFireBall, {0.0f, 100.0f, 0.0f});
    Frame();
    // Ten units away, well inside the trigger distance of 30, so the very first step lights the
    // fuse.
    CentreAt({0.0f, 100.0f, 10.0f});
    int frames = 0;
    // The burst replaces the exec function, which ends the loop. The limit of 100 stops a ball
    // that would never burst from hanging the test.
    while (ball->exec == FcFireBallExec && frames < 100) {
        FcFireBallExec(ball);
        ++frames;
    }
    // Lit on the first, 2..61 on the following; the frame after 61 bursts.
    EXPECT_EQ(frames, 62);
    EXPECT_EQ(ball->entity->command, 1);
    TaskDelete(ball);

    // At 500 units the fuse cannot light, so the second burst can come only from the touch.
    CentreAt({500.0f, 100.0f, 0.0f});
    Task* touched = PlaceKept(ObjectFcFireBall, {0.0f, 100.0f, 0.0f});
    Frame();
    Touch(touched, player);
    Frame();
    EXPECT_EQ(touched->entity->command, 1);
    EXPECT_EQ(touched->exec, TaskDelete);
}

// Samples the flash at chosen counter values: 0 is full white as well, so a ball whose counter has
// not started has a defined colour.
TEST(Stage40FireBallFlash, WhiteWhileTheSineIsNegative) {
    EXPECT_EQ(FcFireBallFlash(0), 0xFFFFFFFFu);
    EXPECT_NE(FcFireBallFlash(12), 0xFFFFFFFFu);
    EXPECT_EQ(FcFireBallFlash(26), 0xFFFFFFFFu);
    EXPECT_EQ(FcFireBallFlash(50), 0xFFFFFFFFu);
}

} // namespace o_fc_fireball_test
