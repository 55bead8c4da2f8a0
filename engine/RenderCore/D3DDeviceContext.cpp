// Creation of the GPU device from the engine's creation record.
#include "engine/RenderCore/D3DDeviceContext.h"

#include <cstring>

#include "engine/RenderCore/RenderTables.h"

namespace Magic::RenderCore {

namespace gpu = platform::gpu;

// Makes a GPU device from the engine's creation record and notes what it can do. CreateDevice
// fills params_, refuses a multisample type that the colour or the depth format does not support,
// chooses the adapter and creates the device. Only then does it read the capabilities, from which
// the shader level follows, and the video memory.
D3DDeviceContext::D3DDeviceContext(gpu::System* system, void* focusWindow) : system_(system), window_(focusWindow) {}

// Releases the device explicitly, before the presentation parameters and the other members are
// destroyed.
D3DDeviceContext::~D3DDeviceContext() { device_.reset(); }

bool D3DDeviceContext::CreateDevice(const RenderDeviceDesc& desc) {
    if (!system_) return false;
    // Starts from fresh parameters, so nothing from an earlier call carries over.
    params_ = gpu::PresentParameters{};
    params_.windowed = desc.fullScreen == 0;
    // Negative sizes become 0; cast directly, -1 would turn into 4294967295.
    params_.backBufferWidth = desc.width > 0 ? static_cast<std::uint32_t>(desc.width) : 0;
    params_.backBufferHeight = desc.height > 0 ? static_cast<std::uint32_t>(desc.height) : 0;
    params_.flags = 0;
    params_.backBufferCount = 1;
    params_.swapEffect = gpu::SwapEffect::Discard;
    params_.backBufferFormat = Tables::ToGpu(desc.colorFormat);
    params_.enableAutoDepthStencil = true;
    params_.autoDepthStencilFormat = Tables::ToGpu(desc.depthFormat);
    params_.multiSampleType =
        static_cast<gpu::MultiSampleType>(Tables::kMultiSample.Forward(static_cast<std::int32_t>(desc.multiSample)));
    params_.multiSampleQuality = 0;
    params_.fullScreenRefreshRate = desc.fullScreen ? static_cast<std::uint32_t>(desc.refreshRate) : 0;
    params_.presentationInterval = desc.vsync ? gpu::kPresentIntervalDefault : gpu::kPresentIntervalImmediate;
    params_.deviceWindow = nullptr; // the focus window serves

    const auto adapter = static_cast<std::uint32_t>(desc.adapter);
    if (gpu::Failed(system_->CheckDeviceMultiSampleType(adapter, gpu::DeviceType::Hal, params_.backBufferFormat,
                                                        params_.windowed, params_.multiSampleType, nullptr)) ||
        gpu::Failed(system_->CheckDeviceMultiSampleType(adapter, gpu::DeviceType::Hal, params_.autoDepthStencilFormat,
                                                        params_.windowed, params_.multiSampleType, nullptr)))
        return false;

    // A performance-analysis adapter, when present, is used with the
    // reference device in a window (the last such adapter wins).
    std::uint32_t chosen = adapter;
    // The multisample checks above ran for the requested adapter and the hardware device type; the
    // loop below may still replace both.
    gpu::DeviceType type = gpu::DeviceType::Hal;
    for (std::uint32_t i = 0; i < system_->GetAdapterCount(); ++i) {
        gpu::AdapterIdentifier id;
        if (gpu::Succeeded(system_->GetAdapterIdentifier(i, &id)) && std::strstr(id.description, "PerfHUD")) {
            chosen = i;
            type = gpu::DeviceType::Reference;
            params_.windowed = true;
        }
    }
    if (gpu::Failed(system_->CreateDevice(chosen, type, window_, gpu::kCreateHardwareVertexProcessing, &params_,
                                          &device_)))
        return false;

    device_->GetDeviceCaps(&caps_);
    const std::uint32_t vs = caps_.vertexShaderVersion;
    const std::uint32_t ps = caps_.pixelShaderVersion;
    // Levels 0 and 1 depend on the vertex version alone. Above that both versions count: vertex
    // 0x200 with pixel 0x200 gives level 2, while vertex 0x300 with pixel 0x200 fails that test
    // and gives 3. From 0x400 on, the last branch gives 0.
    if (vs < 0x101)
        shaderLevel_ = 0;
    else if (vs < 0x200)
        shaderLevel_ = 1;
    else if (vs < 0x300 && ps < 0x300)
        shaderLevel_ = 2;
    else if (vs < 0x400 && ps < 0x400)
        shaderLevel_ = 3;
    else
        shaderLevel_ = 0;
    // The shift divides by 1048576, so 536870912 is stored as 512, and large sizes still fit the
    // signed 32-bit field.
    videoMemory_ = static_cast<std::int32_t>(system_->GetLocalVideoMemory(0) >> 20);
    return true;
}

} // namespace Magic::RenderCore
