// Result screens' reckoning: the time bonus and the rank of a score result,
// the ranks of time results and kart races, the rank voices, the mission time
// limits and the boss-attack time list.
#pragma once
#include "src/hud/countdown_2p.h"

#include <cstdint>

struct Task;
struct qzTexList;

// The work of a result task.
struct ResultWork {
    std::uint8_t state;
    std::uint8_t player;
    std::uint8_t rank;     // 0 E to 4 A
    std::uint8_t perfect;  // every ring of the stage collected
    std::int32_t frames;
    std::int32_t timeBonus;
    std::int32_t total;
    qzTexList* pictures;   // the "RESULT" list; null when it did not load
};

// The result tasks' displays: what each state has brought on screen.
void ScoreResultDisplay(Task* task);
void TimeResultDisplay(Task* task);
// The total-rings panel task: slides in from 420 units right by 20 a frame,
// showing `from` until in place and `to` after.
Task* DisplayTotalRings(std::uint32_t from, std::uint32_t to);
// Units the panel still has to slide (-1 for no panel).
float TotalRingsOffset(const Task* panel);

// The rank of the result just reckoned (the HUD mirror keeps a copy).
extern std::uint8_t ResultRank;

// Score results (missions 1, 4 and 5): the time bonus, the perfect mark and
// the rank from the mission's table; player 1's rings go into the total.
void RankCompute(ResultWork* work);
// Time results (missions 2 and 3) and the kart: the rank from the clear time.
void TimeRank(ResultWork* work);
void KartTimeRank(ResultWork* work);
// The bonus for a clear in `seconds`: 10,000 at a minute or less, 20 less a
// second after that, 0 from 9:20 on.
int TimeBonus(int seconds);
// The voice of a rank for a physics kind; -1 for kinds without one.
int RankVoice(int physicsKind, int rank);

// The count-down of a one-player mission: 1 with the limit when the stage
// and mission have one (mission 4 by the table, mission 1 on stages 3, 4, 8).
int MissionTimeLimit(int stage, int mission, int* minutes, int* seconds);
// The one-player count-down: at the limit the stage holds, and play restarts
// (lives left, the player's control taken) or is missed.
Task* CountDownTimerForGameOver(int minutes, int seconds);
// The time left before a limit as the count-down shows it: 1 with minutes,
// seconds and hundredths (of the frames left in the second) while some is
// left, else 0.
int CountDownLeft(int limitMinutes, int limitSeconds, int* minutes, int* seconds, int* hundredths);

// The boss-attack list: up to 18 cleared bosses with their times.
inline constexpr int kBossAttackEntries = 18;
struct BossAttackEntry {
    std::int32_t picture, minutes, seconds, hundredths;
};
struct BossAttackList {
    BossAttackEntry entries[kBossAttackEntries];
    std::int32_t count;
    BossAttackEntry courseTotals[3];
};
extern BossAttackList BossAttack;
// The three course totals summed, hundredths into seconds into minutes, at most 99:59:99.
BossAttackEntry BossAttackTotal();
// Times summed by the same rule.
BossAttackEntry BossTimeSum(const BossAttackEntry* entries, int count);
// The boss-attack total screen over its total; the task while it runs (null
// otherwise): the short clear holds its fade-in meanwhile.
Task* execTotalBossScore(const BossAttackEntry& total);
extern Task* BossTotalTask;
