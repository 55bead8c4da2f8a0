// Ends a program's X11 window from outside, as a user's tools do: waits for
// the top-level window of the given process (by its _NET_WM_PID), then
// destroys it ("destroy"), cuts its client's connection ("kill", as a window
// manager's kill or xkill does), or unmaps it and destroys it a second later
// ("hide-destroy", the destroy reaching a program that no longer draws).
// Usage: x_window_end <pid> destroy|kill|hide-destroy; exit status 0 when
// done, 1 when no such window appeared within 120 s, 2 on bad arguments.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

bool PidOf(Display* display, Window window, Atom pidAtom, unsigned long* pid) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool ok = XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                       &after, &data) == Success &&
                    type == XA_CARDINAL && format == 32 && count == 1;
    if (ok) *pid = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return ok;
}

// The window with that pid among the root's children and theirs (a window
// manager puts a frame between).
Window Find(Display* display, Window parent, Atom pidAtom, unsigned long pid, int depth) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        unsigned long owner = 0;
        if (PidOf(display, children[i], pidAtom, &owner) && owner == pid) found = children[i];
        else if (depth > 0) found = Find(display, children[i], pidAtom, pid, depth - 1);
    }
    if (children) XFree(children);
    return found;
}

// A window may go away between listing it and asking about it (another
// program's windows come and go while the search runs): its BadWindow is
// not this tool's failure, the search just passes it over.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const unsigned long pid = std::strtoul(argv[1], nullptr, 10);
    const char* mode = argv[2];
    if (std::strcmp(mode, "destroy") != 0 && std::strcmp(mode, "kill") != 0 && std::strcmp(mode, "hide-destroy") != 0)
        return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreError);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window window = 0;
    for (int tries = 0; tries < 1200 && !window; ++tries) {
        window = Find(display, DefaultRootWindow(display), pidAtom, pid, 1);
        if (!window) usleep(100000);
    }
    if (!window) {
        std::fprintf(stderr, "no window of process %lu\n", pid);
        XCloseDisplay(display);
        return 1;
    }
    // Let the program draw frames for a moment first.
    sleep(2);
    if (std::strcmp(mode, "kill") == 0) {
        XKillClient(display, window);
    } else {
        if (std::strcmp(mode, "hide-destroy") == 0) {
            XUnmapWindow(display, window);
            XSync(display, False);
            sleep(1);
        }
        XDestroyWindow(display, window);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
