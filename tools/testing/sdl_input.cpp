// The SDL session and virtual controllers of the input tests.
#include "tools/testing/sdl_input.h"

#include <gtest/gtest.h>

#include <cmath>

namespace testsupport {

namespace {
constexpr Uint32 kSubsystems = SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO;

// SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it, which fails
// the test too.
void Push(SDL_Event& event) {
    EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}
} // namespace

SdlInputSession::SdlInputSession() {
    // CTest sets the driver; a direct run gets the same.
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(kSubsystems) != 0) {
        ADD_FAILURE() << "SDL_Init: " << SDL_GetError();
        return;
    }
    window_ = SDL_CreateWindow("input test", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
    EXPECT_NE(window_, nullptr) << SDL_GetError();
}

// SDL_Quit shuts down the joysticks as well, so a VirtualPad should be declared after the session,
// to be destroyed before it.
SdlInputSession::~SdlInputSession() {
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlInputSession::Focus(bool gained) const {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    // Without a window the event carries ID 0, which SDL gives to no window.
    e.window.windowID = window_ ? SDL_GetWindowID(window_) : 0;
    Push(e);
}

// Only the scancode is filled in; the keycode stays 0, so a reader of keysym.sym cannot tell which
// key it was.
void SdlInputSession::Key(SDL_Scancode key, bool down) const {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = key;
    e.key.windowID = window_ ? SDL_GetWindowID(window_) : 0;
    Push(e);
}

void SdlInputSession::MouseButton(Uint8 button, bool down) const {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    Push(e);
}

// Position and relative motion are sent as given; neither is worked out from the other, so the
// caller keeps them consistent.
void SdlInputSession::MouseMove(int x, int y, int dx, int dy) const {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    Push(e);
}

VirtualPad::VirtualPad(Kind kind) : kind_(kind) {
    Plug();
}

VirtualPad::~VirtualPad() {
    Unplug();
}

// Does nothing while plugged in. After Unplug it attaches a new device, which gets a new instance
// ID, so code under test must open it afresh.
void VirtualPad::Plug() {
    if (joystick_) return;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    if (kind_ == Kind::GameController) {
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
    } else {
        desc.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
        desc.naxes = 6;
        desc.nbuttons = 16;
        desc.nhats = 1;
        desc.name = "test stick";
    }
    // SDL hands this pointer back to OnRumble, so the pad must stay at its address while attached.
    desc.userdata = this;
    desc.Rumble = &VirtualPad::OnRumble;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    // A failed assertion returns from Plug at once with joystick_ still null, and plugged() then
    // reports false.
    ASSERT_GE(index, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
}

void VirtualPad::Unplug() {
    if (!joystick_) return;
    // Detaching needs a device index, which can shift as other devices come and go, so the index
    // from Plug is not kept. The instance ID stays fixed and finds the current index; it has to be
    // read before the joystick is closed.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
}

void VirtualPad::Button(int button, bool down) {
    ASSERT_NE(joystick_, nullptr);
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
}

void VirtualPad::Axis(int axis, Sint16 value) {
    ASSERT_NE(joystick_, nullptr);
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
}

// The fraction spans the whole signed range: 0 gives -32768, 0.5 gives -1 and 1 gives 32767.
void VirtualPad::Trigger(SDL_GameControllerAxis axis, float fraction) {
    // A game controller's trigger rests at the axis minimum.
    Axis(axis, static_cast<Sint16>(std::lround(-32768.0 + fraction * 65535.0)));
}

// The two halves scale differently because Sint16 reaches one further down than up: -1 gives
// -32768 and 1 gives 32767, where a single factor of 32768 would overflow at full push.
void VirtualPad::Stick(SDL_GameControllerAxis axis, float fraction) {
    Axis(axis, static_cast<Sint16>(fraction < 0.0f ? std::lround(fraction * 32768.0)
                                                   : std::lround(fraction * 32767.0)));
}

void VirtualPad::Hat(Uint8 value) {
    ASSERT_NE(joystick_, nullptr);
    SDL_JoystickSetVirtualHat(joystick_, 0, value);
}

// SDL calls this through a plain function pointer, so the pad arrives as self. Returning 0 reports
// success to the caller of the rumble.
int SDLCALL VirtualPad::OnRumble(void* self, Uint16 low, Uint16 high) {
    auto* pad = static_cast<VirtualPad*>(self);
    pad->lowRumble = low;
    pad->highRumble = high;
    ++pad->rumbleCalls;
    return 0;
}

} // namespace testsupport
