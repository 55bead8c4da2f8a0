// The pictures the program saves (8-bit RGBA PNG, not interlaced), read back
// for the tests that look at what a player would see.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct PngPicture {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // rows top to bottom, unfiltered
    // 0xRRGGBB at (x, y).
    std::uint32_t At(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    }
};

// `ok` is false for a missing file, another format or broken data.
PngPicture PngRead(const std::string& path);

// The share of the pixels of rows `top` to `bottom` - 1 that are not near
// black (some channel above 24): how much of that band something was drawn
// into. 0 for an empty band.
double PngLitShare(const PngPicture& picture, int top, int bottom);

} // namespace testsupport
