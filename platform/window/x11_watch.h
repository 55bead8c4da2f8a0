// Watches the program's window on X11 for its loss from outside: another
// client destroying it, or the connection to the display being cut (a window
// manager's or xkill's kill). Xlib ends a program on either with a fatal
// error; under the watch the errors that follow are taken quietly and the
// loss is reported, so that the shell can end the program as a close would.
#pragma once

struct SDL_Window;
union SDL_Event;

namespace platform::window {

// Puts the watch's error handlers in place: before SDL's video comes up, so
// that SDL's own handler passes errors on to them and SDL, closing, hands
// them back; the errors that a lost window's last requests bring come out
// only when SDL closes its connections.
void X11WatchOpen();
// Watches `window` when it is an X11 window (nothing otherwise, e.g.
// headless). One window at a time.
void X11WatchStart(SDL_Window* window);
// Sees an SDL event: the destroy of the watched window marks it lost.
void X11WatchSee(const SDL_Event& event);
// True once the watched window was destroyed or its display connection lost.
bool X11WindowLost();
// True once the display connection itself was lost: SDL's window and video
// teardown then wait for replies that never come, so the program leaves
// them to its exit.
bool X11ConnectionLost();
// Once SDL's video is closed: the handlers of before come back.
void X11WatchClose();

}  // namespace platform::window
