// The final base's countdown: the time stop it holds, the beat that speeds
// up near the end, reloads by a switch and the release one frame after zero.
#include <gtest/gtest.h>

#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/final_base/cc_countdown.h"
#include "tests/game/task_fixture.h"

namespace cc_countdown_test {

// Steps the countdown by calling its manager's exec by hand and checks the shared CountDown record
// and the TimeStopMask it drives. CountDownLoad only leaves a request; the next manager frame
// takes it over and, if the countdown is running, already counts that frame. The beat, its gap and
// the blink are all updated in the same manager call. SetUp clears the record before creating the
// manager, and TearDown deletes the tasks before clearing it again.
class CcCountDownTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        savedStop_ = TimeStopMask;
        TimeStopMask = 0;
        // Must come before the create call, which keeps a manager already named in the record.
        CountDown = {};
        CountDownTimerCreate();
    }
    void TearDown() override {
        TaskDeleteAll();
        CountDown = {};
        TimeStopMask = savedStop_;
        TaskTest::TearDown();
    }
    // The manager is looked up in the record on each call, so a test may only use this while a
    // manager exists.
    static void Frame() { CountDownTimerManagerTaskExec(CountDown.manager); }
    std::uint8_t savedStop_{};
};

TEST_F(CcCountDownTest, OneManagerServesEveryCreateAndForgetsItselfWhenDeleted) {
    Task* first = CountDown.manager;
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, "CountDownTimerManagerTaskExec");
    CountDown.blink = 3;
    CountDown.remaining = 7;
    // A second create keeps the task but starts the values afresh: nothing remaining and the blink
    // at full 255.
    CountDownTimerCreate();
    EXPECT_EQ(CountDown.manager, first);
    EXPECT_EQ(CountDown.remaining, 0);
    EXPECT_EQ(CountDown.blink, 255);
    TaskDelete(first);
    // Deleting the task empties the pointer in the record, so no later call can reach a manager
    // that is gone.
    EXPECT_EQ(CountDown.manager, nullptr);
}

TEST_F(CcCountDownTest, RunningCountdownHoldsTheStopUntilTheFrameAfterZero) {
    CountDownLoad(10, true);
    // The frame that takes the load counts down at once, so frame 1 leaves 9. Frame 10 leaves 0
    // and must still hold the stop.
    for (int frame = 1; frame <= 10; ++frame) {
        Frame();
        EXPECT_EQ(CountDown.remaining, 10 - frame) << "frame " << frame;
        EXPECT_EQ(TimeStopMask, kCountDownTimeStop) << "frame " << frame;
    }
    // The eleventh frame finds 0 remaining and lets go: the stop, the gap and the beat are all
    // cleared together.
    Frame();
    EXPECT_EQ(TimeStopMask, 0);
    EXPECT_EQ(CountDown.gap, 0);
    EXPECT_FALSE(CountDown.beat);
}

TEST_F(CcCountDownTest, ZeroLengthSwitchStopsNothingAndBeatsNothing) {
    // A length of 0 is a valid load, but with nothing to count it must neither set the stop nor
    // start a beat.
    CountDownLoad(0, false);
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        EXPECT_EQ(TimeStopMask, 0) << "frame " << frame;
        EXPECT_FALSE(CountDown.beat) << "frame " << frame;
    }
    // The blink fades without a beat: 225, 195, 165.
    EXPECT_EQ(CountDown.blink, 165);
}

TEST_F(CcCountDownTest, BeatComesEverySecondFrameInTheLastForty) {
    CountDownLoad(10, true);
    Frame(); // the load: beat set, first gap of 1
    EXPECT_TRUE(CountDown.beat);
    EXPECT_EQ(CountDown.gap, 1);
    bool beat = CountDown.beat;
    // The first frame sets the beat with a gap of 1, which is used up on frame 2, so the beat
    // turns on frames 3, 5, 7 and 9.
    for (int frame = 2; frame <= 9; ++frame) {
        Frame();
        const bool flips = frame % 2 == 1;
        EXPECT_EQ(CountDown.beat != beat, flips) << "frame " << frame;
        beat = CountDown.beat;
    }
}

TEST_F(CcCountDownTest, GapGrowsWithTheFramesLeftAboveForty) {
    // The gap is the excess over 40 rounded up, never under 1. With the beat on, 16 frames of
    // excess give one step: 56 gives 1, 57 gives 2 and 141 gives 7. With the beat off the steps
    // are longer, so 141 gives only 5, and anything at or below 40, even a negative count, gives
    // 1.
    struct Row {
        int remaining;
        bool beat;
        int gap;
    } const rows[] = {
        {-5, true, 1}, {40, true, 1},  {41, true, 1},  {56, true, 1},  {57, true, 2},   {141, true, 7},
        {40, false, 1}, {64, false, 1}, {66, false, 2}, {141, false, 5},
    };
    for (const Row& row : rows) {
        CountDown.remaining = row.remaining;
        CountDown.beat = row.beat;
        CountDownNextGap();
        EXPECT_EQ(CountDown.gap, row.gap) << "T " << row.remaining << " beat " << row.beat;
    }
}

TEST_F(CcCountDownTest, ReloadDuringTheCountdownRestartsAndHoldsItUntilReleased) {
    CountDownLoad(100, true);
    for (int frame = 0; frame < 30; ++frame) Frame();
    EXPECT_EQ(CountDown.remaining, 70);
    // A dim value, so that the return to 255 shows that the reload restarts the blink.
    CountDown.blink = 20;
    CountDownLoad(100, false); // the ball swings: full length, held
    Frame();
    // A load that isn't running sets the full length but doesn't count it down, so it stays at 100
    // and not 99.
    EXPECT_EQ(CountDown.remaining, 100);
    EXPECT_TRUE(CountDown.beat);
    EXPECT_EQ(CountDown.blink, 255);
    for (int frame = 0; frame < 5; ++frame) Frame();
    EXPECT_EQ(CountDown.remaining, 100);
    // The stop depends on the frames remaining and not on running, so a held countdown keeps time
    // stopped.
    EXPECT_EQ(TimeStopMask, kCountDownTimeStop);
    // Setting the flag alone is enough to go on; no new load is needed and the count continues
    // from 100.
    CountDown.running = true; // settled
    Frame();
    EXPECT_EQ(CountDown.remaining, 99);
}

TEST_F(CcCountDownTest, StopClearedFromOutsideComesBackTheNextFrame) {
    CountDownLoad(50, true);
    Frame();
    TimeStopMask = 0; // a switch deleted mid-countdown
    // The manager sets the stop on every frame while it counts, not just at the load, so an
    // outside clear lasts one frame at most.
    Frame();
    EXPECT_EQ(TimeStopMask, kCountDownTimeStop);
}

TEST_F(CcCountDownTest, BlinkFadesBy30AndRestsAt20) {
    struct Row {
        // 50 - 30 lands on 20 exactly, while 49 would fall to 19 and is held at 20. Once there,
        // the value no longer changes.
        std::uint8_t before, after;
    } const rows[] = {{255, 225}, {80, 50}, {50, 20}, {49, 20}, {20, 20}};
    for (const Row& row : rows) {
        CountDown.beat = false;
        CountDown.blink = row.before;
        Frame();
        EXPECT_EQ(CountDown.blink, row.after) << int(row.before);
    }
}

} // namespace cc_countdown_test
