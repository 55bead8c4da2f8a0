// The X11 watch on the program's window. Xlib's own handlers end the program
// with status 1 on an error about a window that is gone and on a lost display
// connection; a program whose window was destroyed from outside should rather
// end as a close does (its queued save written, status 0). Xlib is reached
// through the copy SDL already has loaded, so that headless builds and runs
// need nothing more.
#include "platform/window/x11_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>

#include <atomic>

namespace platform::window {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using IoErrorHandler = int (*)(Display*);
using IoExitHandler = void (*)(Display*, void*);

struct Xlib {
    ErrorHandler (*setErrorHandler)(ErrorHandler) = nullptr;
    IoErrorHandler (*setIoErrorHandler)(IoErrorHandler) = nullptr;
    void (*setIoErrorExitHandler)(Display*, IoExitHandler, void*) = nullptr;
    Bool (*queryExtension)(Display*, const char*, int*, int*, int*) = nullptr;
};

// GLX's own error numbers for a drawable or window that is gone (after its
// first error number).
constexpr int kGlxBadDrawable = 2;
constexpr int kGlxBadCurrentWindow = 5;
constexpr int kGlxBadCurrentDrawable = 11;
constexpr int kGlxBadWindow = 12;

Xlib g_x;
bool g_open = false;
ErrorHandler g_errorBefore = nullptr;
IoErrorHandler g_ioBefore = nullptr;
bool g_ioWatched = false;
// The watched window and its connection (none before X11WatchStart).
Display* g_display = nullptr;
Window g_window = 0;
int g_glxFirstError = -1;
std::atomic<bool> g_lost{false};
std::atomic<bool> g_connectionLost{false};

template <typename F> void Find(void* library, const char* name, F* out) {
    *out = reinterpret_cast<F>(dlsym(library, name));
}

bool FindXlib() {
    // Only the copy already in the process (SDL's): the handlers are its
    // globals.
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return false;
    Find(library, "XSetErrorHandler", &g_x.setErrorHandler);
    Find(library, "XSetIOErrorHandler", &g_x.setIoErrorHandler);
    // Xlib 1.7 on only: without it a lost connection still ends the program
    // through Xlib.
    Find(library, "XSetIOErrorExitHandler", &g_x.setIoErrorExitHandler);
    Find(library, "XQueryExtension", &g_x.queryExtension);
    dlclose(library);
    return g_x.setErrorHandler != nullptr;
}

bool GoneError(int code) {
    if (code == BadWindow || code == BadDrawable) return true;
    if (g_glxFirstError < 0) return false;
    const int glx = code - g_glxFirstError;
    return glx == kGlxBadDrawable || glx == kGlxBadCurrentWindow || glx == kGlxBadCurrentDrawable ||
           glx == kGlxBadWindow;
}

int OnError(Display* display, XErrorEvent* error) {
    // The first sign of a destroy is often an error about the window (the
    // drawing asks for its size or swaps, SDL wakes its event wait through a
    // second connection) before the destroy's event is read; once it is gone,
    // the shutdown's last requests fail too, up to SDL closing its
    // connections.
    const bool aboutWindow = g_window != 0 && error->resourceid == g_window;
    const bool windowGone = aboutWindow && GoneError(error->error_code);
    if (windowGone || (g_lost.load() && (aboutWindow || display == g_display))) {
        g_lost = true;
        return 0;
    }
    return g_errorBefore ? g_errorBefore(display, error) : 0;
}

int OnConnectionLost(Display* display) {
    if (g_display && display == g_display) {
        g_connectionLost = true;
        g_lost = true;
        return 0;
    }
    return g_ioBefore ? g_ioBefore(display) : 0;
}

// Returning keeps the program: every later Xlib call on the display returns
// at once with nothing.
void StayAfterConnectionLost(Display* display, void*) {
    if (display == g_display) {
        g_connectionLost = true;
        g_lost = true;
    }
}

#endif

}  // namespace

void X11WatchOpen() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (g_open || !FindXlib()) return;
    g_errorBefore = g_x.setErrorHandler(OnError);
    g_ioWatched = g_x.setIoErrorHandler && g_x.setIoErrorExitHandler;
    if (g_ioWatched) g_ioBefore = g_x.setIoErrorHandler(OnConnectionLost);
    g_open = true;
#endif
}

void X11WatchStart(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!g_open || !window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    g_display = info.info.x11.display;
    g_window = info.info.x11.window;
    g_lost = false;
    g_connectionLost = false;
    int opcode = 0, firstEvent = 0, firstError = 0;
    g_glxFirstError = g_x.queryExtension && g_x.queryExtension(g_display, "GLX", &opcode, &firstEvent, &firstError)
                          ? firstError
                          : -1;
    if (g_ioWatched) g_x.setIoErrorExitHandler(g_display, StayAfterConnectionLost, nullptr);
    // The destroy arrives as an X event that SDL passes on only as a system
    // event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
    (void)window;
#endif
}

void X11WatchSee(const SDL_Event& event) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (g_window == 0 || event.type != SDL_SYSWMEVENT || !event.syswm.msg) return;
    const SDL_SysWMmsg& m = *event.syswm.msg;
    if (m.subsystem == SDL_SYSWM_X11 && m.msg.x11.event.type == DestroyNotify &&
        m.msg.x11.event.xdestroywindow.window == g_window)
        g_lost = true;
#else
    (void)event;
#endif
}

bool X11WindowLost() {
#if defined(SDL_VIDEO_DRIVER_X11)
    return g_window != 0 && g_lost.load();
#else
    return false;
#endif
}

bool X11ConnectionLost() {
#if defined(SDL_VIDEO_DRIVER_X11)
    return g_window != 0 && g_connectionLost.load();
#else
    return false;
#endif
}

void X11WatchClose() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!g_open) return;
    // Handlers that someone else put in place meanwhile stay.
    const ErrorHandler current = g_x.setErrorHandler(g_errorBefore);
    if (current != OnError) g_x.setErrorHandler(current);
    if (g_ioWatched) {
        const IoErrorHandler currentIo = g_x.setIoErrorHandler(g_ioBefore);
        if (currentIo != OnConnectionLost) g_x.setIoErrorHandler(currentIo);
    }
    g_open = false;
    g_errorBefore = nullptr;
    g_ioBefore = nullptr;
    g_ioWatched = false;
    g_display = nullptr;
    g_window = 0;
    g_glxFirstError = -1;
    g_lost = false;
    g_connectionLost = false;
#endif
}

}  // namespace platform::window
