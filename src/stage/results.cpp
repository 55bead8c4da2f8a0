// Result screens' reckoning: the rank tables of score and time results and of
// the kart, the time bonus, the rank voices, the mission time limits and the
// boss-attack list that the result tasks and the stage flow use.
#include "src/stage/results.h"

#include "src/core/demo.h"
#include "src/core/game_state.h"
#include "src/hud/mission_message.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/save/save_record.h"

// Turns a finished stage's clock, score and rings into a rank from 0 (E) to 4 (A), and supplies
// the time limits and boss times used around it. The result tasks reckon once per clear:
// RankCompute for score results, TimeRank for time results, KartTimeRank for stage 70. Each adds
// the stage's rings to the running total first, since the rings panel drawn later subtracts them
// again to show the count before the stage. Stage lookups walk tables closed by an end row, and a
// stage without a row keeps rank 0. The rank leaves through RankSet, and RankVoice later maps it
// to a voice number.
std::uint8_t ResultRank;
// Boss times gathered so far; count is both the number of entries held and the index of the next
// free one.
BossAttackList BossAttack;

namespace {

// Stage number of the closing row of each rank table. The lookups have no other bound, so a table
// without this row last would be read past its end.
constexpr int kTableEnd = 91;
constexpr std::uint32_t kTotalRingsMax = 9999999;

// One stage's score limits. They must rise from left to right, because the lookup stops at the
// first one not reached; a value below the first limit leaves rank 0, which is E.
struct ScoreRankRow {
    std::int16_t stage;
    std::int16_t thresholds[4];  // hundreds of points for D, C, B, A
};
struct TimeValue {
    std::int8_t minutes, seconds;
};
// One stage's time limits for D, C, B and A. They must fall from left to right, as RankByTime
// stops at the first limit that is exceeded.
struct TimeRankRow {
    std::int8_t stage;
    TimeValue times[4];
};

// Rows are in no sorted order and are found by a linear search, so a new stage may go anywhere
// before the end row.
constexpr ScoreRankRow kRankMission1[] = {
    {13, {90, 110, 140, 180}},
    {16, {80, 100, 140, 160}},
    {9, {130, 170, 230, 260}},
    {10, {140, 160, 180, 200}},
    {3, {90, 120, 130, 150}},
    {5, {60, 80, 100, 120}},
    {17, {130, 170, 220, 250}},
    {7, {90, 100, 110, 140}},
    {23, {100, 110, 120, 140}},
    {28, {100, 110, 130, 150}},
    {25, {60, 80, 100, 120}},
    {24, {200, 250, 300, 350}},
    {32, {80, 110, 120, 130}},
    {22, {100, 120, 150, 170}},
    {30, {90, 100, 110, 130}},
    {11, {140, 160, 180, 200}},
    {18, {80, 100, 120, 150}},
    {21, {180, 200, 230, 250}},
    {14, {60, 80, 110, 140}},
    {26, {60, 80, 100, 120}},
    {27, {220, 260, 300, 340}},
    {12, {200, 250, 280, 300}},
    {8, {60, 80, 100, 120}},
    {4, {80, 100, 120, 140}},
    {6, {90, 110, 130, 140}},
    {44, {80, 100, 120, 140}},
    {43, {200, 400, 600, 800}},
    {40, {80, 100, 110, 120}},
    {34, {200, 250, 270, 290}},
    {31, {80, 100, 120, 130}},
    {91, {}},
};
// Used when MissionNumber is 3: the numbers count from 0, the table names from 1.
constexpr ScoreRankRow kRankMission4[] = {
    {13, {120, 140, 160, 180}},
    {16, {80, 100, 140, 160}},
    {9, {130, 170, 230, 260}},
    {10, {120, 140, 160, 180}},
    {3, {70, 90, 100, 120}},
    {5, {70, 90, 110, 130}},
    {17, {150, 180, 200, 220}},
    {7, {80, 100, 120, 140}},
    {23, {80, 100, 110, 120}},
    {28, {80, 90, 110, 130}},
    {25, {60, 80, 100, 120}},
    {24, {200, 250, 280, 300}},
    {32, {90, 110, 120, 130}},
    {22, {120, 140, 150, 160}},
    {30, {80, 100, 120, 130}},
    {11, {140, 160, 180, 200}},
    {18, {80, 100, 120, 140}},
    {21, {180, 200, 230, 250}},
    {14, {80, 100, 120, 140}},
    {26, {80, 100, 120, 130}},
    {27, {220, 260, 300, 340}},
    {12, {200, 250, 280, 300}},
    {8, {80, 100, 120, 130}},
    {4, {100, 120, 130, 140}},
    {6, {80, 100, 120, 140}},
    {44, {80, 100, 120, 140}},
    {43, {200, 350, 500, 750}},
    {40, {80, 90, 100, 110}},
    {34, {200, 250, 270, 290}},
    {31, {20, 50, 100, 150}},
    {91, {}},
};
constexpr ScoreRankRow kRankMission5[] = {
    {13, {100, 120, 150, 190}},
    {16, {80, 100, 150, 170}},
    {9, {130, 170, 230, 260}},
    {10, {120, 140, 160, 180}},
    {3, {80, 90, 100, 120}},
    {5, {100, 120, 140, 160}},
    {17, {180, 220, 260, 300}},
    {7, {90, 100, 130, 150}},
    {23, {80, 90, 110, 130}},
    {28, {90, 110, 130, 140}},
    {25, {80, 100, 110, 120}},
    {24, {200, 250, 300, 350}},
    {32, {70, 100, 110, 130}},
    {22, {90, 110, 130, 150}},
    {30, {90, 100, 120, 130}},
    {11, {120, 150, 170, 190}},
    {18, {100, 120, 150, 170}},
    {21, {130, 180, 200, 230}},
    {14, {100, 120, 140, 160}},
    {26, {80, 100, 120, 130}},
    {27, {300, 350, 400, 440}},
    {12, {150, 240, 280, 300}},
    {8, {100, 130, 150, 160}},
    {4, {80, 100, 120, 130}},
    {6, {70, 80, 90, 100}},
    {44, {60, 80, 100, 120}},
    {43, {300, 500, 800, 1000}},
    {40, {70, 80, 90, 100}},
    {34, {200, 250, 270, 290}},
    {31, {20, 50, 100, 150}},
    {91, {}},
};
// Used when MissionNumber is 1. It also has rows for stages 35 to 38, which the table for
// MissionNumber 2 lacks; there those stages get rank 0.
constexpr TimeRankRow kTimeRankMission2[] = {
    {13, {{2, 30}, {2, 0}, {1, 40}, {1, 20}}},
    {16, {{4, 30}, {3, 0}, {2, 0}, {1, 30}}},
    {9, {{4, 0}, {3, 30}, {3, 0}, {2, 30}}},
    {10, {{1, 50}, {1, 30}, {1, 20}, {1, 10}}},
    {3, {{4, 0}, {3, 30}, {3, 0}, {2, 30}}},
    {5, {{5, 0}, {4, 0}, {3, 30}, {3, 0}}},
    {17, {{5, 0}, {4, 30}, {4, 0}, {3, 30}}},
    {7, {{4, 0}, {3, 0}, {2, 30}, {1, 50}}},
    {23, {{4, 30}, {4, 0}, {3, 30}, {3, 15}}},
    {28, {{3, 0}, {2, 0}, {1, 45}, {1, 30}}},
    {25, {{4, 30}, {3, 30}, {3, 0}, {2, 30}}},
    {24, {{6, 0}, {5, 0}, {4, 0}, {3, 30}}},
    {32, {{5, 0}, {4, 0}, {3, 0}, {2, 0}}},
    {22, {{4, 30}, {4, 0}, {3, 30}, {3, 0}}},
    {30, {{3, 0}, {2, 30}, {1, 45}, {1, 30}}},
    {11, {{2, 30}, {2, 0}, {1, 45}, {1, 35}}},
    {18, {{4, 30}, {3, 30}, {2, 30}, {2, 0}}},
    {21, {{5, 0}, {4, 30}, {4, 0}, {3, 30}}},
    {14, {{2, 30}, {2, 0}, {1, 40}, {1, 20}}},
    {26, {{4, 0}, {3, 0}, {2, 30}, {2, 0}}},
    {27, {{4, 0}, {3, 0}, {2, 30}, {2, 0}}},
    {12, {{3, 30}, {2, 45}, {2, 15}, {2, 0}}},
    {8, {{5, 30}, {5, 0}, {4, 30}, {4, 0}}},
    {4, {{3, 0}, {2, 30}, {2, 0}, {1, 30}}},
    {6, {{2, 30}, {2, 15}, {1, 45}, {1, 15}}},
    {44, {{5, 0}, {4, 30}, {3, 0}, {2, 30}}},
    {43, {{3, 0}, {2, 0}, {1, 45}, {1, 30}}},
    {40, {{2, 30}, {2, 0}, {1, 45}, {1, 30}}},
    {36, {{5, 30}, {4, 30}, {4, 0}, {3, 30}}},
    {35, {{5, 30}, {4, 30}, {4, 0}, {3, 30}}},
    {38, {{5, 30}, {4, 30}, {4, 0}, {3, 30}}},
    {37, {{5, 30}, {4, 30}, {4, 0}, {3, 30}}},
    {34, {{5, 30}, {4, 30}, {4, 0}, {3, 30}}},
    {31, {{5, 0}, {4, 0}, {3, 0}, {2, 0}}},
    {91, {}},
};
constexpr TimeRankRow kTimeRankMission3[] = {
    {13, {{4, 0}, {3, 10}, {2, 50}, {2, 30}}},
    {16, {{2, 30}, {2, 0}, {1, 0}, {0, 40}}},
    {9, {{4, 0}, {3, 0}, {2, 30}, {2, 0}}},
    {10, {{1, 20}, {1, 10}, {1, 0}, {0, 50}}},
    {3, {{3, 0}, {2, 30}, {2, 0}, {1, 30}}},
    {5, {{3, 0}, {2, 30}, {1, 30}, {1, 0}}},
    {17, {{5, 0}, {4, 0}, {3, 40}, {3, 20}}},
    {7, {{4, 0}, {2, 30}, {1, 30}, {1, 0}}},
    {23, {{4, 30}, {4, 0}, {3, 15}, {2, 50}}},
    {28, {{4, 30}, {4, 15}, {4, 0}, {3, 45}}},
    {25, {{4, 0}, {3, 0}, {2, 30}, {2, 0}}},
    {24, {{4, 0}, {3, 30}, {3, 0}, {2, 45}}},
    {32, {{5, 0}, {3, 30}, {2, 30}, {1, 30}}},
    {22, {{7, 0}, {6, 0}, {5, 30}, {5, 0}}},
    {30, {{5, 30}, {4, 45}, {4, 30}, {4, 15}}},
    {11, {{3, 0}, {2, 30}, {2, 15}, {2, 0}}},
    {18, {{2, 30}, {1, 30}, {0, 50}, {0, 40}}},
    {21, {{4, 30}, {4, 0}, {3, 30}, {3, 0}}},
    {14, {{3, 30}, {3, 0}, {2, 45}, {2, 30}}},
    {26, {{3, 0}, {2, 0}, {1, 30}, {1, 0}}},
    {27, {{3, 30}, {3, 0}, {2, 45}, {2, 30}}},
    {12, {{3, 30}, {3, 0}, {2, 30}, {2, 15}}},
    {8, {{3, 0}, {2, 0}, {1, 0}, {0, 30}}},
    {4, {{5, 0}, {4, 0}, {3, 40}, {3, 20}}},
    {6, {{2, 0}, {1, 45}, {1, 30}, {1, 10}}},
    {44, {{5, 0}, {4, 0}, {2, 0}, {1, 30}}},
    {43, {{2, 30}, {2, 0}, {1, 45}, {1, 30}}},
    {40, {{6, 30}, {6, 0}, {5, 30}, {5, 15}}},
    {34, {{9, 0}, {8, 30}, {8, 0}, {7, 30}}},
    {31, {{5, 0}, {4, 0}, {3, 0}, {2, 0}}},
    {91, {}},
};

// Indexed by character group (1 for kCharSorla, 0 for the rest), then MissionNumber 0 to 4, then
// the limits for D, C, B and A.
constexpr TimeValue kKartTimes[2][5][4] = {
    {{{3, 30}, {3, 15}, {2, 50}, {2, 45}},
     {{3, 0}, {2, 30}, {2, 0}, {1, 30}},
     {{3, 30}, {3, 20}, {3, 10}, {3, 0}},
     {{3, 30}, {3, 20}, {3, 10}, {3, 0}},
     {{3, 20}, {3, 10}, {3, 0}, {2, 50}}},
    {{{3, 50}, {3, 40}, {3, 30}, {3, 20}},
     {{3, 30}, {3, 0}, {2, 30}, {2, 0}},
     {{4, 0}, {3, 50}, {3, 40}, {3, 30}},
     {{4, 0}, {3, 55}, {3, 50}, {3, 45}},
     {{3, 50}, {3, 40}, {3, 30}, {3, 20}}},
};

// The voices are indexed directly by rank, so their order must match the 0 to 4 that RankSet
// stores.
struct RankVoiceRow {
    int kind;
    int voices[5];  // E, D, C, B, A
};
constexpr RankVoiceRow kRankVoices[] = {
    {0, {1603, 1601, 1599, 1597, 1595}}, {1, {1592, 1590, 1588, 1586, 1584}},
    {4, {1340, 1338, 1336, 1334, 1332}}, {5, {1341, 1339, 1337, 1335, 1333}},
    {6, {1713, 1711, 1709, 1707, 1705}}, {7, {1710, 1708, 1706, 1704, 1702}},
};

// The rings of all plays, which the save keeps: a demo's are not the player's.
void TotalRingsAdd(int rings) {
    if (DemoPlayback()) return;
    // Summed in 64 bits so that the cap is tested before anything can wrap, and a negative ring
    // count adds nothing. With 9999950 held, 100 more rings give 9999999.
    const std::uint64_t sum = static_cast<std::uint64_t>(TotalRings) + static_cast<std::uint64_t>(rings > 0 ? rings : 0);
    TotalRings = static_cast<std::uint32_t>(sum > kTotalRingsMax ? kTotalRingsMax : sum);
}

// Keeps the three copies of the rank equal: the task's own, which picks the voice, the global one
// and the HUD's letter. Set a rank through here rather than in one place.
void RankSet(ResultWork* work, int rank) {
    work->rank = static_cast<std::uint8_t>(rank);
    ResultRank = work->rank;
    HudCounters.rankLetter = work->rank;
}

// The count of times in order that t does not exceed, stopping at the first it does.
int RankByTime(const TimeValue* times, int t) {
    // With limits 2:30, 2:00, 1:40 and 1:20, a time of 120 seconds meets the first two and gives 2
    // (C), while 121 meets just the first and gives 1 (D).
    int rank = 0;
    while (rank < 4 && t <= times[rank].minutes * 60 + times[rank].seconds) ++rank;
    return rank;
}

// Rounds a started second up, so a limit is met only if the clock had not passed it by even one
// frame: 2:00 and 1 frame counts as 121 seconds.
int ClearSeconds() { return StageTime.minutes * 60 + StageTime.seconds + (StageTime.frames != 0 ? 1 : 0); }

} // namespace

// Worth 10000 up to one minute, then 20 less for each further second, reaching 0 at 560 seconds. A
// clear in 2:30 gives (500 - 90) * 20 = 8200.
int TimeBonus(int seconds) {
    if (seconds < 60) seconds = 60;
    const int bonus = (500 - (seconds - 60)) * 20;
    return bonus < 0 ? 0 : bonus;
}

void RankCompute(ResultWork* work) {
    // Set before the early return below, because the score result counts this bonus into the total
    // even for a perfect clear. Odd frames are dropped here, unlike in ClearSeconds.
    work->timeBonus = TimeBonus(StageTime.minutes * 60 + StageTime.seconds);
    work->perfect = PlayerRings[0] >= StageRingTotal ? 1 : 0;
    TotalRingsAdd(PlayerRings[0]);
    // Collecting the stage's full ring count gives an A whatever the score, so the tables are not
    // consulted.
    if (work->perfect) {
        RankSet(work, 4);
        return;
    }
    const ScoreRankRow* table = MissionNumber == 3 ? kRankMission4 : MissionNumber == 4 ? kRankMission5 : kRankMission1;
    // The bonus counts toward the rank before the screen has added it to the total. The division
    // drops the remainder: on stage 13 in the first table, 17999 points become 179, short of the
    // 180 for A, and rank as B.
    const std::int64_t value = (static_cast<std::int64_t>(Score) + work->timeBonus) / 100;
    int rank = 0;
    for (const ScoreRankRow* row = table; row->stage != kTableEnd; ++row) {
        if (row->stage != StageNumber) continue;
        while (rank < 4 && row->thresholds[rank] <= value) ++rank;
        break;
    }
    RankSet(work, rank);
}

void TimeRank(ResultWork* work) {
    TotalRingsAdd(PlayerRings[0]);
    // A mission without a time table leaves this null; the loop condition tests for that before
    // reading a row, and the rank stays 0.
    const TimeRankRow* table = MissionNumber == 1 ? kTimeRankMission2 : MissionNumber == 2 ? kTimeRankMission3 : nullptr;
    int rank = 0;
    for (const TimeRankRow* row = table; row && row->stage != kTableEnd; ++row) {
        if (row->stage != StageNumber) continue;
        rank = RankByTime(row->times, ClearSeconds());
        break;
    }
    RankSet(work, rank);
}

void KartTimeRank(ResultWork* work) {
    TotalRingsAdd(PlayerRings[0]);
    // Mission numbers above 4 have no row in the kart table and use the first one.
    const int mission = MissionNumber <= 4 ? MissionNumber : 0;
    RankSet(work, RankByTime(kKartTimes[Player1Character == kCharSorla ? 1 : 0][mission], ClearSeconds()));
}

// Returns -1 for a rank outside 0 to 4 or a kind without a row, such as 2 or 3; RankVoicePlay then
// stays silent.
int RankVoice(int physicsKind, int rank) {
    if (rank < 0 || rank > 4) return -1;
    for (const RankVoiceRow& row : kRankVoices) {
        if (row.kind == physicsKind) return row.voices[rank];
    }
    return -1;
}

// Returns 1 with the limit filled in, or 0 with both outputs untouched, in which case
// TimeLimitStart starts no count-down.
int MissionTimeLimit(int stage, int mission, int* minutes, int* seconds) {
    if (mission == 3) {
        // Stages 34 to 38 share the entry of stage 36. A failed lookup falls back to ten minutes,
        // so this mission has a limit on every stage.
        if (!TimeLimitLookup(stage >= 34 && stage <= 38 ? 36 : stage, minutes, seconds)) {
            *minutes = 10;
            *seconds = 0;
        }
        return 1;
    }
    if (mission == 0 && (stage == 3 || stage == 4 || stage == 8)) {
        *minutes = stage == 3 ? 8 : stage == 4 ? 10 : 5;
        *seconds = 0;
        return 1;
    }
    return 0;
}

BossAttackEntry BossAttackTotal() { return BossTimeSum(BossAttack.courseTotals, 3); }

void BossTimeCollect() {
    // Once the list is full, further times are dropped instead of being written past its end.
    if (BossAttack.count < 0 || BossAttack.count >= kBossAttackEntries) return;
    // Chooses between the two pictures that stages 19, 20, 29, 33 and 42 have; the stages from 60
    // on ignore it.
    const bool first = Player1Character == 1 || Player1Character == 3 || Player1Character == 5 || Player1Character == 7;
    int picture;
    switch (StageNumber) {
    case 19: picture = first ? 11 : 2; break;
    case 20: picture = first ? 9 : 1; break;
    case 29: picture = first ? 13 : 6; break;
    case 33: picture = first ? 12 : 5; break;
    case 42: picture = first ? 14 : 7; break;
    case 60: picture = 0; break;
    case 61: picture = 8; break;
    case 62: picture = 10; break;
    case 63: picture = 3; break;
    case 64: case 67: picture = 4; break;
    case 65: picture = 15; break;
    case 66: picture = 16; break;
    default: picture = 0; break;
    }
    // The factor is slightly under 1/60 and the cast cuts off the fraction, so 30 frames give 49
    // here, where CountDownLeft's integer division gives 50. Boss times and the count-down can
    // therefore differ by a hundredth.
    const int hundredths = static_cast<int>(StageTime.frames * 100 * 0.01666);
    BossAttack.entries[BossAttack.count++] = {picture, StageTime.minutes, StageTime.seconds, hundredths};
}
