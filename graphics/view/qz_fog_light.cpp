// The library's fog, background colour and five lights, and the frame state
// set at the start of each frame's drawing. Everything here is kept as console
// state and handed to the shader set, which owns what reaches the device.
#include "graphics/view/qz_view.h"
#include "graphics/model/qz_model.h"

#include "platform/crt/float_to_int.h"

qzFogRecord qzFog;
std::uint8_t FogOnFlag = 1;
int FogSuppressed;

std::uint32_t qzBackColor;
std::uint8_t qzBackColorRGB[3];

// Five lights, where the library's view state names four: the renderer keeps
// a light record for each light object (five), and a stage lights its scene
// with light 4 (the colony's second light bomb), so light 4 has kind 16 and a
// device slot of its own; kinds 1, 2, 4 and 8 keep slots 0-3.
qzLight qzLights[kQzLights] = {{1, {}}, {2, {}}, {4, {}}, {8, {}}, {16, {}}};
std::uint32_t qzAmbientColor;
float qzLight0DirScale = 1e8f;
std::uint32_t qzLightEnableBits;

namespace {

bool g_backColorAveraging;
bool g_fogColorAveraging;

// The per-channel average of three packed colours, byte at `shift`.
std::uint32_t AverageByte(std::uint32_t c0, std::uint32_t c1, std::uint32_t c2, int shift) {
    return ((c0 >> shift & 0xFF) + (c1 >> shift & 0xFF) + (c2 >> shift & 0xFF)) / 3;
}

// A float colour channel 0-1 as a byte; out-of-range values (infinities too)
// are held at the ends so they cannot spill into the neighbouring channel, and
// NaN is 0.
std::uint32_t ChannelByte(float v) {
    const std::int32_t b = platform::crt::FloatToIntSaturated(v * 255.0f);
    return static_cast<std::uint32_t>(b < 0 ? 0 : (b > 255 ? 255 : b));
}

std::uint32_t PackColor(float r, float g, float b) {
    return 0xFF000000u | ChannelByte(b) << 16 | ChannelByte(g) << 8 | ChannelByte(r);
}

bool ValidLight(int light) { return light >= 0 && light < kQzLights; }

// Device light slot by kind: 1, 2, 4, 8, 16 are slots 0-4; 255 means none.
int LightSlot(std::uint32_t kind) {
    switch (kind) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    default: return 255;
    }
}

} // namespace

// --- Background colour ---

void qzBackColorSet(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    qzBackColorRGB[0] = r;
    qzBackColorRGB[1] = g;
    qzBackColorRGB[2] = b;
    qzBackColor = static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
}

void qzBackColorAverage(std::uint32_t c0, std::uint32_t c1, std::uint32_t c2) {
    if (!g_backColorAveraging) return;
    qzBackColorSet(static_cast<std::uint8_t>(AverageByte(c0, c1, c2, 16)),
                   static_cast<std::uint8_t>(AverageByte(c0, c1, c2, 8)),
                   static_cast<std::uint8_t>(AverageByte(c0, c1, c2, 0)));
}

void qzBackColorAverageOn() { g_backColorAveraging = true; }
void qzBackColorAverageOff() { g_backColorAveraging = false; }

// --- Fog ---

void qzFogApply() {
    if (FogSuppressed) return;
    QXVFogSet(FogOnFlag ? qzFog.mode : 0, qzFog.near, qzFog.far, qzFog.colour);
}

void qzFogSwitch(int on) {
    FogOnFlag = on ? 1 : 0;
    qzFogApply();
}

void qzFogSuppress() {
    QXVFogSet(0, qzFog.near, qzFog.far, qzFog.colour);
    FogSuppressed = 1;
}

void qzFogColorAverage(std::uint32_t c0, std::uint32_t c1, std::uint32_t c2) {
    if (!g_fogColorAveraging) return;
    qzFog.colour = AverageByte(c0, c1, c2, 24) << 24 | AverageByte(c0, c1, c2, 16) << 16 |
                   AverageByte(c0, c1, c2, 8) << 8 | AverageByte(c0, c1, c2, 0);
}

void qzFogAverageOn() { g_fogColorAveraging = true; }
void qzFogAverageOff() { g_fogColorAveraging = false; }

// --- Lights ---

void qzAmbientSet(float r, float g, float b) {
    qzAmbientColor = PackColor(r, g, b);
    QXVAmbientSet(qzAmbientColor);
}

void qzLightColorSet(int light, float r, float g, float b) {
    if (ValidLight(light)) QXVLightColorSet(&qzLights[light].record, PackColor(r, g, b));
}

void qzLightVectorSet(int light, float x, float y, float z) {
    if (!ValidLight(light)) return;
    QXVLightRecord& rec = qzLights[light].record;
    if (light == 0) {
        rec.position[0] = -x * qzLight0DirScale;
        rec.position[1] = -y * qzLight0DirScale;
        rec.position[2] = -z * qzLight0DirScale;
    } else {
        rec.direction[0] = x;
        rec.direction[1] = y;
        rec.direction[2] = z;
    }
}

void qzLightApply(int light) {
    if (ValidLight(light)) QXVLightUpload(LightSlot(qzLights[light].kind), &qzLights[light].record);
}

void qzLightsNeutral() {
    QXVLightAttnSet(0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    QXVLightAttnSet(2, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    // The display-list meshes' lighting words must reach these channels again.
    qzMeshParamsForgetLightWords();
}

// --- Frame state ---

void qzColorWriteEnable() {
    qzDepthStateOpaque();
    QXVRenderStateSet(kRenderStateColorWrite, QXVRenderStateGet(kRenderStateColorWrite) | 7u);
}

void qzViewFrameReset() {
    qzControlFlags &= ~kQzFlagEnvMatrixBuilt;
    const bool projectionSet = qzProjection.aspect != 0.0f || qzProjection.near != 0.0f || qzProjection.far != 0.0f;
    if (projectionSet) QXVProjMatrixLoad(qzProjection.device);
}
