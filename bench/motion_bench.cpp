// Motion evaluation: the transforms of a 60-node character motion (position,
// angles and scale keyed on every node) fetched at random frames, as a tree
// walk does before each draw.
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "platform/arena/low_arena.h"
#include "platform/crt/crt_rand.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

constexpr int kNodes = 60;
constexpr int kKeys = 24;           // keys per channel
constexpr std::uint32_t kStep = 5;  // frames between keys

// Owns each block it hands out and frees them in its destructor, so the motion, its table and its
// key arrays stay valid only while this object lives. A copy would free the same blocks twice.
struct BenchMotion {
    qzMotion* motion;
    std::vector<qzObject> nodes;
    std::vector<void*> blocks;

    // Blocks come zeroed from the low arena because the key table keeps pointers as 32-bit words,
    // which an ordinary heap address may not fit.
    void* Alloc(std::size_t bytes) {
        void* block = platform::LowCalloc(1, bytes);
        blocks.push_back(block);
        return block;
    }
    ~BenchMotion() {
        for (void* block : blocks) platform::LowFree(block);
    }
};

// Scales a draw linearly: 0 gives 0 and 32767 gives range itself, so the upper end is included.
float Random(float range) { return static_cast<float>(platform::crt::Rand()) * range / 32767.0f; }

void Build(BenchMotion* b, int kind) {
    constexpr int kChannels = 3;
    b->motion = static_cast<qzMotion*>(b->Alloc(sizeof(qzMotion)));
    // Six words per node, 360 in all: three key array pointers, then the three key counts in the
    // same channel order.
    auto* table = static_cast<std::uint32_t*>(b->Alloc(sizeof(std::uint32_t) * 2 * kChannels * kNodes));
    b->motion->keyData = table;
    // 24 keys 5 frames apart give 120 frames, though the last key sits at frame 115; a fetch
    // beyond that has no later key to blend towards.
    b->motion->frameCount = kKeys * kStep;
    b->motion->channelFlags = kQzMotionPos | kQzMotionAng | kQzMotionScl;
    // The shift binds before the or, so the channel count fills the low bits and the interpolation
    // kind sits above it.
    b->motion->elementInfo = static_cast<std::uint16_t>(kChannels | kind << kQzMotionKindShift);
    for (int n = 0; n < kNodes; ++n, table += 2 * kChannels) {
        auto* pos = static_cast<qzMotionKeyVec*>(b->Alloc(sizeof(qzMotionKeyVec) * kKeys));
        auto* ang = static_cast<qzMotionKeyAng*>(b->Alloc(sizeof(qzMotionKeyAng) * kKeys));
        auto* scl = static_cast<qzMotionKeyVec*>(b->Alloc(sizeof(qzMotionKeyVec) * kKeys));
        for (int k = 0; k < kKeys; ++k) {
            const std::uint32_t frame = k * kStep;
            pos[k] = {frame, {Random(10), Random(10), Random(10)}};
            ang[k] = {frame, {platform::crt::Rand() * 2, platform::crt::Rand() * 2, platform::crt::Rand() * 2}};
            scl[k] = {frame, {1 + Random(1), 1 + Random(1), 1 + Random(1)}};
        }
        const void* arrays[kChannels] = {pos, ang, scl};
        for (int c = 0; c < kChannels; ++c) {
            table[c] = platform::ToPtr32(arrays[c]);
            table[kChannels + c] = kKeys;
        }
    }
    b->nodes.assign(kNodes, qzObject{});
}

void BM_MotionEvaluate(benchmark::State& state) {
    // The fixed seed gives both interpolation kinds the same keys and the same fetch frames, so
    // their figures differ only by the evaluation.
    platform::crt::Srand(1);
    BenchMotion b;
    Build(&b, static_cast<int>(state.range(0)));
    std::vector<float> frames(256);
    for (float& f : frames) f = Random(static_cast<float>(kKeys * kStep));
    qzMotionCurrent = &qzMotionMain;
    std::size_t i = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The mask wraps the index without a division and relies on the list holding exactly 256
        // entries, a power of two. The frames were drawn before the loop, so the random generator
        // is not timed.
        qzMotionContextSet(b.motion, frames[i++ & 255]);
        for (const qzObject& node : b.nodes) {
            float quat[4];
            qzAngle3 ang;
            qzVector pos, scl;
            benchmark::DoNotOptimize(qzNodeTransformGetQ(&node, quat, &ang, &pos, &scl));
            benchmark::DoNotOptimize(pos);
            benchmark::DoNotOptimize(ang);
            benchmark::DoNotOptimize(scl);
        }
    }
    // A rate counter would print per second; this one is per microsecond of the loop.
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - begin;
    // Each iteration fetches all 60 nodes: 1,000 iterations in 3,000 microseconds would read as
    // 20.
    state.counters["nodes_per_us"] = static_cast<double>(state.iterations()) * kNodes / elapsed.count();
}
BENCHMARK(BM_MotionEvaluate)->Arg(kQzInterpLinear)->Arg(kQzInterpSpline)->ArgName("kind");

} // namespace
