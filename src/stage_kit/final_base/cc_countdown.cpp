// The final base's countdown manager.
#include "src/stage_kit/final_base/cc_countdown.h"

#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/task.h"

// Runs one countdown for several users through a single global state. A load sets just the frames
// left and the running flag; the manager's next frame notices the changed count, starts a beat,
// then counts down, holds the time-stop byte and fades the blink. Creating resets the count, so it
// has to come before a load.
CcCountDownState CountDown{};

namespace {

constexpr int kBeatVolume = 127;
constexpr int kCalmFrames = 40;

void Reset() {
    CountDown.remaining = 0;
    CountDown.previous = 0;
    CountDown.gap = 0;
    CountDown.beat = false;
    CountDown.blink = 255;
}

} // namespace

void CountDownTimerCreate() {
    if (!CountDown.manager) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, CountDownTimerManagerTaskExec, "CountDownTimerManagerTaskExec");
        if (t) t->destructor = CountDownTimerFree;
        CountDown.manager = t;
    }
    // Also runs when the manager already exists, so creating again wipes a loaded count.
    Reset();
}

void CountDownTimerFree(Task* task) {
    if (CountDown.manager == task) CountDown.manager = nullptr;
}

void CountDownBeatSound() {
    SePlay(kCountDownBeatSound, CountDown.manager);
    SeSetVolumeOwned(CountDown.manager, kCountDownBeatSound, kBeatVolume);
}

void CountDownNextGap() {
    // With 100 frames left r is 60: the gap is 1 + trunc(3.6) = 4 in the beat and 1 + trunc(2.4) =
    // 3 outside it.
    const int r = CountDown.remaining - kCalmFrames;
    if (r <= 0) CountDown.gap = 1;
    else CountDown.gap = 1 + static_cast<int>((CountDown.beat ? 0.06 : 0.04) * r);
}

void CountDownLoad(int frames, bool running) {
    CountDown.remaining = frames;
    CountDown.running = running;
}

void CountDownTimerManagerTaskExec(Task*) {
    CcCountDownState& c = CountDown;
    // The previous count is stored after the decrement, so a difference here means a new load;
    // loading the very number now left goes unnoticed.
    if (c.remaining != c.previous) {
        CountDownBeatSound();
        c.beat = true;
        c.blink = 255;
        CountDownNextGap();
    } else if (c.remaining > 0 && c.running) {
        if (c.gap > 0) {
            --c.gap;
        } else {
            if (c.beat) {
                CountDownBeatSound();
                c.beat = false;
            } else {
                c.beat = true;
                c.blink = 255;
            }
            CountDownNextGap();
        }
    }
    if (c.remaining > 0) {
        if (c.running && --c.remaining == 0) {
            SePlay(kCountDownEndSound, c.manager);
            if (c.beat) CountDownBeatSound();
            c.beat = false;
        }
        // Still set on the frame that reaches zero; the next frame clears it.
        TimeStopMask = kCountDownTimeStop;
    } else {
        c.gap = 0;
        TimeStopMask = 0;
    }
    c.previous = c.remaining;
    // From 255 the blink falls by 30 a frame to 45, then rests at 20, so the byte can't wrap.
    if (!c.beat) c.blink = c.blink < 50 ? 20 : static_cast<std::uint8_t>(c.blink - 30);
}
