// Message boxes over SDL_ShowMessageBox, with a replaceable handler and a
// headless answer (the default button) when no display can show them.
#include "platform/window/message_box.h"

#include <SDL.h>

#include <atomic>
#include <strings.h>
#include <vector>

namespace platform::window {

namespace {

std::atomic<MessageBoxHandler> g_handler{nullptr};

// SDL shows a box without an initialised video subsystem on a desktop, so the
// test is the driver in use (or asked for) and a display to reach.
bool DisplayAvailable() {
    const bool videoUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    const char* driver = videoUp ? SDL_GetCurrentVideoDriver() : SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (::strcasecmp(driver, "offscreen") == 0 || ::strcasecmp(driver, "dummy") == 0)) return false;
    return videoUp || SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY");
}

Uint32 KindFlags(MessageBoxKind kind) {
    switch (kind) {
    case MessageBoxKind::Information: return SDL_MESSAGEBOX_INFORMATION;
    case MessageBoxKind::Warning: return SDL_MESSAGEBOX_WARNING;
    case MessageBoxKind::Error: return SDL_MESSAGEBOX_ERROR;
    case MessageBoxKind::Plain: break;
    }
    return 0;
}

int ShowSdlMessageBox(const MessageBoxRequest& request) {
    if (!DisplayAvailable()) return request.defaultButton;
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (int i = 0; i < request.buttonCount; ++i) {
        const MessageBoxButton& b = request.buttons[i];
        // No button answers Escape: the game's boxes have no Cancel to take it.
        const Uint32 flags = b.id == request.defaultButton ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        buttons.push_back({flags, b.id, b.text});
    }
    const SDL_MessageBoxData data = {
        KindFlags(request.kind) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
        request.owner,
        request.title ? request.title : "",
        request.message ? request.message : "",
        static_cast<int>(buttons.size()),
        buttons.data(),
        nullptr,
    };
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) return kMessageBoxFailed;
    // Closed by the window manager without a choice: as if Return was pressed.
    return chosen < 0 ? request.defaultButton : chosen;
}

} // namespace

int ShowMessageBox(const MessageBoxRequest& request) {
    if (const MessageBoxHandler handler = g_handler.load()) return handler(request);
    return ShowSdlMessageBox(request);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) { return g_handler.exchange(handler); }

SDL_Window* ResolveDialogOwner(SDL_Window* owner) {
    if (!owner && SDL_WasInit(SDL_INIT_VIDEO)) owner = SDL_GetKeyboardFocus();
    if (owner && (SDL_GetWindowFlags(owner) & SDL_WINDOW_FULLSCREEN) != 0) return nullptr;
    return owner;
}

} // namespace platform::window
