// Console render-state codes turned into the render device's, the device
// render states the glue sets, the clear, the three depth states of model
// drawing, and the drawers' shared globals.
#include "graphics/draw/qz_render_state.h"

#include "engine/RenderCore/RenderDevice.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_view.h"

using Magic::RenderCore::RenderState;

std::uint32_t RenderStateWords[3];
int QXVShadowPassActive;
int MeshPassSelector = 3;
float ConstantColor[4];
qzMaterialState* qzCurrentMaterial = &qzDefaultMaterials[0];
std::uint8_t qzDepthStateLock;

namespace {

struct CodePair {
    int console;
    int device;
};

// Searched linearly, as the console's drawing code hands them any value.
constexpr CodePair kCompareTable[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}};
constexpr CodePair kCullTable[] = {{0, 0}, {1, 1}, {2, 2}};
constexpr CodePair kBlendTable[] = {{0, 0}, {1, 1}, {9, 2}, {3, 3}, {4, 4},
                                    {5, 5}, {6, 6}, {7, 7}, {8, 8}, {2, 9}};
constexpr CodePair kWrapTable[] = {{0, 2}, {1, 0}, {2, 1}};
constexpr CodePair kFilterTable[] = {{0, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}};

template <std::size_t N> int Lookup(const CodePair (&table)[N], int console) {
    for (const CodePair& row : table)
        if (row.console == console) return row.device;
    return 0;
}

constexpr int kRenderStates = Magic::RenderCore::kRenderStateCount;
// The device's defaults, kept while there is no device to ask.
std::uint32_t g_states[kRenderStates] = {2, 1, 2, 1, 3, 1, 0,    0,    4,   5, 7, 0,
                                         0, 0, 0, 0, 7, 0, 0xFF, 0xFF, 0xF, 0, 1};

int g_depthState = kDepthUndefined;

// Alpha-tested texels pass from this alpha byte on (the console's alpha
// compare against 64); the test is greater-or-equal.
constexpr std::uint32_t kAlphaReference = 64;
constexpr std::uint32_t kCompareGreaterEqual = 6;

bool Switch(int state) {
    if (qzDepthStateLock || g_depthState == state) return false;
    g_depthState = state;
    return true;
}

} // namespace

int QXVCompareFuncCode(int console) {
    return Lookup(kCompareTable, console);
}
int QXVCullCode(int console) {
    return Lookup(kCullTable, console);
}
int QXVBlendFactorCode(int console) {
    return Lookup(kBlendTable, console);
}
int QXVWrapCode(int console) {
    return Lookup(kWrapTable, console);
}
int QXVFilterCode(int console) {
    return Lookup(kFilterTable, console);
}

std::uint32_t QXVRenderStateGet(int state) {
    if (state < 0 || state >= kRenderStates) return 0;
    if (Magic::RenderCore::RenderDevice* device = QXVShaderDevice()) {
        std::uint32_t value = 0;
        device->GetRenderState(static_cast<RenderState>(state), &value);
        return value;
    }
    return g_states[state];
}

void QXVRenderStateSet(int state, std::uint32_t value) {
    if (state < 0 || state >= kRenderStates) return;
    g_states[state] = value;
    if (Magic::RenderCore::RenderDevice* device = QXVShaderDevice())
        device->SetRenderState(static_cast<RenderState>(state), value);
}

void QXVBlendFuncSet(int mode, int src, int dst) {
    QXVRenderStateSet(kRenderStateAlphaBlend, mode == 1 ? 1u : 0u);
    QXVRenderStateSet(kRenderStateSrcBlend, static_cast<std::uint32_t>(QXVBlendFactorCode(src)));
    QXVRenderStateSet(kRenderStateDestBlend, static_cast<std::uint32_t>(QXVBlendFactorCode(dst)));
}

void QXVCullModeSet(int code) {
    QXVRenderStateSet(kRenderStateCullMode, static_cast<std::uint32_t>(QXVCullCode(code)));
}

void QXVPointSizeSet(int n) {
    const auto size = static_cast<std::uint32_t>(static_cast<float>(static_cast<std::uint8_t>(n)) * 0.3f);
    QXVRenderStateSet(kRenderStatePointSize, size);
}

void QXVClear(std::uint32_t rgba) {
    Magic::RenderCore::RenderDevice* device = QXVShaderDevice();
    if (!device) return;
    const std::uint32_t r = rgba & 0xFF, g = rgba >> 8 & 0xFF, b = rgba >> 16 & 0xFF, a = rgba >> 24;
    device->Clear(Magic::RenderCore::kClearTarget | Magic::RenderCore::kClearDepth,
                  a << 24 | r << 16 | g << 8 | b, 0.0f, 0);
}

// --- Depth states ---

// Opaque and translucent drawing also switch the alpha test off: it only has
// effect in the alpha-tested state.
void qzDepthStateOpaque() {
    if (!Switch(kDepthOpaque)) return;
    // The alpha test goes off with it: left on from a cut-out mesh before, it
    // would drop the texels below the reference from the opaque ones after.
    QXVRenderStateSet(kRenderStateAlphaTest, 0);
    QXVRenderStateSet(kRenderStateZEnable, 1);
    QXVRenderStateSet(kRenderStateZFunc, static_cast<std::uint32_t>(QXVCompareFuncCode(1)));
    QXVRenderStateSet(kRenderStateZWrite, 1);
}

void qzDepthStateAlphaTest() {
    if (!Switch(kDepthAlphaTest)) return;
    QXVRenderStateSet(kRenderStateAlphaTest, 1);
    QXVRenderStateSet(kRenderStateAlphaFunc, kCompareGreaterEqual);
    QXVRenderStateSet(kRenderStateAlphaRef, kAlphaReference);
    QXVRenderStateSet(kRenderStateZEnable, 1);
    QXVRenderStateSet(kRenderStateZWrite, 1);
}

void qzDepthStateTranslucent() {
    if (!Switch(kDepthTranslucent)) return;
    QXVRenderStateSet(kRenderStateAlphaTest, 0);
    QXVRenderStateSet(kRenderStateZEnable, 1);
    QXVRenderStateSet(kRenderStateZFunc, static_cast<std::uint32_t>(QXVCompareFuncCode(3)));
    QXVRenderStateSet(kRenderStateZWrite, 0);
}

void qzDepthStateRefresh() {
    const int state = g_depthState;
    g_depthState = kDepthUndefined;
    switch (state) {
    case kDepthOpaque:
        qzDepthStateOpaque();
        break;
    case kDepthAlphaTest:
        qzDepthStateAlphaTest();
        break;
    case kDepthTranslucent:
        qzDepthStateTranslucent();
        break;
    default:
        break;
    }
}

int qzDepthStateGet() {
    return g_depthState;
}
