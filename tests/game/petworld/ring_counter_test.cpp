// The ring total counter: the clamp of a new total, the digit rows, and the
// rolls up and down step by step, three frames a step.
#include "src/petworld/menu/ring_counter.h"

#include "src/save/save_record.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RingCounterTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        saved_ = TotalRings;
    }
    void TearDown() override {
        AL_RingCounterTask = nullptr;
        TotalRings = saved_;
        TaskTest::TearDown();
    }
    // A counter standing on `from`, then asked for `to`: the totals it shows
    // after each step until it arrives.
    std::vector<int> Roll(int from, int to) {
        TotalRings = static_cast<std::uint32_t>(from);
        AL_CreateRingCounter(10.0f, 20.0f);
        Task* task = AL_RingCounterTask;
        AL_RingCounterExec(task); // first run: stands on the total
        AL_RingCounterExec(task); // shows it
        AL_SetRingTotal(to);
        std::vector<int> steps;
        for (int frame = 0; frame < 400 && AL_RingCounter.shown != to; ++frame) {
            const int before = AL_RingCounter.shown;
            AL_RingCounterExec(task);
            if (AL_RingCounter.shown != before) steps.push_back(AL_RingCounter.shown);
        }
        return steps;
    }
    std::uint32_t saved_ = 0;
};

TEST_F(RingCounterTest, ANewTotalIsClampedNeverRefused) {
    const int rows[][2] = {
        {-5, 0}, {0, 0}, {1, 1}, {9999999, 9999999}, {10000000, 9999999}, {12345678, 9999999}};
    for (const auto& r : rows) {
        AL_SetRingTotal(r[0]);
        EXPECT_EQ(TotalRings, static_cast<std::uint32_t>(r[1])) << r[0];
        EXPECT_EQ(AL_RingCounter.target, r[1]);
    }
}

TEST_F(RingCounterTest, DigitRowsHaveBlankLeadingPlacesAndASingleZero) {
    std::int8_t d[kRingDigits];
    AL_RingSplit(0, d);
    EXPECT_EQ(std::vector<int>(d, d + kRingDigits), (std::vector<int>{0, -1, -1, -1, -1, -1, -1}));
    AL_RingSplit(1020, d);
    EXPECT_EQ(std::vector<int>(d, d + kRingDigits), (std::vector<int>{0, 2, 0, 1, -1, -1, -1}));
    EXPECT_EQ(AL_RingJoin(d), 1020);
    AL_RingSplit(9999999, d);
    EXPECT_EQ(AL_RingJoin(d), 9999999);
}

TEST_F(RingCounterTest, RollsTowardTheTargetNeverPastIt) {
    struct Row {
        int from, to;
        std::vector<int> steps;
    };
    const Row rows[] = {
        {0, 500, {111, 222, 333, 444, 455, 466, 477, 488, 499, 500}},
        {10, 0, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {499, 500, {500}},
        {1000, 0, {999, 888, 777, 666, 555, 444, 333, 222, 111, 100, 99, 88, 77, 66, 55,
                   44,  33,  22,  11,  10,  9,   8,   7,   6,   5,   4,  3,  2,  1,  0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.from) + " to " + std::to_string(r.to));
        EXPECT_EQ(Roll(r.from, r.to), r.steps);
        TaskDeleteAll();
    }
}

TEST_F(RingCounterTest, AStepTakesThreeFramesAndTheTensGoBlankOnTheWayDown) {
    TotalRings = 10;
    AL_CreateRingCounter(0.0f, 0.0f);
    Task* task = AL_RingCounterTask;
    AL_RingCounterExec(task);
    AL_RingCounterExec(task);
    AL_SetRingTotal(0);
    AL_RingCounterExec(task);
    EXPECT_EQ(AL_RingCounter.shown, 9);
    EXPECT_EQ(AL_RingCounter.shownDigits[1], -1) << "the tens cell is blank after the first step";
    EXPECT_EQ(AL_RingCounter.rollingDigits[1], 1) << "and the rolling row still holds the 1";
    AL_RingCounterExec(task);
    AL_RingCounterExec(task);
    EXPECT_EQ(AL_RingCounter.shown, 9) << "two frames only turn the phase";
    AL_SetRingTotal(5); // a new target mid-roll
    AL_RingCounterExec(task);
    EXPECT_EQ(AL_RingCounter.shown, 8);
    for (int i = 0; i < 30; ++i)
        AL_RingCounterExec(task);
    EXPECT_EQ(AL_RingCounter.shown, 5);
}

TEST_F(RingCounterTest, DeletingWithoutACounterDoesNothing) {
    AL_RingCounterTask = nullptr;
    AL_DeleteRingCounter();
    AL_CreateRingCounter(0.0f, 0.0f);
    Task* task = AL_RingCounterTask;
    ASSERT_NE(task, nullptr);
    AL_DeleteRingCounter();
    EXPECT_EQ(AL_RingCounterTask, nullptr);
    EXPECT_EQ(task->exec, TaskSetDeleted);
}

} // namespace
