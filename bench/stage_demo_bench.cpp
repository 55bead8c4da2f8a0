// The demo stage's recorded run played as fast as the frames go, the whole
// program frame (logic steps, then drawing) timed: on the recording device
// (the game's logic and the render glue, no GPU) and on the OpenGL device
// (SDL's offscreen driver). Each reports its milliseconds per frame and the
// share of the 16.7 ms display frame they take (frame_share, goal at most
// 0.25 on the OpenGL device).
#include "platform/gpu/gpu_device.h"
#include "src/core/game_state.h"
#include "src/frontend/advertise/stage_map.h"
#include "tools/testing/stage_demo_rig.h"
#include "tools/testing/stage_run_rig.h"

#include <benchmark/benchmark.h>

#include "bench/bench_frame.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using bench::kDisplayFrameMs;

// The build folder: ZENTHRA_DATA or the folder the benchmark runs in.
using bench::DataFolder;

void PlayDemo(benchmark::State& state, platform::gpu::Backend backend) {
    platform::gpu::SetDefaultBackend(backend);
    {
        testsupport::StageDemoRig rig(DataFolder());
        if (!rig.started()) {
            state.SkipWithError("the program cannot start here (run from the build folder or set ZENTHRA_DATA)");
            platform::gpu::SetDefaultBackend(platform::gpu::Backend::OpenGL);
            return;
        }
        double seconds = 0.0;
        double frames = 0.0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            const testsupport::StageDemoRun run = rig.Play();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            frames += static_cast<double>(run.frames.size());
            if (run.samples.empty()) {
                state.SkipWithError("the demo stage did not play");
                break;
            }
        }
        const double ms = frames > 0.0 ? seconds / frames * 1e3 : 0.0;
        state.counters["frame_ms"] = ms;
        state.counters["frame_share"] = ms / kDisplayFrameMs;
        state.counters["frames"] = frames / static_cast<double>(state.iterations());
    }
    platform::gpu::SetDefaultBackend(platform::gpu::Backend::OpenGL);
}

void BM_StageDemoRecording(benchmark::State& state) { PlayDemo(state, platform::gpu::Backend::Recording); }
void BM_StageDemoGl(benchmark::State& state) { PlayDemo(state, platform::gpu::Backend::OpenGL); }

BENCHMARK(BM_StageDemoRecording)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_StageDemoGl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

// --- Stages by number ---
//
// "stage_demo_bench 3 4 ..." also plays each named stage for the stage run's
// scripted 600 frames: the game's own CPU time per frame (the main thread's
// clock on the recording device; the OpenGL device's rasteriser threads are
// the machine's, not the game's) with its min, median and max, its share of
// a 60 Hz frame beside the limit 0.1, and the wall time of a frame on the
// OpenGL device.
namespace {

// The character the stage select plays a stage with.
int StoryCharacterOf(int stage) {
    for (const StageMapEntry& e : StageMapTable)
        if (e.stage == stage) return e.character;
    return kCharVexon;
}

using bench::Median;

void PlayStage(benchmark::State& state, int stage) {
    testsupport::StageRunReport cpu;
    testsupport::StageRunReport gl;
    for (auto _ : state) {
        {
            testsupport::StageRunRig rig(DataFolder(), platform::gpu::Backend::Recording);
            if (!rig.started()) {
                state.SkipWithError("the program cannot start here (run from the build folder or set ZENTHRA_DATA)");
                return;
            }
            cpu = rig.Run(stage, StoryCharacterOf(stage), testsupport::kStageRunScript, testsupport::kStageRunFrames);
        }
        {
            testsupport::StageRunRig rig(DataFolder(), platform::gpu::Backend::OpenGL, 640, 480);
            if (rig.started()) gl = rig.Run(stage, StoryCharacterOf(stage), testsupport::kStageRunScript, 120);
        }
        if (!cpu.entered) {
            state.SkipWithError("the stage did not start");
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
    state.counters["gl_wall_ms"] = Median(gl.frameWallMs);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        char* end = nullptr;
        const long stage = i > 0 ? std::strtol(argv[i], &end, 10) : 0;
        if (i > 0 && end && *end == '\0' && end != argv[i]) {
            const std::string name = "BM_StageRun/" + std::to_string(stage);
            benchmark::RegisterBenchmark(name.c_str(), [stage](benchmark::State& s) { PlayStage(s, static_cast<int>(stage)); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1);
        } else {
            rest.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
