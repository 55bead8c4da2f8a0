// 2D quads on the virtual screen (pictures, movie frames, the screen capture)
// and the sprites of texture lists, flat on the screen or placed in 3D. Each
// is written into the immediate stream in virtual coordinates, divided by a
// depth factor that the 2D programs' homogeneous divide takes back out.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/RenderCore/RenderDevice.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/draw/qz_draw_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"

namespace {

// Predefined declaration 5: position, packed ARGB colour, float texture coordinate.
struct Vertex2D {
    float x, y, z;
    std::uint32_t argb;
    float s, t;
};
static_assert(sizeof(Vertex2D) == 24);
constexpr int kDecl2D = 5;

// Console blend codes of ordinary alpha blending.
constexpr int kBlendSrcAlpha = 4;
constexpr int kBlendInvSrcAlpha = 5;

std::uint32_t RgbaToArgb(std::uint32_t rgba) {
    return rgba >> 8 | rgba << 24;
}

// The depth factor of a 2D quad: depth 0 is the nearest (-1); the factor
// grows in magnitude as the depth approaches 0 from either side.
float DepthFactor(float depth) {
    return depth == 0.0f ? -1.0f : -(depth + 1.0f) / depth;
}

// Writes the four vertices as one primitive and draws it.
void EmitQuad(std::uint32_t consoleCode, const Vertex2D (&v)[4]) {
    QXVImmStreamRecord& stream = QXVImmStream;
    if (!QXVImmStreamRoom(static_cast<std::int64_t>(sizeof v))) return;
    QXVPrimBegin(consoleCode, 4);
    std::memcpy(stream.buffer + stream.write, v, sizeof v);
    stream.write += static_cast<std::int32_t>(sizeof v);
    QXVPrimEnd();
}

// Pixel register 0 selects what the 2D program does with its texture. It is
// set through the shader set, whose copy of it chooses the lit pairs' pixel
// programs, and on the current device should the shader set not hold it.
void PixelSelectorClear() {
    QXVPixelConstSet(0, 0);
    Magic::RenderCore::RenderDevice* device = Magic::RenderCore::GetCurrentRenderDevice();
    if (!device) return;
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device->SetFloatConstants(Magic::RenderCore::kShaderKindPixel, 0, zero, 1);
}

// The textured 2D quad: (x, y) to (x + w, y + h) as a fan in the order the
// 2D drawers give it.
void Quad2D(QXVTexBinding* binding, float x, float y, float w, float h, float depth, float s0, float t0,
            float s1, float t1, std::uint32_t rgba, bool blend, bool fullViewport) {
    if (!binding) return;
    if (blend) QXVBlendFuncSet(1, kBlendSrcAlpha, kBlendInvSrcAlpha);
    QXVTexBindingInit(binding, binding->texture, 0, 0, 1);
    QXVTextureBind(binding, 0);
    PixelSelectorClear();
    QXVDeclSelect(kDecl2D);
    const int previousMode = QXVCombineModeGet();
    QXVSetCombineMode(kCombineInterface);
    // The caller's viewport is put back exactly as it was (in pixels): read
    // back in virtual units, a split-screen viewport on a wide window would
    // come back moved.
    const QXVPixelViewport saved = QXVPixelViewportGet();
    if (fullViewport) QXVViewportSet(0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f);

    const float f = DepthFactor(depth);
    const std::uint32_t argb = RgbaToArgb(rgba);
    const Vertex2D v[4] = {
        {x * f, y * f, f, argb, s0, t0},
        {x * f, (y + h) * f, f, argb, s0, t1},
        {(x + w) * f, (y + h) * f, f, argb, s1, t1},
        {(x + w) * f, y * f, f, argb, s1, t0},
    };
    EmitQuad(kPrimTriangleFan, v);

    if (fullViewport) QXVViewportApply(saved.x, saved.y, saved.w, saved.h, saved.zmin, saved.zmax);
    QXVSetCombineMode(previousMode);
}

std::uint8_t ColourByte(float v) {
    const float scaled = v * 255.0f;
    if (!(scaled > 0.0f)) return 0;
    return scaled >= 255.0f ? 255 : static_cast<std::uint8_t>(scaled);
}

// The sprite's colour: the constant material colour (alpha first) with flag 2,
// else opaque white.
std::uint32_t SpriteColour(int flags) {
    if (!(flags & kSpriteColored)) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(ColourByte(ConstantColor[0])) << 24 |
           static_cast<std::uint32_t>(ColourByte(ConstantColor[1])) << 16 |
           static_cast<std::uint32_t>(ColourByte(ConstantColor[2])) << 8 | ColourByte(ConstantColor[3]);
}

// The draw state of a sprite from the current material, its texture clamped.
void SpriteState(bool blended) {
    QXVTexBindOverrideMask = 3;
    for (std::int32_t& value : QXVTexBindOverride)
        value = 0;
    if (blended) {
        qzMaterialApply();
        qzPolyStateTextured();
    } else {
        qzPolyStateMaterial();
    }
    QXVTexBindOverrideMask = 0;
}

// Writes the sprite's quad: centre (cx, cy), corner offsets already scaled,
// turned by the angle with flag 1, at depth factor L.
void SpriteQuad(const qzSpritePart& part, float cx, float cy, float left, float right, float top,
                float bottom, std::int32_t angle, float depth, int flags) {
    float dx[4] = {left, left, right, right};
    float dy[4] = {top, bottom, top, bottom};
    float px[4], py[4];
    if (flags & kSpriteRotate) {
        const float c = qzCosAng(angle), s = qzSinAng(angle);
        for (int i = 0; i < 4; ++i) {
            px[i] = cx + dx[i] * c - dy[i] * s;
            py[i] = cy + dx[i] * s + dy[i] * c;
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            px[i] = cx + dx[i];
            py[i] = cy + dy[i];
        }
    }
    float s0 = part.s0 / 256.0f, s1 = part.s1 / 256.0f;
    float t0 = part.t0 / 256.0f, t1 = part.t1 / 256.0f;
    if (flags & kSpriteFlipS) std::swap(s0, s1);
    if (flags & kSpriteFlipT) std::swap(t0, t1);
    const float ss[4] = {s0, s0, s1, s1};
    const float tt[4] = {t0, t1, t0, t1};
    const float L = std::min(depth, -1.0f);
    const std::uint32_t argb = SpriteColour(flags);
    Vertex2D v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {px[i] * L, py[i] * L, L, argb, ss[i], tt[i]};
    EmitQuad(kPrimTriangleStrip, v);
}

const qzSpritePart* PartOf(const qzSprite* sprite, int part) {
    if (!sprite || part < 0) return nullptr;
    const qzSpritePart* parts = sprite->parts;
    return parts ? &parts[part] : nullptr;
}

// Selects the sprite's texture and state; returns the mode to restore.
int SpriteBegin(const qzSprite* sprite, const qzSpritePart& part, bool blended) {
    const int previousMode = QXVCombineModeGet();
    QXVSetCombineMode(kCombineInterface);
    qzTexListSetCurrent(sprite->texList);
    qzTextureSetCurrent(part.texIndex);
    SpriteState(blended);
    return previousMode;
}

} // namespace

void QXVDrawSprite2D(QXVTexBinding* binding, float x, float y, float w, float h, float depth, float s0,
                     float t0, float s1, float t1, std::uint32_t rgba) {
    Quad2D(binding, x, y, w, h, depth, s0, t0, s1, t1, rgba, true, true);
}

void QXVMovieFrameDraw(QXVTexBinding* binding, float x, float y, float w, float h, float depth, float s0,
                       float t0, float s1, float t1, std::uint32_t rgba) {
    Quad2D(binding, x, y, w, h, depth, s0, t0, s1, t1, rgba, false, false);
}

void qzSpriteDraw(int part, const qzSprite* sprite, float depth, int flags) {
    const qzSpritePart* p = PartOf(sprite, part);
    if (!p) return;
    const int previousMode = SpriteBegin(sprite, *p, (flags & (kSpriteBlend | kSpriteBlendAlt)) != 0);
    const float S = qzCurrentScreen.aspectX, T = qzCurrentScreen.aspectY;
    const float left = -p->anchorX * sprite->scaleX * S;
    const float right = (p->width - p->anchorX) * sprite->scaleX * S;
    const float top = -p->anchorY * sprite->scaleY * T;
    const float bottom = (p->height - p->anchorY) * sprite->scaleY * T;
    SpriteQuad(*p, sprite->x, sprite->y, left, right, top, bottom, sprite->angle, depth, flags);
    QXVSetCombineMode(previousMode);
}

void qzSpriteDrawEx(int part, const qzSprite* sprite, int flags) {
    const qzSpritePart* p = PartOf(sprite, part);
    if (!p) return;
    const qzVector position = {sprite->x, sprite->y, sprite->z};
    qzVector view;
    qzPointTransformTop(&position, &view);
    // At or behind the eye there is nothing to see; the projection would
    // divide by zero or mirror the sprite onto the screen.
    if (!(view.z < 0.0f)) return;
    const int previousMode = SpriteBegin(sprite, *p, (flags & kSpriteBlend) != 0);
    const float A = qzCurrentScreen.distance / -view.z;
    const float S = qzCurrentScreen.aspectX, T = qzCurrentScreen.aspectY;
    // The corner offsets carry the 2D scale factors once, as the flat
    // sprite's do, and the projection factor A besides: twice would size the
    // sprite by the square of the window's stretch.
    const float cx = 320.0f + view.x * A * S;
    const float cy = 240.0f - view.y * A * T;
    const float left = -p->anchorX * sprite->scaleX * S * A;
    const float right = (p->width - p->anchorX) * sprite->scaleX * S * A;
    const float top = -p->anchorY * sprite->scaleY * T * A;
    const float bottom = (p->height - p->anchorY) * sprite->scaleY * T * A;
    SpriteQuad(*p, cx, cy, left, right, top, bottom, sprite->angle, view.z, flags);
    QXVSetCombineMode(previousMode);
}
