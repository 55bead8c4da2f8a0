// The graphics system: the GPU stand-in's system object (adapters, device
// creation) and the desktop's display mode, taken when it is made. The shell
// makes one before the render device and destroys it at shutdown.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/RenderCore/RenderTypes.h"

namespace platform::gpu {
class System;
enum class Backend;
} // namespace platform::gpu

namespace Magic::RenderCore {

class GraphicsSystem {
public:
    virtual ~GraphicsSystem() = default;
    virtual std::int32_t GetDesktopWidth() const = 0;
    virtual std::int32_t GetDesktopHeight() const = 0;
    virtual PixelFormat GetDesktopFormat() const = 0;
    // True for a 16:9 desktop.
    virtual bool IsWide() const = 0;
    virtual float GetRefreshRate() const = 0;
};

// Owns the GPU stand-in's system object.
class D3DSystemBase : public GraphicsSystem {
public:
    ~D3DSystemBase() override;
    platform::gpu::System* GetSystem() const { return system_.get(); }

protected:
    explicit D3DSystemBase(std::unique_ptr<platform::gpu::System> system);

private:
    std::unique_ptr<platform::gpu::System> system_;
};

class D3DSystem final : public D3DSystemBase {
public:
    // On the default backend (OpenGL unless chosen otherwise).
    D3DSystem();
    explicit D3DSystem(platform::gpu::Backend backend);
    // On a system object made elsewhere (a configured recording system).
    explicit D3DSystem(std::unique_ptr<platform::gpu::System> system);
    ~D3DSystem() override;

    std::int32_t GetDesktopWidth() const override { return static_cast<std::int32_t>(width_); }
    std::int32_t GetDesktopHeight() const override { return static_cast<std::int32_t>(height_); }
    PixelFormat GetDesktopFormat() const override;
    bool IsWide() const override;
    float GetRefreshRate() const override { return static_cast<float>(refreshRate_); }

    // The graphics system made last and not yet destroyed, or null.
    static D3DSystem* GetInstance();

private:
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint32_t refreshRate_ = 0;
    std::uint32_t format_ = 0;
};

} // namespace Magic::RenderCore
