// The mouse device: movement and wheel since the last poll, four buttons
// (codes 0 left, 1 right, 2 middle, 3 the first extra button) with this
// frame's and the last frame's state, and the cursor over the window.
#pragma once
#include "engine/Input/Device.h"

#include "platform/input/keyboard_mouse.h"

struct SDL_Window;

namespace Magic::Input {

class Mouse final : public PolledDevice {
public:
    Mouse(int deviceIndex, SDL_Window* window);
    ~Mouse() override;

    bool IsMouse() const override { return true; }
    bool IsConnected() const override { return acquired_; }

    bool Initialize() override;
    void Release() override;
    void Poll() override;

    int MovementX() const override { return states_[current_].dx; }
    int MovementY() const override { return states_[current_].dy; }
    int WheelMovement() const override { return states_[current_].wheel; }
    CursorPoint CursorPixels() const override;
    StickVector CursorPosition() const override;

    int DeviceIndex() const { return deviceIndex_; }

private:
    bool Down(int code, bool thisFrame) const override;

    int deviceIndex_;
    SDL_Window* window_;
    platform::input::MouseState states_[2] = {};
    int current_ = 0;
    int previous_ = 1;
    bool acquired_ = false;
};

} // namespace Magic::Input
