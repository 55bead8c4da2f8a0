// Text panels: a text laid into a 32-bit pixel buffer, uploaded as one texture
// of its own and drawn as a quad with an optional box and drop shadow; the pool
// of panel texture ids.
//
// A panel's texture must fit its buffer: the text work area (1 MiB, so up to
// 512 x 512) or a buffer of its own of the same limit; a larger text is
// refused (no buffer, so no glyphs) rather than cleared past its end. A buffer
// the panel allocated is freed once, by its release.
#include "src/text/ef_message.h"

#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/camera_view.h"
#include "src/core/file_ctl.h"
#include "src/core/game_state.h"
#include "src/effect/particlecore.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSource = "OBJECT/ef_message";

// The texture list of an uploaded panel, with its one entry and the picture
// the entry names; 32-bit fields point inside it, so it lives in the low arena.
struct PanelTexture {
    qzTexList list;
    qzTexName entry;
    qzTexMemoryPicture picture;
};

constexpr std::uint32_t kPanelTexAttr = 0x40800000u;
constexpr std::uint32_t kPixelKind32 = 6;
constexpr float kTextDepth = 5.0f / 6.0f;
constexpr float kDrawAtDepth = 10.0f / 11.0f;

int PowerOfTwoAtLeast8(int n) {
    int p = 8;
    while (p < n && p < 0x8000) p <<= 1;
    return p;
}

int DefaultLetterSpacing() { return TextLanguage == 0 ? 1 : 0; }

std::size_t PixelBytes(const EfMsgText* r) { return std::size_t{r->texWidth} * r->texHeight * 4; }

// The texture runs from (0, 0) to (s, t) over the quad: (1, 1) is all of it.
void TexturedQuad(const EfMsgText* r, const float x[2], const float y[2], const float z[4], std::uint32_t colour,
                  float s = 1.0f, float t = 1.0f) {
    qzTexListSetCurrent(r->texture);
    qzTextureSetCurrent(0);
    qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    const qzScreenVertexTex v[4] = {{x[0], y[0], z[0], 0.0f, 0.0f, colour},
                                    {x[0], y[1], z[1], 0.0f, t, colour},
                                    {x[1], y[0], z[2], s, 0.0f, colour},
                                    {x[1], y[1], z[3], s, t, colour}};
    qzSpriteDrawRot(v, 1);
}

// The box behind the text: the whole width of the screen, widened for
// windows wider than 4:3.
void BoxDraw(const EfMsgText* r, float depth, bool splitRule) {
    if ((r->boxColour >> 24) == 0) return;
    const float f = (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f);
    float left = r->frameX + (f - 1.0f) * (r->frameX - 320.0f);
    float right = r->frameX + ScreenWidth * r->scaleX;
    const float top = r->frameY - 4.0f * r->scaleY;
    const float bottom = r->frameY + (r->frameHeight + 4.0f) * r->scaleY;
    if (splitRule && SplitScreen) {
        left *= 2.0f;
        right *= 2.0f;
        if (CameraViewIndex == 1) {
            left -= 640.0f;
            right -= 640.0f;
        }
    }
    SpriteQuad quad{};
    const float xy[4][2] = {{left, top}, {left, bottom}, {right, top}, {right, bottom}};
    std::memcpy(quad.xy, xy, sizeof xy);
    for (std::uint32_t& c : quad.colour) c = r->boxColour;
    SpriteQuadDraw2D(&quad, depth, 0x60);
}

// The two-player shift and split-screen rule of the shadow and text quads.
void TextQuadX(float x[2]) {
    if (TwoPlayerMode) {
        const float shift = ScreenWidth / ScreenHeight > 1.6f ? 54.0f : 12.0f;
        x[0] += shift;
        x[1] += shift;
    }
    if (SplitScreen) {
        x[0] *= 2.0f;
        x[1] *= 2.0f;
        if (CameraViewIndex == 1) {
            const float f = (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f);
            x[0] -= 640.0f * f;
            x[1] -= 640.0f * f;
        }
    }
}

// Box, shadow and text; the shadow's and the text's corner depths are given.
// The split-screen rule always moves the shadow and the text; the box only
// when asked.
void PanelDraw(const EfMsgText* r, float boxDepth, float shadowZ, float textZ, bool boxSplitRule) {
    const std::uint32_t savedFlags = qzControlFlags;
    qzControlFlags = (qzControlFlags | 0x10) & ~0x20u;
    BoxDraw(r, boxDepth, boxSplitRule);
    const float left = r->x;
    const float top = r->y;
    const float right = r->x + r->texWidth * r->scaleX;
    const float bottom = r->y + r->texHeight * r->scaleY;
    if ((r->shadowColour >> 24) != 0 && r->texture) {
        float x[2] = {left + r->shadowOffset * r->scaleX, right + r->shadowOffset * r->scaleX};
        const float y[2] = {top + r->shadowOffset * r->scaleY, bottom + r->shadowOffset * r->scaleY};
        TextQuadX(x);
        const float z[4] = {shadowZ, shadowZ, shadowZ, shadowZ};
        TexturedQuad(r, x, y, z, r->shadowColour);
    }
    // The text quad switches no light off around it: vertex register 74
    // weighs light slot 0 in the lit programs' lighting channel 1, and the
    // panel's quads draw with the interface pair (combine mode 0), which
    // takes no light at all.
    if ((r->colour >> 24) != 0 && r->texture) {
        float x[2] = {left, right};
        const float y[2] = {top, bottom};
        TextQuadX(x);
        const float z[4] = {textZ, textZ, textZ, textZ};
        TexturedQuad(r, x, y, z, r->colour);
    }
    qzControlFlags = savedFlags;
}

} // namespace

std::uint64_t EfMsgTexIdMask;
std::int32_t TextTextureCount;

void EfMsgTextInit(EfMsgText* record, int x, int y, int width, int height, int textureId, void* pixels,
                   std::size_t capacity, int letterSpacing, int lineSpacing, int colour15) {
    record->x = static_cast<std::uint16_t>(x);
    record->y = static_cast<std::uint16_t>(y);
    record->frameY = static_cast<std::uint16_t>(y);
    record->frameX = 0;
    record->width = static_cast<std::uint16_t>(width);
    record->height = static_cast<std::uint16_t>(height);
    record->frameHeight = static_cast<std::uint16_t>(height);
    record->texWidth = static_cast<std::uint16_t>(PowerOfTwoAtLeast8(width));
    record->texHeight = static_cast<std::uint16_t>(PowerOfTwoAtLeast8(height));
    record->cursorX = record->cursorY = 0;
    record->hidden = 0;
    record->scaleX = record->scaleY = 1.0f;
    record->shadowOffset = 2.5f;
    record->letterSpacing = static_cast<std::int16_t>(letterSpacing < 0 ? DefaultLetterSpacing() : letterSpacing);
    record->lineSpacing = static_cast<std::int16_t>(lineSpacing < 0 ? 4 : lineSpacing);
    record->colour15 = static_cast<std::uint16_t>(colour15 == 0 ? 0xFFFF : colour15);
    record->colour = 0xFFFFFFFFu;
    record->shadowColour = 0xFF000000u;
    record->boxColour = 0;
    record->texture = nullptr;
    record->textureId = textureId;
    record->pixels = nullptr;
    if (!pixels) return;
    const auto address = reinterpret_cast<std::uintptr_t>(pixels);
    const std::size_t shift = (32 - address % 32) % 32;
    const std::size_t bytes = PixelBytes(record);
    if (shift > capacity || bytes > capacity - shift || bytes > kTextPixelsMax) {
        std::fprintf(stderr, "ef_message: a %d x %d text panel does not fit its %zu-byte buffer; refused\n", width,
                     height, capacity);
        return;
    }
    record->pixels = reinterpret_cast<std::uint32_t*>(address + shift);
    std::memset(record->pixels, 0, bytes);
}

std::uint32_t* EfMsgTextInitOwnBuffer(EfMsgText* record, int width, int height, int textureId, int colour15) {
    const std::size_t bytes =
        static_cast<std::size_t>(PowerOfTwoAtLeast8(width)) * static_cast<std::size_t>(PowerOfTwoAtLeast8(height)) * 4;
    if (bytes > kTextPixelsMax) {
        std::fprintf(stderr, "ef_message: a %d x %d text panel is too large; refused\n", width, height);
        return nullptr;
    }
    // Room for the move up to a 32-byte boundary that the set-up makes.
    auto* buffer = static_cast<std::uint32_t*>(GAME_ALLOC(bytes + 31, kSource));
    if (!buffer) return nullptr;
    EfMsgTextInit(record, 0, 0, width, height, textureId, buffer, bytes + 31, -1, -1, colour15);
    record->ownBuffer = buffer;
    return record->pixels;
}

void EfMsgTextUpload(EfMsgText* record) {
    if (record->texture || !record->pixels) return;
    auto* block = static_cast<PanelTexture*>(GAME_ALLOC(sizeof(PanelTexture), kSource));
    if (!block) return;
    std::memset(block, 0, sizeof *block);
    block->picture.pixels = record->pixels;
    block->picture.format = kPixelKind32;
    block->picture.width = record->texWidth;
    block->picture.height = record->texHeight;
    block->entry.name = reinterpret_cast<const char*>(&block->picture);
    block->entry.attr = kPanelTexAttr;
    block->entry.texture.raw = static_cast<std::uint32_t>(record->textureId);
    block->list.textures = &block->entry;
    block->list.count = 1;
    qzTexListLoad(&block->list);
    record->texture = &block->list;
    ++TextTextureCount;
}

void EfMsgTextRelease(EfMsgText* record) {
    if (record->texture) {
        qzTexListRelease(record->texture);
        GAME_FREE(record->texture, kSource);
        record->texture = nullptr;
        --TextTextureCount;
    }
    if (record->pixels) std::memset(record->pixels, 0, PixelBytes(record));
    record->cursorX = record->cursorY = 0;
    record->pixels = nullptr;
    if (record->ownBuffer) {
        GAME_FREE(record->ownBuffer, kSource);
        record->ownBuffer = nullptr;
    }
}

int EfMsgTexIdAlloc() {
    for (int n = 0; n < kPanelTextureIds; ++n) {
        const std::uint64_t bit = std::uint64_t{1} << n;
        if (!(EfMsgTexIdMask & bit)) {
            EfMsgTexIdMask |= bit;
            return kPanelTextureIdFirst + n;
        }
    }
    return 0;
}

void EfMsgTexIdFree(int id) {
    const int n = id - kPanelTextureIdFirst;
    if (n < 0 || n >= kPanelTextureIds) {
        std::fprintf(stderr, "ef_message: texture id %d is not a panel id\n", id);
        return;
    }
    EfMsgTexIdMask &= ~(std::uint64_t{1} << n);
}

EfMsgText* EfMsgPanelCreate(const char* text, int slot, int letterSpacing, int lineSpacing) {
    auto* record = static_cast<EfMsgText*>(GAME_ALLOC(sizeof(EfMsgText), kSource));
    if (!record) return nullptr;
    std::memset(record, 0, sizeof *record);
    const int id = EfMsgTexIdAlloc();
    if (id == 0) {
        GAME_FREE(record, kSource);
        return nullptr;
    }
    EfMsgTextInit(record, 0, 0, 0, 0, id, nullptr, 0, letterSpacing, lineSpacing, 0);
    std::uint16_t w = 0, h = 0;
    EfMsgMeasureText(text, record, slot, &w, &h);
    EfMsgTextInit(record, 0, 0, w + 1, h, id, TextWorkArea(), kTextWorkAreaSize, letterSpacing, lineSpacing, 0);
    EfMsgTextLayout(text, slot, record);
    EfMsgTextUpload(record);
    return record;
}

void EfMsgPanelFree(EfMsgText* panel) {
    if (!panel) return;
    EfMsgTexIdFree(panel->textureId);
    EfMsgTextRelease(panel);
    GAME_FREE(panel, kSource);
}

void EfMsgTextCreate(EfMsgText* record, const char* text, int slot) {
    const int id = EfMsgTexIdAlloc();
    if (id == 0) return;
    record->ownBuffer = nullptr;
    EfMsgTextInit(record, 0, 0, 0, 0, id, nullptr, 0, -1, -1, 0);
    std::uint16_t w = 0, h = 0;
    EfMsgMeasureText(text, record, slot, &w, &h);
    if (!EfMsgTextInitOwnBuffer(record, w, h, id, 0)) return;
    EfMsgTextLayout(text, slot, record);
    EfMsgTextUpload(record);
}

void EfMsgTextBoxDraw(const EfMsgText* record) {
    if (record->hidden == 1) return;
    PanelDraw(record, -1.3f, kTextDepth, kTextDepth, true);
}

void EfMsgTextDrawAt(const EfMsgText* record, const std::uint32_t* colour, float x, float y, float scaleX,
                     float scaleY) {
    if (!record->texture) return;
    const float xs[2] = {x, x + record->texWidth * scaleX};
    const float ys[2] = {y, y + record->texHeight * scaleY};
    const float z[4] = {kDrawAtDepth, kDrawAtDepth, kDrawAtDepth, kDrawAtDepth};
    TexturedQuad(record, xs, ys, z, colour ? *colour : record->colour);
}

void EfMsgTextDrawDepth(const EfMsgText* record, float z) {
    if (record->hidden == 1) return;
    const float d = -z;
    const float aspect = qzProjection.aspect;
    if (d < 1.0f) qzProjectionSet(aspect, d - 0.11f, 100000.0f);
    PanelDraw(record, z - 0.1f, 1.0f / d, 1.0f / (d - 0.1f), false);
    if (d < 1.0f) qzProjectionSet(aspect, 1.0f, 100000.0f);
}

void EfMsgTextPlace(EfMsgText* record, float x, float y, std::uint32_t face, std::uint32_t shadow,
                    std::uint32_t box) {
    record->x = static_cast<std::uint16_t>(x < 0 ? 0 : x);
    record->y = static_cast<std::uint16_t>(y < 0 ? 0 : y);
    record->frameY = record->y;
    record->colour = face;
    record->shadowColour = shadow;
    record->boxColour = box;
}

void EfMsgTextQuadDraw(const EfMsgText* record, float x, float y, float w, float h, float depth,
                       std::uint32_t colour) {
    if (!record || !record->texture || w <= 0.0f || h <= 0.0f) return;
    const float fullW = record->texWidth * record->scaleX;
    const float fullH = record->texHeight * record->scaleY;
    if (fullW <= 0.0f || fullH <= 0.0f) return;
    // Never past the texture's edge: a longer quad would repeat the text.
    const float cutW = w < fullW ? w : fullW;
    const float cutH = h < fullH ? h : fullH;
    const float xs[2] = {x, x + cutW};
    const float ys[2] = {y, y + cutH};
    const float z[4] = {depth, depth, depth, depth};
    TexturedQuad(record, xs, ys, z, colour, cutW / fullW, cutH / fullH);
}
