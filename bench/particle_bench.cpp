// 2,000 live particles of mixed common kinds, stepped by the particle core and
// drawn as billboards through the render glue and the OpenGL device (SDL's
// offscreen driver), against the same number of camera-facing quads written
// and drawn straight to OpenGL in one call. Both end with glFinish. Counters:
// device_ms and gl_ms per frame and their ratio (device_over_gl, goal 1.5).
#define GL_GLEXT_PROTOTYPES 1
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "tools/testing/gl_direct.h"
#include "tools/testing/gl_test_window.h"
#include "tools/testing/glue_rig.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kParticles = 2000;
constexpr float kLimit = 1.5f;

// Six kinds of different blends and update rules, spread in front of the camera.
int LiveParticles() {
    int n = 0;
    // Walks both list levels, the active descriptions and the records under each, so the count
    // reflects what is alive now and needs no counter kept in step with spawns and deaths.
    for (ParticleDesc* d = ParticleActiveList; d; d = d->nextActive)
        for (ParticleRecord* p = d->first; p; p = p->next) ++n;
    return n;
}

// Refills to the target after particles have died. The loop counts spawn calls, not what they
// added, so the true number shows only at the next walk. The static index carries on between
// frames, which continues the grid and the kinds where the last refill stopped.
void TopUp() {
    static int next = 0;
    for (int n = LiveParticles(); n < kParticles; ++n, ++next) {
        // Lays the spawns on a grid of 50 columns by 40 rows, 4 units apart. Index 123 is column
        // 23, row 2, so x is -8 and y is -72; index 2000 starts again at the first spot.
        const float x = static_cast<float>(next % 50) * 4.0f - 100.0f;
        const float y = static_cast<float>(next / 50 % 40) * 4.0f - 80.0f;
        const qzVector at = {x, y, -300.0f};
        const qzVector v = {0.05f, 0.1f, 0.0f};
        // 2000 leaves a remainder of 2 when divided by 6, so a grid spot gets a different kind on
        // the next lap.
        switch (next % 6) {
        case 0: EffSpawnDust(&at, &v, 4.0f); break;
        case 1: EffSpawnSparkle(&at, &v, 4.0f); break;
        case 2: EffSpawnBomb(&at, &v, 4.0f); break;
        case 3: EffSpawnSplash(&at, &v, 4.0f); break;
        case 4: EffSpawnDustSmall(&at, &v, 4.0f); break;
        default: EffSpawnFlame(&at, &v, 4.0f); break;
        }
    }
}

using QuadVertex = gputest::DirectQuadVertex;

// The corners are already in view space, as their z of -300 shows, so the projection is the only
// transform applied.
constexpr char kVertex[] = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_colour;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_projection;
out vec4 v_colour;
void main() { gl_Position = u_projection * vec4(a_position, 1.0); v_colour = a_colour; }
)";

// The direct path: one program, a stream buffer refilled each frame, a fixed
// index buffer, additive blending, one draw.
class DirectParticles {
  public:
    // Needs a current OpenGL context. The program, vertex array and array buffer bound on entry
    // are put back before returning, because the device under test draws in the same context. On
    // failure it returns false and leaves the reason to the path's Open.
    bool Create(std::string* why) {
        if (!path_.Open(kVertex, gputest::kDirectColourFragmentSource, why)) return false;
        const gputest::DirectGl& gl = path_.gl;
        GLint program = 0, vao = 0, array = 0;
        gl.GetIntegerv(GL_CURRENT_PROGRAM, &program);
        gl.GetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        gl.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &array);
        std::vector<std::uint32_t> indices;
        // Two triangles per quad share the corners 1 and 2: quad 1 uses 4, 5, 6 and 6, 5, 7. The
        // pattern depends on the corner order that Frame writes.
        for (std::uint32_t q = 0; q < kParticles; ++q)
            for (std::uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u}) indices.push_back(q * 4 + i);
        vertices_.resize(kParticles * 4);
        path_.MakeBuffers(indices.data(), static_cast<GLsizeiptr>(indices.size() * 4),
                          static_cast<GLsizeiptr>(vertices_.size() * sizeof(QuadVertex)));
        gputest::PointDirectQuadAttributes(gl);
        gl.UseProgram(static_cast<GLuint>(program));
        gl.BindVertexArray(static_cast<GLuint>(vao));
        gl.BindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(array));
        return true;
    }

    // One frame: the particles' corners written and drawn in one call.
    void Frame(const float projection[16]) {
        const gputest::DirectGl& gl = path_.gl;
        GLint program = 0, vao = 0;
        gl.GetIntegerv(GL_CURRENT_PROGRAM, &program);
        gl.GetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        QuadVertex* v = vertices_.data();
        // Uses the same grid as TopUp. The bits of c choose the corner: bit 0 is right, bit 1 is
        // down, so c = 3 lies at x + 2, y - 2 with texture coordinates 1, 1.
        for (int i = 0; i < kParticles; ++i) {
            const float x = static_cast<float>(i % 50) * 4.0f - 100.0f;
            const float y = static_cast<float>(i / 50 % 40) * 4.0f - 80.0f;
            for (int c = 0; c < 4; ++c)
                *v++ = {x + (c & 1 ? 2.0f : -2.0f), y + (c & 2 ? -2.0f : 2.0f), -300.0f, 0x80FFFFFFu,
                        static_cast<float>(c & 1), static_cast<float>(c >> 1)};
        }
        gl.UseProgram(path_.program);
        gl.UniformMatrix4fv(gl.GetUniformLocation(path_.program, "u_projection"), 1, GL_FALSE, projection);
        gl.BindVertexArray(path_.vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, path_.vertexBuffer);
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(QuadVertex));
        // Passing null first gives the buffer fresh storage, so the upload need not wait for a
        // draw still reading the old contents.
        gl.BufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        gl.BufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);
        // The null pointer means offset 0 in the index buffer that the bound vertex array holds,
        // not client memory.
        gl.DrawElements(GL_TRIANGLES, kParticles * 6, GL_UNSIGNED_INT, nullptr);
        // Waits until the draw has really completed; otherwise the clock would stop after merely
        // queuing the commands.
        gl.Finish();
        gl.UseProgram(static_cast<GLuint>(program));
        gl.BindVertexArray(static_cast<GLuint>(vao));
    }
    // Lets the benchmark close the device's half of a frame with the same wait that Frame ends on.
    void Finish() { path_.gl.Finish(); }

  private:
    gputest::DirectPath path_;
    std::vector<QuadVertex> vertices_;
};

void BM_Particles(benchmark::State& state) {
    // Must precede the window, since SDL reads the variable when its video starts. The final 0
    // keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    gputest::GlTestWindow window;
    testsupport::GlueRig rig;
    if (!window.Open(640, 480) || !rig.Open(640, 480, platform::gpu::Backend::OpenGL, window.window())) {
        state.SkipWithError("no OpenGL 3.3 core context on this machine");
        return;
    }
    if (!platform::LowArenaInit()) {
        state.SkipWithError("no low arena");
        return;
    }
    AllocatorInstall();
    TaskDeleteAll();
    qzMaterialState material{};
    material.attr = kMaterialBlendAlpha;
    material.texId = -1;
    material.palette = -1;
    // The global is pointed at a local material, so the earlier pointer is kept for the end of the
    // run.
    qzMaterialState* savedMaterial = qzCurrentMaterial;
    qzCurrentMaterial = &material;
    qzProjectionSet(640.0f / 480.0f, 1.0f, 10000.0f);
    qzMtxIdentityTop();
    platform::crt::Srand(1);
    ParticleCoreTask();
    // Runs the task's function once by hand, so whatever its first run does stays out of the timed
    // loop.
    ParticleTask->exec(ParticleTask);

    // Declared after the window and the rig, so it is destroyed before them.
    DirectParticles direct;
    std::string why;
    if (!direct.Create(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    float projection[16];
    qzProjectionMatrixBuild(projection, 0.9f, 640.0f / 480.0f, 1.0f, 10000.0f);

    double deviceSeconds = 0.0, glSeconds = 0.0;
    int drawn = 0;
    for (auto _ : state) {
        // Spawning and counting happen before the first clock reading, so neither path is charged
        // for them. The count is taken before the step and the last frame's value is the one
        // reported.
        TopUp();
        drawn = LiveParticles();
        const Clock::time_point t0 = Clock::now();
        // The device's time covers the particle update as well as the drawing, just as the direct
        // path's time covers writing its corners.
        QXVImmStreamReset();
        ParticleExec(ParticleTask);
        ParticleDisplay(ParticleTask);
        rig.device()->EndScene();
        // Without this wait, work still queued by the device would be paid for inside the direct
        // path's interval.
        direct.Finish();
        const Clock::time_point t1 = Clock::now();
        direct.Frame(projection);
        const Clock::time_point t2 = Clock::now();
        deviceSeconds += std::chrono::duration<double>(t1 - t0).count();
        glSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    ParticleCoreDelete();
    TaskDeleteAll();
    DeferredReleaseTick(1);
    // The local material is about to go out of scope, so the global must stop pointing at it.
    qzCurrentMaterial = savedMaterial;

    const double frames = static_cast<double>(state.iterations());
    // A zero direct time yields 0 instead of a division by zero. For example, 6 ms against 4 ms
    // gives 1.5, which still counts as within the limit.
    const double ratio = glSeconds > 0.0 ? deviceSeconds / glSeconds : 0.0;
    state.counters["particles"] = drawn;
    state.counters["device_ms"] = deviceSeconds / frames * 1e3;
    state.counters["gl_ms"] = glSeconds / frames * 1e3;
    state.counters["device_over_gl"] = ratio;
    state.counters["limit"] = kLimit;
    state.SetLabel(ratio <= kLimit ? "within the limit" : "over the limit");
}
BENCHMARK(BM_Particles)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
