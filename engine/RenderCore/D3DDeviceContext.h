// What device creation makes and the render device owns: the GPU device, the
// presentation parameters used at creation and at every reset, the shader
// level, the video memory and the device's capabilities.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/RenderCore/RenderTypes.h"
#include "platform/gpu/gpu_device.h"

namespace Magic::RenderCore {

class D3DDeviceContext final {
public:
    D3DDeviceContext(platform::gpu::System* system, void* focusWindow);
    D3DDeviceContext(const D3DDeviceContext&) = delete;
    D3DDeviceContext& operator=(const D3DDeviceContext&) = delete;
    ~D3DDeviceContext();

    // Fills the presentation parameters from `desc`, checks the multisample
    // kind, picks the adapter and makes the device; false when no device was
    // made (the context then has none).
    virtual bool CreateDevice(const RenderDeviceDesc& desc);

    platform::gpu::System* GetSystem() const { return system_; }
    platform::gpu::Device* GetDevice() const { return device_.get(); }
    platform::gpu::PresentParameters& GetPresentParameters() { return params_; }
    const platform::gpu::DeviceCaps& GetCaps() const { return caps_; }
    std::int32_t GetShaderLevel() const { return shaderLevel_; }
    std::int32_t GetVideoMemory() const { return videoMemory_; }
    void* GetFocusWindow() const { return window_; }
    // Drops the GPU device (before the context itself goes).
    void ReleaseDevice() { device_.reset(); }

private:
    platform::gpu::System* system_;
    std::unique_ptr<platform::gpu::Device> device_;
    platform::gpu::PresentParameters params_;
    std::int32_t shaderLevel_ = 0;
    std::int32_t videoMemory_ = 0;
    [[maybe_unused]] std::uint8_t flag_ = 0;
    void* window_;
    platform::gpu::DeviceCaps caps_;
};

} // namespace Magic::RenderCore
