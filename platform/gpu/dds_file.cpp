// The DDS header: magic, a 124-byte header with a 32-byte pixel format, then
// the surfaces. Only the forms the game's pictures use are read: 2D, cube and
// volume textures, DXT1 to DXT5 and the common uncompressed layouts.
#include "platform/gpu/dds_file.h"

#include <cstring>

#include "platform/gpu/format_info.h"

namespace platform::gpu {

namespace {

constexpr std::size_t kHeaderBytes = 128;
constexpr std::uint32_t kPixelAlpha = 0x1;
constexpr std::uint32_t kPixelAlphaOnly = 0x2;
constexpr std::uint32_t kPixelFourCC = 0x4;
constexpr std::uint32_t kPixelRgb = 0x40;
constexpr std::uint32_t kPixelLuminance = 0x20000;
constexpr std::uint32_t kCaps2Cube = 0x200;
// One bit for each of the six cube faces, bits 10 to 15.
constexpr std::uint32_t kCaps2AllFaces = 0xFC00;
constexpr std::uint32_t kCaps2Volume = 0x200000;

// Index counts 32-bit words, not bytes. Copying rather than casting lets the data start at any
// address.
std::uint32_t Word(const std::uint8_t* p, std::size_t index) {
    std::uint32_t v;
    std::memcpy(&v, p + index * 4, 4);
    return v;
}

// The first character lands in the lowest byte, so "DXT1" is 0x31545844.
constexpr std::uint32_t FourCC(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 8 | static_cast<std::uint32_t>(c) << 16 |
           static_cast<std::uint32_t>(d) << 24;
}

struct MaskFormat {
    std::uint32_t bits, r, g, b, a;
    Format format;
};

// A row matches only when the bit count and all four masks agree, so row order does not matter.
// A8R8G8B8 and X8R8G8B8 differ in the alpha mask alone. DdsHeaderFor uses the same rows in the
// other direction.
constexpr MaskFormat kMaskFormats[] = {
    {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, Format::A8R8G8B8},
    {32, 0xFF0000, 0xFF00, 0xFF, 0, Format::X8R8G8B8},
    {32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u, Format::A8B8G8R8},
    {24, 0xFF0000, 0xFF00, 0xFF, 0, Format::R8G8B8},
    {16, 0xF800, 0x07E0, 0x001F, 0, Format::R5G6B5},
    {16, 0x7C00, 0x03E0, 0x001F, 0x8000, Format::A1R5G5B5},
    {16, 0x7C00, 0x03E0, 0x001F, 0, Format::X1R5G5B5},
    {16, 0x0F00, 0x00F0, 0x000F, 0xF000, Format::A4R4G4B4},
};

// Takes the start of the pixel format block, whose word 0 is its own size; the flags therefore sit
// at word 1.
Format FormatOf(const std::uint8_t* pf) {
    const std::uint32_t flags = Word(pf, 1);
    const std::uint32_t fourCC = Word(pf, 2);
    const std::uint32_t bits = Word(pf, 3);
    const std::uint32_t r = Word(pf, 4), g = Word(pf, 5), b = Word(pf, 6), a = Word(pf, 7);
    // A four-character code settles the format by itself: an unknown code gives Unknown even if
    // the masks would match a row.
    if (flags & kPixelFourCC) {
        switch (fourCC) {
        case FourCC('D', 'X', 'T', '1'):
            return Format::DXT1;
        case FourCC('D', 'X', 'T', '2'):
            return Format::DXT2;
        case FourCC('D', 'X', 'T', '3'):
            return Format::DXT3;
        case FourCC('D', 'X', 'T', '4'):
            return Format::DXT4;
        case FourCC('D', 'X', 'T', '5'):
            return Format::DXT5;
        default:
            return Format::Unknown;
        }
    }
    if ((flags & kPixelLuminance) && bits == 8) return Format::L8;
    if ((flags & kPixelAlphaOnly) && bits == 8) return Format::A8;
    if (flags & kPixelRgb) {
        // The alpha mask counts only when its flag is set. A 32-bit file with a leftover mask of
        // 0xFF000000 but no flag reads as X8R8G8B8.
        const std::uint32_t alpha = (flags & kPixelAlpha) ? a : 0;
        for (const MaskFormat& m : kMaskFormats)
            if (m.bits == bits && m.r == r && m.g == g && m.b == b && m.a == alpha) return m.format;
    }
    return Format::Unknown;
}

} // namespace

// Builds the description in a local and copies it to *out at the very end, so a failed parse
// leaves the caller's struct as it was.
bool ParseDds(const void* data, std::size_t size, DdsInfo* out, std::string* error) {
    const auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (!p || size < kHeaderBytes) return fail("shorter than a DDS header");
    if (Word(p, 0) != FourCC('D', 'D', 'S', ' ') || Word(p, 1) != 124 || Word(p, 19) != 32)
        return fail("not a DDS file");
    DdsInfo info;
    info.height = Word(p, 3);
    info.width = Word(p, 4);
    const std::uint32_t depth = Word(p, 6);
    const std::uint32_t levels = Word(p, 7);
    // Byte 76, the same place as word 19, whose size field was checked above.
    info.format = FormatOf(p + 4 + 72);
    const std::uint32_t caps2 = Word(p, 28);
    if (info.format == Format::Unknown) return fail("pixel format not supported");
    // Besides refusing empty pictures, the cap keeps the size sum below within reach of
    // std::size_t on 64-bit hosts.
    if (info.width == 0 || info.height == 0 || info.width > 16384 || info.height > 16384)
        return fail("picture size out of range");
    if (caps2 & kCaps2Cube) {
        if ((caps2 & kCaps2AllFaces) != kCaps2AllFaces) return fail("cube map without all six faces");
        if (info.width != info.height) return fail("cube map faces are not square");
        info.type = TextureType::Cube;
        info.faces = 6;
    } else if ((caps2 & kCaps2Volume) && depth > 1) {
        // A volume flag with a depth of 0 or 1 does not reach this branch; the file is then
        // described as a plain 2D texture of depth 1.
        if (depth > 2048) return fail("volume depth out of range");
        info.type = TextureType::Volume;
        info.depth = depth;
    }
    const std::uint32_t full = FullMipChain(info.width, info.height, info.depth);
    // Files without mipmaps may store 0 here, which still means one surface.
    info.levels = levels == 0 ? 1 : levels;
    if (info.levels > full) return fail("more mip levels than the size allows");
    info.dataOffset = kHeaderBytes;
    // Adds up every level of every face after the header. One 2x2 A8R8G8B8 surface needs 128 + 16
    // = 144 bytes. Volume depth shrinks with each level as width and height do.
    std::size_t needed = kHeaderBytes;
    for (std::uint32_t face = 0; face < info.faces; ++face)
        for (std::uint32_t level = 0; level < info.levels; ++level)
            needed += ImageBytes(info.format, MipExtent(info.width, level), MipExtent(info.height, level),
                                 info.type == TextureType::Volume ? MipExtent(info.depth, level) : 1);
    // Extra bytes after the last surface are accepted.
    if (needed > size) return fail("truncated: the surfaces run past the end of the file");
    *out = info;
    return true;
}

std::vector<std::uint8_t> DdsHeaderFor(const DdsInfo& info) {
    std::uint32_t words[32] = {};
    words[0] = FourCC('D', 'D', 'S', ' ');
    words[1] = 124;
    const bool compressed = IsBlockCompressed(info.format);
    // The choice between 0x80000 and 0x8 must agree with word 5: compressed formats store the byte
    // size of the top level there, others the bytes of one row.
    words[2] = 0x1 | 0x2 | 0x4 | 0x1000 | (info.levels > 1 ? 0x20000 : 0) | (compressed ? 0x80000 : 0x8) |
               (info.type == TextureType::Volume ? 0x800000 : 0);
    words[3] = info.height;
    words[4] = info.width;
    words[5] = compressed ? static_cast<std::uint32_t>(ImageBytes(info.format, info.width, info.height))
                          : RowPitch(info.format, info.width);
    words[6] = info.type == TextureType::Volume ? info.depth : 0;
    words[7] = info.levels;
    // Word 19 is where ParseDds looks for the pixel format.
    std::uint32_t* pf = words + 19;
    pf[0] = 32;
    switch (info.format) {
    case Format::DXT1:
    case Format::DXT2:
    case Format::DXT3:
    case Format::DXT4:
    case Format::DXT5: {
        static constexpr char kCodes[] = "12345";
        // Works because DXT1 to DXT5 are taken to have consecutive enum values: DXT3 gives index 2
        // and so the digit 3.
        const auto index = static_cast<std::uint32_t>(info.format) - static_cast<std::uint32_t>(Format::DXT1);
        pf[1] = kPixelFourCC;
        pf[2] = FourCC('D', 'X', 'T', kCodes[index]);
        break;
    }
    case Format::L8:
        pf[1] = kPixelLuminance, pf[3] = 8, pf[4] = 0xFF;
        break;
    case Format::A8:
        pf[1] = kPixelAlphaOnly, pf[3] = 8, pf[7] = 0xFF;
        break;
    default:
        for (const MaskFormat& m : kMaskFormats) {
            if (m.format != info.format) continue;
            // Without the alpha flag FormatOf would ignore the mask, and A8R8G8B8 would read back
            // as X8R8G8B8. Each format has one row, so the loop fills these words at most once.
            pf[1] = kPixelRgb | (m.a ? kPixelAlpha : 0);
            pf[3] = m.bits, pf[4] = m.r, pf[5] = m.g, pf[6] = m.b, pf[7] = m.a;
        }
        break;
    }
    words[27] = 0x1000 | (info.levels > 1 || info.faces > 1 || info.type == TextureType::Volume ? 0x8 : 0) |
                (info.levels > 1 ? 0x400000 : 0);
    // All six face bits are written because ParseDds refuses a cube map that lacks one.
    words[28] = (info.type == TextureType::Cube ? kCaps2Cube | kCaps2AllFaces : 0) |
                (info.type == TextureType::Volume ? kCaps2Volume : 0);
    std::vector<std::uint8_t> out(kHeaderBytes);
    std::memcpy(out.data(), words, kHeaderBytes);
    return out;
}

} // namespace platform::gpu
