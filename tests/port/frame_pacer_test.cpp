// Frame pacing on a fake clock: when the display does not pace frames, the
// pacer holds them to 60 a second, keeps the rhythm through small delays,
// never lets frames run back to back after a long stall, and stays out of the
// way when the display paces them itself.
#include "port/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

double g_pacerNow;
std::vector<double> g_sleeps;

double PacerNow() { return g_pacerNow; }
void PacerSleep(double ms) {
    g_sleeps.push_back(ms);
    g_pacerNow += ms;
}

class FramePacerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_pacerNow = 1000.0;
        g_sleeps.clear();
    }
    FramePacer pacer{FramePacer::kFramePeriodMs, PacerNow, PacerSleep};
};

TEST(DisplayPacesFrames, OnlyAVisibleSyncedDisplayAtSixtyHertz) {
    struct Case {
        int swapInterval, refresh;
        bool headless, paces;
    } cases[] = {
        {1, 60, false, true},    {1, 59, false, true},   {-1, 60, false, true},  // adaptive sync
        {0, 60, false, false},   {1, 144, false, false}, {1, 120, false, false},
        {1, 60, true, false},    {1, 0, false, false},   {1, 61, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayPacesFrames(c.swapInterval, c.refresh, c.headless), c.paces)
            << c.swapInterval << " " << c.refresh << " " << c.headless;
    }
}

TEST_F(FramePacerTest, FastFramesAreHeldToSixtyASecond) {
    // Frames that take 2 ms each would otherwise run at 500 a second.
    EXPECT_EQ(pacer.WaitForFrame(), 0.0);  // the first frame runs at once
    const double start = g_pacerNow;
    for (int i = 0; i < 120; ++i) {
        g_pacerNow += 2.0;
        pacer.WaitForFrame();
    }
    EXPECT_NEAR(g_pacerNow - start, 120 * FramePacer::kFramePeriodMs, 1e-6);
    ASSERT_EQ(g_sleeps.size(), 120u);
    EXPECT_NEAR(g_sleeps.back(), FramePacer::kFramePeriodMs - 2.0, 1e-6);
}

TEST_F(FramePacerTest, ASlightlyLateFrameKeepsTheRhythm) {
    pacer.WaitForFrame();                               // t = 1000, next due 1016.67
    g_pacerNow += FramePacer::kFramePeriodMs + 5.0;          // late by 5 ms
    EXPECT_EQ(pacer.WaitForFrame(), 0.0);
    // The next frame is due one period after the missed slot, not after now.
    EXPECT_NEAR(pacer.DelayAt(g_pacerNow), FramePacer::kFramePeriodMs - 5.0, 1e-6);
}

TEST_F(FramePacerTest, ALongStallStartsANewRhythmInsteadOfABurst) {
    pacer.WaitForFrame();
    g_pacerNow += 500.0;  // a stall of thirty frames
    EXPECT_EQ(pacer.WaitForFrame(), 0.0);
    // Catching up would run the next frames at once; a new rhythm waits a period.
    EXPECT_NEAR(pacer.DelayAt(g_pacerNow), FramePacer::kFramePeriodMs, 1e-6);
    g_pacerNow += 1.0;
    EXPECT_NEAR(pacer.WaitForFrame(), FramePacer::kFramePeriodMs - 1.0, 1e-6);
}

// The stall threshold is one period of lateness: below it the rhythm holds,
// from it on a new rhythm starts. A period of 16 ms keeps the sums exact.
TEST_F(FramePacerTest, OnePeriodLateStartsANewRhythm) {
    constexpr double kPeriod = 16.0;
    struct Case {
        double late; // in periods
        bool newRhythm;
    } const cases[] = {{0.5, false}, {1.0, true}, {1.01, true}, {2.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.late);
        FramePacer p(kPeriod, PacerNow, PacerSleep);
        g_pacerNow = 1000.0;
        p.WaitForFrame();                        // next due at 1016
        g_pacerNow = 1016.0 + c.late * kPeriod;
        EXPECT_EQ(p.WaitForFrame(), 0.0);
        EXPECT_DOUBLE_EQ(p.DelayAt(g_pacerNow), c.newRhythm ? kPeriod : kPeriod - c.late * kPeriod);
    }
}

TEST_F(FramePacerTest, InactiveWhenTheDisplayPaces) {
    pacer.SetActive(false);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(pacer.WaitForFrame(), 0.0);
    EXPECT_TRUE(g_sleeps.empty());
    EXPECT_EQ(pacer.DelayAt(g_pacerNow), 0.0);
}

TEST_F(FramePacerTest, ResetLetsTheNextFrameRunAtOnce) {
    pacer.WaitForFrame();
    g_pacerNow += 1.0;
    pacer.Reset();
    EXPECT_EQ(pacer.WaitForFrame(), 0.0);
    EXPECT_TRUE(g_sleeps.empty());
}

}  // namespace
