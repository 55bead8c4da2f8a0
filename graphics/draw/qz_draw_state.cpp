// The material-driven draw states of immediate drawing and the screen-space
// world matrices of vertices that their callers divide by depth.
#include "graphics/draw/qz_draw_state.h"

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texture.h"
#include "graphics/view/qz_view.h"

// Turns the current material into the device state immediate drawing needs, and builds world
// matrices for vertices given in screen pixels. Larger setters are made of smaller ones:
// qzPolyStateMaterial, for example, sets blending, then depth, then a polygon state that picks the
// declaration, neutralises the lights and binds the texture. The setters change shared state and
// restore none of it. They have to run before a primitive is opened, because the declaration
// chosen here fixes the vertex layout and stride.
std::uint32_t qzLineColor;
std::uint32_t qzPointColor;
std::uint32_t qzBillboardColor;

namespace {
// Bit 26 is also the lowest bit of the destination blend code, so an odd destination code makes
// the material count as translucent; the default codes (5, 4) leave it clear.
constexpr std::uint32_t kMaterialTranslucent = 0x4000000u;
constexpr std::uint32_t kAlphaTestedFormat = 14;
constexpr int kDeclColour = 3;
constexpr int kDeclColourTex = 5;
constexpr int kVtxTexSets = 155;
// Pixel register 0 values: the texel modulates the colour, or the colour alone.
constexpr int kPixelColourOnly = 4;

// Moves the alpha byte from top to bottom: 0x80FF2010 becomes 0xFF201080.
std::uint32_t RotL8(std::uint32_t v) { return v << 8 | v >> 24; }

const qzTextureDesc* CurrentTextureDesc() {
    return qzCurrentMaterial ? static_cast<const qzTextureDesc*>(qzCurrentMaterial->texDesc) : nullptr;
}
std::uint32_t MaterialAttr() { return qzCurrentMaterial ? qzCurrentMaterial->attr : 0; }

// Console wrap code from a clamp and a mirror attribute bit: 0 clamp, 2 mirror, 1 repeat.
int MaterialWrap(std::uint32_t attr, std::uint32_t clampBit, std::uint32_t mirrorBit) {
    if (attr & clampBit) return 0;
    return attr & mirrorBit ? 2 : 1;
}

// Alpha-tested depth for an opaque material with a format-14 texture, else translucent.
void BlendedDepthState() {
    const qzTextureDesc* desc = CurrentTextureDesc();
    if (!(MaterialAttr() & kMaterialTranslucent) && desc && desc->format == kAlphaTestedFormat) {
        qzDepthStateAlphaTest();
    } else {
        qzDepthStateTranslucent();
    }
}

// Loads the 3x4 as console matrix 0 and applies the world copy again.
void WorldFromMatrix(const qzMatrix* m) {
    QXVWorldMatrixLoad(m, 0);
    float world[16];
    QXVShaderWorldGet(world);
    QXVShaderSetWorld(world);
}

// Vertices arrive as (x * g, y * g, g), so the third column scales the half-size offset by the
// same g, and pixel x = w / 2 lands on the view axis: with w = 640 and x = 320, row 0 gives -b * e
// * 320 * g + b * e * 320 * g = 0. A ySign of -1 mirrors y about half of height2.
void ScreenMatrixMake(qzMatrix* out, float ySign) {
    const qzViewportDesc& vp = qzDisplay.viewport;
    const float w = vp.width;
    // Keeps a zero height out of the divisor; a zero width makes e 0 instead. For 640 by 480 and
    // an aspect of 4/3, e is 1.
    const float h1 = vp.height1 ? vp.height1 : 1.0f;
    const float b = qzProjection.pixelScaleInv;
    const float e = w != 0.0f ? qzProjection.aspect / (w / h1) : 0.0f;
    const float m[12] = {-b * e, 0.0f, b * e * w / 2.0f, 0.0f, 0.0f, ySign * b, -ySign * b * vp.height2 / 2.0f, 0.0f,
                         0.0f,   0.0f, 1.0f,             0.0f};
    for (int i = 0; i < 12; ++i) out->m[i] = m[i];
}
// Stage 0 takes the stored texture matrix 0 again: uploaded anew, and
// recorded as stage 0's source (a stage index left by other drawing would
// otherwise give stage 0 another matrix).
void TexMatrix0Reset() {
    QXVTexMatrixReload(0);
    QXVTexStageIndexSet(0, 0);
}
} // namespace

void qzMaterialBlendApply(int flag) {
    const std::uint32_t attr = MaterialAttr();
    // Without a material both codes are 0. An attribute of 0xB0000000 gives source 5 and
    // destination 4.
    QXVBlendFuncSet(flag != 0 ? 1 : 0, static_cast<int>(attr >> 29 & 7), static_cast<int>(attr >> 26 & 7));
}

void qzSetBlendPreset(int preset, int which) {
    static constexpr std::uint32_t kPresetCode[11] = {0, 0, 6, 2, 7, 2, 5, 3, 4, 2, 1};
    if (!qzCurrentMaterial) return;
    std::uint32_t& attr = qzCurrentMaterial->attr;
    if (preset == 0) {
        attr = (attr & 0x03FFFFFFu) | 0xB0000000u;
        return;
    }
    if (preset < 2 || preset > 10) return;
    // Only the chosen three-bit field of the material changes: preset 6 holds code 5, which as a
    // source becomes 0xA0000000. It reaches the device at the next qzMaterialBlendApply.
    const std::uint32_t code = kPresetCode[preset];
    if (which != 0) {
        attr = (attr & ~0x1C000000u) | code << 26;
    } else {
        attr = (attr & ~0xE0000000u) | code << 29;
    }
}

void qzMaterialApply() {
    qzMaterialBlendApply(1);
    // Goes before the depth state, since the alpha-tested branch would otherwise have its test
    // switched off again.
    QXVRenderStateSet(kRenderStateAlphaTest, 0);
    BlendedDepthState();
}

void qzPolyStateMaterial() {
    qzMaterialBlendApply(0);
    qzDepthStateOpaque();
    qzPolyStateTextured();
}

void qzPolyStateMaterialNoTex() {
    qzMaterialBlendApply(0);
    qzDepthStateOpaque();
    qzPolyStateUntextured();
}

void qzPolyStateTextured() {
    QXVDeclSelect(kDeclColourTex);
    qzLightsNeutral();
    // This sets pixel register 0 to 0, so the colour-only value for a missing texture has to be
    // set after it.
    qzTexMatrixReset();
    QXVVtxConstSet(kVtxTexSets, 1.0f);
    QXVMatrixSlotLoad(4, kQXVIdentityMatrixId, 0);
    // Without a texture the vertices keep their layout (callers write texture
    // coordinates) but the pixel program passes their colour untouched, rather
    // than sampling whatever stage 0 held last.
    if (!CurrentTextureDesc()) QXVPixelConstSet(0, kPixelColourOnly);
}

void qzPolyStateUntextured() {
    QXVDeclSelect(kDeclColour);
    qzLightsNeutral();
    QXVPixelConstSet(0, kPixelColourOnly);
    QXVVtxConstSet(kVtxTexSets, 0.0f);
}

void qzTexMatrixReset() {
    QXVPixelConstSet(0, 0);
    TexMatrix0Reset();
    qzPolyStateMaterialTex();
}

void qzPolyStateMaterialTex() {
    const qzTextureDesc* desc = CurrentTextureDesc();
    if (!desc) {
        QXVTextureBind(nullptr, 0);
        return;
    }
    const std::uint32_t attr = MaterialAttr();
    QXVTexBinding binding;
    // The first wrap code comes from bits 16 and 18, the second from bits 15 and 17: an attribute
    // of 0x48000 gives mirror (2), then clamp (0).
    QXVTexBindingInit(&binding, desc->texture, MaterialWrap(attr, 0x10000u, 0x40000u),
                      MaterialWrap(attr, 0x8000u, 0x20000u), static_cast<int>(desc->flags >> 31));
    if ((desc->flags & kTexDescFlagPalette) && qzCurrentMaterial) binding.palette = qzCurrentMaterial->palette;
    QXVTextureBind(&binding, 0);
}

void qzScreenMatrixBuild(qzMatrix* out) { ScreenMatrixMake(out, 1.0f); }
void qzScreenMatrixFlippedBuild(qzMatrix* out) { ScreenMatrixMake(out, -1.0f); }

void qzScreenSpaceMatrixSet() {
    qzMatrix screen;
    qzScreenMatrixBuild(&screen);
    WorldFromMatrix(&screen);
    QXVSetCombineMode(kCombineInterface);
}

void qzPolyStateUnlit(int flag) {
    WorldFromMatrix(qzMatrixStack.top);
    qzLightsNeutral();
    QXVVtxConstSet(kVtxTexSets, 0.0f);
    QXVPixelConstSet(0, 5);
    qzMaterialBlendApply(flag);
    QXVDeclSelect(kDeclColour);
    QXVSetCombineMode(kCombineLit);
}

void qzLineStateSet(std::uint32_t colour, int flag) {
    qzPolyStateUnlit(flag);
    qzLineColor = RotL8(colour);
}

void qzPointStateSet(std::uint32_t colour) {
    qzPolyStateUnlit(0);
    qzPointColor = RotL8(colour);
    // Has to follow qzPolyStateUnlit, which has just selected kCombineLit.
    QXVSetCombineMode(kCombineSimple);
}

void qzScreenMatrixSet(int flag) {
    qzMatrix flipped;
    qzScreenMatrixFlippedBuild(&flipped);
    float world[16];
    qzMtxTo44T(world, &flipped);
    QXVShaderSetWorld(world);
    qzLightsNeutral();

    // Clearing every mode first keeps attributes left by earlier drawing out of the declaration.
    // The three enabled below make 12 + 4 + 8 = 24 bytes per vertex, the layout qzBillboardDraw
    // writes.
    for (int i = 0; i < kQXVAttrKinds; ++i) QXVVtxAttrMode[i] = kAttrAbsent;
    QXVVtxAttr[kAttrPosition - 9] = {kAttrPosition, 1, kCompFloat, 0};
    QXVVtxAttr[kAttrColor0 - 9] = {kAttrColor0, 1, 5, 0};
    QXVVtxAttr[kAttrTexCoord0 - 9] = {kAttrTexCoord0, 1, kCompFloat, 0};
    QXVVtxAttrMode[kAttrPosition - 9] = kAttrDirect;
    QXVVtxAttrMode[kAttrColor0 - 9] = kAttrDirect;
    QXVVtxAttrMode[kAttrTexCoord0 - 9] = kAttrDirect;
    // The commit acts only when this is set; without it the previous declaration would stay
    // current.
    QXVVtxAttrChanged = 1;
    QXVVtxFormatCommit();

    QXVVtxConstSet(kVtxTexSets, 1.0f);
    QXVTexMatrixLoad(0, QXVDiagMatrixGet(), 2);
    QXVPixelConstSet(0, 0);
    TexMatrix0Reset();
    QXVFogSet(0, 0.0f, 10.0f, 0);

    qzMaterialBlendApply(flag);
    if (flag != 0) {
        BlendedDepthState();
    } else {
        qzDepthStateOpaque();
    }
    QXVSetCombineMode(kCombineInterface);
}
