// The keyboard device: two 256-byte key states (this frame's and the last),
// keys asked for by engine key code, the position of the key's code in
// KeyCodeTable. It reads only while the window has the focus; without it
// every key reads as up.
#pragma once
#include "engine/Input/Device.h"

#include <cstdint>

struct SDL_Window;

namespace Magic::Input {

// Engine key codes run from 0 to this - 1.
inline constexpr int kKeyCodeCount = 144;
// The keyboard key codes the engine supports, in ascending order; an engine
// key code is a position in this table.
extern const std::uint8_t KeyCodeTable[kKeyCodeCount];

// Engine key codes the game asks for by name.
inline constexpr int kKeyEscape = 0;
inline constexpr int kKeyReturn = 27;
inline constexpr int kKeySpace = 56;

class Keyboard final : public PolledDevice {
public:
    Keyboard(int deviceIndex, SDL_Window* window);
    ~Keyboard() override;

    bool IsKeyboard() const override { return true; }
    bool IsConnected() const override { return acquired_; }

    bool Initialize() override;
    void Release() override;
    void Poll() override;

    int DeviceIndex() const { return deviceIndex_; }

private:
    bool Down(int code, bool thisFrame) const override;

    int deviceIndex_;
    SDL_Window* window_;
    std::uint8_t keys_[2][256] = {};
    int current_ = 0;
    int previous_ = 1;
    bool acquired_ = false;
};

} // namespace Magic::Input
