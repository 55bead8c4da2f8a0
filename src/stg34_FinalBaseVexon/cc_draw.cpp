// The final base's shared drawing helpers.
#include "src/stg34_FinalBaseVexon/cc_draw.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "src/core/task.h"
#include "src/stage_module/vib_slight.h"

namespace {

constexpr int kTextureWord = 7; // byte 14 of the polygon chunks

// Visits the direct children alone, not their own children. Each child gets its own push and pop,
// so one child's transform does not carry into the next; a failed push ends the walk.
template <class Draw> void EachChild(const qzObject* root, Draw draw) {
    if (!root) return;
    for (const qzObject* node = root->child.get(); node; node = node->sibling.get()) {
        if (!qzMtxPush()) return;
        qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
        if (node->ang[2]) qzMtxRotZOrTop(nullptr, node->ang[2]);
        if (node->ang[1]) qzMtxRotYOrTop(nullptr, node->ang[1]);
        if (node->ang[0]) qzMtxRotXOrTop(nullptr, node->ang[0]);
        draw(node);
        qzMtxPop();
    }
}

} // namespace

void ChunkModelSetTexture(qzChunkModel* model, unsigned texture) {
    if (!model || !model->plist) return;
    std::uint16_t& field = model->plist.get()[kTextureWord];
    // Masking both sides keeps a large number out of the flag bits: field 0x8005 with texture
    // 0x4003 becomes 0x8003.
    field = static_cast<std::uint16_t>((field & 0xC000u) | (texture & kChunkTextureMask));
}

void DrawModelAtChildNodes(const qzObject* root, qzChunkModel* model) {
    EachChild(root, [model](const qzObject*) {
        if (model) qzChunkModelDrawCached(model);
    });
}

void DrawChildNodesWithTexture(const qzObject* root, unsigned texture) {
    EachChild(root, [texture](const qzObject* node) {
        auto* model = static_cast<qzChunkModel*>(static_cast<void*>(node->model.get()));
        if (!model) return;
        // The number is written into the model itself and stays there after the draw, so it is set
        // right before drawing in case nodes share a model.
        ChunkModelSetTexture(model, texture);
        qzChunkModelDrawCached(model);
    });
}

void MtxScaleUniform(float s) { qzMtxScale(s, s, s); }

Task* VibSlightCreate() {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, VibSlightExec, "VibSlightExec");
    // The settings are applied only when the task was made; otherwise the caller gets null.
    if (task) VibSlightSet(task, {0, 2, 20, 30, 3});
    return task;
}
