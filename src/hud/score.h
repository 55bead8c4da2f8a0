// The score and the HUD: the score that objects and the result screens add
// to, the two-player lag levels, the HUD's drawing and the result screens.
// The clock, rings, lives, the special gauge's words and the mirror record the
// HUD draws from are the stage counters in core, included here.
#pragma once
#include "src/core/game_state.h"
#include "src/core/stage_counters.h"

#include <cstdint>

// The new score.
std::uint32_t ScoreAdd(int points);
// 0 to 7: how far the player trails in a two-player battle.
int Player2PLagLevel(int player);

// Draws the HUD of stage play.
void HudDraw();

// Result screens: the count-down that fits the stage, the result of a cleared
// stage for its winner, the boss-attack time list and its total screen.
void TimeLimitStart();
void DispWinnerAndContinue(int player);
// 1 when the latest score or time result was deleted before its last state.
extern std::uint8_t ResultCutShort;
void BossTimeCollect();
void TotalBossScoreStart();

// The stage's pet key has been found. It is the game flow's byte that sends
// a cleared stage on to the pet garden without the front end (StageRepeat),
// so the stage start clears it and a clear with it set leads to stage 90.
inline std::uint8_t& PetKeyFound = StageRepeat;
