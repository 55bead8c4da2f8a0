// A render device on the recording backend, made as the shell makes it (a
// graphics system, CreateRenderDevice, SetCurrentRenderDevice; released and
// forgotten at the end), and the shell's lost and reset callbacks.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/RenderCore/D3DSystem.h"
#include "engine/RenderCore/RenderDeviceD3D9.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/recording_device.h"

namespace rendertest {

inline Magic::RenderCore::RenderDeviceDesc Desc(int width = 640, int height = 480) {
    Magic::RenderCore::RenderDeviceDesc desc;
    desc.colorFormat = Magic::RenderCore::PixelFormat::A8R8G8B8;
    desc.depthFormat = Magic::RenderCore::PixelFormat::D24S8;
    desc.width = width;
    desc.height = height;
    desc.vsync = 1;
    return desc;
}

// The shell's device-lost and device-reset callbacks: release the default-pool
// objects before the reset (unless told not to, to show why they must) and
// rebuild them after. Each call is noted in `log` when one is given.
class ShellLost final : public Magic::RenderCore::RenderDevice::OnDeviceLostFunc {
public:
    ShellLost(Magic::RenderCore::RenderDevice* device, bool release = true, std::vector<std::string>* log = nullptr)
        : device_(device), release_(release), log_(log) {}
    int Invoke() override {
        if (log_) log_->push_back("lost");
        if (release_) device_->OnDeviceLost();
        return 1;
    }

private:
    Magic::RenderCore::RenderDevice* device_;
    bool release_;
    std::vector<std::string>* log_;
};

class ShellReset final : public Magic::RenderCore::RenderDevice::OnDeviceResetFunc {
public:
    explicit ShellReset(Magic::RenderCore::RenderDevice* device, std::vector<std::string>* log = nullptr)
        : device_(device), log_(log) {}
    int Invoke() override {
        if (log_) log_->push_back("reset");
        device_->OnDeviceReset();
        return 1;
    }

private:
    Magic::RenderCore::RenderDevice* device_;
    std::vector<std::string>* log_;
};

class RenderDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        system_ = std::make_unique<Magic::RenderCore::D3DSystem>(platform::gpu::Backend::Recording);
        Configure(Recording());
        device_.reset(Magic::RenderCore::CreateRenderDevice(Desc()));
        ASSERT_TRUE(Magic::RenderCore::SetCurrentRenderDevice(device_.get()));
        ASSERT_NE(gpu(), nullptr);
    }

    void TearDown() override {
        Magic::RenderCore::DestroyCurrentRenderDevice();
        device_.reset();
        system_.reset();
    }

    // Adjusts the recording system before the device is made.
    virtual void Configure(platform::gpu::RecordingSystem*) {}

    platform::gpu::RecordingSystem* Recording() const {
        return static_cast<platform::gpu::RecordingSystem*>(system_->GetSystem());
    }
    platform::gpu::RecordingDevice* gpu() const {
        return static_cast<platform::gpu::RecordingDevice*>(device_->GetD3DDevice());
    }
    Magic::RenderCore::RenderDeviceD3D9* device() const {
        return static_cast<Magic::RenderCore::RenderDeviceD3D9*>(device_.get());
    }

    std::unique_ptr<Magic::RenderCore::D3DSystem> system_;
    std::unique_ptr<Magic::RenderCore::RenderDevice> device_;
};

} // namespace rendertest
