// Texture creation helpers, DDS loading, mip filtering and picture saving.
#include "platform/gpu/texture_tools.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/gpu/dds_file.h"
#include "platform/gpu/format_info.h"

namespace platform::gpu {

// Turns DDS data in memory into device textures, and textures or surfaces back into picture files.
// Loading parses the header, creates the texture through this function, copies the levels the file
// stores, then averages any further ones from the last stored level. Saving a texture with
// contents as DDS copies its own bytes; every other save has the device read a surface back as
// 32-bit pixels, which are encoded in memory and then written at once. Nothing is kept between
// calls.
Result CreateTextureAdjusted(Device* device, TextureType type, std::uint32_t width, std::uint32_t height,
                             std::uint32_t depth, std::uint32_t levels, std::uint32_t usage, Format format, Pool pool,
                             Texture** out) {
    if (!device || !out) return kErrInvalidCall;
    *out = nullptr;
    // A cube has one edge length, so the caller's height is ignored; like the depth override
    // below, this must come before the zero check, so that an unused extent of 0 is not refused.
    if (type == TextureType::Cube) height = width;
    if (type != TextureType::Volume) depth = 1;
    if (width == 0 || height == 0 || depth == 0) return kErrInvalidCall;
    const std::uint32_t full = FullMipChain(width, height, depth);
    // Zero asks for the whole chain, and a request beyond it is cut to it, so the device gets a
    // level count between 1 and the full chain.
    if (levels == 0 || levels > full) levels = full;
    switch (type) {
    case TextureType::Texture2D:
        return device->CreateTexture(width, height, levels, usage, format, pool, out);
    case TextureType::Cube:
        return device->CreateCubeTexture(width, levels, usage, format, pool, out);
    case TextureType::Volume:
        return device->CreateVolumeTexture(width, height, depth, levels, usage, format, pool, out);
    }
    // Reached only when the type holds a value outside the three cases.
    return kErrInvalidCall;
}

namespace {

// Channel layout of the formats the box filter handles: up to four fields of
// a 1-, 2- or 4-byte little-endian texel (24-bit texels as three bytes).
struct Fields {
    std::uint32_t bytes;
    // The unused top bits of X8R8G8B8 and X1R5G5B5 count as a channel too, so they are averaged
    // like alpha.
    std::uint32_t count;
    // Shifts count from the lowest bit of the value LoadTexel assembles, so blue comes first in
    // A8R8G8B8.
    std::uint32_t shift[4];
    std::uint32_t width[4];
};

// Besides giving the layout, the answer tells whether a format can be filtered at all: the loader
// calls this just for that. On false, `out` is left unset.
bool FieldsOf(Format format, Fields* out) {
    switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
    case Format::A8B8G8R8:
        *out = {4, 4, {0, 8, 16, 24}, {8, 8, 8, 8}};
        return true;
    case Format::R8G8B8:
        *out = {3, 3, {0, 8, 16, 0}, {8, 8, 8, 0}};
        return true;
    case Format::R5G6B5:
        *out = {2, 3, {0, 5, 11, 0}, {5, 6, 5, 0}};
        return true;
    case Format::A1R5G5B5:
    case Format::X1R5G5B5:
        *out = {2, 4, {0, 5, 10, 15}, {5, 5, 5, 1}};
        return true;
    case Format::A4R4G4B4:
        *out = {2, 4, {0, 4, 8, 12}, {4, 4, 4, 4}};
        return true;
    case Format::A8:
    case Format::L8:
        *out = {1, 1, {0, 0, 0, 0}, {8, 0, 0, 0}};
        return true;
    default:
        return false;
    }
}

// Puts the texel together byte by byte, lowest first, so it works for 3-byte texels and needs no
// alignment. The bytes 00 F8 of an R5G6B5 texel give F800, whose field at shift 11 is 31: full
// red.
std::uint32_t LoadTexel(const std::uint8_t* p, std::uint32_t bytes) {
    std::uint32_t v = 0;
    for (std::uint32_t i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

void StoreTexel(std::uint8_t* p, std::uint32_t bytes, std::uint32_t v) {
    for (std::uint32_t i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

// Rebuilds each level below `fromLevel` by averaging the one above it, face by face. Each new
// level is the source of the next, so the order must run downwards. With no level below
// `fromLevel` nothing is changed and the result is kOk.
Result FilterTexture(Texture* texture, std::uint32_t fromLevel) {
    if (!texture || !texture->HasContents() || texture->GetType() == TextureType::Volume) return kErrNotAvailable;
    Fields fields;
    if (!FieldsOf(texture->GetDesc().format, &fields)) return kErrNotAvailable;
    for (std::uint32_t face = 0; face < texture->FaceCount(); ++face) {
        for (std::uint32_t level = fromLevel + 1; level < texture->GetLevelCount(); ++level) {
            LockedRect src;
            LockedRect dst;
            if (Failed(texture->LockRect(face, level - 1, nullptr, kLockReadOnly, &src))) return kErrInvalidCall;
            // The whole level is rewritten, so its old contents can be discarded. If this lock
            // fails, the source level is already locked and has to be released before returning.
            if (Failed(texture->LockRect(face, level, nullptr, kLockDiscard, &dst))) {
                texture->UnlockRect(face, level - 1);
                return kErrInvalidCall;
            }
            const std::uint32_t sw = texture->LevelWidth(level - 1);
            const std::uint32_t sh = texture->LevelHeight(level - 1);
            const std::uint32_t dw = texture->LevelWidth(level);
            const std::uint32_t dh = texture->LevelHeight(level);
            // Odd extents and extents of 1 fail this test and take the general loop, which checks
            // its bounds for every texel.
            if (fields.bytes == 4 && sw == dw * 2 && sh == dh * 2) {
                // Four 8-bit channels and a full 2 x 2 block under every texel
                // (most levels of most pictures): each byte is its channel.
                for (std::uint32_t y = 0; y < dh; ++y) {
                    const auto* top = static_cast<const std::uint8_t*>(src.bits) + static_cast<std::size_t>(y) * 2 * src.pitch;
                    const std::uint8_t* bottom = top + src.pitch;
                    auto* row = static_cast<std::uint8_t*>(dst.bits) + static_cast<std::size_t>(y) * dst.pitch;
                    for (std::uint32_t i = 0; i < dw * 4; ++i) {
                        const std::uint32_t c = i & 3;
                        // Maps a byte of the small row to the same channel of the left texel in
                        // its block. For i = 5, channel 1 of texel 1, c is 1 and s is 9; s + 4 =
                        // 13 is the same channel one texel to the right.
                        const std::uint32_t s = (i - c) * 2 + c;
                        // Adding 2 before dividing by 4 rounds to nearest, as the general loop
                        // does when it has four texels.
                        row[i] = static_cast<std::uint8_t>((top[s] + top[s + 4] + bottom[s] + bottom[s + 4] + 2) / 4);
                    }
                }
                texture->UnlockRect(face, level);
                texture->UnlockRect(face, level - 1);
                continue;
            }
            for (std::uint32_t y = 0; y < dh; ++y) {
                for (std::uint32_t x = 0; x < dw; ++x) {
                    // The 2 x 2 texels above (fewer at an edge of extent 1).
                    std::uint32_t sums[4] = {};
                    std::uint32_t taken = 0;
                    for (std::uint32_t dy = 0; dy < 2; ++dy) {
                        for (std::uint32_t dx = 0; dx < 2; ++dx) {
                            const std::uint32_t sx = x * 2 + dx;
                            const std::uint32_t sy = y * 2 + dy;
                            // Where the source is one texel wide or high, the second column or row
                            // does not exist. The sample at dx = 0, dy = 0 does, so `taken` is at
                            // least 1 when it divides below.
                            if (sx >= sw || sy >= sh) continue;
                            const std::uint32_t v =
                                LoadTexel(static_cast<const std::uint8_t*>(src.bits) +
                                              static_cast<std::size_t>(sy) * src.pitch + sx * fields.bytes,
                                          fields.bytes);
                            for (std::uint32_t f = 0; f < fields.count; ++f)
                                sums[f] += (v >> fields.shift[f]) & ((1u << fields.width[f]) - 1);
                            ++taken;
                        }
                    }
                    std::uint32_t out = 0;
                    // Rounds each channel's average to nearest. Two set alpha bits out of four in
                    // A1R5G5B5 give (2 + 2) / 4 = 1, a single one gives 3 / 4 = 0. An average
                    // cannot exceed its largest input, so it fits its field without a mask.
                    for (std::uint32_t f = 0; f < fields.count; ++f)
                        out |= ((sums[f] + taken / 2) / taken) << fields.shift[f];
                    StoreTexel(static_cast<std::uint8_t*>(dst.bits) + static_cast<std::size_t>(y) * dst.pitch +
                                   x * fields.bytes,
                               fields.bytes, out);
                }
            }
            texture->UnlockRect(face, level);
            texture->UnlockRect(face, level - 1);
        }
    }
    return kOk;
}

// Nothing is converted: the texture type must match the file's, and `format` must be Unknown or
// exactly the file's. `*out` stays null until the texture is complete.
Result CreateTextureFromFileInMemory(Device* device, TextureType type, const void* data, std::size_t size,
                                     std::uint32_t levels, Format format, Pool pool, Texture** out) {
    if (!device || !out) return kErrInvalidCall;
    *out = nullptr;
    DdsInfo info;
    std::string why;
    if (!ParseDds(data, size, &info, &why)) {
        std::fprintf(stderr, "gpu: picture not loaded: %s\n", why.c_str());
        return kErrInvalidCall;
    }
    if (info.type != type || (format != Format::Unknown && format != info.format)) return kErrInvalidCall;
    const std::uint32_t full = FullMipChain(info.width, info.height, info.depth);
    if (levels == 0 || levels > full) levels = full;
    // Compressed levels cannot be filtered here: keep what the file has.
    Fields fields;
    // The layout itself is not used here; only whether FieldsOf knows the format matters. A
    // compressed file with one level, asked for a full chain, yields a texture with one level.
    if (levels > info.levels && !FieldsOf(info.format, &fields)) levels = info.levels;
    Texture* texture = nullptr;
    Result r = CreateTextureAdjusted(device, type, info.width, info.height, info.depth, levels, 0, info.format, pool,
                                     &texture);
    if (Failed(r)) return r;
    const auto* bytes = static_cast<const std::uint8_t*>(data) + info.dataOffset;
    for (std::uint32_t face = 0; face < info.faces; ++face) {
        // Walks all levels in the file, even those the texture does not take, because each face's
        // levels lie one after another and the next face starts only after the last of them.
        for (std::uint32_t level = 0; level < info.levels; ++level) {
            const std::size_t fileBytes =
                ImageBytes(info.format, MipExtent(info.width, level), MipExtent(info.height, level),
                           info.type == TextureType::Volume ? MipExtent(info.depth, level) : 1);
            if (level < levels) {
                // A texture that offers no memory for the level is skipped, while the read
                // position still moves on.
                if (std::uint8_t* target = texture->LevelBits(face, level))
                    std::memcpy(target, bytes, texture->LevelBytes(level));
            }
            bytes += fileBytes;
        }
    }
    // The levels were written straight through LevelBits rather than a lock, so the texture is
    // told here that they changed.
    texture->MarkAllDirty();
    // The last level from the file serves as the source: with 3 stored levels, filtering starts
    // from level 2 and writes level 3 onwards.
    if (levels > info.levels) FilterTexture(texture, info.levels - 1);
    *out = texture;
    return kOk;
}

namespace {

bool WriteWholeFile(const char* path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // as well, since buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

// Appends the low `bytes` bytes of `v`, lowest first, the order both BMP header fields and BMP
// pixels need.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A bottom-up 24-bit BMP of A8R8G8B8 rows (top row first in `pixels`).
std::vector<std::uint8_t> Bmp(const std::vector<std::uint32_t>& pixels, std::uint32_t width, std::uint32_t height) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes of pixels, rounded
    // up to 16.
    const std::uint32_t rowBytes = (width * 3 + 3) & ~3u;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // The pixels start after a 14-byte file header and a 40-byte info header, hence 54. A 5 x 2
    // picture makes a file of 54 + 16 * 2 = 86 bytes.
    PutWord(out, 54 + rowBytes * height, 4);
    PutWord(out, 0, 4);
    PutWord(out, 54, 4);
    PutWord(out, 40, 4);
    PutWord(out, width, 4);
    PutWord(out, height, 4);
    PutWord(out, 1, 2);
    PutWord(out, 24, 2);
    for (int i = 0; i < 6; ++i) PutWord(out, 0, 4);
    // A positive height in the header means the bottom row comes first. Testing before
    // decrementing lets the unsigned counter include row 0 and stop there.
    for (std::uint32_t y = height; y-- > 0;) {
        // The three low bytes of an A8R8G8B8 value are blue, green and red, just the order BMP
        // stores; alpha is dropped.
        for (std::uint32_t x = 0; x < width; ++x) PutWord(out, pixels[y * width + x], 3);
        for (std::uint32_t pad = width * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    return out;
}

// The CRC-32 that PNG prescribes, worked out bit by bit without a table. Since the value is
// inverted on entry and on exit, passing an earlier result as `crc` continues over further data.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The length covers the data alone, while the checksum covers the four type letters and the data;
// `body` joins those two so that one CRC pass suffices.
void PngChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    PutBE32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBE32(out, Crc32(body.data(), body.size()));
}

// An opaque RGBA PNG of A8R8G8B8 rows, its image data deflated: a picture of
// the screen packs to a small part of its raw size. Empty when the
// packer fails.
std::vector<std::uint8_t> Png(const std::vector<std::uint32_t>& pixels, std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> raw;
    // Each row carries one filter byte before its pixels, so a 2 x 2 picture takes (2 * 4 + 1) * 2
    // = 18 bytes.
    raw.reserve((static_cast<std::size_t>(width) * 4 + 1) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            raw.push_back(static_cast<std::uint8_t>(p >> 16));
            raw.push_back(static_cast<std::uint8_t>(p >> 8));
            raw.push_back(static_cast<std::uint8_t>(p));
            raw.push_back(0xFF); // a surface's alpha is not part of its picture
        }
    }
    // `packed` goes in as the buffer's capacity, the worst case for this input, and comes back as
    // the number of bytes used; hence the resize after packing.
    uLongf packed = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> z(packed);
    if (compress2(z.data(), &packed, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    z.resize(packed);
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBE32(header, width);
    PutBE32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA
    PngChunk(out, "IHDR", header);
    PngChunk(out, "IDAT", z);
    PngChunk(out, "IEND", {});
    return out;
}

} // namespace

Result SaveSurfaceToFile(Device* device, const char* path, ImageFileType type, Surface* surface) {
    if (!device || !path || !surface) return kErrInvalidCall;
    if (type != ImageFileType::Bmp && type != ImageFileType::Dib && type != ImageFileType::Dds &&
        type != ImageFileType::Png)
        return kErrNotAvailable;
    const SurfaceDesc& desc = surface->GetDesc();
    // Rows are read without gaps, at a pitch of width * 4, because the encoders find a pixel at y
    // * width + x.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(desc.width) * desc.height);
    const Result r = device->ReadSurface(surface, pixels.data(), desc.width * 4);
    if (Failed(r)) return r;
    std::vector<std::uint8_t> bytes;
    if (type == ImageFileType::Dds) {
        DdsInfo info;
        info.format = Format::A8R8G8B8;
        info.width = desc.width;
        info.height = desc.height;
        bytes = DdsHeaderFor(info);
        const auto* raw = reinterpret_cast<const std::uint8_t*>(pixels.data());
        bytes.insert(bytes.end(), raw, raw + pixels.size() * 4);
    } else if (type == ImageFileType::Png) {
        bytes = Png(pixels, desc.width, desc.height);
        // A finished PNG holds at least its signature, so an empty result can only mean that
        // packing failed.
        if (bytes.empty()) return kErrFail;
    } else {
        // Bmp and Dib share this encoder.
        bytes = Bmp(pixels, desc.width, desc.height);
    }
    return WriteWholeFile(path, bytes) ? kOk : kErrFail;
}

Result SaveTextureToFile(Device* device, const char* path, ImageFileType type, Texture* texture) {
    if (!device || !path || !texture) return kErrInvalidCall;
    // A texture without contents has no bytes of its own to copy, so even a DDS save goes through
    // its top surface and then holds just that one level, as A8R8G8B8.
    if (type != ImageFileType::Dds || !texture->HasContents()) {
        // Other files hold one picture: the top level of the first face.
        Ref<Surface> top;
        if (Failed(texture->GetSurfaceLevel(0, top.Out()))) return kErrNotAvailable;
        return SaveSurfaceToFile(device, path, type, top.Get());
    }
    const Texture::Desc& desc = texture->GetDesc();
    DdsInfo info;
    info.format = desc.format;
    info.type = desc.type;
    info.width = desc.width;
    info.height = desc.height;
    info.depth = desc.depth;
    info.levels = desc.levels;
    info.faces = texture->FaceCount();
    std::vector<std::uint8_t> bytes = DdsHeaderFor(info);
    // Keeps other holders of the texture's mutex out while its levels are copied. It is held until
    // the function returns, so through the file write too.
    std::lock_guard<std::mutex> hold(texture->Mutex());
    // Faces outside, levels inside: the same order in which CreateTextureFromFileInMemory reads
    // them back.
    for (std::uint32_t face = 0; face < info.faces; ++face)
        for (std::uint32_t level = 0; level < info.levels; ++level) {
            const std::uint8_t* bits = texture->LevelBits(face, level);
            bytes.insert(bytes.end(), bits, bits + texture->LevelBytes(level));
        }
    return WriteWholeFile(path, bytes) ? kOk : kErrFail;
}

} // namespace platform::gpu
