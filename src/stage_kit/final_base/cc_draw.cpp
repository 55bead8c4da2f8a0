// The final base's shared drawing helpers.
#include "src/stage_kit/final_base/cc_draw.h"

#include <cstdlib>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "platform/arena/low_arena.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_module/vib_slight.h"
#include "src/world/land.h"

namespace {

// Draws chunk models with changes made for one draw: moved texture coordinates, one vertex colour,
// a tint or additive blending. The coordinate, colour and tint draws point the model at an altered
// copy of its data, draw, and put its own pointer back, falling back to a plain draw when no copy
// can be made. A texture number is instead written into the model's own stream and stays there.
// The additive draws sit between a begin and an end that share the global render state.
constexpr int kTextureWord = 7; // byte 14 of the polygon chunks
constexpr int kStreamHeadWords = 11;
constexpr std::uint16_t kStreamEnd = 255;
constexpr int kCellSize = 64;

std::uint16_t* UvCopy() {
    static std::uint16_t* copy = nullptr;
    // Allocated on first use and kept for later draws; while it is null, each call tries again.
    if (!copy) copy = static_cast<std::uint16_t*>(platform::LowCalloc(kUvCopyWordsMax, sizeof(std::uint16_t)));
    return copy;
}

std::uint16_t Snap(std::uint16_t coordinate, int offset) {
    const int c = static_cast<std::int16_t>(coordinate);
    // The coordinate is read as signed, and the division cuts toward zero: 30 gives 32 and 13
    // gives 0, but -20 gives -16. The offset is added after the snap, so it need not be a multiple
    // of 16 itself.
    return static_cast<std::uint16_t>((c + 2) / 16 * 16 + offset);
}

// Visits the direct children only, not their subtrees. Each draw runs inside its own push and pop,
// so one child's placement never reaches the next; a failed push ends the walk and leaves the
// remaining children undrawn.
template <class Draw> void EachChild(const qzObject* root, Draw draw) {
    if (!root) return;
    for (const qzObject* node = root->child.get(); node; node = node->sibling.get()) {
        if (!qzMtxPush()) return;
        // Translation goes on before the rotations so that the child turns about its own position.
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
    // With texture 0x12, a field of 0xC005 becomes 0xC012.
    field = static_cast<std::uint16_t>((field & 0xC000u) | (texture & kChunkTextureMask));
}

void DrawModelAtChildNodes(const qzObject* root, qzChunkModel* model) {
    EachChild(root, [model](const qzObject*) {
        if (model) qzChunkModelDrawCached(model);
    });
}

void DrawChildNodesWithTexture(const qzObject* root, unsigned texture) {
    EachChild(root, [texture](const qzObject* node) {
        // The cast checks nothing, so the tree's models have to be chunk models.
        auto* model = static_cast<qzChunkModel*>(static_cast<void*>(node->model.get()));
        if (!model) return;
        ChunkModelSetTexture(model, texture);
        qzChunkModelDrawCached(model);
    });
}

UvCell UvCellAt(unsigned frame, int frameDivisor) {
    // Frame 23 with divisor 4 gives cell 5, which is u = 64, v = 64; after cell 15 the sequence
    // starts over.
    const unsigned c = frame / static_cast<unsigned>(frameDivisor < 1 ? 1 : frameDivisor);
    return {static_cast<int>(c % 4u) * kCellSize, static_cast<int>(c / 4u % 4u) * kCellSize};
}

int ChunkStreamUvOffset(const std::uint16_t* in, std::uint16_t* out, int room, int uOffset, int vOffset) {
    if (!in || !out) return 0;
    const int length = static_cast<int>(qzPolyListWords(in));
    // Bounding by both the stream's own length and the room keeps reads and writes inside their
    // buffers.
    const int limit = length < room ? length : room;
    if (limit <= kStreamHeadWords) return 0;
    int at = 0;
    for (; at < kStreamHeadWords; ++at) out[at] = in[at];
    while (at < limit) {
        const std::uint16_t count = in[at];
        out[at++] = count;
        // Tested before the word is taken as a vertex count, so 255 can never be a strip of 255
        // vertices.
        if (count == kStreamEnd) return at;
        // The count may be negative: 0xFFFB is -5, a strip of 5 vertices and 15 words.
        const int n = std::abs(static_cast<int>(static_cast<std::int16_t>(count)));
        // A strip that would pass the limit gives up here; the output is then half written, and
        // the 0 tells the caller not to draw from it.
        if (limit - at < n * 3) return 0;
        for (int v = 0; v < n; ++v, at += 3) {
            out[at] = in[at];
            out[at + 1] = Snap(in[at + 1], uOffset);
            out[at + 2] = Snap(in[at + 2], vOffset);
        }
    }
    return 0;
}

void DrawChunkModelUvOffset(qzChunkModel* model, int uOffset, int vOffset) {
    if (!model) return;
    std::uint16_t* stream = model->plist.get();
    std::uint16_t* copy = UvCopy();
    if (!stream || !copy || !ChunkStreamUvOffset(stream, copy, kUvCopyWordsMax, uOffset, vOffset)) {
        qzChunkModelDrawCached(model);
        return;
    }
    // The copy is shared and the next moved draw overwrites it, so the model must get its own
    // stream back right after drawing.
    model->plist = copy;
    qzChunkModelDrawCached(model);
    model->plist = stream;
}

void DrawModelUvOffsetAtChildNodes(const qzObject* root, qzChunkModel* model, int uOffset, int vOffset) {
    if (!model) return;
    EachChild(root, [=](const qzObject*) { DrawChunkModelUvOffset(model, uOffset, vOffset); });
}

void DrawObjectUvCells(unsigned mask, const qzObject* object, int frameDivisor) {
    if (!(LandViewMask[0] & mask)) return;
    // The cell is worked out once before the walk, so all children show the same one.
    const UvCell cell = UvCellAt(FrameCounter, frameDivisor);
    EachChild(object, [cell](const qzObject* node) {
        DrawChunkModelUvOffset(static_cast<qzChunkModel*>(static_cast<void*>(node->model.get())), cell.u, cell.v);
    });
}

AdditiveDrawState AdditiveDrawBegin() {
    // Blend word 0 is not saved, as the end writes a fixed value there; words 1 and 2 are saved
    // and come back as they were.
    const AdditiveDrawState saved{qzControlFlags, {RenderStateWords[1], RenderStateWords[2]}};
    qzControlFlags = (saved.flags & ~0x220u) | 0x8810u;
    RenderStateWords[0] = 0x900u;
    RenderStateWords[1] = 0xFFu;
    RenderStateWords[2] = 0xB00u;
    return saved;
}

void AdditiveDrawEnd(const AdditiveDrawState& saved) {
    // There may be no current material, in which case only the global state is put back.
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    for (float& c : ConstantColor) c = 0.0f;
    qzControlFlags = saved.flags;
    RenderStateWords[0] = 0x2500u;
    RenderStateWords[1] = saved.words[0];
    RenderStateWords[2] = saved.words[1];
}

void DrawChunkModelAddColor(qzChunkModel* model, float r, float g, float b, float a) {
    const AdditiveDrawState saved = AdditiveDrawBegin();
    // The constant colour is kept alpha first.
    ConstantColor[0] = a;
    ConstantColor[1] = r;
    ConstantColor[2] = g;
    ConstantColor[3] = b;
    if (model) qzChunkModelDrawCached(model);
    AdditiveDrawEnd(saved);
}

void MtxScaleUniform(float s) { qzMtxScale(s, s, s); }

Task* VibSlightCreate() {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, VibSlightExec, "VibSlightExec");
    if (task) VibSlightSet(task, {0, 2, 20, 30, 3});
    return task;
}

// --- Glow draws with a tint ---

void DrawChunkModelAddTinted(std::uint32_t tint, qzChunkModel* model) {
    const AdditiveDrawState saved = AdditiveDrawBegin();
    if (model) DrawChunkModelLeadTinted(tint, model);
    AdditiveDrawEnd(saved);
}

qzChunkModel* ObjectFirstModel(const qzObject* object) {
    // Siblings are looped over and children recursed into, so the recursion is as deep as the
    // tree. Siblings of the starting object are searched too.
    for (const qzObject* node = object; node; node = node->sibling.get()) {
        if (node->model) return static_cast<qzChunkModel*>(node->model.get());
        if (qzChunkModel* below = ObjectFirstModel(node->child.get())) return below;
    }
    return nullptr;
}

void DrawObjectMotionTinted(std::uint32_t tint, const qzObject* object, const qzMotion* motion, float frame) {
    if (!object) return;
    const AdditiveDrawState saved = AdditiveDrawBegin();
    qzChunkModel* first = tint == kNoTint ? nullptr : ObjectFirstModel(object);
    // Tinting needs a tint, a first model that leads with a material chunk, and a copy that could
    // be made; if one is missing, the whole tree draws untinted.
    std::uint16_t* own = first && ChunkModelLeadsWithMaterial(first) ? first->plist.get() : nullptr;
    std::uint16_t* tinted = own ? ModelTintMaterials(own, tint) : nullptr;
    if (tinted) first->plist = tinted;
    qzObjectDrawShapeMotion(motion, nullptr, object, frame, tinted ? qzChunkModelDrawClipped : qzChunkModelDrawCached,
                            0);
    // Put back only after the whole tree is drawn, since the draw reads the list through the
    // model.
    if (tinted) first->plist = own;
    AdditiveDrawEnd(saved);
}

// --- Draws with one vertex colour ---

namespace {

constexpr std::uint32_t kPositionColourChunk = 0x23;
constexpr std::uint32_t kVertexChunkEnd = 0xFF;
// Two header words, four words a vertex and the end word: 2 + 16384 + 1 = 16387.
constexpr int kRecolourWords = 2 + kRecolourCopyVerticesMax * 4 + 1;

std::uint32_t* RecolourCopy() {
    static std::uint32_t* copy = nullptr;
    if (!copy) copy = static_cast<std::uint32_t*>(platform::LowCalloc(kRecolourWords, sizeof(std::uint32_t)));
    return copy;
}

// The recoloured copy of a position-and-colour chunk, or null.
std::uint32_t* ChunkRecoloured(const std::uint32_t* chunk, std::uint32_t colour) {
    if (!chunk || (chunk[0] & 0xFFu) != kPositionColourChunk) return nullptr;
    const int size = static_cast<int>(chunk[0] >> 16);
    const int count = static_cast<int>(chunk[1] >> 16);
    // The size has to cover the count word and four words a vertex, so 10 vertices need at least
    // 41. This also keeps the loop below within the copy.
    if (count > kRecolourCopyVerticesMax || size < count * 4 + 1) return nullptr;
    std::uint32_t* out = RecolourCopy();
    if (!out) return nullptr;
    out[0] = chunk[0];
    out[1] = chunk[1];
    for (int i = 0; i < count; ++i) {
        const std::uint32_t* from = chunk + 2 + i * 4;
        std::uint32_t* to = out + 2 + i * 4;
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = colour;
    }
    // The copy holds this one chunk, so it needs an end mark of its own straight after the last
    // vertex.
    out[2 + count * 4] = kVertexChunkEnd;
    return out;
}

} // namespace

void DrawChunkModelRecoloured(std::uint32_t colour, qzChunkModel* model) {
    if (!model) return;
    std::uint32_t* own = model->vlist.get();
    std::uint32_t* coloured = ChunkRecoloured(own, colour);
    if (!coloured) {
        qzChunkModelDrawCached(model);
        return;
    }
    // Swapped for this draw alone, as the shared copy is refilled by the next recoloured draw.
    model->vlist = coloured;
    qzChunkModelDrawClipped(model);
    model->vlist = own;
}
