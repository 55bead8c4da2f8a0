// The demo fonts: a 3 x 5 pixel font (digits, letters, a little punctuation)
// scaled into 24 x 24 cells to each code's advance; codes without a shape get
// a small box.
#include "tools/demodata/font_writer.h"

#include "src/text/font_advance.h"

#include <algorithm>
#include <cstring>

namespace demodata {

namespace {

struct Shape {
    char code;
    const char* rows; // 5 rows of 3 pixels, '1' = ink
};

const Shape kShapes[] = {
    {'0', "111101101101111"}, {'1', "010110010010111"}, {'2', "111001111100111"}, {'3', "111001111001111"},
    {'4', "101101111001001"}, {'5', "111100111001111"}, {'6', "111100111101111"}, {'7', "111001001001001"},
    {'8', "111101111101111"}, {'9', "111101111001111"}, {'A', "010101111101101"}, {'B', "110101110101110"},
    {'C', "011100100100011"}, {'D', "110101101101110"}, {'E', "111100110100111"}, {'F', "111100110100100"},
    {'G', "011100101101011"}, {'H', "101101111101101"}, {'I', "111010010010111"}, {'J', "001001001101010"},
    {'K', "101101110101101"}, {'L', "100100100100111"}, {'M', "101111111101101"}, {'N', "110101101101101"},
    {'O', "010101101101010"}, {'P', "110101110100100"}, {'Q', "010101101110011"}, {'R', "110101110101101"},
    {'S', "011100010001110"}, {'T', "111010010010010"}, {'U', "101101101101111"}, {'V', "101101101101010"},
    {'W', "101101111111101"}, {'X', "101101010101101"}, {'Y', "101101010010010"}, {'Z', "111001010100111"},
    {'.', "000000000000010"}, {',', "000000000010100"}, {'!', "010010010000010"}, {'?', "111001010000010"},
    {':', "000010000010000"}, {'-', "000000111000000"}, {'\'', "010010000000000"}, {'(', "001010010010001"},
    {')', "100010010010100"}, {'/', "001001010100100"}, {'&', "010101110101011"}, {'%', "101001010100101"},
    // The small letters that are not small capitals: a dotted i and j, and an
    // l as tall as a capital.
    {'i', "010000010010010"}, {'j', "001000001101010"}, {'l', "010010010010010"},
};
const char* const kBox = "000111101111000";

const char* ShapeOf(int code) { return PixelFontRows(code); }

// A glyph's ink is the shape scaled into the cell: 4-pixel rows from y 2 for
// capitals and everything else, 3-pixel rows from y 7 for small letters (so
// both stand on y 22), and the three columns spread from x 1 over the glyph's
// advance less three pixels (at most 18). So the ink ends left of the advance
// and the next glyph's cell, copied whole, never cuts into it. Where that
// leaves under six pixels (i, l, 1, the stops) the three columns fold into
// one two pixels wide, so that the stem survives a scaled-down drawing. A
// glyph whose advance is under four pixels gets no ink. Each ink pixel casts
// a dark pixel one down and to the right: a text drawn in a colour close to
// what lies behind it (the map's blue prompt on its blue band) keeps an edge.
// The shadow stays inside the advance and the cell as the ink does.
void PutCell(Bytes& out, const char* rows, int advance, bool small) {
    std::uint32_t cell[kFontCell * kFontCell] = {};
    if (rows && advance >= 4) {
        const int inkWidth = std::min(advance - 3, 18);
        const bool narrow = inkWidth < 6;
        const int rowHeight = small ? 3 : 4;
        const int top = small ? 7 : 2;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c) {
                if (rows[r * 3 + c] != '1') continue;
                const int x0 = narrow ? 1 : 1 + c * inkWidth / 3;
                const int x1 = narrow ? 3 : 1 + (c + 1) * inkWidth / 3;
                for (int y = 0; y < rowHeight; ++y)
                    for (int x = x0; x < x1; ++x) cell[(top + r * rowHeight + y) * kFontCell + x] = kFontInk;
            }
        for (int y = kFontCell - 2; y >= 0; --y)
            for (int x = kFontCell - 2; x >= 0; --x) {
                std::uint32_t& below = cell[(y + 1) * kFontCell + x + 1];
                if (cell[y * kFontCell + x] == kFontInk && below != kFontInk) below = kFontShadow;
            }
    }
    for (std::uint32_t px : cell) PutLE32(out, px);
}

bool IsSmallLetter(int code) { return code >= 'a' && code <= 'z'; }
// Small letters drawn at the small capitals' height: all but the l.
bool IsShort(int code) { return IsSmallLetter(code) && code != 'l'; }

} // namespace

const char* PixelFontRows(int code) {
    for (const Shape& s : kShapes)
        if (s.code == code) return s.rows;
    if (code >= 'a' && code <= 'z') return PixelFontRows(code - ('a' - 'A'));
    return kBox;
}

int AsciiGlyphAdvance(int code, int lastCode) {
    if (lastCode > 0x7F) return FontAdvanceTableB[code - 0x20] + 1;
    // The Japanese slot's letters take the full-width letters' advances.
    if ((code >= 'A' && code <= 'Z') || IsSmallLetter(code)) return FontAdvanceTableK[code + 155];
    return FontAdvanceTableA[code - 0x20] + 1;
}

Bytes AsciiFontFile(int lastCode) {
    Bytes out;
    for (int code = 0x20; code <= lastCode; ++code)
        PutCell(out, code == 0x20 ? nullptr : ShapeOf(code), AsciiGlyphAdvance(code, lastCode), IsShort(code));
    return out;
}

Bytes KanjiFontFile(int cells) {
    Bytes out;
    for (int i = 0; i < cells; ++i) {
        const char* rows = kBox;
        if (i == 0) rows = nullptr; // the full-width space
        else if (i >= 203 && i <= 212) rows = ShapeOf('0' + i - 203);
        else if (i >= 220 && i <= 245) rows = ShapeOf('A' + i - 220);
        else if (i >= 252 && i <= 277) rows = ShapeOf('A' + i - 252);
        const int advance = (i < kKanjiGlyphs ? FontAdvanceTableK[i] : 22) + 1;
        PutCell(out, rows, advance, i >= 252 && i <= 277);
    }
    return out;
}

bool WriteFonts(const std::string& root) {
    return WriteFile(root + "efmsgfont_kanji24.bin", KanjiFontFile()) &&
           WriteFile(root + "efmsgfont_ascii24S.bin", AsciiFontFile(0xFF)) &&
           WriteFile(root + "efmsgfont_ascii24E.bin", AsciiFontFile(0x7F));
}

} // namespace demodata
