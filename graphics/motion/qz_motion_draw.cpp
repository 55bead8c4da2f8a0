// Object trees posed by motions: the per-node transform from one motion or a
// blend of two, the walkers that draw or collect each node's model, and the
// shape motions that morph a chunk model's vertices into the shape buffer
// before the model is drawn.
#include "graphics/motion/qz_motion_draw.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/motion/qz_motion.h"
#include "platform/arena/low_arena.h"

#include <bit>
#include <cstring>

// Read by the collecting walkers; the drawing walkers call g_nodeCallback instead. Null means no
// call.
qzNodeCallback qzCollectNodeCallback;

namespace {

// Hides the node's own model; its transform still applies and its children are still walked.
constexpr std::uint32_t kNodeHide = 0x8;
constexpr std::uint32_t kNodeShapeless = 0x80;  // drawn as it is; consumes no shape node

qzModelCallback g_modelCallback;
qzNodeCallback g_nodeCallback;
// The shape walkers call the node callback only for the clipped shape draw.
bool g_shapeNodeCallbacks;
// Weight of the second context's pose: 0 gives the main motion, 1 the second. Must be set before a
// blending walk starts.
float g_blendFactor;
float g_shapeFactor;
// Nonzero reverses the bytes of each float read from shape keys; the model's own vertices are used
// as they stand.
int g_swap;
std::uint32_t* g_shapeBuffer;

// The largest channel count a motion can have (one per channel kind).
constexpr std::uint32_t kMaxChannels = 15;
// A converted motion packs its channel count in the low four bits and its node count above them:
// 0x52 is 2 channels and 5 nodes.
constexpr std::uint32_t kConvertedChannelMask = 0xF;

// The end of a converted motion's key table (its node count is known), null
// for other motions: a tree with more nodes than the motion gives the rest
// their own transforms instead of reading past the table.
const std::uint32_t* g_motionEnd[2];  // main, second
const std::uint32_t* g_shapeEnd[2];

// `channels` must be the normalized count, since elementInfo read through the wide mask still has
// node count bits in it. For 0x52 with 2 channels the table is 2 * 2 * 5 = 20 words: each node
// takes 2 pointers and 2 counts.
const std::uint32_t* TableEnd(const qzMotion* motion, std::uint32_t channels) {
    if (!motion || !motion->keyData || (motion->elementInfo & kQzMotionChannelMask) <= kMaxChannels) return nullptr;
    const std::uint32_t nodes = motion->elementInfo >> 4;
    return static_cast<const std::uint32_t*>(motion->keyData.get()) + std::size_t{2} * channels * nodes;
}

// With a null node the channel fetches answer 0 and KeysOf finds no keys, so the remaining nodes
// fall back to their own values. A null end means the length is unknown and nothing is checked.
template <class Context> void StopAtEnd(Context& ctx, const std::uint32_t* end) {
    if (end && ctx.node >= end) {
        ctx.node = nullptr;
        ctx.channels = 0;
    }
}

// The order matters: qzMotionContextSet fills the channel count from the raw element info, the
// normalize call corrects it, and the table end is computed from the corrected count.
// qzMotionCurrent is left on `ctx`, so callers that fill both contexts set the main one last.
void ContextSet(qzMotionContext* ctx, const qzMotion* motion, float frame) {
    qzMotionCurrent = ctx;
    qzMotionContextSet(motion, frame);
    qzMotionContextNormalize(motion);
    g_motionEnd[ctx == &qzMotionSecond] = TableEnd(motion, ctx->channels);
    StopAtEnd(*ctx, g_motionEnd[ctx == &qzMotionSecond]);
}

// Same sequence as ContextSet, for the shape contexts. The morphs name qzShapeMain and
// qzShapeSecond directly, so they don't depend on which one stays current.
void ShapeSet(qzShapeContext* ctx, const qzMotion* shape, float frame) {
    qzShapeCurrent = ctx;
    qzShapeContextSet(shape, frame);
    qzShapeContextNormalize(shape);
    g_shapeEnd[ctx == &qzShapeSecond] = TableEnd(shape, ctx->channels);
    StopAtEnd(*ctx, g_shapeEnd[ctx == &qzShapeSecond]);
}

// Moves past one node's table, n pointers and n counts. A null node stays null, as adding to it
// would make a bogus address.
void ShapeAdvance(qzShapeContext& ctx) {
    if (ctx.node) ctx.node += 2 * ctx.channels;
    ctx.channelIndex = 0;
    StopAtEnd(ctx, g_shapeEnd[&ctx == &qzShapeSecond]);
}

// --- Node transforms ---

struct Pose {
    float quat[4];
    qzAngle3 angles;
    qzVector position;
    qzVector scale;
    int order;  // 0 or 1: angles in that order; 2: the quaternion
};

// qzNodeTransformGetQ works on the current context and moves it to the next node, so the end is
// checked afterwards, before the next fetch can read there. The main context is made current again
// whichever one was read.
Pose Fetch(qzMotionContext* ctx, const qzObject* node) {
    Pose p{};
    qzMotionCurrent = ctx;
    p.order = qzNodeTransformGetQ(node, p.quat, &p.angles, &p.position, &p.scale);
    StopAtEnd(*ctx, g_motionEnd[ctx == &qzMotionSecond]);
    qzMotionCurrent = &qzMotionMain;
    return p;
}

// Brings both sides of a blend to one form, since angles and quaternions, or angles in different
// rotation orders, can't be mixed component by component.
void ToQuat(Pose& p) {
    if (p.order == 2) return;
    if (p.order == 1) {
        qzEulerToQuatZXY(p.quat, &p.angles);
    } else {
        qzEulerToQuatXYZ(p.quat, &p.angles);
    }
    p.order = 2;
}

float Lerp(float a, float b, float f) { return a * (1.0f - f) + b * f; }

// --- Walkers ---

template <void (*PerNode)(const qzObject*)> void Walk(const qzObject* node) {
    // Parent first, then its children, then the next sibling: the motion tables are consumed in
    // this order, so it must match the order of their nodes. Siblings are looped over and children
    // recursed into, so the call depth follows the tree's depth, not its width.
    for (; node; node = node->sibling.get()) {
        // The pop is tied to a successful push; popping after a failed one would remove a matrix
        // belonging to an ancestor.
        const bool pushed = qzMtxPush() != 0;
        PerNode(node);
        if (const qzObject* child = node->child.get()) Walk<PerNode>(child);
        if (pushed) qzMtxPop();
    }
}

// The transform is applied even for hidden nodes or nodes without a model: it advances the motion
// context and poses the children. The node callback runs before the model is drawn.
template <void (*Apply)(const qzObject*)> void DrawNode(const qzObject* node) {
    Apply(node);
    if (g_nodeCallback) g_nodeCallback(node);
    void* model = node->model.get();
    if (model && !(node->evalFlags & kNodeHide) && g_modelCallback) g_modelCallback(model);
}

template <void (*Apply)(const qzObject*)> void CollectNode(const qzObject* node) {
    Apply(node);
    if (qzCollectNodeCallback) qzCollectNodeCallback(node);
    void* model = node->model.get();
    if (model && !(node->evalFlags & kNodeHide)) qzModelCollect(model);
}

// Keeps the shape contexts in step with the tree. A shapeless node leaves them where they are,
// while a hidden or model-less node still uses up its shape node; otherwise later models would
// take the wrong keys.
template <void (*Apply)(const qzObject*), bool kBlend> void ShapeNode(const qzObject* node) {
    Apply(node);
    if (g_shapeNodeCallbacks && g_nodeCallback) g_nodeCallback(node);
    void* model = node->model.get();
    const bool drawn = model && !(node->evalFlags & kNodeHide);
    if (node->evalFlags & kNodeShapeless) {
        if (drawn && g_modelCallback) g_modelCallback(model);
        return;
    }
    if (!drawn) {
        ShapeAdvance(qzShapeMain);
        if (kBlend) ShapeAdvance(qzShapeSecond);
        return;
    }
    auto* chunk = static_cast<qzChunkModel*>(model);
    // The morph reads the contexts' current node, so it has to come before they advance.
    const std::uint32_t* morphed = kBlend ? qzShapeMorphBlend(chunk, g_swap) : qzShapeMorph(chunk, g_swap);
    ShapeAdvance(qzShapeMain);
    if (kBlend) ShapeAdvance(qzShapeSecond);
    // A refused morph leaves the model's own vertices: drawn unmorphed.
    const Ptr32<std::uint32_t> own = chunk->vlist;
    // The morphed list replaces the model's own just for the draw call and is put back after it,
    // because the model may be drawn again elsewhere. The buffer is shared by the nodes, so the
    // callback must be finished with the vertices when it returns.
    if (morphed) chunk->vlist = const_cast<std::uint32_t*>(morphed);
    if (g_modelCallback) g_modelCallback(model);
    chunk->vlist = own;
}

// --- Vertex morphing ---

struct PartKeys {
    const qzMotionKeyShape* a = nullptr;
    const qzMotionKeyShape* b = nullptr;
    float t = 0.0f;
    // Set when both keys exist and both point at vertex arrays; otherwise the model's own values
    // are used.
    bool present = false;
};

// The node's keys of one shape channel (kQzMotionVertex or kQzMotionNormal);
// the key table lists a node's channels in flag order.
PartKeys KeysOf(const qzShapeContext& ctx, std::uint32_t bit) {
    PartKeys k;
    if (!ctx.node || !(ctx.channelFlags & bit)) return k;
    // The channel's place is the number of present channels with lower flags. With flags 0x31, the
    // normals (0x20) have 0x1 and 0x10 below them, so index 2: the pointer is word 2 and, with 3
    // channels, the count is word 5.
    const auto index = static_cast<std::uint32_t>(std::popcount(ctx.channelFlags & (bit - 1)));
    if (index >= ctx.channels) return k;
    const std::uint32_t pointer = ctx.node[index];
    const std::uint32_t count = ctx.node[ctx.channels + index];
    if (!pointer || !count) return k;
    const void* c;
    const void* n;
    qzKeySearch(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(pointer)), sizeof(qzMotionKeyShape),
                count, ctx.frame, &c, &n, &k.t);
    k.a = static_cast<const qzMotionKeyShape*>(c);
    k.b = static_cast<const qzMotionKeyShape*>(n);
    k.present = k.a && k.b && k.a->vertices && k.b->vertices;
    return k;
}

float ReadFloat(const float* p, int swap) {
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    if (swap) w = __builtin_bswap32(w);
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

// One value (position or normal) of vertex v from one shape motion's keys,
// or the model's own.
void PartValue(const PartKeys& k, std::uint32_t v, const float own[3], int swap, float out[3]) {
    if (!k.present) {
        std::memcpy(out, own, 3 * sizeof(float));
        return;
    }
    const float* a = k.a->vertices.get() + 3 * std::size_t{v};
    const float* b = k.b->vertices.get() + 3 * std::size_t{v};
    for (int i = 0; i < 3; ++i) out[i] = Lerp(ReadFloat(a + i, swap), ReadFloat(b + i, swap), k.t);
}

// Words of a vertex record and whether it carries a normal; 0 for types
// that are copied as they stand.
int RecordWords(std::uint32_t type, bool* normal) {
    *normal = type >= 41 && type <= 44;
    switch (type) {
    case 34:
        return 3;
    case 35:
    case 36:
        return 4;
    case 41:
        return 6;
    case 42:
    case 43:
    case 44:
        return 7;
    default:
        return 0;
    }
}

struct ShapeSource {
    PartKeys pos, nrm;
};

// Writes the morphed vertex chunk list of `in` into the shape buffer; null
// when the list would not fit or a chunk's records overrun its size.
const std::uint32_t* Morph(const std::uint32_t* in, const ShapeSource* sources, int count, float factor,
                           int swap) {
    bool keyed = false;
    for (int s = 0; s < count; ++s) keyed |= sources[s].pos.present || sources[s].nrm.present;
    // Without keys the original list is returned, so nothing is copied and no buffer is needed.
    if (!in || !keyed) return in;
    std::uint32_t* out = qzShapeBuffer();
    if (!out) return nullptr;
    std::uint32_t used = 0;
    // Runs on across chunks: if the first morphed chunk has 8 vertices, the next one starts at key
    // vertex 8. Chunks copied as they stand don't advance it.
    std::uint32_t vertex = 0;
    for (;;) {
        const std::uint32_t header = in[0];
        const std::uint32_t type = header & 0xFF;
        if (type == 0xFF) {
            if (used + 1 > kQzShapeBufferWords) return nullptr;
            out[used] = header;
            return out;
        }
        // The header's upper half counts the words after the header, hence the 1 added.
        const std::uint32_t words = (header >> 16) + 1;
        if (used + words > kQzShapeBufferWords) return nullptr;
        std::uint32_t* dst = out + used;
        std::memcpy(dst, in, std::size_t{words} * 4);
        bool hasNormal;
        const int record = RecordWords(type, &hasNormal);
        if (record) {
            // Needed before in[1] is read and before words - 2, which would wrap round below 2.
            if (words < 2) return nullptr;
            const std::uint32_t n = in[1] >> 16;
            // For type 41 with 2 vertices, the records take 2 * 6 = 12 words; a header size of 13
            // gives 14 words, and 14 - 2 = 12 just holds them.
            if (std::uint64_t{n} * static_cast<std::uint64_t>(record) > words - 2) return nullptr;
            for (std::uint32_t i = 0; i < n; ++i, ++vertex) {
                float* v = reinterpret_cast<float*>(dst + 2 + std::size_t{i} * record);
                const int parts = hasNormal ? 2 : 1;
                for (int part = 0; part < parts; ++part) {
                    float own[3];
                    // The original value is saved first because the result is written over it. A
                    // source without keys yields this value, so a blend with an unkeyed shape
                    // fades towards the model's own vertices: keyed 4, own 8 and factor 0.25 give
                    // 5.
                    std::memcpy(own, v + 3 * part, sizeof own);
                    float value[2][3];
                    for (int s = 0; s < count; ++s)
                        PartValue(part == 0 ? sources[s].pos : sources[s].nrm, vertex, own, swap, value[s]);
                    for (int c = 0; c < 3; ++c)
                        v[3 * part + c] = count == 2 ? Lerp(value[0][c], value[1][c], factor) : value[0][c];
                }
            }
        }
        used += words;
        in += words;
    }
}

// Looks up the context's current node, so it must run before ShapeAdvance.
ShapeSource SourceOf(const qzShapeContext& ctx) { return {KeysOf(ctx, kQzMotionVertex), KeysOf(ctx, kQzMotionNormal)}; }

void MotionApply(const qzObject* node) { qzNodeMotionApply(node); }
void MotionApplyBlend(const qzObject* node) { qzNodeMotionApplyBlend(node); }

} // namespace

// --- Converted motions ---

void qzMotionContextNormalize(const qzMotion* motion) {
    // Must follow qzMotionContextInit or qzMotionContextSet for the same motion, as it overrides
    // what they stored. For 0x52 they would leave 18 channels and the spline interpolator, read
    // from node count bits.
    if (!motion || (motion->elementInfo & kQzMotionChannelMask) <= kMaxChannels) return;
    qzMotionCurrent->channels = motion->elementInfo & kConvertedChannelMask;
    // The conversion wrote the node count over the interpolation kind.
    qzMotionCurrent->posInterp = qzInterpLinear;
}

void qzShapeContextNormalize(const qzMotion* shape) {
    if (!shape || (shape->elementInfo & kQzMotionChannelMask) <= kMaxChannels) return;
    qzShapeCurrent->channels = shape->elementInfo & kConvertedChannelMask;
}

// --- Shape buffer and morphs ---

std::uint32_t* qzShapeBuffer() {
    // Allocated on first use and kept. The model's vlist is a 32-bit pointer, so the buffer has to
    // come from the low arena to be stored there. A failed allocation is tried again on the next
    // call, and that model is drawn unmorphed.
    if (!g_shapeBuffer)
        g_shapeBuffer = static_cast<std::uint32_t*>(platform::LowAllocAligned(std::size_t{kQzShapeBufferWords} * 4, 16));
    return g_shapeBuffer;
}

const std::uint32_t* qzShapeMorph(const qzChunkModel* model, int swap) {
    const ShapeSource source = SourceOf(qzShapeMain);
    return Morph(model->vlist.get(), &source, 1, 0.0f, swap);
}

const std::uint32_t* qzShapeMorphBlend(const qzChunkModel* model, int swap) {
    const ShapeSource sources[2] = {SourceOf(qzShapeMain), SourceOf(qzShapeSecond)};
    return Morph(model->vlist.get(), sources, 2, g_shapeFactor, swap);
}

// --- Node transforms ---

void qzNodeMotionApply(const qzObject* node) {
    // The fetch also moves the main context on, so this may run once per node, in tree order.
    const Pose p = Fetch(&qzMotionMain, node);
    qzMtxTranslateTopV(&p.position);
    if (p.order == 2) {
        qzMtxRotQuatWXYZTop(p.quat);
    } else {
        qzMtxRotXYZTop(&p.angles, p.order);
    }
    qzMtxScale(p.scale.x, p.scale.y, p.scale.z);
}

void qzNodeMotionApplyBlend(const qzObject* node) {
    // Both contexts must be fetched for each node, even at weight 0 or 1, or they would drift
    // apart in the tree.
    Pose b = Fetch(&qzMotionSecond, node);
    Pose a = Fetch(&qzMotionMain, node);
    ToQuat(a);
    ToQuat(b);
    const float f = g_blendFactor;
    const qzVector position = {Lerp(a.position.x, b.position.x, f), Lerp(a.position.y, b.position.y, f),
                               Lerp(a.position.z, b.position.z, f)};
    const qzVector scale = {Lerp(a.scale.x, b.scale.x, f), Lerp(a.scale.y, b.scale.y, f),
                            Lerp(a.scale.z, b.scale.z, f)};
    float q[4];
    qzQuatLerp(q, a.quat, b.quat, f);
    qzMtxTranslateTopV(&position);
    qzMtxRotQuatWXYZTop(q);
    qzMtxScale(scale.x, scale.y, scale.z);
}

// --- Walkers ---

void qzObjectTreeDraw(const qzObject* node) { Walk<DrawNode<MotionApply>>(node); }
void qzObjectTreeDrawBlend(const qzObject* node) { Walk<DrawNode<MotionApplyBlend>>(node); }
void qzObjectTreeCollect(const qzObject* node) { Walk<CollectNode<MotionApply>>(node); }
void qzObjectTreeCollectBlend(const qzObject* node) { Walk<CollectNode<MotionApplyBlend>>(node); }
void qzObjectTreeDrawShape(const qzObject* node) { Walk<ShapeNode<MotionApply, false>>(node); }
void qzObjectTreeDrawBlendShape(const qzObject* node) { Walk<ShapeNode<MotionApplyBlend, true>>(node); }

// --- Node matrices ---

namespace {

int g_nodeSought;
int g_nodeSeen;
qzMatrix* g_nodeMatrix;
bool g_nodeFound;

template <void (*Apply)(const qzObject*)> void FindNode(const qzObject* node) {
    Apply(node);
    // Counting goes on after the match, so the node is taken once. The matrix has to be copied
    // here, since Walk pops it as soon as the node's subtree is done.
    if (g_nodeSeen++ != g_nodeSought) return;
    qzMtxGet(g_nodeMatrix);
    g_nodeFound = true;
}

// `index` counts nodes in walk order from 0 for the first. The walk isn't cut short after a match.
// `out` is written only on success, and returning 0 covers a bad argument as well as an index past
// the last node.
int NodeSearch(const qzObject* tree, int index, qzMatrix* out, void (*walk)(const qzObject*)) {
    if (!tree || !out || index < 0) return 0;
    qzMatrix found;
    g_nodeSought = index;
    g_nodeSeen = 0;
    g_nodeMatrix = &found;
    g_nodeFound = false;
    walk(tree);
    // Points at a local variable, so it must not outlive this call.
    g_nodeMatrix = nullptr;
    if (!g_nodeFound) return 0;
    *out = found;
    return 1;
}

} // namespace

int qzObjectNodeMatrixMotion(const qzObject* tree, const qzMotion* motion, float frame, int index, qzMatrix* out) {
    ContextSet(&qzMotionMain, motion, frame);
    return NodeSearch(tree, index, out, Walk<FindNode<MotionApply>>);
}

int qzObjectNodeMatrixBlend(const qzObject* tree, const qzMotionBlend* blend, float factor, int index,
                            qzMatrix* out) {
    if (!blend) return 0;
    ContextSet(&qzMotionSecond, blend->motionB, blend->frameB);
    ContextSet(&qzMotionMain, blend->motionA, blend->frameA);
    g_blendFactor = factor;
    return NodeSearch(tree, index, out, Walk<FindNode<MotionApplyBlend>>);
}

// --- Entry points ---

void qzNodeCallbackSet(qzNodeCallback callback) { g_nodeCallback = callback; }

void qzObjectDrawMotion(const qzObject* tree, const qzMotion* motion, float frame) {
    ContextSet(&qzMotionMain, motion, frame);
    g_modelCallback = qzChunkModelDrawClipped;
    qzObjectTreeDraw(tree);
}

void qzObjectDrawMotionNoClip(const qzObject* tree, const qzMotion* motion, float frame) {
    qzModelDrawSetup();
    ContextSet(&qzMotionMain, motion, frame);
    g_modelCallback = qzChunkModelDraw;
    qzObjectTreeDraw(tree);
}

namespace {
// `blend` must not be null. The second context is filled first so that the main one ends up
// current.
void BlendContexts(const qzMotionBlend* blend, float factor) {
    ContextSet(&qzMotionSecond, blend->motionB, blend->frameB);
    ContextSet(&qzMotionMain, blend->motionA, blend->frameA);
    g_blendFactor = factor;
}
} // namespace

void qzObjectDrawMotionBlend(const qzMotionBlend* blend, const qzObject* tree, float factor,
                             qzModelCallback callback) {
    // A null callback still poses the tree and calls the node callback, but draws no models.
    BlendContexts(blend, factor);
    g_modelCallback = callback;
    qzObjectTreeDrawBlend(tree);
}

void qzObjectDrawMotionBlendClipped(const qzObject* tree, const qzMotionBlend* blend, float factor) {
    qzObjectDrawMotionBlend(blend, tree, factor, qzChunkModelDrawClipped);
}

void qzObjectDrawShapeMotion(const qzMotion* motion, const qzMotion* shape, const qzObject* tree, float frame,
                             qzModelCallback callback, int swap) {
    ContextSet(&qzMotionMain, motion, frame);
    g_modelCallback = callback;
    g_swap = swap;
    // Without a shape the plain walker runs, which calls the node callback whatever
    // g_shapeNodeCallbacks says.
    if (!shape) {
        qzObjectTreeDraw(tree);
        return;
    }
    ShapeSet(&qzShapeMain, shape, frame);
    qzObjectTreeDrawShape(tree);
}

void qzShapeNodeCallbacksSet(int on) { g_shapeNodeCallbacks = on != 0; }

void qzObjectDrawShapeMotionClipped(const qzMotion* motion, const qzMotion* shape, const qzObject* tree,
                                    float frame) {
    g_shapeNodeCallbacks = true;
    qzObjectDrawShapeMotion(motion, shape, tree, frame, qzChunkModelDrawClipped, 1);
    // Leaves the switch off even if qzShapeNodeCallbacksSet had turned it on before.
    g_shapeNodeCallbacks = false;
}

void qzObjectDrawMotionBlendShape(const qzObject* tree, const qzMotionBlend* blend, const qzShapeBlend* shapes,
                                  float factor, qzModelCallback callback, int swap) {
    BlendContexts(blend, factor);
    g_modelCallback = callback;
    g_swap = swap;
    if (!shapes) {
        qzObjectTreeDrawBlend(tree);
        return;
    }
    ShapeSet(&qzShapeSecond, shapes->shapeB, shapes->frameB);
    ShapeSet(&qzShapeMain, shapes->shapeA, shapes->frameA);
    // One factor weighs both the poses and the shapes, while each shape has its own frame,
    // separate from the motions' frames.
    g_shapeFactor = factor;
    qzObjectTreeDrawBlendShape(tree);
}

namespace {
// The contexts must be set beforehand, as the walker reads them. Models still collected when the
// walk ends are flushed here, or they would not be drawn; the result is that last flush's, or 0
// when nothing was left.
template <void (*Walker)(const qzObject*)> int DrawCollected(const qzObject* tree) {
    qzMeshListReset();
    qzCollectBegin(qzMeshesDraw);
    Walker(tree);
    const int remaining = qzCollectCount();
    return remaining > 0 ? qzCollectFlush(remaining) : 0;
}
} // namespace

int qzObjectDrawMotionVtx(const qzMotion* motion, const qzObject* tree, float frame) {
    ContextSet(&qzMotionMain, motion, frame);
    return DrawCollected<qzObjectTreeCollect>(tree);
}

int qzObjectDrawMotionBlendVtx(const qzMotionBlend* blend, const qzObject* tree, float factor) {
    BlendContexts(blend, factor);
    return DrawCollected<qzObjectTreeCollectBlend>(tree);
}
