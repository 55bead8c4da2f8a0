// The ghost fight, its module's frame timed through the fight: stage 63
// played on the recording device with player 1 kept ahead of the ghost while
// it rises, fires its bowls and breathes, then the scout's ghost defeated, the
// dropped sandglass turned and the shadow chased (the shadow picture drawn
// each frame), the long timers cut short; the game's own CPU time per frame
// (the main thread's) reported as min / median / max and as its share of a
// 60 Hz frame, whose limit is 0.1.
#include "platform/gpu/gpu_device.h"
#include "src/BossZarArud/bogy_arena.h"
#include "src/BossZarArud/zararud.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/o_dc_sandglass.h"
#include "tools/testing/stage_run_rig.h"

#include <benchmark/benchmark.h>

#include "bench/bench_frame.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using bench::kDisplayFrameMs;
constexpr int kFrames = 4000;

using bench::DataFolder;

using bench::Median;

struct GhostCycle {
    void operator()(int frame) {
        PlayerRings[0] = 50;
        if (PlayerWorks[0]) PlayerWorks[0]->powerUpFlags |= kPowerInvincible;
        Task* boss = BogyBossTask;
        if (!boss) return;
        EntityData* e = boss->entity;
        BogyWork* w = BogyWorkOf(boss);
        if ((e->action == kBogyDrift || (e->action == kBogyBreath && e->command == 4)) && e->counter > 20) e->counter = 20;
        if (frame < 2000) {
            if (EntityData* p = PlayerEntities[0]) {
                BogyArenaPointAt(BogyRadialAngle(e->pos) + 0x4000, 230.0f, &p->pos);
                p->pos.y = kBogyFloor + 1.0f;
            }
            return;
        }
        Task* ghost = w->scout ? w->scout->firstChild : nullptr;
        if (ghost && ghost->exec != TaskDelete) {
            CollisionShapeDisable(ghost, 0);
            TaskSetDeleted(ghost);
        }
        if (Task* glass = w->sandglass; glass && glass->entity->action == kSandglassIdle)
            SandglassWorkOf(glass)->pending = kSandglassRunning;
    }
};

void BM_BossZarArudFight(benchmark::State& state) {
    testsupport::StageRunReport cpu;
    for (auto _ : state) {
        testsupport::StageRunRig rig(DataFolder(), platform::gpu::Backend::Recording);
        if (!rig.started()) {
            state.SkipWithError("the program cannot start here (run from the build folder or set ZENTHRA_DATA)");
            return;
        }
        GhostCycle cycle;
        rig.Watch([&](int frame) { cycle(frame); });
        cpu = rig.Run(63, kCharBrawlkin, "", kFrames);
        rig.Watch({});
        if (!cpu.entered || cpu.frameCpuMs.empty()) {
            state.SkipWithError("the fight did not start");
            return;
        }
    }
    const auto [low, high] = std::minmax_element(cpu.frameCpuMs.begin(), cpu.frameCpuMs.end());
    const double median = Median(cpu.frameCpuMs);
    state.counters["cpu_min_ms"] = *low;
    state.counters["cpu_median_ms"] = median;
    state.counters["cpu_max_ms"] = *high;
    state.counters["cpu_share"] = median / kDisplayFrameMs;
    state.counters["cpu_share_limit"] = 0.1;
}

} // namespace

BENCHMARK(BM_BossZarArudFight)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
