// Bringing SDL's input subsystems up and down for the input devices, and the
// per-frame refresh of the controllers.
#include "platform/input/input_service.h"

#include "platform/input/input_internal.h"

#include <SDL.h>

namespace platform::input {

namespace {
constexpr Uint32 kSubsystems = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
bool g_open = false;
} // namespace

bool Open() {
    if (g_open) return true;
    // Pads are read whether or not the window has the focus: the frame loop
    // only runs while it has, and a pad must not hold stale buttons then.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(kSubsystems) != 0) return false;
    if (!detail::StartEventWatch()) {
        SDL_QuitSubSystem(kSubsystems);
        return false;
    }
    g_open = true;
    Update();
    return true;
}

void Close() {
    if (!g_open) return;
    detail::ClosePads();
    detail::CloseJoysticks();
    detail::StopEventWatch();
    SDL_QuitSubSystem(kSubsystems);
    g_open = false;
}

bool IsOpen() {
    return g_open;
}

void Update() {
    if (!g_open) return;
    // Also finds joysticks plugged in or removed since the last call.
    SDL_JoystickUpdate();
    detail::RefreshPadSlots();
    detail::RefreshJoysticks();
}

} // namespace platform::input
