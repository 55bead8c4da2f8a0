// Writer of PNG, BMP and TGA pictures.
#include "tools/demodata/picture_writer.h"

#include <zlib.h>

#include <cstring>

namespace demodata {

namespace {

// The reflected CRC-32 that PNG chunks carry, worked out bit by bit without a table. The register
// starts at all ones and is inverted at the end, so empty input gives 0.
std::uint32_t Crc32(const unsigned char* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// The length counts the body alone, while the checksum covers tag and body; that is why the two
// are joined first. An empty body still gives a valid chunk of length 0. The tag needs four
// characters.
void PngChunk(Bytes& out, const char* tag, const Bytes& body) {
    PutBE32(out, static_cast<std::uint32_t>(body.size()));
    Bytes typed(tag, tag + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBE32(out, Crc32(typed.data(), typed.size()));
}

// The image data deflated (zlib).
Bytes Deflated(const Bytes& data) {
    // compressBound gives the worst-case size, so the output always has room; compress2 then
    // replaces it with the real length, to which the buffer is cut.
    uLongf packed = compressBound(static_cast<uLong>(data.size()));
    Bytes out(packed);
    if (compress2(out.data(), &packed, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(packed);
    return out;
}

// Low byte first: 0xFF808890 becomes 90 88 80, then FF only when four bytes are asked for.
void PutBgra(Bytes& out, std::uint32_t argb, int bytes) {
    out.push_back(static_cast<unsigned char>(argb));
    out.push_back(static_cast<unsigned char>(argb >> 8));
    out.push_back(static_cast<unsigned char>(argb >> 16));
    if (bytes == 4) out.push_back(static_cast<unsigned char>(argb >> 24));
}

} // namespace

Bytes PngFile(const Pixels& argb, std::uint32_t width, std::uint32_t height) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBE32(header, width);
    PutBE32(header, height);
    for (unsigned char v : {8, 6, 0, 0, 0})
        header.push_back(v); // 8-bit RGBA, no interlace
    PngChunk(out, "IHDR", header);
    // Written through a pointer into rows sized in advance: the tests build
    // pictures with the writers unoptimised, where a push per byte cost most
    // of their time.
    Bytes rows(std::size_t{height} * (1 + std::size_t{width} * 4));
    // The buffer holds exactly what the loop writes, one filter byte and four bytes a pixel per
    // row: 16 x 16 takes 16 * 65 = 1040. A change to either must be made to both.
    unsigned char* to = rows.data();
    const std::uint32_t* from = argb.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        *to++ = 0; // no filter
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t c = *from++;
            // PNG wants red, green, blue, alpha, so the top byte goes last.
            to[0] = static_cast<unsigned char>(c >> 16);
            to[1] = static_cast<unsigned char>(c >> 8);
            to[2] = static_cast<unsigned char>(c);
            to[3] = static_cast<unsigned char>(c >> 24);
            to += 4;
        }
    }
    PngChunk(out, "IDAT", Deflated(rows));
    PngChunk(out, "IEND", {});
    return out;
}

Bytes BmpFile(const Pixels& argb, std::uint32_t width, std::uint32_t height, int bits) {
    const bool alpha = bits == 32;
    // BMP rows end on a four-byte boundary: a width of 5 at 24 bits needs 15 bytes and takes 16.
    const std::uint32_t rowBytes = alpha ? width * 4 : (width * 3 + 3) & ~3u;
    // The 32-bit header is the plain 40 bytes plus the four colour masks written below.
    const std::uint32_t headerSize = alpha ? 56 : 40;
    const std::uint32_t offset = 14 + headerSize;
    Bytes out = {'B', 'M'};
    PutLE32(out, offset + rowBytes * height);
    PutLE32(out, 0);
    PutLE32(out, offset);
    PutLE32(out, headerSize);
    PutLE32(out, width);
    // A negative height stores the rows top first.
    PutLE32(out, alpha ? static_cast<std::uint32_t>(-static_cast<std::int32_t>(height)) : height);
    PutLE16(out, 1);
    PutLE16(out, static_cast<std::uint16_t>(bits));
    PutLE32(out, alpha ? 3 : 0); // bit fields or plain
    PutLE32(out, rowBytes * height);
    for (int i = 0; i < 4; ++i)
        PutLE32(out, 0);
    if (alpha)
        for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
            PutLE32(out, mask);
    for (std::uint32_t row = 0; row < height; ++row) {
        // The row order must agree with the sign of the height in the header, or the picture turns
        // upside down.
        const std::uint32_t y = alpha ? row : height - 1 - row;
        const std::size_t start = out.size();
        for (std::uint32_t x = 0; x < width; ++x)
            PutBgra(out, argb[std::size_t{y} * width + x], alpha ? 4 : 3);
        while (out.size() - start < rowBytes)
            out.push_back(0);
    }
    return out;
}

Bytes TgaFile(const Pixels& argb, std::uint32_t width, std::uint32_t height, bool topFirst, bool rle) {
    Bytes out = {0, 0, static_cast<unsigned char>(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutLE16(out, static_cast<std::uint16_t>(width));
    PutLE16(out, static_cast<std::uint16_t>(height));
    out.push_back(32);
    // The low bits give eight bits of alpha; 0x20 marks the first row as the top one.
    out.push_back(static_cast<unsigned char>(8 | (topFirst ? 0x20 : 0)));
    Pixels stored;
    for (std::uint32_t row = 0; row < height; ++row) {
        const std::uint32_t y = topFirst ? row : height - 1 - row;
        for (std::uint32_t x = 0; x < width; ++x)
            stored.push_back(argb[std::size_t{y} * width + x]);
    }
    if (!rle) {
        for (std::uint32_t c : stored)
            PutBgra(out, c, 4);
        return out;
    }
    // Runs of equal texels as repeat packets, everything else as raw packets of one.
    for (std::size_t i = 0; i < stored.size();) {
        // A packet's count is kept less one in seven bits, hence the limit of 128: five equal
        // texels give 0x84, a full run 0xFF, a single texel 0.
        std::size_t run = 1;
        while (i + run < stored.size() && run < 128 && stored[i + run] == stored[i])
            ++run;
        out.push_back(static_cast<unsigned char>(run > 1 ? 0x80 | (run - 1) : 0));
        PutBgra(out, stored[i], 4);
        i += run;
    }
    return out;
}

} // namespace demodata
