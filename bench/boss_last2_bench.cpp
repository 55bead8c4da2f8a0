// The final boss's second phase, its module's frame timed through its fight:
// stage 66 played on the recording device with both super-form heroes, the
// star field and each attack in turn chosen at every pick (the three orb
// groups, the three cannon attacks and the combined attack with its 80 orbs
// and two beams), the game's own CPU time per frame (the main thread's)
// reported as min / median / max and as its share of a 60 Hz frame, whose
// limit is 0.1.
#include "platform/gpu/gpu_device.h"
#include "src/BossLast2/boss_l2.h"
#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "tools/testing/stage_run_rig.h"

#include <benchmark/benchmark.h>

#include "bench/bench_frame.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using bench::kDisplayFrameMs;
constexpr int kFrames = 6000;

using bench::DataFolder;

using bench::Median;

// Picks the attacks in turn: before each pick the hit points and the pattern
// index that lead to the next one.
struct AttackCycle {
    int next = 0;
    void operator()(int) {
        PlayerRings[0] = PlayerRings[1] = 50;
        Task* boss = LastBoss2Task;
        LastBoss2Extra* x = LastBoss2ExtraOf(boss);
        float* power = LastBoss2PowerOf(boss);
        if (!x || !power) return;
        static const struct {
            float power;
            std::uint8_t index;
        } kPicks[] = {{6, 255}, {5, 0}, {4, 0}, {5, 255}, {4, 255}, {3, 255}, {2, 255}};
        if (boss->entity->mode == kBL2Pick && boss->entity->command == 1 && boss->entity->counter == 2) {
            const auto& p = kPicks[next++ % 7];
            *power = p.power;
            x->patternIndex = p.index;
        }
    }
};

void BM_BossLast2Fight(benchmark::State& state) {
    testsupport::StageRunReport cpu;
    for (auto _ : state) {
        testsupport::StageRunRig rig(DataFolder(), platform::gpu::Backend::Recording);
        if (!rig.started()) {
            state.SkipWithError("the program cannot start here (run from the build folder or set ZENTHRA_DATA)");
            return;
        }
        AttackCycle cycle;
        rig.Watch([&](int frame) { cycle(frame); });
        cpu = rig.Run(66, kCharVexon, "30 press A\n", kFrames);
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

BENCHMARK(BM_BossLast2Fight)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
