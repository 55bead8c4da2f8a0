// The stage counters: the clock, rings, lives and score that objects, players,
// the HUD and the result screens share, with their limits, and the mirror
// record the HUD draws from. They live in core because the player layer's
// restarts and misses set them; the HUD (src/hud/score.h) adds the score, the
// two-player special gauge that ring pickups fill, and the drawing.
#pragma once
#include <cstdint>

// The stage clock and its copy taken at a restart point.
struct StageClock {
    std::uint8_t minutes;  // 0 to 99
    std::uint8_t seconds;  // 0 to 59
    std::uint8_t frames;   // 0 to 59, 60 a second
};
extern StageClock StageTime;
extern StageClock RestartTime;

// Rings of players 1 and 2 (0 to 999) and player 1's rings at the restart point.
extern std::int16_t PlayerRings[2];
extern std::int16_t RingsAtRestart;
// Lives of players 1 and 2 (at most 99; a miss may take them below 0).
extern std::int16_t PlayerLives[2];
// 0 to 99,999,999.
extern std::uint32_t Score;
inline constexpr std::uint32_t kScoreMax = 99999999;
// Rings placed in the stage: counted and kept by the object placement (set.h).
extern std::int16_t StageRingTotal;
// The two-player ring total and the second score word, cleared with the rest.
extern std::int16_t TwoPlayerRingTotal;
extern std::uint32_t ScoreSecond;

// Two-player special gauge: one of three flags per player for the level
// reached, and the frames left to show the gauge message.
extern std::uint8_t SpecialLevel[2][3];
extern std::uint8_t GaugeMessageTimer[2];

// The record the HUD draws from; every counter change is mirrored at once.
struct HudCounterRecord {
    std::uint8_t minutes, seconds, frames;
    std::uint8_t rankLetter;  // 0 to 4, set by the result screens
    std::uint8_t restartMinutes, restartSeconds, restartFrames;
    std::int16_t lives[2];
    std::int16_t rings[2];
    std::int16_t ringTotal;
    std::uint32_t logicFrames;
    std::uint32_t score;
};
extern HudCounterRecord HudCounters;

// Game start and a new save record: every counter to its start value.
void StageCountersReset();
// The old name of the game-start reset.
void HudCountersReset();
void RestartTimeClear();    // restart time = 0:00:00
void RestartTimeSave();     // restart time = clock
void RestartTimeRestore();  // clock = restart time, frame counter 0
// Player 1's rings back to RingsAtRestart (50 on stage 66), player 2's to 0.
void RestartRingsRestore();
// Lives of both players = 4 (a new game).
void LivesReset();
// Each field whose argument is not negative is set.
void StageTimeSet(int minutes, int seconds, int frames);
// One stage frame of the clock and the frame counter.
void StageTimeTick();
// Player numbers are taken modulo 2. The new count.
int LivesAdd(int player, int delta);
void RingsAdd(int player, int delta);

// The two-player special gauge's step for a player's ring change from
// oldRings to newRings, which RingsAdd makes in two-player play. The HUD's
// gauge registers it (core may not include the HUD); null: no gauge.
extern void (*RingsGaugeUpdate)(int player, int oldRings, int newRings);
