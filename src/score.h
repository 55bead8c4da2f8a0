// Stage counters and the HUD: the clock, rings, lives and score that objects,
// players, the HUD and the result screens share.
#pragma once
#include <cstdint>

// Frames since the stage counters were reset; runs even while the clock is held.
extern std::uint32_t StageFrameCounter;
// Rings of players 1 and 2 (0 to 999).
extern std::int16_t PlayerRings[2];
// One logic step of the stage clock and the frame counter.
void StageTimeTick();

// 1 while the HUD is drawn.
extern std::uint8_t HudVisible;
// Draws the HUD of stage play.
void HudDraw();

// The stage clock and its copy taken at a restart point (the HUD mirrors both).
struct StageClock {
    std::uint8_t minutes;
    std::uint8_t seconds;
    std::uint8_t frames;
};
extern StageClock StageTime;
extern StageClock RestartTime;
// Each field whose argument is not negative is set.
void StageTimeSet(int minutes, int seconds, int frames);
void RestartTimeClear();    // restart time = 0:00:00
void RestartTimeSave();     // restart time = clock
void RestartTimeRestore();  // clock = restart time, frame counter 0
// Player 1's rings back to RingsAtRestart (50 on stage 66), player 2's to 0.
void RestartRingsRestore();
extern std::int16_t RingsAtRestart;
extern std::int16_t PlayerLives[2];
// Adds to a player's lives (kept at most 99); the new count.
int LivesAdd(int player, int delta);
extern std::uint32_t Score;

// Result screens: the count-down that fits the stage, the result of a cleared
// stage for its winner, the boss-attack time list and its total screen.
void TimeLimitStart();
void DispWinnerAndContinue(int player);
void BossTimeCollect();
void TotalBossScoreStart();

// The HUD counters back to their start values (game start).
void HudCountersReset();
