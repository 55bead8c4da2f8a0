/*
 * Opens the in-memory sound output, pulls interleaved stereo out of it slice by slice and measures
 * the level and pitch of one channel.
 */
#include "tests/support/loopback.h"

#include "platform/audio/adx_player.h"
#include "platform/audio/audio_output.h"

#include <algorithm>
#include <cmath>

namespace testsupport {

LoopbackOutput::LoopbackOutput()
    : ok_(platform::audio::OutputOpen(platform::audio::OutputKind::Loopback, 48000)) {}

LoopbackOutput::~LoopbackOutput() {
    // A failed open leaves nothing to close, so ok_ has to keep the constructor's result.
    if (ok_) platform::audio::OutputClose();
}

std::vector<std::int16_t> LoopbackOutput::Render(int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    int done = 0;
    while (done < frames) {
        platform::audio::AdxServerAll();
        // The last slice may be short: 1000 frames take two passes, 800 and then 200.
        const int n = std::min(800, frames - done);
        platform::audio::OutputRender(out.data() + static_cast<std::size_t>(done) * 2, n);
        done += n;
    }
    return out;
}

double ChannelRms(const std::vector<std::int16_t>& stereo, int channel, int first, int count) {
    double sum = 0.0;
    for (int i = first; i < first + count; ++i) {
        const double v = stereo[static_cast<std::size_t>(i) * 2 + channel];
        sum += v * v;
    }
    // An empty span counts as silence instead of dividing by zero.
    return count > 0 ? std::sqrt(sum / count) : 0.0;
}

double ChannelFrequency(const std::vector<std::int16_t>& stereo, int channel, int first, int count, int rate) {
    int crossings = 0;
    // Starts one frame in because each sample is compared with the one before it; 10 crossings in
    // 4800 frames at 48000 give 100.
    for (int i = first + 1; i < first + count; ++i)
        if (stereo[static_cast<std::size_t>(i - 1) * 2 + channel] < 0 && stereo[static_cast<std::size_t>(i) * 2 + channel] >= 0)
            ++crossings;
    return static_cast<double>(crossings) * rate / count;
}

} // namespace testsupport
