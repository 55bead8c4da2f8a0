// The keyboard's key codes as the game knows them (the PC keyboard's set-1
// scan codes, 0x01 ESCAPE to 0xED MEDIASELECT) and the one table that ties
// them to SDL's scancodes. Everything that turns SDL keys into key codes or
// back goes through this table.
#pragma once

namespace platform::input {

// Key codes run from 0 to this - 1; a keyboard state has one byte per code.
inline constexpr int kKeyCodeCount = 256;

// The SDL scancode (an SDL_Scancode value) of a key code; 0 (unknown) for a
// code that names no key SDL reports, and for codes outside 0..255.
int ScancodeOfKeyCode(int keyCode);

// The key code of an SDL scancode; 0 (no key) when the table has none.
int KeyCodeOfScancode(int scancode);

} // namespace platform::input
