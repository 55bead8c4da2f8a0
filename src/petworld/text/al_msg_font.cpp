// The pet world's text system: its fonts, the glyph cache in the text
// image, and the layout of code strings into lines.
#include "src/petworld/text/al_msg_font.h"

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/texture/qxv_texture_load.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/core/file_ctl.h"
#include "src/petworld/text/al_msg_str.h"

#include <algorithm>
#include <cstring>

AL_MsgFontFile AL_MsgFonts[3] = {
    {"efmsgfont_kanji24.bin", nullptr, 0},
    {"efmsgfont_ascii24S.bin", nullptr, 0},
    {"efmsgfont_ascii24E.bin", nullptr, 0},
};
AL_MsgGlyphSlot AL_MsgSlots[kMsgSlots];
std::uint32_t AL_MsgColorTable[16] = {0xFFFFFFFFu};

namespace {

constexpr const char* kSource = "Vobi/al_msg_font";
constexpr int kLetterSpacing = 2;
constexpr int kLineGap = 4;
constexpr int kSpaceWidth = 8;
constexpr int kCellsAcross = 32;
// The draw state of text: console blend codes of alpha blending, the vertex
// declaration of position, colour and texture coordinate, the vertex
// register that enables texture coordinates and the pixel selector by which
// the texel modulates the colour.
constexpr int kBlendSrcAlpha = 4;
constexpr int kBlendInvSrcAlpha = 5;
constexpr int kDeclColourTex = 5;
constexpr int kVtxTexSets = 155;
constexpr int kPixelModulate = 0;

int g_users;
Magic::RenderCore::Texture* g_texture;
// The text texture as the drawers bind it: clamped, filtered, no palette.
QXVTexBinding g_binding;

// Single-byte advance widths by code from 0x20 (0: no width).
constexpr std::int8_t kSingleWidths[kMsgSingleGlyphs] = {
    9,  5,  7,  14, 14, 18, 17, 4,  7,  8,  10, 14, 6,  9,  5,  10, 13, 7,  13, 13, 14, 12, 13, 12, 13, 13, 5,  5,
    12, 14, 11, 12, 19, 17, 14, 16, 15, 14, 13, 16, 14, 4,  11, 14, 12, 20, 15, 16, 14, 17, 15, 13, 14, 13, 16, 21,
    15, 15, 14, 6,  9,  6,  12, 17, 7,  12, 12, 12, 13, 12, 10, 12, 12, 5,  7,  12, 4,  17, 12, 12, 12, 12, 10, 11,
    10, 12, 12, 18, 12, 13, 13, 8,  4,  9,  10, 0,  18, 0,  5,  13, 8,  20, 11, 11, 10, 22, 14, 11, 21, 0,  12, 0,
    0,  6,  5,  8,  8,  7,  14, 23, 11, 18, 11, 10, 20, 0,  14, 15, 0,  5,  12, 16, 13, 14, 4,  17, 21, 18, 8,  13,
    13, 14, 18, 18, 7,  21, 8,  9,  7,  12, 23, 7,  7,  6,  9,  13, 12, 12, 12, 12, 17, 17, 17, 17, 17, 17, 21, 16,
    14, 13, 13, 13, 7,  8,  10, 9,  17, 15, 16, 16, 16, 16, 16, 16, 16, 13, 13, 13, 13, 15, 13, 12, 12, 12, 12, 12,
    12, 12, 20, 12, 12, 12, 12, 12, 7,  7,  9,  9,  12, 12, 12, 12, 12, 12, 12, 17, 12, 12, 12, 12, 12, 13, 12, 13,
};
static_assert(sizeof kSingleWidths == kMsgSingleGlyphs);

// The double-byte widths: row 0x81's first punctuation is narrow, the rest
// of the font is 22 pixels wide.
std::int8_t DoubleWidth(int index) {
    constexpr std::int8_t kFirst[8] = {1, 8, 9, 5, 6, 12, 5, 6};
    return index < 8 ? kFirst[index] : 22;
}

// Codes that never start a line.
bool NeverStartsLine(std::uint16_t c) {
    return c == 0x8141 || c == 0x8142 || c == 0x8148 || c == 0x8149 || c == 0x8169 || c == 0x8175;
}

int WidthOfSlot(int slot) {
    return slot >= 0 ? AL_MsgSlots[slot].width : 0;
}

} // namespace

bool AL_MsgGlyphIndex(std::uint16_t c, int* row, int* index) {
    int r = 1, n = 0;
    if (c <= 0xFF) {
        if (c < 0x20) return false;
        n = c - 0x20;
    } else {
        const int leadByte = c >> 8;
        if (leadByte < 0x81) return false;
        int trail = c & 0xFF;
        trail -= trail <= 0x7E ? 0x40 : 0x41;
        n = static_cast<std::uint16_t>((leadByte - 0x81) * 188 + trail);
        if (n >= 1410) n -= 952;
        else if (n >= 282) n -= 4;
        if (n >= kMsgDoubleGlyphs) return false;
        r = 0;
    }
    if (row) *row = r;
    if (index) *index = n;
    return true;
}

void AL_MsgFontGetGlyph(std::uint16_t code, const std::uint8_t** pixels, int* width) {
    int row = 0, index = 0;
    const bool known = AL_MsgGlyphIndex(code, &row, &index);
    if (width) *width = !known ? 0 : row == 1 ? kSingleWidths[index] : DoubleWidth(index);
    if (!pixels) return;
    *pixels = nullptr;
    if (!known) return;
    const AL_MsgFontFile& f = AL_MsgFonts[row];
    const std::size_t at = static_cast<std::size_t>(index) * kMsgGlyphBytes;
    if (f.data && at + kMsgGlyphBytes <= f.size) *pixels = f.data + at;
}

void AL_MsgFontLoad() {
    for (AL_MsgFontFile& f : AL_MsgFonts) {
        f.size = 0;
        f.data = static_cast<std::uint8_t*>(FileLoad(f.name, &f.size));
        if (!f.data) f.size = 0;
    }
}

void AL_MsgFontRelease() {
    for (AL_MsgFontFile& f : AL_MsgFonts) {
        FileFree(f.data);
        f.data = nullptr;
        f.size = 0;
    }
}

void AL_MsgSystemInit() {
    if (g_users++ > 0) return;
    AL_MsgFontLoad();
    std::memset(QXVTextImage, 0, sizeof QXVTextImage);
    g_texture = QXVTextureCreate(1024, 256, 0, 1);
    g_binding = {g_texture, 0, 0, 1, 1, 0, -1};
    std::memset(AL_MsgSlots, 0, sizeof AL_MsgSlots);
}

void AL_MsgSystemRelease() {
    if (g_users <= 0) return;
    if (--g_users > 0) return;
    if (g_texture) QXVTextureRelease(g_texture);
    g_texture = nullptr;
    g_binding = {};
    AL_MsgFontRelease();
}

int AL_MsgSystemUsers() {
    return g_users;
}

void AL_MsgGlyphSlotFill(std::uint16_t code, int slot) {
    if (slot < 0 || slot >= kMsgSlots) return;
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    AL_MsgFontGetGlyph(code, &pixels, &width);
    AL_MsgSlots[slot].code = code;
    AL_MsgSlots[slot].width = static_cast<std::int8_t>(width);
    const int cellX = (slot % kCellsAcross) * kMsgGlyphSide;
    const int cellY = (slot / kCellsAcross) * kMsgGlyphSide;
    for (int y = 0; y < kMsgGlyphSide; ++y) {
        std::uint32_t* dst = QXVTextImage + (cellY + y) * kTextImageWidth + cellX;
        // A glyph the fonts do not hold is blank.
        if (pixels) std::memcpy(dst, pixels + y * kMsgGlyphSide * 4, kMsgGlyphSide * 4);
        else std::memset(dst, 0, kMsgGlyphSide * 4);
    }
}

int AL_MsgGlyphSlotGet(std::uint16_t code) {
    for (int i = 0; i < kMsgSlots; ++i)
        if (AL_MsgSlots[i].code == code) return i;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kMsgSlots; ++i)
            if (AL_MsgSlots[i].code == 0) {
                AL_MsgGlyphSlotFill(code, i);
                return i;
            }
        if (pass == 0)
            for (AL_MsgGlyphSlot& s : AL_MsgSlots)
                if (s.users == 0) s.code = 0;
    }
    return -1;
}

int AL_MsgTextCreate(const std::uint16_t* codes, AL_MsgText* text, int wrapWidth) {
    *text = {0, 0, 0, nullptr};
    int count = 0;
    for (const std::uint16_t* c = codes; c && *c; ++c)
        if (*c >= 0x21 && *c <= 0xFEFF) ++count;
    text->count = static_cast<std::int16_t>(std::min(count, 0x7FFF));
    count = text->count;
    if (count > 0)
        text->glyphs = static_cast<AL_MsgGlyph*>(MemCallocTagged(static_cast<std::size_t>(count),
                                                                 sizeof(AL_MsgGlyph), kSource, __LINE__));
    if (!text->glyphs) count = text->count = 0;
    std::uint8_t pending = 0;
    std::uint32_t colour = AL_MsgColorTable[0];
    int n = 0;
    for (const std::uint16_t* c = codes; c && *c && n < count; ++c) {
        const std::uint16_t code = *c;
        if (code == 0x0A) {
            pending = kMsgGlyphLine;
        } else if (code == 0x20) {
            if (pending != kMsgGlyphLine) pending = kMsgGlyphSpace;
        } else if (code < 0x21) {
        } else if (code >= 0xFF10 && code <= 0xFF1F) {
            colour = AL_MsgColorTable[code & 0x0F];
        } else if (code >= 0xFF00) {
        } else {
            AL_MsgGlyph& g = text->glyphs[n++];
            g.slot = static_cast<std::int16_t>(AL_MsgGlyphSlotGet(code));
            if (g.slot >= 0 && AL_MsgSlots[g.slot].users < 0xFF) ++AL_MsgSlots[g.slot].users;
            g.code = code;
            g.flags = pending;
            pending = 0;
            g.colour = (code == 0xB1 || code == 0xB6) ? 0xFFFFFFFFu : colour;
        }
    }
    // Line breaking.
    int x = 0, candidate = 0;
    for (int i = 0; i < count; ++i) {
        AL_MsgGlyph& g = text->glyphs[i];
        if (g.flags & kMsgGlyphLine) {
            x = 0;
            candidate = i;
        } else if (g.flags & kMsgGlyphSpace) {
            x += kSpaceWidth;
            candidate = i;
        }
        if (g.code > 0xFF && !NeverStartsLine(g.code)) candidate = i;
        g.x = static_cast<std::int16_t>(x);
        const int w = WidthOfSlot(g.slot);
        if (x + w >= wrapWidth) {
            AL_MsgGlyph& at = text->glyphs[candidate];
            if (candidate != 0 && !(at.flags & kMsgGlyphLine)) {
                at.flags |= kMsgGlyphLine;
                x -= at.x;
            } else {
                g.flags |= kMsgGlyphLine;
                x = 0;
            }
            g.x = static_cast<std::int16_t>(x);
        }
        x += kLetterSpacing + w;
    }
    // Positions.
    x = 0;
    int y = 0, width = 0;
    for (int i = 0; i < count; ++i) {
        AL_MsgGlyph& g = text->glyphs[i];
        if (g.flags & kMsgGlyphLine) {
            x = 0;
            y += kLineGap + kMsgGlyphSide;
        } else if (g.flags & kMsgGlyphSpace) {
            x += kSpaceWidth;
        }
        g.x = static_cast<std::int16_t>(x);
        g.y = static_cast<std::int16_t>(y);
        const int w = WidthOfSlot(g.slot);
        width = std::max(width, x + w);
        x += kLetterSpacing + w;
    }
    text->width = static_cast<std::int16_t>(width);
    text->height = static_cast<std::int16_t>(y + kMsgGlyphSide);
    if (g_texture) QXVTextImageUpload(g_texture);
    return 1;
}

int AL_MsgTextCreateStr(const char* bytes, bool doubleByte, AL_MsgText* text, int wrapWidth) {
    std::uint16_t codes[kMsgCodeBuffer];
    AL_MsgStrToCodes(bytes, codes, kMsgCodeBuffer, doubleByte);
    return AL_MsgTextCreate(codes, text, wrapWidth);
}

void AL_MsgTextFree(AL_MsgText* text) {
    if (!text) return;
    for (int i = 0; i < text->count && text->glyphs; ++i) {
        const int slot = text->glyphs[i].slot;
        if (slot >= 0 && AL_MsgSlots[slot].users > 0) --AL_MsgSlots[slot].users;
    }
    if (text->glyphs) MemFreeTagged(text->glyphs, kSource, __LINE__);
    *text = {0, 0, 0, nullptr};
}

bool AL_MsgGlyphQuad(const AL_MsgText* text, int g, float x, float y, float scale, AL_MsgQuad* quad) {
    if (!text || g < 0 || g >= text->count || !text->glyphs) return false;
    const AL_MsgGlyph& glyph = text->glyphs[g];
    if (glyph.slot < 0) return false;
    const int w = AL_MsgSlots[glyph.slot].width;
    const int col = glyph.slot % kCellsAcross, row = glyph.slot / kCellsAcross;
    quad->x0 = x + scale * glyph.x;
    quad->x1 = quad->x0 + scale * w;
    quad->y0 = y + scale * glyph.y;
    quad->y1 = quad->y0 + scale * kMsgGlyphSide;
    quad->uL = 0.75f * col / 32.0f;
    quad->uR = 0.75f * (col / 32.0f + w / 768.0f);
    quad->vT = 0.75f * row / 8.0f;
    quad->vB = quad->vT + 0.75f / 8.0f;
    quad->colour = glyph.colour;
    return true;
}

bool AL_MsgGlyphQuadPart(const AL_MsgText* text, int g, float x, float y, float clipHeight, float scroll,
                         float xScale, float yScale, AL_MsgQuad* quad) {
    if (!AL_MsgGlyphQuad(text, g, 0.0f, 0.0f, 1.0f, quad)) return false;
    const AL_MsgGlyph& glyph = text->glyphs[g];
    float top = yScale * glyph.y - scroll;
    float bottom = top + kMsgGlyphSide * yScale;
    if (!(bottom > 0.0f && top < clipHeight)) return false;
    const int row = glyph.slot / kCellsAcross;
    float vT = row / 8.0f, vB = vT + 1.0f / 8.0f;
    // The cut moves the texture edge with the screen edge (texels of the
    // 192-row image before its 0.75 share of the texture).
    if (top < 0.0f) {
        vT += -top / (192.0f * yScale);
        top = 0.0f;
    }
    if (bottom > clipHeight) {
        vB -= (bottom - clipHeight) / (192.0f * yScale);
        bottom = clipHeight;
    }
    const float width = quad->x1 - quad->x0;
    quad->x0 = x + xScale * glyph.x;
    quad->x1 = quad->x0 + xScale * width;
    quad->y0 = y + top;
    quad->y1 = y + bottom;
    quad->vT = 0.75f * vT;
    quad->vB = 0.75f * vB;
    return true;
}

void AL_MsgDrawBegin() {
    // Vertices are screen points times the view depth: the screen matrix
    // takes them to the 640 x 480 virtual screen under the scene's perspective.
    qzScreenSpaceMatrixSet();
    qzLightsNeutral();
    QXVFogSet(0, 0.0f, 10.0f, 0);
    QXVBlendFuncSet(1, kBlendSrcAlpha, kBlendInvSrcAlpha);
    qzDepthStateTranslucent();
    QXVDeclSelect(kDeclColourTex);
    QXVVtxConstSet(kVtxTexSets, 1.0f);
    QXVPixelConstSet(0, kPixelModulate);
    QXVTextureBind(&g_binding, 0);
}

void AL_MsgDrawGlyphQuad(const AL_MsgQuad& q, float depth) {
    if (!g_texture) return;
    struct Vertex {
        float x, y, z;
        std::uint32_t argb;
        float u, v;
    };
    const std::uint32_t argb = q.colour >> 8 | q.colour << 24;
    const Vertex v[4] = {
        {q.x0 * depth, q.y1 * depth, depth, argb, q.uL, q.vB},
        {q.x0 * depth, q.y0 * depth, depth, argb, q.uL, q.vT},
        {q.x1 * depth, q.y0 * depth, depth, argb, q.uR, q.vT},
        {q.x1 * depth, q.y1 * depth, depth, argb, q.uR, q.vB},
    };
    QXVImmStreamRecord& stream = QXVImmStream;
    if (!stream.buffer || !QXVImmStreamRoom(static_cast<std::int64_t>(sizeof v))) return;
    QXVPrimBegin(kPrimTriangleFan, 4);
    std::memcpy(stream.buffer + stream.write, v, sizeof v);
    stream.write += static_cast<std::int32_t>(sizeof v);
    QXVPrimEnd();
}

void AL_MsgTextDrawScaled(const AL_MsgText* text, float x, float y, float depth, float scale) {
    if (!text || text->count <= 0) return;
    AL_MsgDrawBegin();
    AL_MsgQuad quad;
    for (int g = 0; g < text->count; ++g)
        if (AL_MsgGlyphQuad(text, g, x, y, scale, &quad)) AL_MsgDrawGlyphQuad(quad, depth);
}

void AL_MsgTextDraw(const AL_MsgText* text, float x, float y, float depth) {
    AL_MsgTextDrawScaled(text, x, y, depth, 1.0f);
}

int AL_MsgTextDrawPart(int count, const AL_MsgText* text, float x, float y, float depth, float clipHeight,
                       float scroll, float xScale, float yScale) {
    if (!text) return 0;
    if (count < 0 || count > text->count) count = text->count;
    int drawn = 0;
    AL_MsgQuad quad;
    for (int g = 0; g < count; ++g) {
        if (!AL_MsgGlyphQuadPart(text, g, x, y, clipHeight, scroll, xScale, yScale, &quad)) continue;
        if (drawn++ == 0) AL_MsgDrawBegin();
        AL_MsgDrawGlyphQuad(quad, depth);
    }
    return drawn;
}
