// The demo movie: an MPEG program stream of MPEG-1 video and MPEG audio made
// with FFmpeg's own encoders from a generated picture that changes with every
// frame and a generated tone.
#pragma once
#include <cstdint>
#include <string>

namespace demodata {

constexpr int kMovieWidth = 160;
constexpr int kMovieHeight = 120;
constexpr int kMovieRate = 25;
// The sound: one channel of a sine tone at half of full scale.
constexpr int kMovieAudioRate = 44100;
constexpr double kMovieToneHz = 550.0;

// The colour (0xRRGGBB) of pixel (x, y) in frame n: red across, green down,
// blue stepping with the frame.
std::uint32_t MoviePixel(int x, int y, int frame);

// Writes `frames` frames to `path`, the tone in `channels` (1 or 2) equal
// channels; false on failure.
bool WriteMovie(const std::string& path, int frames, int channels = 1);

} // namespace demodata
