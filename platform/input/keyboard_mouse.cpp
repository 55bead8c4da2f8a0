// The key and mouse state kept from SDL's events through an event watch, so
// it is current whoever drains the event queue (the window's message loop),
// and the focus that decides whether it may be read.
#include "platform/input/keyboard_mouse.h"

#include "platform/input/input_internal.h"
#include "platform/input/key_codes.h"

#include <SDL.h>

#include <cstring>
#include <mutex>

namespace platform::input {

namespace {

struct EventState {
    bool watching = false;
    Uint32 focusWindow = 0; // SDL window id; 0 while no window has the focus
    std::uint8_t keys[kKeyStateSize] = {};
    MouseState mouse = {};
    int cursorX = 0;
    int cursorY = 0;
};

// SDL may call the watch from whichever thread pushes an event.
std::mutex g_mutex;
EventState g_state;

int MouseButtonIndex(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    default:
        return -1;
    }
}

void ReleaseAll(EventState& s) {
    std::memset(s.keys, 0, sizeof s.keys);
    s.mouse = {};
}

void OnWindowEvent(EventState& s, const SDL_WindowEvent& e) {
    if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        s.focusWindow = e.windowID;
    } else if (e.event == SDL_WINDOWEVENT_FOCUS_LOST && s.focusWindow == e.windowID) {
        s.focusWindow = 0;
        ReleaseAll(s);
    }
}

int SDLCALL WatchEvent(void*, SDL_Event* event) {
    std::lock_guard lock(g_mutex);
    EventState& s = g_state;
    if (!s.watching) return 0;
    switch (event->type) {
    case SDL_WINDOWEVENT:
        OnWindowEvent(s, event->window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (const int code = KeyCodeOfScancode(event->key.keysym.scancode)) {
            s.keys[code] = event->type == SDL_KEYDOWN ? kKeyDown : 0;
        }
        break;
    case SDL_MOUSEMOTION:
        s.mouse.dx += event->motion.xrel;
        s.mouse.dy += event->motion.yrel;
        s.cursorX = event->motion.x;
        s.cursorY = event->motion.y;
        break;
    case SDL_MOUSEWHEEL: {
        const int notches =
            event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event->wheel.y : event->wheel.y;
        s.mouse.wheel += notches * 120;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (const int b = MouseButtonIndex(event->button.button); b >= 0) {
            s.mouse.buttons[b] = event->type == SDL_MOUSEBUTTONDOWN ? kKeyDown : 0;
        }
        break;
    default:
        break;
    }
    return 0;
}

bool HasFocus(const EventState& s, SDL_Window* window) {
    return s.watching && window && s.focusWindow != 0 && SDL_GetWindowID(window) == s.focusWindow;
}

} // namespace

namespace detail {

// SDL's watcher lock is held while a watch runs, so the watch is added and
// removed outside our own lock.
bool StartEventWatch() {
    {
        std::lock_guard lock(g_mutex);
        if (g_state.watching) return true;
        g_state = {};
        // The focus may have arrived before anyone watched.
        if (SDL_Window* focus = SDL_GetKeyboardFocus()) g_state.focusWindow = SDL_GetWindowID(focus);
        SDL_GetMouseState(&g_state.cursorX, &g_state.cursorY);
        g_state.watching = true;
    }
    SDL_AddEventWatch(WatchEvent, nullptr);
    return true;
}

void StopEventWatch() {
    SDL_DelEventWatch(WatchEvent, nullptr);
    std::lock_guard lock(g_mutex);
    g_state = {};
}

} // namespace detail

bool WindowHasFocus(SDL_Window* window) {
    std::lock_guard lock(g_mutex);
    return HasFocus(g_state, window);
}

bool ReadKeyboard(SDL_Window* window, std::uint8_t state[kKeyStateSize]) {
    std::lock_guard lock(g_mutex);
    if (!HasFocus(g_state, window)) return false;
    std::memcpy(state, g_state.keys, kKeyStateSize);
    return true;
}

bool ReadMouse(SDL_Window* window, MouseState& state) {
    std::lock_guard lock(g_mutex);
    if (!HasFocus(g_state, window)) {
        // Movement made elsewhere is not ours to report later.
        g_state.mouse.dx = g_state.mouse.dy = g_state.mouse.wheel = 0;
        return false;
    }
    state = g_state.mouse;
    g_state.mouse.dx = g_state.mouse.dy = g_state.mouse.wheel = 0;
    return true;
}

bool CursorPosition(SDL_Window* window, int& x, int& y) {
    std::lock_guard lock(g_mutex);
    if (!g_state.watching || !window) return false;
    x = g_state.cursorX;
    y = g_state.cursorY;
    return true;
}

} // namespace platform::input
