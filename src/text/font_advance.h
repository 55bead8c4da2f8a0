// The advances of the message fonts' glyphs, in pixels before the letter
// spacing: the 1-byte codes of the Japanese slot (0x20 to 0x7F) and of the
// other slots (0x20 to 0xFF), and the 2-byte glyphs by index. The font files
// are drawn to fit them: a glyph's ink stays left of its advance, since each
// glyph cell is copied whole over its neighbour's right edge.
#pragma once
#include <cstdint>

inline constexpr int kKanjiGlyphs = 3423;

// clang-format off
inline constexpr std::int8_t FontAdvanceTableA[96] = {
    4, 5, 7, 14, 14, 18, 17, 4, 7, 8, 10, 14, 6, 9, 4, 10,
    13, 7, 13, 12, 14, 12, 13, 12, 13, 13, 5, 5, 12, 14, 11, 12,
    18, 17, 14, 16, 15, 13, 13, 16, 14, 4, 11, 13, 11, 20, 14, 16,
    13, 17, 15, 14, 14, 14, 16, 21, 15, 15, 14, 6, 10, 6, 13, 17,
    6, 12, 12, 12, 13, 12, 10, 12, 12, 5, 7, 12, 4, 17, 12, 12,
    12, 12, 10, 11, 10, 12, 12, 18, 12, 13, 12, 8, 4, 9, 10, 8,
};
inline constexpr std::int8_t FontAdvanceTableB[224] = {
    9, 5, 7, 14, 14, 18, 17, 4, 7, 8, 10, 14, 6, 9, 5, 10,
    13, 7, 13, 13, 14, 12, 13, 12, 13, 13, 5, 5, 12, 14, 11, 12,
    19, 17, 14, 16, 15, 14, 13, 16, 14, 4, 11, 14, 12, 20, 15, 16,
    14, 17, 15, 13, 14, 13, 16, 21, 15, 15, 14, 6, 9, 6, 12, 17,
    7, 12, 12, 12, 13, 12, 10, 12, 12, 5, 7, 12, 4, 17, 12, 12,
    12, 12, 10, 11, 10, 12, 12, 18, 12, 13, 13, 8, 4, 9, 10, 0,
    18, 0, 5, 13, 8, 20, 11, 11, 10, 22, 14, 11, 21, 0, 12, 0,
    0, 6, 5, 8, 8, 7, 14, 23, 11, 18, 11, 10, 20, 0, 14, 15,
    0, 5, 12, 16, 13, 14, 4, 17, 21, 18, 8, 13, 13, 14, 18, 18,
    7, 21, 8, 9, 7, 12, 23, 7, 7, 6, 9, 13, 12, 12, 12, 12,
    17, 17, 17, 17, 17, 17, 21, 16, 14, 13, 13, 13, 7, 8, 10, 9,
    17, 15, 16, 16, 16, 16, 16, 16, 16, 13, 13, 13, 13, 15, 13, 12,
    12, 12, 12, 12, 12, 12, 20, 12, 12, 12, 12, 12, 7, 7, 9, 9,
    12, 12, 12, 12, 12, 12, 12, 17, 12, 12, 12, 12, 12, 13, 12, 13,
};
// clang-format on

// The 2-byte codes' default advance: the full-width cell with a little room.
inline constexpr std::int8_t kKanjiDefaultAdvance = 22;

inline constexpr std::int8_t kFullWidthUpper[26] = {20, 17, 18, 18, 15, 14, 19, 16, 5,  14, 16, 14, 20,
                                                    16, 19, 16, 19, 17, 16, 16, 16, 18, 23, 16, 18, 16};
inline constexpr std::int8_t kFullWidthLower[26] = {14, 14, 14, 14, 15, 10, 14, 13, 5,  6,  13, 4,  19,
                                                    13, 15, 14, 14, 9,  14, 10, 13, 14, 20, 13, 14, 13};

struct KanjiAdvanceTable {
    std::int8_t v[kKanjiGlyphs];
    constexpr KanjiAdvanceTable() : v() {
        for (int i = 0; i < kKanjiGlyphs; ++i) v[i] = kKanjiDefaultAdvance;
        for (int i = 0; i < 26; ++i) {
            v[220 + i] = kFullWidthUpper[i];
            v[252 + i] = kFullWidthLower[i];
        }
    }
};
inline constexpr KanjiAdvanceTable kKanjiAdvanceTable;

// Most 2-byte glyphs advance 22; the full-width letters carry their own widths.
inline constexpr const std::int8_t (&FontAdvanceTableK)[kKanjiGlyphs] = kKanjiAdvanceTable.v;
