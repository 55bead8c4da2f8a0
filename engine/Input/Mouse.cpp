// The mouse device over the input stand-in's mouse state.
#include "engine/Input/Mouse.h"

#include <SDL_video.h>

#include <utility>

namespace Magic::Input {

Mouse::Mouse(int deviceIndex, SDL_Window* window) : deviceIndex_(deviceIndex), window_(window) {}

Mouse::~Mouse() = default;

bool Mouse::Initialize() {
    states_[current_] = {};
    acquired_ = platform::input::ReadMouse(window_, states_[current_]);
    states_[previous_] = states_[current_];
    return acquired_;
}

void Mouse::Release() {
    acquired_ = false;
    states_[0] = states_[1] = {};
}

void Mouse::Poll() {
    std::swap(current_, previous_);
    acquired_ = platform::input::ReadMouse(window_, states_[current_]);
    if (!acquired_) states_[current_] = {};
}

bool Mouse::Down(int code, bool thisFrame) const {
    if (code < 0 || code >= 4) return false;
    return (states_[thisFrame ? current_ : previous_].buttons[code] & platform::input::kKeyDown) != 0;
}

CursorPoint Mouse::CursorPixels() const {
    CursorPoint p = {0, 0};
    if (!platform::input::CursorPosition(window_, p.x, p.y)) return {0, 0};
    return p;
}

StickVector Mouse::CursorPosition() const {
    int width = 0;
    int height = 0;
    if (window_) SDL_GetWindowSize(window_, &width, &height);
    if (width <= 0 || height <= 0) return {0.0f, 0.0f};
    const CursorPoint p = CursorPixels();
    return {static_cast<float>(p.x) / static_cast<float>(width),
            static_cast<float>(p.y) / static_cast<float>(height)};
}

} // namespace Magic::Input
