// The enemy motion controller over frames: every play mode at its end edge,
// the handover to the following entry with its start frame, the start and
// the blend, a request made while blending, and the phase kept between two
// variable-rate loops.
#include "src/enemy/enemy_motion.h"

#include "graphics/motion/qz_motion.h"

#include <gtest/gtest.h>

namespace enemymotiontest {

// Two motions of 10 and 20 frames (only their frame counts are read).
qzMotion g_m10 = {nullptr, 10, 0, 0};
qzMotion g_m20 = {nullptr, 20, 0, 0};
qzMotion g_none = {nullptr, 0, 0, 0};

// motion, play mode, following, blend step, speed
const EnemyMotionEntry kTable[] = {
    {&g_m10, 3, 0, 1.0f, 1.0f},    // 0 loop
    {&g_m10, 4, 3, 1.0f, 2.0f},    // 1 once, then 3
    {&g_m20, 5, 2, 1.0f, 1.5f},    // 2 once, hold
    {&g_m10, 6, 0, 1.0f, 1.0f},    // 3 backward, then 0
    {&g_m10, 7, 4, 1.0f, 2.0f},    // 4 backward, hold
    {&g_m20, 8, 5, 0.25f, 0.5f},   // 5 variable-rate loop
    {&g_m10, 9, 7, 1.0f, 99.0f},   // 6 once at speedScale, then 7
    {&g_m10, 10, 7, 1.0f, 1.0f},   // 7 frame set by the enemy
    {&g_m10, 8, 8, 0.25f, 1.0f},   // 8 variable-rate loop
    {&g_none, 3, 9, 1.0f, 1.0f},   // 9 a motion without frames
    {&g_m20, 4, 4, 1.0f, 4.0f},    // 10 once, then 4 (backward from N - 1)
};

// A controller playing `entry` in its mode at `frame`.
EnemyMotionCtrl Playing(int entry, float frame) {
    EnemyMotionCtrl m{};
    m.table = kTable;
    m.current = m.request = m.previous = static_cast<std::int8_t>(entry);
    m.mode = static_cast<std::uint8_t>(kTable[entry].playMode);
    m.frame = frame;
    m.speedScale = 1.0f;
    m.following = -1;
    return m;
}

TEST(EnemyMotionTest, EachPlayModeAdvancesAndReportsItsEnd) {
    const struct {
        const char* what;
        int entry;
        float frame, speedScale, startFrame;
        // after one update
        int mode, current;
        float frameOut;
        int events;
        int following;  // -1: untouched
    } rows[] = {
        {"loop", 0, 6.0f, 1.0f, 0.0f, 3, 0, 7.0f, 0, -1},
        {"loop, one step from the end", 0, 7.0f, 1.0f, 0.0f, 3, 0, 8.0f, 2, -1},
        {"loop wraps", 0, 9.5f, 1.0f, 0.0f, 3, 0, 0.5f, 2, -1},
        {"loop reaching N wraps to 0", 0, 9.0f, 1.0f, 0.0f, 3, 0, 0.0f, 2, -1},
        {"once", 1, 4.0f, 1.0f, 0.0f, 4, 1, 6.0f, 0, -1},
        {"once, near the end", 1, 5.0f, 1.0f, 0.0f, 4, 1, 7.0f, 2, -1},
        {"once ends: backward entry from N - 1", 1, 7.0f, 1.0f, 0.0f, 6, 3, 9.0f, 1, 0},
        {"hold, short of the end", 2, 15.5f, 1.0f, 0.0f, 5, 2, 17.0f, 0, -1},
        {"hold, near the end", 2, 16.0f, 1.0f, 0.0f, 5, 2, 17.5f, 2, -1},
        {"hold reaches the end", 2, 17.5f, 1.0f, 0.0f, 5, 2, 19.0f, 1, -1},
        {"hold past the end", 2, 18.5f, 1.0f, 0.0f, 5, 2, 19.0f, 1, -1},
        {"backward at 0", 3, 1.0f, 1.0f, 3.0f, 6, 3, 0.0f, 0, -1},
        {"backward ends: loop from startFrame", 3, 0.5f, 1.0f, 3.0f, 3, 0, 3.0f, 1, 0},
        {"backward hold at 0", 4, 2.0f, 1.0f, 0.0f, 7, 4, 0.0f, 0, -1},
        {"backward hold past 0", 4, 1.0f, 1.0f, 0.0f, 7, 4, 0.0f, 1, -1},
        {"variable loop", 5, 4.0f, 3.0f, 0.0f, 8, 5, 5.5f, 0, -1},
        {"variable loop wraps, no near-end event", 5, 19.0f, 3.0f, 0.0f, 8, 5, 0.5f, 0, -1},
        {"variable loop backward wraps", 5, 1.0f, -4.0f, 0.0f, 8, 5, 19.0f, 0, -1},
        {"variable once", 6, 6.0f, 2.0f, 4.0f, 9, 6, 8.0f, 0, -1},
        {"variable once ends: set-by-enemy from startFrame", 6, 7.0f, 2.0f, 4.0f, 10, 7, 4.0f, 1, 7},
        {"set by the enemy", 7, 5.0f, 1.0f, 0.0f, 10, 7, 5.0f, 0, -1},
        {"set by the enemy, wrapped down", 7, 12.0f, 1.0f, 0.0f, 10, 7, 2.0f, 0, -1},
        {"set by the enemy at N", 7, 10.0f, 1.0f, 0.0f, 10, 7, 0.0f, 0, -1},
        {"set by the enemy, wrapped up", 7, -3.0f, 1.0f, 0.0f, 10, 7, 7.0f, 0, -1},
        {"a motion without frames stays at 0", 9, 0.0f, 1.0f, 0.0f, 3, 9, 0.0f, 2, -1},
        {"once ends into a backward entry of another motion", 10, 16.0f, 1.0f, 0.0f, 7, 4, 9.0f, 1, 4},
    };
    for (const auto& row : rows) {
        EnemyMotionCtrl m = Playing(row.entry, row.frame);
        m.speedScale = row.speedScale;
        m.startFrame = row.startFrame;
        m.framesInMotion = 5;
        EnemyMotionUpdate(&m);
        EXPECT_EQ(m.mode, row.mode) << row.what;
        EXPECT_EQ(m.current, row.current) << row.what;
        EXPECT_EQ(m.request, row.current) << row.what;
        EXPECT_EQ(m.previous, row.entry) << row.what;
        EXPECT_FLOAT_EQ(m.frame, row.frameOut) << row.what;
        EXPECT_EQ(m.events, row.events) << row.what;
        EXPECT_EQ(m.following, row.following) << row.what;
        EXPECT_EQ(m.framesInMotion, 6) << row.what;
        if (row.following >= 0 && (row.mode == 3 || row.mode == 10)) {
            EXPECT_FLOAT_EQ(m.startFrame, 0.0f) << row.what << ": taken, then reset";
        }
    }
}

TEST(EnemyMotionTest, AStoppedControllerClearsItsBlendAndIgnoresRequests) {
    EnemyMotionCtrl m = Playing(0, 5.0f);
    m.mode = 11;
    m.motionA = &g_m10;
    m.motionB = &g_m20;
    m.frameA = 3.0f;
    m.request = 2;
    EnemyMotionUpdate(&m);
    EXPECT_EQ(m.mode, 11);
    EXPECT_EQ(m.current, 0);
    EXPECT_FLOAT_EQ(m.frame, 5.0f);
    EXPECT_EQ(m.motionA, nullptr);
    EXPECT_EQ(m.motionB, nullptr);
    EXPECT_FLOAT_EQ(m.frameA, 0.0f);
    EXPECT_EQ(m.framesInMotion, 1);
}

TEST(EnemyMotionTest, TheFirstRequestStartsThenSwitchesAtOnce) {
    EnemyMotionCtrl m{};
    m.table = kTable;
    m.request = 2;
    m.current = -1;
    m.frame = 7.0f;
    m.startFrame = 5.0f;
    EnemyMotionUpdate(&m);
    EXPECT_EQ(m.mode, 1);
    EXPECT_EQ(m.current, 2);
    EXPECT_FLOAT_EQ(m.frame, 0.0f);
    EXPECT_FLOAT_EQ(m.startFrame, 0.0f);
    EXPECT_EQ(m.previous, -1);
    // Blend step 1: no blend pose, the entry plays from 0 in the same frame.
    EnemyMotionUpdate(&m);
    EXPECT_EQ(m.mode, 5);
    EXPECT_EQ(m.current, 2);
    EXPECT_FLOAT_EQ(m.frame, 0.0f);
    EXPECT_EQ(m.motionA, nullptr);
    EnemyMotionUpdate(&m);
    EXPECT_FLOAT_EQ(m.frame, 1.5f);
    EXPECT_EQ(m.framesInMotion, 3);
}

TEST(EnemyMotionTest, ARequestMadeWhileBlendingWaitsForTheBlendToEnd) {
    EnemyMotionCtrl m = Playing(0, 4.0f);
    m.framesInMotion = 9;
    m.request = 5;  // blend step 0.25
    const struct {
        int request;  // written before the update; -1 none
        int mode, current;
        float frame;
        bool pose;
        int framesInMotion;
    } frames[] = {
        {-1, 2, 5, 0.25f, true, 0},  // switch: the pose holds both motions
        {-1, 2, 5, 0.5f, true, 1},
        {1, 2, 5, 0.75f, true, 2},   // a new request while blending is not taken
        {-1, 8, 5, 0.0f, false, 3},  // the blend ends: the loop from startFrame 0
        {-1, 4, 1, 0.0f, false, 0},  // the waiting request switches at once (step 1.0)
        {-1, 4, 1, 2.0f, false, 1},
    };
    int i = 0;
    for (const auto& f : frames) {
        if (f.request >= 0) m.request = static_cast<std::int8_t>(f.request);
        EnemyMotionUpdate(&m);
        EXPECT_EQ(m.mode, f.mode) << "frame " << i;
        EXPECT_EQ(m.current, f.current) << "frame " << i;
        EXPECT_FLOAT_EQ(m.frame, f.frame) << "frame " << i;
        EXPECT_EQ(m.motionA != nullptr, f.pose) << "frame " << i;
        EXPECT_EQ(m.framesInMotion, f.framesInMotion) << "frame " << i;
        if (i == 0) {
            EXPECT_EQ(m.previous, 0);
            EXPECT_EQ(m.motionA, &g_m10);
            EXPECT_FLOAT_EQ(m.frameA, 4.0f);
            EXPECT_EQ(m.motionB, &g_m20);
            EXPECT_FLOAT_EQ(m.frameB, 0.0f);
        }
        ++i;
    }
    EXPECT_EQ(m.request, 1);
}

TEST(EnemyMotionTest, TwoVariableRateLoopsKeepTheirPhaseAcrossASwitch) {
    // From entry 5 (20 frames) at f to entry 8 (10 frames):
    // (20 - f) x 10 / 20 + 0.1 x 10, less 10 when 10 or more.
    const struct {
        int from, to;
        float frame, start;
    } rows[] = {
        {5, 8, 5.0f, 8.5f},
        {5, 8, 2.5f, 9.75f},
        {5, 8, 2.0f, 0.0f},   // exactly 10
        {5, 8, 1.0f, 0.5f},   // 10.5
        {8, 5, 4.0f, 14.0f},  // (10 - 4) x 20 / 10 + 2
        {0, 8, 4.0f, 0.0f},   // from a plain loop: no phase
    };
    for (const auto& row : rows) {
        EnemyMotionCtrl m = Playing(row.from, row.frame);
        m.request = static_cast<std::int8_t>(row.to);
        EnemyMotionUpdate(&m);
        EXPECT_FLOAT_EQ(m.startFrame, row.start) << row.from << " at " << row.frame;
        EXPECT_FLOAT_EQ(m.frameB, row.start) << "the blend's second pose starts there";
        for (int i = 0; i < 3; ++i) EnemyMotionUpdate(&m);
        EXPECT_EQ(m.mode, 8);
        EXPECT_FLOAT_EQ(m.frame, row.start) << "the loop starts in phase";
        EXPECT_FLOAT_EQ(m.startFrame, 0.0f);
    }
}

TEST(EnemyMotionTest, WithoutATableNothingHappens) {
    EnemyMotionCtrl m{};
    m.request = 3;
    m.frame = 2.0f;
    EnemyMotionUpdate(&m);
    EXPECT_EQ(m.mode, 0);
    EXPECT_FLOAT_EQ(m.frame, 2.0f);
    EnemyMotionUpdate(nullptr);
}

} // namespace enemymotiontest
