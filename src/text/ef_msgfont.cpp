// The message fonts and text layout: the three font files, the six language
// slots, codes to glyph cells and advances, the escapes inside texts, the
// three layout modes and the measure of a text.
//
// Every glyph index is checked against the font file that holds it: a code the
// font does not cover draws (and advances as) the space, so no text can read
// past a font block or an advance table.
#include "src/text/ef_message.h"

#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/core/file_ctl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kFontFiles = 3;
const char* const kFontFileNames[kFontFiles] = {"efmsgfont_kanji24.bin", "efmsgfont_ascii24S.bin",
                                                "efmsgfont_ascii24E.bin"};
void* FontBlocks[kFontFiles];
// Glyph cells each file holds (its size / 2304).
std::size_t FontGlyphCounts[kFontFiles];
// The slots point here; it stays zero while the kanji file is missing.
std::int8_t FontAdvanceK[kKanjiGlyphs];
bool MissingGlyphLogged;

constexpr const char* kSource = "OBJECT/ef_message";

// A font file whole, read straight into its block: the full kanji font
// (3423 cells, about 7.9 MB) is larger than the loaders' scratch area.
void* FontFileLoad(const char* name, std::size_t* sizeOut) {
    int size = -1;
    if (QXVFileGetSize(name, &size) != 0 || size <= 0) return nullptr;
    void* block = GAME_ALLOC(static_cast<std::size_t>(size), kSource);
    if (!block) return nullptr;
    int read = 0;
    if (FileReadToBuffer(name, block, static_cast<std::size_t>(size), &read) != 0 || read <= 0) {
        GAME_FREE(block, kSource);
        return nullptr;
    }
    *sizeOut = static_cast<std::size_t>(read);
    return block;
}

// The file a glyph pointer of a slot comes from, for its cell count.
std::size_t GlyphCount(std::int32_t file) {
    return file >= 0 && file < kFontFiles ? FontGlyphCounts[file] : 0;
}

// The glyph index of a 2-byte code, or -1 when the code falls before the
// first Shift-JIS row. A second byte below 0x40 counts back into the row
// before (0x823F is 187); the callers check the index against the table.
int KanjiIndex(int code) {
    const int hi = (code >> 8) & 0xFF;
    const int lo = code & 0xFF;
    int index = (hi - 0x81) * 188 + (lo <= 0x7E ? lo - 0x40 : lo - 0x41);
    if (index < 0) return -1;
    if (index >= 1410)
        index -= 952;
    else if (index >= 282)
        index -= 4;
    return index;
}

bool IsHex(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

const unsigned char* SkipEscapes(const unsigned char* p) {
    for (int n; (n = EfMsgEscapeSkip(p, 0)) > 0;) p += n;
    return p;
}

// Width of one line read code by code (escapes measured as characters), at
// least 0; *p is left on the line's 0x0A or 0 byte.
int LineWidthRaw(const unsigned char** p, const EfMsgText* record, int slot) {
    int width = 0;
    bool any = false;
    while (**p && **p != 0x0A) {
        const int code = EfMsgCodeRead(p, slot);
        width += EfMsgGlyphAdvance(code, slot) + record->letterSpacing;
        any = true;
    }
    if (any) width -= record->letterSpacing;
    return std::max(width, 0);
}

} // namespace

EfMsgFont EfMsgFonts[kFontSlots] = {
    {nullptr, FontAdvanceTableA, nullptr, 2, FontAdvanceK, nullptr, 0, 0x80, 0xFF},
    {nullptr, FontAdvanceTableB, nullptr, 1, FontAdvanceK, nullptr, 0, 0x00, 0x00},
    {nullptr, FontAdvanceTableB, nullptr, 1, FontAdvanceK, nullptr, 0, 0x00, 0x00},
    {nullptr, FontAdvanceTableB, nullptr, 1, FontAdvanceK, nullptr, 0, 0x00, 0x00},
    {nullptr, FontAdvanceTableB, nullptr, 1, FontAdvanceK, nullptr, 0, 0x00, 0x00},
    {nullptr, FontAdvanceTableB, nullptr, 1, FontAdvanceK, nullptr, 0, 0x00, 0x00},
};
std::uint8_t EfMsgFontsLoaded;

void EfMsgFontsLoad() {
    if (EfMsgFontsLoaded) return;
    for (int i = 0; i < kFontFiles; ++i) {
        if (FontBlocks[i]) continue;
        std::size_t size = 0;
        FontBlocks[i] = FontFileLoad(kFontFileNames[i], &size);
        FontGlyphCounts[i] = FontBlocks[i] ? size / kGlyphBytes : 0;
        if (!FontBlocks[i]) std::fprintf(stderr, "ef_message: font %s is missing\n", kFontFileNames[i]);
    }
    if (FontBlocks[0]) std::memcpy(FontAdvanceK, FontAdvanceTableK, sizeof FontAdvanceK);
    for (EfMsgFont& font : EfMsgFonts) {
        if (font.file1 >= 0) font.glyphs1 = static_cast<const std::uint32_t*>(FontBlocks[font.file1]);
        if (font.file2 >= 0) font.glyphs2 = static_cast<const std::uint32_t*>(FontBlocks[font.file2]);
    }
    MissingGlyphLogged = false;
    EfMsgFontsLoaded = 1;
}

void EfMsgFontsFree() {
    for (int i = 0; i < kFontFiles; ++i) {
        if (FontBlocks[i]) GAME_FREE(FontBlocks[i], kSource);
        FontBlocks[i] = nullptr;
        FontGlyphCounts[i] = 0;
    }
    for (EfMsgFont& font : EfMsgFonts) font.glyphs1 = font.glyphs2 = nullptr;
    std::memset(FontAdvanceK, 0, sizeof FontAdvanceK);
    EfMsgFontsLoaded = 0;
}

const std::uint32_t* EfMsgGlyphLookup(int code, int slot) {
    if (slot < 0 || slot >= kFontSlots) return nullptr;
    const EfMsgFont& font = EfMsgFonts[slot];
    const std::uint32_t* cell = nullptr;
    if (code < 256) {
        int c = std::max(code - 0x20, 0);
        if (font.remap) c = std::max(font.remap[c] - 0x20, 0);
        if (font.glyphs1 && static_cast<std::size_t>(c) < GlyphCount(font.file1))
            cell = font.glyphs1 + static_cast<std::size_t>(c) * (kGlyphBytes / 4);
    } else if (font.glyphs2) {
        const int index = KanjiIndex(code);
        if (index >= 0 && index < kKanjiGlyphs && static_cast<std::size_t>(index) < GlyphCount(font.file2))
            cell = font.glyphs2 + static_cast<std::size_t>(index) * (kGlyphBytes / 4);
    }
    // The space cell stands in for any code the font does not hold.
    if (!cell && font.glyphs1 && GlyphCount(font.file1) > 0) cell = font.glyphs1;
    if (!cell && !MissingGlyphLogged) {
        std::fprintf(stderr, "ef_message: font slot %d has no glyphs; its texts draw nothing\n", slot);
        MissingGlyphLogged = true;
    }
    return cell;
}

int EfMsgGlyphAdvance(int code, int slot) {
    if (!EfMsgFontsLoaded) return kGlyphSide;
    if (slot < 0 || slot >= kFontSlots) return kGlyphSide;
    const EfMsgFont& font = EfMsgFonts[slot];
    const int last1 = slot == 0 ? 0x7F : 0xFF; // the advance table's last code
    if (code < 256) {
        code = std::max(code, 0x20);
        if (font.remap) code = font.remap[code - 0x20];
        if (code < 0x20 || code > last1) code = 0x20;
        if (slot != 0) return font.advance1[code - 0x20] + 1;
        if (!font.advance2) return 0;
        if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) return font.advance2[code + 155];
        // Digits take their own entries, in layout and in measures alike.
        return font.advance1[code - 0x20] + 1;
    }
    if (!font.advance2) return kGlyphSide;
    const int index = KanjiIndex(code);
    if (index < 0 || index >= kKanjiGlyphs) return EfMsgGlyphAdvance(0x20, slot);
    return font.advance2[index] + 1;
}

int EfMsgCodeRead(const unsigned char** text, int slot) {
    const unsigned char* p = *text;
    const int b = p[0];
    if (b == 0) return 0;
    const EfMsgFont& font = EfMsgFonts[slot >= 0 && slot < kFontSlots ? slot : 0];
    if (b >= font.leadFirst && b <= font.leadLast) {
        // A lead byte right before the end reads as a bad code and leaves the
        // 0 byte in place.
        if (p[1] == 0) {
            *text = p + 1;
            return b << 8;
        }
        *text = p + 2;
        return b << 8 | p[1];
    }
    *text = p + 1;
    return b;
}

int EfMsgEscapeSkip(const unsigned char* text, int) {
    if (text[0] != 0x08) return 0;
    switch (text[1]) {
    case 'I':
    case 'i':
    case 'U':
    case 'u':
    case 'R':
    case 'r':
        return 2;
    case 'P':
    case 'p':
        return IsHex(text[2]) ? 3 : 2;
    default:
        break;
    }
    int n = 0;
    while (n < 6 && IsHex(text[1 + n]))
        ++n;
    return 1 + n;
}

void EfMsgGlyphPut(int slot, int code, EfMsgText* record) {
    if (!record->pixels) return;
    if (code < 0x20) {
        if (code == 0x0A) {
            record->cursorY = static_cast<std::int16_t>(record->cursorY + record->lineSpacing + kGlyphSide);
            record->cursorX = 0;
        }
        return;
    }
    const std::uint32_t* cell = EfMsgGlyphLookup(code, slot);
    const int a = EfMsgGlyphAdvance(code, slot);
    const int texW = record->texWidth;
    const int texH = record->texHeight;
    if (record->cursorX >= texW - a) {
        record->cursorY = static_cast<std::int16_t>(record->cursorY + record->lineSpacing + kGlyphSide);
        record->cursorX = 0;
    }
    const int cx = record->cursorX;
    const int cy = record->cursorY;
    if (cell && cy < texH && cy + kGlyphSide - 1 >= 0) {
        for (int row = 0; row < kGlyphSide; ++row) {
            const int y = cy + row;
            if (y < 0 || y >= texH) continue;
            const int first = std::max(0, -cx);
            const int last = std::min(kGlyphSide, texW - cx);
            if (first >= last) continue;
            std::memcpy(record->pixels + static_cast<std::size_t>(y) * texW + cx + first,
                        cell + row * kGlyphSide + first, static_cast<std::size_t>(last - first) * 4);
        }
    }
    record->cursorX = static_cast<std::int16_t>(cx + a);
}

const char* EfMsgTextLayoutLine(const char* text, EfMsgText* record, int slot) {
    const auto* p = SkipEscapes(reinterpret_cast<const unsigned char*>(text));
    while (*p) {
        const int code = EfMsgCodeRead(&p, slot);
        EfMsgGlyphPut(slot, code, record);
        p = SkipEscapes(p);
        if (code == 0x0A) break;
    }
    return reinterpret_cast<const char*>(p);
}

void EfMsgTextLayout(const char* text, int slot, EfMsgText* record) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (p[0] == 0x09 || p[0] == 0x07) {
        const bool block = p[0] == 0x07;
        ++p;
        int widest = 0;
        if (block) {
            for (const unsigned char* q = p;;) {
                widest = std::max(widest, LineWidthRaw(&q, record, slot));
                if (!*q) break;
                ++q;
            }
        }
        // Each line is measured from its first byte, escapes included: the
        // next line starts right after this one's line feed, not where the
        // layout of this line stopped (past the escapes that follow it).
        while (*p) {
            const unsigned char* q = p;
            const int width = LineWidthRaw(&q, record, slot);
            record->cursorX = static_cast<std::int16_t>((record->width - (block ? widest : width)) / 2);
            EfMsgTextLayoutLine(reinterpret_cast<const char*>(p), record, slot);
            p = *q ? q + 1 : q;
        }
        return;
    }
    p = SkipEscapes(p);
    while (*p) {
        EfMsgGlyphPut(slot, EfMsgCodeRead(&p, slot), record);
        p = SkipEscapes(p);
    }
}

void EfMsgMeasureText(const char* text, EfMsgText* record, int slot, std::uint16_t* width,
                      std::uint16_t* height) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (*p == 0x09 || *p == 0x07) ++p;
    int widest = 0;
    int lines = 0;
    for (;;) {
        ++lines;
        int line = 0;
        for (;;) {
            p = SkipEscapes(p);
            if (!*p || *p == 0x0A) break;
            const int code = EfMsgCodeRead(&p, slot);
            line += EfMsgGlyphAdvance(code, slot) + record->letterSpacing;
            ++record->glyphCount;
        }
        widest = std::max(widest, line - record->letterSpacing);
        if (!*p) break;
        ++p; // the line feed
    }
    *width = static_cast<std::uint16_t>(std::min(widest, 0xFFFF));
    *height = static_cast<std::uint16_t>(std::min(lines * (kGlyphSide + record->lineSpacing), 0xFFFF));
}

const char* EfMsgHexParse(int count, const char* text, std::uint32_t* value) {
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i, ++text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (!IsHex(c)) break;
        v = v * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    *value = v;
    return text;
}

std::uint16_t EfMsgRgbTo15(std::uint32_t rgb) {
    auto channel = [](std::uint32_t byte) {
        return static_cast<std::uint16_t>(std::min<std::uint32_t>(byte * 32 / 255, 31));
    };
    return static_cast<std::uint16_t>(channel(rgb & 0xFF) | channel((rgb >> 8) & 0xFF) << 5 |
                                      channel((rgb >> 16) & 0xFF) << 10);
}
