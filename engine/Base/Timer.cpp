// The engine timer over std::chrono::steady_clock, kept as a counter and its
// frequency as the game's high-resolution counter was.
#include "engine/Base/Timer.h"

#include <chrono>

namespace Magic::Base {

namespace {
using Clock = std::chrono::steady_clock;

std::int64_t Frequency() { return Clock::period::den / Clock::period::num; }
std::int64_t Counter() { return Clock::now().time_since_epoch().count(); }
} // namespace

Timer::Timer() { Restart(); }

void Timer::Restart() {
    frequency_ = Frequency();
    start_ = Counter();
}

double Timer::GetElapsedMilliseconds() const {
    return static_cast<double>(Counter() - start_) / static_cast<double>(frequency_) * 1000.0;
}

} // namespace Magic::Base
