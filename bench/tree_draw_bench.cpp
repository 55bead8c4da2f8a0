// Drawing an object tree of 60 chunk-model nodes 500 times a frame through
// the render glue. On the recording device (BM_TreeDraw), beside the time per
// node it reports the device calls the frame issues and the time those same
// calls take when sent to the device directly, so the glue's own share shows
// as a ratio (glue_over_raw, limit 1.5). On the OpenGL device (SDL's
// offscreen driver, BM_TreeDrawGl) it reports the time per node with the
// GPU's work finished (node_us, limit 1.5 us). Both draw through the view and
// projection a stage's 3D frame sets, with the tree inside the view, and fail
// when the set-up frame drew nothing (no draw recorded, no pixel changed), so
// the figures are never taken on an empty picture. Both also time, frame for
// frame in the same run, the tree drawn the old way (every model unpacked and
// its strips written instead of drawn from its cached strips): old_over_cached.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL2/SDL_opengl.h>

#include "engine/RenderCore/D3DSystem.h"
#include "engine/RenderCore/RenderDevice.h"
#include "engine/RenderCore/RenderDeviceD3D9.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_chunk_cache.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"
#include "platform/gpu/gpu_objects.h"
#include "platform/gpu/recording_device.h"
#include "port/app_shell.h"
#include "tools/testing/gl_test_window.h"
#include "tools/testing/glue_rig.h"
#include "tools/testing/low_chunk_model.h"
#include "tools/demodata/chunk_model_writer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

namespace {

namespace gpu = platform::gpu;
using Clock = std::chrono::steady_clock;

constexpr int kNodes = 60;
constexpr int kDrawsPerFrame = 500;

// The glue on a recording device, brought up as start-up does.
class RecordingGlue {
  public:
    RecordingGlue() { ok_ = rig_.Open(640, 480, gpu::Backend::Recording); }
    bool ok() const { return ok_; }
    gpu::RecordingDevice* rec() const { return static_cast<gpu::RecordingDevice*>(rig_.gpu()); }

  private:
    testsupport::GlueRig rig_;
    bool ok_ = false;
};

// A three-way tree of cubes (node i under node (i - 1) / 3), in the low arena
// as loaded trees are.
class CubeTree {
  public:
    CubeTree() : nodes_(static_cast<qzObject*>(platform::LowCalloc(kNodes, sizeof(qzObject)))) {
        for (int i = 0; i < kNodes; ++i) {
            qzObject& n = nodes_[i];
            n.model = cube_.get();
            n.pos[0] = static_cast<float>(i % 3 - 1) * 12.0f;
            n.pos[1] = 10.0f;
            n.ang[1] = 0x1000 * (i % 4);
            n.scl[0] = n.scl[1] = n.scl[2] = 0.8f;
            if (i == 0) continue;
            qzObject& parent = nodes_[(i - 1) / 3];
            if (!parent.child) {
                parent.child = &n;
            } else {
                qzObject* last = parent.child.get();
                while (last->sibling) last = last->sibling.get();
                last->sibling = &n;
            }
        }
    }
    ~CubeTree() { platform::LowFree(nodes_); }
    CubeTree(const CubeTree&) = delete;
    CubeTree& operator=(const CubeTree&) = delete;
    const qzObject* root() const { return nodes_; }

  private:
    chunktest::LowChunkModel cube_{demodata::ChunkCube(4.0f, 0, 0xFFC04020u, 0xFF2040C0u), 7.0f};
    qzObject* nodes_;
};

// The view a stage's 3D frame draws through: the default screen, the camera
// at the origin looking down -z, and the projection the stage camera sets
// (its field of view across the whole 640 x 480 screen, near 1, far 100000).
void StageView() {
    qzLibraryInit();
    qzCamera camera;
    qzCameraInit(&camera);
    qzCameraSet(&camera);
    qzProjectionSetFov(camera.fov, 640.0f / 480.0f, 1.0f, 100000.0f);
}

// One frame: the stream is reset once, as the present does, and the frame's
// projection loaded again as a stage frame starts; each tree is drawn from the
// camera's view 150 units ahead. The 23 MiB of vertices the frame writes pass
// through the stream's 20 MiB by starting over at its front, so no draw is
// dropped.
void DrawFrame(const qzObject* tree) {
    QXVImmStreamReset();
    qzViewFrameReset();
    for (int i = 0; i < kDrawsPerFrame; ++i) {
        qzMtxPush();
        qzMtxTranslate(qzMatrixStack.top, 0, -20, -150);
        qzObjectDraw(tree);
        qzMtxPop();
    }
}

// Pixels of the back buffer whose colour is not `clear` (alpha aside); -1
// when it cannot be read.
long DrawnPixels(gpu::Device* device, int width, int height, std::uint32_t clear) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    gpu::Ref<gpu::Surface> back;
    if (device->GetBackBuffer(0, back.Out()) != gpu::kOk ||
        device->ReadSurface(back.Get(), pixels.data(), static_cast<std::uint32_t>(width) * 4) != gpu::kOk)
        return -1;
    long drawn = 0;
    for (std::uint32_t p : pixels) drawn += ((p ^ clear) & 0x00FFFFFFu) != 0;
    return drawn;
}

// Sends recorded calls to the device again as plain calls: the cost of the
// device work alone. Draws take their vertices from a scratch block (the
// glue's stream has moved on). Answers the calls it could not replay.
std::size_t Replay(gpu::Device* device, const std::vector<gpu::RecordedCall>& calls,
                   const std::vector<unsigned char>& scratch) {
    std::size_t skipped = 0;
    for (const gpu::RecordedCall& c : calls) {
        const auto* words = reinterpret_cast<const float*>(c.data.data());
        switch (c.call) {
        case gpu::Call::SetRenderState:
            device->SetRenderState(static_cast<gpu::RenderStateType>(c.args[0]), c.args[1]);
            break;
        case gpu::Call::SetSamplerState:
            device->SetSamplerState(c.args[0], static_cast<gpu::SamplerStateType>(c.args[1]), c.args[2]);
            break;
        case gpu::Call::SetVertexShaderConstantF:
            device->SetVertexShaderConstantF(c.args[0], words, c.args[1]);
            break;
        case gpu::Call::SetPixelShaderConstantF:
            device->SetPixelShaderConstantF(c.args[0], words, c.args[1]);
            break;
        case gpu::Call::SetVertexDeclaration:
            device->SetVertexDeclaration(static_cast<gpu::VertexDeclaration*>(const_cast<void*>(c.object)));
            break;
        case gpu::Call::SetStreamSource:
            device->SetStreamSource(c.args[0], static_cast<gpu::VertexBuffer*>(const_cast<void*>(c.object)),
                                    c.args[1], c.args[2]);
            break;
        case gpu::Call::DrawPrimitive:
            device->DrawPrimitive(static_cast<gpu::PrimitiveType>(c.args[0]), c.args[1], c.args[2]);
            break;
        case gpu::Call::DrawPrimitiveUP:
            device->DrawPrimitiveUP(static_cast<gpu::PrimitiveType>(c.args[0]), c.args[1], scratch.data(),
                                    c.args[2]);
            break;
        default:
            ++skipped;
        }
    }
    return skipped;
}

void BM_TreeDraw(benchmark::State& state) {
    RecordingGlue glue;
    if (!glue.ok()) {
        state.SkipWithError("no recording device");
        return;
    }
    if (!qzVertexWorkInit()) {
        state.SkipWithError("no vertex work buffer");
        return;
    }
    const std::uint32_t savedFlags = qzControlFlags;
    StageView();
    qzControlFlags = kQzFlagSphereClip;
    CubeTree tree;
    gpu::RecordingDevice* rec = glue.rec();
    rec->ClearCalls();
    DrawFrame(tree.root());  // states settle; the timed frames all start alike
    std::size_t setUpDraws = 0;
    for (const gpu::RecordedCall& c : rec->Calls())
        setUpDraws += c.call == gpu::Call::DrawPrimitiveUP || c.call == gpu::Call::DrawPrimitive;
    if (setUpDraws == 0) {
        qzControlFlags = savedFlags;
        state.SkipWithError("the set-up frame recorded no draw");
        return;
    }

    // Each timed frame is followed by one drawn the old way (every model
    // unpacked and its strips written), outside the timing, so both meet
    // the same machine load.
    Clock::duration glueTime{}, oldTime{};
    for (auto _ : state) {
        state.PauseTiming();
        rec->ClearCalls();
        qzChunkCacheEnabled = 0;
        const auto oldBegin = Clock::now();
        DrawFrame(tree.root());
        oldTime += Clock::now() - oldBegin;
        qzChunkCacheEnabled = 1;
        rec->ClearCalls();
        state.ResumeTiming();
        const auto begin = Clock::now();
        DrawFrame(tree.root());
        glueTime += Clock::now() - begin;
    }

    // The last frame's calls, straight to the device.
    const std::vector<gpu::RecordedCall> frame = rec->Calls();
    const std::vector<unsigned char> scratch(64 * 1024);
    constexpr int kReplays = 3;
    Clock::duration rawTime{};
    std::size_t skipped = 0;
    for (int i = 0; i < kReplays; ++i) {
        rec->ClearCalls();
        const auto begin = Clock::now();
        skipped = Replay(rec, frame, scratch);
        rawTime += Clock::now() - begin;
    }
    rec->ClearCalls();
    qzControlFlags = savedFlags;

    const double nodesPerFrame = static_cast<double>(kNodes) * kDrawsPerFrame;
    const double gluePerNode = std::chrono::duration<double>(glueTime).count() /
                               (static_cast<double>(state.iterations()) * nodesPerFrame);
    const double rawPerNode = std::chrono::duration<double>(rawTime).count() / (kReplays * nodesPerFrame);
    using benchmark::Counter;
    state.counters["node"] = Counter(nodesPerFrame, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["device_calls"] = static_cast<double>(frame.size());
    state.counters["calls_per_node"] = static_cast<double>(frame.size()) / nodesPerFrame;
    std::size_t draws = 0;
    for (const gpu::RecordedCall& c : frame)
        draws += c.call == gpu::Call::DrawPrimitiveUP || c.call == gpu::Call::DrawPrimitive;
    state.counters["draws"] = static_cast<double>(draws);
    state.counters["raw_ns_per_node"] = rawPerNode * 1e9;
    state.counters["glue_over_raw"] = rawPerNode > 0 ? gluePerNode / rawPerNode : 0.0;
    state.counters["unreplayed_calls"] = static_cast<double>(skipped);
    state.counters["old_over_cached"] =
        glueTime.count() > 0 ? static_cast<double>(oldTime.count()) / static_cast<double>(glueTime.count()) : 0.0;
}
BENCHMARK(BM_TreeDraw)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_TreeDrawGl(benchmark::State& state) {
    // Headless unless the caller chose a video driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    gputest::GlTestWindow window;
    if (!window.Open(640, 480)) {
        state.SkipWithError(window.why().c_str());
        return;
    }
    testsupport::GlueRig rig;
    if (!rig.Open(640, 480, gpu::Backend::OpenGL, window.window())) {
        state.SkipWithError("no OpenGL 3.3 core context on this machine");
        return;
    }
    const auto finish = reinterpret_cast<decltype(&::glFinish)>(SDL_GL_GetProcAddress("glFinish"));
    if (!finish || !qzVertexWorkInit()) {
        state.SkipWithError("no glFinish or no vertex work buffer");
        return;
    }
    const std::uint32_t savedFlags = qzControlFlags;
    StageView();
    qzControlFlags = kQzFlagSphereClip;
    CubeTree tree;
    constexpr std::uint32_t kClearColour = 0xFF000000u;
    const auto frame = [&] {
        QXVViewportReset();
        rig.device()->Clear(Magic::RenderCore::kClearTarget | Magic::RenderCore::kClearDepth, kClearColour,
                            1.0f, 0);
        DrawFrame(tree.root());
        rig.device()->EndScene();
        finish();
    };
    frame(); // programs linked, buffers made
    const long drawnPixels = DrawnPixels(rig.gpu(), 640, 480, kClearColour);
    if (drawnPixels <= 0) {
        qzControlFlags = savedFlags;
        state.SkipWithError(drawnPixels < 0 ? "the back buffer cannot be read"
                                            : "the set-up frame drew no pixel");
        return;
    }
    Clock::duration time{};
    Clock::duration oldTime{};
    for (auto _ : state) {
        state.PauseTiming();
        qzChunkCacheEnabled = 0;
        const auto oldBegin = Clock::now();
        frame();
        oldTime += Clock::now() - oldBegin;
        qzChunkCacheEnabled = 1;
        state.ResumeTiming();
        const auto begin = Clock::now();
        frame();
        time += Clock::now() - begin;
    }
    qzControlFlags = savedFlags;
    const double nodes = static_cast<double>(kNodes) * kDrawsPerFrame * static_cast<double>(state.iterations());
    const double perNode = std::chrono::duration<double>(time).count() / nodes;
    state.counters["node_us"] = perNode * 1e6;
    state.counters["node_us_over_limit"] = perNode * 1e6 / 1.5;
    state.counters["drawn_pixels"] = static_cast<double>(drawnPixels);
    state.counters["old_over_cached"] =
        time.count() > 0 ? static_cast<double>(oldTime.count()) / static_cast<double>(time.count()) : 0.0;
}
BENCHMARK(BM_TreeDrawGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

} // namespace
