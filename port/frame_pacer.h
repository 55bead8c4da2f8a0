// Frame pacing: the game's logic advances one step per frame, so frames must
// come 60 times a second. A display with vertical sync at 60 Hz paces them by
// itself; otherwise (sync off, a faster display, no display at all) the pacer
// holds each frame back until its turn.
#pragma once

// Whether presenting already paces frames at 60 a second: the swap waits for
// the display (swap interval not 0), someone sees it (not headless) and it
// refreshes at most 61 times a second. An unknown refresh rate (0) counts as
// not pacing.
bool DisplayPacesFrames(int swapInterval, int refreshRateHz, bool headless);

class FramePacer {
public:
    using NowFn = double (*)();            // milliseconds on a monotonic clock
    using SleepFn = void (*)(double ms);

    static constexpr double kFramePeriodMs = 1000.0 / 60.0;

    // The steady clock and a real sleep unless given.
    explicit FramePacer(double periodMs = kFramePeriodMs, NowFn now = nullptr, SleepFn sleep = nullptr);

    // When inactive (the display paces), WaitForFrame returns at once.
    void SetActive(bool active) { active_ = active; }
    bool Active() const { return active_; }

    // Waits until the next frame is due and books it; returns the milliseconds
    // waited. Frames keep a fixed rhythm (a slightly late frame does not move
    // the next one), but a frame more than one period late starts a new
    // rhythm instead of letting the frames after it run back to back.
    double WaitForFrame();
    // Forgets the rhythm, so the next frame runs at once (after a pause).
    void Reset() { started_ = false; }

    // The delay the next frame would wait at time `nowMs`, without booking it.
    double DelayAt(double nowMs) const;

private:
    double period_;
    NowFn now_;
    SleepFn sleep_;
    bool active_ = true;
    bool started_ = false;
    double next_ = 0.0;
};

// The main loop's pacer (one frame per pass), and the one the loading
// screen's own frames present by. They are kept apart: a frame that passes
// both is held back by each at most once a period, never twice.
FramePacer& AppFramePacer();
FramePacer& PresentPacer();
