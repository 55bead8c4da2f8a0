// The demo fonts: a 3 x 5 pixel font (digits, letters, a little punctuation)
// scaled into 24 x 24 cells; codes without a shape get a small box.
#include "tools/demodata/font_writer.h"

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
    {')', "100010010010100"}, {'/', "001001010100100"},
};
const char* const kBox = "000111101111000";

const char* ShapeOf(int code) { return PixelFontRows(code); }

// Each shape pixel becomes a 3 x 4 block, one pixel in from the left and two
// down from the top of the cell.
void PutCell(Bytes& out, const char* rows) {
    std::uint32_t cell[kFontCell * kFontCell] = {};
    if (rows) {
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                if (rows[r * 3 + c] == '1')
                    for (int y = 0; y < 4; ++y)
                        for (int x = 0; x < 3; ++x) cell[(2 + r * 4 + y) * kFontCell + 1 + c * 3 + x] = kFontInk;
    }
    for (std::uint32_t px : cell) PutLE32(out, px);
}

} // namespace

const char* PixelFontRows(int code) {
    if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
    for (const Shape& s : kShapes)
        if (s.code == code) return s.rows;
    return kBox;
}

Bytes AsciiFontFile(int lastCode) {
    Bytes out;
    for (int code = 0x20; code <= lastCode; ++code) PutCell(out, code == 0x20 ? nullptr : ShapeOf(code));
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
        PutCell(out, rows);
    }
    return out;
}

bool WriteFonts(const std::string& root) {
    return WriteFile(root + "efmsgfont_kanji24.bin", KanjiFontFile()) &&
           WriteFile(root + "efmsgfont_ascii24S.bin", AsciiFontFile(0xFF)) &&
           WriteFile(root + "efmsgfont_ascii24E.bin", AsciiFontFile(0x7F));
}

} // namespace demodata
