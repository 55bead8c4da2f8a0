// Demo input files: pad frames written high byte first, as the game reads them.
#include "tools/demodata/demo_writer.h"

#include <bit>
#include <cstdio>

namespace demodata {

Bytes DemoInputFile(const std::vector<DemoFrame>& frames) {
    Bytes out;
    out.reserve(frames.size() * kDemoFrameBytes);
    for (const DemoFrame& f : frames) {
        for (std::uint32_t v : f.held) PutBE32(out, v);
        for (std::uint32_t v : f.pressed) PutBE32(out, v);
        for (std::int16_t v : f.stickX) PutBE16(out, static_cast<std::uint16_t>(v));
        for (std::int16_t v : f.stickY) PutBE16(out, static_cast<std::uint16_t>(v));
        for (std::uint8_t v : f.stickPushed) out.push_back(v);
        for (std::uint8_t v : f.padding) out.push_back(v);
        PutBE32(out, static_cast<std::uint32_t>(f.angle1));
        PutBE32(out, std::bit_cast<std::uint32_t>(f.magnitude1));
        PutBE32(out, static_cast<std::uint32_t>(f.angle2));
        PutBE32(out, std::bit_cast<std::uint32_t>(f.magnitude2));
    }
    return out;
}

namespace {

// One stretch of the run: the stick (a world angle and its push) and the
// buttons held from frame `from` up to `to`; a button is pressed on the
// stretch's first frame.
struct Stretch {
    int from, to;
    std::int32_t angle;
    float magnitude;
    std::uint32_t held;
};

constexpr std::int32_t kEast = 0; // along +x, the course's direction
constexpr Stretch kRun[] = {
    {0, 90, kEast, 0.0f, 0},                                  // the start
    {90, kDemoStageJumpFrame, kEast, 1.0f, 0},                // the run and the ramp
    {kDemoStageJumpFrame, kDemoStageJumpFrame + 20, kEast, 1.0f, kDemoPadA},  // the jump
    {kDemoStageJumpFrame + 20, kDemoStageStopFrame, kEast, 1.0f, 0},  // on over the ledge
    {kDemoStageStopFrame, kDemoStageFrames, kEast, 0.0f, 0},          // standing
};

} // namespace

std::vector<DemoFrame> DemoStageRun() {
    std::vector<DemoFrame> frames(kDemoStageFrames);
    for (const Stretch& s : kRun) {
        for (int f = s.from; f < s.to; ++f) {
            DemoFrame& d = frames[f];
            d.held[0] = s.held;
            d.pressed[0] = f == s.from ? s.held : 0;
            d.angle1 = s.angle;
            d.magnitude1 = s.magnitude;
            d.stickPushed[0] = s.magnitude > 0.0f ? 1 : 0;
        }
    }
    frames.back().pressed[0] |= kDemoPadStart;
    return frames;
}

bool WriteDemoStageInput(const std::string& gdRoot, int stage) {
    char name[32];
    std::snprintf(name, sizeof name, "demo%02d.bin", stage);
    return WriteFile(gdRoot + name, DemoInputFile(DemoStageRun()));
}

} // namespace demodata
