// DDS pictures: the header and surfaces of the picture files the game loads
// into textures (2D, cube and volume, uncompressed or DXT, with mip levels).
#pragma once
#include "tools/demodata/demo_files.h"

#include <cstdint>

namespace demodata {

enum class DdsPixels { A8R8G8B8, X8R8G8B8, R8G8B8, R5G6B5, A4R4G4B4, L8, A8, DXT1, DXT3, DXT5 };

struct DdsLayout {
    DdsPixels pixels = DdsPixels::A8R8G8B8;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t depth = 1;  // above 1: a volume
    std::uint32_t levels = 1; // mip levels stored
    bool cube = false;        // six faces, each with its levels
};

// Bytes of one stored level of one face (all slices of a volume level).
std::uint32_t DdsLevelBytes(const DdsLayout& layout, std::uint32_t level);
// The 128-byte header (magic included) of a file of this layout.
Bytes DdsHeader(const DdsLayout& layout);
// A whole file: the header, then `surfaces` (faces in order, each with its
// levels largest first), which must hold every level of every face.
Bytes DdsFile(const DdsLayout& layout, const Bytes& surfaces);
// A 2D A8R8G8B8 picture whose level n is filled with colours[n] (0xAARRGGBB).
Bytes DdsSolidArgb(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& colours);

} // namespace demodata
