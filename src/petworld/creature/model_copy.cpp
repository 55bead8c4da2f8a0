// Private copies of shared object trees, texture-coordinate scrolling of a
// copy's strips or coordinate arrays, the water managers and the creature's
// body colour. Copies are tagged game blocks (the low arena), so the copied
// nodes keep the 32-bit links the tree walkers and the chunk drawing read.
// The data library's own trees are never written, but for the texture wrap
// of the gardens' water trees, which their managers set to repeat.
#include "src/petworld/creature/model_copy.h"

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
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

#include <cmath>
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

// --- Display-list trees ---

namespace {

// A display-list model's parameter kinds and attribute kinds read here.
constexpr std::uint8_t kParamAttrFormat = 0;
constexpr std::uint8_t kParamTexture = 8;
// Model attribute kind 5 is the console's first texture coordinate (13).
constexpr std::uint8_t kModelAttrTexCoord0 = 5;
constexpr std::uint32_t kConsoleTexCoord0 = 13;
// An attribute list longer than this has lost its end in bad data.
constexpr int kMaxAttrs = 32;

template <typename F> void EachMeshList(const qzModel* m, F&& f) {
    f(m->opaqueMeshes.get(), m->opaqueCount);
    f(m->translucentMeshes.get(), m->translucentCount);
}

// Entries of an attribute list before its end; -1 without an end in reach.
int AttrCount(const qzVertexAttr* a) {
    for (int n = 0; n < kMaxAttrs; ++n)
        if (a[n].kind == kQzVertexAttrEnd) return n;
    return -1;
}

// Raw coordinate units of one 1/256 texture step: the replay scales a
// coordinate of f fraction bits by 2^(8 - f) (none given: as 8).
float CoordUnit(const qzModel* m) {
    int frac = 0;
    EachMeshList(m, [&](const qzMesh* meshes, int count) {
        for (int i = 0; meshes && i < count; ++i) {
            const auto* p = static_cast<const qzMeshParam*>(meshes[i].params.get());
            for (std::uint32_t k = 0; p && k < meshes[i].paramCount; ++k)
                if (p[k].type == kParamAttrFormat && (p[k].value >> 16 & 0xFF) == kConsoleTexCoord0)
                    frac = static_cast<int>(p[k].value & 0xFF);
        }
    });
    return frac ? std::ldexp(1.0f, frac - 8) : 1.0f;
}

void FreeDlModel(qzModel* m) {
    if (!m) return;
    if (qzVertexAttr* a = m->vertexAttrs.get()) {
        for (; a->kind != kQzVertexAttrEnd; ++a)
            if (a->kind == kModelAttrTexCoord0) MemFreeTagged(a->data.get(), kSource, __LINE__);
        MemFreeTagged(m->vertexAttrs.get(), kSource, __LINE__);
    }
    MemFreeTagged(m, kSource, __LINE__);
}

void FreeDlTree(qzObject* node) {
    if (!node) return;
    FreeDlTree(node->child.get());
    FreeDlTree(node->sibling.get());
    FreeDlModel(static_cast<qzModel*>(node->model.get()));
    MemFreeTagged(node, kSource, __LINE__);
}

// A copy of a model with an attribute list of its own whose coordinate
// arrays are copies; false when memory ran out or the list has no end.
bool CopyDlModel(const qzModel* from, qzModel** out) {
    *out = nullptr;
    if (!from) return true;
    auto* m = static_cast<qzModel*>(MemAllocTagged(sizeof(qzModel), kSource, __LINE__));
    if (!m) return false;
    *m = *from;
    m->vertexAttrs = nullptr;
    if (const qzVertexAttr* a = from->vertexAttrs.get()) {
        const int n = AttrCount(a);
        // Drawn without its list, the model would read the arrays the last
        // model left set; with it, past its end. Bad data: no copy.
        if (n < 0) {
            QXVLog("model copy: an attribute list without its end\n");
            FreeDlModel(m);
            return false;
        }
        auto* list = static_cast<qzVertexAttr*>(
            MemAllocTagged(static_cast<std::size_t>(n + 1) * sizeof(qzVertexAttr), kSource, __LINE__));
        if (!list) {
            FreeDlModel(m);
            return false;
        }
        std::memcpy(list, a, static_cast<std::size_t>(n + 1) * sizeof(qzVertexAttr));
        // Coordinate arrays are freed with the list: none is shared until each is copied.
        for (int i = 0; i < n; ++i)
            if (list[i].kind == kModelAttrTexCoord0) list[i].data = nullptr;
        m->vertexAttrs = list;
        for (int i = 0; i < n; ++i) {
            if (a[i].kind != kModelAttrTexCoord0 || !a[i].data) continue;
            void* data = CopyWords(static_cast<const std::uint8_t*>(a[i].data.get()), a[i].size);
            if (!data && a[i].size) {
                FreeDlModel(m);
                return false;
            }
            list[i].data = data;
        }
    }
    *out = m;
    return true;
}

qzObject* CopyDlNode(const qzObject* node, int* budget) {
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
    qzModel* model = nullptr;
    if (!CopyDlModel(static_cast<const qzModel*>(node->model.get()), &model)) {
        MemFreeTagged(copy, kSource, __LINE__);
        return nullptr;
    }
    copy->model = model;
    bool ok = true;
    if (node->child.get()) ok = (copy->child = CopyDlNode(node->child.get(), budget)).get() != nullptr;
    if (ok && node->sibling.get()) ok = (copy->sibling = CopyDlNode(node->sibling.get(), budget)).get() != nullptr;
    if (!ok) {
        FreeDlTree(copy);
        return nullptr;
    }
    return copy;
}

template <typename F> void EachDlModel(const qzObject* node, F&& f) {
    for (; node; node = node->sibling.get()) {
        if (auto* m = static_cast<qzModel*>(node->model.get())) f(m);
        EachDlModel(node->child.get(), f);
    }
}

} // namespace

void AL_SetTexAttrTextured(qzMesh* meshes, int count) {
    for (int i = 0; meshes && i < count; ++i) {
        auto* p = static_cast<qzMeshParam*>(meshes[i].params.get());
        for (std::uint32_t k = 0; p && k < meshes[i].paramCount; ++k)
            if (p[k].type == kParamTexture) p[k].value = (p[k].value & ~kTexAttrMirrored) | kTexAttrRepeated;
    }
}

void AL_SetTreeTexAttrTextured(const qzObject* tree) {
    EachDlModel(tree, [](qzModel* m) { EachMeshList(m, [](qzMesh* meshes, int count) { AL_SetTexAttrTextured(meshes, count); }); });
}

AlDlMaterialScroll* AL_CreateDlMaterialScroll(const qzObject* tree, float du, float dv) {
    if (!tree) return nullptr;
    auto* s = static_cast<AlDlMaterialScroll*>(MemCallocTagged(1, sizeof(AlDlMaterialScroll), kSource, __LINE__));
    if (!s) return nullptr;
    int budget = kMaxCopyNodes;
    s->tree = CopyDlNode(tree, &budget);
    if (!s->tree) {
        MemFreeTagged(s, kSource, __LINE__);
        return nullptr;
    }
    int arrays = 0;
    EachDlModel(s->tree, [&](qzModel* m) {
        for (const qzVertexAttr* a = m->vertexAttrs.get(); a && a->kind != kQzVertexAttrEnd; ++a)
            if (a->kind == kModelAttrTexCoord0 && a->data) ++arrays;
    });
    if (arrays) {
        s->arrays = static_cast<AlDlScrollArray*>(
            MemCallocTagged(static_cast<std::size_t>(arrays), sizeof(AlDlScrollArray), kSource, __LINE__));
        if (!s->arrays) {
            AL_FreeDlMaterialScroll(s);
            return nullptr;
        }
        bool ok = true;
        EachDlModel(s->tree, [&](qzModel* m) {
            const float unit = CoordUnit(m);
            for (const qzVertexAttr* a = m->vertexAttrs.get(); ok && a && a->kind != kQzVertexAttrEnd; ++a) {
                if (a->kind != kModelAttrTexCoord0 || !a->data) continue;
                AlDlScrollArray& r = s->arrays[s->arrayCount++];
                r.coords = static_cast<std::int16_t*>(a->data.get());
                r.count = a->size / (2 * sizeof(std::int16_t));
                r.unit = unit;
                if (r.count && !(r.base = CopyWords(r.coords, r.count * 2))) ok = false;
            }
        });
        if (!ok) {
            AL_FreeDlMaterialScroll(s);
            return nullptr;
        }
    }
    s->du = du;
    s->dv = dv;
    return s;
}

void AL_DlMaterialScrollStep(AlDlMaterialScroll* s) {
    if (!s) return;
    s->u = AL_WrapScrollOffset(s->u + s->du);
    s->v = AL_WrapScrollOffset(s->v + s->dv);
    for (int i = 0; i < s->arrayCount; ++i) {
        AlDlScrollArray& r = s->arrays[i];
        if (!r.base) continue;
        const int du = static_cast<int>(s->u * r.unit), dv = static_cast<int>(s->v * r.unit);
        for (std::size_t k = 0; k < r.count; ++k) {
            r.coords[2 * k] = static_cast<std::int16_t>(r.base[2 * k] + du);
            r.coords[2 * k + 1] = static_cast<std::int16_t>(r.base[2 * k + 1] + dv);
        }
    }
}

void AL_FreeDlMaterialScroll(AlDlMaterialScroll* s) {
    if (!s) return;
    for (int i = 0; s->arrays && i < s->arrayCount; ++i)
        MemFreeTagged(s->arrays[i].base, kSource, __LINE__);
    MemFreeTagged(s->arrays, kSource, __LINE__);
    s->arrays = nullptr;
    FreeDlTree(s->tree);
    s->tree = nullptr;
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

// The manager tasks' own work block (the task's stock work areas are the
// game's sizes; this one is sized for the row and the copies).
constexpr const char* kTaskTag = "task";

AlWaterWork* Water(Task* t) { return static_cast<AlWaterWork*>(t->work2); }

void WaterDestructor(Task* t) {
    if (AlWaterWork* w = Water(t)) {
        AL_FreeMaterialScroll(w->cnk);
        w->cnk = nullptr;
        AL_FreeDlMaterialScroll(w->dl);
        w->dl = nullptr;
        MemFreeTagged(w, kTaskTag, __LINE__);
        t->work2 = nullptr;
    }
}

bool StageChanging() { return AL_CurrentKind() != AL_NextKind(); }

bool FirstTextureLoaded(const qzTexList* list) {
    if (!list || !list->count || !list->textures) return false;
    // Before its load an entry holds the texture id it asks for, -1 for none.
    const std::uint32_t raw = list->textures.get()[0].texture.raw;
    return raw != 0 && raw != 0xFFFFFFFFu;
}

void WaterManagerExecutor(Task* t) {
    AlWaterWork* w = Water(t);
    if (!w) return;
    AL_DlMaterialScrollStep(w->dl);
    if (StageChanging()) TaskSetDeleted(t);
}

int DrawDlModel(void* model) { return qzModelDraw(static_cast<const qzModel*>(model)); }

void WaterManagerDisplay(Task* t) {
    AlWaterWork* w = Water(t);
    if (!w) return;
    if (w->texlist) qzTexListSetCurrent(w->texlist);
    const qzObject* tree = w->tree;
    if (w->dl) tree = FirstTextureLoaded(w->texlist) ? w->dl->tree : nullptr;
    if (!tree) return;
    // The copy's coordinates change every frame: its lists are replayed from
    // their arrays, not from what the replay cache kept of them.
    QXVGeometryCacheEnabled = 0;
    qzModelDrawSetup();
    if (qzMtxPush()) {
        qzObjectTraverse(tree, DrawDlModel);
        qzMtxPop();
    }
    QXVGeometryCacheEnabled = 1;
}

// The manager deletes itself on a change of pet stage, as the display-list
// manager does: the tree it copied belongs to the stage being left.
void CnkWaterManagerExecutor(Task* t) {
    AlWaterWork* w = Water(t);
    if (!w) return;
    if (StageChanging()) {
        TaskSetDeleted(t);
        return;
    }
    w->row.current = AL_WaterTextureStep(w->row, w->row.current);
    if (!w->cnk) return;
    AL_SetChunkModelTexId(static_cast<AlChunkCopy*>(w->cnk->tree->model.get()), static_cast<int>(w->row.current));
    if (w->row.scroll) AL_MaterialScrollStep(w->cnk);
}

void CnkWaterManagerDisplay(Task* t) {
    AlWaterWork* w = Water(t);
    if (!w || !w->cnk) return;
    if (w->texlist) qzTexListSetCurrent(w->texlist);
    if (qzMtxPush()) {
        qzObjectDraw(w->cnk->tree);
        qzMtxPop();
    }
}

qzTexList* RowTexList(const char* name) {
    if (!name) return nullptr;
    if (qzTexList* list = AL_FindTexList(name)) return list;
    return AL_LoadTexList(1, name);
}

// One task a row whose tree the data holds; the row's work is made and the
// task handed back for its kind to finish, or null.
Task* CreateRowTask(const AlWaterRow* rows, int index, int level, TaskFunc exec, const char* name,
                    const qzObject** tree) {
    const AlWaterRow& row = rows[index];
    *tree = static_cast<const qzObject*>(StageSymbol(row.object));
    if (!*tree) {
        QXVLog("water: the data has no \"%s\"\n", row.object);
        return nullptr;
    }
    Task* t = TaskCreateWithWork(kTaskEntity, level, exec, name);
    if (!t) return nullptr;
    auto* w = static_cast<AlWaterWork*>(MemCallocTagged(1, sizeof(AlWaterWork), kTaskTag, __LINE__));
    if (!w) {
        TaskSetDeleted(t);
        return nullptr;
    }
    t->work2 = w;
    t->destructor = WaterDestructor;
    t->entity->index = static_cast<std::uint8_t>(index);
    w->row = row;
    w->row.current = AL_WaterTextureStart(row);
    w->tree = *tree;
    w->texlist = RowTexList(row.texlist);
    return t;
}

} // namespace

AlWaterWork* AL_WaterWork(Task* task) {
    if (!task || (task->exec != WaterManagerExecutor && task->exec != CnkWaterManagerExecutor)) return nullptr;
    return Water(task);
}

void AL_CreateWaterManagers(const AlWaterRow* rows) {
    for (int i = 0; rows && rows[i].object; ++i) {
        const qzObject* tree = nullptr;
        Task* t = CreateRowTask(rows, i, 1, WaterManagerExecutor, "WaterManagerExecutor", &tree);
        if (!t) continue;
        AL_SetTreeTexAttrTextured(tree);
        AlWaterWork* w = Water(t);
        if (w->row.scroll) w->dl = AL_CreateDlMaterialScroll(tree, w->row.du, w->row.dv);
        t->displaySorted = WaterManagerDisplay;
    }
}

// The scroll record holds the copy the texture ids are written into, with or
// without the scroll flag, so the data library's tree is never written.
void AL_CreateCnkWaterManagerRows(const AlWaterRow* rows) {
    for (int i = 0; rows && rows[i].object; ++i) {
        const qzObject* tree = nullptr;
        Task* t = CreateRowTask(rows, i, 2, CnkWaterManagerExecutor, "CnkWaterManagerExecutor", &tree);
        if (!t) continue;
        AlWaterWork* w = Water(t);
        w->cnk = AL_CreateMaterialScroll(tree, w->row.du, w->row.dv);
        t->display = CnkWaterManagerDisplay;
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
