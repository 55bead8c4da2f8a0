// Font files of the text renderer: plain arrays of 24 x 24 glyph cells of
// 32-bit pixels, drawn from a small pixel font written here. Each glyph is
// as wide as the renderer's advance for its code allows, so that no glyph
// reaches into the next; small letters are drawn as small capitals, and the
// ink casts a one-pixel dark shadow.
#pragma once
#include "tools/demodata/demo_files.h"

#include <cstdint>

namespace demodata {

inline constexpr int kFontCell = 24;
inline constexpr std::uint32_t kFontInk = 0xFFFFFFFFu;
// The glyphs' one-pixel shadow, down and to the right of the ink.
inline constexpr std::uint32_t kFontShadow = 0xFF000000u;

// The 3 x 5 shape of a code (15 characters, '1' = ink, row by row); lower
// case as upper case, a small box for codes without a shape.
const char* PixelFontRows(int code);

// The 1-byte font of codes 0x20 up to `lastCode` (0xFF for the Western file,
// 0x7F for the Japanese slot's), glyph (code - 0x20).
Bytes AsciiFontFile(int lastCode);
// The 2-byte font in glyph-index order, `cells` glyphs: the full-width digits
// and letters as the pixel font's shapes, every other cell a small box. The
// demo file holds the first 512 cells (symbols, digits, letters, kana); codes
// beyond it draw as the space.
Bytes KanjiFontFile(int cells = 512);

// Writes the three font files under `root`. False on failure.
bool WriteFonts(const std::string& root);

} // namespace demodata
