// PRS decoding throughput on 1 MiB of mixed data (text-like runs, short
// repeats, long echoes and incompressible stretches), measured beside a
// memcpy of the same output in the same run; "vs_memcpy" is the decoder's
// time over memcpy's.
#include "src/core/prs.h"
#include "tools/demodata/prs_writer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>

namespace {

constexpr std::size_t kSize = 1 << 20;

// Built on the first call and kept for the program's life. The fixed seed makes each run of a
// build decode the same bytes.
const demodata::Bytes& Data() {
    static const demodata::Bytes data = [] {
        std::mt19937 rng(7);
        const char* words[] = {"camera ", "player ", "ring ", "spring ", "path ", "land ", "object ", "event "};
        demodata::Bytes out;
        out.reserve(kSize);
        while (out.size() < kSize) {
            switch (rng() % 4) {
            case 0: // text-like: words from a small vocabulary
                for (int i = 0; i < 40; ++i)
                    for (const char* c = words[rng() % 8]; *c; ++c) out.push_back(static_cast<unsigned char>(*c));
                break;
            case 1: // a run
                // Between 32 and 331 copies of one random byte.
                out.insert(out.end(), 32 + rng() % 300, static_cast<unsigned char>(rng()));
                break;
            case 2: // an echo of something a few KiB back
                // The echo starts at most 7,999 bytes back, hence the size check; a shorter buffer
                // adds nothing and the loop draws again. It starts at least 1,000 back and is at
                // most 249 long, so it ends inside the data. It is copied out first because
                // inserting may move the buffer it came from.
                if (out.size() > 8000) {
                    const auto from = out.end() - static_cast<std::ptrdiff_t>(1000 + rng() % 7000);
                    const demodata::Bytes echo(from, from + static_cast<std::ptrdiff_t>(50 + rng() % 200));
                    out.insert(out.end(), echo.begin(), echo.end());
                }
                break;
            default: // incompressible
                for (int i = 0; i < 200; ++i) out.push_back(static_cast<unsigned char>(rng()));
            }
        }
        // The last piece usually overshoots, so the surplus is cut to make exactly 1 MiB.
        out.resize(kSize);
        return out;
    }();
    return data;
}

const demodata::Bytes& Stream() {
    static const demodata::Bytes stream = demodata::PrsCompress(Data());
    return stream;
}

void BM_PrsDecode(benchmark::State& state) {
    // Fetched before the loop, so generating and compressing the data are not timed.
    const demodata::Bytes& stream = Stream();
    demodata::Bytes out(kSize);
    demodata::Bytes copy(kSize);
    double decodeSeconds = 0, copySeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::size_t written = 0;
        PrsDecode(stream.data(), stream.size(), out.data(), out.size(), &written);
        benchmark::DoNotOptimize(out.data());
        const auto t1 = Clock::now();
        // Copies the number of bytes the decoder reported, so both timings cover the same amount
        // of output.
        std::memcpy(copy.data(), out.data(), written);
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler treat the copied bytes as read, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        decodeSeconds += std::chrono::duration<double>(t1 - t0).count();
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
    state.counters["ratio_in"] = static_cast<double>(stream.size()) / kSize;
    // One iteration yields 1 MiB, so iterations over seconds is already MiB per second: 200 in
    // half a second reads as 400.
    state.counters["decode_MiBps"] = state.iterations() / decodeSeconds;
    state.counters["memcpy_MiBps"] = state.iterations() / copySeconds;
    // Both totals cover the same iterations, so their quotient equals the ratio of the mean times.
    state.counters["vs_memcpy"] = decodeSeconds / copySeconds;
}
BENCHMARK(BM_PrsDecode)->Unit(benchmark::kMillisecond);

} // namespace
