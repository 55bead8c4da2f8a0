// Console texture files: single textures ("GBIX" + "GVRT"/"PVRT" chunks) and
// texture archives ("GVMH"/"PVMH" header chunk, then the textures), with the
// texel encodings the demo pictures use. Chunk sizes are stored low byte
// first (as the game reads them); every field inside a chunk high byte first.
#pragma once
#include "tools/demodata/demo_files.h"

#include <cstdint>
#include <vector>

namespace demodata {

// Console format numbers of "GVRT" textures and flag bits of their byte +10.
enum : std::uint8_t { kGvrRgb5a3 = 5, kGvrArgb32 = 6, kGvrCi4 = 8, kGvrCmpr = 0x0E };
constexpr std::uint8_t kGvrFlagPalette = 2;
// "PVRT" pixel formats (byte +8) and data formats (byte +9).
enum : std::uint8_t {
    kPvrArgb1555 = 0,
    kPvrRgb565 = 1,
    kPvrArgb4444 = 2,
    kPvrBump = 4,
    kPvrIndex4 = 5,
    kPvrIndex8 = 6
};
enum : std::uint8_t {
    kPvrTwiddled = 1,
    kPvrTwiddledMip = 2,
    kPvrVq = 3,
    kPvrIndex4Twiddled = 5,
    kPvrLinear = 9
};

struct ConsoleTexture {
    bool pvr = false;        // "PVRT" (else "GVRT")
    std::uint8_t format = 0; // GVRT: console format number; PVRT: pixel format
    std::uint8_t flags = 0;  // GVRT: byte +10; PVRT: data format
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    Bytes texels;
    std::int32_t globalIndex = -1; // a "GBIX" chunk goes first when not -1
};

// The texture's chunks: "GBIX" (when it has an index), then "GVRT"/"PVRT".
Bytes ConsoleTextureFile(const ConsoleTexture& texture);

// Header flag bits of an archive: 1 names, 2 formats, 4 sizes, 8 global indices.
constexpr std::uint16_t kArchiveNames = 1, kArchiveFormats = 2, kArchiveSizes = 4, kArchiveIndices = 8;
// An archive ("GVMH" unless the first texture is a "PVRT") of the textures,
// each entry filled as `flags` asks (names "tex<n>"). `count` overrides the
// entry count the header states (-1: the number of textures).
Bytes ConsoleTextureArchive(const std::vector<ConsoleTexture>& textures, std::uint16_t flags, int count = -1);

// Texel encodings from 0xAARRGGBB pictures (top row first, width x height).
// RGB5A3 in 4 x 4 tiles: opaque texels as 1-5-5-5, the others as 0-3-4-4-4.
Bytes EncodeRgb5a3(const std::vector<std::uint32_t>& argb, int width, int height);
// 4-bit indices in 8 x 8 tiles, two a byte, high nibble first.
Bytes EncodeCi4(const std::vector<std::uint8_t>& indices, int width, int height);
// Compressed blocks in 8 x 8 tiles of four sub-blocks, each block one solid
// colour (the top-left texel of its 4 x 4 area) as RGB565.
Bytes EncodeCmprSolid(const std::vector<std::uint32_t>& argb, int width, int height);
// A square picture of 16-bit texels in twiddled order.
Bytes EncodeTwiddled16(const std::vector<std::uint16_t>& texels, int side);

} // namespace demodata
