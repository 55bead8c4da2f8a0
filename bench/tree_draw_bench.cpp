// Drawing an object tree of 60 chunk-model nodes 500 times a frame through
// the render glue. On the recording device (BM_TreeDraw), beside the time per
// node it reports the device calls the frame issues and the time those same
// calls take when sent to the device directly, so the glue's own share shows
// as a ratio (glue_over_raw, limit 1.5). On the OpenGL device (SDL's
// offscreen driver, BM_TreeDrawGl) it reports the time per node with the
// GPU's work finished (node_us, limit 1.5 us) and, timed frame for frame in
// the same run, the same frame's cubes drawn straight to OpenGL (gl_node_us:
// the vertices turned once, copied up each frame, one draw, the glue's pixel
// state; a check that it covers as many pixels as the glue's frame), so the
// share of the device and glue shows as device_over_gl (over ten frames of
// each; with the fastest frames' ratio and the processor time's beside it).
// Both benchmarks draw
// through the view and projection a stage's 3D frame sets, with the tree
// inside the view, and fail when the set-up frame drew nothing (no draw
// recorded, no pixel changed), so the figures are never taken on an empty
// picture. Both also time, frame for
// frame in the same run, the tree drawn the old way (every model unpacked and
// its strips written instead of drawn from its cached strips): old_over_cached.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL2/SDL_opengl.h>

#include "engine/RenderCore/D3DSystem.h"
#include "engine/RenderCore/RenderDevice.h"
#include "engine/RenderCore/RenderDeviceD3D9.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_cache.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"
#include "platform/gpu/gpu_objects.h"
#include "platform/gpu/recording_device.h"
#include "port/app_shell.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/testing/gl_direct.h"
#include "tools/testing/gl_test_window.h"
#include "tools/testing/glue_rig.h"
#include "tools/testing/low_chunk_model.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <sys/resource.h>
#include <string>
#include <memory>
#include <vector>

namespace {

namespace gpu = platform::gpu;
using Clock = std::chrono::steady_clock;

constexpr int kNodes = 60;
constexpr int kDrawsPerFrame = 500;
// The cube's material colours (ARGB): four sides, then the two caps.
constexpr std::uint32_t kSides = 0xFFC04020u;
constexpr std::uint32_t kCaps = 0xFF2040C0u;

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
    const demodata::ChunkModelWords& cubeWords() const { return words_; }

  private:
    demodata::ChunkModelWords words_ = demodata::ChunkCube(4.0f, 0, kSides, kCaps);
    chunktest::LowChunkModel cube_{words_, 7.0f};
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

// Page faults the process has taken so far.
long MinorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// Processor time of the whole process (the software rasteriser's threads
// too) in seconds: the work done, whatever else the machine runs.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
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

// The pixel work state: depth test, blending and face culling.
struct PixelState {
    GLboolean depthTest, depthMask, blend, cull;
    GLint depthFunc, blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha, blendEqRgb, blendEqAlpha;
    GLint cullMode, frontFace;

    static PixelState Read(const gputest::DirectGl& gl) {
        PixelState s{};
        s.depthTest = gl.IsEnabled(GL_DEPTH_TEST);
        s.blend = gl.IsEnabled(GL_BLEND);
        s.cull = gl.IsEnabled(GL_CULL_FACE);
        gl.GetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
        gl.GetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
        gl.GetIntegerv(GL_BLEND_SRC_RGB, &s.blendSrcRgb);
        gl.GetIntegerv(GL_BLEND_DST_RGB, &s.blendDstRgb);
        gl.GetIntegerv(GL_BLEND_SRC_ALPHA, &s.blendSrcAlpha);
        gl.GetIntegerv(GL_BLEND_DST_ALPHA, &s.blendDstAlpha);
        gl.GetIntegerv(GL_BLEND_EQUATION_RGB, &s.blendEqRgb);
        gl.GetIntegerv(GL_BLEND_EQUATION_ALPHA, &s.blendEqAlpha);
        gl.GetIntegerv(GL_CULL_FACE_MODE, &s.cullMode);
        gl.GetIntegerv(GL_FRONT_FACE, &s.frontFace);
        return s;
    }
    void Apply(const gputest::DirectGl& gl) const {
        const auto enable = [&](GLenum cap, GLboolean on) { on ? gl.Enable(cap) : gl.Disable(cap); };
        enable(GL_DEPTH_TEST, depthTest);
        enable(GL_BLEND, blend);
        enable(GL_CULL_FACE, cull);
        gl.DepthMask(depthMask);
        gl.DepthFunc(static_cast<GLenum>(depthFunc));
        gl.BlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                             static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
        gl.BlendEquationSeparate(static_cast<GLenum>(blendEqRgb), static_cast<GLenum>(blendEqAlpha));
        gl.CullFace(static_cast<GLenum>(cullMode));
        gl.FrontFace(static_cast<GLenum>(frontFace));
    }
};

// A vertex of the straight path: its position turned into the camera's
// space and its material colour (ARGB).
struct TurnedVertex {
    float x, y, z;
    std::uint32_t argb;
};
static_assert(sizeof(TurnedVertex) == 16);

// The camera-space position goes through the projection the glue loads and
// into OpenGL's clip space as the device puts it (y down the back buffer,
// depth from 0..1 to -1..1); the fill is the interpolated colour.
constexpr char kTreeVertexSource[] = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_colour;
uniform mat4 u_projection;
out vec4 v_colour;
void main() {
    gl_Position = u_projection * vec4(a_position, 1.0);
    gl_Position.y = -gl_Position.y;
    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
    v_colour = a_colour;
}
)";

// Node matrices met by a walk of the tree, in drawing order, for the models
// the glue would not clip.
std::vector<qzMatrix>* g_nodeMatrices = nullptr;
int KeepNodeMatrix(void* model) {
    if (!model) return 0;
    if ((qzControlFlags & kQzFlagSphereClip) && static_cast<const qzChunkModel*>(model)->radius > 0.0f &&
        qzModelClipTest(static_cast<const qzChunkModel*>(model)))
        return -1;
    qzMatrix m;
    qzMtxGet(&m);
    g_nodeMatrices->push_back(m);
    return 0;
}

// The frame's cubes as a hand-written renderer would draw them: every node's
// 24 corners turned by its matrix once, before timing; each frame copies the
// frame's vertices into the vertex store (in place: the last frame ended with
// glFinish, so nothing still reads it, and a fresh store of 11 MiB a frame
// costs page faults the device's ring does not pay) and draws them in one
// indexed draw (two triangles a face, from a fixed index buffer), with the
// pixel state the glue's frame left on the context. The device caches what it has bound, so
// each frame puts back the bindings and states it changes.
class DirectTrees {
  public:
    DirectTrees() = default;
    DirectTrees(const DirectTrees&) = delete;
    DirectTrees& operator=(const DirectTrees&) = delete;

    // On the current context, right after a frame of the glue (whose pixel
    // state it takes); false with the reason in *why.
    bool Create(const CubeTree& tree, std::string* why) {
        if (!path_.Open(kTreeVertexSource, gputest::kDirectColourFragmentSource, why)) return false;
        pixels_ = PixelState::Read(gl_);
        BuildVertices(tree);
        if (vertices_.empty()) {
            *why = "the straight path found no node to draw";
            return false;
        }
        const Saved saved = Save();
        gl_.UseProgram(path_.program);
        gl_.UniformMatrix4fv(gl_.GetUniformLocation(path_.program, "u_projection"), 1, GL_TRUE,
                             qzProjection.device);

        const std::size_t cubes = vertices_.size() / kCorners;
        std::vector<std::uint32_t> indices(cubes * kFaces * 6);
        std::uint32_t* out = indices.data();
        for (std::uint32_t c = 0; c < cubes; ++c) {
            for (std::uint32_t f = 0; f < kFaces; ++f) {
                // A face's strip of four, as its two triangles in strip order.
                const std::uint32_t b = c * kCorners + f * 4;
                const std::uint32_t tri[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
                for (std::uint32_t i : tri) *out++ = i;
            }
        }
        indexCount_ = static_cast<GLsizei>(indices.size());
        path_.MakeBuffers(indices.data(), static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                          VertexBytes());
        gl_.EnableVertexAttribArray(0);
        gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TurnedVertex), nullptr);
        gl_.EnableVertexAttribArray(1);
        gl_.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TurnedVertex),
                                reinterpret_cast<const void*>(offsetof(TurnedVertex, argb)));
        Restore(saved);
        if (const GLenum error = gl_.GetError(); error != GL_NO_ERROR) {
            *why = "OpenGL error " + std::to_string(error) + " setting up the straight path";
            return false;
        }
        return true;
    }

    // One frame's draw (the clear is the caller's), finished on the GPU.
    [[gnu::noinline]] void Frame() {
        const Saved saved = Save();
        pixels_.Apply(gl_);
        gl_.UseProgram(path_.program);
        gl_.BindVertexArray(path_.vao);
        gl_.BindBuffer(GL_ARRAY_BUFFER, path_.vertexBuffer);
        gl_.BufferSubData(GL_ARRAY_BUFFER, 0, VertexBytes(), vertices_.data());
        gl_.DrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
        gl_.Finish();
        Restore(saved);
    }

    GLenum Error() const { return gl_.GetError(); }
    std::size_t Triangles() const { return static_cast<std::size_t>(indexCount_) / 3; }

  private:
    static constexpr std::uint32_t kFaces = 6;
    static constexpr std::uint32_t kCorners = kFaces * 4;

    GLsizeiptr VertexBytes() const { return static_cast<GLsizeiptr>(vertices_.size() * sizeof(TurnedVertex)); }

    // The cube's corners (position, then normal, after the chunk's two
    // header words), each node's matrix applied as M·p, for every tree of
    // the frame where DrawFrame puts it.
    void BuildVertices(const CubeTree& tree) {
        std::vector<qzMatrix> nodes;
        g_nodeMatrices = &nodes;
        qzMtxPush();
        qzMtxTranslate(qzMatrixStack.top, 0, -20, -150);
        qzObjectTraverse(tree.root(), KeepNodeMatrix);
        qzMtxPop();
        g_nodeMatrices = nullptr;

        const std::vector<std::uint32_t>& words = tree.cubeWords().vertices;
        float corner[kCorners][3];
        for (std::uint32_t v = 0; v < kCorners; ++v)
            std::memcpy(corner[v], &words[2 + v * 6], sizeof corner[v]);
        std::vector<TurnedVertex> one;
        for (const qzMatrix& node : nodes) {
            const float* m = node.m;
            for (std::uint32_t v = 0; v < kCorners; ++v) {
                const float* p = corner[v];
                one.push_back({m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3],
                               m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7],
                               m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11], v < 16 ? kSides : kCaps});
            }
        }
        vertices_.clear();
        for (int i = 0; i < kDrawsPerFrame; ++i) vertices_.insert(vertices_.end(), one.begin(), one.end());
    }

    struct Saved {
        GLint program, vao, arrayBuffer;
        PixelState pixels;
    };
    Saved Save() const {
        Saved s{};
        gl_.GetIntegerv(GL_CURRENT_PROGRAM, &s.program);
        gl_.GetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.vao);
        gl_.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.arrayBuffer);
        s.pixels = PixelState::Read(gl_);
        return s;
    }
    void Restore(const Saved& s) const {
        gl_.UseProgram(static_cast<GLuint>(s.program));
        gl_.BindVertexArray(static_cast<GLuint>(s.vao));
        gl_.BindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(s.arrayBuffer));
        s.pixels.Apply(gl_);
    }

    gputest::DirectPath path_;
    const gputest::DirectGl& gl_ = path_.gl;
    PixelState pixels_{};
    GLsizei indexCount_ = 0;
    std::vector<TurnedVertex> vertices_;
};

// A timed frame of the glue on the OpenGL device, from its cached strips or
// the old way. Kept out of line, as DirectTrees::Frame is, so that an
// instruction count by function shows each path's frame by itself: under
// callgrind with LP_NUM_THREADS=0 (the software rasteriser then works on the
// calling thread, inside the frame's glFinish) the inclusive counts of
// GlueFrame and DirectTrees::Frame, each over its calls, give the ratio
// without the machine's load in it.
template <class Frame> [[gnu::noinline]] void GlueFrame(const Frame& frame) { frame(); }
template <class Frame> [[gnu::noinline]] void OldGlueFrame(const Frame& frame) {
    qzChunkCacheEnabled = 0;
    frame();
    qzChunkCacheEnabled = 1;
}

void BM_TreeDrawGl(benchmark::State& state) {
    // Headless unless the caller chose a video driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Memory the software rasteriser frees at a frame's end is kept by the
    // process instead of going back to the system: with the C library's
    // usual thresholds the straight path's one large draw faulted its
    // scratch pages in again every frame (hundreds to thousands of faults a
    // frame, taking longer the busier the machine; the glue's frames took
    // none), which made its time, and device_over_gl, swing with the load.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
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
    const auto clear = [&] {
        QXVViewportReset();
        rig.device()->Clear(Magic::RenderCore::kClearTarget | Magic::RenderCore::kClearDepth, kClearColour,
                            1.0f, 0);
    };
    const auto frame = [&] {
        clear();
        DrawFrame(tree.root());
        rig.device()->EndScene();
        finish();
    };
    const auto cachedFrame = [&] { GlueFrame(frame); };
    const auto oldFrame = [&] { OldGlueFrame(frame); };
    const auto fail = [&](const std::string& why) {
        qzControlFlags = savedFlags;
        state.SkipWithError(why.c_str());
    };
    frame(); // programs linked, buffers made
    const long drawnPixels = DrawnPixels(rig.gpu(), 640, 480, kClearColour);
    if (drawnPixels <= 0) {
        fail(drawnPixels < 0 ? "the back buffer cannot be read" : "the set-up frame drew no pixel");
        return;
    }

    // The straight path takes the pixel state the glue's frame left, and
    // must cover as many pixels as the glue's frame (a few edge pixels may
    // round the other way), and the glue as many again after it, or the
    // times compare nothing.
    DirectTrees direct;
    std::string why;
    if (!direct.Create(tree, &why)) {
        fail(why);
        return;
    }
    clear();
    direct.Frame();
    const long directPixels = DrawnPixels(rig.gpu(), 640, 480, kClearColour);
    frame();
    const long glueAgain = DrawnPixels(rig.gpu(), 640, 480, kClearColour);
    const long tolerance = drawnPixels / 200 + 8;
    if (const GLenum error = direct.Error(); error != GL_NO_ERROR) {
        fail("OpenGL error " + std::to_string(error) + " in the straight path");
        return;
    }
    if (std::labs(directPixels - drawnPixels) > tolerance || glueAgain != drawnPixels) {
        fail("the straight path drew " + std::to_string(directPixels) + " pixels and the glue then " +
             std::to_string(glueAgain) + ", against the glue's " + std::to_string(drawnPixels));
        return;
    }

    // Each timed frame of the glue is preceded, outside the timing, by one
    // drawn the old way and one drawn straight, so all three meet the same
    // machine load. Beside the ratio of the sums (device_over_gl): the
    // fastest frame of each path against the other's (device_over_gl_best;
    // on a shared machine a frame is only ever slowed by other work), the
    // processor time both frames took, the rasteriser's threads included
    // (device_over_gl_cpu: the work done, whatever the load), and the page
    // faults a frame of each took (faults, gl_faults).
    Clock::duration time{};
    Clock::duration oldTime{};
    Clock::duration glTime{};
    Clock::duration best = Clock::duration::max();
    Clock::duration glBest = Clock::duration::max();
    double cpu = 0.0;
    double glCpu = 0.0;
    long faults = 0;
    long glFaults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto oldBegin = Clock::now();
        oldFrame();
        oldTime += Clock::now() - oldBegin;
        const double glCpuBegin = ProcessCpuSeconds();
        const long glFaultsBegin = MinorFaults();
        const auto glBegin = Clock::now();
        clear();
        direct.Frame();
        const Clock::duration glFrame = Clock::now() - glBegin;
        glCpu += ProcessCpuSeconds() - glCpuBegin;
        glFaults += MinorFaults() - glFaultsBegin;
        glTime += glFrame;
        glBest = std::min(glBest, glFrame);
        const double cpuBegin = ProcessCpuSeconds();
        const long faultsBegin = MinorFaults();
        state.ResumeTiming();
        const auto begin = Clock::now();
        cachedFrame();
        const Clock::duration glueFrame = Clock::now() - begin;
        state.PauseTiming();
        cpu += ProcessCpuSeconds() - cpuBegin;
        faults += MinorFaults() - faultsBegin;
        state.ResumeTiming();
        time += glueFrame;
        best = std::min(best, glueFrame);
    }
    qzControlFlags = savedFlags;
    const double nodesPerFrame = static_cast<double>(kNodes) * kDrawsPerFrame;
    const double nodes = nodesPerFrame * static_cast<double>(state.iterations());
    const double perNode = std::chrono::duration<double>(time).count() / nodes;
    const double glPerNode = std::chrono::duration<double>(glTime).count() / nodes;
    const double bestPerNode = std::chrono::duration<double>(best).count() / nodesPerFrame;
    const double glBestPerNode = std::chrono::duration<double>(glBest).count() / nodesPerFrame;
    state.counters["node_us"] = perNode * 1e6;
    state.counters["node_us_over_limit"] = perNode * 1e6 / 1.5;
    state.counters["gl_node_us"] = glPerNode * 1e6;
    state.counters["best_node_us"] = bestPerNode * 1e6;
    state.counters["best_gl_node_us"] = glBestPerNode * 1e6;
    state.counters["device_over_gl"] = glPerNode > 0 ? perNode / glPerNode : 0.0;
    state.counters["device_over_gl_best"] = glBestPerNode > 0 ? bestPerNode / glBestPerNode : 0.0;
    state.counters["device_over_gl_cpu"] = glCpu > 0 ? cpu / glCpu : 0.0;
    state.counters["faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
    state.counters["gl_faults"] = static_cast<double>(glFaults) / static_cast<double>(state.iterations());
    state.counters["drawn_pixels"] = static_cast<double>(drawnPixels);
    state.counters["gl_drawn_pixels"] = static_cast<double>(directPixels);
    state.counters["gl_triangles"] = static_cast<double>(direct.Triangles());
    state.counters["old_over_cached"] =
        time.count() > 0 ? static_cast<double>(oldTime.count()) / static_cast<double>(time.count()) : 0.0;
}
BENCHMARK(BM_TreeDrawGl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
