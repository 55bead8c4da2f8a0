// The stream error warning: once a frame the music task asks whether the
// music or a voice stream failed, or the event movie reports an error; then
// sound and vibration stop, a centred warning panel is shown, the pads are
// refreshed, a failed music stream is stopped and sound resumes.
#pragma once
#include <cstdint>

// The warning state byte (20 to 23 while a warning is shown; any other value
// is the game's own and comes back after the warning).
extern std::uint8_t WarningState;
extern std::int32_t WarningSavedState;
// 0, or 0xE9, 0xE3, 0xEC for states 20, 21, 22 and 23.
extern std::uint8_t WarningPending;
extern std::int32_t WarningEnabled;

// The five operations game start installs (entry 0 is asked by the check).
struct WarningCallbacks {
    int (*enabled)();
    void (*show)(int kind);
    void (*resume)();
    void (*padsRefresh)();
    void (*softReset)();
};
extern const WarningCallbacks* WarningCallbackTable;

// Enables the warning, installs its callbacks and clears its screen state and
// the device-warning byte (game start).
void DvdWarnInit();
void WarningStateSet(int kind);
bool StreamErrorCheck();
void WarningScreenShow();
void StreamErrorWarningCheck();

// The event movie as the warning sees it: callbacks the event module installs
// while a movie plays (null otherwise).
struct EventMovieCallbackSet {
    void (*pause)(int on);  // 1 pause, 0 resume
    int (*status)();        // 4 on a movie error
    void (*afterWarning)(); // called once after a warning
    int* resumeFlag;        // set to 1 after a warning in event mode
};

extern EventMovieCallbackSet* EventMovieCallbacks;
