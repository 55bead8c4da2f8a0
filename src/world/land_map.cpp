// The land value map: a small 1, 4 or 8 bit BMP whose palette colours carry
// zone bits; the land draw list reads the value under the camera. Every size
// in the file is checked against the file before it is used.
#include <cstring>

#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/core/file_ctl.h"
#include "src/core/prs.h"
#include "src/world/land.h"

namespace {
// Loads the land bitmap into two heap blocks, packed pixel rows and one value per palette entry,
// and answers which value lies under a world x, z. LandMapLoad frees the old map, checks the
// header and sizes, and only then allocates, so a failed load leaves no map. LandMapLookup turns a
// position into a cell, the cell into a palette index and the index into its value. The functions
// share g_map, and LandMapLoaded is raised only once it is filled.
constexpr const char* kSource = "land";
constexpr std::size_t kMapFileMax = 0x100000;

struct ValueMap {
    std::uint8_t* pixels;
    std::uint32_t* values;
    int width, height, bits, stride, paletteCount;
    float originX, originZ, cellWidth, cellDepth;
};
ValueMap g_map = {nullptr, nullptr, 0, 0, 4, 0, 0, 0.0f, 0.0f, 50.0f, 50.0f};

std::uint32_t U32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

int Fail(const char* fileName, const char* why) {
    QXVLog("land map %s not loaded: %s\n", fileName, why);
    return 0;
}
} // namespace

int LandMapLoaded;

int LandMapLoad(const char* fileName, const LandMapColour* colours, int colourCount, const float origin[3],
                const float cellSize[3]) {
    LandMapFree();
    unsigned char* scratch = FileScratchArea();
    if (!scratch || !fileName) return 0;
    unsigned char* raw = scratch;
    // The scratch area is used as two halves of 0x100000 bytes, packed file first and decoded
    // bitmap second, so it must hold at least 0x200000.
    unsigned char* data = scratch + kMapFileMax;
    int size = 0;
    char prsName[260];
    // At most 255 characters are kept, so that the four of the suffix and the terminator fill the
    // 260 exactly.
    std::strncpy(prsName, fileName, sizeof prsName - 5);
    prsName[sizeof prsName - 5] = '\0';
    if (char* dot = std::strchr(prsName, '.')) *dot = '\0';
    std::strcat(prsName, ".prs");
    int rawSize = 0;
    std::size_t written = 0;
    if (FileReadToBuffer(prsName, raw, kMapFileMax, &rawSize) == 0 &&
        PrsDecode(raw, static_cast<std::size_t>(rawSize), data, kMapFileMax, &written) == kPrsOk && written > 0) {
        size = static_cast<int>(written);
    } else if (FileReadToBuffer(fileName, data, kMapFileMax, &size) != 0 || size <= 0) {
        return 0;
    }

    const auto* b = data;
    const std::size_t n = static_cast<std::size_t>(size);
    if (n < 54) return Fail(fileName, "shorter than a bitmap header");
    const std::uint32_t offset = U32(b + 10);
    const std::int32_t width = static_cast<std::int32_t>(U32(b + 18));
    const std::int32_t height = static_cast<std::int32_t>(U32(b + 22));
    const int bits = U16(b + 28);
    std::uint32_t used = U32(b + 46);
    if (bits != 1 && bits != 4 && bits != 8) return Fail(fileName, "not 1, 4 or 8 bits per pixel");
    // A top-down bitmap has a negative height and is refused here, so row 0 of the kept pixels is
    // the bottom row of the picture.
    if (width <= 0 || height <= 0 || width > 0x8000 || height > 0x8000) return Fail(fileName, "bad size");
    const std::uint32_t full = 1u << bits;
    // A count of 0 means the full palette, 16 entries at 4 bits; a larger count is cut to what a
    // pixel can index.
    if (used == 0 || used > full) used = full;
    if (54 + 4 * static_cast<std::size_t>(used) > n) return Fail(fileName, "palette beyond the file");
    // Rows are kept packed; a bitmap's rows are stored padded to four bytes,
    // so each is read from its padded place rather than as if the file were
    // packed (which would shear every row after the first of a picture whose
    // width needs fill bytes).
    const int packed = (width * bits + 7) / 8;
    // Ten pixels at 4 bits take 5 packed bytes, but (40 + 31) / 32 * 4 = 8 in the file.
    const int fileStride = (width * bits + 31) / 32 * 4;
    if (offset > n || static_cast<std::size_t>(fileStride) * height > n - offset)
        return Fail(fileName, "pixels beyond the file");

    auto* pixels = static_cast<std::uint8_t*>(MemAllocTagged(static_cast<std::size_t>(packed) * height, kSource, 60));
    if (!pixels) return 0;
    auto* values = static_cast<std::uint32_t*>(MemCallocTagged(used, sizeof(std::uint32_t), kSource, 62));
    if (!values) {
        MemFreeTagged(pixels, kSource, 64);
        return 0;
    }
    for (int row = 0; row < height; ++row)
        std::memcpy(pixels + static_cast<std::size_t>(row) * packed, b + offset + static_cast<std::size_t>(row) * fileStride,
                    static_cast<std::size_t>(packed));
    for (std::uint32_t i = 0; i < used; ++i) {
        const std::uint8_t* e = b + 54 + 4 * i;
        const std::uint32_t rgb = static_cast<std::uint32_t>(e[2]) << 16 | e[1] << 8 | e[0];
        // The first matching colour wins; an entry without a match, or a null table, leaves the
        // zero from the calloc.
        for (int k = 0; colours && k < colourCount; ++k) {
            if ((colours[k].colour & 0xFFFFFF) == rgb) {
                values[i] = colours[k].value;
                break;
            }
        }
    }
    g_map = {pixels, values, width, height, bits, packed, static_cast<int>(used),
             origin[0], origin[2], cellSize[0], cellSize[2]};
    LandMapLoaded = 1;
    return 1;
}

// Nulling the pointers lets this run with no map loaded or twice in a row, as happens when
// LandMapLoad calls it first.
void LandMapFree() {
    if (g_map.pixels) MemFreeTagged(g_map.pixels, kSource, 90);
    if (g_map.values) MemFreeTagged(g_map.values, kSource, 91);
    g_map.pixels = nullptr;
    g_map.values = nullptr;
    LandMapLoaded = 0;
}

std::uint32_t LandMapLookup(std::uint32_t fallback, float x, float z) {
    if (!LandMapLoaded) return 0xFFFFFFFFu;
    if (!g_map.pixels || !g_map.values) return fallback;
    const float u = (x - g_map.originX) / g_map.cellWidth;
    // Rows count toward falling z for a positive cell depth: with origin 100 and depth 50, z = 20
    // gives v = 1.6, so row 1.
    const float v = (z - g_map.originZ) / -g_map.cellDepth;
    // Tested before the casts, which cut toward zero and would take u = -0.5 as column 0. The
    // negated form also sends a NaN to the fallback.
    if (!(u >= 0.0f && u < static_cast<float>(g_map.width) && v >= 0.0f && v < static_cast<float>(g_map.height)))
        return fallback;
    const int col = static_cast<int>(u), row = static_cast<int>(v);
    const std::uint8_t* line = g_map.pixels + static_cast<std::size_t>(row) * g_map.stride;
    int index;
    switch (g_map.bits) {
    // The leftmost pixel sits in the high bit: column 10 is byte 1 shifted right by 5.
    case 1: index = line[col >> 3] >> (7 - (col & 7)) & 1; break;
    case 4: index = (col & 1) ? line[col >> 1] & 0xF : line[col >> 1] >> 4; break;
    default: index = line[col]; break;
    }
    return index < g_map.paletteCount ? g_map.values[index] : fallback;
}
