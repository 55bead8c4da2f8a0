// 10,000 textured quads a frame on OpenGL (SDL's offscreen driver), drawn
// through the render glue and device (QXVDrawSprite2D, one draw per quad) and,
// in the same run and on the same context, as one indexed draw of the same
// 40,000 vertices sent straight to OpenGL. Both end with glFinish so the GPU
// work is inside the time. Counters: device_ms and gl_ms per frame and their
// ratio (device_over_gl), the device's overhead for this load.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL2/SDL_opengl.h>

#include "engine/RenderCore/D3DSystem.h"
#include "engine/RenderCore/RenderDevice.h"
#include "engine/RenderCore/RenderDeviceD3D9.h"
#include "engine/RenderCore/Texture.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_objects.h"
#include "port/app_shell.h"
#include "tools/testing/gl_direct.h"
#include "tools/testing/gl_test_window.h"
#include "tools/testing/glue_rig.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gpu = platform::gpu;
using Clock = std::chrono::steady_clock;
using Magic::RenderCore::Texture;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// A 100 x 100 grid of quads tiling the virtual screen once: enough draws to
// show per-call cost while the pixels filled stay one screen's worth.
constexpr int kColumns = 100;
constexpr int kRows = 100;
constexpr int kQuads = kColumns * kRows;
constexpr float kCellW = 640.0f / kColumns;
constexpr float kCellH = 480.0f / kRows;
constexpr std::uint32_t kTexel = 0xFF20C040u; // ARGB, opaque
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr int kTextureSize = 4;

// Same layout as the glue's 2D vertex (declaration 5).
using Vertex2D = gputest::DirectQuadVertex;

constexpr char kVertexSource[] = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_colour;
layout(location = 2) in vec2 a_uv;
out vec4 v_colour;
out vec2 v_uv;
void main() {
    // Virtual 640 x 480 units; the back buffer holds its top row first.
    gl_Position = vec4(a_position.x / 320.0 - 1.0, a_position.y / 240.0 - 1.0, 0.0, 1.0);
    v_colour = a_colour;
    v_uv = a_uv;
}
)";
constexpr char kFragmentSource[] = R"(#version 330 core
in vec4 v_colour;
in vec2 v_uv;
uniform sampler2D u_picture;
out vec4 o_colour;
void main() { o_colour = texture(u_picture, v_uv) * v_colour; }
)";

// The quads written as four corners each, as the glue writes them.
void FillVertices(std::vector<Vertex2D>* out) {
    Vertex2D* v = out->data();
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            const float x0 = col * kCellW, y0 = row * kCellH;
            const float x1 = x0 + kCellW, y1 = y0 + kCellH;
            *v++ = {x0, y0, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
            *v++ = {x0, y1, 0.0f, 0xFFFFFFFFu, 0.0f, 1.0f};
            *v++ = {x1, y1, 0.0f, 0xFFFFFFFFu, 1.0f, 1.0f};
            *v++ = {x1, y0, 0.0f, 0xFFFFFFFFu, 1.0f, 0.0f};
        }
    }
}

// The same quads sent straight to OpenGL: a program, the picture, a dynamic
// vertex buffer refilled each frame and a fixed index buffer. The device
// caches what it has bound, so each frame puts back the bindings it changes.
class DirectQuads {
  public:
    DirectQuads() = default;
    DirectQuads(const DirectQuads&) = delete;
    DirectQuads& operator=(const DirectQuads&) = delete;
    ~DirectQuads() {
        if (gl_.DeleteTextures) gl_.DeleteTextures(1, &texture_);
    }

    // On the current context; false with the reason in *why.
    bool Create(std::string* why) {
        if (!path_.Open(kVertexSource, kFragmentSource, why)) return false;
        const Saved saved = Save();
        gl_.UseProgram(path_.program);
        gl_.Uniform1i(gl_.GetUniformLocation(path_.program, "u_picture"), 0);

        gl_.GenTextures(1, &texture_);
        gl_.ActiveTexture(GL_TEXTURE0);
        gl_.BindTexture(GL_TEXTURE_2D, texture_);
        const std::vector<std::uint32_t> texels(kTextureSize * kTextureSize, kTexel);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                       texels.data());
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

        std::vector<std::uint32_t> indices(static_cast<std::size_t>(kQuads) * 6);
        for (std::uint32_t q = 0; q < static_cast<std::uint32_t>(kQuads); ++q) {
            const std::uint32_t base = q * 4;
            const std::uint32_t tri[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            for (int i = 0; i < 6; ++i)
                indices[q * 6 + i] = tri[i];
        }
        path_.MakeBuffers(indices.data(), static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                          kVertexBytes);
        gputest::PointDirectQuadAttributes(gl_);
        Restore(saved);
        if (const GLenum error = gl_.GetError(); error != GL_NO_ERROR) {
            *why = "OpenGL error " + std::to_string(error) + " setting up the direct path";
            return false;
        }
        vertices_.resize(static_cast<std::size_t>(kQuads) * 4);
        return true;
    }

    // One frame: the vertices written, uploaded into a fresh store, drawn in
    // one call. The pixels are worked as the glue's are: no depth test (the
    // glue's quads pass theirs; left on, these would fail against the depth
    // the glue wrote and draw nothing) and blended by source alpha.
    void Frame() {
        const Saved saved = Save();
        FillVertices(&vertices_);
        gl_.Disable(GL_DEPTH_TEST);
        gl_.Enable(GL_BLEND);
        gl_.BlendEquation(GL_FUNC_ADD);
        gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl_.UseProgram(path_.program);
        gl_.BindVertexArray(path_.vao);
        gl_.BindBuffer(GL_ARRAY_BUFFER, path_.vertexBuffer);
        gl_.BufferData(GL_ARRAY_BUFFER, kVertexBytes, nullptr, GL_STREAM_DRAW);
        gl_.BufferSubData(GL_ARRAY_BUFFER, 0, kVertexBytes, vertices_.data());
        gl_.ActiveTexture(GL_TEXTURE0);
        gl_.BindTexture(GL_TEXTURE_2D, texture_);
        gl_.DrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_INT, nullptr);
        gl_.Finish();
        Restore(saved);
    }

    void Finish() const { gl_.Finish(); }
    GLenum Error() const { return gl_.GetError(); }

  private:
    static constexpr GLsizeiptr kVertexBytes = static_cast<GLsizeiptr>(kQuads) * 4 * sizeof(Vertex2D);

    struct Saved {
        GLint program, vao, arrayBuffer, activeTexture, texture0;
        GLint blendSource, blendDestination, blendEquation;
        GLboolean depthTest, blend;
    };
    Saved Save() const {
        Saved s{};
        gl_.GetIntegerv(GL_CURRENT_PROGRAM, &s.program);
        gl_.GetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.vao);
        gl_.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.arrayBuffer);
        gl_.GetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
        gl_.ActiveTexture(GL_TEXTURE0);
        gl_.GetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture0);
        gl_.GetIntegerv(GL_BLEND_SRC_RGB, &s.blendSource);
        gl_.GetIntegerv(GL_BLEND_DST_RGB, &s.blendDestination);
        gl_.GetIntegerv(GL_BLEND_EQUATION_RGB, &s.blendEquation);
        s.depthTest = gl_.IsEnabled(GL_DEPTH_TEST);
        s.blend = gl_.IsEnabled(GL_BLEND);
        return s;
    }
    void Restore(const Saved& s) const {
        gl_.UseProgram(static_cast<GLuint>(s.program));
        gl_.BindVertexArray(static_cast<GLuint>(s.vao));
        gl_.BindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(s.arrayBuffer));
        gl_.ActiveTexture(GL_TEXTURE0);
        gl_.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(s.texture0));
        gl_.ActiveTexture(static_cast<GLenum>(s.activeTexture));
        s.depthTest ? gl_.Enable(GL_DEPTH_TEST) : gl_.Disable(GL_DEPTH_TEST);
        s.blend ? gl_.Enable(GL_BLEND) : gl_.Disable(GL_BLEND);
        gl_.BlendEquation(static_cast<GLenum>(s.blendEquation));
        gl_.BlendFunc(static_cast<GLenum>(s.blendSource), static_cast<GLenum>(s.blendDestination));
    }

    gputest::DirectPath path_;
    const gputest::DirectGl& gl_ = path_.gl;
    GLuint texture_ = 0;
    std::vector<Vertex2D> vertices_;
};

// The glue on an OpenGL render device in a hidden window, brought up as
// start-up does, with the picture the quads show.
class GlGlue {
  public:
    GlGlue() = default;
    GlGlue(const GlGlue&) = delete;
    GlGlue& operator=(const GlGlue&) = delete;
    ~GlGlue() {
        direct_.reset();
        picture_.reset();
        rig_.Close();
    }

    // False with the reason in *why when there is no OpenGL to draw with.
    bool Open(std::string* why) {
        if (!window_.Open(kWidth, kHeight)) {
            *why = window_.why();
            return false;
        }
        if (!rig_.Open(kWidth, kHeight, gpu::Backend::OpenGL, window_.window())) {
            *why = rig_.device() ? "the render glue could not start" : "no OpenGL 3.3 core context on this machine";
            return false;
        }
        QXVCullModeSet(0);

        picture_ = std::make_unique<Texture>();
        Magic::RenderCore::TextureLock lock;
        if (!picture_->Create(Magic::RenderCore::kTextureKind2D, kTextureSize, kTextureSize, 1,
                              Magic::RenderCore::PixelFormat::A8R8G8B8, 1, Magic::RenderCore::ResourcePool::Managed,
                              0) ||
            !picture_->Lock(0, Magic::RenderCore::LockMode::None, &lock)) {
            *why = "the picture could not be made";
            return false;
        }
        for (int y = 0; y < kTextureSize; ++y)
            for (int x = 0; x < kTextureSize; ++x)
                *reinterpret_cast<std::uint32_t*>(picture_->TexelAddress(lock, x, y)) = kTexel;
        picture_->Unlock();
        QXVTexBindingInit(&binding_, picture_.get(), 1, 1, 0);

        direct_ = std::make_unique<DirectQuads>();
        return direct_->Create(why);
    }

    // One frame of the quads through the glue, finished on the GPU.
    void GlueFrame() {
        QXVImmStreamReset();
        QXVViewportReset();
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kColumns; ++col)
                QXVDrawSprite2D(&binding_, col * kCellW, row * kCellH, kCellW, kCellH, 0.0f, 0.0f, 0.0f, 1.0f,
                                1.0f, 0xFFFFFFFFu);
        rig_.device()->EndScene();
        direct_->Finish();
    }

    void DirectFrame() { direct_->Frame(); }

    // `depthToo` false keeps the depth the last frame left, as the timed
    // frames do.
    void ClearToBlack(bool depthToo = true) {
        QXVViewportReset();
        rig_.device()->Clear(Magic::RenderCore::kClearTarget | (depthToo ? Magic::RenderCore::kClearDepth : 0),
                             kBlack, 1.0f, 0);
        rig_.device()->EndScene();
    }

    // The back buffer pixel at (x, y), ARGB; 0 when it cannot be read.
    std::uint32_t Pixel(int x, int y) const {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
        gpu::Ref<gpu::Surface> back;
        gpu::Device* d = rig_.gpu();
        if (d->GetBackBuffer(0, back.Out()) != gpu::kOk ||
            d->ReadSurface(back.Get(), pixels.data(), static_cast<std::uint32_t>(kWidth) * 4) != gpu::kOk)
            return 0;
        return pixels[static_cast<std::size_t>(y) * kWidth + x];
    }

    // Both paths must really cover the screen with the picture, each after
    // the other as the timed frames run them (the depth the other left
    // kept), or the times compare nothing. Empty when they do, else what
    // went wrong.
    std::string Check() {
        const auto covered = [&] {
            return Pixel(1, 1) == kTexel && Pixel(kWidth / 2, kHeight / 2) == kTexel &&
                   Pixel(kWidth - 2, kHeight - 2) == kTexel;
        };
        ClearToBlack();
        GlueFrame();
        if (!covered()) return "the glue's quads did not reach the back buffer";
        ClearToBlack(false);
        DirectFrame();
        if (!covered()) return "the direct quads did not reach the back buffer after the glue's";
        ClearToBlack(false);
        GlueFrame();
        if (!covered()) return "the glue's quads did not reach the back buffer after the direct ones";
        if (const GLenum error = direct_->Error(); error != GL_NO_ERROR)
            return "OpenGL error " + std::to_string(error) + " in the direct path";
        return {};
    }

  private:
    gputest::GlTestWindow window_;
    testsupport::GlueRig rig_;
    std::unique_ptr<Texture> picture_;
    QXVTexBinding binding_ = {};
    std::unique_ptr<DirectQuads> direct_;
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_TexturedQuads(benchmark::State& state) {
    // Headless unless the caller chose a video driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GlGlue glue;
    std::string why;
    if (!glue.Open(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    if (const std::string wrong = glue.Check(); !wrong.empty()) {
        state.SkipWithError(wrong.c_str());
        return;
    }
    double deviceSeconds = 0.0, glSeconds = 0.0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        glue.GlueFrame();
        const Clock::time_point t1 = Clock::now();
        glue.DirectFrame();
        const Clock::time_point t2 = Clock::now();
        deviceSeconds += Seconds(t1 - t0);
        glSeconds += Seconds(t2 - t1);
    }
    const double frames = static_cast<double>(state.iterations());
    if (frames == 0.0) return;
    state.counters["device_ms"] = deviceSeconds / frames * 1e3;
    state.counters["gl_ms"] = glSeconds / frames * 1e3;
    state.counters["device_over_gl"] = glSeconds > 0.0 ? deviceSeconds / glSeconds : 0.0;
    state.counters["quads"] = kQuads;
}
BENCHMARK(BM_TexturedQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
