// The stage's effect-model table: the leading land entries split off as
// decoration models with their transforms computed once, and the task that
// draws them each frame (distance, view and per-view culling, point lights,
// translucent parts through the depth-sorted queue) and flushes the queue.
#include "src/particlecore.h"

#include "graphics/qz_model.h"
#include "graphics/qz_object.h"
#include "graphics/qz_point_light.h"
#include "graphics/qz_texlist.h"
#include "graphics/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/camera.h"
#include "src/land.h"
#include "src/particlecore_links.h"
#include "src/task.h"

#include <algorithm>
#include <cstring>

// Splits a land table in two, works out the matrices and height ranges of its leading entries
// once, and draws those entries in the display pass. EffectLandInit starts the task and builds the
// table; EffectModelDisplay culls the entries, draws opaque meshes at once and queues translucent
// ones for the task's displayAfterSorted slot. Task and table are released separately:
// EffectTaskDestroy leaves the table, and after EffectModelsFree the task draws nothing.
EffectModelEntry* EffectModels = nullptr;
Task* EffectTask = nullptr;
std::uint32_t EffectPlayerMask[2] = {0, 0};
std::uint8_t EffectLightsBounded = 0;

namespace {
constexpr const char* kSource = "..\\..\\src\\particlecore";
constexpr float kLightBandMargin = 10.0f;

// The task reads this header by pointer on each display, so it has to outlive the task; a later
// EffectLandInit changes it in place under a running task.
LandTable g_effectHeader;
LandTable g_landHeader;
int g_entryCount = 0;

constexpr std::uint32_t kControlEffect = 0x2400;

// Mode 1 hides the models in view 0, mode 2 in view 1, and mode 3 whatever the view.
bool HiddenInThisView() {
    return (PoseDisplayMode == 1 && CameraViewIndex == 0) || (PoseDisplayMode == 2 && CameraViewIndex == 1) ||
           PoseDisplayMode == 3;
}

void FogResend() {
    if (!FogSuppressed) QXVFogSet(qzFog.mode, qzFog.near, qzFog.far, qzFog.colour);
}

// Expects the stack top to hold the camera times the entry's matrix. viewZ is negative ahead of
// the camera.
void DrawEntry(const EffectModelEntry& e, const qzModel* model, float viewZ) {
    if (e.flags & kEffectNoFog) {
        FogOnFlag = 0;
        qzFogApply();
    }
    // With the queue full the translucent meshes are dropped for this pass; the opaque ones below
    // are still drawn.
    if (model->translucentMeshes && SortedQueue.count < SortedQueue.capacity) {
        SortedDrawItem* item = &SortedQueue.items[SortedQueue.count];
        SortedQueue.order[SortedQueue.count++] = item;
        *item = {};
        // The key is the sphere's far side: depth -100 with radius 20 gives -120.
        item->key = viewZ - e.radius;
        item->model = model;
        // Matrix, material and the fog and light choices are copied because the item is drawn only
        // at the flush, when the current ones have moved on.
        item->matrix = *qzMatrixStack.top;
        item->material = *qzCurrentMaterial;
        item->kind = kSortedModel;
        if (!FogOnFlag) item->flags |= kSortedFogOff;
        if ((qzControlFlags & kQzFlagNearLights) && !(e.flags & kEffectNoLights)) item->flags |= kSortedLights;
    }
    if (model->opaqueMeshes) {
        if (e.flags & kEffectNoLights) {
            qzModelDraw(model);
        } else {
            const qzVector c = {e.centre[0], e.centre[1], e.centre[2]};
            // The bounded gather adds a height band 10 beyond the model's own: a model from 0 to
            // 30 takes the band -10 to 40.
            if (EffectLightsBounded) {
                LightsGatherNearBounded(&c, e.radius, e.maxY + kLightBandMargin, e.minY - kLightBandMargin);
            } else {
                LightsGatherNear(&c, e.radius);
            }
            LightsApplyMatrix(&e.matrix);
            qzModelDraw(model);
            LightsEnd();
        }
    }
    // Fog goes back on here, or the entries after this one would lose it too.
    if (e.flags & kEffectNoFog) {
        FogOnFlag = 1;
        qzFogApply();
    }
}
} // namespace

const LandTable* EffectModelHeader() { return &g_effectHeader; }
const LandTable* EffectLandHeader() { return &g_landHeader; }

void EffectModelsFree() {
    if (EffectModels) MemFreeTagged(EffectModels, kSource, 1617);
    EffectModels = nullptr;
    g_entryCount = 0;
}

// Takes the heights after the matrix on the stack top, so the caller sets that first. Returns
// false and leaves both outputs untouched when no usable vertex array is found.
bool ModelYRange(const qzModel* model, float* minY, float* maxY) {
    bool found = false;
    for (const qzVertexAttr* a = model->vertexAttrs.get(); a && a->kind != 255; ++a) {
        if (a->kind != 1 || (a->flags & 0xFF) != 0x41 || !a->data) continue;
        const auto* p = static_cast<const float*>(a->data.get());
        for (int i = 0; i < a->size; ++i) {
            const qzVector in = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
            qzVector v;
            qzPointTransformTop(&in, &v);
            if (!found) {
                *minY = *maxY = v.y;
                found = true;
            }
            *minY = std::min(*minY, v.y);
            *maxY = std::max(*maxY, v.y);
        }
    }
    return found;
}

// With 10 entries of which 3 are effects, the effect table gets entries 0 to 2 and the land task 7
// entries from number 3 on. The entries keep pointers to the land objects, so the land table must
// outlive them.
void EffectLandInit(int capacity, const LandTable* header) {
    g_effectHeader = *header;
    g_effectHeader.count = header->effectCount;
    g_landHeader = *header;
    g_landHeader.count = static_cast<std::int16_t>(header->count - header->effectCount);
    g_landHeader.effectCount = 0;
    g_landHeader.entries = header->entries.get() + header->effectCount;
    epTaskExec(capacity, &g_effectHeader);
    LandManager(&g_landHeader);

    // A table from an earlier call is released first, so the function can be run again without
    // EffectModelsFree.
    if (EffectModels) MemFreeTagged(EffectModels, kSource, 1466);
    EffectModels = nullptr;
    g_entryCount = 0;
    const int n = header->effectCount;
    if (n <= 0) return;
    EffectModels = static_cast<EffectModelEntry*>(MemAllocTagged(sizeof(EffectModelEntry) * n, kSource, 1468));
    if (!EffectModels) return;
    g_entryCount = n;
    for (int i = 0; i < n; ++i) {
        const LandEntry& land = header->entries.get()[i];
        EffectModelEntry& e = EffectModels[i];
        const qzObject* obj = land.object.get();
        e = {};
        qzMtxPush();
        qzMtxIdentityTop();
        if (obj) {
            qzMtxTranslate(qzMatrixStack.top, obj->pos[0], obj->pos[1], obj->pos[2]);
            qzMtxRotZYX(nullptr, obj->ang[2], obj->ang[1], obj->ang[0]);
            qzMtxScale(obj->scl[0], obj->scl[1], obj->scl[2]);
        }
        e.matrix = *qzMatrixStack.top;
        e.object = obj;
        std::memcpy(e.centre, land.centre, sizeof e.centre);
        e.radius = land.radius;
        e.playerMask = land.viewMask;
        e.flags = land.flags;
        const auto* model = obj ? static_cast<const qzModel*>(obj->model.get()) : nullptr;
        // Must come before the pop, while the entry's matrix is still on top. Without a range both
        // heights are 0.
        if (!model || !ModelYRange(model, &e.minY, &e.maxY)) e.minY = e.maxY = 0.0f;
        qzMtxPop();
    }
}

// Null when a task already exists, when the queue cannot be made (a capacity below 1 included) or
// when memory runs out. The header is kept by pointer, not copied.
Task* epTaskExec(int capacity, const LandTable* header) {
    if (EffectTask) return nullptr;
    SortedQueueCreate(capacity);
    if (!SortedQueueInUse()) return nullptr;
    Task* task = TaskCreate(1, NullTaskFunc, "epTaskExec");
    if (!task) {
        SortedQueueFree();
        return nullptr;
    }
    task->entity = TaskAllocEntityData();
    if (!task->entity) {
        TaskDelete(task);
        // The destructor is not set yet, so the queue is freed by hand.
        SortedQueueFree();
        return nullptr;
    }
    task->display = EffectModelDisplay;
    task->destructor = EffectTaskDestroy;
    task->displayAfterSorted = SortedQueueFlushTask;
    task->spare1.p = const_cast<LandTable*>(header);
    EffectTask = task;
    return task;
}

// Clearing the pointer lets epTaskExec start a new task.
void EffectTaskDestroy(Task*) {
    SortedQueueFree();
    EffectTask = nullptr;
}

void EffectModelDisplay(Task* task) {
    // Done before the early returns, so CameraInverse is renewed even in views that draw no
    // models.
    qzMtxInvert(&CameraInverse, qzMatrixStack.top);
    if (HiddenInThisView()) return;
    const auto* header = static_cast<const LandTable*>(task->spare1.p);
    if (!header || !EffectModels) return;

    qzControlFlags |= kControlEffect;
    FogOnFlag = 1;
    qzFogApply();
    MeshPassSelector = 1;
    const std::uint32_t viewMask = EffectPlayerMask[CameraViewIndex & 1];
    // Each entry replaces the stack top with its own matrix, and this copy restores it afterwards.
    const qzMatrix camera = *qzMatrixStack.top;
    qzMtxPush();
    qzTexListSetCurrent(header->texList.get());

    for (int i = 0; i < g_entryCount; ++i) {
        const EffectModelEntry& e = EffectModels[i];
        if (!(e.flags & kEffectActive)) continue;
        // A zero mask draws the entry in every view.
        if (e.playerMask && !(e.playerMask & viewMask)) continue;
        const qzVector c = {e.centre[0], e.centre[1], e.centre[2]};
        float z;
        // A nonzero result skips the entry; z is also the depth for the distance test and the sort
        // key.
        if (SphereInView(&c, &z, e.radius)) continue;
        // With a draw distance of 1000 and a radius of 50, an entry is kept while z is above
        // -1050, so it goes only once its whole sphere is too far.
        if (!(e.flags & kEffectAnyDistance) && !(z > -(header->drawDistance + e.radius))) continue;
        const auto* model = e.object ? static_cast<const qzModel*>(e.object->model.get()) : nullptr;
        if (!model) continue;
        qzMtxMul(qzMatrixStack.top, &camera, &e.matrix);
        DrawEntry(e, model, z);
        *qzMatrixStack.top = camera;
    }

    qzMtxPop();
    qzControlFlags &= ~kControlEffect;
    MeshPassSelector = 3;
    FogOnFlag = 1;
    FogResend();
}
