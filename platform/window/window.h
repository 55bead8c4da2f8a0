// The program's one window on SDL2, and SDL's events delivered as the few
// messages the shell handles: quit, close, activation, size and keys. The
// shell peeks, takes or waits for a message and hands it to its window
// procedure; messages it posts itself (quit, close) join the same queue.
#pragma once
#include <cstdint>

struct SDL_Window;

namespace platform::window {

// Brings up SDL's video subsystem (counted). False when there is no video
// driver at all; the reason is in SDL_GetError.
bool VideoOpen();
void VideoClose();
// True when no one can see the window: SDL's "offscreen" or "dummy" driver.
bool IsHeadless();
// SDL's text for the last failure.
const char* LastError();

// Size of the desktop the window opens on (640 x 480 when unknown), and its
// refresh rate in Hz (0 when unknown).
void DesktopSize(int* width, int* height);
int DesktopRefreshRate(SDL_Window* window);

struct WindowDesc {
    const char* title = "";
    int x = 0, y = 0;           // outer position of the window
    int width = 640;            // client size
    int height = 480;
    bool fullScreen = false;    // borderless over the desktop's mode
    bool openGl = true;         // made for an OpenGL context
};
// Opens, shows and raises the window; null on failure (see SDL_GetError).
// When the window has the focus at once (always when headless) an
// activation message is queued, as a window system does for a window that
// comes to the front. Once the window is lost from outside (on X11: another
// client destroys it or the display connection is cut), one destroy message
// is queued and the errors that its loss brings no longer end the program.
SDL_Window* WindowCreate(const WindowDesc& desc);
void WindowDestroy(SDL_Window* window);
bool WindowIsFullScreen(SDL_Window* window);
// Hides or shows the window again without taking the focus.
void WindowHide(SDL_Window* window);
void WindowShowNoActivate(SDL_Window* window);
void CursorShow(bool shown);
// Keeps the screen saver off while the program runs; whether it was on.
bool ScreenSaverDisable();
void ScreenSaverEnable();
// The current OpenGL context's swap interval (0: no vertical sync, also when
// there is no context).
int SwapInterval();

enum class MessageId {
    None,
    Quit,        // leave the message loop; wParam = exit code
    Close,       // the user asks to close the window
    Destroy,     // the window is gone: destroyed from outside or its display lost
    ActivateApp, // wParam 1 the program became active, 0 it lost the focus
    Size,        // wParam = client width, lParam = client height
    KeyDown,
    KeyUp,
    SysKeyDown,  // with Alt held
    SysKeyUp,
};

struct Message {
    MessageId id = MessageId::None;
    std::intptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// True when a message is waiting (it stays queued).
bool PeekMessage();
// Takes the next message; false when there is none.
bool TakeMessage(Message* out);
// Waits up to `timeoutMs` for a message and takes it; false when none came.
bool WaitMessage(Message* out, int timeoutMs);
// Queues a quit, handed out once nothing else is waiting; a close joins the queue.
void PostQuitMessage(int exitCode);
void PostCloseMessage();
// Queues any message (tests, and the window's own activation).
void PostMessage(const Message& message);
// Forgets every queued message of our own.
void ClearPostedMessages();

}  // namespace platform::window
