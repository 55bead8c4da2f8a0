// The virtual screen on the render device: viewport and scissor scaling,
// the frame bracket with the loading overlay frames and lost-device
// detection, the screen capture, render-to-texture and world-to-screen.
// The 2D quads and sprites live in qxv_sprite.cpp.
#include "graphics/screen/qxv_screen.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/RenderCore/RenderDevice.h"
#include "engine/RenderCore/Texture.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/texture/qxv_texture_load.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/draw/qz_render_state.h"
#include "port/app_shell.h"
#include "port/loading_jobs.h"

using Magic::RenderCore::GetCurrentRenderDevice;
using Magic::RenderCore::RenderDevice;

int QXVClearRequest = 0;
int QXVRenderToTexture = 0;

namespace {

constexpr std::uint8_t kClearAll =
    Magic::RenderCore::kClearTarget | Magic::RenderCore::kClearDepth | Magic::RenderCore::kClearStencil;
constexpr std::uint8_t kClearTargetDepth = Magic::RenderCore::kClearTarget | Magic::RenderCore::kClearDepth;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
// The loading overlay stays for this many presented frames after its job.
constexpr int kOverlayFrames = 5;
// Back buffers larger than this report this size.
constexpr float kBackBufferMaxWidth = 1280.0f;
constexpr float kBackBufferMaxHeight = 720.0f;

QXVPixelViewport g_viewport = {0, 0, 640, 480, 0.0f, 1.0f};

// The screen capture's binding; its texture is the engine's capture texture.
QXVTexBinding g_captureBinding = {};
bool g_captureMade = false;

float ScaleX() {
    return ScreenWidth / 640.0f;
}
float ScaleY() {
    return ScreenHeight / 480.0f;
}

// A scaled virtual value as a pixel count: truncated after adding 0.1 so that
// values a rounding error short of an integer still reach it. Negative (and
// NaN) results have no pixel and become 0; huge ones are capped.
std::uint32_t PixelOf(float value) {
    const float v = value + 0.1f;
    if (!(v >= 1.0f)) return 0;
    if (v >= static_cast<float>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::uint32_t>(v);
}

void BackBufferSize(RenderDevice* device, std::int32_t* width, std::int32_t* height) {
    Magic::RenderCore::DisplaySettings settings;
    device->GetDisplaySettings(&settings);
    *width = settings.width;
    *height = settings.height;
}

} // namespace

// --- Viewport and scissor ---

void QXVViewportSet(float x, float y, float w, float h, float zmin, float zmax) {
    const float sx = ScaleX(), sy = ScaleY();
    QXVViewportApply(PixelOf(sx * x), PixelOf(sy * y), PixelOf(sx * w), PixelOf(sy * h), zmin, zmax);
}

void QXVViewportApply(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, float zmin,
                      float zmax) {
    g_viewport = {x, y, w, h, zmin, zmax};
    RenderDevice* device = GetCurrentRenderDevice();
    if (!device) return;
    const float rect[4] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                           static_cast<float>(h)};
    device->SetViewport(rect);
}

QXVPixelViewport QXVPixelViewportGet() {
    QXVPixelViewport viewport = g_viewport;
    // The device's rectangle is the one in force: a change of render target
    // or the shader set's own set-up may have replaced the one kept here.
    if (RenderDevice* device = GetCurrentRenderDevice()) {
        float rect[4] = {static_cast<float>(viewport.x), static_cast<float>(viewport.y),
                         static_cast<float>(viewport.w), static_cast<float>(viewport.h)};
        device->GetViewport(rect);
        viewport.x = PixelOf(rect[0]);
        viewport.y = PixelOf(rect[1]);
        viewport.w = PixelOf(rect[2]);
        viewport.h = PixelOf(rect[3]);
    }
    return viewport;
}

void QXVViewportGet(float out[6]) {
    float rect[4] = {static_cast<float>(g_viewport.x), static_cast<float>(g_viewport.y),
                     static_cast<float>(g_viewport.w), static_cast<float>(g_viewport.h)};
    if (RenderDevice* device = GetCurrentRenderDevice()) device->GetViewport(rect);
    for (float& v : rect)
        v = std::nearbyint(v);
    const float sx = ScaleX(), sy = ScaleY();
    out[0] = rect[0] / sx;
    out[1] = rect[1] / sy;
    out[2] = rect[2] / sx;
    out[3] = rect[3] / sy;
    out[4] = 0.0f;
    out[5] = 1.0f;
    // A split-screen viewport keeps its proportions on a stretched screen: it
    // moves outwards by half the width it gains when measured in sy units.
    if (rect[2] <= ScreenWidth / 2.0f) {
        const float d = (rect[2] / sy - rect[2] / sx) / 2.0f;
        out[0] = rect[0] < ScreenWidth / 2.0f - 1.0f ? out[0] - d : out[0] + d;
    }
}

void QXVScissorSet(float x, float y, float w, float h) {
    RenderDevice* device = GetCurrentRenderDevice();
    if (!device) return;
    const float sx = ScaleX(), sy = ScaleY();
    const float rect[4] = {x * sx, y * sy, w * sx, h * sy};
    device->SetScissor(rect);
}

void QXVBackBufferSizeGet(float out[4]) {
    std::int32_t width = 0, height = 0;
    if (RenderDevice* device = GetCurrentRenderDevice()) BackBufferSize(device, &width, &height);
    out[0] = 0.0f;
    out[1] = 0.0f;
    out[2] = static_cast<float>(width);
    out[3] = static_cast<float>(height);
    if (out[2] > kBackBufferMaxWidth || out[3] > kBackBufferMaxHeight) {
        out[2] = kBackBufferMaxWidth;
        out[3] = kBackBufferMaxHeight;
    }
}

// --- Frame bracket ---

void QXVViewportReset() {
    RenderDevice* device = GetCurrentRenderDevice();
    if (!device) return;
    device->BeginScene();
    std::int32_t width = 0, height = 0;
    BackBufferSize(device, &width, &height);
    QXVViewportApply(0, 0, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 0.0f, 1.0f);
}

void QXVFramePresent() {
    RenderDevice* device = GetCurrentRenderDevice();
    if (QXVClearRequest) {
        QXVClear(kOpaqueBlack);
        QXVClearRequest = 0;
    }
    if (LoadingOverlayActive) {
        ++LoadingPresentCount;
        if (LoadingMode == 1 && device) device->Clear(kClearAll, kOpaqueBlack, 1.0f, 0);
        QXVLoadingOverlayDraw();
        if (LoadingPresentCount >= kOverlayFrames) {
            LoadingPresentCount = 0;
            if (LoadingMode == 1) LoadingOverlayActive = 0;
        }
    }
    if (device && device->Present() == RenderDevice::kDeviceLost) DeviceLost = 1;
    QXVImmStreamReset();
    if (device) device->Clear(kClearAll, kOpaqueBlack, 1.0f, 0);
}

// --- Screen capture ---

void QXVScreenCaptureRelease() {
    Magic::RenderCore::GetScreenCaptureTexture()->Release();
    g_captureMade = false;
}

void QXVScreenCaptureCreate() {
    QXVScreenCaptureRelease();
    if (!GetCurrentRenderDevice()) return;
    Magic::RenderCore::Texture* capture = Magic::RenderCore::GetScreenCaptureTexture();
    const auto width = static_cast<std::int32_t>(ScreenWidth);
    const auto height = static_cast<std::int32_t>(ScreenHeight);
    g_captureMade = width > 0 && height > 0 &&
                    capture->Create(Magic::RenderCore::kTextureKind2D, width, height, 1,
                                    Magic::RenderCore::PixelFormat::X8R8G8B8, 1,
                                    Magic::RenderCore::ResourcePool::Managed, 0);
    if (g_captureMade) QXVTexBindingInit(&g_captureBinding, capture, 0, 0, 1);
}

QXVTexBinding* QXVScreenCaptureBinding() {
    return g_captureMade ? &g_captureBinding : nullptr;
}

void QXVScreenCapture() {
    RenderDevice* device = GetCurrentRenderDevice();
    if (device && g_captureMade)
        device->CopyBackBufferToTexture(Magic::RenderCore::GetScreenCaptureTexture());
}

void QXVScreenCaptureDraw(int alpha) {
    QXVTexBinding* capture = QXVScreenCaptureBinding();
    if (!capture) return;
    // The quad is as wide as the window in the 2D drawing's proportions.
    const float c = ScaleX() / ScaleY();
    QXVDrawSprite2D(capture, 320.0f - 320.0f * c, 0.0f, 640.0f * c, 480.0f, 0.9f, 0.0f, 0.0f, 1.0f, 1.0f,
                    0xFFFFFF00u | (static_cast<std::uint32_t>(alpha) & 0xFFu));
}

// --- Render to texture ---

void QXVRenderTargetBegin(Magic::RenderCore::Texture* texture) {
    RenderDevice* device = GetCurrentRenderDevice();
    if (!texture || !device) return;
    Magic::RenderCore::Texture* const targets[5] = {texture, nullptr, nullptr, nullptr,
                                                    QXVSharedDepthSurface()};
    device->PushRenderTargets(targets);
    device->Clear(kClearTargetDepth, 0, 1.0f, 0);
    QXVRenderToTexture = 1;
}

void QXVRenderTargetEnd() {
    QXVRenderToTexture = 0;
    if (RenderDevice* device = GetCurrentRenderDevice()) device->PopRenderTargets(true);
}

// --- World to screen ---

void QXVWorldToScreen(const qzMatrix* view, const QXVProjectionRecord* projection, const float viewport[6],
                      float x, float y, float z, float* outX, float* outY, float* outZ) {
    float m[16];
    qzMtxTo44T(m, view);
    const QXVProjectionRecord& p = *projection;
    const float proj[16] = {p.p00, 0.0f, p.p02, 0.0f,  0.0f, p.p11, p.p12, 0.0f,
                            0.0f,  0.0f, p.p22, p.p23, 0.0f, 0.0f,  p.p32, 0.0f};
    const float point[4] = {x, y, z, 1.0f};
    float v[4], q[4];
    for (int c = 0; c < 4; ++c)
        v[c] = point[0] * m[c] + point[1] * m[4 + c] + point[2] * m[8 + c] + point[3] * m[12 + c];
    for (int c = 0; c < 4; ++c)
        q[c] = v[0] * proj[c] + v[1] * proj[4 + c] + v[2] * proj[8 + c] + v[3] * proj[12 + c];
    if (q[3] != 0.0f) {
        q[0] /= q[3];
        q[1] /= q[3];
        q[2] /= q[3];
    }
    // The viewport matrix: scale (w/2, -h/2, 1/(zmax - zmin)), offset in the last row.
    const float vx = viewport[0], vy = viewport[1], vw = viewport[2], vh = viewport[3];
    const float range = viewport[5] - viewport[4];
    *outX = q[0] * (vw / 2.0f) + (vx + vw / 2.0f);
    *outY = q[1] * (-vh / 2.0f) + (vy + vh / 2.0f);
    *outZ = q[2] / range - viewport[4] / range;
}
