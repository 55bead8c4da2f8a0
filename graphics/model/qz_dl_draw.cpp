// Drawing display-list models: the set-up shared with chunk models, the model
// draw with its environment texture matrix and opaque and translucent mesh
// passes, and the collected drawing that batches up to ten models.
#include "graphics/model/qz_model.h"

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texture.h"
#include "graphics/view/qz_view.h"

#include <cstring>

namespace {

// Texture format whose texels are cut out by the alpha test rather than blended.
constexpr std::uint32_t kAlphaTestedFormat = 14;
constexpr int kBlendFactorOne = 1;

constexpr float kIdentity44[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

float g_view44[16];
float g_normal44[16];
float g_env44[16];
std::uint32_t g_lastControlFlags;

struct CollectEntry {
    const qzModel* model;
    qzMatrix env;
};
CollectEntry g_collected[kQzCollectMax];
float g_world[kQzCollectMax][16];
int g_collectCount;
int (*g_collectCallback)(void* model);

// E = T·S·N: texture coordinates (0.5 − 0.5·n'x, 0.5 − 0.5·n'y) of normals
// turned by N.
qzMatrix EnvMatrixFrom(const qzMatrix& n) {
    qzMatrix e{};
    for (int c = 0; c < 3; ++c) {
        e.m[c] = -0.5f * n.m[c];
        e.m[4 + c] = -0.5f * n.m[4 + c];
    }
    e.m[3] = 0.5f;
    e.m[7] = 0.5f;
    e.m[11] = 1.0f;
    return e;
}

// N = transpose of the rotation part of the inverse of the top: normals in view space.
qzMatrix NormalMatrixOfTop() {
    qzMatrix inverse, n;
    qzMtxInvert(&inverse, qzMatrixStack.top);
    qzMtxTransposeRot(&n, &inverse);
    return n;
}

void CopyModelsTop(const qzMatrix& n) {
    qzMtxTo44T(g_normal44, &n);
    const qzMatrix env = EnvMatrixFrom(n);
    qzMtxTo44T(g_env44, &env);
}

const qzTextureDesc* CurrentTexture() {
    return qzCurrentMaterial ? static_cast<const qzTextureDesc*>(qzCurrentMaterial->texDesc) : nullptr;
}

void DrawMesh(const qzMesh& mesh) {
    QXVVtxFormatCommit();
    QXVDisplayListDraw(static_cast<const std::uint8_t*>(mesh.displayList.get()), static_cast<int>(mesh.displayListSize));
}

} // namespace

void qzEnvMatrixGet(float out[16]) { std::memcpy(out, g_env44, sizeof g_env44); }
void qzViewMatrix44Get(float out[16]) { std::memcpy(out, g_view44, sizeof g_view44); }

void qzModelDrawSetup() {
    QXVVtxAttr[kAttrPosition - kAttrPosition] = {kAttrPosition, 1, kCompFloat, 0};
    QXVVtxAttr[kAttrNormal - kAttrPosition] = {kAttrNormal, 0, kCompFloat, 0};
    QXVVtxAttr[kAttrColor0 - kAttrPosition] = {kAttrColor0, 1, 5, 0};  // RGBA8
    QXVVtxAttrChanged = 1;
    qzChunkStateReset();
    qzMtxTo44T(g_view44, &qzViewMatrix);
    std::memcpy(g_world[0], g_view44, sizeof g_view44);
    // The chunk strips the CPU turns come out in view space (the stack top
    // holds the camera's view), so they are drawn with no world turn of their
    // own (the view loaded as their world would turn them twice); device-turned
    // strips and display lists load their model matrix themselves.
    QXVShaderSetWorld(kIdentity44);
    if (!(qzControlFlags & kQzFlagEnvMatrixBuilt)) {
        qzMatrix n = qzViewMatrix;
        qzMtxClearTranslation(&n);
        CopyModelsTop(n);
        qzControlFlags |= kQzFlagEnvMatrixBuilt;
    }
    QXVSetCombineMode(kCombineLit);
}

void qzMeshListReset() {
    for (std::uint32_t& c : qzMeshParams.changed) c = ~0u;
    g_lastControlFlags = qzControlFlags;
    QXVSetCombineMode(kCombineLit);
}

int qzModelDraw(const qzModel* model) {
    if ((qzControlFlags & kQzFlagSphereClip) && model->radius > 0.0f && qzDLModelClipTest(model)) return 1;
    QXVWorldMatrixLoad(qzMatrixStack.top, 0);
    CopyModelsTop(NormalMatrixOfTop());
    // The view's environment matrix is overwritten: the next set-up builds it again.
    qzControlFlags &= ~kQzFlagEnvMatrixBuilt;
    qzMeshListReset();
    qzMeshesDraw(const_cast<qzModel*>(model));
    return 0;
}

int qzMeshesDraw(void* data) {
    auto* model = static_cast<qzModel*>(data);
    if (!model) return 0;
    if ((qzControlFlags ^ g_lastControlFlags) & kQzFlagLightsOn) {
        qzMeshParams.changed[2] |= kQzLightChannelFields;
        qzMeshParamsForgetLightWords();
    }
    g_lastControlFlags = qzControlFlags;
    if (model->vertexAttrs) qzVertexArraysSet(model);

    if (MeshPassSelector & 1) {
        const qzMesh* meshes = model->opaqueMeshes.get();
        for (int i = 0; meshes && i < model->opaqueCount; ++i) {
            qzMeshParamsApply(&meshes[i]);
            qzDepthStateOpaque();
            DrawMesh(meshes[i]);
        }
    }
    if (MeshPassSelector & 2) {
        const qzMesh* meshes = model->translucentMeshes.get();
        for (int i = 0; meshes && i < model->translucentCount; ++i) {
            qzMeshParamsApply(&meshes[i]);
            const int src = static_cast<int>(qzMeshBlendValue >> 11 & 7);
            const int dst = static_cast<int>(qzMeshBlendValue >> 8 & 7);
            const qzTextureDesc* tex = CurrentTexture();
            if (src != kBlendFactorOne && dst != kBlendFactorOne && tex && tex->format == kAlphaTestedFormat) {
                qzDepthStateAlphaTest();
            } else {
                qzDepthStateTranslucent();
            }
            DrawMesh(meshes[i]);
        }
    }
    return 0;
}

// --- Collected drawing ---

void qzCollectBegin(int (*callback)(void* model)) {
    g_collectCallback = callback;
    g_collectCount = 0;
}

int qzCollectCount() { return g_collectCount; }

int qzModelCollect(void* model) {
    const int c = g_collectCount;
    QXVMatrixSlotStore(qzMatrixStack.top, 3 * c);
    qzMtxTo44T(g_world[c], qzMatrixStack.top);
    g_collected[c].env = EnvMatrixFrom(NormalMatrixOfTop());
    g_collected[c].model = static_cast<const qzModel*>(model);
    g_collectCount = c + 1;
    if (g_collectCount == kQzCollectMax) {
        qzCollectFlush(kQzCollectMax);
        g_collectCount = 0;
    }
    return 0;
}

int qzCollectFlush(int n) {
    for (int j = 0; j < n && j < kQzCollectMax; ++j) {
        QXVShaderSetWorld(g_world[j]);
        qzMtxTo44T(g_env44, &g_collected[j].env);
        if (g_collectCallback) g_collectCallback(const_cast<qzModel*>(g_collected[j].model));
    }
    qzControlFlags &= ~kQzFlagEnvMatrixBuilt;
    QXVShaderSetWorld(g_world[0]);
    g_collectCount = 0;
    return n;
}

void qzObjectDrawCollected(const qzObject* tree) {
    qzMeshListReset();
    qzCollectBegin(qzMeshesDraw);
    qzObjectTraverseNoCull(tree, qzModelCollect);
    if (g_collectCount > 0) qzCollectFlush(g_collectCount);
}
