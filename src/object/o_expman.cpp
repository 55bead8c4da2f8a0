// The explosion manager "ExpManExec": expanding blast spheres (the bomb item
// and other objects' blasts) that enemies test themselves against while they
// grow by 10 units a frame up to their maximum.
#include "src/object/o_item.h"

#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_spspark.h"
#include "src/world/enemy_work.h"

#include <cmath>

// Keeps live blasts in a singly linked list served by one shared task. Adding a blast creates that
// task if there is none and links a zero-radius entry at the head. Each frame the exec step grows
// the entries and frees the finished ones, and an empty list makes the task delete itself. Other
// code reaches the hit test through ExplosionHitHook, which the release step clears along with the
// list and the task pointer.
Task* ExpManTask;
ExplosionEntry* ExpManList;

namespace {
constexpr const char* kSource = "o_expman";
} // namespace

ExplosionEntry* ExpManAdd(const qzVector* position, float maxRadius) {
    if (!ExpManTask) {
        Task* t = TaskCreateWithWork(kTaskEntity, 3, ExpManExec, "ExpManExec");
        if (!t) return nullptr;
        t->display = ExpManDisplay;
        t->destructor = ExpManRelease;
        ExpManTask = t;
    }
    auto* e = static_cast<ExplosionEntry*>(MemCallocTagged(1, sizeof(ExplosionEntry), kSource, __LINE__));
    if (!e) return nullptr;
    e->position = *position;
    e->maxRadius = maxRadius;
    e->next = ExpManList;
    ExpManList = e;
    // A handler that is already installed stays; release likewise removes the hook only if it is
    // this one.
    if (!ExplosionHitHook) ExplosionHitHook = ExpManHitTest;
    return e;
}

ExplosionEntry* ItemBombExplode(const qzVector* position) { return ExpManAdd(position, 500.0f); }

int ExpManHitTest(const qzVector* p) {
    for (const ExplosionEntry* e = ExpManList; e; e = e->next) {
        const float dx = p->x - e->position.x, dy = p->y - e->position.y, dz = p->z - e->position.z;
        const float sq = dx * dx + dy * dy + dz * dz;
        const float d = sq < 0.025f ? 0.0f : std::sqrt(sq);
        // The comparison is strict, so a new entry of radius 0 hits nothing, even at its centre,
        // until its first growth step.
        if (d < e->radius) return 1;
    }
    return 0;
}

void ExpManExec(Task* task) {
    // Holding the address of the incoming link lets the head and later entries be unlinked the
    // same way.
    ExplosionEntry** link = &ExpManList;
    while (ExplosionEntry* e = *link) {
        e->radius += 10.0f;
        // A blast with maximum 500 reaches 500 on step 50, survives it, and is freed on step 51.
        if (e->radius > e->maxRadius) {
            *link = e->next;
            MemFreeTagged(e, kSource, __LINE__);
        } else {
            link = &e->next;
        }
    }
    if (!ExpManList) task->exec = TaskDelete;
}

void ExpManDisplay(Task*) {
    for (const ExplosionEntry* e = ExpManList; e; e = e->next) {
        if (!qzMtxPush()) return;
        qzMtxTranslateOrTop(nullptr, e->position.x, e->position.y, e->position.z);
        qzMtxRotYOrTop(nullptr, static_cast<std::int32_t>(FrameCounter * 288));
        ExplosionSphereDraw(e->radius, e->radius / e->maxRadius);
        qzMtxPop();
    }
}

void ExpManRelease(Task* task) {
    while (ExplosionEntry* e = ExpManList) {
        ExpManList = e->next;
        MemFreeTagged(e, kSource, __LINE__);
    }
    if (ExpManTask == task) ExpManTask = nullptr;
    if (ExplosionHitHook == ExpManHitTest) ExplosionHitHook = nullptr;
}
