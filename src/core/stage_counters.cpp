// Stage counters: the clock, rings and lives with their limits, and the HUD
// mirror that every change is copied into at once.
#include "src/core/stage_counters.h"

#include "port/sound.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"

// Keeps the stage clock, rings and lives within their limits and copies them into the record the
// HUD reads. The functions write the globals first and then call the matching Mirror helper, so
// the record follows within the same call. StageTimeTick advances the clock once per stage frame,
// and the restart functions save it and bring it back. RingsAdd can lead on to LivesAdd in
// one-player play, or to the registered gauge in two-player play.
StageClock StageTime;
StageClock RestartTime;
std::int16_t PlayerRings[2];
std::int16_t RingsAtRestart;
std::int16_t PlayerLives[2] = {4, 4};
std::uint32_t Score;
std::int16_t StageRingTotal;
std::int16_t TwoPlayerRingTotal;
std::uint32_t ScoreSecond;
std::uint8_t SpecialLevel[2][3];
std::uint8_t GaugeMessageTimer[2];
HudCounterRecord HudCounters;

void (*RingsGaugeUpdate)(int player, int oldRings, int newRings) = nullptr;

namespace {

constexpr int kLivesMax = 99;
constexpr int kRingsMax = 999;
constexpr int kStartLives = 4;
constexpr int kOneUpSound = 0x1008;

// Stage 66 starts its player with 50 rings.
std::int16_t StartRings() { return StageNumber == 66 ? 50 : 0; }

void MirrorClock() {
    HudCounters.minutes = StageTime.minutes;
    HudCounters.seconds = StageTime.seconds;
    HudCounters.frames = StageTime.frames;
}

void MirrorRestartTime() {
    HudCounters.restartMinutes = RestartTime.minutes;
    HudCounters.restartSeconds = RestartTime.seconds;
    HudCounters.restartFrames = RestartTime.frames;
}

void MirrorRings() {
    HudCounters.rings[0] = PlayerRings[0];
    HudCounters.rings[1] = PlayerRings[1];
    HudCounters.ringTotal = StageRingTotal;
}

void MirrorLives() {
    HudCounters.lives[0] = PlayerLives[0];
    HudCounters.lives[1] = PlayerLives[1];
}

void MirrorAll() {
    MirrorClock();
    MirrorRestartTime();
    MirrorRings();
    MirrorLives();
    HudCounters.logicFrames = LogicFrameCounter;
    HudCounters.score = Score;
}

} // namespace

// StageNumber must already be set, since it decides player 1's starting rings. The full mirror
// comes last so that it copies the fresh values.
void StageCountersReset() {
    StageRingTotal = 0;
    TwoPlayerRingTotal = 0;
    PlayerRings[0] = StartRings();
    PlayerRings[1] = 0;
    Score = 0;
    ScoreSecond = 0;
    RestartTime = {0, 0, 0};
    StageTime = {0, 0, 0};
    StageFrameCounter = 0;
    RingsAtRestart = 0;
    PlayerLives[0] = PlayerLives[1] = kStartLives;
    MirrorAll();
}

void HudCountersReset() { StageCountersReset(); }

void RestartTimeClear() {
    RestartTime = {0, 0, 0};
    MirrorRestartTime();
}

void RestartTimeSave() {
    RestartTime = StageTime;
    MirrorRestartTime();
}

void RestartTimeRestore() {
    StageTime = RestartTime;
    StageFrameCounter = 0;
    MirrorClock();
}

void RestartRingsRestore() {
    PlayerRings[0] = StageNumber == 66 ? 50 : RingsAtRestart;
    PlayerRings[1] = 0;
    MirrorRings();
}

void LivesReset() {
    PlayerLives[0] = PlayerLives[1] = kStartLives;
    MirrorLives();
}

// Values are stored as given, so the caller keeps them within the clock's ranges. Arguments (-1,
// 30, 0) set seconds and frames and leave the minutes.
void StageTimeSet(int minutes, int seconds, int frames) {
    if (minutes >= 0) StageTime.minutes = static_cast<std::uint8_t>(minutes);
    if (seconds >= 0) StageTime.seconds = static_cast<std::uint8_t>(seconds);
    if (frames >= 0) StageTime.frames = static_cast<std::uint8_t>(frames);
    MirrorClock();
}

void StageTimeTick() {
    if (StageFrozen) return;
    ++StageFrameCounter;
    // Stopping the clock leaves the frame counter above and the message timers below running;
    // StageFrozen halts all of them.
    if (ClockStopped != 1 && ClockHeldByEvent != 1) {
        StageClock& t = StageTime;
        if (++t.frames >= 60) {
            t.frames = 0;
            if (++t.seconds >= 60) {
                t.seconds = 0;
                // From 99:59:59 the next tick carries to 100 minutes and lands here again, so the
                // clock stays at its top.
                if (++t.minutes >= 100) t = {99, 59, 59};
            }
        }
    }
    MirrorClock();
    for (std::uint8_t& timer : GaugeMessageTimer) {
        if (timer > 0) --timer;
    }
}

int LivesAdd(int player, int delta) {
    if (delta > 0) SePlay(kOneUpSound);
    std::int16_t& lives = PlayerLives[player & 1];
    const int sum = lives + delta;
    // 98 plus 3 is capped at 99, while 0 minus 1 is stored as -1.
    lives = static_cast<std::int16_t>((sum > kLivesMax || (delta > 0 && sum < 0)) ? kLivesMax : sum);
    MirrorLives();
    return lives;
}

void RingsAdd(int player, int delta) {
    player &= 1;
    const int oldRings = PlayerRings[player];
    int rings = oldRings + delta;
    if (rings > kRingsMax) rings = kRingsMax;
    if (rings < 0) rings = 0;
    PlayerRings[player] = static_cast<std::int16_t>(rings);
    // One life is given per hundred crossed, counted after the clamp: 195 plus 210 makes 405, so 4
    // - 1 = 3 lives. Adding 100 to 950 stops at 999 and gives none.
    if (!TwoPlayerMode && rings / 100 > oldRings / 100) LivesAdd(player, rings / 100 - oldRings / 100);
    MirrorRings();
    // The gauge runs once the new count is stored and mirrored, and it receives the clamped count.
    if (TwoPlayerMode && PlayerEntities[player] && StageNumber != 70 && StageNumber != 71 && RingsGaugeUpdate) {
        RingsGaugeUpdate(player, oldRings, rings);
    }
}
