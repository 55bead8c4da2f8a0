// Ring rows and circles: one placement lays out up to eight ordinary rings,
// remembers which were collected across unloading (in the placement's user
// byte, slot 0 in bit 7) and retires once all are collected.
#include "src/object/o_ring.h"

#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// Works out the ring positions once, then keeps a ring task for each slot not yet collected. The
// two entry tasks fill the work block and hand over to RingGroupExec, which spawns the rings and
// ends the group when nothing is left to collect. RingGroupFree packs the collected flags into the
// placement's user byte, and RingGroupAlloc unpacks them on the next load.
constexpr const char* kSource = "o_ringgroup";

RingGroupWork* WorkOf(Task* t) { return static_cast<RingGroupWork*>(t->work2); }

qzMatrix GroupFrame(const EntityData* e) {
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZ(&m, e->rot.z & 0xFFFF);
    qzMtxRotY(&m, e->rot.y & 0xFFFF);
    qzMtxRotX(&m, e->rot.x & 0xFFFF);
    return m;
}

} // namespace

RingGroupWork* RingGroupAlloc(Task* task, std::size_t size) {
    auto* w = static_cast<RingGroupWork*>(MemCallocTagged(1, size, kSource, __LINE__));
    if (!w) return nullptr;
    task->work2 = w;
    const int n = static_cast<int>(task->entity->scale.z);
    // The parameter is truncated and held to 1..8, so 0.5 gives one ring and 12 gives eight, as
    // many as the slot arrays hold.
    w->count = n < 1 ? 1 : n > 8 ? 8 : n;
    task->entity->index = static_cast<std::uint8_t>(w->count);
    const int user = PlacementGetUserByte(task);
    // Bit 7 belongs to slot 0, so a user byte of 0xA0 marks slots 0 and 2.
    for (int i = 0; i < 8; ++i)
        if (user & (0x80 >> i)) w->slots[i].flags = kRingSlotCollected;
    return w;
}

qzVector RingLinePoint(int i, int count, float spacing, float rise) {
    // The height follows a quarter sine: with four rings the step is 4096, so ring 2 stands at 45
    // degrees, 0.707 of the rise, and ring 3 at 67.5 degrees, short of the full rise.
    const std::int32_t step = 0x4000 / count;
    return qzVector{0.0f, qzSinAng(i * step) * rise, -static_cast<float>(i) * spacing};
}

qzVector RingCirclePoint(int i, int count, float r, float arc) {
    // An arc of 0 is a full turn of 65536 units, so eight rings stand 8192 apart and none doubles
    // ring 0; an arc of -0.5 halves the turn.
    const std::int32_t step = static_cast<std::int32_t>((arc + 1.0f) * 360.0f * 182.04445f) / count;
    return qzVector{0.0f, r * qzSinAng(i * step), r * qzCosAng(i * step)};
}

Task* RingGroupSpawn(RingGroupWork* w, int i) {
    RingGroupSlot& s = w->slots[i];
    Task* ring = TaskCreateWithWork(kTaskEntity, 1, ObjectRing, "Ring");
    if (!ring) return nullptr;
    ring->entity->pos = w->positions[i];
    s.flags = 0;
    s.ring = ring;
    ring->spare1.p = &s;
    ring->entity->action = 2;
    // Unlinks the slot should the ring be deleted before its first run
    // (the group would otherwise delete it a second time).
    ring->destructor = RingRelease;
    return ring;
}

namespace {

// Entry of both rows; `place` computes ring i's local position.
template <class Place> void Enter(Task* task, Place place) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = RingGroupExec;
    task->destructor = RingGroupFree;
    RingGroupWork* w = RingGroupAlloc(task, sizeof(RingGroupWork));
    if (!w) return;
    const qzMatrix m = GroupFrame(task->entity);
    for (int i = 0; i < w->count; ++i) {
        const qzVector local = place(i, w->count);
        qzPointTransform(&m, &local, &w->positions[i], 0);
    }
}

} // namespace

void ObjectRingLinear(Task* task) {
    const EntityData* e = task->entity;
    const float spacing = e->scale.x + 10.0f, rise = e->scale.y;
    Enter(task, [&](int i, int count) { return RingLinePoint(i, count, spacing, rise); });
}

void ObjectRingCircle(Task* task) {
    const EntityData* e = task->entity;
    const float r = e->scale.x + 10.0f, arc = e->scale.y;
    Enter(task, [&](int i, int count) { return RingCirclePoint(i, count, r, arc); });
}

void RingGroupExec(Task* task) {
    RingGroupWork* w = WorkOf(task);
    if (!w) {
        ClipObjectByPlacementRange(task);
        return;
    }
    bool anyRing = false;
    for (int i = 0; i < 8; ++i) anyRing = anyRing || w->slots[i].ring;
    // The range test is skipped while a ring is linked, so the group outlasts its rings.
    if (!anyRing && ClipObjectByPlacementRange(task)) return;
    bool left = false;
    for (int i = 0; i < w->count; ++i) {
        RingGroupSlot& s = w->slots[i];
        if (s.flags & kRingSlotCollected) continue;
        left = true;
        // An uncollected slot without a ring is filled here; a failed spawn leaves it empty and is
        // tried again on the next run.
        if (!s.ring) RingGroupSpawn(w, i);
    }
    if (left) return;
    if (PlacementEntry* p = task->setEntry)
        p->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
    task->exec = TaskDelete;
}

void RingGroupFree(Task* task) {
    RingGroupWork* w = WorkOf(task);
    if (!w) return;
    int user = 0;
    for (int i = 0; i < 8; ++i) {
        RingGroupSlot& s = w->slots[i];
        if (Task* ring = s.ring) {
            s.flags &= ~kRingSlotUnloaded;
            s.ring = nullptr;
            // Both ends of the link are cut before the delete, so the ring no longer points into a
            // block that is about to go.
            ring->spare1.p = nullptr;
            TaskDelete(ring);
        }
        if (s.flags & kRingSlotCollected) user |= 0x80 >> i;
    }
    if (task->setEntry) task->setEntry->user = static_cast<std::uint8_t>(user);
}
