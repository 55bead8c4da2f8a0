// The final base's shared countdown: a time switch loads it with its own
// length, and while it runs the time-stop byte holds 2, which halts the play
// frame counter and every machine of the base that follows it. One manager
// task serves all switches; a ticking beat speeds up as the end nears.
#pragma once
#include <cstdint>

struct Task;

struct CcCountDownState {
    Task* manager;       // null when none
    int remaining;       // T
    int previous;        // T of the previous frame
    int gap;             // frames until the next beat
    bool beat;           // beat phase
    bool running;        // true: T counts down; false: held
    std::uint8_t blink;  // 0 to 255: how bright the switches' balls flash
};
extern CcCountDownState CountDown;

// The beat sound and the sound at zero.
inline constexpr int kCountDownBeatSound = 0x800E;
inline constexpr int kCountDownEndSound = 0x1002;
// The time-stop byte's value while the countdown holds.
inline constexpr std::uint8_t kCountDownTimeStop = 2;

// Creates the level-2 task "CountDownTimerManagerTaskExec" unless one exists,
// and resets T, the previous T, the gap and the beat, with the blink at 255.
void CountDownTimerCreate();
// The manager's destructor: forgets the manager.
void CountDownTimerFree(Task* task);
// One frame of the countdown.
void CountDownTimerManagerTaskExec(Task* task);
// The frames to the next beat: 1 in the last 40 frames, else 1 + trunc(0.06 r)
// with the beat flag set and 1 + trunc(0.04 r) with it clear (r = T - 40).
void CountDownNextGap();
// The beat sound, at full volume, for the manager.
void CountDownBeatSound();
// A switch loads the countdown: T = its length, running or held.
void CountDownLoad(int frames, bool running);
