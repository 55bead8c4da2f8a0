// PNG, BMP and TGA pictures decoded into A8R8G8B8 rows for the picture
// loaders. Every header field is checked against the bytes at hand before
// anything is read through it.
#include "graphics/texture/qz_texture_picture.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace {

// Turns a picture file held in memory into top-first rows of 0xAARRGGBB words. PictureDecode
// empties the output, lets PictureKindOf judge the leading bytes and passes the data to one of
// three decoders. PNG goes through libpng's simplified reader, while BMP and TGA are parsed by
// hand with the shared little-endian readers, Argb and Expand. Those two write the output after
// their last check, so a file they turn down leaves it empty. Failures come back through Fail as
// false with a reason.
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint16_t LE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t LE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// Expands a channel of `bits` bits to 8.
std::uint32_t Expand(std::uint32_t v, int bits) {
    // A channel without bits gives 0, and one wider than 8 bits keeps its top 8. Narrower ones are
    // scaled so that the largest value reaches 255: with 5 bits, 31 gives 255 and 16 gives 16 *
    // 255 / 31 = 131.
    if (bits <= 0) return 0;
    if (bits >= 8) return v >> (bits - 8);
    return v * 255 / ((1u << bits) - 1);
}

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// Runs before pixel memory is reserved: sides of at most 8192 limit a picture to 67,108,864 texels
// and keep the decoders' size products in range.
bool SizeOk(std::uint32_t width, std::uint32_t height) {
    return width > 0 && height > 0 && width <= kPictureMaxSide && height <= kPictureMaxSide;
}

// --- PNG ---

bool DecodePng(const void* data, std::size_t size, PictureImage* out, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return Fail(error, image.message);
    if (!SizeOk(image.width, image.height)) {
        // The reader state is allocated by now, so this early way out must release it;
        // png_image_finish_read releases it itself, also when it fails.
        png_image_free(&image);
        return Fail(error, "PNG picture of an unusable size");
    }
    // Bytes blue, green, red, alpha: 0xAARRGGBB as a little-endian word.
    image.format = PNG_FORMAT_BGRA;
    out->width = image.width;
    out->height = image.height;
    out->argb.assign(std::size_t{image.width} * image.height, 0);
    // No background is needed because BGRA keeps alpha, and a row stride of 0 means tightly packed
    // rows, which is how argb is sized.
    if (!png_image_finish_read(&image, nullptr, out->argb.data(), 0, nullptr)) {
        out->argb.clear();
        return Fail(error, image.message);
    }
    return true;
}

// --- BMP ---

struct BitField {
    int shift = 0;
    int bits = 0;
};

// Finds the lowest run of set bits: 0x07E0 gives shift 5 and 6 bits. A zero mask must return
// first, since the search for a set bit would not end on it.
BitField FieldOf(std::uint32_t mask) {
    BitField f;
    if (!mask) return f;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++f.shift;
    }
    while (mask & 1u) {
        mask >>= 1;
        ++f.bits;
    }
    return f;
}

std::uint32_t Channel(std::uint32_t v, const BitField& f) {
    // Shifting a 32-bit value by 32 is undefined, so a 32-bit field gets its full mask written
    // out.
    return Expand((v >> f.shift) & ((f.bits >= 32) ? ~0u : ((1u << f.bits) - 1)), f.bits);
}

bool DecodeBmp(const std::uint8_t* p, std::size_t size, PictureImage* out, std::string* error) {
    // 26 bytes are the 14-byte file header and the smallest, 12-byte info header, enough for the
    // fields the short layout reads.
    if (size < 26) return Fail(error, "BMP file cut short");
    const std::uint32_t dataOffset = LE32(p + 10);
    const std::uint32_t headerSize = LE32(p + 14);
    if (headerSize < 12 || headerSize > size - 14) return Fail(error, "BMP header cut short");
    std::int64_t width, height;
    int bits;
    std::uint32_t compression = 0, colours = 0;
    const bool core = headerSize < 40;
    if (core) {
        width = LE16(p + 18);
        height = LE16(p + 20);
        bits = LE16(p + 24);
    } else {
        width = static_cast<std::int32_t>(LE32(p + 18));
        height = static_cast<std::int32_t>(LE32(p + 22));
        bits = LE16(p + 28);
        compression = LE32(p + 30);
        colours = LE32(p + 46);
    }
    // A negative height marks rows stored top first. The 64-bit type lets -2147483648 be negated
    // without overflow, after which SizeOk turns it down.
    const bool topDown = height < 0;
    if (height < 0) height = -height;
    if (width <= 0 || !SizeOk(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)))
        return Fail(error, "BMP picture of an unusable size");

    // Colour masks: in the header from version 4 on, after a 40-byte header otherwise.
    BitField red, green, blue, alpha;
    std::size_t paletteAt = 14 + headerSize;
    if (compression == 3 || compression == 6) {
        const std::size_t masksAt = 14 + 40;
        const int masks = compression == 6 ? 4 : 3;
        // After a 40-byte header the masks push the palette on by 12 or 16 bytes. Headers that
        // contain the masks have them at the same offset, 54, and already count them in
        // headerSize.
        if (headerSize == 40) paletteAt += 4u * masks;
        if (masksAt + 4u * masks > size) return Fail(error, "BMP masks cut short");
        red = FieldOf(LE32(p + masksAt));
        green = FieldOf(LE32(p + masksAt + 4));
        blue = FieldOf(LE32(p + masksAt + 8));
        if (compression == 6 || headerSize >= 56) alpha = FieldOf(LE32(p + masksAt + 12));
    } else if (compression != 0) {
        return Fail(error, "compressed BMP pictures are not read");
    } else if (bits == 16) {
        red = {10, 5}, green = {5, 5}, blue = {0, 5};
    } else if (bits == 32) {
        red = {16, 8}, green = {8, 8}, blue = {0, 8};
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Fail(error, "BMP bit depth not read");

    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        const std::size_t entryBytes = core ? 3 : 4;
        // A colour count of 0 stands for the full table of the depth, such as 16 entries at 4
        // bits.
        std::size_t count = colours ? colours : (std::size_t{1} << bits);
        if (count > 256) count = 256;
        if (paletteAt > size || count * entryBytes > size - paletteAt)
            return Fail(error, "BMP palette cut short");
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* e = p + paletteAt + i * entryBytes;
            palette.push_back(Argb(255, e[2], e[1], e[0]));
        }
    }

    // Rows are padded to whole 4-byte units: 3 texels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // units, so 12 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    const auto rows = static_cast<std::size_t>(height);
    if (dataOffset > size || rowBytes * rows > size - dataOffset) return Fail(error, "BMP pixels cut short");
    out->width = static_cast<std::uint32_t>(width);
    out->height = static_cast<std::uint32_t>(height);
    out->argb.assign(std::size_t{out->width} * out->height, 0);
    for (std::size_t y = 0; y < rows; ++y) {
        const std::uint8_t* row = p + dataOffset + rowBytes * (topDown ? y : rows - 1 - y);
        std::uint32_t* target = out->argb.data() + y * out->width;
        for (std::uint32_t x = 0; x < out->width; ++x) {
            std::uint32_t colour = 0;
            if (bits <= 8) {
                const std::size_t bit = std::size_t{x} * bits;
                // The leftmost texel sits in the highest bits: at 4 bits, x = 1 starts at bit 4,
                // the shift is 8 - 4 - 4 = 0 and the low half of the byte is the index. An index
                // past a short palette becomes opaque black.
                const std::uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                colour = index < palette.size() ? palette[index] : 0xFF000000u;
            } else if (bits == 24) {
                const std::uint8_t* t = row + std::size_t{x} * 3;
                colour = Argb(255, t[2], t[1], t[0]);
            } else {
                const std::uint32_t v =
                    bits == 16 ? LE16(row + std::size_t{x} * 2) : LE32(row + std::size_t{x} * 4);
                // alpha.bits is 0 when no alpha mask was read or the mask was 0; such pictures
                // come out opaque, whatever their spare bits hold.
                const std::uint32_t a = alpha.bits ? Channel(v, alpha) : 255;
                colour = Argb(a, Channel(v, red), Channel(v, green), Channel(v, blue));
            }
            target[x] = colour;
        }
    }
    return true;
}

// --- TGA ---

bool TgaHeaderPlausible(const std::uint8_t* p, std::size_t size) {
    // Without a signature to go by, the fields must agree with each other: a colour map exactly
    // for types 1 and 9, and 8-bit texels for mapped and grey pictures. DecodeTga relies on this
    // and does not check the depth again.
    if (size < 18) return false;
    const int mapType = p[1], type = p[2], bits = p[16];
    const bool mapped = type == 1 || type == 9;
    const bool known = mapped || type == 2 || type == 3 || type == 10 || type == 11;
    const bool grey = type == 3 || type == 11;
    const bool depth = mapped || grey ? bits == 8 : (bits == 15 || bits == 16 || bits == 24 || bits == 32);
    return (mapType == 0 || mapType == 1) && known && depth && (mapped == (mapType == 1)) &&
           LE16(p + 12) > 0 && LE16(p + 14) > 0;
}

// One stored texel (or colour-map entry) of `bits` bits as ARGB.
std::uint32_t TgaColour(const std::uint8_t* t, int bits, bool grey, bool keepAlpha) {
    if (grey) return Argb(255, t[0], t[0], t[0]);
    switch (bits) {
    case 15:
    case 16: {
        const std::uint32_t v = LE16(t);
        // The top bit counts as alpha only when the descriptor declares alpha bits; otherwise a
        // file that leaves it 0 would come out fully transparent.
        const std::uint32_t a = bits == 16 && keepAlpha ? ((v & 0x8000) ? 255 : 0) : 255;
        return Argb(a, Expand((v >> 10) & 31, 5), Expand((v >> 5) & 31, 5), Expand(v & 31, 5));
    }
    case 24:
        return Argb(255, t[2], t[1], t[0]);
    default:
        return Argb(keepAlpha ? t[3] : 255, t[2], t[1], t[0]);
    }
}

bool DecodeTga(const std::uint8_t* p, std::size_t size, PictureImage* out, std::string* error) {
    if (!TgaHeaderPlausible(p, size)) return Fail(error, "not a picture file that can be read");
    const int type = p[2];
    const std::uint32_t width = LE16(p + 12), height = LE16(p + 14);
    const int bits = p[16];
    const int descriptor = p[17];
    if (!SizeOk(width, height)) return Fail(error, "TGA picture of an unusable size");
    const bool keepAlpha = (descriptor & 0x0F) != 0;
    const bool mapped = type == 1 || type == 9;
    const bool grey = type == 3 || type == 11;
    const bool rle = type >= 9;

    std::size_t at = 18 + std::size_t{p[0]};
    std::vector<std::uint32_t> map;
    if (p[1] == 1) {
        const std::uint32_t first = LE16(p + 3), count = LE16(p + 5);
        const int entryBits = p[7];
        if (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32)
            return Fail(error, "TGA colour map not read");
        const std::size_t entryBytes = (entryBits + 7) / 8;
        if (at > size || std::size_t{count} * entryBytes > size - at)
            return Fail(error, "TGA colour map cut short");
        // Texels index from 0 although the file stores entries from `first` on, so the gap is
        // filled with opaque black: first 16 and count 4 give 20 entries, and index 16 finds the
        // first stored one.
        map.assign(first, 0xFF000000u);
        for (std::uint32_t i = 0; i < count; ++i)
            map.push_back(TgaColour(p + at + i * entryBytes, entryBits, false, keepAlpha));
        at += std::size_t{count} * entryBytes;
    }

    const std::size_t texelBytes = (bits + 7) / 8;
    const auto texel = [&](const std::uint8_t* t) {
        if (mapped) return t[0] < map.size() ? map[t[0]] : 0xFF000000u;
        return TgaColour(t, bits, grey, keepAlpha);
    };
    const std::size_t total = std::size_t{width} * height;
    std::vector<std::uint32_t> stored;
    stored.reserve(total);
    while (stored.size() < total) {
        // Uncompressed data is taken as raw runs of one texel. Run-length types have a head byte
        // first: 0x83 means one texel repeated 3 + 1 = 4 times.
        std::size_t run = 1;
        bool repeat = false;
        if (rle) {
            if (at >= size) return Fail(error, "TGA pixels cut short");
            repeat = (p[at] & 0x80) != 0;
            run = (p[at] & 0x7Fu) + 1;
            ++at;
        }
        // A last packet may claim more texels than the picture has left; the surplus is dropped,
        // so stored ends at exactly total. Testing at > size first keeps size - at from wrapping
        // when the ID field runs past the data.
        const std::size_t take = std::min(run, total - stored.size());
        const std::size_t needed = repeat ? texelBytes : take * texelBytes;
        if (at > size || needed > size - at) return Fail(error, "TGA pixels cut short");
        for (std::size_t i = 0; i < take; ++i)
            stored.push_back(texel(p + at + (repeat ? 0 : i * texelBytes)));
        at += repeat ? texelBytes : run * texelBytes;
    }
    // Rows are stored bottom first unless the descriptor says top first.
    const bool topFirst = (descriptor & 0x20) != 0;
    // Flipping waits until all texels are unpacked, because a packet may run across the end of a
    // row. With this bit set and width 4, x = 0 takes stored column 3.
    const bool rightToLeft = (descriptor & 0x10) != 0;
    out->width = width;
    out->height = height;
    out->argb.assign(total, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint32_t sourceRow = topFirst ? y : height - 1 - y;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t sourceX = rightToLeft ? width - 1 - x : x;
            out->argb[std::size_t{y} * width + x] = stored[std::size_t{sourceRow} * width + sourceX];
        }
    }
    return true;
}

} // namespace

PictureKind PictureKindOf(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (!p) return PictureKind::Unknown;
    if (size >= 4 && std::memcmp(p, "DDS ", 4) == 0) return PictureKind::Dds;
    if (size >= 8 && std::memcmp(p, kPngSignature, 8) == 0) return PictureKind::Png;
    if (size >= 2 && p[0] == 'B' && p[1] == 'M') return PictureKind::Bmp;
    // Tried last as the weakest test. It cannot claim the kinds above, which have a letter in byte
    // 1 where a plausible TGA header holds 0 or 1.
    if (TgaHeaderPlausible(p, size)) return PictureKind::Tga;
    return PictureKind::Unknown;
}

bool PictureDecode(const void* data, std::size_t size, PictureImage* out, std::string* error) {
    if (!out) return Fail(error, "no picture to fill");
    *out = {};
    const auto* p = static_cast<const std::uint8_t*>(data);
    // Null data counts as Unknown, so no decoder receives it. DDS ends in the default branch too.
    switch (PictureKindOf(data, size)) {
    case PictureKind::Png:
        return DecodePng(data, size, out, error);
    case PictureKind::Bmp:
        return DecodeBmp(p, size, out, error);
    case PictureKind::Tga:
        return DecodeTga(p, size, out, error);
    default:
        return Fail(error, "not a picture file that can be read");
    }
}
