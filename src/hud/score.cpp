// The score with its limit, the two-player special gauge that ring pickups
// fill (the rings, clock and lives themselves are in core/stage_counters.cpp),
// and the two-player lag levels.
#include "src/hud/score.h"

#include "port/app_shell.h"
#include "port/sound.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/player/stage_hooks.h"
#include "src/world/race_goal.h"

#include <cmath>

namespace {

// Keeps the score within its limits and turns ring gains into special levels. GaugeUpdate, reached
// through the RingsGaugeUpdate hook, asks Player2PLagLevel how far the player trails, takes ring
// thresholds for that lag from StepsFor and lets AdjustedLevel alter the level crossed. The result
// goes to SpecialLevel and GaugeMessageTimer, with a voice where the kind has one. ScoreAdd stands
// apart from the gauge and writes both Score and its copy in HudCounters.
constexpr int kGaugeMessageFrames = 60;
constexpr int kVoicePriority = 2;

float Distance(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Runners: how far this player trails the other on the way to the goal.
int RunnerLag(int player) {
    qzVector start{};
    qzAngle3 rotation{};
    if (PlayerStartPositionGetHook) PlayerStartPositionGetHook(player, &start, &rotation);
    qzVector goal{};
    RaceGoalPointGet(0, &goal);
    const float course = Distance(start, goal);
    // A start and goal at the same point would make the division below divide by zero.
    if (course <= 0.0f) return 0;
    // Both distances are straight lines from this player's start, so the share is negative when
    // the other has got farther. With a course of 1000, 300 against 450 gives -0.15, which is
    // level 2.
    const float g = (Distance(PlayerEntities[player]->pos, start) - Distance(PlayerEntities[player ^ 1]->pos, start)) /
                    course;
    if (g < -0.2f) return 3;
    if (g < -0.1f) return 2;
    if (g < -0.05f) return 1;
    return 0;
}

// Treasure hunters: the other player carrying more pieces raises the level.
int TreasureLag(int player) {
    const TreasureHuntRecord& hunt = TreasureHuntState;
    // More pieces found ends the test at once; on a tie or a deficit the pieces being carried
    // decide.
    if (hunt.found[player] > hunt.found[player ^ 1]) return 0;
    int mine = 0, theirs = 0;
    for (const TreasurePiece& piece : hunt.pieces) {
        if (piece.mark != kTreasureCarried) continue;
        if (piece.player == player) ++mine;
        else if (piece.player == (player ^ 1)) ++theirs;
    }
    return theirs > mine ? 2 : 0;
}

// Walkers: the health the other player has over this one.
int WalkerLag(int player) {
    const PlayerWork* self = PlayerWorks[player];
    const PlayerWork* other = PlayerWorks[player ^ 1];
    if (!self || !other) return 0;
    const float h = other->walkerHealth - self->walkerHealth;
    if (h >= 7.5f) return 3;
    if (h >= 5.0f) return 2;
    if (h >= 2.5f) return 1;
    return 0;
}

// Ring counts that reach levels 1, 2 and 4, in rising order. f is also the cycle's length and a
// divisor, so it must not be 0.
struct GaugeSteps {
    int d, e, f;
};

GaugeSteps StepsFor(int k, int c, int lag) {
    constexpr GaugeSteps kSmall = {5, 10, 15}, kMid = {10, 20, 30}, kWide = {20, 40, 60};
    switch (k) {
    case 4: case 5: case 15: case 16:
        return lag >= 3 && lag != 5 ? kMid : kWide;
    case 6: case 7: case 14:
        if (lag >= 5) return kSmall;
        return lag >= 2 || (k == 7 && c == 1) ? kMid : kWide;
    case 8:
        return kMid;
    case 13:
        if (lag >= 5) return kSmall;
        return lag >= 2 ? kMid : GaugeSteps{15, 30, 45};
    default:
        return lag >= 2 ? kMid : kWide;
    }
}

// Level 1 becomes 2, 2 becomes 4, and 4 stays 4.
int Doubled(int level) { return level * 2 > 4 ? 4 : level * 2; }

// The costume cases come first and override the lag. A result of 0 cancels the step: GaugeUpdate
// then leaves flags, voice and timer untouched.
int AdjustedLevel(int level, int id, int k, int c, int lag) {
    switch (id) {
    case 0: case 1:
        if (k == 0 && c == 1) return 2;
        if (k == 1 && c == 1) return 4;
        if (lag == 3 || lag == 6) return 4;
        if (lag == 5) return 2;
        if (lag == 1 || lag == 2) return Doubled(level);
        return level;
    case 4: case 5:
        if (k == 4 && c == 1) return 2;
        if (k == 5 && c == 1) return 4;
        if (lag == 4 || lag >= 7) return 4;
        if (lag >= 2 && lag <= 6) return Doubled(level);
        return level;
    case 6: case 7:
        if (k == 6 && c == 1) return 0;
        if (k == 7 && c == 1) return 4;
        if (lag == 3 || lag == 6) return 4;
        if (lag == 1 || lag == 2) return Doubled(level);
        return level;
    default:
        return level;
    }
}

bool g_kind8VoiceToggle;

int GaugeVoice(int player, int k) {
    switch (k) {
    case 0: return 1519;
    case 1: return 1518;
    case 4: return 1244;
    case 5: return 1245;
    case 6: return 1633;
    case 7: {
        const PlayerWork* other = PlayerWorks[player ^ 1];
        return other && other->physicsKind == 6 ? 1632 : 1732;
    }
    case 8:
        if (VoiceLanguage != 0) return 2677;
        // One toggle serves both players: the first call gives 2684, the next 2671.
        g_kind8VoiceToggle = !g_kind8VoiceToggle;
        return g_kind8VoiceToggle ? 2684 : 2671;
    default:
        return -1;
    }
}

void GaugeUpdate(int player, int oldRings, int newRings) {
    const PlayerWork* work = PlayerWorks[player];
    if (!work) return;
    const int k = work->physicsKind, c = work->costume, id = work->characterId;
    const int lag = Player2PLagLevel(player);
    const GaugeSteps steps = StepsFor(k, c, lag);
    // Only the place within the current cycle counts. With steps 20, 40, 60, going from 118 to 121
    // rings gives r = 58 and s = 61, which crosses 60 for level 4. Lost rings make s smaller than
    // r, so nothing is crossed.
    const int r = oldRings % steps.f;
    const int s = r + (newRings - oldRings);
    int level = 0;
    if (r < steps.d && steps.d <= s) level = 1;
    // Later tests overwrite earlier ones, so a gain across several steps yields the highest.
    if (r < steps.e && steps.e <= s) level = 2;
    if (r < steps.f && steps.f <= s) level = 4;
    if (level == 0) return;
    level = AdjustedLevel(level, id, k, c, lag);
    std::uint8_t* flags = SpecialLevel[player];
    // The highest bit wins and the other two flags are cleared, so one level at most is set per
    // player.
    if (level & 4) flags[0] = 0, flags[1] = 0, flags[2] = 1;
    else if (level & 2) flags[0] = 0, flags[1] = 1, flags[2] = 0;
    else if (level & 1) flags[0] = 1, flags[1] = 0, flags[2] = 0;
    else return;
    const int voice = GaugeVoice(player, k);
    if (voice >= 0) VoicePlay(kVoicePriority, voice);
    GaugeMessageTimer[player] = kGaugeMessageFrames;
}

// A ring change (core) steps the gauge through this hook.
const bool g_gaugeHookSet = [] {
    RingsGaugeUpdate = GaugeUpdate;
    return true;
}();

} // namespace

std::uint32_t ScoreAdd(int points) {
    // The sum is made in 64 bits so that doubling and adding cannot wrap before the clamps.
    // Negative points are allowed and stop at 0: 50 with -100 added gives 0.
    std::int64_t add = points;
    if (PlayerWorks[0] && (PlayerWorks[0]->powerUpFlags & 0x8000u)) add *= 2;
    std::int64_t sum = static_cast<std::int64_t>(Score) + add;
    if (sum > kScoreMax) sum = kScoreMax;
    if (sum < 0) sum = 0;
    Score = static_cast<std::uint32_t>(sum);
    HudCounters.score = Score;
    return Score;
}

int Player2PLagLevel(int player) {
    player &= 1;
    if (!TwoPlayerMode || TwoPlayerOption == 0 || !PlayerEntities[0] || !PlayerEntities[1]) return 0;
    // Without a work record the id matches no case, so the measured lag stays 0.
    const int id = PlayerWorks[player] ? PlayerWorks[player]->characterId : -1;
    int lag = 0;
    switch (id) {
    case 0: case 1: lag = RunnerLag(player); break;
    case 4: case 5: lag = TreasureLag(player); break;
    case 6: case 7: lag = WalkerLag(player); break;
    default: break;
    }
    // Added on top of the measured lag, so a runner's 2 becomes 5 and a level treasure hunter gets
    // 4. AdjustedLevel and StepsFor test these shifted values too.
    if (TwoPlayerOption == 2) lag += id == 4 || id == 5 ? 4 : 3;
    return lag;
}
