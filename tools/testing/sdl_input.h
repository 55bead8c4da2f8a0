// SDL input for tests: an SDL session with an offscreen window that can be
// given the input focus, key and focus events pushed as a real window would send them,
// and virtual controllers that can be plugged, pressed and unplugged.
#pragma once
#include <SDL.h>

namespace testsupport {

class SdlInputSession {
public:
    // Starts events, joysticks, game controllers and (offscreen) video, and
    // makes a window; the offscreen driver never gives it the focus.
    SdlInputSession();
    ~SdlInputSession();
    SdlInputSession(const SdlInputSession&) = delete;
    SdlInputSession& operator=(const SdlInputSession&) = delete;

    SDL_Window* window() const { return window_; }
    void Focus(bool gained) const;
    void Key(SDL_Scancode key, bool down) const;
    void MouseButton(Uint8 button, bool down) const;
    void MouseMove(int x, int y, int dx, int dy) const;

private:
    SDL_Window* window_ = nullptr;
};

// A virtual joystick: a game controller (known to SDL's database) or a plain
// joystick with 6 axes, 16 buttons and a hat.
class VirtualPad {
public:
    enum class Kind { GameController, Joystick };
    explicit VirtualPad(Kind kind = Kind::GameController);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void Plug();
    void Unplug();
    bool plugged() const { return joystick_ != nullptr; }

    // Game-controller buttons and axes by SDL's names; joystick buttons and
    // axes by number. Applied at the next joystick update.
    void Button(int button, bool down);
    void Axis(int axis, Sint16 value);
    // A trigger pulled by `fraction` (0..1).
    void Trigger(SDL_GameControllerAxis axis, float fraction);
    // A stick axis at `fraction` (-1..1) of its travel, as SDL reports it
    // (y positive down).
    void Stick(SDL_GameControllerAxis axis, float fraction);
    void Hat(Uint8 value);

    // The last rumble the device was asked for.
    Uint16 lowRumble = 0;
    Uint16 highRumble = 0;
    int rumbleCalls = 0;

private:
    static int SDLCALL OnRumble(void* self, Uint16 low, Uint16 high);

    Kind kind_;
    SDL_Joystick* joystick_ = nullptr;
};

} // namespace testsupport
