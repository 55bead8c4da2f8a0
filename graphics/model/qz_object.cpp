// Object-tree walkers and the chunk-model drawing entry points: each node's
// transform is built on the matrix stack and its model handed to a callback.
#include "graphics/model/qz_object.h"

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/model/qz_chunk_cache.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/view/qz_view.h"

// Runs a callback on the nodes of an object tree, with the parents' transforms already in the
// stack top, and lets its result prune the subtree. The chunk-model draw tries the strip cache,
// then unpacks the vertex list into the shared qzVertexWorkBuffer and draws the polygon list from
// it. The model matrix is applied during the unpack or, under qzDeviceTransformRequest, through
// the shader world matrix. The bare walkers and qzChunkModelDraw leave qzModelDrawSetup to their
// caller.
int qzDeviceTransformRequest;

namespace {

// Saved-matrix slots of the two walkers (flags 0x800 / 0x1000).
qzMatrix g_savedMatrix;
qzMatrix g_savedMatrixNoCull;

// With all three bits (0x7) a node needs no push; 0x5 still rotates, so Walk pushes for it.
constexpr std::uint32_t kNoTransform = kQzEvalNoTranslate | kQzEvalNoRotate | kQzEvalNoScale;

void NodeTransform(const qzObject* node, const qzMatrix& saved) {
    const std::uint32_t f = node->evalFlags;
    if (!(f & kQzEvalNoTranslate)) qzMtxTranslate(qzMatrixStack.top, node->pos[0], node->pos[1], node->pos[2]);
    if (!(f & kQzEvalNoRotate)) {
        if (f & kQzEvalSavedRotation) {
            // Replaces elements 0-2, 4-6 and 8-10, so the rotation and scale inherited from the
            // parents are dropped while the translation just applied stays. This flag wins over
            // the quaternion and angle forms.
            float* top = qzMatrixStack.top->m;
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col) top[row * 4 + col] = saved.m[row * 4 + col];
        } else if (f & kQzEvalQuaternion) {
            const qzAngle3 xyz = {node->ang[0], node->ang[1], node->ang[2]};
            // w lies directly behind the 52-byte node, so the quaternion flag may only be set on
            // nodes stored as qzObjectQuat.
            qzMtxRotQuatTop(&xyz, reinterpret_cast<const qzObjectQuat*>(node)->w);
        } else {
            const qzAngle3 a = {node->ang[0], node->ang[1], node->ang[2]};
            qzMtxRotXYZTop(&a, (f & kQzEvalZXY) ? 1 : 0);
        }
    }
    if (!(f & kQzEvalNoScale)) qzMtxScale(node->scl[0], node->scl[1], node->scl[2]);
}

void Walk(const qzObject* node, qzModelCallback callback, qzMatrix& saved, bool honourCull) {
    for (; node; node = node->sibling.get()) {
        const std::uint32_t f = node->evalFlags;
        // Taken before the push, so this is the parent's matrix without the node's own transform.
        // The whole walk shares the slot: kQzEvalSavedRotation uses the most recent save in
        // visiting order.
        if (f & kQzEvalSaveMatrix) qzMtxGet(&saved);
        const bool pushes = (f & kNoTransform) != kNoTransform;
        qzMatrix* base = qzMatrixStack.top;
        if (pushes) {
            qzMtxPush();  // a full stack leaves deeper nodes on the top slot
            NodeTransform(node, saved);
        }
        int culled = 0;
        // A hidden node leaves culled at 0, so its children are still visited. The model may be
        // null, which callbacks have to accept.
        if (!(f & kQzEvalHide)) culled = callback(node->model.get());
        const bool cullChildren = honourCull && (f & kQzEvalUseCull) && culled != 0;
        if (!(f & kQzEvalBreak) && !cullChildren && node->child) Walk(node->child.get(), callback, saved, honourCull);
        // After a push onto a full stack top is still base, and a pop would remove the parent's
        // matrix.
        if (pushes && qzMatrixStack.top != base) qzMtxPop();
    }
}

bool Clipped(const qzChunkModel* model) {
    return (qzControlFlags & kQzFlagSphereClip) && model->radius > 0.0f && qzModelClipTest(model);
}

// The tree compiled into the program: one node without a model of its own.
qzChunkModel g_builtinModel = {};
qzObject g_builtinTree = {kQzEvalNoTranslate | kQzEvalNoRotate | kQzEvalNoScale, &g_builtinModel, {0, 0, 0},
                          {0, 0, 0}, {1, 1, 1}, nullptr, nullptr};

} // namespace

void qzObjectTraverse(const qzObject* root, qzModelCallback callback) {
    Walk(root, callback, g_savedMatrix, true);
}

void qzObjectTraverseNoCull(const qzObject* root, qzModelCallback callback) {
    Walk(root, callback, g_savedMatrixNoCull, false);
}

void qzObjectDraw(const qzObject* root) {
    qzModelDrawSetup();
    qzObjectTraverse(root, qzChunkModelCallback);
}

void qzObjectDrawBuiltin() { qzObjectDraw(&g_builtinTree); }

int qzChunkModelCallback(void* model) {
    if (!model) return 0;
    if (Clipped(static_cast<const qzChunkModel*>(model))) return -1;
    qzChunkModelDraw(model);
    return 0;
}

int qzChunkModelDraw(void* modelPtr) {
    const qzChunkModel* model = static_cast<const qzChunkModel*>(modelPtr);
    if (!model || !qzVertexWorkBuffer) return 0;
    const bool device = qzDeviceTransformRequest && !QXVCpuTransformSetHas(model);
    const bool positionsOnly = QXVRenderToTexture != 0;

    qzMatrix* base = qzMatrixStack.top;
    qzMtxPush();
    qzMatrix modelMatrix;
    qzMtxGet(&modelMatrix);
    int status = 0;
    // Models on the CPU-transform list are rewritten every frame: strips
    // cached from them would be made again at every draw.
    if (!device && !positionsOnly && !QXVCpuTransformSetHas(model) && qzChunkCacheDraw(model, modelMatrix)) {
        if (qzMatrixStack.top != base) qzMtxPop();
        return 0;
    }
    // Without a vertex list status stays 0, and the polygon list is drawn from what the work
    // buffer already holds.
    if (model->vlist) {
        qzChunkCacheBeforeUnpack(model);
        const int transform = device ? 0 : 1;
        status = positionsOnly ? qzVertexChunksUnpackPos(transform, model->vlist.get(), qzVertexWorkBuffer)
                               : qzVertexChunksUnpack(model->vlist.get(), qzVertexWorkBuffer, transform);
    }
    if (qzMatrixStack.top != base) qzMtxPop();
    // A vertex list that would reach outside the work buffer leaves the
    // model undrawn: its strips would index vertices it never wrote.
    if (status != 0) return 0;

    float savedWorld[16];
    // The vertices were unpacked untransformed, so the model matrix stands in as the world matrix
    // for this draw. The previous one is put back afterwards, or later draws would inherit this
    // placement.
    if (device) {
        QXVShaderWorldGet(savedWorld);
        float world[16];
        qzMtxTo44T(world, &modelMatrix);
        QXVShaderSetWorld(world);
    }
    if (model->plist) {
        if (positionsOnly) {
            qzPolyChunksDrawPos(model->plist.get(), qzVertexWorkBuffer);
        } else {
            qzPolyChunksDraw(model->plist.get(), qzVertexWorkBuffer);
        }
    }
    if (device) QXVShaderSetWorld(savedWorld);
    return 0;
}

int qzChunkModelDrawClippedEx(void* model) {
    if (!model) return 1;
    if (Clipped(static_cast<const qzChunkModel*>(model))) return 1;
    qzModelDrawSetup();
    qzChunkModelDraw(model);
    return 0;
}

int qzChunkModelDrawClipped(void* model) {
    // The drawn-or-not result is dropped: a tree walker given this function as its callback always
    // sees 0 and never culls children.
    qzChunkModelDrawClippedEx(model);
    return 0;
}

// Neither route tries the strip cache: qzChunkModelDraw skips it for device transforms and for
// models in the CPU-transform set alike.
int qzChunkModelDrawCached(void* model) {
    qzDeviceTransformRequest = 1;
    qzChunkModelDrawClipped(model);
    qzDeviceTransformRequest = 0;
    return 0;
}
