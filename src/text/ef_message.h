// The text renderer and the message window: the bitmap fonts and their
// layout, text panels (a laid-out text uploaded as one texture and drawn as a
// quad), and the one message window that pages through a message.
#pragma once
#include "src/text/font_advance.h"

#include <cstddef>
#include <cstdint>

struct Task;
struct qzTexList;

// --- Fonts and layout ---

inline constexpr int kFontSlots = 6;
inline constexpr int kGlyphSide = 24;
inline constexpr std::size_t kGlyphBytes = kGlyphSide * kGlyphSide * 4; // 2304

// One font slot per game language.
struct EfMsgFont {
    const std::uint8_t* remap; // indexed by code - 0x20; null in every slot
    const std::int8_t* advance1;
    const std::uint32_t* glyphs1;
    std::int32_t file1;
    const std::int8_t* advance2;
    const std::uint32_t* glyphs2;
    std::int32_t file2;
    std::uint8_t leadFirst, leadLast;
};
extern EfMsgFont EfMsgFonts[kFontSlots];
extern std::uint8_t EfMsgFontsLoaded;

struct EfMsgText;

void EfMsgFontsLoad();
void EfMsgFontsFree();
// The glyph cell of a code: a code the slot's font does not hold gives the
// space cell; null only when the font file is missing.
const std::uint32_t* EfMsgGlyphLookup(int code, int slot);
int EfMsgGlyphAdvance(int code, int slot);
// Reads the code at *text (one or two bytes; never past the 0 byte).
int EfMsgCodeRead(const unsigned char** text, int slot);
int EfMsgEscapeSkip(const unsigned char* text, int state);
void EfMsgGlyphPut(int slot, int code, EfMsgText* record);
void EfMsgTextLayout(const char* text, int slot, EfMsgText* record);
const char* EfMsgTextLayoutLine(const char* text, EfMsgText* record, int slot);
void EfMsgMeasureText(const char* text, EfMsgText* record, int slot, std::uint16_t* width, std::uint16_t* height);
const char* EfMsgHexParse(int count, const char* text, std::uint32_t* value);
std::uint16_t EfMsgRgbTo15(std::uint32_t rgb);

// --- Text panels ---

struct EfMsgText {
    std::uint8_t hidden;
    std::uint16_t x, y;
    float scaleX, scaleY;
    float shadowOffset;
    std::uint16_t width, height;
    std::uint16_t texWidth, texHeight;
    std::int16_t cursorX, cursorY;
    std::int16_t letterSpacing;
    std::int16_t lineSpacing;
    std::uint16_t colour15;
    std::uint16_t frameX, frameY, frameHeight;
    std::int32_t glyphCount;
    std::uint32_t colour;
    std::uint32_t shadowColour;
    std::uint32_t boxColour;
    std::uint32_t* pixels;
    std::int32_t textureId;
    // The one-entry texture list made by the upload (a low-arena block holding
    // the list, its entry and the picture record); null = no texture.
    qzTexList* texture;
    // A buffer the panel allocated itself: freed once, by its release.
    std::uint32_t* ownBuffer;
};

// The largest panel texture: what fits the text work area.
inline constexpr std::size_t kTextPixelsMax = 0x100000;
inline constexpr int kMsgWindowTextureId = 100;
inline constexpr int kPanelTextureIdFirst = 102;
inline constexpr int kPanelTextureIds = 64;

extern std::uint64_t EfMsgTexIdMask;
extern std::int32_t TextTextureCount;

// `capacity` is the bytes the given buffer holds; a texture that does not fit
// it leaves the record with no buffer.
void EfMsgTextInit(EfMsgText* record, int x, int y, int width, int height, int textureId, void* pixels,
                   std::size_t capacity, int letterSpacing, int lineSpacing, int colour15);
std::uint32_t* EfMsgTextInitOwnBuffer(EfMsgText* record, int width, int height, int textureId, int colour15);
void EfMsgTextUpload(EfMsgText* record);
void EfMsgTextRelease(EfMsgText* record);
int EfMsgTexIdAlloc();
void EfMsgTexIdFree(int id);
EfMsgText* EfMsgPanelCreate(const char* text, int slot, int letterSpacing, int lineSpacing);
void EfMsgPanelFree(EfMsgText* panel);
void EfMsgTextCreate(EfMsgText* record, const char* text, int slot);
void EfMsgTextBoxDraw(const EfMsgText* record);
void EfMsgTextDrawAt(const EfMsgText* record, const std::uint32_t* colour, float x, float y, float scaleX,
                     float scaleY);
void EfMsgTextDrawDepth(const EfMsgText* record, float z);

// --- Message window ---

struct EfMsgWindow {
    EfMsgText text;
    std::int32_t rgb;
    std::int32_t pageWord;
    std::int32_t framesLeft;
    std::int32_t font;
    std::int32_t duration;
    char* textCopy;
    char* nextPage;
    Task** ownerSlot;
    std::int16_t letterSpacing, lineSpacing;
    std::int32_t type;
    std::int32_t voice;
};

extern Task* MessageWindowTask;

Task* EfMsgWndOpen(int type, const char* text, int duration, int font, Task** ownerSlot, int variant);
Task* EfMsgWndOpenSimple(int type, const char* text, int duration, int font);
// An owner's destructor: deletes the window its slot holds, detached first so
// that the window never writes into the owner's freed work; the slot is cleared.
void EfMsgWndRelease(Task** ownerSlot);
// What every stage load puts in the common hook table's message slot, through
// which code that does not know the stage opens a message.
Task* EfMsgWndOpenHook(int type, const char* text, int duration, int font);
int EfMsgHeaderHasD(const char* text);
void EfMsgPageHeaderParse(const char* text, int voiceBase, int* voice, const char** pageText, int* frames,
                          const char** nextPage);
void EfMsgWnd0Exec(Task* task);
void EfMsgWnd0Exec_LevelUpDai(Task* task);
void EfMsgWndDisplay(Task* task);
void EfMsgWndDestroy(Task* task);

// --- The screens' panels ---
// The card indicator, the mission message, the action window and the warning
// screens make their texts with EfMsgPanelCreate and draw them with these.

// Puts a panel (and the box behind it) at (x, y) in the face, shadow and box
// colours (ARGB).
void EfMsgTextPlace(EfMsgText* record, float x, float y, std::uint32_t face, std::uint32_t shadow,
                    std::uint32_t box);
// The panel's texture cut to w x h screen units from its top-left, at the
// panel's scale, as one quad at (x, y) and `depth` in one colour (ARGB): what a
// reveal from the edge or a hand-placed shadow draws. No box.
void EfMsgTextQuadDraw(const EfMsgText* record, float x, float y, float w, float h, float depth,
                       std::uint32_t colour);
