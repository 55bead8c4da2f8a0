// The block launchers' cycle.
#include "src/stage_kit/final_base/cc_block_cycle.h"

#include <algorithm>
#include <cmath>

// Turns a launcher's placement values into a repeating run and wait, then answers for a given
// frame where the block is, whether it carries and how bright its flash is. The positions and the
// carrying share BlockCyclePhase, while the flash has its own period. Nothing is stored between
// frames. A rotX of 0x0A05 gives a run of 40 frames and a wait of 20.
CcBlockCycle CcBlockCycleOf(std::int32_t rotX, std::int32_t rotY, float p1, float p2, float p3) {
    CcBlockCycle c;
    c.run = 4 * ((rotX >> 8) & 0xFF);
    c.wait = 4 * (rotX & 0xFF);
    c.phaseByte = rotY & 0xFF;
    c.size = p1 + 1.0f;
    c.reversed = (static_cast<int>(std::fabs(p2)) & 1) != 0;
    c.gap = p3;
    return c;
}

int BlockCyclePhase(const CcBlockCycle& c, std::uint32_t frame) {
    const int period = c.run + c.wait;
    // No run and no wait: no cycle to take the frame modulo of.
    if (period <= 0) return 0;
    // The phase byte is a share of the period in 256ths: 64 in a period of 60 starts 15 frames
    // early.
    const double early = static_cast<double>(c.phaseByte) * 256.0 / 65536.0 * period;
    const auto t = static_cast<std::uint32_t>(early + static_cast<double>(frame));
    return static_cast<int>(t % static_cast<std::uint32_t>(period));
}

namespace {

float Offset(const CcBlockCycle& c, std::uint32_t frame, float span, bool rising) {
    const float half = span / 2.0f;
    const int t = BlockCyclePhase(c, frame);
    float off = half;
    // Also keeps a run of 0 from being divided by. With span 60 and run 40, frame 10 gives 15, or
    // -15 when rising.
    if (t < c.run) {
        const float moved = span * static_cast<float>(t) / static_cast<float>(c.run);
        off = rising ? moved - half : half - moved;
    }
    return c.reversed ? -off : off;
}

} // namespace

float BlockOffset(const CcBlockCycle& c, std::uint32_t frame) {
    return Offset(c, frame, c.size * 30.0f * 2.0f + c.gap, false);
}

float Block2Offset(const CcBlockCycle& c, std::uint32_t frame) {
    return Offset(c, frame, c.size * 30.0f + c.gap, true);
}

bool BlockCarries(const CcBlockCycle& c, std::uint32_t frame) {
    const int t = BlockCyclePhase(c, frame);
    // Frame 0 is left out because a rising block jumps there from its resting end back to its
    // start.
    return t > 0 && t < c.run;
}

int BlockFlashUnit(const CcBlockCycle& c) {
    const float g = std::fabs(c.gap);
    // A launcher without a gap flashes every frame rather than dividing by 0.
    if (g == 0.0f) return 1;
    const float u = static_cast<float>(c.run) / g * 30.0f * std::fabs(c.size);
    // Written negated so that NaN is caught too, before the cast.
    if (!(u < 2147483647.0f)) return 2147483647;
    return std::max(static_cast<int>(u), 1);
}

float BlockFlashLevel(const CcBlockCycle& c, int start, std::uint32_t frame) {
    const int u = BlockFlashUnit(c);
    const int t = static_cast<int>(frame % static_cast<std::uint32_t>(u));
    const int e = std::max(static_cast<int>(0.1 * u), 1);
    const int f = std::max(static_cast<int>(0.3 * u), 1);
    // With a unit of 100 the flash rises for 10 frames, holds for 30 and falls for 10; outside
    // that the result is -1.
    if (t >= start && t < start + e) return 0.9f * static_cast<float>(t - start) / static_cast<float>(e);
    if (t >= start + e && t < start + e + f) return 1.0f;
    if (t >= start + e + f && t < start + 2 * e + f)
        return 0.9f * static_cast<float>(start + 2 * e + f - t) / static_cast<float>(e);
    return -1.0f;
}
