// The stage's effect-model table: the leading land entries split off as
// decoration models with their transforms computed once, and the task that
// draws them each frame (distance, view and per-view culling, point lights,
// translucent parts through the depth-sorted queue) and flushes the queue.
#include "src/effect/particlecore.h"

#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/world/land.h"
#include "src/world/stage_light.h"

#include <algorithm>
#include <cstring>

EffectModelEntry* EffectModels = nullptr;
Task* EffectTask = nullptr;
std::uint8_t EffectLightsBounded = 0;
std::uint8_t EffectLandSetUp = 0;

namespace {
constexpr const char* kSource = "..\\..\\src\\particlecore";
constexpr float kLightBandMargin = 10.0f;

LandTable g_effectHeader;
LandTable g_landHeader;
int g_entryCount = 0;

constexpr std::uint32_t kControlEffect = 0x2400;

bool HiddenInThisView() {
    return (PoseDisplayMode == 1 && CameraViewIndex == 0) || (PoseDisplayMode == 2 && CameraViewIndex == 1) ||
           PoseDisplayMode == 3;
}

void FogResend() {
    if (!FogSuppressed) QXVFogSet(qzFog.mode, qzFog.near, qzFog.far, qzFog.colour);
}

// The object's transform: translation, then rotations Z, Y, X (each only
// when non-zero), and the scale when asked for.
void ObjectTransform(const qzObject* obj, bool scaled) {
    qzMtxTranslate(qzMatrixStack.top, obj->pos[0], obj->pos[1], obj->pos[2]);
    qzMtxRotZYX(nullptr, obj->ang[2], obj->ang[1], obj->ang[0]);
    if (scaled) qzMtxScale(obj->scl[0], obj->scl[1], obj->scl[2]);
}

// Draws one entry under its loaded matrix: the translucent part queued, the
// opaque part drawn now under the point lights near it. `scrolled` draws
// with the texture coordinates shifted by (0, dv).
void DrawEntry(const EffectModelEntry& e, const qzModel* model, float viewZ, bool scrolled, std::int16_t dv) {
    if (e.flags & kEffectNoFog) {
        FogOnFlag = 0;
        qzFogApply();
    }
    if (model->translucentMeshes && SortedQueue.count < SortedQueue.capacity) {
        SortedDrawItem* item = &SortedQueue.items[SortedQueue.count];
        SortedQueue.order[SortedQueue.count++] = item;
        *item = {};
        item->key = viewZ - e.radius;
        item->model = model;
        item->matrix = *qzMatrixStack.top;
        item->material = *qzCurrentMaterial;
        item->kind = kSortedModel;
        if (scrolled) item->dv = dv;
        if (!FogOnFlag) item->flags |= kSortedFogOff;
        if ((qzControlFlags & kQzFlagNearLights) && !(e.flags & kEffectNoLights)) item->flags |= kSortedLights;
    }
    if (model->opaqueMeshes) {
        const bool lit = !(e.flags & kEffectNoLights);
        if (lit) {
            const qzVector c = {e.centre[0], e.centre[1], e.centre[2]};
            if (EffectLightsBounded && !scrolled) {
                LightsGatherNearBounded(&c, e.radius, e.maxY + kLightBandMargin, e.minY - kLightBandMargin);
            } else {
                LightsGatherNear(&c, e.radius);
            }
            // The lights follow the object's placement; its scale would
            // stretch their projections.
            const qzVector pos = {e.object->pos[0], e.object->pos[1], e.object->pos[2]};
            const qzAngle3 ang = {e.object->ang[0], e.object->ang[1], e.object->ang[2]};
            LightsApply(&pos, &ang);
        }
        if (scrolled) {
            ModelDrawScrolled(model, 0, dv);
        } else {
            qzModelDraw(model);
        }
        if (lit) LightsEnd();
    }
    if (e.flags & kEffectNoFog) {
        FogOnFlag = 1;
        qzFogApply();
    }
}

const qzModel* ModelOf(const qzObject* obj) { return obj ? static_cast<const qzModel*>(obj->model.get()) : nullptr; }

// Steps shared by both displays: the camera's inverse, the view's pose
// test, the pass state and the header's textures. False when this view
// shows no effect models (nothing was changed but the inverse).
bool PassBegin(const LandTable* header, qzMatrix* camera) {
    qzMtxInvert(&CameraInverse, qzMatrixStack.top);
    if (HiddenInThisView() || !header) return false;
    qzControlFlags |= kControlEffect;
    FogOnFlag = 1;
    qzFogApply();
    MeshPassSelector = 1;
    *camera = *qzMatrixStack.top;
    qzMtxPush();
    qzTexListSetCurrent(header->texList.get());
    return true;
}

void PassEnd() {
    qzMtxPop();
    qzControlFlags &= ~kControlEffect;
    MeshPassSelector = 3;
    FogOnFlag = 1;
    FogResend();
}

// The mask of the view being drawn: the land's own, which the stage sets.
std::uint32_t ViewMask() { return LandViewMask[CameraViewIndex == 1 ? 1 : 0]; }

bool EntryShown(std::uint32_t flags, std::uint32_t mask, std::uint32_t viewMask) {
    return (flags & kEffectActive) && (!mask || (mask & viewMask));
}

// The header's land entries as they stand, each placed every frame without
// its scale; their far limit allows twice the radius.
void DrawRawEntries(const LandTable* header, const qzMatrix& camera, std::uint32_t viewMask, bool scrolled,
                    std::int16_t dv) {
    const LandEntry* entries = header->entries.get();
    for (int i = 0; entries && i < header->count; ++i) {
        const LandEntry& land = entries[i];
        if (!EntryShown(land.flags, land.viewMask, viewMask)) continue;
        const qzVector c = {land.centre[0], land.centre[1], land.centre[2]};
        float z;
        if (SphereInView(&c, &z, land.radius)) continue;
        if (!(land.flags & kEffectAnyDistance) && !(z > -(header->drawDistance + 2.0f * land.radius))) continue;
        const qzObject* obj = land.object.get();
        const qzModel* model = ModelOf(obj);
        if (!model) continue;
        EffectModelEntry e = {};
        e.object = obj;
        std::memcpy(e.centre, land.centre, sizeof e.centre);
        e.radius = land.radius;
        e.playerMask = land.viewMask;
        e.flags = land.flags;
        ObjectTransform(obj, false);
        DrawEntry(e, model, z, scrolled, dv);
        *qzMatrixStack.top = camera;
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

void EffectLandInit(int capacity, const LandTable* header) {
    // A stage without its land symbol passes null: no effect entries and a
    // land manager with nothing to draw or collide.
    if (!header) {
        LandManager(nullptr);
        EffectModelsFree();
        return;
    }
    // The leading entries are the effect models. A drawn count outside the
    // table (the land's "-1: all do both" among them) leaves none to them.
    const int n = header->drawnCount > 0 && header->drawnCount <= header->count ? header->drawnCount : 0;
    g_effectHeader = *header;
    g_effectHeader.count = static_cast<std::int16_t>(n);
    g_landHeader = *header;
    g_landHeader.count = static_cast<std::int16_t>(header->count - n);
    g_landHeader.drawnCount = header->drawnCount < 0 ? header->drawnCount : 0;
    g_landHeader.entries = header->entries.get() + n;
    epTaskExec(capacity, &g_effectHeader);
    EffectLandSetUp = 1;
    LandManager(&g_landHeader);

    if (EffectModels) MemFreeTagged(EffectModels, kSource, 1466);
    EffectModels = nullptr;
    g_entryCount = 0;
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
        if (obj) ObjectTransform(obj, true);
        e.matrix = *qzMatrixStack.top;
        e.object = obj;
        std::memcpy(e.centre, land.centre, sizeof e.centre);
        e.radius = land.radius;
        e.playerMask = land.viewMask;
        e.flags = land.flags;
        const qzModel* model = ModelOf(obj);
        if (!model || !ModelYRange(model, &e.minY, &e.maxY)) e.minY = e.maxY = 0.0f;
        qzMtxPop();
    }
}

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

void EffectTaskDestroy(Task*) {
    SortedQueueFree();
    EffectTask = nullptr;
}

void EffectModelDisplay(Task* task) {
    const auto* header = static_cast<const LandTable*>(task->spare1.p);
    qzMatrix camera;
    if (!PassBegin(header, &camera)) return;
    const std::uint32_t viewMask = ViewMask();
    if (!EffectModels) {
        DrawRawEntries(header, camera, viewMask, false, 0);
        PassEnd();
        return;
    }
    for (int i = 0; i < g_entryCount; ++i) {
        const EffectModelEntry& e = EffectModels[i];
        if (!EntryShown(e.flags, e.playerMask, viewMask)) continue;
        const qzVector c = {e.centre[0], e.centre[1], e.centre[2]};
        float z;
        if (SphereInView(&c, &z, e.radius)) continue;
        if (!(e.flags & kEffectAnyDistance) && !(z > -(header->drawDistance + e.radius))) continue;
        const qzModel* model = ModelOf(e.object);
        if (!model) continue;
        // The stack carries the camera's view, so the entry's matrix is
        // loaded under it: camera times the object's own transform.
        qzMtxMul(qzMatrixStack.top, &camera, &e.matrix);
        DrawEntry(e, model, z, false, 0);
        *qzMatrixStack.top = camera;
    }
    PassEnd();
}

void EffectModelDisplayScrolled(const LandTable* header, std::int16_t dv) {
    qzMatrix camera;
    if (!PassBegin(header, &camera)) return;
    DrawRawEntries(header, camera, ViewMask(), true, dv);
    PassEnd();
}
