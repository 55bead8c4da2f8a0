// The frame pacer: a fixed 60 Hz rhythm on the steady clock, kept by sleeping
// until each frame's turn.
#include "port/frame_pacer.h"

#include <chrono>
#include <thread>

namespace {

double SteadyNowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void SleepMs(double ms) {
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

// Refresh rates a little above 60 (60.5, 61) still give one frame per step.
constexpr int kMaxPacingRefresh = 61;

}  // namespace

bool DisplayPacesFrames(int swapInterval, int refreshRateHz, bool headless) {
    return !headless && swapInterval != 0 && refreshRateHz > 0 && refreshRateHz <= kMaxPacingRefresh;
}

FramePacer::FramePacer(double periodMs, NowFn now, SleepFn sleep)
    : period_(periodMs), now_(now ? now : SteadyNowMs), sleep_(sleep ? sleep : SleepMs) {}

double FramePacer::DelayAt(double nowMs) const {
    if (!active_ || !started_ || nowMs >= next_) return 0.0;
    return next_ - nowMs;
}

double FramePacer::WaitForFrame() {
    if (!active_) return 0.0;
    const double now = now_();
    if (!started_) {
        started_ = true;
        next_ = now + period_;
        return 0.0;
    }
    if (now >= next_) {
        // Late: keep the rhythm when the delay is small, else start anew.
        next_ = (now - next_ >= period_ ? now : next_) + period_;
        return 0.0;
    }
    const double wait = next_ - now;
    sleep_(wait);
    next_ += period_;
    return wait;
}

FramePacer& AppFramePacer() {
    static FramePacer pacer;
    return pacer;
}

FramePacer& PresentPacer() {
    static FramePacer pacer;
    return pacer;
}
