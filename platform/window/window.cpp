// The window on SDL2 and the message queue the shell reads: SDL's events are
// turned into the shell's messages as they are taken; messages the program
// posts itself wait in a queue of their own, and a posted quit is handed out
// only once nothing else is waiting, as a window system does.
#include "platform/window/window.h"

#include "platform/gpu/gpu_device.h"
#include "platform/window/x11_watch.h"

#include <SDL.h>

#include <cstring>
#include <deque>

namespace platform::window {

namespace {

std::deque<Message> g_posted;
bool g_quitPosted = false;
int g_quitCode = 0;
int g_videoUsers = 0;
bool g_lossReported = false;

// The shell's message for an SDL event; MessageId::None for events it ignores.
Message Translate(const SDL_Event& event) {
    Message m;
    switch (event.type) {
    case SDL_QUIT:
        // Only a signal asks for this (closing the window arrives as a close).
        m.id = MessageId::Quit;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: m.id = MessageId::Close; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: m = {MessageId::ActivateApp, 1, 0}; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: m = {MessageId::ActivateApp, 0, 0}; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: m = {MessageId::Size, event.window.data1, event.window.data2}; break;
        default: break;
        }
        break;
    case SDL_SYSWMEVENT:
        X11WatchSee(event);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        const bool down = event.type == SDL_KEYDOWN;
        m.id = alt ? (down ? MessageId::SysKeyDown : MessageId::SysKeyUp)
                   : (down ? MessageId::KeyDown : MessageId::KeyUp);
        m.wParam = event.key.keysym.scancode;
        break;
    }
    default: break;
    }
    return m;
}

// Moves SDL's waiting events into the posted queue, in their order.
void Drain() {
    if (!g_videoUsers) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        const Message m = Translate(event);
        if (m.id != MessageId::None) g_posted.push_back(m);
    }
    if (!g_lossReported && X11WindowLost()) {
        g_lossReported = true;
        g_posted.push_back({MessageId::Destroy, 0, 0});
    }
}

bool TakeQueued(Message* out) {
    if (!g_posted.empty()) {
        *out = g_posted.front();
        g_posted.pop_front();
        return true;
    }
    if (g_quitPosted) {
        g_quitPosted = false;
        *out = {MessageId::Quit, g_quitCode, 0};
        return true;
    }
    return false;
}

}  // namespace

bool VideoOpen() {
    if (g_videoUsers > 0) {
        ++g_videoUsers;
        return true;
    }
    // Closing the window must reach the shell as a close, which may be
    // answered with "no", not as a quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The screen saver is switched off and back on by the program itself, so
    // that it can tell whether it was on.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    X11WatchOpen();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        X11WatchClose();
        return false;
    }
    ++g_videoUsers;
    return true;
}

void VideoClose() {
    if (g_videoUsers == 0) return;
    if (--g_videoUsers == 0) {
        if (!X11ConnectionLost()) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        X11WatchClose();
    }
}

bool IsHeadless() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

const char* LastError() { return SDL_GetError(); }

void DesktopSize(int* width, int* height) {
    SDL_DisplayMode mode{};
    if (g_videoUsers && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        *width = mode.w;
        *height = mode.h;
        return;
    }
    *width = 640;
    *height = 480;
}

int DesktopRefreshRate(SDL_Window* window) {
    if (!g_videoUsers) return 0;
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

SDL_Window* WindowCreate(const WindowDesc& desc) {
    if (!g_videoUsers) return nullptr;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (desc.openGl) {
        platform::gpu::PrepareGlWindowAttributes();
        flags |= SDL_WINDOW_OPENGL;
    }
    // Full screen is entered by the render device; until then the window is a
    // plain borderless one.
    if (desc.fullScreen) flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* window = SDL_CreateWindow(desc.title, desc.x, desc.y, desc.width, desc.height, flags);
    if (!window) return nullptr;
    SDL_RaiseWindow(window);
    g_lossReported = false;
    X11WatchStart(window);
    if (IsHeadless() || (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS)) {
        PostMessage({MessageId::ActivateApp, 1, 0});
    }
    return window;
}

void WindowDestroy(SDL_Window* window) {
    if (!window) return;
    if (!X11ConnectionLost()) SDL_DestroyWindow(window);
    // Our own destroy is no loss to report.
    g_lossReported = true;
}

bool WindowIsFullScreen(SDL_Window* window) {
    return window && (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_BORDERLESS)) != 0;
}

void WindowHide(SDL_Window* window) {
    if (window) SDL_HideWindow(window);
}

void WindowShowNoActivate(SDL_Window* window) {
    if (window) SDL_ShowWindow(window);
}

void CursorShow(bool shown) {
    if (g_videoUsers) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

bool ScreenSaverDisable() {
    if (!g_videoUsers) return false;
    const bool wasOn = SDL_IsScreenSaverEnabled() == SDL_TRUE;
    SDL_DisableScreenSaver();
    return wasOn;
}

void ScreenSaverEnable() {
    if (g_videoUsers) SDL_EnableScreenSaver();
}

int SwapInterval() {
    return g_videoUsers && SDL_GL_GetCurrentContext() ? SDL_GL_GetSwapInterval() : 0;
}

bool PeekMessage() {
    Drain();
    return !g_posted.empty() || g_quitPosted;
}

bool TakeMessage(Message* out) {
    Drain();
    return TakeQueued(out);
}

bool WaitMessage(Message* out, int timeoutMs) {
    if (TakeMessage(out)) return true;
    if (!g_videoUsers) return false;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs) == 1) {
        const Message m = Translate(event);
        if (m.id != MessageId::None) g_posted.push_back(m);
    }
    return TakeMessage(out);
}

void PostQuitMessage(int exitCode) {
    g_quitPosted = true;
    g_quitCode = exitCode;
}

void PostCloseMessage() { PostMessage({MessageId::Close, 0, 0}); }

void PostMessage(const Message& message) { g_posted.push_back(message); }

void ClearPostedMessages() {
    g_posted.clear();
    g_quitPosted = false;
    g_quitCode = 0;
}

}  // namespace platform::window
