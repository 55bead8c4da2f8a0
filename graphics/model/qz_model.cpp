// Display-list meshes: the replay of their state parameters (only what changed
// since the last replay reaches the emulation), the lighting-channel handler
// and the loading of a model's vertex attribute arrays.
#include "graphics/model/qz_model.h"

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"


qzMeshParamState qzMeshParams;
std::uint32_t qzMeshBlendValue;
std::uint32_t qzMeshColors[2];
int qzModelHasAlpha;

namespace {

// The pixel programs' texture-combine selectors (pixel register 0).
constexpr int kPixelModulate = 0;
constexpr int kPixelColourOnly = 4;

enum ParamType {
    kParamAttrFormat = 0,
    kParamAttrModes = 1,
    kParamLightChannel = 2,
    kParamBlend = 4,
    kParamMaterialColor = 5,
    kParamColor1 = 6,
    kParamColor2 = 7,
    kParamTexture = 8,
    kParamTexGen = 9,
    kParamMatrixLoad = 10,
};

// The lighting-channel words last applied (colour and alpha channels); ~0
// forces the next word through.
std::uint32_t g_lightWords[2] = {~0u, ~0u};

// The first texture-coordinate slot the light hooks fill (slot 0 is the
// mesh's own texture).
constexpr int kLightHookFirstSlot = 1;

// Console attribute kinds 9-20 (position, normal, two colours, eight texture
// coordinates) are the emulation's own; others are not vertex attributes.
int AttrIndex(std::uint32_t console) {
    return console >= kAttrPosition && console < kAttrPosition + kQXVAttrKinds
               ? static_cast<int>(console) - kAttrPosition
               : -1;
}

void AttrFormat(std::uint32_t v) {
    const int i = AttrIndex(v >> 16 & 0xFF);
    if (i < 0) return;
    QXVVtxAttrDesc& d = QXVVtxAttr[i];
    d.kind = static_cast<std::uint32_t>(kAttrPosition + i);
    d.countCode = v >> 12 & 0xF;
    d.compType = v >> 8 & 0xF;
    d.fracBits = static_cast<std::uint8_t>(v & 0xFF);
    QXVVtxAttrChanged = 1;
}

void AttrModes(std::uint32_t v) {
    QXVVtxAttrMode[kAttrPosition - kAttrPosition] = static_cast<std::int32_t>(v >> 2 & 3);
    QXVVtxAttrMode[kAttrNormal - kAttrPosition] = static_cast<std::int32_t>(v >> 4 & 3);
    QXVVtxAttrMode[kAttrColor0 - kAttrPosition] = static_cast<std::int32_t>(v >> 6 & 3);
    QXVVtxAttrMode[kAttrTexCoord0 - kAttrPosition] = static_cast<std::int32_t>(v >> 10 & 3);
    QXVVtxAttrChanged = 1;
}

// Material colour from an ARGB word, replaced by or added to the colour
// override as the control flags say (the same rule as the chunk models'
// material chunks); sent as RGBA.
void MaterialColor(std::uint32_t argb) {
    const std::uint32_t c = qzMaterialColorOverride(argb);
    const std::uint32_t rgba = (c >> 16 & 0xFF) << 24 | (c >> 8 & 0xFF) << 16 | (c & 0xFF) << 8 | c >> 24;
    QXVLightSet(0, rgba);
}

// Texture-coordinate source code to the texture-matrix mode: position,
// normal, else the first texture coordinate.
int TexGenMode(std::uint32_t source) { return source == 0 ? 0 : source == 1 ? 1 : 2; }

// Stored matrix `index`: 0 the environment matrix, 15 the identity diagonal,
// others the matrix table at id 3·index.
void TexGen(std::uint32_t v) {
    const int slot = static_cast<int>(v >> 12 & 0xF);
    const std::uint32_t matrix = v >> 8 & 0xF;
    LightsTexIndexBytes[0] = static_cast<std::uint8_t>(slot);
    LightsTexIndexBytes[1] = static_cast<std::uint8_t>(matrix);
    const int mode = TexGenMode(v >> 4 & 0xF);
    if (matrix == 0) {
        float env[16];
        qzEnvMatrixGet(env);
        QXVTexMatrixLoad(slot, env, mode);
    } else if (matrix == 15) {
        QXVTexMatrixLoad(slot, QXVDiagMatrixGet(), mode);
    } else if (const float* m = QXVMatrixSlotGet(static_cast<int>(matrix) * 3)) {
        QXVTexMatrixLoad(slot, m, mode);
    }
}

void Handle(int type, std::uint32_t v, std::uint32_t changed) {
    switch (type) {
    case kParamAttrFormat:
        AttrFormat(v);
        break;
    case kParamAttrModes:
        AttrModes(v);
        break;
    case kParamLightChannel:
        qzParamLightChannel(v, changed);
        break;
    case kParamBlend:
        qzMeshBlendValue = v;
        QXVBlendFuncSet(static_cast<int>(v >> 14 & 3), static_cast<int>(v >> 11 & 7), static_cast<int>(v >> 8 & 7));
        break;
    case kParamMaterialColor:
        MaterialColor(v);
        break;
    case kParamColor1:
    case kParamColor2:
        qzMeshColors[type - kParamColor1] = v;
        break;
    case kParamTexture:
        qzTextureSelect(static_cast<int>(v & 0x1FFF), static_cast<int>(v >> 16 & 3), static_cast<int>(v >> 18 & 3),
                        static_cast<int>(v >> 13 & 3));
        break;
    case kParamTexGen:
        TexGen(v);
        break;
    case kParamMatrixLoad:
        QXVMatrixSlotLoad(static_cast<int>(v >> 4 & 0xFF), static_cast<int>(v >> 12 & 0xFF),
                          static_cast<int>(v & 0xF));
        break;
    default:
        break;
    }
}

} // namespace

void qzMeshParamsForgetLightWords() { g_lightWords[0] = g_lightWords[1] = ~0u; }

void qzParamLightChannel(std::uint32_t value, std::uint32_t changed) {
    const int channel = static_cast<int>(value >> 8 & 7);
    // Channels 2, 3 and 5 are alpha channels; the others colour.
    const int cache = channel == 2 || channel == 3 || channel == 5 ? 1 : 0;
    if ((changed & (kQzLightChannelFields | 0x704u)) && g_lightWords[cache] != value) {
        g_lightWords[cache] = value;
        QXVLightChannelSet(channel, static_cast<int>(value & 1), static_cast<int>(value >> 2 & 1),
                           static_cast<int>(value >> 1 & 1), static_cast<int>(value >> 4 & 0xF),
                           static_cast<int>(value >> 16 & 3), static_cast<int>(value >> 18 & 3));
    }
    if (qzControlFlags & kQzFlagLightsOn) {
        if (LightsTexMatrixCallback) LightsTexMatrixCallback(kLightHookFirstSlot);
        if (LightsStageCallback) LightsStageCallback(kLightHookFirstSlot);
    }
}

void qzMeshParamsApply(const qzMesh* mesh) {
    const auto* p = static_cast<const qzMeshParam*>(mesh->params.get());
    if (!p) return;
    bool textured = false;
    for (std::uint32_t i = 0; i < mesh->paramCount; ++i) {
        const int type = p[i].type;
        if (type >= kQzMeshParamTypes) continue;
        textured |= type == kParamTexture;
        const std::uint32_t v = p[i].value;
        const std::uint32_t changed = (v ^ qzMeshParams.last[type]) | qzMeshParams.changed[type];
        qzMeshParams.last[type] = v;
        qzMeshParams.changed[type] = 0;
        if (changed) Handle(type, v, changed);
    }
    // The texture combine is the mesh's own: a mesh that binds no texture
    // shows its colour alone, one that does modulates it by the texel. Left
    // to whatever drew last (a HUD sprite between two split-screen views), an
    // untextured mesh would sample a stale texture and come out black.
    QXVPixelConstSet(0, textured ? kPixelModulate : kPixelColourOnly);
}

void qzVertexArraysSet(qzModel* model) {
    qzModelHasAlpha = 0;
    for (qzVertexAttr* a = model->vertexAttrs.get(); a && a->kind != kQzVertexAttrEnd; ++a) {
        // Model attribute kinds 1-12 name the console kinds 9-20.
        if (a->kind < 1 || a->kind > kQXVAttrKinds) continue;
        QXVVtxArrayRecord& r = QXVVtxArray[a->kind - 1];
        r.base = a->data.get();
        r.stride = a->format;
        r.start = 0;
        // The 16-bit field is the element count in the model files (the
        // converter reads it so); the display lists' indices are held to it.
        r.count = a->size;
        if (a->kind != kQzVertexAttrColours) continue;
        if (!(a->flags & kQzVertexAttrScanned)) {
            a->flags |= kQzVertexAttrScanned;
            const auto* colours = static_cast<const std::uint8_t*>(a->data.get());
            const unsigned count = (a->size / 4u) % 256u;
            for (unsigned i = 0; colours && i < count; ++i) {
                if (colours[4 * i + 3] != 0xFF) {
                    a->flags |= kQzVertexAttrHasAlpha;
                    break;
                }
            }
        }
        if (a->flags & kQzVertexAttrHasAlpha) qzModelHasAlpha = 1;
    }
}
