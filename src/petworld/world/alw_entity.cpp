// The world entity table: registration by kind under per-kind limits, links
// between entries with a shared wrapping id, notices and targets.
#include "src/petworld/world/alw_entity.h"

#include "src/core/angles.h"
#include "src/core/task.h"

#include <cmath>

// Keeps a fixed table of world entries sorted by kind, each claimed by a task whose spare2 pointer
// leads back to it. Links, notices and targets start from that pointer through ALW_EntryOf, so a
// task must register before it can use them. ALW_InitWorld has to run first, because it writes the
// kind that ALW_UnregisterEntity later uses to lower the right count. Notices travel only where
// two entries name each other as partner, while a target is a separate one-way pointer.
WorldEntityTable WorldEntities;
std::uint16_t AlwLinkCounter;

namespace {

// Each limit stays below kAlwEntries, so kind 3 hands out slots 0 to 47 and leaves 48 to 63
// unused.
constexpr int kLimits[kAlwKinds] = {32, 16, 10, 48, 10, 16, 32, 16, 16, 32};

// Leaves kind, index, ownerData and target as they are; the null owner is what marks the entry
// free.
void ResetEntry(WorldEntity& e) {
    e.value = 0;
    e.linkBits = 0;
    e.data = nullptr;
    e.linkId = -1;
    e.notice = 0;
    e.spareA = -1;
    e.spareB = 0;
    e.hold[0] = e.hold[1] = e.hold[2] = 0.0f;
    e.size = e.interest = e.cameraDistance = 0.0f;
    e.owner = nullptr;
    e.partner = nullptr;
}

// Returns the value before the step, so 255 is handed out and 0 follows. Ids repeat after 256
// links, and -1 stays free to mean unlinked.
std::int32_t NextLinkId() {
    const std::int32_t id = AlwLinkCounter;
    AlwLinkCounter = static_cast<std::uint16_t>(AlwLinkCounter >= 255 ? 0 : AlwLinkCounter + 1);
    return id;
}

} // namespace

// An unknown kind gives 0, which keeps the callers' loops from indexing the table at all.
int ALW_KindLimit(int kind) {
    return kind >= 0 && kind < kAlwKinds ? kLimits[kind] : 0;
}

WorldEntity* ALW_EntryOf(const Task* task) {
    return task ? static_cast<WorldEntity*>(task->spare2.p) : nullptr;
}

void ALW_InitWorld() {
    for (int k = 0; k < kAlwKinds; ++k) {
        WorldEntities.count[k] = 0;
        for (int i = 0; i < kAlwEntries; ++i) {
            WorldEntity& e = WorldEntities.entries[k][i];
            e.kind = static_cast<std::uint16_t>(k);
            e.index = static_cast<std::uint16_t>(i);
            ResetEntry(e);
            // ResetEntry does not touch the target, so a fresh world has to clear it here.
            e.target = nullptr;
        }
    }
}

// Takes the lowest free slot of the kind. It returns 0 and changes nothing for a null task, an
// unknown kind or a kind that is full.
int ALW_RegisterEntity(int kind, Task* task, int value, void* data) {
    const int limit = ALW_KindLimit(kind);
    if (!task) return 0;
    for (int i = 0; i < limit; ++i) {
        WorldEntity& e = WorldEntities.entries[kind][i];
        if (e.owner) continue;
        ++WorldEntities.count[kind];
        e.value = static_cast<std::uint16_t>(value);
        e.data = data;
        e.owner = task;
        task->spare2.p = &e;
        // A creature's and an egg's slot number is read from its entity data.
        if ((kind == kAlwCreature || kind == kAlwEgg) && task->entity)
            task->entity->index = static_cast<std::uint8_t>(i);
        return 1;
    }
    return 0;
}

// Returns 1 even without an entry, so a second call does nothing.
int ALW_UnregisterEntity(Task* task) {
    WorldEntity* e = ALW_EntryOf(task);
    if (!e) return 1;
    // The link must go first: ResetEntry clears the partner pointer, and the partner would be left
    // pointing at a freed entry.
    ALW_ClearLink(task);
    if (e->owner == task) {
        ResetEntry(*e);
        // The kind can still be read here because ResetEntry keeps it.
        --WorldEntities.count[e->kind];
    }
    task->spare2.p = nullptr;
    return 1;
}

int ALW_ClearLink(Task* task) {
    WorldEntity* e = ALW_EntryOf(task);
    if (!e) return 1;
    WorldEntity* partner = e->partner;
    e->linkBits = 0;
    e->partner = nullptr;
    e->linkId = -1;
    if (partner) {
        // A partner that points at some other entry keeps that pointer and its link bits.
        if (partner->partner == e) {
            partner->linkBits = 0;
            partner->partner = nullptr;
        }
        partner->linkId = -1;
    }
    return 1;
}

// One-way: the other entry is not changed, so ALW_GetMutualPartner finds nothing unless it already
// points back.
int ALW_LinkTo(Task* task, Task* other) {
    WorldEntity* a = ALW_EntryOf(task);
    WorldEntity* b = ALW_EntryOf(other);
    if (!a || !b) return 0;
    a->partner = b;
    a->linkId = NextLinkId();
    return 1;
}

int ALW_LinkMutual(Task* task, Task* other) {
    WorldEntity* a = ALW_EntryOf(task);
    WorldEntity* b = ALW_EntryOf(other);
    if (!a || !b) return 0;
    a->partner = b;
    b->partner = a;
    // One call serves both ends, so that they carry the same id.
    a->linkId = b->linkId = NextLinkId();
    return 1;
}

// A null or unregistered other has no entry, so for a linked task it counts as elsewhere and gives
// 1.
int ALW_IsLinkedElsewhere(Task* task, Task* other) {
    WorldEntity* a = ALW_EntryOf(task);
    if (!a || !a->partner) return 0;
    return a->partner != ALW_EntryOf(other) ? 1 : 0;
}

WorldEntity* ALW_GetMutualPartner(Task* task) {
    WorldEntity* a = ALW_EntryOf(task);
    if (!a || !a->partner || a->partner->partner != a) return nullptr;
    return a->partner;
}

WorldEntity* ALW_GetMutualPartnerOfKind(Task* task, int kind) {
    WorldEntity* p = ALW_GetMutualPartner(task);
    return p && p->kind == kind ? p : nullptr;
}

int ALW_IsLinkFlagSet(Task* task) {
    const WorldEntity* a = ALW_EntryOf(task);
    return a && (a->linkBits & 0x2) ? 1 : 0;
}

int ALW_SendNotice(Task* task, int value) {
    WorldEntity* p = ALW_GetMutualPartner(task);
    if (!p) return 0;
    // There is room for one notice, so a new one overwrites one not yet taken.
    p->notice = static_cast<std::uint16_t>(value);
    return 1;
}

// Reading clears the notice, so it is delivered once; 0 means none waiting or no entry.
int ALW_TakeNotice(Task* task) {
    WorldEntity* a = ALW_EntryOf(task);
    if (!a) return 0;
    const int notice = a->notice;
    a->notice = 0;
    return notice;
}

int ALW_SetTarget(Task* task, Task* other) {
    WorldEntity* a = ALW_EntryOf(task);
    WorldEntity* b = ALW_EntryOf(other);
    if (!a || !b) return 0;
    a->target = b;
    return 1;
}

float ALW_TargetDistance(Task* task) {
    const WorldEntity* a = ALW_EntryOf(task);
    // A target outlives its owner's registration, so the owner has to be checked before its entity
    // data is read.
    if (!a || !a->target || !a->target->owner) return 0.0f;
    const EntityData* from = task->entity;
    const EntityData* to = a->target->owner->entity;
    if (!from || !to) return 0.0f;
    const float dx = to->pos.x - from->pos.x;
    const float dy = to->pos.y - from->pos.y;
    const float dz = to->pos.z - from->pos.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Turns the yaw by one step and returns the angle still left after it. A missing target or missing
// entity data also returns 0, the same as facing it exactly.
int ALW_TurnToTarget(Task* task, int step) {
    const WorldEntity* a = ALW_EntryOf(task);
    if (!a || !a->target || !a->target->owner) return 0;
    EntityData* from = task->entity;
    const EntityData* to = a->target->owner->entity;
    if (!from || !to) return 0;
    const int heading =
        static_cast<int>(std::atan2(to->pos.x - from->pos.x, to->pos.z - from->pos.z) * kRadiansToAngle) &
        0xFFFF;
    from->rot.y = AngleApproach(heading, step, from->rot.y);
    return AngleDiffAbs(heading, from->rot.y);
}

// Counts occupied slots, not slot numbers: with only slots 0 and 2 taken, n = 1 gives slot 2. The
// position of an entry can therefore shift when an earlier one leaves or joins.
WorldEntity* ALW_GetEntity(int kind, int n) {
    const int limit = ALW_KindLimit(kind);
    if (n < 0 || n >= limit) return nullptr;
    int seen = 0;
    for (int i = 0; i < limit; ++i) {
        WorldEntity& e = WorldEntities.entries[kind][i];
        if (!e.owner) continue;
        if (seen++ == n) return &e;
    }
    return nullptr;
}

Task* ALW_GetEntityTask(int kind, int n) {
    WorldEntity* e = ALW_GetEntity(kind, n);
    return e ? e->owner : nullptr;
}
