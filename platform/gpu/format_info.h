// Sizes and kinds of the stand-in's pixel formats, and the layout of one mip
// level in memory (pitch, rows, bytes) that locks and uploads share.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/gpu/gpu_types.h"

namespace platform::gpu {

struct FormatInfo {
    std::uint32_t bitsPerPixel; // 0 for Unknown
    std::uint32_t blockBytes;   // bytes per 4 x 4 block; 0 for uncompressed formats
    bool depth;
    bool stencil;
};

const FormatInfo& GetFormatInfo(Format format);
inline bool IsBlockCompressed(Format format) { return GetFormatInfo(format).blockBytes != 0; }
inline bool IsDepthFormat(Format format) { return GetFormatInfo(format).depth; }

// Extent of a mip level: halved per level, never below 1.
inline std::uint32_t MipExtent(std::uint32_t extent, std::uint32_t level) {
    const std::uint32_t e = level >= 32 ? 0 : extent >> level;
    return e == 0 ? 1 : e;
}
// Levels of a full chain down to 1 x 1 x 1.
std::uint32_t FullMipChain(std::uint32_t width, std::uint32_t height, std::uint32_t depth = 1);

// Bytes from one row of texels (or of 4 x 4 blocks) to the next.
std::uint32_t RowPitch(Format format, std::uint32_t width);
// Rows of texels (or of blocks) in an image of this height.
std::uint32_t RowCount(Format format, std::uint32_t height);
// Bytes of a width x height x depth image.
std::size_t ImageBytes(Format format, std::uint32_t width, std::uint32_t height, std::uint32_t depth = 1);

} // namespace platform::gpu
