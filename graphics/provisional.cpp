// Provisional bodies of the graphics library, standing in until the library
// itself is built: plain state is kept as real state (set and read back); calls
// that only reach the device do nothing yet.
#include "graphics/qxv_shader.h"
#include "graphics/qz_matrix.h"
#include "graphics/qz_render_state.h"
#include "graphics/qz_view.h"
#include "graphics/qxv_imm_stream.h"
#include "graphics/qxv_screen.h"
#include "graphics/qxv_texture_load.h"
#include "port/asyndo.h"

// --- Matrices (view matrix and point transform) ---

qzMatrix qzViewMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};

void qzPointTransform(const qzMatrix* matrix, const qzVector* in, qzVector* out, std::uint8_t noTranslate) {
    const float* m = matrix->m;
    const float x = in->x, y = in->y, z = in->z;
    const bool t = noTranslate == 0;
    out->x = m[0] * x + m[1] * y + m[2] * z + (t ? m[3] : 0.0f);
    out->y = m[4] * x + m[5] * y + m[6] * z + (t ? m[7] : 0.0f);
    out->z = m[8] * x + m[9] * y + m[10] * z + (t ? m[11] : 0.0f);
}

// --- Render state ---

std::uint32_t RenderStateWords[3];
int QXVShadowPassActive;
int MeshPassSelector = 3;
float ConstantColor[4];

namespace {
constexpr int kEngineRenderStates = 23;
std::uint32_t g_renderStates[kEngineRenderStates] = {};
int g_depthState = kDepthUndefined;
qzMaterialState g_defaultMaterial = {0x808C0000u, nullptr, 0x949004C0u, 0x80012u, -1, -1, 0x20000000u, nullptr, 0};
} // namespace

qzMaterialState* qzCurrentMaterial = &g_defaultMaterial;

std::uint32_t QXVRenderStateGet(int state) {
    return state >= 0 && state < kEngineRenderStates ? g_renderStates[state] : 0;
}
void QXVRenderStateSet(int state, std::uint32_t value) {
    if (state >= 0 && state < kEngineRenderStates) g_renderStates[state] = value;
}

void QXVBlendFuncSet(int, int, int) {}
void QXVScissorSet(float, float, float, float) {}

void qzDepthStateOpaque() { g_depthState = kDepthOpaque; }
void qzDepthStateTranslucent() { g_depthState = kDepthTranslucent; }
int qzDepthStateGet() { return g_depthState; }

// --- Shader set ---

namespace {
int g_combineMode = 1;
int g_fogModeSent = 0;
constexpr int kVertexRegisters = 256;
float g_vertexConsts[kVertexRegisters];
} // namespace

void QXVSetCombineMode(int mode) { g_combineMode = mode; }
int QXVCombineModeGet() { return g_combineMode; }
void QXVPixelConstSet(int, int) {}
void QXVVtxConstByte(int value) { QXVVtxConstSet(155, static_cast<float>(value)); }
void QXVVtxConstSet(int reg, float value) {
    if (reg >= 0 && reg < kVertexRegisters) g_vertexConsts[reg] = value;
}
float QXVVtxConstGet(int reg) { return reg >= 0 && reg < kVertexRegisters ? g_vertexConsts[reg] : 0.0f; }
void QXVLightSet(int, std::uint32_t) {}
void QXVFogSet(int mode, float, float, std::uint32_t) { g_fogModeSent = mode; }
int QXVFogModeGet() { return g_fogModeSent; }

// --- View, fog and lights ---

qzFogRecord qzFog;
std::uint8_t FogOnFlag = 1;
int FogSuppressed;
std::uint32_t qzLightEnableBits;

void qzFogApply() {
    if (FogSuppressed) return;
    QXVFogSet(FogOnFlag ? qzFog.mode : 0, qzFog.near, qzFog.far, qzFog.colour);
}

void qzAmbientSet(float, float, float) {}
void qzLightApply(int) {}
void qzPointLightSet(int, float, std::uint32_t, float, float) {}
void qzViewFrameReset() {}

void qzColorWriteEnable() {
    qzDepthStateOpaque();
    QXVRenderStateSet(kRenderStateColorWrite, QXVRenderStateGet(kRenderStateColorWrite) | 7u);
}

// --- Virtual screen, immediate stream and PC pictures ---

namespace {
float g_virtualViewport[6] = {0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f};
} // namespace

void QXVViewportSet(float x, float y, float w, float h, float zmin, float zmax) {
    const float v[6] = {x, y, w, h, zmin, zmax};
    for (int i = 0; i < 6; ++i) g_virtualViewport[i] = v[i];
}
void QXVViewportGet(float out[6]) {
    for (int i = 0; i < 6; ++i) out[i] = g_virtualViewport[i];
}
void QXVScreenCapture() {}
void QXVScreenCaptureDraw(int) {}
void QXVDrawSprite2D(QXVTexBinding*, float, float, float, float, float, float, float, float, float, std::uint32_t) {}
void QXVImmStreamReset() {}

// No picture archives are read yet: archives open to nothing and every member
// load fails, which callers handle as a missing picture.
void QXVPakOpen(const char*) {}
void QXVPakTextureLoad(const char*, QXVTexBinding**) {}
void QXVPakClose() {}
QXVTexBinding* QXVNowLoadingPicture(int) { return nullptr; }

// The real start-up must keep handing the loading screen its calls.
void QXVRenderStartup() {
    static const QXVLoadingGlue glue = {
        QXVViewportGet,   QXVViewportSet,       QXVImmStreamReset, QXVScreenCapture,  QXVScreenCaptureDraw,
        QXVDrawSprite2D,  QXVNowLoadingPicture, QXVPakOpen,        QXVPakTextureLoad, QXVPakClose,
    };
    QXVLoadingGlueSet(&glue);
}
