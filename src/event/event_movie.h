// The event movie as the stream error warning sees it: callbacks the event
// module installs while a movie plays (null otherwise).
#pragma once

struct EventMovieCallbackSet {
    void (*pause)(int on);  // 1 pause, 0 resume
    int (*status)();        // 4 on a movie error
    void (*afterWarning)(); // called once after a warning
    int* resumeFlag;        // set to 1 after a warning in event mode
};

extern EventMovieCallbackSet* EventMovieCallbacks;
