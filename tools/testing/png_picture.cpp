/*
 * Decodes a PNG into plain RGBA bytes and measures how much of a band of its rows is lit. PngRead
 * walks the chunks, gathers the compressed data, inflates it in one call and undoes the row
 * filters. It sets ok only at the very end, so an early return may carry a size but never a usable
 * picture, and PngLitShare answers 0 for one.
 */
#include "tools/testing/png_picture.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "tools/testing/temp_dir.h"

namespace testsupport {
namespace {

// PNG numbers have the high byte first: 00 00 01 00 reads as 256. The caller makes sure that four
// bytes exist from o on.
std::uint32_t Be32At(const std::vector<std::uint8_t>& b, std::size_t o) {
    return static_cast<std::uint32_t>(b[o]) << 24 | static_cast<std::uint32_t>(b[o + 1]) << 16 |
           static_cast<std::uint32_t>(b[o + 2]) << 8 | b[o + 3];
}

// Picks the neighbour nearest to a + b - c, ties going to a, then b. With a = 10, b = 20, c = 15
// the estimate is 15, so c wins.
int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

} // namespace

PngPicture PngRead(const std::string& path) {
    PngPicture out;
    const std::vector<std::uint8_t> file = ReadFile(path);
    if (file.size() < 33 || std::memcmp(file.data() + 1, "PNG", 3) != 0) return out;
    std::vector<std::uint8_t> packed;
    for (std::size_t o = 8; o + 12 <= file.size();) {
        const std::uint32_t length = Be32At(file, o);
        // The loop condition keeps this subtraction from going below zero, and comparing this way
        // avoids a sum that a huge length could overflow.
        if (file.size() - o - 12 < length) return out;
        const char* type = reinterpret_cast<const char*>(file.data() + o + 4);
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            out.width = static_cast<int>(Be32At(file, o + 8));
            out.height = static_cast<int>(Be32At(file, o + 12));
            if (file[o + 16] != 8 || file[o + 17] != 6 || file[o + 20] != 0) return out;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The image data may be split over several IDAT chunks that form one zlib stream, so
            // they are joined before inflating.
            packed.insert(packed.end(), file.begin() + static_cast<long>(o) + 8,
                          file.begin() + static_cast<long>(o + 8 + length));
        }
        o += 12 + length;
    }
    if (out.width <= 0 || out.height <= 0) return out;
    const std::size_t stride = 4 * static_cast<std::size_t>(out.width);
    // Each row has a filter byte in front: a 2 by 2 picture takes 2 * (8 + 1) = 18 bytes.
    std::vector<std::uint8_t> raw((stride + 1) * static_cast<std::size_t>(out.height));
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        rawSize != raw.size())
        return out;
    out.rgba.assign(stride * static_cast<std::size_t>(out.height), 0);
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* line = raw.data() + static_cast<std::size_t>(y) * (stride + 1);
        std::uint8_t* row = out.rgba.data() + static_cast<std::size_t>(y) * stride;
        const std::uint8_t* up = y > 0 ? row - stride : nullptr;
        for (std::size_t x = 0; x < stride; ++x) {
            // Filters refer to bytes already restored, so these come from the output, not from
            // raw; neighbours outside the picture count as 0.
            const int a = x >= 4 ? row[x - 4] : 0, b = up ? up[x] : 0, c = up && x >= 4 ? up[x - 4] : 0;
            int v = line[1 + x];
            switch (line[0]) {
            case 1: v += a; break;
            case 2: v += b; break;
            case 3: v += (a + b) / 2; break;
            case 4: v += Paeth(a, b, c); break;
            default: break;
            }
            // The cast keeps the sum modulo 256, as the filters need: 200 + 100 gives 44.
            row[x] = static_cast<std::uint8_t>(v);
        }
    }
    out.ok = true;
    return out;
}

double PngLitShare(const PngPicture& picture, int top, int bottom) {
    if (top < 0) top = 0;
    if (bottom > picture.height) bottom = picture.height;
    if (!picture.ok || bottom <= top || picture.width <= 0) return 0.0;
    long lit = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t c = picture.At(x, y);
            if ((c >> 16 & 0xFF) > 24 || (c >> 8 & 0xFF) > 24 || (c & 0xFF) > 24) ++lit;
        }
    return static_cast<double>(lit) / (static_cast<double>(bottom - top) * picture.width);
}

} // namespace testsupport
