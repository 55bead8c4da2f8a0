// Console texture decoding: the "PVRT" and "GVRT" entries choose the device
// format and decoder from the description, make the device texture and fill
// it level by level. Each decoder is one pass over the source; texels the
// source does not hold come out zero, and writes stay inside the locked level
// whatever the header claims (a pitch wider than the row, fewer rows than a
// square twiddled texture has, or more texels than the data holds). Headers
// with a side beyond the largest texture, and "GVRT" headers whose data is
// shorter than their level, are refused before any size is worked out.
#include "graphics/texture/texture_decode.h"

#include "engine/Base/Log.h"
#include "engine/RenderCore/RenderDevice.h"
#include "engine/RenderCore/Texture.h"
#include "graphics/texture/qz_texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using Magic::RenderCore::LockMode;
using Magic::RenderCore::PixelFormat;
using Magic::RenderCore::ResourcePool;
using Magic::RenderCore::Texture;
using Magic::RenderCore::TextureLock;

namespace {

// The consoles' largest texture side; a header claiming more is damaged and
// would only make the device allocate for nothing.
constexpr std::uint32_t kMaxSide = 1024;

// Room for 256 entries of 8 bytes, so an index byte of 255 still ends exactly at 255 * 8 + 8 =
// 2048.
constexpr int kVqCodeBookBytes = 2048;
constexpr int kVqEntryBytes = 8; // four 16-bit texels

// --- Bounded access ---

// Copies `n` bytes of the source from `offset`, zeros for what it lacks.
void FetchBytes(TexelSource src, std::size_t offset, std::uint8_t* out, int n) {
    for (int i = 0; i < n; ++i) {
        // The test is made for each byte, so a texel cut by the end keeps the bytes that exist:
        // with 3 source bytes, offset 2 and n = 2, byte 2 is real and the next is 0.
        const std::size_t at = offset + static_cast<std::size_t>(i);
        out[i] = at < src.size ? src.data[at] : 0;
    }
}

std::uint8_t SourceByte(TexelSource src, std::size_t offset) {
    return offset < src.size ? src.data[offset] : 0;
}

// The byte at the lower offset is the high half. When the source ends between the two, the low
// half reads as 0.
std::uint16_t SourceBE16(TexelSource src, std::size_t offset) {
    return static_cast<std::uint16_t>(SourceByte(src, offset) << 8 | SourceByte(src, offset + 1));
}

TexelSource Skip(TexelSource src, std::size_t bytes) {
    // A skip past the end gives an empty view rather than letting the subtraction wrap to a huge
    // size; reads through it then yield zeros.
    if (bytes >= src.size) return {src.data, 0};
    return {src.data + bytes, src.size - bytes};
}

TexelSource Take(TexelSource src, std::size_t bytes) {
    // The view may be shorter than asked for. VqBlocks and VqMipLevel compare entries with this
    // real size, not with the nominal code book size.
    return {src.data, std::min(src.size, bytes)};
}

// Texel (x, y) of the level, or null outside it (or outside its pitch).
std::uint8_t* TexelAt(const TexelTarget& dst, int x, int y, int bytesPerTexel) {
    // Decoders may walk whole blocks or tiles over a level that ends inside one; the texels beyond
    // its edge are dropped here.
    if (!dst.bits || x < 0 || y < 0 || x >= dst.width || y >= dst.height) return nullptr;
    // The last byte of the texel must lie inside the row: x = 3 at 4 bytes ends at 16 and needs a
    // pitch of at least 16. Without this a narrow pitch would let a row spill into the next one.
    const std::int64_t end = static_cast<std::int64_t>(x + 1) * bytesPerTexel;
    if (end > dst.pitch) return nullptr;
    return dst.bits + static_cast<std::ptrdiff_t>(y) * dst.pitch +
           static_cast<std::ptrdiff_t>(x) * bytesPerTexel;
}

void PutTexel(const TexelTarget& dst, int x, int y, const std::uint8_t* texel, int bytesPerTexel) {
    if (std::uint8_t* at = TexelAt(dst, x, y, bytesPerTexel)) std::memcpy(at, texel, bytesPerTexel);
}

// Splits the value low byte first whatever the host's byte order: 0x80FF4020 is stored as 20 40 FF
// 80.
void Put32(const TexelTarget& dst, int x, int y, std::uint32_t argb) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 8),
                                   static_cast<std::uint8_t>(argb >> 16),
                                   static_cast<std::uint8_t>(argb >> 24)};
    PutTexel(dst, x, y, bytes, 4);
}

// Rows a square twiddled picture of side `side` fills in the level.
int SquareRows(const TexelTarget& dst, int side) {
    return std::min(side, dst.height);
}

// --- Formats ---

struct PvrPixelFormat {
    // Compared with the whole of desc->kind, so a description with other bits set matches no
    // entry.
    std::uint32_t kind;
    PixelFormat format;
    // Size of a texel in the device level; the copying decoders also use it as the source texel
    // size.
    int bytes;
};

// Besides picking a pixel format, this kind makes PvrTextureDecode take the `bump` column of the
// layout table instead of `decoder`.
constexpr std::uint32_t kPvrBump = 0x20000000u;

// An entry with format None is handled like a kind that is not listed: the entry function returns
// and the description stays as it was.
constexpr PvrPixelFormat kPvrPixelFormats[] = {
    {0x00000000u, PixelFormat::A1R5G5B5, 2}, {0x08000000u, PixelFormat::R5G6B5, 2},
    {0x10000000u, PixelFormat::A4R4G4B4, 2}, {0x18000000u, PixelFormat::None, 0},
    {kPvrBump, PixelFormat::R5G6B5, 2},      {0x28000000u, PixelFormat::A8, 1},
    {0x30000000u, PixelFormat::A8, 1},
};

// The values are shared out between two dispatchers: RunPvrMipDecoder takes the Mip ones and
// RunPvrDecoder the rest. A value sent to the wrong one reaches its default case and writes no
// texels, so a layout's `mipmapped` flag must agree with its decoder.
enum class PvrDecoder {
    None,
    Twiddled,
    TwiddledMip2,
    TwiddledMip6,
    Vq,
    VqMip,
    Index4,
    Linear,
    SmallVq,
    SmallVqMip
};

struct PvrDataFormat {
    // The top byte of desc->format times 0x100.
    std::uint32_t code;
    // Chooses the per-level loop and RunPvrMipDecoder rather than one lock of level 0.
    bool mipmapped;
    PvrDecoder decoder;
    PvrDecoder bump;
};

constexpr PvrDataFormat kPvrDataFormats[] = {
    {0x100, false, PvrDecoder::Twiddled, PvrDecoder::Twiddled},
    {0x200, true, PvrDecoder::TwiddledMip2, PvrDecoder::None},
    {0x300, false, PvrDecoder::Vq, PvrDecoder::None},
    {0x400, true, PvrDecoder::VqMip, PvrDecoder::None},
    {0x500, false, PvrDecoder::Index4, PvrDecoder::None},
    {0x600, true, PvrDecoder::None, PvrDecoder::None},
    {0x700, false, PvrDecoder::Twiddled, PvrDecoder::None},
    {0x800, true, PvrDecoder::TwiddledMip2, PvrDecoder::None},
    {0x900, false, PvrDecoder::Linear, PvrDecoder::None},
    {0xB00, false, PvrDecoder::None, PvrDecoder::None},
    {0xD00, false, PvrDecoder::None, PvrDecoder::None},
    {0xE00, false, PvrDecoder::None, PvrDecoder::None},
    {0xF00, true, PvrDecoder::None, PvrDecoder::None},
    {0x1000, false, PvrDecoder::SmallVq, PvrDecoder::None},
    {0x1100, true, PvrDecoder::SmallVqMip, PvrDecoder::None},
    {0x1200, true, PvrDecoder::TwiddledMip6, PvrDecoder::None},
};

// Small-VQ code book bytes by width; 0 = not decoded.
int SmallVqBookBytes(int width) {
    // The sizes give 16, 32 and 128 entries of 8 bytes. The indices start right after the book, so
    // a wrong size here shifts every index read as well as the colours.
    switch (width) {
    case 16:
        return 128;
    case 32:
        return 256;
    case 64:
        return 1024;
    default:
        return 0;
    }
}

// Takes the width of the top level. It is separate from SmallVqBookBytes because the books differ:
// width 32 has 512 bytes here against 256 there, and width 64 is not decoded.
int SmallVqMipBookBytes(int width) {
    switch (width) {
    case 16:
        return 128;
    case 32:
        return 512;
    default:
        return 0;
    }
}

// --- VQ ---

// Blocks of a VQ level of side `side`: one index byte per 2 x 2 block,
// twiddled; entries past the code book give zero texels.
void VqBlocks(const TexelTarget& dst, TexelSource book, TexelSource indices, int side, int bytesPerTexel) {
    // A side of 1 gives no blocks at all, which is why VqMipLevel handles its 1 x 1 level itself.
    const int blocks = side / 2;
    // Rounded up so that an odd last row still gets the top half of its blocks: height 5 needs 3
    // block rows, and PutTexel drops the sixth texel row.
    const int rows = std::min(blocks, (dst.height + 1) / 2);
    for (int by = 0; by < rows; ++by) {
        for (int bx = 0; bx < blocks; ++bx) {
            // The index is twiddled over block coordinates, not texels. Texel (5, 2) lies in block
            // (2, 1), whose index byte is number 9, and is that block's upper right texel, at
            // entry byte 4.
            const std::size_t entry = SourceByte(indices, TwiddleIndex(bx, by));
            std::uint8_t texels[kVqEntryBytes] = {};
            // The whole entry must fit the book: with 128 bytes, entry 15 ends at 128 and is used,
            // while entry 16 would end at 136 and leaves the block zero.
            if ((entry + 1) * kVqEntryBytes <= book.size)
                FetchBytes(book, entry * kVqEntryBytes, texels, kVqEntryBytes);
            // Texels 0-3 go down the left column, then down the right one.
            PutTexel(dst, 2 * bx, 2 * by, texels, bytesPerTexel);
            PutTexel(dst, 2 * bx, 2 * by + 1, texels + 2, bytesPerTexel);
            PutTexel(dst, 2 * bx + 1, 2 * by, texels + 4, bytesPerTexel);
            PutTexel(dst, 2 * bx + 1, 2 * by + 1, texels + 6, bytesPerTexel);
        }
    }
}

// Level `level` of mipmapped VQ data (index bytes per level from 1 x 1 up).
void VqMipLevel(const TexelTarget& dst, TexelSource book, TexelSource indices, int bytesPerTexel, int level) {
    // Level k has 4^k texels and a quarter as many index bytes, but at least one. For level 3 the
    // smaller levels take 1 + 1 + 4, so its indices start at byte 6.
    std::size_t offset = 0;
    for (int k = 0; k < level; ++k)
        offset += std::max<std::size_t>(1, (std::size_t{1} << (2 * k)) / 4);
    const TexelSource own = Skip(indices, offset);
    // The 1 x 1 level has an index byte of its own but needs one texel, and takes the last of the
    // entry's four, the lower right one.
    if (level == 0) {
        const std::size_t entry = SourceByte(own, 0);
        std::uint8_t texels[kVqEntryBytes] = {};
        if ((entry + 1) * kVqEntryBytes <= book.size)
            FetchBytes(book, entry * kVqEntryBytes, texels, kVqEntryBytes);
        PutTexel(dst, 0, 0, texels + 6, bytesPerTexel);
        return;
    }
    VqBlocks(dst, book, own, 1 << level, bytesPerTexel);
}

// --- Device textures ---

// The locked level as a target.
TexelTarget TargetOf(const TextureLock& lock, const Texture& texture) {
    const int level = lock.level;
    // Each side halves per level but stops at 1: a 64 x 16 texture has a 2 x 1 level 5, where 16
    // >> 5 alone would give 0.
    const int width = std::max(1, texture.GetWidth() >> level);
    const int height = std::max(1, texture.GetHeight() >> level);
    return {static_cast<std::uint8_t*>(lock.bits), lock.pitch, width, height};
}

// Both entries test this before any decoding. The limit also keeps the sides within int32 for
// Create and a level's byte count within the 32-bit desc->size.
bool SidesFit(const qzTextureDesc& desc) {
    return desc.width > 0 && desc.height > 0 && desc.width <= kMaxSide && desc.height <= kMaxSide;
}

// Bytes of a width x height level at `bits` a texel, truncated; 64-bit, so any
// header's sides are safe to multiply.
std::uint64_t LevelBytes(const qzTextureDesc& desc, int bits) {
    // The division comes last, so only the total is truncated: 3 x 3 at 4 bits is 36 bits, giving
    // 4 bytes.
    return std::uint64_t{desc.width} * desc.height * static_cast<std::uint64_t>(bits) / 8;
}

// A damaged header: its texture stays an empty object with no size.
void Refuse(qzTextureDesc* desc, const char* kind, const char* why) {
    Magic::Base::Log(Magic::Base::kLogError, "TextureDecode", "%s texture of %u x %u refused: %s", kind,
                     static_cast<unsigned>(desc->width), static_cast<unsigned>(desc->height), why);
    // A refusal still leaves a non-null texture pointer, unlike an unknown kind, for which the
    // entries return without touching the description.
    desc->texture = new Texture();
    desc->size = 0;
}

// A new texture object, created when the device allows; stored either way.
Texture* MakeTexture(const qzTextureDesc& desc, PixelFormat format, int levels, std::uint32_t flags) {
    // The outcome of Create is not reported from here; callers must ask IsValid() before they lock
    // a level.
    auto* texture = new Texture();
    if (!SidesFit(desc)) return texture;
    texture->Create(Magic::RenderCore::kTextureKind2D, static_cast<std::int32_t>(desc.width),
                    static_cast<std::int32_t>(desc.height), 1, format, levels, ResourcePool::Managed, flags);
    return texture;
}

void RunPvrDecoder(PvrDecoder decoder, const TexelTarget& dst, TexelSource src, int bytesPerTexel,
                   bool bump) {
    switch (decoder) {
    case PvrDecoder::Twiddled:
        // The layout table names Twiddled for bump data too, so this flag is what separates the
        // conversion from the plain copy.
        if (bump) {
            BumpConvert(dst, src, bytesPerTexel);
        } else {
            TwiddledCopy(dst, src, bytesPerTexel);
        }
        break;
    case PvrDecoder::Vq:
        VqDecode(dst, src, bytesPerTexel);
        break;
    case PvrDecoder::Index4:
        Index4Expand(dst, src, bytesPerTexel);
        break;
    case PvrDecoder::Linear:
        LinearCopy(dst, src, bytesPerTexel);
        break;
    case PvrDecoder::SmallVq:
        SmallVqDecode(dst, src, bytesPerTexel);
        break;
    default:
        break;
    }
}

// `level` counts from the 1 x 1 level upward, the order the data is stored in. `topWidth` is
// needed for small VQ because its book size follows the top level, and dst.width has already
// shrunk to the level's own.
void RunPvrMipDecoder(PvrDecoder decoder, const TexelTarget& dst, TexelSource src, int bytesPerTexel,
                      int level, int topWidth) {
    switch (decoder) {
    case PvrDecoder::TwiddledMip2:
        TwiddledMipCopy(dst, src, bytesPerTexel, level, 2);
        break;
    case PvrDecoder::TwiddledMip6:
        TwiddledMipCopy(dst, src, bytesPerTexel, level, 6);
        break;
    case PvrDecoder::VqMip:
        VqMipDecode(dst, src, bytesPerTexel, level);
        break;
    case PvrDecoder::SmallVqMip:
        SmallVqMipDecode(dst, src, bytesPerTexel, level, topWidth);
        break;
    default:
        break;
    }
}

} // namespace

// Bits of y go to the even places and bits of x to the odd ones, so the order runs down before
// right: (0,0), (0,1), (1,0), (1,1) are 0 to 3. For x = 3, y = 1 the result is 2 + 8 + 1 = 11. A
// square with a power-of-two side fills its index range without gaps.
std::uint32_t TwiddleIndex(std::uint32_t x, std::uint32_t y) {
    std::uint32_t index = 0;
    for (int k = 0; k < 16; ++k) {
        index |= ((y >> k) & 1u) << (2 * k);
        index |= ((x >> k) & 1u) << (2 * k + 1);
    }
    return index;
}

int MipLevelCount(std::uint32_t width) {
    // Width 1 gives 1, 256 gives 9 and 1024 gives 11. Any other width, such as 100, gives 0, and
    // the mip loop in PvrTextureDecode then fills no level.
    for (int n = 0; n <= 10; ++n)
        if (width == (1u << n)) return n + 1;
    return 0;
}

// --- "PVRT" decoders ---

void LinearCopy(const TexelTarget& dst, TexelSource src, int bytesPerTexel) {
    // Source rows are packed with no padding; the pitch applies to the target alone. The offset
    // advances for each texel of the level, even one PutTexel drops, which keeps later rows
    // aligned.
    std::size_t at = 0;
    for (int y = 0; y < dst.height; ++y) {
        for (int x = 0; x < dst.width; ++x, at += static_cast<std::size_t>(bytesPerTexel)) {
            // The buffer limits bytesPerTexel to 4.
            std::uint8_t texel[4];
            FetchBytes(src, at, texel, bytesPerTexel);
            PutTexel(dst, x, y, texel, bytesPerTexel);
        }
    }
}

void TwiddledCopy(const TexelTarget& dst, TexelSource src, int bytesPerTexel) {
    const int side = dst.width;
    for (int y = 0; y < SquareRows(dst, side); ++y) {
        for (int x = 0; x < side; ++x) {
            std::uint8_t texel[4];
            // The source offset depends on the position alone, so rows cut off by a short level do
            // not disturb the others. Texel (3, 1) at 2 bytes is read from byte 22.
            FetchBytes(src, std::size_t{TwiddleIndex(x, y)} * bytesPerTexel, texel, bytesPerTexel);
            PutTexel(dst, x, y, texel, bytesPerTexel);
        }
    }
}

void VqDecode(const TexelTarget& dst, TexelSource src, int bytesPerTexel) {
    // The data is the full code book followed by the index bytes.
    VqBlocks(dst, Take(src, kVqCodeBookBytes), Skip(src, kVqCodeBookBytes), dst.width, bytesPerTexel);
}

void SmallVqDecode(const TexelTarget& dst, TexelSource src, int bytesPerTexel) {
    const int book = SmallVqBookBytes(dst.width);
    // A width without a known book leaves the level unwritten, since the start of the indices
    // cannot be told.
    if (book == 0) return;
    VqBlocks(dst, Take(src, book), Skip(src, book), dst.width, bytesPerTexel);
}

void Index4Expand(const TexelTarget& dst, TexelSource src, int) {
    const int blocks = dst.width / 2;
    const int rows = std::min(blocks, (dst.height + 1) / 2);
    for (int by = 0; by < rows; ++by) {
        for (int bx = 0; bx < blocks; ++bx) {
            // Two bytes describe a 2 x 2 block, the first its left column and the second its
            // right, upper texel in the low nibble. Bytes 0x21 and 0x43 give 1 3 above 2 4. The
            // values stay 0 to 15, unlike those of Index4TilesExpand, which are spread to 0 to
            // 255.
            const std::size_t pair = std::size_t{TwiddleIndex(bx, by)} * 2;
            const std::uint8_t first = SourceByte(src, pair);
            const std::uint8_t second = SourceByte(src, pair + 1);
            const std::uint8_t texels[4] = {
                static_cast<std::uint8_t>(first & 0xF), static_cast<std::uint8_t>(second & 0xF),
                static_cast<std::uint8_t>(first >> 4), static_cast<std::uint8_t>(second >> 4)};
            PutTexel(dst, 2 * bx, 2 * by, &texels[0], 1);
            PutTexel(dst, 2 * bx + 1, 2 * by, &texels[1], 1);
            PutTexel(dst, 2 * bx, 2 * by + 1, &texels[2], 1);
            PutTexel(dst, 2 * bx + 1, 2 * by + 1, &texels[3], 1);
        }
    }
}

void BumpConvert(const TexelTarget& dst, TexelSource src, int) {
    const int side = dst.width;
    for (int y = 0; y < SquareRows(dst, side); ++y) {
        for (int x = 0; x < side; ++x) {
            // Only the second byte of each 16-bit source texel, its high half, is used.
            const std::uint8_t high = SourceByte(src, std::size_t{TwiddleIndex(x, y)} * 2 + 1);
            // The high byte is the normal's angle from the surface, 255 a full turn.
            const double angle = high * 1.4117647409439087 * 0.01745329238474369;
            // Maps the sine from 1 down to -1 onto 0 to 15, and the cast below truncates. A high
            // byte of 0 gives 7.5 and so 7; 64, just past a quarter turn, gives 0; 191, near three
            // quarters, falls just short of 15 and gives 14.
            const double v = std::clamp((1.0 - std::sin(angle)) * 7.5, 0.0, 15.0);
            const auto n = static_cast<std::uint16_t>(v);
            // Repeats the 4-bit value in all four nibbles: 7 becomes 0x7777. The largest product
            // is 0xFFFF, so it fits.
            const std::uint16_t texel = static_cast<std::uint16_t>(n * 0x1111);
            std::uint8_t bytes[2];
            std::memcpy(bytes, &texel, 2);
            PutTexel(dst, x, y, bytes, 2);
        }
    }
}

void TwiddledMipCopy(const TexelTarget& dst, TexelSource src, int bytesPerTexel, int level, int skip) {
    // Keeps the shifts below in range; level 10 is already the largest side of 1024.
    if (level < 0 || level > 10) return;
    // `skip` bytes come before the 1 x 1 level, and the levels follow from small to large. At 2
    // bytes a texel and skip 2, level 2 starts at 2 + 2 + 8 = 12.
    std::size_t offset = static_cast<std::size_t>(skip);
    for (int k = 0; k < level; ++k)
        offset += std::max<std::size_t>(1, (std::size_t{1} << (2 * k)) * bytesPerTexel);
    TexelTarget own = dst;
    // TwiddledCopy takes its side from the width, so a target wider than this level would
    // otherwise read on into the next level's texels.
    own.width = std::min(dst.width, 1 << level);
    TwiddledCopy(own, Skip(src, offset), bytesPerTexel);
}

void VqMipDecode(const TexelTarget& dst, TexelSource src, int bytesPerTexel, int level) {
    if (level < 0 || level > 10) return;
    VqMipLevel(dst, Take(src, kVqCodeBookBytes), Skip(src, kVqCodeBookBytes), bytesPerTexel, level);
}

void SmallVqMipDecode(const TexelTarget& dst, TexelSource src, int bytesPerTexel, int level, int topWidth) {
    // The book is chosen by the top width, not dst.width: the 16-wide level of a 32-wide texture
    // still shares the 512-byte book.
    const int book = SmallVqMipBookBytes(topWidth);
    if (book == 0 || level < 0 || level > 10) return;
    VqMipLevel(dst, Take(src, book), Skip(src, book), bytesPerTexel, level);
}

// --- "GVRT" decoders ---

std::uint32_t Rgb5a3ToArgbTexel(std::uint16_t v) {
    std::uint32_t a, r, g, b;
    // The top bit chooses the layout: set, an opaque texel with 5 bits a colour; clear, 3 bits of
    // alpha and 4 a colour. 0xFC00 becomes 0xFFFF0000, and 0x3F00 becomes 0x6DFF0000, its alpha
    // being 3 * 255 / 7 = 109. Multiplying before dividing lets the largest field value reach
    // exactly 255.
    if (v & 0x8000) {
        a = 255;
        r = ((v >> 10) & 31u) * 255 / 31;
        g = ((v >> 5) & 31u) * 255 / 31;
        b = (v & 31u) * 255 / 31;
    } else {
        a = ((v >> 12) & 7u) * 255 / 7;
        r = ((v >> 8) & 15u) * 255 / 15;
        g = ((v >> 4) & 15u) * 255 / 15;
        b = (v & 15u) * 255 / 15;
    }
    return a << 24 | r << 16 | g << 8 | b;
}

void CmprBlockToDxt1(const std::uint8_t in[8], std::uint8_t out[8]) {
    // Colour words high byte first become low byte first; each index byte
    // lists its four 2-bit indices the other way round.
    out[0] = in[1];
    // `in` and `out` must be different arrays, as out[0] has been written before in[0] is read
    // here.
    out[1] = in[0];
    out[2] = in[3];
    out[3] = in[2];
    for (int i = 4; i < 8; ++i) {
        const std::uint8_t v = in[i];
        // Reverses the order of the 2-bit fields but not the bits inside them: 0x1B (0, 1, 2, 3)
        // becomes 0xE4 (3, 2, 1, 0). The cast drops what v << 6 pushes above the byte.
        out[i] = static_cast<std::uint8_t>((v >> 6) | ((v >> 2) & 0x0C) | ((v << 2) & 0x30) | (v << 6));
    }
}

void CmprToDxt1(const TexelTarget& dst, TexelSource src) {
    const int blocksX = (dst.width + 3) / 4;
    const int blocksY = (dst.height + 3) / 4;
    // The source comes in 8 x 8 tiles of four 4 x 4 blocks, ordered upper left, upper right, lower
    // left, lower right, while the target wants plain rows of blocks. Both counts are rounded up,
    // so the last tile may hold blocks the level lacks.
    const int tilesX = (dst.width + 7) / 8;
    const int tilesY = (dst.height + 7) / 8;
    std::size_t at = 0;
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            // The offset advances in the loop header so that a block skipped by `continue` still
            // uses up its 8 bytes. A level 20 wide has 5 block columns but 3 tiles, and the third
            // tile's right-hand blocks are passed over.
            for (int sub = 0; sub < 4; ++sub, at += 8) {
                const int bx = 2 * tx + (sub & 1);
                const int by = 2 * ty + (sub >> 1);
                // The block is written straight into the level without PutTexel, so this test has
                // to do the bounding. The pitch here spans one row of 8-byte blocks.
                if (bx >= blocksX || by >= blocksY || static_cast<std::int64_t>(bx + 1) * 8 > dst.pitch)
                    continue;
                std::uint8_t in[8];
                FetchBytes(src, at, in, 8);
                CmprBlockToDxt1(in, dst.bits + static_cast<std::ptrdiff_t>(by) * dst.pitch + bx * 8);
            }
        }
    }
}

void Rgb5a3ToArgb(const TexelTarget& dst, TexelSource src) {
    // Tiles are 4 x 4 texels, 32 bytes each, and partial ones are stored whole. In a level 8 wide,
    // texel (5, 2) is in tile 1 at 32 + 9 * 2 = byte 50; at width 6, columns 6 and 7 are read past
    // and dropped.
    const int tilesX = (dst.width + 3) / 4;
    const int tilesY = (dst.height + 3) / 4;
    std::size_t at = 0;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx)
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x, at += 2)
                    Put32(dst, 4 * tx + x, 4 * ty + y, Rgb5a3ToArgbTexel(SourceBE16(src, at)));
}

void LinearRows(const TexelTarget& dst, TexelSource src) {
    LinearCopy(dst, src, 4);
}

void Index4TilesExpand(const TexelTarget& dst, TexelSource src) {
    const int tilesX = (dst.width + 7) / 8;
    const int tilesY = (dst.height + 7) / 8;
    std::size_t at = 0;
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; x += 2, ++at) {
                    const std::uint8_t pair = SourceByte(src, at);
                    // The high nibble is the left texel. Times 17 spreads 0 to 15 evenly over 0 to
                    // 255: 0xA becomes 0xAA.
                    const std::uint8_t left = static_cast<std::uint8_t>((pair >> 4) * 17);
                    const std::uint8_t right = static_cast<std::uint8_t>((pair & 0xF) * 17);
                    PutTexel(dst, 8 * tx + x, 8 * ty + y, &left, 1);
                    PutTexel(dst, 8 * tx + x + 1, 8 * ty + y, &right, 1);
                }
            }
        }
    }
}

// --- Entries ---

void PvrTextureDecode(qzTextureDesc* desc, const void* data, std::size_t size) {
    if (!desc) return;
    const PvrPixelFormat* pixel = nullptr;
    for (const PvrPixelFormat& f : kPvrPixelFormats)
        if (f.kind == desc->kind) pixel = &f;
    if (!pixel || pixel->format == PixelFormat::None) return;

    // The low 24 bits of the format play no part: a top byte of 3 gives 0x300.
    const std::uint32_t code = (desc->format >> 24) * 0x100;
    const PvrDataFormat* layout = nullptr;
    for (const PvrDataFormat& f : kPvrDataFormats)
        if (f.code == code) layout = &f;
    if (!SidesFit(*desc)) {
        Refuse(desc, "PVRT", "a side is 0 or beyond the largest texture");
        return;
    }
    const bool bump = desc->kind == kPvrBump;
    // A code missing from the table, or a layout with no decoder for this kind, still gets its
    // texture and size; only the writing of texels is left out.
    const PvrDecoder decoder = !layout ? PvrDecoder::None : bump ? layout->bump : layout->decoder;
    // Null data becomes an empty source, which the decoders read as zeros; the "GVRT" entry
    // instead measures it as 0 bytes in its length test.
    const TexelSource src{static_cast<const std::uint8_t*>(data), data ? size : 0};

    // Each level is locked into a lock record of its own on the stack: the
    // render device keeps no shared one, and a record private to the decode
    // cannot be overwritten by a lock elsewhere while the texels are written.
    Texture* texture = MakeTexture(*desc, pixel->format, 0, 0);
    if (texture->IsValid()) {
        if (layout && layout->mipmapped) {
            const int n = MipLevelCount(desc->width);
            // Device levels run from large to small and the data's from small to large. For width
            // 8, n is 4: i = 1 locks level 0 and decodes level 3, and i = 4 locks level 3 and
            // decodes the 1 x 1 level.
            for (int i = 1; i <= n; ++i) {
                TextureLock lock;
                // A level that cannot be locked is passed over alone; the others are unaffected,
                // because each finds its data from its own level number.
                if (!texture->Lock(i - 1, LockMode::Discard, &lock)) continue;
                RunPvrMipDecoder(decoder, TargetOf(lock, *texture), src, pixel->bytes, n - i,
                                 static_cast<int>(desc->width));
                texture->Unlock();
            }
        } else {
            TextureLock lock;
            if (texture->Lock(0, LockMode::NoOverwrite, &lock)) {
                RunPvrDecoder(decoder, TargetOf(lock, *texture), src, pixel->bytes, bump);
                texture->Unlock();
            }
        }
    }
    desc->texture = texture;
    // Counts the top level alone, also for a mipmapped layout: 256 x 256 at 2 bytes gives 131072.
    desc->size = static_cast<std::uint32_t>(LevelBytes(*desc, 8 * pixel->bytes));
}

void GvrTextureDecode(qzTextureDesc* desc, const void* data, std::size_t size) {
    if (!desc) return;
    // The size factor as device bits a texel (0.5, 4 and 1 bytes), and the
    // bits a texel takes in the console data.
    PixelFormat format;
    // deviceBits gives the size stored in the description, and sourceBits the least data the level
    // must have.
    int deviceBits;
    int sourceBits;
    switch (desc->kind) {
    case 0x0E:
        format = PixelFormat::DXT1;
        deviceBits = 4;
        sourceBits = 4;
        break;
    case 5:
        format = PixelFormat::A8R8G8B8;
        deviceBits = 32;
        sourceBits = 16;
        break;
    case 6:
        format = PixelFormat::A8R8G8B8;
        deviceBits = 32;
        sourceBits = 32;
        break;
    case 8:
        format = PixelFormat::A8;
        deviceBits = 8;
        sourceBits = 4;
        break;
    default:
        return;
    }
    if (!SidesFit(*desc)) {
        Refuse(desc, "GVRT", "a side is 0 or beyond the largest texture");
        return;
    }
    // Counts the level's own texels without tile padding. A 6 x 4 level at 16 bits passes with 48
    // bytes although its two tiles span 64; what the data lacks is then read as zeros.
    if (LevelBytes(*desc, sourceBits) > (data ? size : 0)) {
        Refuse(desc, "GVRT", "its texel data is cut short");
        return;
    }
    const auto bytes = static_cast<std::uint32_t>(LevelBytes(*desc, deviceBits));
    const bool chain = (desc->flags & kTexDescFlagMipChain) != 0;
    const TexelSource src{static_cast<const std::uint8_t*>(data), data ? size : 0};

    // The level count is 0 when a chain is wanted, and GenerateMipmaps fills the levels below the
    // top one later; otherwise the texture has a single level.
    Texture* texture = MakeTexture(*desc, format, chain ? 0 : 1, 1);
    TextureLock lock; // a lock record of its own, as in the "PVRT" entry
    if (texture->IsValid() && texture->Lock(0, LockMode::Discard, &lock)) {
        const TexelTarget dst = TargetOf(lock, *texture);
        switch (desc->kind) {
        case 0x0E:
            CmprToDxt1(dst, src);
            break;
        case 5:
            Rgb5a3ToArgb(dst, src);
            break;
        case 6:
            LinearRows(dst, src);
            break;
        // Reached by kind 8 alone, since other kinds have returned from the first switch.
        default:
            Index4TilesExpand(dst, src);
            break;
        }
        // Level 0 must be complete and unlocked before the chain is made from it. With no current
        // device the lower levels are not generated, and the texture is stored all the same.
        texture->Unlock();
        if (chain) {
            if (Magic::RenderCore::RenderDevice* device = Magic::RenderCore::GetCurrentRenderDevice())
                device->GenerateMipmaps(texture);
        }
    }
    desc->texture = texture;
    desc->size = bytes;
}
