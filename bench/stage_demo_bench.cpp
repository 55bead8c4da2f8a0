// The demo stage's recorded run played as fast as the frames go, the whole
// program frame (logic steps, then drawing) timed: on the recording device
// (the game's logic and the render glue, no GPU) and on the OpenGL device
// (SDL's offscreen driver). Each reports its milliseconds per frame and the
// share of the 16.7 ms display frame they take (frame_share, goal at most
// 0.25 on the OpenGL device).
#include "platform/gpu/gpu_device.h"
#include "src/core/game_state.h"
#include "tools/testing/stage_demo_rig.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

constexpr double kDisplayFrameMs = 1000.0 / 60.0;

// The build folder: ZENTHRA_DATA or the folder the benchmark runs in.
std::string DataFolder() {
    const char* folder = std::getenv("ZENTHRA_DATA");
    return folder ? folder : ".";
}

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
