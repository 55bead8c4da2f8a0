// The keyboard device over the input stand-in's key state, and the table of
// the keyboard codes the engine knows.
#include "engine/Input/Keyboard.h"

#include "platform/input/keyboard_mouse.h"

#include <cstring>
#include <utility>

namespace Magic::Input {

const std::uint8_t KeyCodeTable[kKeyCodeCount] = {
    // 0..82: 0x01 ESCAPE to 0x53 DECIMAL, every code
    0x01,
    0x02,
    0x03,
    0x04,
    0x05,
    0x06,
    0x07,
    0x08,
    0x09,
    0x0A,
    0x0B,
    0x0C,
    0x0D,
    0x0E,
    0x0F,
    0x10,
    0x11,
    0x12,
    0x13,
    0x14,
    0x15,
    0x16,
    0x17,
    0x18,
    0x19,
    0x1A,
    0x1B,
    0x1C,
    0x1D,
    0x1E,
    0x1F,
    0x20,
    0x21,
    0x22,
    0x23,
    0x24,
    0x25,
    0x26,
    0x27,
    0x28,
    0x29,
    0x2A,
    0x2B,
    0x2C,
    0x2D,
    0x2E,
    0x2F,
    0x30,
    0x31,
    0x32,
    0x33,
    0x34,
    0x35,
    0x36,
    0x37,
    0x38,
    0x39,
    0x3A,
    0x3B,
    0x3C,
    0x3D,
    0x3E,
    0x3F,
    0x40,
    0x41,
    0x42,
    0x43,
    0x44,
    0x45,
    0x46,
    0x47,
    0x48,
    0x49,
    0x4A,
    0x4B,
    0x4C,
    0x4D,
    0x4E,
    0x4F,
    0x50,
    0x51,
    0x52,
    0x53,
    // 83..143
    0x56,
    0x57,
    0x58,
    0x64,
    0x65,
    0x66,
    0x70,
    0x73,
    0x79,
    0x7B,
    0x7D,
    0x7E,
    0x8D,
    0x90,
    0x91,
    0x92,
    0x93,
    0x94,
    0x95,
    0x96,
    0x97,
    0x99,
    0x9C,
    0x9D,
    0xA0,
    0xA1,
    0xA2,
    0xA4,
    0xAE,
    0xB0,
    0xB2,
    0xB3,
    0xB5,
    0xB7,
    0xB8,
    0xC5,
    0xC7,
    0xC8,
    0xC9,
    0xCB,
    0xCD,
    0xCF,
    0xD0,
    0xD1,
    0xD2,
    0xD3,
    0xDB,
    0xDC,
    0xDD,
    0xDE,
    0xDF,
    0xE3,
    0xE5,
    0xE6,
    0xE7,
    0xE8,
    0xE9,
    0xEA,
    0xEB,
    0xEC,
    0xED,
};

Keyboard::Keyboard(int deviceIndex, SDL_Window* window) : deviceIndex_(deviceIndex), window_(window) {}

Keyboard::~Keyboard() = default;

bool Keyboard::Initialize() {
    std::memset(keys_[current_], 0, sizeof keys_[current_]);
    acquired_ = platform::input::ReadKeyboard(window_, keys_[current_]);
    std::memcpy(keys_[previous_], keys_[current_], sizeof keys_[current_]);
    return acquired_;
}

void Keyboard::Release() {
    acquired_ = false;
    std::memset(keys_, 0, sizeof keys_);
}

void Keyboard::Poll() {
    std::swap(current_, previous_);
    // Without the focus the keyboard is lost: every key reads as up until
    // the window has the focus again.
    acquired_ = platform::input::ReadKeyboard(window_, keys_[current_]);
    if (!acquired_) std::memset(keys_[current_], 0, sizeof keys_[current_]);
}

bool Keyboard::Down(int code, bool thisFrame) const {
    // Key tables may hold -1 (no key) or codes past the table's end.
    if (code < 0 || code >= kKeyCodeCount) return false;
    return (keys_[thisFrame ? current_ : previous_][KeyCodeTable[code]] & platform::input::kKeyDown) != 0;
}

} // namespace Magic::Input
