// The loopback sound output for tests: opened for the test's life, rendering
// into memory so a test can measure what was played.
#pragma once
#include <cstdint>
#include <vector>

namespace testsupport {

class LoopbackOutput {
public:
    LoopbackOutput();
    ~LoopbackOutput();
    LoopbackOutput(const LoopbackOutput&) = delete;
    LoopbackOutput& operator=(const LoopbackOutput&) = delete;
    bool ok() const { return ok_; }

    // Renders `frames` stereo frames in steps of a sixtieth of a second,
    // running the ADX kit's server step before each.
    std::vector<std::int16_t> Render(int frames);

private:
    bool ok_;
};

// Root mean square of one channel (0 left, 1 right) of interleaved stereo,
// over frames [first, first + count).
double ChannelRms(const std::vector<std::int16_t>& stereo, int channel, int first, int count);
// Rising zero crossings a second of one channel over the same span.
double ChannelFrequency(const std::vector<std::int16_t>& stereo, int channel, int first, int count, int rate);

} // namespace testsupport
