// Picture files the PC port reads besides DDS: PNG, BMP and TGA, written from
// 0xAARRGGBB pixels (top row first). PNG image data is deflated.
#pragma once
#include "tools/demodata/demo_files.h"

#include <cstdint>
#include <vector>

namespace demodata {

using Pixels = std::vector<std::uint32_t>;

// 8-bit RGBA PNG.
Bytes PngFile(const Pixels& argb, std::uint32_t width, std::uint32_t height);
// Uncompressed BMP of 24 bits (rows bottom first) or 32 bits with alpha
// (bit-field masks, rows top first).
Bytes BmpFile(const Pixels& argb, std::uint32_t width, std::uint32_t height, int bits);
// True-colour TGA of 32 bits: rows bottom first unless `topFirst`, run-length
// packed when `rle`.
Bytes TgaFile(const Pixels& argb, std::uint32_t width, std::uint32_t height, bool topFirst, bool rle);

} // namespace demodata
