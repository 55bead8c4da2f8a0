// The depth-sorted drawing queue: translucent models, tasks and callbacks
// queued by view depth with their matrix and material, drawn back to front
// once a frame; and the patched model draws (scrolled texture coordinates,
// multiplied colours) whose temporary arrays come from one ring.
#include "src/effect/particlecore.h"

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/core/task_display.h"
#include "src/world/land.h"
#include "src/world/stage_light.h"

#include <cstring>
#include <utility>

// Holds translucent work until the opaque drawing is done, then draws it farthest first. The
// queueing calls cull against the view, take an item from a fixed array and store a depth key with
// the matrix and material of that moment; the flush sorts the pointer array, replays the items and
// resets the count. Queue, ring and capacity live in this one state, and a capacity of 0 makes
// queue requests drop out while model draws go straight through. SortedQueueCreate must therefore
// succeed before anything can be queued, and queued owners and models must stay alive until the
// flush.
SortedQueueState SortedQueue = {};
// Identity until the effect-model display inverts the stack top into it. The light gathers
// multiply view-space data by it, so it must belong to the same view as the matrices being drawn.
qzMatrix CameraInverse = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};

namespace {
constexpr const char* kSource = "..\\..\\src\\particlecore";

// An array is patched only when both its kind and the low byte of its flags match one of these
// pairs.
constexpr std::uint8_t kAttrTexCoord = 5;
constexpr std::uint8_t kAttrColour = 3;
constexpr std::uint8_t kElemTexS16 = 0x38;
constexpr std::uint8_t kElemColour = 0xA6;

// Also true when no queue exists, since 0 >= 0, so callers need no separate test for a missing
// queue.
bool QueueFull() { return SortedQueue.count >= SortedQueue.capacity; }

// The next item, its matrix and material copies filled.
SortedDrawItem* ItemTake(float key) {
    // Does no bounds check: callers test QueueFull first. Items stay where they are filled, and
    // only the pointers in the order array move when sorting.
    SortedDrawItem* item = &SortedQueue.items[SortedQueue.count];
    SortedQueue.order[SortedQueue.count++] = item;
    item->key = key;
    item->model = nullptr;
    item->callback = nullptr;
    item->owner = nullptr;
    item->matrix = *qzMatrixStack.top;
    item->material = *qzCurrentMaterial;
    item->kind = kSortedTask;
    item->du = item->dv = 0;
    item->flags = 0;
    return item;
}

// Captures fog and near-light state at queue time, because both globals may have changed by the
// time the flush draws the item.
std::uint32_t StateFlags() {
    std::uint32_t flags = FogOnFlag ? 0u : kSortedFogOff;
    if (qzControlFlags & kQzFlagNearLights) flags |= kSortedLights;
    return flags;
}

// Lights around the model's centre, taken back to world space.
bool GatherForModel(const qzModel* model) {
    // The stack top must already hold the model's full matrix. The centre goes to view space
    // through it and then to world space through CameraInverse, where the lights are gathered.
    const qzVector c = {model->center[0], model->center[1], model->center[2]};
    qzVector view, world;
    qzPointTransformTop(&c, &view);
    qzPointTransform(&CameraInverse, &view, &world, 0);
    LightsGatherNear(&world, model->radius);
    // False means nothing was applied, so the caller must not call LightsEnd.
    if (LightsGatheredCount == 0) return false;
    qzMatrix m;
    // Inverse camera times (camera times object) leaves the object-to-world matrix, which places
    // the gathered lights relative to the model.
    qzMtxMul(&m, &CameraInverse, qzMatrixStack.top);
    LightsApplyMatrix(&m);
    return true;
}

void DrawLit(const qzModel* model, void (*draw)(const qzModel*, std::int32_t, std::int16_t, std::int16_t),
             std::int32_t kind, std::int16_t du, std::int16_t dv) {
    const bool lit = (qzControlFlags & kQzFlagNearLights) && GatherForModel(model);
    draw(model, kind, du, dv);
    if (lit) LightsEnd();
}

void DrawByKind(const qzModel* model, std::int32_t kind, std::int16_t du, std::int16_t dv) {
    // The colour 0xFFFFFFFF casts to -1, the same value as kSortedModel, so opaque white takes the
    // plain draw and skips the multiply. With another colour as the kind, du and dv are ignored.
    if (kind == kSortedModel) {
        if (du == 0 && dv == 0) {
            qzModelDraw(model);
        } else {
            ModelDrawScrolled(model, du, dv);
        }
    } else {
        ModelDrawColored(model, static_cast<std::uint32_t>(kind));
    }
}

// Draws or queues a model: translucent meshes go to the queue, opaque ones
// are drawn now.
void DrawSortedCommon(const qzModel* model, std::int32_t kind, std::int16_t du, std::int16_t dv) {
    // Without a queue the whole model is drawn at once, and no point lights are gathered for it.
    if (SortedQueue.capacity == 0) {
        DrawByKind(model, kind, du, dv);
        return;
    }
    if (model->translucentMeshes && !QueueFull()) {
        const qzVector c = {model->center[0], model->center[1], model->center[2]};
        float z;
        // Leaving here skips the opaque meshes too, as the whole sphere is out of view.
        if (SphereInView(&c, &z, model->radius)) return;
        SortedDrawItem* item = ItemTake(z - model->radius);
        item->model = model;
        item->kind = kind;
        item->du = du;
        item->dv = dv;
        item->flags = StateFlags();
        if (!model->opaqueMeshes) return;
        // The translucent meshes are already queued, so the immediate draw is narrowed to the
        // opaque ones; 3 is put back for later draws.
        MeshPassSelector = 1;
        DrawLit(model, DrawByKind, kind, du, dv);
        MeshPassSelector = 3;
        return;
    }
    // Reached when nothing is translucent or the queue is full. In a full queue, a model with only
    // translucent meshes is not drawn.
    if (!model->opaqueMeshes) return;
    DrawLit(model, DrawByKind, kind, du, dv);
}

void FogResend() {
    if (!FogSuppressed) QXVFogSet(qzFog.mode, qzFog.near, qzFog.far, qzFog.colour);
}

void TaskItemQueue(Task* task, void (*callback)(Task*), const qzVector* point, float radius) {
    // A task already set to be deleted is refused, since the item keeps a bare pointer to it until
    // the flush.
    if (task->exec == TaskDelete || QueueFull() || !task->entity) return;
    float z;
    // The radius pulls the key to the far side of the sphere: z -100 with radius 5 gives -105,
    // drawn before an item at -102. A negative radius skips culling and uses the point's own
    // depth.
    if (radius >= 0.0f) {
        if (SphereInView(point, &z, radius)) return;
        z -= radius;
    } else {
        qzVector v;
        qzPointTransformTop(point, &v);
        z = v.z;
    }
    SortedDrawItem* item = ItemTake(z);
    item->owner = task;
    item->callback = callback;
    item->kind = kSortedTask;
}

// A slot of the ring for `bytes` bytes of array; null when the array would
// not fit the ring at all.
std::uint8_t* RingSlot(std::uint32_t bytes) {
    // Rounds up to a multiple of 32 with at least one spare byte: 40 bytes take 64, and 64 take
    // 96. The unsigned test on bytes also catches sizes too large for the int conversion.
    const int slot = static_cast<int>(bytes & ~31u) + 32;
    if (bytes > static_cast<std::uint32_t>(SortedQueue.workSize) || slot > SortedQueue.workSize) return nullptr;
    // A slot never straddles the end. Wrapping restarts at 0 and overwrites the oldest arrays,
    // which is acceptable because a patched array serves one draw.
    if (SortedQueue.workOffset + slot > SortedQueue.workSize) SortedQueue.workOffset = 0;
    std::uint8_t* p = SortedQueue.work + SortedQueue.workOffset;
    SortedQueue.workOffset += slot;
    return p;
}

// Replaces the model's matching arrays by patched copies, draws, and puts
// the originals back. Arrays that do not fit the ring, that claim more
// elements than their byte size holds, or past the 31st are left as they are.
template <typename Patch>
void PatchedDraw(const qzModel* model, std::uint8_t kind, std::uint8_t elem, std::uint32_t elemBytes, Patch patch) {
    // The model is shared and its attributes are changed in place, so the original pointers are
    // kept here and restored after the draw. With no ring, n stays 0 and the model draws
    // unpatched.
    qzVertexAttr* saved[kPatchEntriesMax];
    void* savedData[kPatchEntriesMax];
    int n = 0;
    if (SortedQueue.work) {
        for (qzVertexAttr* a = model->vertexAttrs.get(); a && a->kind != 255 && n < kPatchEntriesMax; ++a) {
            if (a->kind != kind || (a->flags & 0xFF) != elem || !a->data) continue;
            const std::uint32_t bytes = a->size * elemBytes;
            if (bytes > a->reserved) continue;
            std::uint8_t* slot = RingSlot(a->reserved);
            if (!slot) continue;
            patch(slot, static_cast<const std::uint8_t*>(a->data.get()), a->size);
            saved[n] = a;
            savedData[n++] = a->data.get();
            a->data = slot;
        }
    }
    // The patched arrays are valid for this draw only, so geometry caching is off around it. It is
    // switched back on unconditionally, whatever it was before.
    QXVGeometryCacheEnabled = 0;
    qzModelDraw(model);
    QXVGeometryCacheEnabled = 1;
    for (int i = 0; i < n; ++i) saved[i]->data = savedData[i];
}

// Siblings are looped over and children recursed into before the pop, so children inherit this
// node's matrix and siblings do not. The unscaled walk ignores scl and the texture shift.
void ObjectWalk(const qzObject* node, bool scaled, std::int16_t du, std::int16_t dv) {
    for (; node; node = node->sibling.get()) {
        qzMtxPush();
        qzMtxTranslate(qzMatrixStack.top, node->pos[0], node->pos[1], node->pos[2]);
        qzMtxRotZYX(nullptr, node->ang[2], node->ang[1], node->ang[0]);
        if (scaled) qzMtxScale(node->scl[0], node->scl[1], node->scl[2]);
        if (const auto* model = static_cast<const qzModel*>(node->model.get())) {
            if (scaled) {
                ModelDrawSortedEx(model, du, dv);
            } else {
                ModelDrawSorted(model);
            }
        }
        ObjectWalk(node->child.get(), scaled, du, dv);
        qzMtxPop();
    }
}

// Two-way bubble sort, ascending by key, so the farthest comes first. Each pass shrinks its range
// to the last swap: -50, -10, -30 becomes -50, -30, -10 in one forward pass, and the backward pass
// then ends the loop. Strict comparisons keep equal keys in queue order.
void SortItems() {
    SortedDrawItem** a = SortedQueue.order;
    int lo = 0;
    int hi = SortedQueue.count - 1;
    while (lo < hi) {
        int last = lo;
        for (int i = lo; i < hi; ++i) {
            if (a[i + 1]->key < a[i]->key) {
                std::swap(a[i], a[i + 1]);
                last = i;
            }
        }
        hi = last;
        last = hi;
        for (int i = hi; i > lo; --i) {
            if (a[i - 1]->key > a[i]->key) {
                std::swap(a[i - 1], a[i]);
                last = i;
            }
        }
        lo = last;
    }
}

} // namespace

void SortedQueueCreate(int capacity) {
    // Returns before the frees, so a capacity below 1 leaves an existing queue untouched.
    if (capacity < 1) return;
    if (SortedQueue.items) MemFreeTagged(SortedQueue.items, kSource, 1577);
    if (SortedQueue.order) MemFreeTagged(SortedQueue.order, kSource, 1578);
    if (SortedQueue.work) MemFreeTagged(SortedQueue.work, kSource, 1579);
    SortedQueue = {};
    const auto n = static_cast<std::size_t>(capacity);
    SortedQueue.items = static_cast<SortedDrawItem*>(MemAllocTagged(sizeof(SortedDrawItem) * n, kSource, 1565));
    SortedQueue.order = static_cast<SortedDrawItem**>(MemAllocTagged(sizeof(SortedDrawItem*) * n, kSource, 1566));
    SortedQueue.work = static_cast<std::uint8_t*>(MemAllocTagged(kSortedWorkBytes, kSource, 1567));
    // Capacity is set only when all three blocks exist. After a partial failure the queue reads as
    // not in use, and the blocks that were obtained stay recorded for the next create or free.
    if (SortedQueue.items && SortedQueue.order && SortedQueue.work) {
        SortedQueue.capacity = capacity;
        SortedQueue.workSize = kSortedWorkBytes;
    }
}

void SortedQueueFree() {
    if (SortedQueue.items) MemFreeTagged(SortedQueue.items, kSource, 1600);
    if (SortedQueue.order) MemFreeTagged(SortedQueue.order, kSource, 1605);
    if (SortedQueue.work) MemFreeTagged(SortedQueue.work, kSource, 1610);
    SortedQueue = {};
    EffectModelsFree();
}

bool SortedQueueInUse() { return SortedQueue.capacity >= 1; }

void TaskQueueSorted(Task* task, float radius) {
    if (!task->entity) return;
    TaskItemQueue(task, nullptr, &task->entity->pos, radius);
}

void TaskQueueSortedAt(Task* task, void (*callback)(Task*), const qzVector* point, float radius) {
    TaskItemQueue(task, callback, point, radius);
}

// Takes no point: the depth comes from the stack top alone. The matrix is saved with the item and
// pushed again around the callback.
void CallbackQueueSorted(Task* owner, void (*callback)(Task*), float radius) {
    if (QueueFull()) return;
    float z;
    if (SphereInViewTop(&z, radius)) return;
    SortedDrawItem* item = ItemTake(z - radius);
    item->owner = owner;
    item->callback = callback;
    item->kind = kSortedCallback;
}

// Queues a callback, not a model. Owner and callback are copied out, so the record need not
// outlive the call.
void ModelQueueSorted(const SortedCallback* record, const qzVector* point, float radius) {
    if (QueueFull()) return;
    float z;
    if (SphereInView(point, &z, radius)) return;
    SortedDrawItem* item = ItemTake(z - radius);
    item->owner = record->owner;
    item->callback = record->callback;
    item->kind = kSortedCallback;
}

void ModelDrawSorted(const qzModel* model) { DrawSortedCommon(model, kSortedModel, 0, 0); }
void ModelDrawSortedEx(const qzModel* model, std::int16_t du, std::int16_t dv) {
    DrawSortedCommon(model, kSortedModel, du, dv);
}
void ModelDrawSortedFlag(const qzModel* model, std::uint32_t colour) {
    DrawSortedCommon(model, static_cast<std::int32_t>(colour), 0, 0);
}

void ModelDrawScrolled(const qzModel* model, std::int16_t du, std::int16_t dv) {
    PatchedDraw(model, kAttrTexCoord, kElemTexS16, 4, [du, dv](std::uint8_t* dst, const std::uint8_t* src, int n) {
        // Counts single coordinates, two per vertex: even indices are u, odd ones v. The sum wraps
        // at 16 bits, so 32760 + 10 becomes -32766.
        for (int i = 0; i < 2 * n; ++i) {
            std::int16_t c;
            std::memcpy(&c, src + 2 * i, 2);
            c = static_cast<std::int16_t>(c + (i % 2 ? dv : du));
            std::memcpy(dst + 2 * i, &c, 2);
        }
    });
}

void ModelDrawColored(const qzModel* model, std::uint32_t colour) {
    PatchedDraw(model, kAttrColour, kElemColour, 4, [colour](std::uint8_t* dst, const std::uint8_t* src, int n) {
        ColorArrayMultiply(reinterpret_cast<std::uint32_t*>(dst), n, reinterpret_cast<const std::uint32_t*>(src),
                           colour);
    });
}

void ObjectDrawSorted(const qzObject* node) { ObjectWalk(node, false, 0, 0); }
void ObjectDrawSortedEx(const qzObject* node, std::int16_t du, std::int16_t dv) { ObjectWalk(node, true, du, dv); }

void SortedQueueFlush() {
    SortItems();
    ApplyLight(2);
    // The count is read again on each turn, so an item queued by a callback during the flush is
    // still drawn, after the others and outside the sort.
    for (int i = 0; i < SortedQueue.count; ++i) {
        SortedDrawItem* item = SortedQueue.order[i];
        qzCurrentMaterial->texList = item->material.texList;
        if (item->flags & kSortedFogOff) {
            // A stage that holds the fog off (FogSuppressed) has set the
            // renderer itself; nothing is sent to it over that hold.
            if (!FogSuppressed) QXVFogSet(0, 0.0f, 0.0f, 0);
            FogOnFlag = 0;
        } else {
            FogResend();
            FogOnFlag = 1;
        }
        // Tested before the kinds because a model item's kind may be a colour, and the colours 0
        // and 1 equal kSortedTask and kSortedCallback.
        if (!item->owner && item->model) {
            qzMtxPushCopy(&item->matrix);
            const bool lit = (item->flags & kSortedLights) && GatherForModel(item->model);
            DrawByKind(item->model, item->kind, item->du, item->dv);
            if (lit) LightsEnd();
            qzMtxPop();
        } else if (item->kind == kSortedTask && item->owner) {
            // Task items run under whatever matrix is on the stack at flush time; their saved
            // matrix is not pushed, unlike that of model and callback items.
            if (!item->callback) {
                Task* t = item->owner;
                if (t->displaySorted) t->displaySorted(t);
                if (t->firstChild) TaskChildrenDrawSorted(t);
            } else {
                item->callback(item->owner);
            }
        } else if (item->kind == kSortedCallback) {
            qzMtxPushCopy(&item->matrix);
            if (item->callback) item->callback(item->owner);
            qzMtxPop();
        }
    }
    FogOnFlag = 1;
    FogResend();
    SortedQueue.count = 0;
}

void SortedQueueFlushTask(Task*) { SortedQueueFlush(); }

void TaskChildrenDrawSorted(Task* task) {
    Task* first = task->firstChild;
    Task* child = first;
    // The body runs before any test, so the task must have a child; the calls here check
    // firstChild first. The next pointer is read before drawing, and the walk ends at null or on
    // returning to the first child.
    do {
        Task* next = child->next;
        if (child->displaySorted) child->displaySorted(child);
        if (child->firstChild) TaskChildrenDrawSorted(child);
        child = next;
    } while (child && child != first);
}

void ColorArrayMultiply(std::uint32_t* dst, int count, const std::uint32_t* src, std::uint32_t colour) {
    // Source words hold red on top and alpha lowest; the colour is ARGB.
    const std::uint32_t ca = colour >> 24 & 0xFF, cr = colour >> 16 & 0xFF, cg = colour >> 8 & 0xFF, cb = colour & 0xFF;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t s = src[i];
        // Shifting by 8 divides by 256, so full times full gives 254, not 255. Source 0xFF8040FF
        // times colour 0x80FF8000 gives 0xFE40007F.
        const std::uint32_t r = (s >> 24 & 0xFF) * cr >> 8, g = (s >> 16 & 0xFF) * cg >> 8;
        const std::uint32_t b = (s >> 8 & 0xFF) * cb >> 8, a = (s & 0xFF) * ca >> 8;
        dst[i] = r << 24 | g << 16 | b << 8 | a;
    }
}

namespace {

// The display passes (core) queue the stage's tasks through this table.
const TaskSortedQueueOps kTaskSortedQueue = {SortedQueueInUse, TaskQueueSorted, SortedQueueFlush};
// The initialiser exists for its side effect: it installs the table during static initialisation,
// with no explicit call needed.
const bool g_taskDisplayHookSet = [] {
    TaskSortedQueue = &kTaskSortedQueue;
    return true;
}();

} // namespace
