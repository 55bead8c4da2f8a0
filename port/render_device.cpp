// The port layer's calls on the current render device. Without a device they
// draw nothing; presents are still paced, so the loading screen's loop does
// not spin a processor flat out while a job runs.
#include "port/render_device.h"

#include "engine/RenderCore/RenderDevice.h"
#include "port/app_shell.h"
#include "port/frame_pacer.h"

namespace QXVDevice {

namespace {
Magic::RenderCore::RenderDevice* Device() { return Magic::RenderCore::GetCurrentRenderDevice(); }
constexpr int kEngineRenderStates = 23;
}  // namespace

void BeginScene() {
    if (auto* device = Device()) device->BeginScene();
}

void EndScene() {
    if (auto* device = Device()) device->EndScene();
}

std::int32_t Present() {
    auto* device = Device();
    const std::int32_t result = device ? device->Present() : 0;
    PresentPacer().WaitForFrame();
    return result;
}

void Clear(std::uint8_t flags, std::uint32_t argb, float z, std::int32_t stencil) {
    if (auto* device = Device()) device->Clear(flags, argb, z, stencil);
}

void GetScissor(float rect[4]) {
    if (auto* device = Device()) {
        device->GetScissor(rect);
        return;
    }
    rect[0] = 0.0f;
    rect[1] = 0.0f;
    rect[2] = ScreenWidth;
    rect[3] = ScreenHeight;
}

void SetScissor(const float rect[4]) {
    if (auto* device = Device()) device->SetScissor(rect);
}

std::uint32_t GetRenderState(int state) {
    std::uint32_t value = 0;
    auto* device = Device();
    if (device && state >= 0 && state < kEngineRenderStates) {
        device->GetRenderState(static_cast<Magic::RenderCore::RenderState>(state), &value);
    }
    return value;
}

void SetRenderState(int state, std::uint32_t value) {
    auto* device = Device();
    if (device && state >= 0 && state < kEngineRenderStates) {
        device->SetRenderState(static_cast<Magic::RenderCore::RenderState>(state), value);
    }
}

void SetFloatConstants(int kind, int reg, const float* data, int count) {
    if (auto* device = Device()) device->SetFloatConstants(kind, reg, data, count);
}

}  // namespace QXVDevice
