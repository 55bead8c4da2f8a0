// The stage select map's demo pictures.
#include "tools/demodata/textures/stage_map_writer.h"

#include "tools/demodata/dll/data_dll.h"
#include "tools/demodata/font_writer.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <cstdint>
#include <vector>

namespace demodata {

namespace {

// Paints the stage map's parts, tiles and wide picture in memory and writes them as two archives
// and one loose DDS file. The parts come from a shared cell list, each cell painted by PaintPart
// according to its number. Tiles and wide picture both sample GroundColour in map coordinates, so
// they show the same ground at different scales. WriteStageMapData wraps the results and stops at
// the first failure.
constexpr std::uint32_t kInk = 0xFFFFFFFFu;
constexpr int kFirstId = 9880;

struct MapCanvas {
    int width, height;
    std::vector<std::uint32_t> pixels;
    // Pixels start at 0, fully transparent, so whatever no part paints stays clear.
    MapCanvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
    // Clips to the canvas, not to a part's cell, so text too wide for its cell runs into the
    // neighbours. Colours replace what was there; alpha is stored, not blended.
    void Fill(int x0, int y0, int w, int h, std::uint32_t colour) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<std::size_t>(y) * width + x] = colour;
    }
    // The four bars lie inside the rectangle, t pixels thick.
    void Frame(int x0, int y0, int w, int h, int t, std::uint32_t colour) {
        Fill(x0, y0, w, t, colour);
        Fill(x0, y0 + h - t, w, t, colour);
        Fill(x0, y0, t, h, colour);
        Fill(x0 + w - t, y0, t, h, colour);
    }
    // Text in the 3 x 5 pixel font, centred in the cell, blocks of `block`.
    void Text(const std::string& text, int x0, int y0, int w, int h, int block, std::uint32_t colour) {
        // A character advances four blocks, three of glyph and one of gap, and the last gap is
        // dropped: "KART" at block 3 is 4 * 12 - 3 = 45 pixels wide.
        const int tw = static_cast<int>(text.size()) * 4 * block - block;
        int x = x0 + (w - tw) / 2;
        const int y = y0 + (h - 5 * block) / 2;
        for (char c : text) {
            // A space draws nothing but still advances below.
            if (c != ' ') {
                // The glyph is read as 15 characters, row by row, with '1' for a set block.
                const char* rows = PixelFontRows(static_cast<unsigned char>(c));
                for (int r = 0; r < 5; ++r)
                    for (int col = 0; col < 3; ++col)
                        if (rows[r * 3 + col] == '1') Fill(x + col * block, y + r * block, block, block, colour);
            }
            x += 4 * block;
        }
    }
};

// The map's entries by banner (parts 8 + entry and 41 + entry).
constexpr int kBannerStages[33] = {23, 28, 25, 26, 21, 18, 12, 9,  16, 11, 8,  10, 6,  4,  3,  5,  7,
                                   31, 70, 14, 70, 17, 90, 13, 22, 24, 43, 32, 27, 34, 40, 30, 44};

std::string BannerText(int entry) {
    // Entry must be 0 to 32; it is not checked here. Entry 7 is stage 9 and reads "STAGE 09",
    // since two digits are always built.
    const int stage = kBannerStages[entry];
    if (stage == 31) return "BONUS";
    if (stage == 70) return "KART";
    if (stage == 90) return "GARDEN";
    return std::string("STAGE ") + static_cast<char>('0' + stage / 10) + static_cast<char>('0' + stage % 10);
}

void PaintPart(MapCanvas& c, int p, int x, int y, int w, int h) {
    static const std::uint32_t kIconColours[8] = {0xFF3060C0u, 0xFFC04040u, 0xFFC0A020u, 0xFF40A040u,
                                                  0xFFA040C0u, 0xFF40A0C0u, 0xFFC07020u, 0xFF30A060u};
    static const char* const kRanks[6] = {"A", "B", "C", "D", "E", "-"};
    static const char* const kValues[4] = {"TIME", "RINGS", "SCORE", "PLAYS"};
    // The tests run upward, so each branch's lower bound is the previous branch's upper one;
    // reordering them would send parts to the wrong branch.
    if (p < 8) {
        c.Fill(x + 4, y + 4, w - 8, h - 8, kIconColours[p]);
        c.Frame(x + 4, y + 4, w - 8, h - 8, 3, kInk);
        // The name in letters two pixels a block, a long one on two lines.
        const std::string name = StageMapIconName(p);
        // At block 2 a name takes 8 pixels a letter less the last gap, so "BRAWLKIN" needs 62 and
        // fits only cells at least 72 wide.
        if (static_cast<int>(name.size()) * 8 - 2 <= w - 10) {
            c.Text(name, x, y, w, h, 2, kInk);
        } else {
            // Rounding up gives the first line the odd letter: "VEXON" splits into "VEX" and "ON".
            // The lines sit 14 pixels apart, leaving 4 between glyphs 10 high.
            const std::size_t half = (name.size() + 1) / 2;
            c.Text(name.substr(0, half), x, y - 7, w, h, 2, kInk);
            c.Text(name.substr(half), x, y + 7, w, h, 2, kInk);
        }
    } else if (p < 74) {
        c.Fill(x, y + 2, w, h - 4, 0xC0202040u);
        // Two runs of 33 share the same texts: parts 8 and 41 both give entry 0, "STAGE 23".
        c.Text(BannerText((p - 8) % 33), x, y, w, h, 3, kInk);
    } else if (p < 79) {
        c.Fill(x + 6, y + 6, w - 12, h - 12, 0xFF2050A0u);
        // Parts 74 to 78 become the digits 1 to 5.
        c.Text(std::string(1, static_cast<char>('1' + p - 74)), x, y, w, h, 6, kInk);
    } else if (p < 83) {
        c.Fill(x + 6, y + 6, w - 12, h - 12, 0xFF505050u);
        c.Text("X", x, y, w, h, 6, 0xFFA0A0A0u);
    } else if (p < 89) {
        // Part 88 is the dash, greyed to stand apart from the letters A to E.
        c.Text(kRanks[p - 83], x, y, w, h, 8, p == 88 ? 0xFF808080u : 0xFFFFE040u);
    } else if (p == 89) {
        c.Fill(x, y + 28, w, 8, kInk);
    } else if (p == 90) {
        c.Frame(x + 2, y + 2, w - 4, h - 4, 5, 0xFFFFE040u);
    } else if (p < 94) {
        c.Fill(x, y, w, h, 0xC0101828u);
        c.Frame(x, y, w, h, 2, 0xFF6080C0u);
    } else if (p < 102) {
        // The four words are used twice: parts 94 and 98 both read "TIME".
        c.Text(kValues[(p - 94) % 4], x, y, w, h, 3, kInk);
    } else {
        c.Text("EMBLEMS", x, y, w, h, 3, kInk);
    }
}

// The map's ground by map x (0 to 2238): one tint per area.
std::uint32_t GroundColour(int mapX, int mapY) {
    static const std::uint32_t kAreas[4] = {0xFF2E5A2Eu, 0xFF6A5A30u, 0xFF30506Au, 0xFF503060u};
    // The area edges are multiples of 64, so they coincide with grid lines.
    const int area = mapX < 640 ? 0 : mapX < 1280 ? 1 : mapX < 1920 ? 2 : 3;
    // A line shows only where a sample lands exactly on a multiple of 64. A 256-wide tile steps 4
    // map pixels a texel, so its lines fall on every 16th texel.
    const bool line = mapX % 64 == 0 || mapY % 64 == 0;
    return line ? 0xFF90A090u : kAreas[area];
}

} // namespace

std::string StageMapIconName(int part) {
    // Who plays the stage an icon stands for (the character icons), the
    // bonus stage and the garden: the garden's row shows the heroes who go in.
    static const char* const kNames[8] = {"GORVAK", "BRAWLKIN", "BONUS", "SORLA", "UMBRIX", "VEXON", "KITSO", "GARDEN"};
    // The range check comes before the lookup, so any part outside 0 to 7 gives an empty string.
    return part >= 0 && part < 8 ? kNames[part] : std::string();
}

Bytes StageMapPartsPicture() {
    MapCanvas c(DEMO_STAGEMAP_WIDTH, DEMO_STAGEMAP_HEIGHT);
// Expanded once per list entry. It paints the whole cell (cw, ch) and ignores the entry's other
// sizes and offsets; it also refers to the canvas by the name c.
#define STAGEMAP_PAINT(p, x, y, cw, ch, w, h, ax, ay) PaintPart(c, p, x, y, cw, ch);
    DEMO_STAGEMAP_PART_LIST(STAGEMAP_PAINT)
#undef STAGEMAP_PAINT
    return DdsArgb(c.pixels, DEMO_STAGEMAP_WIDTH, DEMO_STAGEMAP_HEIGHT);
}

Bytes StageMapTilePicture(int i) {
    // Where the map draws each tile (its x at scroll 0) and how large.
    static const int kTileX[18] = {1024, 768, 512, 256, 0, 1024, 768, 512, 256, 0, 1664, 1408, 1664, 1408,
                                   1280, 1280, 1280, 1280};
    static const int kTileY[18] = {0, 0, 0, 0, 0, 256, 256, 256, 256, 256, 0, 0, 256, 256, 0, 128, 256, 384};
    // The last four tiles cover 128 map pixels, the others 256. The index must be 0 to 17, as the
    // tables are read unchecked.
    const int side = i >= 14 ? 128 : 256;
    MapCanvas c(64, 64);
    // Texels are scaled to map pixels from the tile's origin: texel 32 of tile 2 samples 512 + 32
    // * 256 / 64 = 640, the start of the second area.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            c.pixels[static_cast<std::size_t>(y) * 64 + x] =
                GroundColour(kTileX[i] + x * side / 64, kTileY[i] + y * side / 64);
    return DdsArgb(c.pixels, 64, 64);
}

Bytes StageMapWidePicture() {
    constexpr int kWidth = 1120, kHeight = 240;
    MapCanvas c(kWidth, kHeight);
    // Multiplying before dividing keeps the integer scale accurate: column 560 samples map x 1119.
    // Rows step by 2, covering a map height of 480.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            c.pixels[static_cast<std::size_t>(y) * kWidth + x] = GroundColour(x * 2238 / kWidth, y * 2);
    return DdsArgb(c.pixels, kWidth, kHeight);
}

bool WriteStageMapData(const std::string& root) {
    // Takes the DDS bytes by value and moves them into the record, so a temporary passed in need
    // not be copied again.
    auto picture = [](const std::string& name, int id, std::uint32_t w, std::uint32_t h, Bytes dds) {
        ReplacementPicture p;
        p.record.picture = name;
        p.record.id = id;
        p.record.words[2] = 6;
        p.record.words[3] = w;
        p.record.words[4] = h;
        p.record.words[5] = w * h * 4;
        p.dds = std::move(dds);
        return p;
    };
    if (!WriteReplacementPak(root + "prs", "stageMap",
                             {picture("stagemap_parts", kFirstId, DEMO_STAGEMAP_WIDTH, DEMO_STAGEMAP_HEIGHT,
                                      StageMapPartsPicture())}))
        return false;
    std::vector<ReplacementPicture> tiles;
    // Tile i gets id 9881 + i, directly after the parts picture's 9880, so the last tile has 9898.
    for (int i = 0; i < 18; ++i)
        tiles.push_back(picture("stagemap_bg" + std::to_string(i), kFirstId + 1 + i, 64, 64, StageMapTilePicture(i)));
    if (!WriteReplacementPak(root + "prs", "stageMapBG", tiles)) return false;
    // Written as a plain DDS file rather than an archive, and only once both archives have
    // succeeded.
    return WriteFile(root + "QXV/stageMapBG/StageMap.dds", StageMapWidePicture());
}

} // namespace demodata
