// The pet world's own text system: three 24 x 24 fonts, a cache of 256 glyph
// cells in one text texture, a layout of 16-bit code strings into placed,
// coloured glyphs with line breaking, and the quads that draw them.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int kMsgGlyphSide = 24;
inline constexpr int kMsgGlyphBytes = kMsgGlyphSide * kMsgGlyphSide * 4;
inline constexpr int kMsgDoubleGlyphs = 3423;
inline constexpr int kMsgSingleGlyphs = 224;
inline constexpr int kMsgSlots = 256;
// The layout converts byte strings into a buffer of this many codes.
inline constexpr int kMsgCodeBuffer = 768;

struct AL_MsgFontFile {
    const char* name;
    std::uint8_t* data;
    std::size_t size; // bytes loaded; a glyph past it is blank
};
extern AL_MsgFontFile AL_MsgFonts[3];

struct AL_MsgGlyphSlot {
    std::uint16_t code; // 0 free
    std::int8_t width;
    std::uint8_t users;
};
extern AL_MsgGlyphSlot AL_MsgSlots[kMsgSlots];

// Colours in RGBA order (red highest); entry 0 starts every text.
extern std::uint32_t AL_MsgColorTable[16];

struct AL_MsgGlyph {
    std::int16_t slot; // -1: no cell was free
    std::int16_t x, y;
    std::uint8_t flags; // kMsgGlyphSpace, kMsgGlyphLine
    std::uint16_t code;
    std::uint32_t colour;
};
inline constexpr std::uint8_t kMsgGlyphSpace = 0x1;
inline constexpr std::uint8_t kMsgGlyphLine = 0x2;

struct AL_MsgText {
    std::int16_t count;
    std::int16_t width;
    std::int16_t height;
    AL_MsgGlyph* glyphs;
};

// Counted start and end: the first start loads the fonts and makes the
// texture, the last end frees both.
void AL_MsgSystemInit();
void AL_MsgSystemRelease();
int AL_MsgSystemUsers();
void AL_MsgFontLoad();
void AL_MsgFontRelease();

// The font row (0 double-byte, 1 single-byte) and glyph index of a code;
// false for a code no font holds.
bool AL_MsgGlyphIndex(std::uint16_t code, int* row, int* index);
// The glyph picture (null when the font is missing or too short: a blank
// glyph) and advance width (0 for a code no font holds).
void AL_MsgFontGetGlyph(std::uint16_t code, const std::uint8_t** pixels, int* width);

int AL_MsgGlyphSlotGet(std::uint16_t code);
void AL_MsgGlyphSlotFill(std::uint16_t code, int slot);

// Lays out a zero-terminated code string; always 1.
int AL_MsgTextCreate(const std::uint16_t* codes, AL_MsgText* text, int wrapWidth);
// The same from a message byte string, converted into kMsgCodeBuffer codes at
// most (a longer string is cut there).
int AL_MsgTextCreateStr(const char* bytes, bool doubleByte, AL_MsgText* text, int wrapWidth);
void AL_MsgTextFree(AL_MsgText* text);

// The screen rectangle and texture cell of glyph g of a text drawn with its
// origin at (x, y), scaled; false for a glyph without a cell.
struct AL_MsgQuad {
    float x0, x1, y0, y1;
    float uL, uR, vT, vB;
    std::uint32_t colour;
};
bool AL_MsgGlyphQuad(const AL_MsgText* text, int g, float x, float y, float scale, AL_MsgQuad* quad);
// The same for a text drawn inside a clip band: its lines moved up by
// `scroll`, cut to the band 0 to `clipHeight` below y (texture cut with
// them); false for a glyph without a cell or wholly outside the band.
bool AL_MsgGlyphQuadPart(const AL_MsgText* text, int g, float x, float y, float clipHeight, float scroll,
                         float xScale, float yScale, AL_MsgQuad* quad);

// Drawing on the 640 x 480 virtual screen at a view depth (the windows use
// -1): the 2D state for text, one glyph's quad, and whole texts.
void AL_MsgDrawBegin();
void AL_MsgDrawGlyphQuad(const AL_MsgQuad& quad, float depth);
void AL_MsgTextDraw(const AL_MsgText* text, float x, float y, float depth);
void AL_MsgTextDrawScaled(const AL_MsgText* text, float x, float y, float depth, float scale);
// The first `count` glyphs (all of them when count is negative or past the
// glyph count) inside the clip band; the number of glyphs drawn.
int AL_MsgTextDrawPart(int count, const AL_MsgText* text, float x, float y, float depth, float clipHeight,
                       float scroll, float xScale, float yScale);
