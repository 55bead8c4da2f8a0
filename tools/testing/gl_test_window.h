// A hidden SDL window with an OpenGL 3.3 core device on it, for the tests
// that draw for real (SDL's offscreen driver in CTest). When no context can
// be had, `why` says so and the test skips.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gpu/gpu_device.h"

namespace gputest {

// Programs of the drawing tests: a vertex program passing position (location
// 0) and texture coordinates (location 8) through, a pixel program filling
// with pixel register 0, and one sampling s0.
inline constexpr char kVertexProgram[] = R"(
layout(location = 0) in vec3 a_position;
layout(location = 8) in vec2 a_uv;
out vec2 v_uv;
void main() {
    gl_Position = vec4(a_position, 1.0);
    v_uv = a_uv;
}
)";
inline constexpr char kSolidProgram[] = "in vec2 v_uv;\nvoid main() { oC0 = pc[0]; }\n";
inline constexpr char kTexturedProgram[] =
    "in vec2 v_uv;\nuniform sampler2D s0;\nvoid main() { oC0 = texture(s0, v_uv); }\n";

// Their vertex: position, then texture coordinates.
struct Vertex {
    float x, y, z, u, v;
};

// 0xAARRGGBB as the four floats of a colour register.
inline void ColourRegister(std::uint32_t argb, float out[4]) {
    out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    out[3] = static_cast<float>(argb >> 24) / 255.0f;
}

class GlTestWindow {
public:
    GlTestWindow() = default;
    GlTestWindow(const GlTestWindow&) = delete;
    GlTestWindow& operator=(const GlTestWindow&) = delete;
    ~GlTestWindow() {
        if (window_) SDL_DestroyWindow(window_);
        if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Opens the window; false with the reason in why() when it cannot.
    bool Open(int width, int height) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why_ = std::string("no SDL video: ") + SDL_GetError();
            return false;
        }
        started_ = true;
        platform::gpu::PrepareGlWindowAttributes();
        window_ = SDL_CreateWindow("gpu test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) {
            why_ = std::string("no OpenGL window: ") + SDL_GetError();
            return false;
        }
        return true;
    }

    // Presentation parameters of a windowed back buffer of this size with a
    // D24S8 depth surface.
    static platform::gpu::PresentParameters Params(unsigned width, unsigned height) {
        platform::gpu::PresentParameters p;
        p.backBufferWidth = width;
        p.backBufferHeight = height;
        p.backBufferFormat = platform::gpu::Format::A8R8G8B8;
        p.backBufferCount = 1;
        p.windowed = true;
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = platform::gpu::Format::D24S8;
        p.presentationInterval = platform::gpu::kPresentIntervalImmediate;
        return p;
    }

    // An OpenGL system and a device on the window; false with why() on failure.
    bool CreateDevice(unsigned width, unsigned height, std::unique_ptr<platform::gpu::System>* system,
                      std::unique_ptr<platform::gpu::Device>* device) {
        if (!window_ && !Open(static_cast<int>(width), static_cast<int>(height))) return false;
        *system = platform::gpu::CreateSystem(platform::gpu::Backend::OpenGL);
        platform::gpu::PresentParameters p = Params(width, height);
        if (platform::gpu::Failed((*system)->CreateDevice(0, platform::gpu::DeviceType::Hal, window_, 0, &p, device))) {
            why_ = "no OpenGL 3.3 core context on this machine";
            return false;
        }
        return true;
    }

    SDL_Window* window() const { return window_; }
    const std::string& why() const { return why_; }

private:
    SDL_Window* window_ = nullptr;
    bool started_ = false;
    std::string why_;
};

} // namespace gputest
