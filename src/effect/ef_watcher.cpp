// The per-player watcher tasks: registration in a slot table, the player they
// follow, and what they remember from one frame to the next.
#include "src/effect/ef_watcher.h"

#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/player/pl_points.h"
#include "src/player/player.h"

#include <cmath>

namespace {
// Keeps a watcher task tied to one player slot and one table entry. PlayerWatcherStart fills the
// entry, PlayerWatcherBegin ends the task when the player is gone, and the destructor empties the
// entry so that a new watcher can start.
constexpr const char* kSource = "OBJECT/ef_watcher";
}

bool WatchedPlayerGet(int slot, WatchedPlayer* out) {
    if (slot < 0 || slot >= 8 || !PlayerTasks[slot] || !PlayerEntities[slot] || !PlayerWorks[slot]) return false;
    *out = {PlayerEntities[slot], PlayerMoveWorks[slot], PlayerWorks[slot]};
    return true;
}

// The move work is the one pointer WatchedPlayerGet does not check, so a null one counts as
// standing still.
qzVector WatchedVelocity(const WatchedPlayer& p) { return p.move ? p.move->velocity : qzVector{0.0f, 0.0f, 0.0f}; }

Task* PlayerWatcherStart(Task** table, int slot, int level, TaskFunc exec, const char* name) {
    if (slot < 0 || slot >= kWatcherSlots || table[slot]) return nullptr;
    Task* task = TaskCreate(level, exec, name);
    if (!task) return nullptr;
    task->entity = TaskAllocEntityData();
    auto* w = static_cast<PlayerWatcherWork*>(MemCallocTagged(1, sizeof(PlayerWatcherWork), kSource, __LINE__));
    // Attached before the check so that a failed start releases it with the task. The table is
    // still untouched then.
    task->work2 = w; // released with the task
    if (!task->entity || !w) {
        TaskSetDeleted(task);
        return nullptr;
    }
    task->entity->index = static_cast<std::uint8_t>(slot);
    task->destructor = PlayerWatcherDestructor;
    w->registration = &table[slot];
    w->slot = static_cast<std::uint8_t>(slot);
    table[slot] = task;
    return task;
}

void PlayerWatcherDestructor(Task* task) {
    auto* w = static_cast<PlayerWatcherWork*>(task->work2);
    // The entry is cleared only while it still names this task, so another watcher's entry
    // survives.
    if (w && w->registration && *w->registration == task) *w->registration = nullptr;
}

PlayerWatcherWork* PlayerWatcherBegin(Task* task, WatchedPlayer* out) {
    auto* w = static_cast<PlayerWatcherWork*>(task->work2);
    if (!w || !WatchedPlayerGet(w->slot, out)) {
        TaskDelete(task);
        // On null the caller must return at once and leave the task's work alone.
        return nullptr;
    }
    return w;
}

void PlayerWatcherRemember(PlayerWatcherWork* w, const WatchedPlayer& p) {
    w->lastFlags = p.entity->flags;
    w->lastDepth = PlayerWaterDepth(p.entity, p.work);
    // The sign is dropped, so rising at 2 is remembered like falling at 2.
    w->lastFallSpeed = std::fabs(WatchedVelocity(p).y);
    ++w->frames;
}
