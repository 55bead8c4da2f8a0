// Black smoke of a damaged walker: the per-player damage watcher starts burst
// generators more often the lower the walker's health, and each generator
// puffs twice from the walker's body.
#include "src/effect/ef_ground.h"

#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_watcher.h"
#include "src/player/character_hooks.h"
#include "src/player/player.h"
#include "src/player/walker_work.h"

Task* BrokenDownSmokeTasks[2];

namespace {

constexpr const char* kSource = "OBJECT/ef_smoke";

using platform::crt::Rand01;

// Only the walkers have a health of their own and body points to smoke from.
bool IsWalker(const PlayerWork* work) { return work->characterId == 6 || work->characterId == 7; }

// The selectors that name a body point; any other takes the body with the
// generator's offsets.
qzVector SmokePoint(const SmokeGeneratorWork* g, const WalkerWork* walker) {
    switch (g->delay) {
    case 0:
    case 3:
    case 4:
    case 7:
    case 8:
    case 9:
    case 10: return walker->nodePoints[g->delay];
    case 11: return walker->nodePoints[kWalkerPointBody];
    default: {
        const qzVector& body = walker->nodePoints[kWalkerPointBody];
        return {body.x + g->offsetX, body.y, body.z + g->offsetZ};
    }
    }
}

// The walker of the slot, or null.
const WalkerWork* SlotWalker(int slot) {
    if (slot < 0 || slot >= 8 || !PlayerTasks[slot] || !PlayerWorks[slot] || !IsWalker(PlayerWorks[slot]))
        return nullptr;
    return reinterpret_cast<const WalkerWork*>(PlayerWorks[slot]);
}

} // namespace

int DamageSmokeLevel(float health) {
    const int a = static_cast<int>((10.0f - health) * 1.6f);
    return a >= 1 ? a : 0;
}

void BrokenDownSmokeExec(Task* task) {
    WatchedPlayer p;
    PlayerWatcherWork* w = PlayerWatcherBegin(task, &p);
    if (!w || StageState == kStagePause) return;
    if (IsWalker(p.work)) {
        const int a = DamageSmokeLevel(p.work->walkerHealth);
        const int c = w->frames & 0xFF;
        if (a >= 1 && c % 16 == 0 && c / 16 < a) BlackSmokeGeneratorStart(w->slot);
    }
    ++w->frames;
}

Task* BrokenDownSmokeStart(int slot) {
    return PlayerWatcherStart(BrokenDownSmokeTasks, slot, 1, BrokenDownSmokeExec, "BrokenDownSmokeExec");
}

Task* BlackSmokeGeneratorStart(int slot) {
    const WalkerWork* walker = SlotWalker(slot);
    if (!walker) return nullptr;
    Task* task = TaskCreate(5, BlackSmokeGeneratorExec, "BlackSmokeGeneratorExec");
    if (!task) return nullptr;
    auto* g = static_cast<SmokeGeneratorWork*>(MemCallocTagged(1, sizeof(SmokeGeneratorWork), kSource, __LINE__));
    if (!g) {
        TaskSetDeleted(task);
        return nullptr;
    }
    task->work2 = g; // released with the task
    g->slot = static_cast<std::uint8_t>(slot);
    g->burstsLeft = 2;
    g->delay = static_cast<std::int8_t>(Rand01() * 16.0f);
    g->offsetX = Rand01() * 2.0f;
    g->offsetZ = Rand01() * 2.0f;
    g->point = SmokePoint(g, walker);
    if (Rand01() >= 0.9f) {
        const qzVector up = {0.0f, 0.5f, 0.0f};
        if (PowderExecuteHook) PowderExecuteHook(8, &g->point, slot, &up);
    }
    return task;
}

void BlackSmokeGeneratorExec(Task* task) {
    if (StageState == kStagePause) return;
    auto* g = static_cast<SmokeGeneratorWork*>(task->work2);
    const WalkerWork* walker = SlotWalker(g->slot);
    if (!walker) {
        TaskDelete(task);
        return;
    }
    if (g->delay > 0) --g->delay;
    if (g->delay > 0) return;
    g->point = SmokePoint(g, walker);
    const qzVector rise = {0.0f, 0.45f, 0.0f};
    EffSpawnDustSmall(&g->point, &rise, 0.2f);
    if (g->burstsLeft <= 1) {
        TaskDelete(task);
        return;
    }
    --g->burstsLeft;
    g->delay = static_cast<std::int8_t>(Rand01() * 24.0f + 8.0f);
}
