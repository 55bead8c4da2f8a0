// Elapsed time since construction or the last Restart, on the monotonic clock.
#pragma once
#include <cstdint>

namespace Magic::Base {

// One form only: the original's in-place variant had the same record and
// operations, and a value object serves both uses here.
class Timer {
public:
    Timer();
    void Restart();
    // Milliseconds since the start; never negative.
    double GetElapsedMilliseconds() const;

private:
    std::int64_t frequency_; // counts per second
    std::int64_t start_;     // counter value at the start
};

} // namespace Magic::Base
