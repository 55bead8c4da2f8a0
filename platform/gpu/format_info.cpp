// The table of format sizes and the level-layout arithmetic built on it.
#include "platform/gpu/format_info.h"

namespace platform::gpu {

// Describes each pixel format by one shared constant record and works out pitch, rows and bytes of
// an image from it. RowPitch and RowCount both switch on the record's block size, so they must
// agree on whether a row is a row of texels or of blocks; ImageBytes multiplies the two by the
// depth. Formats outside the table get an all-zero record, which turns into a pitch and a size of
// zero.
const FormatInfo& GetFormatInfo(Format format) {
    static constexpr FormatInfo kUnknown = {0, 0, false, false};
    static constexpr FormatInfo k8 = {8, 0, false, false};
    static constexpr FormatInfo k16 = {16, 0, false, false};
    static constexpr FormatInfo k24 = {24, 0, false, false};
    static constexpr FormatInfo k32 = {32, 0, false, false};
    static constexpr FormatInfo k64 = {64, 0, false, false};
    static constexpr FormatInfo k128 = {128, 0, false, false};
    static constexpr FormatInfo kDxt1 = {4, 8, false, false};
    static constexpr FormatInfo kDxt = {8, 16, false, false};
    static constexpr FormatInfo kDepth16 = {16, 0, true, false};
    static constexpr FormatInfo kDepth32 = {32, 0, true, false};
    static constexpr FormatInfo kDepthStencil = {32, 0, true, true};
    switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
    case Format::A8B8G8R8:
    case Format::A2B10G10R10:
    case Format::A2R10G10B10:
    case Format::G16R16F:
    case Format::R32F:
    case Format::Index32:
        return k32;
    case Format::R8G8B8:
        return k24;
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::R16F:
    case Format::Index16:
        return k16;
    case Format::A8:
    case Format::L8:
        return k8;
    case Format::A16B16G16R16:
    case Format::A16B16G16R16F:
    case Format::G32R32F:
        return k64;
    case Format::A32B32G32R32F:
        return k128;
    case Format::DXT1:
        return kDxt1;
    case Format::DXT2:
    case Format::DXT3:
    case Format::DXT4:
    case Format::DXT5:
        return kDxt;
    case Format::D16Lockable:
    case Format::D16:
        return kDepth16;
    case Format::D32:
    case Format::D24X8:
    case Format::D32FLockable:
        return kDepth32;
    case Format::D24S8:
        return kDepthStencil;
    case Format::Unknown:
        break;
    }
    return kUnknown;
}

// Halves the largest extent with rounding down until it reaches 1: 256 x 64 gives 9 levels, and 5
// goes 5, 2, 1 for 3. An extent of zero still counts as one level.
std::uint32_t FullMipChain(std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
    std::uint32_t largest = width > height ? width : height;
    if (depth > largest) largest = depth;
    std::uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

std::uint32_t RowPitch(Format format, std::uint32_t width) {
    const FormatInfo& info = GetFormatInfo(format);
    // A partly covered block takes its full bytes: a DXT1 row 5 texels wide spans 2 blocks, so 16
    // bytes.
    if (info.blockBytes != 0) return ((width + 3) / 4) * info.blockBytes;
    return width * ((info.bitsPerPixel + 7) / 8);
}

std::uint32_t RowCount(Format format, std::uint32_t height) {
    return IsBlockCompressed(format) ? (height + 3) / 4 : height;
}

std::size_t ImageBytes(Format format, std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
    // The cast comes first so the product is formed in size_t, not in 32 bits.
    return static_cast<std::size_t>(RowPitch(format, width)) * RowCount(format, height) * depth;
}

} // namespace platform::gpu
