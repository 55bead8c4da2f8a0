// The demo movie: an MPEG program stream of MPEG-1 video made with FFmpeg's
// own encoder from a generated picture that changes with every frame.
#pragma once
#include <cstdint>
#include <string>

namespace demodata {

constexpr int kMovieWidth = 160;
constexpr int kMovieHeight = 120;
constexpr int kMovieRate = 25;

// The colour (0xRRGGBB) of pixel (x, y) in frame n: red across, green down,
// blue stepping with the frame.
std::uint32_t MoviePixel(int x, int y, int frame);

// Writes `frames` frames to `path`; false on failure.
bool WriteMovie(const std::string& path, int frames);

} // namespace demodata
