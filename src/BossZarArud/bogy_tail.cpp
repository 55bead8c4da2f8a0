// The ghost boss's tail wave.
#include "src/BossZarArud/bogy_tail.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/task.h"

namespace {

// Makes two meshes sway by rewriting vertex positions in a private copy of their vertex list. The
// build step finds the mesh's node in the tree, takes each vertex into model space and fixes its
// phase and amplitude there. Each frame the wave step shifts those stored positions, takes them
// back through the inverse matrix and writes them into the copy. Freeing the record hands the
// model its former list, so it has to happen while the model still exists.
constexpr const char* kSource = "bogy_tail";
constexpr float kStartHeight = 40.0f;
constexpr float kAmplitudeLimit = 80.0f;
constexpr float kWaveFactor = 0.08f;

// Words per vertex for the two handled chunk types; 0 tells the callers to step over the chunk
// without reading vertices.
int RecordWords(int type) { return type == kQzVertexPosNormal ? 6 : type == kQzVertexWeighted ? 7 : 0; }

// Words up to and with the end chunk, and the vertices of the two handled
// types; 0 words for a list that does not end within its bound.
std::size_t ListWords(const std::uint32_t* list, int* vertices) {
    *vertices = 0;
    std::size_t at = 0;
    for (int chunks = 0; chunks < 4096; ++chunks) {
        const std::uint32_t head = list[at];
        const int type = static_cast<int>(head & 0xFF);
        if (type == kQzVertexChunkEnd) return at + 1;
        const std::size_t size = head >> 16;
        // The word after the chunk head holds the vertex count in its upper half, so 0x00200000
        // there means 32 vertices.
        if (RecordWords(type)) *vertices += static_cast<int>(list[at + 1] >> 16);
        at += size + 1;
    }
    return 0;
}

// The node's transform applied to m (translation, rotation in the node's
// order, scale), as the tree walkers apply it.
void NodeTransform(qzMatrix* m, const qzObject* n) {
    if (!(n->evalFlags & kQzEvalNoTranslate)) qzMtxTranslate(m, n->pos[0], n->pos[1], n->pos[2]);
    if (!(n->evalFlags & kQzEvalNoRotate)) {
        // The order of the calls matters, since rotations do not commute: flagged nodes turn Y, X,
        // Z, the others Z, Y, X.
        if (n->evalFlags & kQzEvalZXY) {
            qzMtxRotY(m, n->ang[1]);
            qzMtxRotX(m, n->ang[0]);
            qzMtxRotZ(m, n->ang[2]);
        } else {
            qzMtxRotZ(m, n->ang[2]);
            qzMtxRotY(m, n->ang[1]);
            qzMtxRotX(m, n->ang[0]);
        }
    }
    if (!(n->evalFlags & kQzEvalNoScale)) qzMtxScaleV(m, n->scl[0], n->scl[1], n->scl[2]);
}

// Depth first from `node` under the parent's matrix: the tail model's node and its matrix.
const qzObject* Find(const qzObject* node, const qzChunkModel* tail, const qzMatrix& parent, qzMatrix* out, int depth) {
    // Siblings each start from the same parent matrix, while children get this node's own; the
    // depth bound ends the descent at 64 levels.
    for (; node && depth < 64; node = node->sibling.get()) {
        qzMatrix m = parent;
        NodeTransform(&m, node);
        if (node->model.get() == tail && tail->vlist) {
            *out = m;
            return node;
        }
        if (const qzObject* found = Find(node->child.get(), tail, m, out, depth + 1)) return found;
    }
    return nullptr;
}

void TailFree(Task* tail) {
    BogyTailRecordFree(BogyTailRecordOf(tail));
    tail->work4 = nullptr;
}

} // namespace

// Only vertices above a slanted line wave. At y 60, z 30 the line is at 50, so the vertex waves: h
// is 20, the phase 20 % 8 = 4 eighths of a turn (0x8000), the amplitude 20.
BogyTailVertex BogyTailVertexAt(const qzVector& p) {
    BogyTailVertex v{};
    v.base = p;
    if (p.z <= 50.0f && p.y >= kStartHeight && p.y > p.z / 3.0f + kStartHeight) {
        const float h = std::max(p.y - kStartHeight, 0.0f);
        v.waves = 1;
        v.phase = static_cast<std::uint32_t>(static_cast<int>(h) % 8) * (0x10000 / 8);
        v.amplitude = std::min(h, kAmplitudeLimit);
    }
    return v;
}

qzVector BogyTailWaved(const BogyTailVertex& v, std::int32_t angle) {
    qzVector p = v.base;
    if (!v.waves) return p;
    // From x 40 on the amplitude is reversed: a stored 20 becomes 60, so the largest shift grows
    // from 1.6 to 4.8.
    const float amplitude = p.x >= 40.0f ? std::max(kAmplitudeLimit - v.amplitude, 0.0f) : v.amplitude;
    p.z += qzSinAng(angle + static_cast<std::int32_t>(v.phase)) * amplitude * kWaveFactor;
    return p;
}

BogyTailRecord* BogyTailBuild(const qzObject* tree, const qzChunkModel* tailModel) {
    if (!tree || !tailModel || !tailModel->vlist) return nullptr;
    qzMatrix identity{};
    identity.m[0] = identity.m[5] = identity.m[10] = 1.0f;
    qzMatrix node;
    if (!Find(tree, tailModel, identity, &node, 0)) return nullptr;
    const std::uint32_t* own = tailModel->vlist.get();
    int vertices = 0;
    const std::size_t words = ListWords(own, &vertices);
    // The list length plus one must fit the record's 16-bit count; 0 means no end chunk was found.
    if (words == 0 || words >= 0xFFFF) return nullptr;
    auto* r = static_cast<BogyTailRecord*>(MemCallocTagged(1, sizeof(BogyTailRecord), kSource, __LINE__));
    auto* copy = static_cast<std::uint32_t*>(MemCallocTagged(words + 1, sizeof(std::uint32_t), kSource, 179));
    auto* v = static_cast<BogyTailVertex*>(MemCallocTagged(vertices ? vertices : 1, sizeof(BogyTailVertex), kSource, __LINE__));
    if (!r || !copy || !v) {
        // Frees whichever of the three allocations succeeded, before the model has been touched.
        for (void* b : {static_cast<void*>(r), static_cast<void*>(copy), static_cast<void*>(v)})
            if (b) GAME_FREE(b, kSource);
        return nullptr;
    }
    std::memcpy(copy, own, words * sizeof(std::uint32_t));
    r->count = static_cast<std::uint16_t>(words + 1);
    r->vertexCount = vertices;
    r->vertices = v;
    r->copy = copy;
    r->ownList = own;
    r->model = const_cast<qzChunkModel*>(tailModel);
    // From here the model draws from the copy; ownList keeps the way back for BogyTailRecordFree.
    r->model->vlist = copy;
    r->node = node;
    qzMtxInvert(&r->inverse, &node);
    int k = 0;
    for (std::size_t at = 0; k < vertices;) {
        const int type = static_cast<int>(copy[at] & 0xFF);
        if (type == kQzVertexChunkEnd) break;
        const int recordWords = RecordWords(type);
        if (recordWords) {
            const int count = static_cast<int>(copy[at + 1] >> 16);
            for (int i = 0; i < count && k < vertices; ++i, ++k) {
                qzVector p;
                // Vertices start two words into the chunk with the position as their first three
                // words. k runs across chunks, and BogyTailWave must walk in the same order to
                // match v[k].
                std::memcpy(&p, &copy[at + 2 + static_cast<std::size_t>(i * recordWords)], sizeof p);
                v[k] = BogyTailVertexAt(qzMtxApply(node, p, true));
            }
        }
        at += (copy[at] >> 16) + 1;
    }
    return r;
}

void BogyTailRecordFree(BogyTailRecord* r) {
    if (!r) return;
    // The former list is put back only if the model still uses this copy, so a list set by someone
    // else stays.
    if (r->model && r->model->vlist.get() == r->copy) r->model->vlist = const_cast<std::uint32_t*>(r->ownList);
    GAME_FREE(r->vertices, kSource);
    GAME_FREE(r->copy, kSource);
    GAME_FREE(r, kSource);
}

void BogyTailWave(BogyTailRecord* r) {
    if (!r) return;
    int k = 0;
    for (std::size_t at = 0; k < r->vertexCount;) {
        const int type = static_cast<int>(r->copy[at] & 0xFF);
        if (type == kQzVertexChunkEnd) break;
        const int recordWords = RecordWords(type);
        if (recordWords) {
            const int count = static_cast<int>(r->copy[at + 1] >> 16);
            for (int i = 0; i < count && k < r->vertexCount; ++i, ++k) {
                const BogyTailVertex& v = r->vertices[k];
                if (!v.waves) continue;
                // Starts from the stored base, not from the last written position, so rounding
                // errors do not add up over the frames.
                const qzVector p = qzMtxApply(r->inverse, BogyTailWaved(v, r->angle), true);
                std::memcpy(&r->copy[at + 2 + static_cast<std::size_t>(i * recordWords)], &p, sizeof p);
            }
        }
        at += (r->copy[at] >> 16) + 1;
    }
    r->angle += kTailAngleStep;
}

BogyTailRecord* BogyTailRecordOf(Task* tail) { return tail ? static_cast<BogyTailRecord*>(tail->work4) : nullptr; }

Task* BogyTailCreate(Task* boss, const qzObject* tree, qzChunkModel* tailModel) {
    Task* t = TaskCreateChild(kTaskEntity, BogyTailExec, boss);
    if (!t) return nullptr;
    // A failed build leaves work4 null; the task then lives on but BogyTailWave returns at once.
    t->work4 = BogyTailBuild(tree, tailModel);
    t->destructor = TailFree;
    return t;
}

void BogyTailExec(Task* tail) {
    if (ClockStopped) return;
    BogyTailWave(BogyTailRecordOf(tail));
}
