// Private copies of shared object trees, texture-coordinate scrolling of a
// copy's strips, the water managers and the creature's body colour. Copies are tagged game blocks (the
// low arena), so the copied nodes keep the 32-bit links the tree walkers and
// the chunk drawing read; the data library's own trees are never written.
#include "src/petworld/creature/model_copy.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_shape.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/kit/al_color_kind.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/world/pet_state.h"
#include "src/stage_module/stage_services.h"

#include <cstring>

namespace {

constexpr const char* kSource = "Vobi/al_material";
// No tree the pet world draws comes near this; a longer walk is a cycle in
// bad data.
constexpr int kMaxCopyNodes = 4096;
constexpr std::size_t kMaxListWords = 1u << 20;

template <typename T> T* CopyWords(const T* words, std::size_t count) {
    auto* out = static_cast<T*>(MemAllocTagged(count * sizeof(T), kSource, __LINE__));
    if (out) std::memcpy(out, words, count * sizeof(T));
    return out;
}

void FreeModel(AlChunkCopy* copy) {
    if (!copy) return;
    MemFreeTagged(copy->model.vlist.get(), kSource, __LINE__);
    MemFreeTagged(copy->model.plist.get(), kSource, __LINE__);
    MemFreeTagged(copy, kSource, __LINE__);
}

// A copy of a chunk model and its lists; false when memory ran out.
bool CopyModel(const qzChunkModel* from, AlChunkCopy** out) {
    *out = nullptr;
    if (!from) return true;
    auto* copy = static_cast<AlChunkCopy*>(MemCallocTagged(1, sizeof(AlChunkCopy), kSource, __LINE__));
    if (!copy) return false;
    for (std::int32_t& id : copy->savedIds)
        id = -1;
    std::memcpy(copy->model.center, from->center, sizeof from->center);
    copy->model.radius = from->radius;
    if (const std::uint32_t* v = from->vlist.get()) {
        const std::size_t words = AL_VertexListWords(v, kMaxListWords);
        if (words == 0) {
            QXVLog("model copy: a vertex list without its end, left out\n");
        } else if (!(copy->model.vlist = CopyWords(v, words)).get()) {
            FreeModel(copy);
            return false;
        }
    }
    if (const std::uint16_t* p = from->plist.get()) {
        const std::size_t words = qzPolyListWords(p);
        if (words == 0) {
            QXVLog("model copy: a polygon list without its end, left out\n");
        } else if (!(copy->model.plist = CopyWords(p, words)).get()) {
            FreeModel(copy);
            return false;
        }
    }
    *out = copy;
    return true;
}

qzObject* CopyNode(const qzObject* node, int* budget) {
    if (!node) return nullptr;
    if (--*budget < 0) {
        QXVLog("model copy: a tree of more than %d nodes, cut\n", kMaxCopyNodes);
        return nullptr;
    }
    auto* copy = static_cast<qzObject*>(MemCallocTagged(1, sizeof(qzObject), kSource, __LINE__));
    if (!copy) return nullptr;
    *copy = *node;
    copy->child = nullptr;
    copy->sibling = nullptr;
    AlChunkCopy* model = nullptr;
    if (!CopyModel(static_cast<const qzChunkModel*>(node->model.get()), &model)) {
        MemFreeTagged(copy, kSource, __LINE__);
        return nullptr;
    }
    copy->model = model;
    bool ok = true;
    if (node->child.get()) ok = (copy->child = CopyNode(node->child.get(), budget)).get() != nullptr;
    if (ok && node->sibling.get()) ok = (copy->sibling = CopyNode(node->sibling.get(), budget)).get() != nullptr;
    if (!ok) {
        AL_FreeObjectTree(copy);
        return nullptr;
    }
    return copy;
}

} // namespace

std::size_t AL_VertexListWords(const std::uint32_t* list, std::size_t limit) {
    if (!list) return 0;
    std::size_t at = 0;
    while (at < limit) {
        const std::uint32_t head = list[at];
        if ((head & 0xFF) == kQzVertexChunkEnd) return at + 1;
        at += (head >> 16) + 1;
    }
    return 0;
}

qzObject* AL_CopyObjectTree(const qzObject* node) {
    int budget = kMaxCopyNodes;
    return CopyNode(node, &budget);
}

void AL_FreeObjectTree(qzObject* copy) {
    if (!copy) return;
    AL_FreeObjectTree(copy->child.get());
    AL_FreeObjectTree(copy->sibling.get());
    FreeModel(static_cast<AlChunkCopy*>(copy->model.get()));
    MemFreeTagged(copy, kSource, __LINE__);
}

// --- Scrolling ---

namespace {

// Calls f(words, count) for every copied model's polygon list, node order.
template <typename F> void EachList(qzObject* node, F&& f) {
    for (; node; node = node->sibling.get()) {
        if (auto* m = static_cast<AlChunkCopy*>(node->model.get()))
            if (std::uint16_t* p = m->model.plist.get()) f(p, qzPolyListWords(p));
        EachList(node->child.get(), f);
    }
}

// The uv words of the textured strips of a list: f(index of u).
template <typename F> void EachUv(const std::uint16_t* p, std::size_t count, F&& f) {
    std::size_t i = 0;
    while (i < count) {
        const int type = p[i] & 0xFF;
        if (type == kQzPolyChunkEnd) break;
        if (type < kQzPolyTinyFirst) {
            i += 1;
            continue;
        }
        if (type <= kQzPolyTinyLast) {
            i += 2;
            continue;
        }
        if (i + 1 >= count) break;
        const std::size_t end = i + 2 + p[i + 1];
        if ((type == kQzPolyStripUV || type == kQzPolyStripUVHigh) && i + 2 < count && end <= count) {
            const int strips = p[i + 2] & 0x3FFF;
            const std::size_t vertexWords = 3 + (p[i + 2] >> 14);
            std::size_t v = i + 3;
            for (int s = 0; s < strips && v < end; ++s) {
                int n = static_cast<std::int16_t>(p[v++]);
                if (n < 0) n = -n;
                for (int k = 0; k < n && v + 2 < end; ++k, v += vertexWords)
                    f(v + 1);
            }
        }
        i = end;
    }
}

} // namespace

float AL_WrapScrollOffset(float value) {
    while (value >= 256.0f)
        value -= 256.0f;
    while (value <= -256.0f)
        value += 256.0f;
    return value;
}

// The scroll record keeps a whole copy of the tree and its polygon words as
// they were, rather than copies of the node, model and material entries: the
// offsets are then applied to the copy's base coordinates each frame (starting
// at 0 over them), which gives the same texture coordinates as offsets kept
// from the first material, without a material list of its own to keep in
// step with the copy.
AlMaterialScroll* AL_CreateMaterialScroll(const qzObject* tree, float du, float dv) {
    if (!tree) return nullptr;
    auto* s = static_cast<AlMaterialScroll*>(MemCallocTagged(1, sizeof(AlMaterialScroll), kSource, __LINE__));
    if (!s) return nullptr;
    s->tree = AL_CopyObjectTree(tree);
    if (!s->tree) {
        MemFreeTagged(s, kSource, __LINE__);
        return nullptr;
    }
    std::size_t total = 0;
    EachList(s->tree, [&](std::uint16_t*, std::size_t n) { total += n; });
    if (total) {
        s->baseWords = static_cast<std::uint16_t*>(MemAllocTagged(total * sizeof(std::uint16_t), kSource, __LINE__));
        if (!s->baseWords) {
            AL_FreeMaterialScroll(s);
            return nullptr;
        }
        std::size_t at = 0;
        EachList(s->tree, [&](std::uint16_t* p, std::size_t n) {
            std::memcpy(s->baseWords + at, p, n * sizeof(std::uint16_t));
            at += n;
        });
    }
    s->baseCount = total;
    s->du = du;
    s->dv = dv;
    return s;
}

void AL_MaterialScrollStep(AlMaterialScroll* s) {
    if (!s) return;
    s->u = AL_WrapScrollOffset(s->u + s->du);
    s->v = AL_WrapScrollOffset(s->v + s->dv);
    const int du = static_cast<int>(s->u), dv = static_cast<int>(s->v);
    std::size_t at = 0;
    EachList(s->tree, [&](std::uint16_t* p, std::size_t n) {
        if (at + n > s->baseCount) return;
        const std::uint16_t* base = s->baseWords + at;
        EachUv(p, n, [&](std::size_t u) {
            p[u] = static_cast<std::uint16_t>(base[u] + du);
            p[u + 1] = static_cast<std::uint16_t>(base[u + 1] + dv);
        });
        at += n;
    });
}

void AL_FreeMaterialScroll(AlMaterialScroll* s) {
    if (!s) return;
    AL_FreeObjectTree(s->tree);
    s->tree = nullptr;
    MemFreeTagged(s->baseWords, kSource, __LINE__);
    s->baseWords = nullptr;
    MemFreeTagged(s, kSource, __LINE__);
}

// --- Water managers ---

float AL_WaterTextureStart(const AlWaterRow& row) {
    return row.speed >= 0.0f ? row.first + row.start : row.first + row.count - row.start;
}

float AL_WaterTextureStep(const AlWaterRow& row, float current) {
    current += row.speed;
    if (row.count <= 0.0f) return row.first;
    while (current >= row.first + row.count)
        current -= row.count;
    while (current < row.first)
        current += row.count;
    return current;
}

namespace {

// The garden's water: one texture, its coordinates drifting slowly.
constexpr AlWaterRow kGardenWater = {nullptr, 0.0f, 1.0f, 0.0f, 0.0f, 1, 0.0f, 1.0f};

struct WaterWork {
    AlWaterRow row;
    float current;
    AlMaterialScroll* scroll;
    qzTexList* texlist;
};

WaterWork* Water(Task* t) { return static_cast<WaterWork*>(t->work2); }

void WaterDestructor(Task* t) {
    if (WaterWork* w = Water(t)) {
        AL_FreeMaterialScroll(w->scroll);
        w->scroll = nullptr;
        MemFreeTagged(w, kSource, __LINE__);
        t->work2 = nullptr;
    }
}

void WaterExec(Task* t) {
    WaterWork* w = Water(t);
    if (!w) return;
    if (AL_CurrentKind() != AL_NextKind()) {
        TaskSetDeleted(t);
        return;
    }
    w->current = AL_WaterTextureStep(w->row, w->current);
    if (!w->scroll) return;
    // A row of one texture keeps the ids its model was made with.
    if (w->row.count > 1.0f)
        AL_SetChunkModelTexId(static_cast<AlChunkCopy*>(w->scroll->tree->model.get()), static_cast<int>(w->current));
    AL_MaterialScrollStep(w->scroll);
}

void WaterDisplay(Task* t) {
    WaterWork* w = Water(t);
    if (!w || !w->scroll) return;
    if (w->texlist) qzTexListSetCurrent(w->texlist);
    qzMtxPush();
    qzObjectDraw(w->scroll->tree);
    qzMtxPop();
}

} // namespace

void AL_CreateWaterManager(const char* const* objects, int count, const char* texlist) {
    qzTexList* list = texlist ? AL_LoadTexList(1, texlist) : nullptr;
    for (int i = 0; i < count && objects && objects[i]; ++i) {
        const auto* tree = static_cast<const qzObject*>(StageSymbol(objects[i]));
        if (!tree) {
            QXVLog("water: the data has no \"%s\"\n", objects[i]);
            continue;
        }
        Task* t = TaskCreate(2, WaterExec, "CnkWaterManagerExecutor");
        if (!t) return;
        auto* w = static_cast<WaterWork*>(MemCallocTagged(1, sizeof(WaterWork), kSource, __LINE__));
        if (!w) {
            TaskSetDeleted(t);
            return;
        }
        t->work2 = w;
        t->destructor = WaterDestructor;
        t->display = WaterDisplay;
        w->row = kGardenWater;
        w->row.object = objects[i];
        w->current = AL_WaterTextureStart(w->row);
        w->texlist = list;
        w->scroll = AL_CreateMaterialScroll(tree, w->row.du, w->row.dv);
    }
}

const int AL_BodyColourNodes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                  19, 20, 22, 23, 24, 25, 26, 29, 30, 31, 32, 33, 34, 35, 36, 38, -1};

std::uint32_t AL_BodyColourMaterial(int colour) {
    return colour >= 1 && colour <= 13 ? AL_ColorTableRow(colour - 1) : 0u;
}

void AL_SetBodyColour(Task* task, int colour) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w || !w->record) return;
    w->record->bytes[vobi::kColour] = static_cast<std::uint8_t>(colour);
    const std::uint32_t material = AL_BodyColourMaterial(colour);
    if (!material) return;
    // The node's colour bytes are the material words' order: red, green, blue, alpha.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(material >> 16), static_cast<std::uint8_t>(material >> 8),
                                   static_cast<std::uint8_t>(material), static_cast<std::uint8_t>(material >> 24)};
    for (const int* walk = AL_BodyColourNodes; *walk >= 0; ++walk) {
        AlShapeNode* n = *walk < kShapeNodes ? w->shape.byWalk[*walk] : nullptr;
        if (!n || !n->colourWords) continue;
        std::memcpy(n->colour, bytes, sizeof bytes);
        n->colourWords[0] = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
        n->colourWords[1] = static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8);
    }
}

void AL_ApplyBodyColour(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w || !w->record) return;
    if (const int colour = w->record->bytes[vobi::kColour]) AL_SetBodyColour(task, colour);
}
