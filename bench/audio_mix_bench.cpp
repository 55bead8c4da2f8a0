// Mixing through the loopback output: 43 effect voices, 16 sequence cue
// players and two ADX streams, ten seconds of 48 kHz stereo rendered a
// sixtieth of a second at a time with the kit's server step between. The
// figure is CPU time over audio time (a real-time factor), beside its limit.
#include "platform/audio/adx_player.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/cue_sheet.h"
#include "tools/demodata/sound_writer.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr double kLimit = 0.02;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_MixVoicesCuesAndStreams(benchmark::State& state) {
    using namespace platform::audio;
    if (!OutputOpen(OutputKind::Loopback, kRate)) {
        state.SkipWithError("no loopback output");
        return;
    }
    {
        std::vector<demodata::CueData> cues;
        for (int i = 0; i < 8; ++i)
            cues.push_back({demodata::SoundTone(220.0 + 55.0 * i, kRate, 1, kRate), 1, kRate, true});
        const demodata::Bytes bank = demodata::CueSheetBank(cues);
        CueSheet sheet;
        sheet.Load(bank.data(), bank.size(), nullptr);
        std::vector<std::unique_ptr<CuePlayer>> players;
        for (int v = 0; v < 59; ++v) {
            auto p = std::make_unique<CuePlayer>();
            p->SetCue(&sheet, v % 8);
            p->SetVolume(0.02f);
            p->SetPan(static_cast<float>(v % 7 - 3) * 30.0f, 0.5f);
            p->SetPitchCents(static_cast<float>(v % 5) * 20.0f);
            p->Start();
            players.push_back(std::move(p));
        }
        const demodata::Bytes music = demodata::AdxEncode(demodata::SoundTone(440.0, 2 * kRate, 2, kRate), 2, kRate,
                                                          kRate / 2, 3 * kRate / 2);
        AdxPlayer streams[2];
        for (AdxPlayer& s : streams) s.StartMemory(music.data(), music.size(), true);

        std::vector<std::int16_t> out(800 * 2);
        double cpu = 0.0;
        double audio = 0.0;
        for (auto _ : state) {
            const double t0 = CpuSeconds();
            for (int frame = 0; frame < 600; ++frame) { // 10 s at 60 frames a second
                AdxServerAll();
                for (auto& p : players) p->Update();
                OutputRender(out.data(), 800);
            }
            benchmark::DoNotOptimize(out.data());
            cpu += CpuSeconds() - t0;
            audio += 10.0;
        }
        state.counters["rtf"] = cpu / audio;
        state.counters["rtf_limit"] = kLimit;
        state.counters["rtf_vs_limit"] = cpu / audio / kLimit;
    }
    OutputClose();
}
BENCHMARK(BM_MixVoicesCuesAndStreams)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
