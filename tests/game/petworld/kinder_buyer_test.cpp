// The shop's buyer figure: the motion chosen by a draw, and the frame on
// which each motion ends (single-precision steps, exclusive limits).
#include "src/petworld/stg_kinder/alo_kinder_buyer.h"

#include "platform/crt/crt_rand.h"
#include "src/core/task.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(KinderBuyerTest, DrawChoosesIdleNineTimesInTen) {
    const struct {
        float r;
        int state;
    } cases[] = {{0.0f, 2}, {0.0499f, 2}, {0.05f, 3}, {0.0999f, 3}, {0.1f, 1}, {0.9999f, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(AL_BuyerStateFor(c.r), c.state) << c.r;
}

TEST(KinderBuyerTest, EachMotionEndsOnItsFrame) {
    const struct {
        int state, frames;
    } cases[] = {{1, 41}, {2, 180}, {3, 46}};
    for (const auto& c : cases) {
        AL_BuyerWork w = {c.state, 7, c.state - 1, 0.0f};
        int frame = 0;
        while (++frame < 1000 && !AL_BuyerStep(&w)) {
        }
        EXPECT_EQ(frame, c.frames) << c.state;
        EXPECT_EQ(w.frame, 0.0f);
        EXPECT_EQ(w.spare, 0);
        EXPECT_EQ(w.motion, w.state - 1);
    }
    // The first frame chooses at once.
    AL_BuyerWork first = {};
    EXPECT_EQ(AL_BuyerStep(&first), 1);
    EXPECT_GE(first.state, 1);
}

class KinderBuyerTaskTest : public tasktest::TaskTest {};

// Every visit starts afresh: the work is made on the first run and freed
// with the task.
TEST_F(KinderBuyerTaskTest, FigureMakesItsWorkOnTheFirstRunAndFreesIt) {
    Task* task = TaskCreateWithWork(2, 2, AL_BuyerExec, "buyer");
    ASSERT_NE(task, nullptr);
    ASSERT_NE(task->entity, nullptr);
    platform::crt::Srand(3);
    task->exec(task);
    auto* w = static_cast<AL_BuyerWork*>(task->work4);
    ASSERT_NE(w, nullptr);
    EXPECT_GE(w->state, 1);
    EXPECT_EQ(task->destructor, AL_BuyerRelease);
    task->exec(task);
    EXPECT_EQ(task->work4, w);
    AL_BuyerRelease(task);
    EXPECT_EQ(task->work4, nullptr);
}

} // namespace
