// Keyboard and mouse as the game reads them: a 256-byte key state indexed by
// key code (platform/input/key_codes.h) and a mouse state of movement since
// the last read and four buttons. Both are kept from SDL's events, whoever
// takes those events off the queue, and read only while the window has the
// input focus, as a foreground-only device would be.
#pragma once
#include <cstdint>

struct SDL_Window;

namespace platform::input {

// A byte per key code; 0x80 while the key is down.
inline constexpr int kKeyStateSize = 256;
inline constexpr std::uint8_t kKeyDown = 0x80;

// Whether the window has the input focus, as its window events last said.
bool WindowHasFocus(SDL_Window* window);

// Copies the key state into `state`. False, with `state` untouched, while
// the input is not open or the window lacks the focus.
bool ReadKeyboard(SDL_Window* window, std::uint8_t state[kKeyStateSize]);

struct MouseState {
    std::int32_t dx;         // movement since the last read, pixels
    std::int32_t dy;         //
    std::int32_t wheel;      // wheel movement since the last read, 120 a notch
    std::uint8_t buttons[4]; // left, right, middle, first extra; 0x80 while down
};
static_assert(sizeof(MouseState) == 16);

// Fills `state` and starts the movement afresh. False, with `state`
// untouched, while the input is not open or the window lacks the focus.
bool ReadMouse(SDL_Window* window, MouseState& state);

// The cursor's last position in the window's client area, in pixels.
// False while the input is not open or the window is null.
bool CursorPosition(SDL_Window* window, int& x, int& y);

} // namespace platform::input
