// Provisional bodies of the graphics library, standing in until the library
// itself is built: plain state is kept as real state (set and read back); calls
// that only reach the device do nothing yet.
#include "graphics/qxv_shader.h"
#include "graphics/qz_render_state.h"
#include "graphics/qxv_imm_stream.h"
#include "graphics/qxv_screen.h"
#include "graphics/qxv_texture_load.h"
#include "port/asyndo.h"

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

// --- Texture table and picture files (used by the game-mode machine) ---
#include "graphics/qz_texlist.h"

// No texture is created yet, so there is nothing to release or load.
void qzTextureReleaseAll() {}
QXVTexBinding* QXVTextureLoadFile(const char*) { return nullptr; }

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

// --- Shader set: fog, lights, lighting channels, projection (used by the view) ---
// Kept as the shaders would hold them, so the view's effects can be read back.

namespace {
QXVFogState g_fogSent = {0, 0.0f, 100000.0f, 0};
constexpr int kPixelRegisters = 256;
float g_pixelVectors[kPixelRegisters][4];
QXVLightRecord g_lightSlots[4];
std::uint32_t g_ambient;
float g_projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
} // namespace

void QXVFogSet(int mode, float start, float end, std::uint32_t colour) { g_fogSent = {mode, start, end, colour}; }
int QXVFogModeGet() { return g_fogSent.mode; }
QXVFogState QXVFogStateGet() { return g_fogSent; }

void QXVPixelVectorSet(int reg, const float value[4]) {
    if (reg < 0 || reg >= kPixelRegisters) return;
    for (int i = 0; i < 4; ++i) g_pixelVectors[reg][i] = value[i];
}
void QXVPixelVectorGet(int reg, float out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = reg >= 0 && reg < kPixelRegisters ? g_pixelVectors[reg][i] : 0.0f;
}

void QXVLightUpload(int slot, const QXVLightRecord* record) {
    if (slot >= 0 && slot < 4) g_lightSlots[slot] = *record;
}
const QXVLightRecord* QXVLightSlotGet(int slot) { return slot >= 0 && slot < 4 ? &g_lightSlots[slot] : nullptr; }

void QXVLightColorSet(QXVLightRecord* record, std::uint32_t rgba) {
    for (int i = 0; i < 4; ++i) record->colour[i] = static_cast<float>(rgba >> (8 * i) & 0xFF) / 255.0f;
}

void QXVLightAttnSet(int channel, float enable, float ambientFromRegister, float materialFromRegister, float mask0,
                     float mask1, float mask2, float mask3, float diffuse, float attenuation) {
    if (channel < 0 || channel > 3) return;
    QXVVtxConstSet(40 + channel, materialFromRegister);
    QXVVtxConstSet(52 + channel, enable);
    if (enable <= 0.5f) return;
    QXVVtxConstSet(44 + channel, ambientFromRegister);
    QXVVtxConstSet(48 + channel, diffuse);
    QXVVtxConstSet(56 + channel, attenuation);
    const float mask[4] = {mask0, mask1, mask2, mask3};
    for (int i = 0; i < 4; ++i) QXVVtxConstSet(70 + 4 * channel + i, mask[i]);
}

void QXVAmbientSet(std::uint32_t rgba) { g_ambient = rgba; }
std::uint32_t QXVAmbientGet() { return g_ambient; }

void QXVProjMatrixLoad(const float projection[16]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) g_projection[4 * r + c] = projection[4 * c + r];
}
void QXVProjMatrixGet(float out[16]) {
    for (int i = 0; i < 16; ++i) out[i] = g_projection[i];
}

void QXVMtx44Inverse(float out[16], const float in[16]) {
    const float* m = in;
    // 2x2 minors of the top two rows (s) and the bottom two rows (c).
    const float s0 = m[0] * m[5] - m[4] * m[1], s1 = m[0] * m[6] - m[4] * m[2], s2 = m[0] * m[7] - m[4] * m[3];
    const float s3 = m[1] * m[6] - m[5] * m[2], s4 = m[1] * m[7] - m[5] * m[3], s5 = m[2] * m[7] - m[6] * m[3];
    const float c5 = m[10] * m[15] - m[14] * m[11], c4 = m[9] * m[15] - m[13] * m[11];
    const float c3 = m[9] * m[14] - m[13] * m[10], c2 = m[8] * m[15] - m[12] * m[11];
    const float c1 = m[8] * m[14] - m[12] * m[10], c0 = m[8] * m[13] - m[12] * m[9];
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (det <= 1.1920929e-07f && det >= -1.1920929e-07f) {
        for (int i = 0; i < 16; ++i) out[i] = i % 5 == 0 ? 1.0f : 0.0f;
        return;
    }
    const float k = 1.0f / det;
    const float r[16] = {
        (m[5] * c5 - m[6] * c4 + m[7] * c3) * k,   (-m[1] * c5 + m[2] * c4 - m[3] * c3) * k,
        (m[13] * s5 - m[14] * s4 + m[15] * s3) * k, (-m[9] * s5 + m[10] * s4 - m[11] * s3) * k,
        (-m[4] * c5 + m[6] * c2 - m[7] * c1) * k,  (m[0] * c5 - m[2] * c2 + m[3] * c1) * k,
        (-m[12] * s5 + m[14] * s2 - m[15] * s1) * k, (m[8] * s5 - m[10] * s2 + m[11] * s1) * k,
        (m[4] * c4 - m[5] * c2 + m[7] * c0) * k,   (-m[0] * c4 + m[1] * c2 - m[3] * c0) * k,
        (m[12] * s4 - m[13] * s2 + m[15] * s0) * k, (-m[8] * s4 + m[9] * s2 - m[11] * s0) * k,
        (-m[4] * c3 + m[5] * c1 - m[6] * c0) * k,  (m[0] * c3 - m[1] * c1 + m[2] * c0) * k,
        (-m[12] * s3 + m[13] * s1 - m[14] * s0) * k, (m[8] * s3 - m[9] * s1 + m[10] * s0) * k,
    };
    for (int i = 0; i < 16; ++i) out[i] = r[i];
}

// No display list is converted and cached yet.
void QXVGeometryCacheClear() {}
