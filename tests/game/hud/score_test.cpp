// Stage counters: rings and the lives they earn, lives, the clock and its
// holds, the score cap, the HUD mirror, the two-player gauge and lag levels.
#include "src/hud/score.h"

#include "src/app/main_gc.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/player.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the ring, life, clock, score and gauge functions and compares the global counters, and in
// many tests the HUD's copy of them, with tables of expected results. The state lives in globals
// shared by the whole program, so the fixture resets it before and after each test. RingsAdd is
// the main path: in one-player play it can earn lives, in two-player play it fills the gauge.
// GaugeTest extends the fixture with two players for that second path, and its lag test reads the
// same player records.
class CountersTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // The stage number must be zeroed before StageCountersReset, which reads it to choose the
    // starting rings. The player pointers are cleared because they may point into a test's local
    // variables or fixture, which do not outlive the test.
    static void Reset() {
        StageNumber = 0;
        TwoPlayerMode = 0;
        TwoPlayerOption = 0;
        ClockStopped = ClockHeldByEvent = StageFrozen = 0;
        for (int n = 0; n < 8; ++n) {
            PlayerWorks[n] = nullptr;
            PlayerEntities[n] = nullptr;
        }
        StageCountersReset();
        for (auto& level : SpecialLevel) level[0] = level[1] = level[2] = 0;
        GaugeMessageTimer[0] = GaugeMessageTimer[1] = 0;
    }
};

TEST_F(CountersTest, ResetGivesStartValuesAndStage66StartsWithFiftyRings) {
    // Values unlike the start values go in first, so a reset that did nothing would fail the
    // checks.
    Score = 5;
    StageTime = {1, 2, 3};
    PlayerLives[0] = 9;
    StageCountersReset();
    EXPECT_EQ(Score, 0u);
    EXPECT_EQ(StageTime.minutes, 0);
    EXPECT_EQ(PlayerLives[0], 4);
    EXPECT_EQ(PlayerLives[1], 4);
    EXPECT_EQ(PlayerRings[0], 0);
    EXPECT_EQ(HudCounters.lives[0], 4);
    StageNumber = 66;
    StageCountersReset();
    EXPECT_EQ(PlayerRings[0], 50);
    EXPECT_EQ(HudCounters.rings[0], 50);
}

// Lives earned are the difference of the hundreds before and after, taken on the clamped count:
// 150 + 200 gives 350 / 100 - 150 / 100 = 2, so 4 lives become 6.
TEST_F(CountersTest, RingsAreClampedAndEachHundredCrossedIsALifeInOnePlayerPlay) {
    struct Case {
        int start, delta;
        std::uint8_t twoPlayer;
        int rings, lives;
    };
    const Case cases[] = {
        {95, 10, 0, 105, 5},   // crosses 100
        {99, 1, 0, 100, 5},    // lands on 100
        {98, 1, 0, 99, 4},     // just short
        {150, 200, 0, 350, 6}, // two hundreds
        {950, 100, 0, 999, 4}, // clamped: 999 / 100 = 950 / 100
        {998, 1, 0, 999, 4},
        {998, 2, 0, 999, 4},
        {5, -10, 0, 0, 4},     // never below 0
        {95, 10, 1, 105, 4},   // two-player play earns no life
    };
    // Each player's own counters; the other player holds 7 rings and 3 lives
    // that must stay as they are, in the counters and in the HUD.
    for (int player = 0; player < 2; ++player) {
        const int other = player ^ 1;
        for (const Case& c : cases) {
            SCOPED_TRACE("player " + std::to_string(player) + ": " + std::to_string(c.start) + " + " +
                         std::to_string(c.delta));
            // Without a reset for each row, lives earned by one row would carry into the next,
            // while every row counts from 4.
            Reset();
            TwoPlayerMode = c.twoPlayer;
            // Stored straight into the counter, so the HUD check for this player holds only if one
            // of the two calls below copies these rings as well.
            PlayerRings[other] = 7;
            // Goes through LivesAdd instead of a plain store so that the HUD gets the 3 too.
            LivesAdd(other, -1);
            PlayerRings[player] = static_cast<std::int16_t>(c.start);
            RingsAdd(player, c.delta);
            EXPECT_EQ(PlayerRings[player], c.rings);
            EXPECT_EQ(PlayerLives[player], c.lives);
            EXPECT_EQ(HudCounters.rings[player], c.rings);
            EXPECT_EQ(HudCounters.lives[player], c.lives);
            EXPECT_EQ(PlayerRings[other], 7);
            EXPECT_EQ(PlayerLives[other], 3);
            EXPECT_EQ(HudCounters.rings[other], 7);
            EXPECT_EQ(HudCounters.lives[other], 3);
        }
    }
    // Player numbers are taken modulo 2.
    Reset();
    RingsAdd(3, 7);
    EXPECT_EQ(PlayerRings[1], 7);
}

// Only the upper end is clamped: 50 + 60 = 110 becomes 99, while -1 - 1 stays -2. The call returns
// the stored count.
TEST_F(CountersTest, LivesStopAt99AndAMayGoBelowZero) {
    struct Case {
        int start, delta, result;
    };
    const Case cases[] = {
        {99, 1, 99}, {98, 1, 99}, {97, 1, 98}, {50, 60, 99}, {0, -1, -1}, {-1, -1, -2}, {3, -1, 2},
    };
    for (const Case& c : cases) {
        PlayerLives[1] = static_cast<std::int16_t>(c.start);
        EXPECT_EQ(LivesAdd(1, c.delta), c.result) << c.start << " + " << c.delta;
        EXPECT_EQ(PlayerLives[1], c.result);
        EXPECT_EQ(HudCounters.lives[1], c.result);
    }
}

// Frames and seconds each carry at 60, so one tick on 0:59:59 clears both and gives minute 1. At
// the cap all three fields hold; the 120-tick row would expose a clock that wraps after a while.
TEST_F(CountersTest, TheClockCarriesAndStopsAt99_59_59) {
    struct Case {
        StageClock start;
        int ticks;
        StageClock end;
    };
    const Case cases[] = {
        {{0, 0, 58}, 1, {0, 0, 59}},
        {{0, 0, 59}, 1, {0, 1, 0}},
        {{0, 59, 59}, 1, {1, 0, 0}},
        {{98, 59, 59}, 1, {99, 0, 0}},
        {{99, 59, 58}, 1, {99, 59, 59}},
        {{99, 59, 59}, 1, {99, 59, 59}},
        {{99, 59, 59}, 120, {99, 59, 59}},
    };
    for (const Case& c : cases) {
        StageTime = c.start;
        for (int i = 0; i < c.ticks; ++i) StageTimeTick();
        EXPECT_EQ(StageTime.minutes, c.end.minutes);
        EXPECT_EQ(StageTime.seconds, c.end.seconds);
        EXPECT_EQ(StageTime.frames, c.end.frames);
        EXPECT_EQ(HudCounters.frames, c.end.frames);
    }
}

// A ClockStopped value of 1 holds the clock but 2 does not, so a plain non-zero test would be
// wrong.
TEST_F(CountersTest, HoldsStopTheClockButNotTheFrameCounterAndAFreezeStopsBoth) {
    struct Case {
        std::uint8_t stopped, event, frozen;
        int frames, counter;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 1}, {1, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, {2, 0, 0, 1, 1}, {0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Reset();
        ClockStopped = c.stopped;
        ClockHeldByEvent = c.event;
        StageFrozen = c.frozen;
        // The tick also counts this timer down. It goes from 5 to 4 even while the clock is held,
        // and stays at 5 only under the freeze.
        GaugeMessageTimer[0] = 5;
        StageTimeTick();
        EXPECT_EQ(StageTime.frames, c.frames);
        EXPECT_EQ(StageFrameCounter, static_cast<std::uint32_t>(c.counter));
        EXPECT_EQ(GaugeMessageTimer[0], c.frozen ? 5 : 4);
    }
}

TEST_F(CountersTest, RestartTimeSavesAndRestoresTheClock) {
    StageTime = {3, 4, 5};
    RestartTimeSave();
    EXPECT_EQ(HudCounters.restartSeconds, 4);
    StageTime = {9, 9, 9};
    // Restoring the clock also zeroes the frame counter, which is not part of the saved time.
    StageFrameCounter = 77;
    RestartTimeRestore();
    EXPECT_EQ(StageTime.minutes, 3);
    EXPECT_EQ(StageTime.frames, 5);
    EXPECT_EQ(StageFrameCounter, 0u);
    RestartTimeClear();
    EXPECT_EQ(RestartTime.minutes, 0);
    // The saved rings go to player 0 alone; player 1's 4 must become 0.
    RingsAtRestart = 12;
    PlayerRings[1] = 4;
    RestartRingsRestore();
    EXPECT_EQ(PlayerRings[0], 12);
    EXPECT_EQ(PlayerRings[1], 0);
}

// Doubling comes before the cap: 60 points count as 120 and pass 99999999, while 49 count as 98
// and end one below it.
TEST_F(CountersTest, ScoreIsCappedAndDoubledWhileInvincible) {
    PlayerWork work{};
    struct Case {
        std::uint32_t start;
        int points;
        bool invincible;
        std::uint32_t result;
    };
    const Case cases[] = {
        {0, 100, false, 100},
        {0, 100, true, 200},
        {99999900, 99, false, 99999999},
        {99999900, 100, false, 99999999},
        {99999900, 60, true, 99999999},
        {99999900, 49, true, 99999998},
    };
    for (const Case& c : cases) {
        // The other rows set a neighbouring bit instead of 0, so doubling on any non-zero flags
        // would fail.
        work.powerUpFlags = c.invincible ? 0x8000u : 0x4000u;
        PlayerWorks[0] = &work;
        Score = c.start;
        EXPECT_EQ(ScoreAdd(c.points), c.result) << c.start << " + " << c.points;
        EXPECT_EQ(HudCounters.score, c.result);
    }
}

// --- Two-player gauge ---

class GaugeTest : public CountersTest {
protected:
    // The base set-up must run first, since its reset clears the mode, the stage and the player
    // pointers set here.
    void SetUp() override {
        CountersTest::SetUp();
        TwoPlayerMode = 1;
        StageNumber = 13;
        for (int n = 0; n < 2; ++n) {
            works[n] = {};
            PlayerWorks[n] = &works[n];
            PlayerEntities[n] = &entities[n];
        }
    }
    PlayerWork works[2];
    EntityData entities[2] = {};
};

// A step counts when the rings go from below it to it or past it: 38 + 3 = 41 passes 40, but 20 +
// 1 passes nothing. From 60 on the steps repeat, so 79 + 1 = 80 is again the first. The reset
// leaves TwoPlayerOption at 0, which keeps the lag at 0.
TEST_F(GaugeTest, RingsReachingAStepSetItsLevelAndShowTheMessage) {
    // A runner of kind 0 with no lag: steps at 20, 40 and 60 of each 60 rings.
    struct Case {
        int start, delta;
        int level;  // 0 none, else 1, 2 or 3 for the flag set
    };
    const Case cases[] = {
        {18, 1, 0}, {19, 1, 1}, {20, 1, 0}, {39, 1, 2}, {38, 3, 2}, {59, 1, 3},
        {10, 55, 3},  // passes 20, 40 and 60: the last test wins
        {60, 1, 0},   // the gauge starts again at 60
        {79, 1, 1},
    };
    // Either player's rings fill that player's gauge and no other.
    for (int player = 0; player < 2; ++player) {
        const int other = player ^ 1;
        for (const Case& c : cases) {
            SCOPED_TRACE("player " + std::to_string(player) + ": " + std::to_string(c.start) + " + " +
                         std::to_string(c.delta));
            for (int n = 0; n < 2; ++n) {
                SpecialLevel[n][0] = SpecialLevel[n][1] = SpecialLevel[n][2] = 0;
                GaugeMessageTimer[n] = 0;
            }
            PlayerRings[other] = 19; // one short of the first step: a stray +1 here would show
            PlayerRings[player] = static_cast<std::int16_t>(c.start);
            RingsAdd(player, c.delta);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(SpecialLevel[player][i], c.level == i + 1 ? 1 : 0) << "flag " << i;
                EXPECT_EQ(SpecialLevel[other][i], 0) << "flag " << i;
            }
            EXPECT_EQ(GaugeMessageTimer[player], c.level ? 60 : 0);
            EXPECT_EQ(GaugeMessageTimer[other], 0);
            EXPECT_EQ(PlayerRings[other], 19);
        }
    }
}

TEST_F(GaugeTest, TheKartStagesAndMissingPlayersLeaveTheGauge) {
    for (int stage : {70, 71}) {
        StageNumber = static_cast<std::int16_t>(stage);
        PlayerRings[0] = 19;
        RingsAdd(0, 1);
        EXPECT_EQ(SpecialLevel[0][0], 0) << stage;
    }
    // Back to a stage where 19 + 1 would set the flag, so only the null entity can explain an
    // empty gauge. PlayerWorks[0] stays set.
    StageNumber = 13;
    PlayerEntities[0] = nullptr;
    PlayerRings[0] = 19;
    RingsAdd(0, 1);
    EXPECT_EQ(SpecialLevel[0][0], 0);
}

// The flag column is an index: 0, 1 and 2 stand for levels 1, 2 and 4. With -1 no index matches,
// so all three flags must stay clear.
TEST_F(GaugeTest, CostumesAndCharactersAdjustTheLevel) {
    struct Case {
        int id, kind, costume;
        int flag;  // -1 none
    };
    const Case cases[] = {
        {0, 0, 1, 1},   // kind 0 in costume 1: level 2
        {1, 1, 1, 2},   // kind 1 in costume 1: level 4
        {6, 6, 1, -1},  // kind 6 in costume 1: no level, no message
        {7, 7, 1, 2},
        {2, 2, 0, 0},   // ids 2 and 3 keep level 1
    };
    for (const Case& c : cases) {
        works[0].characterId = static_cast<std::uint8_t>(c.id);
        works[0].physicsKind = static_cast<std::uint8_t>(c.kind);
        works[0].costume = static_cast<std::uint8_t>(c.costume);
        SpecialLevel[0][0] = SpecialLevel[0][1] = SpecialLevel[0][2] = 0;
        GaugeMessageTimer[0] = 0;
        // 10 -> 20 reaches the first step (20) of every kind here, and the
        // second (20) of kind 7 in costume 1, whose steps are 10, 20, 30.
        PlayerRings[0] = 10;
        RingsAdd(0, 10);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(SpecialLevel[0][i], c.flag == i ? 1 : 0) << c.id << " flag " << i;
        EXPECT_EQ(GaugeMessageTimer[0], c.flag >= 0 ? 60 : 0) << c.id;
    }
}

// The gap is the other player's health minus this player's, with a lag level for each full 2.5 up
// to 3, and none when it is negative. Option 2 adds 3, so 7.5 gives 6; option 0 gives 0 even at a
// gap of 9.
TEST_F(GaugeTest, WalkerLagFollowsTheHealthGapAndTheOptionRaisesIt) {
    struct Case {
        float gap;
        std::uint8_t option;
        int lag;
    };
    const Case cases[] = {
        {7.5f, 1, 3}, {7.49f, 1, 2}, {5.0f, 1, 2}, {4.99f, 1, 1}, {2.5f, 1, 1}, {2.49f, 1, 0},
        {-3.0f, 1, 0}, {7.5f, 2, 6}, {0.0f, 2, 3}, {9.0f, 0, 0},
    };
    works[0].characterId = 6;
    works[1].characterId = 7;
    for (const Case& c : cases) {
        TwoPlayerOption = c.option;
        works[0].walkerHealth = 1.0f;
        // 2.5, 5.0 and 7.5 are exact in a float, also after adding 1, so these rows test the
        // limits themselves without rounding.
        works[1].walkerHealth = 1.0f + c.gap;
        EXPECT_EQ(Player2PLagLevel(0), c.lag) << c.gap << " option " << int(c.option);
    }
    // Treasure hunters get 4 from the option.
    works[0].characterId = 4;
    // The health values of the last row still differ by 9, so a result of exactly 4 shows that the
    // gap does not count for this character.
    TwoPlayerOption = 2;
    EXPECT_EQ(Player2PLagLevel(0), 4);
    // The option is still 2 here: outside two-player play it has no effect.
    TwoPlayerMode = 0;
    EXPECT_EQ(Player2PLagLevel(0), 0);
}

} // namespace
