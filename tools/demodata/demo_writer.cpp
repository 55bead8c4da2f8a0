// Demo input files: pad frames written high byte first, as the game reads them.
#include "tools/demodata/demo_writer.h"

#include <bit>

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

} // namespace demodata
