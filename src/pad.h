// Game pads: the per-player pad records built from the console ports each
// logic step, with the menu directions' auto-repeat.
#pragma once
#include "port/console_pad.h"

#include <cstdint>

// Forgets the menu directions' repeat counters and held state, so a button
// still held when a screen ends does not act on the next one.
void PadRepeatReset();

// A game pad has the console record's layout; `old` holds last step's held.
using GamePad = ConsolePadRecord;
inline constexpr int kGamePadCount = 8;
// One per player slot (players 1 and 2 are slots 0 and 1).
extern GamePad GamePads[kGamePadCount];
// The console record that feeds each port this step.
extern const ConsolePadRecord* PadSource[kConsolePadPorts];
// 1 while player 1's / player 2's pad input is used (PlayerControlEnable).
extern std::uint8_t PlayerControlEnabled[2];

// Once per logic step: the game pads from the console records (or from the
// demo frame in demo playback; recorded while a demo is being recorded).
void PadsUpdate();
// The same without the stick, demo and button-flag steps.
void PadsUpdateLight();
// The sticks as the players use them: a 16-bit angle, a magnitude 0 to 1 and
// whether the magnitude crossed 0.5 this step.
extern std::int32_t StickAngle[kGamePadCount];
extern float StickMagnitude[kGamePadCount];
extern std::uint8_t StickPushed[kGamePadCount];
