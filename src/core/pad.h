// Game pads: the eight per-player pad records built from the console ports
// each logic step (or from the demo frame in demo playback), the stick as an
// angle and a magnitude, edge flags of the jump and action buttons, and the
// menu directions with their auto-repeat.
#pragma once
#include "port/console_pad.h"

#include <cstdint>

// A game pad has the console record's layout; `old` holds last step's held
// (in demo playback, the live pad's held of this step).
using GamePad = ConsolePadRecord;
inline constexpr int kGamePadCount = 8;
// One per player slot (players 1 and 2 are slots 0 and 1).
extern GamePad GamePads[kGamePadCount];

// --- Per console port (port k is player slot k) ---

// The console port identifiers {0, 6, 12, 18}; one above 18 reads record 0.
extern std::int32_t PadPortIds[kConsolePadPorts];
// The console record that feeds each port this step, or &NullConsolePad.
extern const ConsolePadRecord* PadSource[kConsolePadPorts];
// All zeros: no present bits, nothing held.
extern const ConsolePadRecord NullConsolePad;
// 1 when the port's record reports a present pad.
extern std::int32_t PadPresent[kConsolePadPorts];
// The port's own index when present, else -1.
extern std::int32_t PadPlayerPort[kConsolePadPorts];
// Menu directions: the bits held (the stick counted as directions), and the
// bits that went down this step plus auto-repeated directions. Both 0 while
// PadInputLive is 0.
extern std::uint32_t MenuHeld[kConsolePadPorts];
extern std::uint32_t MenuPress[kConsolePadPorts];

// --- Per player slot ---

// The sticks as the players use them: a 16-bit angle and a magnitude 0 to 1
// (0 while the player's control is off), and whether the magnitude crossed
// 0.5 this step.
extern std::int32_t StickAngle[kGamePadCount];
extern float StickMagnitude[kGamePadCount];
extern std::uint8_t StickPushed[kGamePadCount];
// The same before the control gate.
extern std::int32_t StickAngleRaw[kGamePadCount];
extern float StickMagnitudeRaw[kGamePadCount];
// The jump button (A) and the action buttons (B or X); slots 0 and 1 only.
extern std::uint8_t ButtonAHeld[kGamePadCount];
extern std::uint8_t ButtonAPressed[kGamePadCount];
extern std::uint8_t ButtonAReleased[kGamePadCount];
extern std::uint8_t ButtonBXHeld[kGamePadCount];
extern std::uint8_t ButtonBXPressed[kGamePadCount];
extern std::uint8_t ButtonBXReleased[kGamePadCount];

// 1 while player 1's / player 2's pad input is used (PlayerControlEnable).
extern std::uint8_t PlayerControlEnabled[2];

// Console button bits of the action buttons and the menu directions.
inline constexpr std::uint32_t kPadActionButtons = kPadB | kPadX;
inline constexpr std::uint32_t kPadDirections = kPadUp | kPadDown | kPadLeft | kPadRight;

// Once per logic step: ports, game pads, sticks, the demo frame (played back
// or recorded by DemoMode), button flags and menu directions.
void PadsUpdate();
// Slot `slot`'s (0 or 1) game pad read again from console port `port`'s
// record, whatever the control of the port's own slot (cleared while the
// slot's own control is off or input is not live), and its stick and button
// bytes rebuilt from it: one player's pad driving another slot.
void GamePadFromPort(int port, int slot);
// Ports, game pads and menu directions only (the non-play states).
void PadsUpdateLight();
// Lets go of the sticks and the jump and action buttons as the players see
// them (leaving a stage): the frames before the next stage's first step read
// no input left over from this one.
void PadPlayInputRelease();
// Forgets the menu directions' repeat counters and held words, so the repeat
// starts over on the next screen.
void PadRepeatReset();
// Nothing in the program raises a soft reset: always 0.
int SoftResetCheck();

// Points the console pad records at their extension records and the game's
// pad-record pointers at the records (game start).
void PadRecordsLink();
