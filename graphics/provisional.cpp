// Provisional bodies of the graphics library, standing in until the library
// itself is built: plain state is kept as real state (set and read back); calls
// that only reach the device do nothing yet.
#include "graphics/qxv_shader.h"
#include "graphics/qz_render_state.h"
#include "graphics/qxv_imm_stream.h"
#include "graphics/qxv_screen.h"
#include "graphics/qxv_texture_load.h"

// --- Control flags, material masks and the coloured screen strip ---
#include "graphics/qz_immediate.h"

// No vertex stream exists yet: only the draw's depth state is set.
void qzTexPolyListDrawEx(int flag, int, const qzScreenVertex*) {
    if (flag) {
        qzDepthStateTranslucent();
    } else {
        qzDepthStateOpaque();
    }
}

// --- Draw states of immediate drawing (used by the sprites) ---
// Enough of the material-driven states for sprites to draw as the material
// says: blending, depth, the 2D declaration and the material's texture.
#include "graphics/qz_draw_state.h"
#include "graphics/qz_texture.h"
#include "graphics/qz_view.h"

namespace {
constexpr std::uint32_t kMaterialTranslucent = 0x4000000u;
constexpr std::uint32_t kAlphaTestedFormat = 14;

const qzTextureDesc* CurrentTextureDesc() {
    return qzCurrentMaterial ? static_cast<const qzTextureDesc*>(qzCurrentMaterial->texDesc) : nullptr;
}

// Console wrap code from a clamp and a mirror attribute bit: 0 clamp, 2 mirror, 1 repeat.
int MaterialWrap(std::uint32_t attr, std::uint32_t clampBit, std::uint32_t mirrorBit) {
    if (attr & clampBit) return 0;
    return attr & mirrorBit ? 2 : 1;
}

void qzPolyStateMaterialTex() {
    const qzTextureDesc* desc = CurrentTextureDesc();
    const std::uint32_t attr = qzCurrentMaterial ? qzCurrentMaterial->attr : 0;
    QXVTexBinding binding;
    QXVTexBindingInit(&binding, desc ? desc->texture : nullptr, MaterialWrap(attr, 0x10000u, 0x40000u),
                      MaterialWrap(attr, 0x8000u, 0x20000u), desc ? static_cast<int>(desc->flags >> 31) : 0);
    if (desc && (desc->flags & kTexDescFlagPalette) && qzCurrentMaterial) binding.palette = qzCurrentMaterial->palette;
    QXVTextureBind(&binding, 0);
}
} // namespace

void qzMaterialBlendApply(int flag) {
    const std::uint32_t attr = qzCurrentMaterial ? qzCurrentMaterial->attr : 0;
    QXVBlendFuncSet(flag != 0 ? 1 : 0, static_cast<int>(attr >> 29 & 7), static_cast<int>(attr >> 26 & 7));
}

void qzMaterialApply() {
    qzMaterialBlendApply(1);
    QXVRenderStateSet(kRenderStateAlphaTest, 0);
    const qzTextureDesc* desc = CurrentTextureDesc();
    const bool translucent = qzCurrentMaterial && (qzCurrentMaterial->attr & kMaterialTranslucent);
    if (!translucent && desc && desc->format == kAlphaTestedFormat) {
        qzDepthStateAlphaTest();
    } else {
        qzDepthStateTranslucent();
    }
}

void qzPolyStateMaterial() {
    qzMaterialBlendApply(0);
    qzDepthStateOpaque();
    qzPolyStateTextured();
}

void qzPolyStateTextured() {
    QXVDeclSelect(5);
    qzLightsNeutral();
    QXVPixelConstSet(0, 0);
    QXVTexMatrixReload(0);
    qzPolyStateMaterialTex();
    QXVVtxConstSet(155, 1.0f);
    QXVMatrixSlotLoad(4, kQXVIdentityMatrixId, 0);
}

// --- Model drawing and motion-posed tree drawing (used by the motion controller) ---
// No tree is walked or drawn yet; the motion contexts are left as a draw
// leaves them, the main one on motion A and the second on motion B.
#include "graphics/qz_motion.h"
#include "graphics/qz_motion_draw.h"

int qzChunkModelDrawClipped(void*) { return 0; }

void qzObjectDrawMotion(const qzObject*, const qzMotion* motion, float frame) {
    qzMotionCurrent = &qzMotionMain;
    qzMotionContextSet(motion, frame);
}

void qzObjectDrawMotionBlend(const qzMotionBlend* blend, const qzObject*, float, qzModelCallback) {
    qzMotionCurrent = &qzMotionSecond;
    qzMotionContextSet(blend->motionB, blend->frameB);
    qzMotionCurrent = &qzMotionMain;
    qzMotionContextSet(blend->motionA, blend->frameA);
}

int qzObjectDrawMotionVtx(const qzMotion* motion, const qzObject* tree, float frame) {
    qzObjectDrawMotion(tree, motion, frame);
    return 0;
}

int qzObjectDrawMotionBlendVtx(const qzMotionBlend* blend, const qzObject* tree, float factor) {
    qzObjectDrawMotionBlend(blend, tree, factor, qzChunkModelDrawClipped);
    return 0;
}

// --- Environment-map texture matrix of model drawing (used by the PC models) ---
#include "graphics/qz_model.h"

// The view's environment matrix is not built yet: normals pass through as
// texture coordinates.
void qzEnvMatrixGet(float out[16]) {
    for (int i = 0; i < 16; ++i) out[i] = i % 5 == 0 ? 1.0f : 0.0f;
}
