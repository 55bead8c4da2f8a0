// The pet world's neutral garden at its full population, its frame timed:
// entered from the lobby with eight creatures living in it (children and the
// second adult forms, some in a body colour, so that the palettes, the body
// colours and the head icons all draw), the saved lists full (40 fruit,
// 12 seeds, 24 hats, 10 small animals and drives) besides its seven trees
// and every toy it can own, the creatures walking (posed by the walk's angle keys) and
// lit by the garden's lights, on the recording device. Reported: the game's
// own CPU time per frame (the main thread's) over the last frames in the
// garden as min / median / max and as its share of a 60 Hz frame, whose
// limit is 0.1.
#include "platform/gpu/gpu_device.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_genes.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/world/alw_entity.h"
#include "tools/testing/stage_run_rig.h"

#include <benchmark/benchmark.h>

#include "bench/bench_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using bench::kDisplayFrameMs;
constexpr int kPetWorld = 90;
constexpr int kChangeAt = 30;     // the lobby's play runs by then
constexpr int kFrames = 1500;     // program frames in all
constexpr int kTimedFrames = 900; // the last frames, all in the garden
constexpr int kGardenCreatures = 8;

using bench::DataFolder;

using bench::Median;

// A garden spot for saved object i: rings around the garden's middle.
void Place(ItemSaveEntry& e, int i, int kind, std::uint16_t value) {
    e.kind = static_cast<std::int16_t>(kind);
    e.garden = 1;
    e.value = value;
    e.counter = 0;
    const float angle = static_cast<float>(i) * 0.7f;
    const float r = 10.0f + static_cast<float>(i % 5) * 6.0f;
    e.x = -20.0f + r * std::cos(angle);
    e.y = 2.0f;
    e.z = -60.0f + r * std::sin(angle);
}

// The neutral garden filled to what its lists and the garden's eight
// creature places hold.
void Populate() {
    GardenSaveBlock* block = AL_GetGardenBlock();
    // Every toy the gardens can own bought, so each is placed.
    block->flags2 = 0xFFFFFFFFu;
    for (VobiRecord& r : block->records)
        if (r.bytes[vobi::kGarden] == 1) std::memset(r.bytes, 0, sizeof r.bytes);
    // Children and adults of the second forms (palettes), some coloured.
    static const int kTypes[kGardenCreatures] = {2, 2, 2, 6, 9, 12, 15, 18};
    int put = 0;
    for (VobiRecord& r : block->records) {
        if (put == kGardenCreatures) break;
        if (r.bytes[vobi::kType] != 0) continue;
        std::memset(r.bytes, 0, sizeof r.bytes);
        r.bytes[vobi::kType] = static_cast<std::uint8_t>(kTypes[put]);
        r.bytes[vobi::kGarden] = 1;
        r.bytes[vobi::kStatus] = 0xFF;
        std::uint8_t* g = r.bytes + vobi::kGenes;
        for (int i = vobi_genes::kGrades; i < vobi_genes::kColour; ++i)
            g[i] = static_cast<std::uint8_t>((i + put) % 3);
        vobi::Set<float>(&r, vobi::kGrowth, 0.2f + 0.1f * static_cast<float>(put));
        vobi::Set<float>(&r, vobi::kAxisA, -0.6f + 0.2f * static_cast<float>(put));
        vobi::Set<float>(&r, vobi::kAxisB, 0.5f - 0.15f * static_cast<float>(put));
        if (put % 3 == 1) r.bytes[vobi::kColour] = static_cast<std::uint8_t>(1 + put);
        ++put;
    }
    for (int i = 0; i < kSavedFruit; ++i)
        Place(block->fruit[i], i, i % 8, static_cast<std::uint16_t>(20 + i));
    for (int i = 0; i < kSavedSeeds; ++i)
        Place(block->seeds[i], kSavedFruit + i, i % 8, 0);
    for (int i = 0; i < kSavedHats; ++i)
        Place(block->hats[i], kSavedFruit + kSavedSeeds + i, 1 + i % 16, 0);
    for (int i = 0; i < kSavedMinimals; ++i)
        Place(block->minimals[i], kSavedFruit + kSavedSeeds + kSavedHats + i, i * 2, 0);
}

std::vector<Task*> Creatures() {
    std::vector<Task*> found;
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            if (t->name && std::strcmp(t->name, "VOBI") == 0) found.push_back(t);
            t = t->next;
        } while (t != head);
    }
    return found;
}

void BM_PetGardenFullPopulation(benchmark::State& state) {
    testsupport::StageRunReport cpu;
    std::size_t creatures = 0;
    // The most of each world entity kind seen registered in the garden.
    std::int32_t registered[kAlwKinds] = {};
    for (auto _ : state) {
        testsupport::StageRunRig rig(DataFolder(), platform::gpu::Backend::Recording);
        if (!rig.started()) {
            state.SkipWithError("the program cannot start here (run from the build folder or set ZENTHRA_DATA)");
            return;
        }
        bool changed = false;
        int gardenFrom = -1;
        rig.Watch([&](int frame) {
            if (!changed && frame >= kChangeAt && AL_GetStageKind() == 7 && AL_ExecTask) {
                Populate();
                AL_ChangeStage(1);
                changed = true;
            }
            if (!changed || AL_GetStageKind() != 1) return;
            if (gardenFrom < 0) gardenFrom = frame;
            // Every creature walking, so that each draws its limbs posed.
            if (frame == gardenFrom + 30)
                for (Task* t : Creatures())
                    AL_SetMotion(t, 101);
            creatures = std::max(creatures, Creatures().size());
            for (int k = 0; k < kAlwKinds; ++k)
                registered[k] = std::max(registered[k], WorldEntities.count[k]);
        });
        cpu = rig.Run(kPetWorld, kCharVexon, "", kFrames);
        rig.Watch({});
        if (!cpu.entered || gardenFrom < 0 || gardenFrom > kFrames - kTimedFrames ||
            cpu.frameCpuMs.size() < static_cast<std::size_t>(kTimedFrames)) {
            state.SkipWithError("the garden was not reached");
            return;
        }
    }
    const std::vector<double> timed(cpu.frameCpuMs.end() - kTimedFrames, cpu.frameCpuMs.end());
    const auto [low, high] = std::minmax_element(timed.begin(), timed.end());
    const double median = Median(timed);
    state.counters["creatures"] = static_cast<double>(creatures);
    state.counters["small_animals"] = registered[kAlwMinimal];
    state.counters["fruit"] = registered[kAlwFruit];
    state.counters["trees"] = registered[5];
    state.counters["toys"] = registered[kAlwToy];
    state.counters["seeds"] = registered[kAlwSeed];
    state.counters["hats"] = registered[kAlwHat];
    state.counters["cpu_min_ms"] = *low;
    state.counters["cpu_median_ms"] = median;
    state.counters["cpu_max_ms"] = *high;
    state.counters["cpu_share"] = median / kDisplayFrameMs;
    state.counters["cpu_share_limit"] = 0.1;
}

} // namespace

BENCHMARK(BM_PetGardenFullPopulation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
