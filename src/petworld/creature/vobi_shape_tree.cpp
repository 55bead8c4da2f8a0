// The creature's shape tree: built from its row of "AL_RootObject" (start
// tree and shape sets), walked to draw it, capturing its attachment points
// and moving its soft vertices, blended from its shape sets when its record
// asks, and freed. The live body is a private copy of the start tree; the
// vertices are kept as floats of our own and written into the copy's vertex
// chunk words after each change.
#include "src/petworld/creature/vobi_shape.h"

#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/petworld/creature/body_blend.h"
#include "src/petworld/creature/model_copy.h"
#include "src/petworld/creature/palette.h"
#include "src/petworld/creature/vobi_accessories.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_memory.h"
#include "src/petworld/creature/vobi_pose.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/resources/pet_texlist.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kSource = "petworld/vobi_shape_tree";
constexpr std::size_t kMaxListWords = 1u << 20;
constexpr int kVertexPosNormal = 41;

// The softness of the placeholder bodies: soft nodes sway, the others hold.
constexpr AlSoftness kSoft = {0.02f, 0.1f, 0.6f, 0.2f, 0.3f, 0.1f, 0.3f, {0.0f, 0.0f, 0.0f}};
constexpr AlSoftness kFirm = {0.05f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}};

// The first position-and-normal vertex chunk of a list: the index of its
// first float word and its vertex count (bounded by the chunk's size).
bool FindVertices(const std::uint32_t* vlist, std::size_t* first, int* count) {
    const std::size_t words = AL_VertexListWords(vlist, kMaxListWords);
    for (std::size_t at = 0; at + 1 < words;) {
        const std::uint32_t head = vlist[at];
        if ((head & 0xFF) == kQzVertexChunkEnd) break;
        const std::size_t size = head >> 16;
        if (static_cast<int>(head & 0xFF) == kVertexPosNormal && size >= 1) {
            std::size_t n = vlist[at + 1] >> 16;
            if (1 + 6 * n > size) n = (size - 1) / 6;
            *first = at + 2;
            *count = static_cast<int>(n);
            return n > 0;
        }
        at += size + 1;
    }
    return false;
}

// The first material chunk's colour words of a polygon list.
const std::uint16_t* FindColour(const std::uint16_t* plist) {
    const std::size_t words = qzPolyListWords(plist);
    for (std::size_t at = 0; at < words;) {
        const int type = plist[at] & 0xFF;
        if (type == kQzPolyChunkEnd) break;
        if (type < kQzPolyTinyFirst) {
            at += 1;
        } else if (type <= kQzPolyTinyLast) {
            at += 2;
        } else {
            if (at + 1 >= words) break;
            if (type >= kQzPolyMaterialFirst && type <= 23 && plist[at + 1] >= 2 && at + 3 < words)
                return plist + at + 2;
            at += static_cast<std::size_t>(plist[at + 1]) + 2;
        }
    }
    return nullptr;
}

void ColourBytes(const std::uint16_t* w, std::uint8_t out[4]) {
    out[0] = static_cast<std::uint8_t>(w[0] & 0xFF);
    out[1] = static_cast<std::uint8_t>(w[0] >> 8);
    out[2] = static_cast<std::uint8_t>(w[1] & 0xFF);
    out[3] = static_cast<std::uint8_t>(w[1] >> 8);
}

bool SetUpModel(AlShapeNode* n) {
    auto* copy = n->object ? static_cast<AlChunkCopy*>(n->object->model.get()) : nullptr;
    if (!copy) return true;
    if (std::uint16_t* p = copy->model.plist.get()) {
        n->colourWords = const_cast<std::uint16_t*>(FindColour(p));
        if (n->colourWords) ColourBytes(n->colourWords, n->colour);
    }
    std::uint32_t* v = copy->model.vlist.get();
    std::size_t first = 0;
    int count = 0;
    if (!v || !FindVertices(v, &first, &count)) return true;
    n->vertexCount = count;
    n->liveWords = v + first;
    n->base = static_cast<float*>(MemAllocTagged(sizeof(float) * 6 * count, kSource, __LINE__));
    n->live = static_cast<float*>(MemAllocTagged(sizeof(float) * 6 * count, kSource, __LINE__));
    n->soft = static_cast<AlSoftVertex*>(MemCallocTagged(count, sizeof(AlSoftVertex), kSource, __LINE__));
    if (!n->base || !n->live || !n->soft) return false;
    std::memcpy(n->base, n->liveWords, sizeof(float) * 6 * count);
    std::memcpy(n->live, n->base, sizeof(float) * 6 * count);
    return true;
}

// Shape nodes for the copied nodes, in walk order: a node, its children,
// then its siblings.
AlShapeNode* Build(VobiShape* shape, qzObject* node, AlShapeNode* parent, bool* ok) {
    AlShapeNode* first = nullptr;
    AlShapeNode* previous = nullptr;
    for (; node && *ok; node = node->sibling.get()) {
        auto* n = static_cast<AlShapeNode*>(MemCallocTagged(1, sizeof(AlShapeNode), kSource, __LINE__));
        if (!n) {
            *ok = false;
            break;
        }
        n->object = node;
        n->parent = parent;
        n->walk = shape->nodes++;
        if (n->walk < kShapeNodes) shape->byWalk[n->walk] = n;
        n->softness = AL_ShapeIsSoftNode(n->walk) ? kSoft : kFirm;
        qzMtxTranslationMake(&n->matrix, node->pos[0], node->pos[1], node->pos[2]);
        if (previous)
            previous->sibling = n;
        else
            first = n;
        previous = n;
        if (!SetUpModel(n)) *ok = false;
        n->child = Build(shape, node->child.get(), n, ok);
    }
    return first;
}

void FreeNodes(AlShapeNode* n) {
    while (n) {
        FreeNodes(n->child);
        AlShapeNode* next = n->sibling;
        MemFreeTagged(n->base, kSource, __LINE__);
        MemFreeTagged(n->live, kSource, __LINE__);
        MemFreeTagged(n->soft, kSource, __LINE__);
        MemFreeTagged(n, kSource, __LINE__);
        n = next;
    }
}

// The node references of a tree in walk order, up to 40.
void ListNodes(const qzObject* node, const qzObject** out, int* count) {
    for (; node && *count < kShapeNodes; node = node->sibling.get()) {
        out[(*count)++] = node;
        ListNodes(node->child.get(), out, count);
    }
}

// --- The walk ---

// The world position of a local point under a matrix.
qzVector Apply(const qzMatrix& m, float x, float y, float z) {
    return {m.m[0] * x + m.m[1] * y + m.m[2] * z + m.m[3], m.m[4] * x + m.m[5] * y + m.m[6] * z + m.m[7],
            m.m[8] * x + m.m[9] * y + m.m[10] * z + m.m[11]};
}

void Capture(VobiShape* s, const AlShapeNode* n, const qzMatrix& m, std::int32_t* bob, qzVector* anchor,
             float height) {
    const bool touched = (s->modelState & kShapeTouched) != 0;
    const qzVector at = {m.m[3], m.m[7], m.m[11]};
    switch (n->walk) {
    case 1:
        s->body = at;
        if (touched) s->body.y = height + 0.01f;
        break;
    case 4:
        s->hand[0] = at;
        break;
    case 11:
        s->hand[1] = at;
        break;
    case 6:
    case 13: {
        qzVector low = Apply(m, 0.1f, -0.95f, n->walk == 6 ? 0.5f : -0.5f);
        low.y = touched ? height + 0.01f : low.y + 0.4f;
        s->low[n->walk == 6 ? 0 : 1] = low;
        break;
    }
    case 15:
        s->headUp = {m.m[1], m.m[5], m.m[9]};
        s->headTop = Apply(m, 0.0f, 2.0f, 0.0f);
        if (touched) s->headTop.y = height + 0.01f;
        break;
    case 28:
        s->mouth = at;
        s->mouthDir = {m.m[2], m.m[6], m.m[10]};
        break;
    case 33:
        if (anchor && bob) {
            *anchor = at;
            anchor->y += 0.045f * qzSinAng(*bob);
            *bob = (*bob + 1136) & 0xFFFF;
        }
        break;
    default:
        break;
    }
}

// Soft motion of one node under its current world matrix.
void Soften(AlShapeNode* n, const qzMatrix& now) {
    if (n->partTexture) return;
    // A part motion fades in and out by its weight; at weight 0 it stays set
    // (only its weight rests), so that starting it again fades in from the
    // frame it has reached instead of from its start.
    if (n->partMotionActive || n->partWeight > 0.0f) {
        n->partWeight = n->partMotionActive ? std::fmin(n->partWeight + 0.1f, 1.0f) : n->partWeight - 0.1f;
        if (n->partWeight <= 0.0f) n->partWeight = 0.0f;
        return;
    }
    if (!n->vertexCount) return;
    const qzMatrix& was = n->matrix;
    const bool keep = AL_ShapeKeepsPositions(n->walk);
    for (int i = 0; i < n->vertexCount; ++i) {
        float* v = n->live + 6 * i;
        const float* b = n->base + 6 * i;
        // The vertex's move since the last frame, in the last frame's axes.
        const qzVector p1 = Apply(now, b[0], b[1], b[2]);
        const qzVector p0 = Apply(was, b[0], b[1], b[2]);
        const float w[3] = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
        const float moved[3] = {was.m[0] * w[0] + was.m[4] * w[1] + was.m[8] * w[2],
                                was.m[1] * w[0] + was.m[5] * w[1] + was.m[9] * w[2],
                                was.m[2] * w[0] + was.m[6] * w[1] + was.m[10] * w[2]};
        AL_SoftVertexStep(&n->soft[i], moved, b, b + 3, v, v + 3, keep);
    }
    n->matrix = now;
}

// How a walk treats each node.
struct WalkMode {
    bool soft;     // run the soft motion
    bool draw;     // draw the models (the matrix stack follows the walk)
    bool evaluate; // keep each node's world matrix
    int hat;       // the worn hat's kind, 0 none
    bool posed;    // each node's transform from the motion cursor
    const VobiRecord* record; // the costume and jewel are drawn from it (null: none)
    const VobiFace* face;     // moves the eyes and lids (null: they stay)
};

void Walk(VobiShape* s, AlShapeNode* n, const qzMatrix& parent, std::int32_t* bob, qzVector* anchor, float height,
          WalkMode mode) {
    for (; n; n = n->sibling) {
        const qzObject* o = n->object;
        qzMatrix local;
        if (mode.posed) {
            AL_ShapeNodeMatrix(o, &local);
        } else {
            qzMtxTranslationMake(&local, o->pos[0], o->pos[1], o->pos[2]);
            qzMtxRotZ(&local, o->ang[2]);
            qzMtxRotY(&local, o->ang[1]);
            qzMtxRotX(&local, o->ang[0]);
        }
        qzMatrix world;
        qzMtxMul(&world, &parent, &local);
        Capture(s, n, world, bob, anchor, height);
        if (mode.soft) Soften(n, world);
        if (mode.evaluate) n->matrix = world;
        if (mode.draw) {
            if (!qzMtxPush()) return;
            qzMtxMul(qzMatrixStack.top, qzMatrixStack.top, &local);
            // The model held at the node (its part motion's prop), then
            // the hat in place of its node,
            // else the costume at the body, the jewel at its node and the
            // node's own model unless something worn covers it.
            if (AlHeldModel prop; AL_PartPropHeld(*n, &prop)) AL_DrawHeldModel(prop);
            const bool costume = AL_VobiWearsCostume(mode.record);
            const VobiNodeDraw what = AL_VobiNodeDraw(n->walk, mode.hat, costume);
            if (what == VobiNodeDraw::Hat) {
                AL_DrawWornHat(mode.hat);
            } else {
                if (costume && n->walk == kVobiCostumeNode)
                    AL_DrawVobiCostume(mode.record, static_cast<const qzChunkModel*>(o->model.get()));
                if (mode.record && n->walk == kVobiJewelNode) AL_DrawVobiJewel(mode.record->bytes[vobi::kJewel]);
                // A body part in place of the node's own model (creature
                // types below 20 show them), else the model as its node
                // draws it.
                const bool parts = mode.record && mode.record->bytes[vobi::kType] < kVobiCostumeTypeEnd;
                const qzObject* part = parts ? AL_VobiPartModel(n->partTexture) : nullptr;
                const auto* model = static_cast<const qzChunkModel*>(o->model.get());
                if (what == VobiNodeDraw::Model && part) {
                    AL_DrawVobiPartModel(part);
                } else if (what == VobiNodeDraw::Model && model) {
                    if (n->vertexCount) std::memcpy(n->liveWords, n->live, sizeof(float) * 6 * n->vertexCount);
                    static const VobiFace kStill{};
                    AL_DrawVobiNodeModel(model, AL_VobiNodeLook(n->walk, mode.face ? *mode.face : kStill),
                                         mode.record);
                }
            }
        }
        Walk(s, n->child, world, bob, anchor, height, mode);
        if (mode.draw) qzMtxPop();
    }
}

// The creature's own transform: its position and its turn (with the tumble).
qzMatrix Placement(const VobiWork* w) {
    const EntityData& e = w->head;
    qzMatrix m;
    qzMtxTranslationMake(&m, e.pos.x, e.pos.y, e.pos.z);
    qzMtxRotZ(&m, e.rot.z);
    qzMtxRotX(&m, e.rot.x);
    qzMtxRotY(&m, e.rot.y + w->tumble);
    return m;
}

// --- Softness ---

float Distance(const float* a, const qzVector& b) {
    const float dx = a[0] - b.x, dy = a[1] - b.y, dz = a[2] - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void Softness(AlShapeNode* n) {
    for (; n; n = n->sibling) {
        for (int i = 0; i < n->vertexCount; ++i) {
            const float* b = n->base + 6 * i;
            float x;
            const AlShapeNode* pivotNode = n;
            // The distance to the pivot is measured at the rest pose, once,
            // when the constants are set: the base vertex moved by the node's
            // own offset (no rotation, and under a grandparent pivot without
            // the parent's offset). Measuring it on the evaluated world
            // position would change the constants with every pose.
            if (AL_ShapeIsSoftNode(n->walk) && n->walk != 27 && n->parent) {
                pivotNode = n->parent->vertexCount || !n->parent->parent ? n->parent : n->parent->parent;
                // The vertex in the pivot node's frame: moved by this node's offset.
                const float local[3] = {b[0] + n->object->pos[0], b[1] + n->object->pos[1],
                                        b[2] + n->object->pos[2]};
                x = Distance(local, pivotNode->softness.pivot);
            } else {
                x = Distance(b, n->softness.pivot);
                if (x * x < 0.025f) x = 0.0f;
            }
            float s = AL_SoftnessAt(n->softness, x);
            // Under a soft parent the parent's curve gives the start value:
            // the node is at least as soft as its parent is there, so that a
            // soft part never stiffens where it leaves its parent.
            if (n->parent && AL_ShapeIsSoftNode(n->walk) && AL_ShapeIsSoftNode(n->parent->walk))
                s = std::fmax(s, AL_SoftnessAt(n->parent->softness, x));
            const float velocity[3] = {n->soft[i].velocity[0], n->soft[i].velocity[1], n->soft[i].velocity[2]};
            n->soft[i] = AL_SoftConstants(n->softness, s);
            std::memcpy(n->soft[i].velocity, velocity, sizeof velocity);
        }
        Softness(n->child);
    }
}

// --- Morph ---

// One data-library node of a set as the blend reads it; its floats and
// colour copied out of the node's chunk model words.
struct SetNode {
    std::vector<float> vertices;
    std::uint8_t colour[4];
    bool hasColour = false;
    AlMorphNode node{};
};

void ReadSetNode(const qzObject* o, SetNode* out) {
    out->node = {};
    if (!o) return;
    out->node.pos = o->pos;
    out->node.ang = o->ang;
    const auto* m = static_cast<const qzChunkModel*>(o->model.get());
    if (!m) return;
    std::size_t first = 0;
    int count = 0;
    if (const std::uint32_t* v = m->vlist.get(); v && FindVertices(v, &first, &count)) {
        out->vertices.resize(static_cast<std::size_t>(count) * 6);
        std::memcpy(out->vertices.data(), v + first, sizeof(float) * 6 * count);
        out->node.vertices = out->vertices.data();
        out->node.vertexCount = count;
    }
    if (const std::uint16_t* p = m->plist.get())
        if (const std::uint16_t* c = FindColour(p)) {
            ColourBytes(c, out->colour);
            out->node.colour = out->colour;
        }
}

} // namespace

int AL_ShapeRowOfType(int type) {
    const int row = type - 2;
    if (row >= 0 && row < kShapeRootRows) return row;
    QXVLog("creature shape: type %d has no row of its own, drawn as a child\n", type);
    return 0;
}

int AL_BuildShapeTree(VobiShape* shape, const qzObject* start) {
    AL_FreeShapeTree(shape);
    if (!start) return 0;
    qzObject* copy = AL_CopyObjectTree(start);
    if (!copy) return 0;
    bool ok = true;
    shape->root = Build(shape, copy, nullptr, &ok);
    if (!ok || !shape->root) {
        if (!shape->root) AL_FreeObjectTree(copy);
        AL_FreeShapeTree(shape);
        return 0;
    }
    return 1;
}

void AL_FreeShapeTree(VobiShape* shape) {
    if (shape->root) {
        AL_FreeObjectTree(shape->root->object);
        FreeNodes(shape->root);
    }
    MemFreeTagged(shape->sets, kSource, __LINE__);
    shape->root = nullptr;
    shape->sets = nullptr;
    shape->nodes = 0;
    for (AlShapeNode*& n : shape->byWalk)
        n = nullptr;
}

void AL_ShapeFlush(VobiShape* shape) {
    for (int w = 0; w < kShapeNodes; ++w) {
        AlShapeNode* n = shape->byWalk[w];
        if (!n) continue;
        if (n->vertexCount) std::memcpy(n->liveWords, n->live, sizeof(float) * 6 * n->vertexCount);
        if (n->colourWords) {
            n->colourWords[0] = static_cast<std::uint16_t>(n->colour[0] | n->colour[1] << 8);
            n->colourWords[1] = static_cast<std::uint16_t>(n->colour[2] | n->colour[3] << 8);
        }
    }
}

void AL_ResetMorphVertices(VobiShape* shape) {
    for (int w = 0; w < kShapeNodes; ++w)
        if (AlShapeNode* n = shape->byWalk[w]; n && n->vertexCount)
            std::memcpy(n->live, n->base, sizeof(float) * 6 * n->vertexCount);
}

void AL_SoftnessPass(VobiShape* shape) {
    Softness(shape->root);
}

void AL_ShapeWalk(VobiShape* shape, const qzMatrix* placement, std::int32_t* iconBob, qzVector* iconAnchor,
                  float height, bool soft, bool draw, int hat, bool posed, const VobiRecord* record,
                  const VobiFace* face) {
    Walk(shape, shape->root, *placement, iconBob, iconAnchor, height,
         {soft, draw, false, hat, posed, record, face});
}

void AL_EvaluateShapeMatrices(VobiShape* shape, const qzMatrix* placement) {
    Walk(shape, shape->root, *placement, nullptr, nullptr, 0.0f, {false, false, true, 0, false, nullptr, nullptr});
}

int AL_CreateRootObject(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w || !w->record) return 0;
    using Row = Ptr32<qzObject>[kShapeSets];
    const auto* rows = static_cast<const Row*>(DataLibGetSymbol("AL_RootObject"));
    // The rows the library really holds: a shorter table is read only so far.
    const int held = rows ? static_cast<int>(std::min<std::size_t>(DataLibRoom(rows) / sizeof(Row), kShapeRootRows)) : 0;
    if (held < 3) {
        QXVLog("creature shape: the data has no \"AL_RootObject\" of the three first rows\n");
        return 0;
    }
    int row = AL_ShapeRowOfType(w->record->bytes[vobi::kType]);
    if (row >= held) {
        QXVLog("creature shape: row %d past the table's %d, drawn as a child\n", row, held);
        row = 0;
    }
    if (!AL_BuildShapeTree(&w->shape, rows[row][0].get())) return 0;
    w->shape.sets = static_cast<VobiShapeSets*>(MemCallocTagged(1, sizeof(VobiShapeSets), kSource, __LINE__));
    if (!w->shape.sets) {
        AL_FreeShapeTree(&w->shape);
        return 0;
    }
    const int groups[kShapeGroups] = {row, 1, 2};
    for (int g = 0; g < kShapeGroups; ++g)
        for (int t = 0; t < kShapeSets; ++t)
            ListNodes(rows[groups[g]][t].get(), w->shape.sets->node[g][t], &w->shape.sets->count[g][t]);
    AL_AllocCreaturePalette(task);
    AL_MorphUpdate(task);
    AL_SoftnessPass(&w->shape);
    const qzMatrix placement = Placement(w);
    AL_EvaluateShapeMatrices(&w->shape, &placement);
    w->shape.tint = 0xFF66BBFFu;
    AL_ApplyBodyColour(task);
    return 1;
}

int AL_ChangeVobiType(Task* task, int type) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w || !w->record || !(type == 2 || (type >= 5 && type <= 25))) return 0;
    AL_FreeRootObject(task);
    w->record->bytes[vobi::kType] = static_cast<std::uint8_t>(type);
    AL_CreateRootObject(task);
    AL_FaceInit(task);
    AL_IconInit(task);
    AL_MemoryInit(task);
    return 1;
}

void AL_FreeRootObject(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w) return;
    AL_FreeShapeTree(&w->shape);
    MemFreeTagged(w->palette, kSource, __LINE__);
    w->palette = nullptr;
}

void AL_MorphUpdate(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w || !w->record) return;
    const VobiRecord* r = w->record;
    const AlMorphWeights weights = AL_MorphWeights(vobi::Get<float>(r, vobi::kAxisA), vobi::Get<float>(r, vobi::kAxisB),
                                                   vobi::Get<float>(r, vobi::kGrowth));
    // The palettes go to the creature's banks by its slot, the index of its
    // world entity.
    AL_ComputeCreaturePalette(r, task, w->head.index);
    AL_IconColour(task);
    VobiShapeSets* sets = w->shape.sets;
    if (sets) {
        const bool child = r->bytes[vobi::kType] == 2;
        const float alignment = vobi::Get<float>(r, vobi::kAlignment);
        const int alignedGroup = AL_MorphAlignedGroup(alignment);
        const float mix = AL_MorphChildMix(alignment);
        std::vector<SetNode> own(kMorphSets), aligned(kMorphSets);
        for (int n = 0; n < kShapeNodes && n < w->shape.nodes; ++n) {
            AlShapeNode* live = w->shape.byWalk[n];
            if (!live) continue;
            AlMorphNode ownNodes[kMorphSets], alignedNodes[kMorphSets];
            for (int t = 0; t < kMorphSets; ++t) {
                ReadSetNode(n < sets->count[0][t] ? sets->node[0][t][n] : nullptr, &own[t]);
                ownNodes[t] = own[t].node;
                if (child) {
                    ReadSetNode(n < sets->count[alignedGroup][t] ? sets->node[alignedGroup][t][n] : nullptr,
                                &aligned[t]);
                    alignedNodes[t] = aligned[t].node;
                }
            }
            AlMorphLive out = {live->base, live->vertexCount, live->colourWords ? live->colour : nullptr,
                               live->object->pos, live->object->ang};
            if (child)
                AL_MorphBlendNodeChild(AL_MorphNodeFlags[n], weights, mix, ownNodes, alignedNodes, &out);
            else
                AL_MorphBlendNodeAdult(AL_MorphNodeFlags[n], weights, ownNodes, &out);
        }
        AL_ResetMorphVertices(&w->shape);
        AL_ShapeFlush(&w->shape);
    }
    if (const int colour = r->bytes[vobi::kColour]) AL_SetBodyColour(task, colour);
    w->shape.modelState &= static_cast<std::uint16_t>(~kShapeMorphWanted);
}

void AL_ShapeUpdate(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w) return;
    // A growth, axis or alignment change of the record asks for the body and
    // its colours blended anew.
    if (w->change & kVobiChangeColour) {
        w->change &= ~kVobiChangeColour;
        w->shape.modelState |= kShapeMorphWanted;
    }
    if (w->shape.modelState & kShapeMorphWanted) {
        AL_MorphUpdate(task);
        AL_SoftnessPass(&w->shape);
    }
    // Something touches the creature: read from its collision info's touched
    // bit, which this frame's collision sets for any contact of its shapes,
    // the key-150 touch among them; a narrower test on one shape and one key
    // would miss the touches of objects whose shapes carry other keys.
    const CollisionInfo* c = w->head.colli;
    if (c && (c->flags & 0x1))
        w->shape.modelState |= kShapeTouched;
    else
        w->shape.modelState &= static_cast<std::uint16_t>(~kShapeTouched);
    AL_FadeStep(&w->shape.fade[0]);
    AL_FadeStep(&w->shape.fade[1]);
}

void AL_DrawVobi(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w || !w->shape.root) return;
    // Visible when the body's sphere reaches into the view.
    qzChunkModel sphere{};
    sphere.center[1] = 2.9f;
    sphere.radius = 4.5f;
    if (!qzMtxPush()) return;
    qzMtxTranslate(qzMatrixStack.top, w->head.pos.x, w->head.pos.y, w->head.pos.z);
    const bool visible = qzModelClipTest(&sphere) == 0;
    qzMtxPop();
    if (!visible) {
        w->flags &= ~kVobiFlagVisible;
        return;
    }
    w->flags |= kVobiFlagVisible;
    if (!(w->flags & kVobiFlagDraw) || !qzMtxPush()) return;
    qzMatrix placement = Placement(w);
    // A creature sinking (its counter word negative) is drawn a unit lower.
    if (static_cast<std::int16_t>(w->head.counter) < 0) placement.m[7] -= 1.0f;
    qzMtxMul(qzMatrixStack.top, qzMatrixStack.top, &placement);
    qzModelDrawSetup();
    // The body's textures drawn through this creature's palette banks, or in
    // their own colours by the palette mode.
    if (qzTexList* body = AL_FindTexList("AL_BODY")) qzTexListSetCurrent(body);
    AL_SetCreaturePaletteSlots(task, AL_CreaturePaletteMode(w->record) ? w->head.index : -1);
    const int hat = w->record ? w->record->bytes[vobi::kHat] : 0;
    // Posed by the main motion player as it stands this frame.
    AL_SetShapeMotion(task);
    AL_ShapeWalk(&w->shape, &placement, &w->icon.bob, &w->icon.anchor, w->head.pos.y,
                 (w->flags & kVobiFlagSoft) != 0, true, hat, true, w->record, &w->face);
    qzMtxPop();
    // The items in the hands, at the points this frame's walk captured.
    AL_DrawVobiAttached(task);
}
