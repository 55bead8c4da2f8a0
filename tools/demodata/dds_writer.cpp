// Writer of DDS picture files.
#include "tools/demodata/dds_writer.h"

namespace demodata {

namespace {

// Halves the extent once per level but stops at 1, so level 2 of an 8 by 2 picture is 2 by 1. The
// level must stay below 32, as a wider shift is undefined.
std::uint32_t Extent(std::uint32_t e, std::uint32_t level) {
    const std::uint32_t v = e >> level;
    return v ? v : 1;
}

bool Compressed(DdsPixels p) { return p == DdsPixels::DXT1 || p == DdsPixels::DXT3 || p == DdsPixels::DXT5; }

// L8 and A8 take the default of one byte. The DXT formats would land there too, so callers test
// Compressed first.
std::uint32_t BytesPerPixel(DdsPixels p) {
    switch (p) {
    case DdsPixels::A8R8G8B8:
    case DdsPixels::X8R8G8B8:
        return 4;
    case DdsPixels::R8G8B8:
        return 3;
    case DdsPixels::R5G6B5:
    case DdsPixels::A4R4G4B4:
        return 2;
    default:
        return 1;
    }
}

// The first letter goes into the low byte, so PutLE32 writes the code in reading order.
std::uint32_t FourCC(const char* code) {
    return static_cast<std::uint32_t>(code[0]) | static_cast<std::uint32_t>(code[1]) << 8 |
           static_cast<std::uint32_t>(code[2]) << 16 | static_cast<std::uint32_t>(code[3]) << 24;
}

} // namespace

std::uint32_t DdsLevelBytes(const DdsLayout& layout, std::uint32_t level) {
    const std::uint32_t w = Extent(layout.width, level);
    const std::uint32_t h = Extent(layout.height, level);
    const std::uint32_t d = Extent(layout.depth, level);
    // DXT stores blocks of 4 by 4 texels and a partial block counts whole: a 5 by 3 DXT1 level
    // takes 2 * 1 * 8 = 16 bytes.
    if (Compressed(layout.pixels))
        return ((w + 3) / 4) * ((h + 3) / 4) * (layout.pixels == DdsPixels::DXT1 ? 8 : 16) * d;
    return w * h * d * BytesPerPixel(layout.pixels);
}

Bytes DdsHeader(const DdsLayout& layout) {
    Bytes out;
    PutLE32(out, FourCC("DDS "));
    PutLE32(out, 124);
    std::uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;
    if (layout.levels > 1) flags |= 0x20000;
    // This bit tells a reader how to take the size field below: 0x80000 for the bytes of the whole
    // top level, 0x8 for the bytes of one row. Both choices must follow the same Compressed test.
    flags |= Compressed(layout.pixels) ? 0x80000 : 0x8;
    if (layout.depth > 1) flags |= 0x800000;
    PutLE32(out, flags);
    PutLE32(out, layout.height);
    PutLE32(out, layout.width);
    PutLE32(out, Compressed(layout.pixels) ? DdsLevelBytes(layout, 0) : layout.width * BytesPerPixel(layout.pixels));
    PutLE32(out, layout.depth > 1 ? layout.depth : 0);
    PutLE32(out, layout.levels);
    for (int i = 0; i < 11; ++i) PutLE32(out, 0);
    // Pixel format: size, flags, four-character code, bit count, R, G, B, A masks.
    std::uint32_t pfFlags = 0, fourCC = 0, bits = 0, r = 0, g = 0, b = 0, a = 0;
    switch (layout.pixels) {
    case DdsPixels::A8R8G8B8:
        pfFlags = 0x40 | 0x1, bits = 32, r = 0xFF0000, g = 0xFF00, b = 0xFF, a = 0xFF000000u;
        break;
    case DdsPixels::X8R8G8B8:
        pfFlags = 0x40, bits = 32, r = 0xFF0000, g = 0xFF00, b = 0xFF;
        break;
    case DdsPixels::R8G8B8:
        pfFlags = 0x40, bits = 24, r = 0xFF0000, g = 0xFF00, b = 0xFF;
        break;
    case DdsPixels::R5G6B5:
        pfFlags = 0x40, bits = 16, r = 0xF800, g = 0x07E0, b = 0x001F;
        break;
    case DdsPixels::A4R4G4B4:
        pfFlags = 0x40 | 0x1, bits = 16, r = 0x0F00, g = 0x00F0, b = 0x000F, a = 0xF000;
        break;
    case DdsPixels::L8:
        pfFlags = 0x20000, bits = 8, r = 0xFF;
        break;
    case DdsPixels::A8:
        pfFlags = 0x2, bits = 8, a = 0xFF;
        break;
    case DdsPixels::DXT1:
        pfFlags = 0x4, fourCC = FourCC("DXT1");
        break;
    case DdsPixels::DXT3:
        pfFlags = 0x4, fourCC = FourCC("DXT3");
        break;
    case DdsPixels::DXT5:
        pfFlags = 0x4, fourCC = FourCC("DXT5");
        break;
    }
    // The leading 32 is the size of this block itself, eight words of four bytes.
    for (std::uint32_t v : {32u, pfFlags, fourCC, bits, r, g, b, a}) PutLE32(out, v);
    std::uint32_t caps = 0x1000;
    if (layout.levels > 1 || layout.cube || layout.depth > 1) caps |= 0x8;
    if (layout.levels > 1) caps |= 0x400000;
    std::uint32_t caps2 = 0;
    // 0xFC00 sets all six face bits, so a cube's surfaces must hold six faces.
    if (layout.cube) caps2 |= 0x200 | 0xFC00;
    if (layout.depth > 1) caps2 |= 0x200000;
    // These five words bring the header to 32 words, which is 128 bytes with the magic.
    for (std::uint32_t v : {caps, caps2, 0u, 0u, 0u}) PutLE32(out, v);
    return out;
}

Bytes DdsFile(const DdsLayout& layout, const Bytes& surfaces) {
    Bytes out = DdsHeader(layout);
    out.insert(out.end(), surfaces.begin(), surfaces.end());
    return out;
}

// The number of colours sets the number of levels. The layout keeps its default A8R8G8B8, which
// the division by 4 relies on. A 4 by 2 picture with two colours gets 8 texels, then 2, so 40
// bytes follow the header.
Bytes DdsSolidArgb(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& colours) {
    DdsLayout layout;
    layout.width = width;
    layout.height = height;
    layout.levels = static_cast<std::uint32_t>(colours.size());
    Bytes surfaces;
    for (std::uint32_t level = 0; level < layout.levels; ++level)
        for (std::uint32_t i = 0; i < DdsLevelBytes(layout, level) / 4; ++i) PutLE32(surfaces, colours[level]);
    return DdsFile(layout, surfaces);
}

} // namespace demodata
