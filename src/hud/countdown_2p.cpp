// The two-player battle's time limit: the last 30 seconds shown at the top,
// each new second growing in and the last ten flashing; at the limit the
// winner is decided by the race, the treasure hunt or the walkers' health,
// and the stage is cleared for that player or as a draw.
#include "src/hud/countdown_2p.h"

#include "graphics/math/qz_matrix.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/hud/hud.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/player/stage_hooks.h"
#include "src/world/race_goal.h"

#include <cmath>

namespace {

// Seconds, compared after rounding up, so the counter first appears with 1800 frames left; 1801
// still rounds up to 31.
constexpr int kShowFrom = 30;
constexpr int kFlashFrom = 10;
constexpr float kLead = 200.0f;
constexpr int kDraw = 3;

struct CountDown2PWork {
    std::int32_t limitFrames;
};

// Turns the stage clock into frames at 60 a second: 1 minute, 30 seconds and 15 frames give (60 +
// 30) * 60 + 15 = 5415.
std::int32_t ElapsedFrames() { return (StageTime.minutes * 60 + StageTime.seconds) * 60 + StageTime.frames; }

// A missing player counts as infinitely far away, so the other one wins; with both missing neither
// comparison in TimeLimitWinner holds and the result is a draw.
float GoalDistance(int player, const qzVector& goal) {
    const EntityData* e = PlayerEntities[player];
    if (!e) return INFINITY;
    const float dx = e->pos.x - goal.x, dy = e->pos.y - goal.y, dz = e->pos.z - goal.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int TreasureScore(int player) {
    int score = TreasureHuntState.found[player];
    for (const TreasurePiece& piece : TreasureHuntState.pieces)
        if (piece.mark == kTreasureCarried && piece.player == player) ++score;
    return score;
}

int Higher(float a, float b) { return a > b ? 0 : b > a ? 1 : kDraw; }

// Hands the winner over once, then marks the task deleted; without a hook the task still ends.
void CountDown2PExec(Task* task) {
    const auto* w = static_cast<const CountDown2PWork*>(task->work2);
    if (ElapsedFrames() < w->limitFrames) return;
    if (StageClearHook) StageClearHook(TimeLimitWinner());
    TaskSetDeleted(task);
}

void CountDown2PDisplay(Task* task) {
    const auto* w = static_cast<const CountDown2PWork*>(task->work2);
    const int left = w->limitFrames - ElapsedFrames();
    int seconds = 0;
    float scale = 1.0f;
    if (!CountDown2PShown(left, &seconds, &scale)) return;
    if (seconds <= kFlashFrom && (StageFrameCounter & 8)) return;
    // The limit of 99 reserves two digits, and without flag 0x40 a leading zero is left out, so 9
    // stands in the right-hand cell.
    const NumberSprite n = {0x09, 0x00, 99, static_cast<std::uint32_t>(seconds), 320.0f, 64.0f, scale, 0xFFFFFFFFu};
    DrawNumberSprite(&n);
}

} // namespace

int TimeLimitWinner() {
    switch (Player1Character) {
    case 0: case 1: {
        qzVector goal{};
        RaceGoalPointGet(0, &goal);
        const float d0 = GoalDistance(0, goal), d1 = GoalDistance(1, goal);
        // Distances of 500 and 650 are a draw, since 500 + 200 is not below 650.
        if (d0 + kLead < d1) return 0;
        if (d1 + kLead < d0) return 1;
        return kDraw;
    }
    case 4: case 5:
        return Higher(static_cast<float>(TreasureScore(0)), static_cast<float>(TreasureScore(1)));
    case 6: case 7:
        if (!PlayerWorks[0] || !PlayerWorks[1]) return kDraw;
        return Higher(PlayerWorks[0]->walkerHealth, PlayerWorks[1]->walkerHealth);
    default:
        return kDraw;
    }
}

int CountDown2PShown(int framesLeft, int* seconds, float* scale) {
    if (framesLeft <= 0) return 0;
    // Rounds up: 61 frames left show 2, and 60 down to 1 show 1.
    const int shown = (framesLeft + 59) / 60;
    if (shown > kShowFrom) return 0;
    // Runs from 60 down to 1 within each second, so the scale falls from 2.2 to 1.02, or from 4.0
    // to 1.05 while 30 is shown.
    const int inSecond = framesLeft - (shown - 1) * 60;
    *seconds = shown;
    *scale = 1.0f + (shown == kShowFrom ? 0.05f : 0.02f) * static_cast<float>(inSecond);
    return 1;
}

int TwoPlayerTimeLimitMinutes(int rule, int stage) {
    switch (rule) {
    case 1: return stage == 54 ? 4 : 2;
    case 2: return 4;
    case 3: return 5;
    case 4: return 7;
    default: return 10;
    }
}

Task* CountDownTimerForTimeLimit2P(int minutes) {
    Task* task = TaskCreate(3, CountDown2PExec, "CountDownTimerForTimeLimit2P");
    if (!task) return nullptr;
    auto* w = static_cast<CountDown2PWork*>(MemCallocTagged(1, sizeof(CountDown2PWork), "result", __LINE__));
    // Both callbacks read work2 without a check, so a task that got no work must not stay alive.
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    w->limitFrames = minutes * 3600;
    task->work2 = w;
    task->display = CountDown2PDisplay;
    return task;
}
