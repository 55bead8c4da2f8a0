// The final boss's first phase, its module's frame timed through its fight:
// stage 65 played on the recording device with its intro cut short and each
// attack in turn chosen at the end of every walk (walk, glide path, the three
// energy variants, the two orb attacks), the game's own CPU time per frame
// (the main thread's) reported as min / median / max and as its share of a
// 60 Hz frame, whose limit is 0.1.
#include "platform/gpu/gpu_device.h"
#include "src/BossLast1/boss_l1.h"
#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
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

// Cuts the waits and picks the attacks in turn.
struct AttackCycle {
    int next = 0;
    int lastMode = -1;
    void operator()(int) {
        PlayerRings[0] = 50;
        BL1Machine* m = LastBoss1MachineOf(LastBoss1Task);
        if (!m) return;
        if (m->mode == kBL1Intro && m->step == 1 && m->timer > 1) m->timer = 1;
        if (m->mode == kBL1Walk && lastMode != kBL1Walk) {
            static const int kKinds[] = {2, 3, 4, 5, 6, 7};
            BL1SetAttack(*m, kKinds[next++ % 6]);
            m->patternStep = -1;
            if (m->timer > 60) m->timer = 60;
        }
        if (m->mode == kBL1Glide && m->timer > 300) m->timer = 300;
        lastMode = m->mode;
    }
};

void BM_BossLast1Fight(benchmark::State& state) {
    testsupport::StageRunReport cpu;
    for (auto _ : state) {
        testsupport::StageRunRig rig(DataFolder(), platform::gpu::Backend::Recording);
        if (!rig.started()) {
            state.SkipWithError("the program cannot start here (run from the build folder or set ZENTHRA_DATA)");
            return;
        }
        AttackCycle cycle;
        rig.Watch([&](int frame) { cycle(frame); });
        cpu = rig.Run(65, kCharVexon, "30 press A\n", kFrames);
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

BENCHMARK(BM_BossLast1Fight)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
