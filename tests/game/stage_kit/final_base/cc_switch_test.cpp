// The time switch: a bump loads and holds the countdown, calm frames release
// it, an attack starts it at once, and a switch deleted mid-countdown lets
// time run for one frame only.
#include <gtest/gtest.h>

#include <cmath>

#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/player/player.h"
#include "src/core/task.h"
#include "src/stage_kit/final_base/cc_countdown.h"
#include "src/stage_kit/final_base/o_cc_switch.h"
#include "tests/game/object/object_fixture.h"

namespace cc_switch_test {

class CcSwitchTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedStop_ = TimeStopMask;
        TimeStopMask = 0;
        CountDown = {};
    }
    void TearDown() override {
        TaskDeleteAll();
        CountDown = {};
        TimeStopMask = savedStop_;
        ObjectTest::TearDown();
    }
    std::uint8_t savedStop_{};
};

TEST_F(CcSwitchTest, BumpLoadsTheLengthHeldAndAZeroLengthStopsNothing) {
    struct Row {
        float length;
        float bump;
        int remaining;
        bool loaded;
    } const rows[] = {{300.0f, 1.0f, 300, true}, {300.9f, 0.81f, 300, true}, {300.0f, 0.79f, 0, false},
                      {0.0f, 2.0f, 0, true}};
    for (const Row& row : rows) {
        CountDown = {};
        CcSwitchWork w{};
        w.offset = {row.bump, 0.0f, 0.0f};
        std::uint8_t settle = 0;
        CcSwitchBallSpring(&w, &settle, row.length, nullptr, 0, 1);
        EXPECT_EQ(CountDown.remaining, row.remaining) << "bump " << row.bump;
        EXPECT_EQ(settle, row.loaded ? kCcSwitchSettle : 0) << "bump " << row.bump;
        EXPECT_FALSE(CountDown.running) << "bump " << row.bump;
    }
    // A zero length: the manager holds no stop and beats nothing.
    CountDownTimerCreate();
    CountDownLoad(0, false);
    CountDownTimerManagerTaskExec(CountDown.manager);
    EXPECT_EQ(TimeStopMask, 0);
    EXPECT_FALSE(CountDown.beat);
}

TEST_F(CcSwitchTest, CalmFramesReleaseTheCountdownAndABumpMidwayReloadsIt) {
    CountDownLoad(40, true);
    CcSwitchWork w{};
    w.offset = {3.0f, 0.0f, 0.0f};
    std::uint8_t settle = 0;
    CcSwitchBallSpring(&w, &settle, 500.0f, nullptr, 0, 1);
    EXPECT_EQ(CountDown.remaining, 500);
    EXPECT_FALSE(CountDown.running);
    // Calm: at rest, the counter runs down and releases the countdown at 0.
    w = {};
    settle = 3;
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_FALSE(CountDown.running) << "frame " << frame;
        CcSwitchBallSpring(&w, &settle, 500.0f, nullptr, 0, 1);
    }
    EXPECT_EQ(settle, 0);
    EXPECT_TRUE(CountDown.running);
    // Still swinging fast: no count.
    CountDown.running = false;
    struct Row {
        float speed;
        int settle;
    } const rows[] = {{0.55f, 5}, {0.45f, 4}};
    for (const Row& row : rows) {
        w = {};
        w.velocity = {row.speed, 0.0f, 0.0f};
        w.offset = {-row.speed, 0.0f, 0.0f}; // p at rest, velocity kept
        settle = 5;
        CcSwitchBallSpring(&w, &settle, 500.0f, nullptr, 0, 1);
        EXPECT_EQ(settle, row.settle) << "speed " << row.speed;
    }
}

TEST_F(CcSwitchTest, PlayerAboveTheBallPushesItOutToItsReach) {
    qzVector target{};
    const qzVector p{0.0f, 0.0f, 0.0f};
    // The ball centre is 8.34 up; a player 5 above it with reach 8 pushes it down to 8 away.
    ASSERT_TRUE(CcSwitchPushTarget(p, {0.0f, 13.34f, 0.0f}, 8.0f, &target));
    EXPECT_NEAR(target.y, -3.0f, 1e-4f);
    EXPECT_FALSE(CcSwitchPushTarget(p, {0.0f, 16.34f, 0.0f}, 8.0f, &target));
    EXPECT_FALSE(CcSwitchPushTarget(p, {0.0f, 16.35f, 0.0f}, 8.0f, &target));
    // Below the centre the push is sideways.
    ASSERT_TRUE(CcSwitchPushTarget(p, {4.0f, 0.0f, 0.0f}, 8.0f, &target));
    EXPECT_NEAR(target.x, -4.0f, 1e-4f);
    EXPECT_FLOAT_EQ(target.y, 0.0f);
}

// A ball flung past its reach is pushed where the spring keeps it (8 out),
// not where its speed alone would carry it (10 out): a player standing
// beside that kept place, just beyond touching, does not push.
TEST_F(CcSwitchTest, PlayersPushTheBallWhereTheSpringKeepsIt) {
    Task* sw = PlaceKept(CcSwitchExec, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 200.0f}, {}, kTaskEntity);
    ASSERT_NE(sw, nullptr);
    sw->exec(sw);
    auto* w = static_cast<CcSwitchWork*>(sw->work4);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(AddPlayer(0, 0, {100.0f, 0.0f, 0.0f}), nullptr);
    ASSERT_NE(PlayerWorks[0], nullptr);
    const float reach = PlayerWorks[0]->physics.radius - 1.5f + 5.0f;
    struct Row {
        float beyond; // the player's distance past the kept place's reach
        float velocity; // x after the frame
    } const rows[] = {
        // Spring only: (10 - 0.01875 x 10) x 0.95.
        {0.5f, 9.321875f},
        {0.01f, 9.321875f},
        // Touching: pushed back by (distance - reach) x 0.2.
        {-0.01f, 9.319875f},
        {-0.5f, 9.221875f},
    };
    for (const Row& row : rows) {
        *w = {};
        w->velocity = {10.0f, 0.0f, 0.0f};
        // At the player's height the push is sideways (7.5 up is below the ball's centre).
        PlayerEntities[0]->pos = {8.0f + reach + row.beyond, 0.0f, 0.0f};
        CcSwitchBallUpdate(sw);
        EXPECT_NEAR(w->velocity.x, row.velocity, 1e-4f) << "beyond " << row.beyond;
        EXPECT_NEAR(w->offset.x, 8.0f, 1e-4f) << "beyond " << row.beyond;
    }
}

TEST_F(CcSwitchTest, AttackStartsTheCountdownAtOnceAndDeletingTheSwitchFreesTimeOneFrame) {
    Task* sw = PlaceKept(CcSwitchExec, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 200.0f}, {}, kTaskEntity);
    ASSERT_NE(sw, nullptr);
    sw->exec(sw);
    ASSERT_NE(CountDown.manager, nullptr);
    EXPECT_EQ(sw->entity->action, 1);
    Task* ball = sw->firstChild;
    ASSERT_NE(ball, nullptr);
    ball->exec(ball);
    EXPECT_NEAR(ball->entity->pos.y, 3.0f * 0.0f + kCcSwitchRest + (std::cos(FrameCounter * 512u / 65536.0 * 6.283185307) + 1.0) * 1.5, 1e-3);
    ball->entity->flags |= 0x4;
    ball->exec(ball);
    EXPECT_EQ(ball->entity->flags & 0x4, 0);
    EXPECT_EQ(CountDown.remaining, 200);
    EXPECT_TRUE(CountDown.running);
    CountDownTimerManagerTaskExec(CountDown.manager);
    EXPECT_EQ(TimeStopMask, kCountDownTimeStop);
    TaskDelete(sw);
    EXPECT_EQ(TimeStopMask, 0);
    CountDownTimerManagerTaskExec(CountDown.manager);
    EXPECT_EQ(TimeStopMask, kCountDownTimeStop);
}

} // namespace cc_switch_test
