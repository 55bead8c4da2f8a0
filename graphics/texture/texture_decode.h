// Console texture decoding: the older console's "PVRT" textures (twiddled,
// vector-quantised, palette-index and bump formats) and the newer console's
// "GVRT" textures (tiled compressed blocks, RGB5A3, 32-bit colour, 4-bit
// index) turned into device textures. Every decoder stays inside both the
// source bytes it is given and the locked level it writes: a short source
// leaves the rest of the level zero, and nothing is written past a row's end
// or the level's last row.
#pragma once
#include <cstddef>
#include <cstdint>

struct qzTextureDesc;

// A locked level: rows `pitch` bytes apart, `width` x `height` texels (for
// block-compressed levels the rows are rows of 4 x 4 blocks).
struct TexelTarget {
    std::uint8_t* bits;
    std::int32_t pitch;
    std::int32_t width;
    std::int32_t height;
};

// The texel data the decoder reads from.
struct TexelSource {
    const std::uint8_t* data;
    std::size_t size;
};

// Index of texel (x, y) in a twiddled square: bits of y at even positions,
// bits of x at odd positions.
std::uint32_t TwiddleIndex(std::uint32_t x, std::uint32_t y);
// Mip levels of a square of this width (log2 width + 1), 0 for other widths.
int MipLevelCount(std::uint32_t width);

// The two entries: make the device texture of the description from `data`,
// store it and the top level's byte size in the description. Kinds and data
// formats without a decoder make no texture or leave it unwritten.
void PvrTextureDecode(qzTextureDesc* desc, const void* data, std::size_t size);
void GvrTextureDecode(qzTextureDesc* desc, const void* data, std::size_t size);

// "PVRT" decoders of one level.
void LinearCopy(const TexelTarget& dst, TexelSource src, int bytesPerTexel);
void TwiddledCopy(const TexelTarget& dst, TexelSource src, int bytesPerTexel);
void VqDecode(const TexelTarget& dst, TexelSource src, int bytesPerTexel);
// Small VQ with the code book size of a single-level texture of dst.width.
void SmallVqDecode(const TexelTarget& dst, TexelSource src, int bytesPerTexel);
void Index4Expand(const TexelTarget& dst, TexelSource src, int bytesPerTexel);
void BumpConvert(const TexelTarget& dst, TexelSource src, int bytesPerTexel);
// Mip forms: `level` counts from the 1 x 1 level (dst is 2^level square);
// `skip` is the bytes before the first level (2, or 6 for data format 0x1200).
void TwiddledMipCopy(const TexelTarget& dst, TexelSource src, int bytesPerTexel, int level, int skip);
void VqMipDecode(const TexelTarget& dst, TexelSource src, int bytesPerTexel, int level);
// `topWidth` picks the mipmapped code book size (16 or 32).
void SmallVqMipDecode(const TexelTarget& dst, TexelSource src, int bytesPerTexel, int level, int topWidth);

// "GVRT" tile decoders.
void CmprToDxt1(const TexelTarget& dst, TexelSource src);
void Rgb5a3ToArgb(const TexelTarget& dst, TexelSource src);
void LinearRows(const TexelTarget& dst, TexelSource src);
void Index4TilesExpand(const TexelTarget& dst, TexelSource src);

// One RGB5A3 texel as A8R8G8B8, and one CMPR sub-block made a DXT1 block.
std::uint32_t Rgb5a3ToArgbTexel(std::uint16_t v);
void CmprBlockToDxt1(const std::uint8_t in[8], std::uint8_t out[8]);
