// The dash streak stretched behind a dashing speed character: a private copy
// of the family's streak model whose vertices are rewritten in world space
// from where the character was to where it is, so each streak keeps its own
// shape while it steps through its pictures.
#include "src/figure/vexon/vex_eff.h"

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/figure/vexon/vexon.h"
#include "src/player/pl_archive.h"
#include "src/player/player.h"

#include <cmath>
#include <cstring>

namespace {

constexpr const char* kSource = "vex_eff";
// The allocator records name these lines for the three copies and their
// release (vertex list, header, node).
constexpr int kNodeCopyLine = 1207;
constexpr int kHeaderCopyLine = 1230;
constexpr int kVertexCopyLine = 1248;
constexpr int kVertexFreeLine = 1187;
constexpr int kHeaderFreeLine = 1191;
constexpr int kNodeFreeLine = 1195;
// Words a vertex chunk may hold before it is taken for a broken one.
constexpr int kStreakChunkWordsMax = 0x4000;

SpeedEffectWork* WorkOf(Task* task) { return static_cast<SpeedEffectWork*>(task->work2); }

qzObject* NodeOf(const SpeedEffectWork* w) { return const_cast<qzObject*>(w->object); }
qzChunkModel* ModelOf(const SpeedEffectWork* w) {
    const qzObject* node = w->object;
    return node ? static_cast<qzChunkModel*>(node->model.get()) : nullptr;
}

// The streak model of a player's family: the slot after its spark model.
const qzObject* SourceOf(int player) {
    qzTexList* list = nullptr;
    const int slot = SpeedEffectModel(player, &list) + 1;
    return slot < kPlayerModelSlots ? PlayerModelTable[slot].object : nullptr;
}

// Words of the model's first vertex chunk with its end word; 0 when there is
// no chunk whose vertices fit inside the size it declares.
int VertexListWords(const std::uint32_t* vlist) {
    if (!vlist) return 0;
    const int type = static_cast<int>(vlist[0] & 0xFF);
    const int size = static_cast<int>(vlist[0] >> 16);
    const int count = static_cast<int>(vlist[1] >> 16);
    const int words = qzVertexRecordWords(type);
    if (words < 3 || count <= 0 || size > kStreakChunkWordsMax || size < count * words + 1) return 0;
    return 1 + size + 1;
}

bool Rebuild(Task* task, const qzVector& centre, float length);

} // namespace

void VectorToAngles(const qzVector* v, qzAngle3* out) {
    const float n = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    out->x = 0;
    out->y = static_cast<std::int32_t>(std::atan2(-v->z, v->x) * 10430.38f);
    out->z = n > 0.0f ? static_cast<std::int32_t>(std::asin(v->y / n) * 10430.38f) : 0;
}

Task* StreakCreate(int player) {
    if (player < 0 || player > 7 || !PlayerEntities[player]) return nullptr;
    Task* task = SpeedEffectTaskCreate(StreakExec);
    if (!task) return nullptr;
    SpeedEffectWork* w = WorkOf(task);
    w->player = static_cast<std::int8_t>(player);
    w->state = 0;
    w->age = 0;
    if (!StreakSetup(task)) {
        TaskDelete(task);
        return nullptr;
    }
    qzVector start;
    PlayerShapeCentre(player, &start);
    w->position[0] = start.x;
    w->position[1] = start.y;
    w->position[2] = start.z;
    task->destructor = StreakFree;
    task->displayAfterSorted = StreakDisplay;
    return task;
}

int StreakSetup(Task* task) {
    SpeedEffectWork* w = WorkOf(task);
    const qzObject* source = SourceOf(w->player);
    const qzChunkModel* model = source ? static_cast<const qzChunkModel*>(source->model.get()) : nullptr;
    const int words = model ? VertexListWords(model->vlist.get()) : 0;
    if (!words) return 0;
    auto* node = static_cast<qzObject*>(MemAllocTagged(sizeof(qzObject), kSource, kNodeCopyLine));
    auto* header = static_cast<qzChunkModel*>(MemAllocTagged(sizeof(qzChunkModel), kSource, kHeaderCopyLine));
    auto* vertices =
        static_cast<std::uint32_t*>(MemAllocTagged(words * sizeof(std::uint32_t), kSource, kVertexCopyLine));
    if (!node || !header || !vertices) {
        if (node) MemFreeTagged(node, kSource, kNodeFreeLine);
        if (header) MemFreeTagged(header, kSource, kHeaderFreeLine);
        if (vertices) MemFreeTagged(vertices, kSource, kVertexFreeLine);
        return 0;
    }
    std::memcpy(node, source, sizeof(qzObject));
    std::memcpy(header, model, sizeof(qzChunkModel));
    std::memcpy(vertices, model->vlist.get(), (words - 1) * sizeof(std::uint32_t));
    vertices[words - 1] = kQzVertexChunkEnd;
    header->vlist = vertices;
    node->model = header;
    // The copy is a tree of its own: the source's neighbours are not drawn with it.
    node->child = nullptr;
    node->sibling = nullptr;
    w->object = node;
    // Its vertices change every frame: never from cached strips.
    QXVCpuTransformSetAdd(header);
    return 1;
}

void StreakFree(Task* task) {
    SpeedEffectWork* w = WorkOf(task);
    if (!w) return;
    qzObject* node = NodeOf(w);
    qzChunkModel* header = ModelOf(w);
    if (header && header->vlist) MemFreeTagged(header->vlist.get(), kSource, kVertexFreeLine);
    if (header) MemFreeTagged(header, kSource, kHeaderFreeLine);
    if (node) MemFreeTagged(node, kSource, kNodeFreeLine);
    w->object = nullptr;
}

namespace {

// The source model's vertices laid from the character's centre back toward
// the start: translated to the centre, turned by the start's direction, and
// stretched along x by the length.
bool Rebuild(Task* task, const qzVector& centre, float length) {
    SpeedEffectWork* w = WorkOf(task);
    const qzObject* source = SourceOf(w->player);
    const qzChunkModel* from = source ? static_cast<const qzChunkModel*>(source->model.get()) : nullptr;
    qzChunkModel* to = ModelOf(w);
    if (!from || !to || !from->vlist || !to->vlist) return false;
    const std::uint32_t* src = from->vlist.get();
    std::uint32_t* dst = to->vlist.get();
    // The copy was made from a chunk of this layout; a model swapped since is left alone.
    if (src[0] != dst[0] || src[1] != dst[1]) return false;
    const qzVector v = {w->position[0] - centre.x, w->position[1] - centre.y, w->position[2] - centre.z};
    qzAngle3 a;
    VectorToAngles(&v, &a);
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, centre.x, centre.y, centre.z);
    qzMtxRotY(&m, a.y);
    qzMtxRotZ(&m, a.z);
    qzMtxScaleV(&m, length, 1.0f, 1.0f);
    const int words = qzVertexRecordWords(static_cast<int>(src[0] & 0xFF));
    const int count = static_cast<int>(src[1] >> 16);
    for (int i = 0; i < count; ++i) {
        qzVector p;
        std::memcpy(&p, src + 2 + i * words, sizeof p);
        qzPointTransform(&m, &p, &p, 0);
        std::memcpy(dst + 2 + i * words, &p, sizeof p);
    }
    // The copy now lies in the world about the centre: its clip sphere too.
    to->center[0] = centre.x;
    to->center[1] = centre.y;
    to->center[2] = centre.z;
    w->flag = 1;
    return true;
}

} // namespace

void StreakExec(Task* task) {
    SpeedEffectWork* w = WorkOf(task);
    const int age = w->age++;
    if (age >= kStreakLife || (w->state == kStreakShort && w->age >= kStreakLife - 1)) {
        task->displayAfterSorted = nullptr;
        task->exec = TaskDelete;
        return;
    }
    if (age > 1 || !PlayerEntities[w->player & 7]) return;
    qzVector centre;
    PlayerShapeCentre(w->player, &centre);
    if (age == 1) {
        // The second update lays the streak from the first update's centre.
        if (w->flag) Rebuild(task, centre, w->size);
        return;
    }
    const qzVector v = {w->position[0] - centre.x, w->position[1] - centre.y, w->position[2] - centre.z};
    const float distance = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (distance == 0.0f) return;
    const float length = distance / 8.0f;
    w->size = length;
    if (!(length < kStreakLongest)) return;
    Rebuild(task, centre, length);
    const PlayerWork* pw = PlayerWorks[w->player & 7];
    const std::uint8_t dash = pw ? reinterpret_cast<const VexonWork*>(pw)->effectHistory : 0;
    if ((dash & 0x6) != 0x6) w->state = kStreakShort;
    w->position[0] = centre.x;
    w->position[1] = centre.y;
    w->position[2] = centre.z;
    if (qzChunkModel* model = ModelOf(w)) model->radius = length * 12.0f;
}

int StreakPicture(int state, int age) { return (state == kStreakShort ? kStreakShortFirst : 0) + age; }

void StreakDisplay(Task* task) {
    const SpeedEffectWork* w = WorkOf(task);
    if (!w->flag || !w->object) return;
    qzTexList* list = nullptr;
    SpeedEffectModel(w->player, &list);
    const int first = StreakPicture(w->state, w->age);
    if (!list || first < 0 || static_cast<std::uint32_t>(first) >= list->count) return;
    // The family list from this frame's picture on.
    static qzTexList from;
    from.textures = list->textures.get() + first;
    from.count = list->count - static_cast<std::uint32_t>(first);
    EffectFogOff();
    qzTexListSetCurrent(&from);
    qzObjectDraw(w->object);
    EffectFogRestore();
}

void VexonBallTrailEffect(int player) { StreakCreate(player); }
