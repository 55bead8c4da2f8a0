// Result reckoning: the time bonus around its edges, score ranks per mission
// table, the perfect mark, time and kart ranks at their thresholds, rank
// voices, mission time limits and the boss-attack list.
#include "src/stage/results.h"

#include "src/core/game_state.h"
#include "src/hud/score.h"
#include "src/save/save_record.h"
#include "src/stage/stage_setup.h"

#include <gtest/gtest.h>

namespace {

// The ranking code reads and writes globals, so every test starts from one known state and puts it
// back afterwards. Values such as the boss list or the ring total would otherwise carry into the
// next test.
class ResultsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // A stage total of 100 against no rings held keeps the perfect mark out of the score cases,
    // which expect it to be 0. Clearing BossAttack also zeroes its count, so collecting starts at
    // the first entry.
    static void Reset() {
        StageNumber = 13;
        MissionNumber = 0;
        Score = 0;
        PlayerRings[0] = 0;
        StageRingTotal = 100;
        TotalRings = 0;
        StageTime = {0, 0, 0};
        Player1Character = 0;
        BossAttack = {};
    }
};

TEST_F(ResultsTest, TheTimeBonusFallsTwentyASecondAfterTheFirstMinute) {
    struct Case {
        int seconds, bonus;
    };
    // The bonus is 10,000 less 20 for each second past 60: 61 gives 9,980 and 120 gives 10,000 -
    // 60 * 20 = 8,800. At 560 the loss is 500 * 20, exactly the whole bonus; 561 would be -20 and
    // must stay at 0.
    const Case cases[] = {{0, 10000}, {59, 10000}, {60, 10000}, {61, 9980}, {120, 8800},
                          {559, 20},  {560, 0},    {561, 0},    {5999, 0}};
    for (const Case& c : cases) EXPECT_EQ(TimeBonus(c.seconds), c.bonus) << c.seconds;
}

TEST_F(ResultsTest, ScoreRanksCountTheThresholdsPassedInTheMissionsTable) {
    // The rank is the number of thresholds reached, from 0 for E to 4 for A. Points are cut to
    // whole hundreds before comparing: 7,999 plus the 10,000 bonus is 17,999, or 179, which passes
    // 90, 110 and 140 but not 180, hence rank 3. The mission column counts from 0.
    struct Case {
        int stage, mission;
        std::uint32_t score;
        StageClock time;
        int rank;
    };
    // Stage 13, mission 1: D 90, C 110, B 140, A 180 (hundreds); a clear in
    // 9:20 gives no bonus, so the score alone counts.
    const Case cases[] = {
        {13, 0, 8999, {9, 20, 0}, 0},
        {13, 0, 9000, {9, 20, 0}, 1},
        {13, 0, 10999, {9, 20, 0}, 1},
        {13, 0, 11000, {9, 20, 0}, 2},
        {13, 0, 17999, {9, 20, 0}, 3},
        {13, 0, 18000, {9, 20, 0}, 4},
        {13, 0, 8000, {1, 0, 0}, 4},      // 8,000 + 10,000 bonus = 180
        {13, 0, 7999, {1, 0, 0}, 3},
        {13, 3, 11999, {9, 20, 0}, 0},    // mission 4: D is 120
        {13, 3, 12000, {9, 20, 0}, 1},
        {13, 4, 19000, {9, 20, 0}, 4},    // mission 5: A is 190
        {43, 4, 99999, {9, 20, 0}, 3},    // 999 against 300/500/800/1000
        {31, 3, 2000, {9, 20, 0}, 1},
        {2, 0, 9999999, {9, 20, 0}, 0},   // no row: E
    };
    for (const Case& c : cases) {
        StageNumber = static_cast<std::int16_t>(c.stage);
        MissionNumber = static_cast<std::uint8_t>(c.mission);
        Score = c.score;
        StageTime = c.time;
        ResultWork work{};
        RankCompute(&work);
        EXPECT_EQ(work.rank, c.rank) << c.stage << " m" << c.mission << " " << c.score;
        // The rank is also published to the HUD counters, which Reset does not touch, so this has
        // to match the value just computed.
        EXPECT_EQ(HudCounters.rankLetter, c.rank);
        EXPECT_EQ(work.perfect, 0);
    }
}

// With no score and a time of 9:59, past the end of the bonus, the points alone would give rank 0;
// holding 40 of 40 rings lifts it to 4. The ring total would reach 10,000,030 and stops at
// 9,999,999.
TEST_F(ResultsTest, EveryRingOfTheStageIsRankAWhateverTheScore) {
    StageRingTotal = 40;
    PlayerRings[0] = 40;
    StageTime = {9, 59, 0};
    TotalRings = 9999990;
    ResultWork work{};
    RankCompute(&work);
    EXPECT_EQ(work.rank, 4);
    EXPECT_EQ(work.perfect, 1);
    EXPECT_EQ(work.timeBonus, 0);
    EXPECT_EQ(TotalRings, 9999999u);  // the total is capped
    PlayerRings[0] = 39;
    // The work still holds perfect 1 and rank 4 from the first call, so RankCompute must write
    // both fields anew and not merely raise them.
    RankCompute(&work);
    EXPECT_EQ(work.perfect, 0);
    EXPECT_EQ(work.rank, 0);
}

TEST_F(ResultsTest, TimeRanksMeetAThresholdUntilAFrameLate) {
    // A time equal to a threshold still meets it, and one frame more loses it. For mission 2 of
    // stage 13, 1:20 meets all four limits for rank 4, while 1:20 and one frame meets only three.
    struct Case {
        int stage, mission;
        StageClock time;
        int rank;
    };
    // Stage 13, mission 2: 2:30 2:00 1:40 1:20.
    const Case cases[] = {
        {13, 1, {1, 20, 0}, 4},
        {13, 1, {1, 20, 1}, 3},
        {13, 1, {1, 40, 0}, 3},
        {13, 1, {2, 30, 0}, 1},
        {13, 1, {2, 30, 1}, 0},
        {13, 2, {2, 30, 0}, 4},   // mission 3: 4:00 3:10 2:50 2:30
        {37, 1, {3, 30, 0}, 4},   // the final stages share their times
        {13, 0, {0, 1, 0}, 0},    // mission 1 has no time table
        {2, 1, {0, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        StageNumber = static_cast<std::int16_t>(c.stage);
        MissionNumber = static_cast<std::uint8_t>(c.mission);
        StageTime = c.time;
        ResultWork work{};
        TimeRank(&work);
        EXPECT_EQ(work.rank, c.rank) << c.stage << " m" << c.mission << " " << int(c.time.minutes) << ":"
                                     << int(c.time.seconds) << "." << int(c.time.frames);
    }
    // The clock and stage are still those of the last row, which has no time table. The rings are
    // banked all the same, so the total goes from 0 to 12.
    PlayerRings[0] = 12;
    ResultWork work{};
    TimeRank(&work);
    EXPECT_EQ(TotalRings, 12u);
}

TEST_F(ResultsTest, KartRanksTakeTheTableOfThePlayersCharacter) {
    struct Case {
        int character, mission;
        StageClock time;
        int rank;
    };
    // Character 5 has a looser table than character 0: 3:20 is still rank 4 for it, while
    // character 0 already drops to 3 one frame past 2:45.
    const Case cases[] = {
        {0, 0, {2, 45, 0}, 4}, {0, 0, {2, 45, 1}, 3}, {5, 0, {3, 20, 0}, 4},
        {5, 0, {2, 45, 0}, 4}, {5, 3, {3, 56, 0}, 1}, {0, 1, {3, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        Player1Character = c.character;
        MissionNumber = static_cast<std::uint8_t>(c.mission);
        StageTime = c.time;
        ResultWork work{};
        KartTimeRank(&work);
        EXPECT_EQ(work.rank, c.rank) << c.character << " m" << c.mission;
    }
}

TEST_F(ResultsTest, RankVoicesTimeLimitsAndBossTimes) {
    // Pairs without a voice give -1, as does a second argument of 5, one past the highest rank.
    EXPECT_EQ(RankVoice(0, 0), 1603);
    EXPECT_EQ(RankVoice(7, 4), 1702);
    EXPECT_EQ(RankVoice(2, 4), -1);
    EXPECT_EQ(RankVoice(0, 5), -1);

    struct Limit {
        int stage, mission, has, minutes, seconds;
    };
    const Limit limits[] = {
        {13, 3, 1, 3, 0}, {12, 3, 1, 2, 45}, {35, 3, 1, 7, 0}, {2, 3, 1, 10, 0},
        {3, 0, 1, 8, 0},  {4, 0, 1, 10, 0},  {8, 0, 1, 5, 0},  {13, 0, 0, 0, 0}, {13, 1, 0, 0, 0},
    };
    for (const Limit& l : limits) {
        int minutes = 0, seconds = 0;
        EXPECT_EQ(MissionTimeLimit(l.stage, l.mission, &minutes, &seconds), l.has) << l.stage << " m" << l.mission;
        // The minutes and seconds are compared only where a limit exists; for the other rows just
        // the return value counts.
        if (l.has) {
            EXPECT_EQ(minutes, l.minutes) << l.stage;
            EXPECT_EQ(seconds, l.seconds) << l.stage;
        }
    }

    // Each call appends one entry, whose picture depends on the character: on the same stage,
    // character 3 gives 11 and character 0 gives 2.
    StageNumber = 19;
    Player1Character = 3;
    StageTime = {1, 2, 30};
    BossTimeCollect();
    Player1Character = 0;
    BossTimeCollect();
    // A fatal check, because the lines below index the first two entries.
    ASSERT_EQ(BossAttack.count, 2);
    EXPECT_EQ(BossAttack.entries[0].picture, 11);
    EXPECT_EQ(BossAttack.entries[1].picture, 2);
    EXPECT_EQ(BossAttack.entries[0].hundredths, 49);  // 30 frames: 49.98 truncated
    // Twenty further calls overfill the list, and the count must stop at its capacity.
    for (int i = 0; i < 20; ++i) BossTimeCollect();
    EXPECT_EQ(BossAttack.count, kBossAttackEntries);

    // The sum carries at 100 hundredths and at 60 seconds: 60 + 50 leaves 10 and carries 1, then
    // 59 + 30 + 1 leaves 30 and carries 1, giving 10 + 5 + 1 = 16 minutes.
    BossAttack.courseTotals[0] = {0, 10, 59, 60};
    BossAttack.courseTotals[1] = {0, 5, 30, 50};
    BossAttack.courseTotals[2] = {0, 0, 0, 0};
    const BossAttackEntry total = BossAttackTotal();
    EXPECT_EQ(total.minutes, 16);
    EXPECT_EQ(total.seconds, 30);
    EXPECT_EQ(total.hundredths, 10);
    // Ninety more minutes would make 106:30.10. The hundredths change to 99 as well, so the cap
    // replaces more than the minutes.
    BossAttack.courseTotals[2] = {0, 90, 0, 0};
    EXPECT_EQ(BossAttackTotal().minutes, 99);
    EXPECT_EQ(BossAttackTotal().hundredths, 99);
}

} // namespace
