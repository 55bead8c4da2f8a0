// The graphics system object and the desktop mode it reports.
#include "engine/RenderCore/D3DSystem.h"

#include <atomic>
#include <cmath>

#include "engine/RenderCore/RenderTables.h"
#include "platform/gpu/gpu_device.h"

namespace Magic::RenderCore {

namespace {

// Wraps the platform's graphics system and remembers the desktop mode of adapter 0 as read at
// construction. Each new D3DSystem stores itself here, so GetInstance returns the latest one, or
// null once that one is destroyed.
std::atomic<D3DSystem*> instance{nullptr};

} // namespace

D3DSystemBase::D3DSystemBase(std::unique_ptr<platform::gpu::System> system) : system_(std::move(system)) {}

D3DSystemBase::~D3DSystemBase() = default;

D3DSystem::D3DSystem() : D3DSystem(platform::gpu::CreateSystem()) {}

D3DSystem::D3DSystem(platform::gpu::Backend backend) : D3DSystem(platform::gpu::CreateSystem(backend)) {}

D3DSystem::D3DSystem(std::unique_ptr<platform::gpu::System> system) : D3DSystemBase(std::move(system)) {
    platform::gpu::DisplayMode mode;
    if (GetSystem() && platform::gpu::Succeeded(GetSystem()->GetAdapterDisplayMode(0, &mode))) {
        width_ = mode.width;
        height_ = mode.height;
        refreshRate_ = mode.refreshRate;
        format_ = static_cast<std::uint32_t>(mode.format);
    }
    instance.store(this);
}

D3DSystem::~D3DSystem() {
    D3DSystem* self = this;
    // Clears the pointer only if it still names this object: with A made before B, destroying A
    // leaves B in place. The local copy is needed because a failed exchange overwrites it.
    instance.compare_exchange_strong(self, nullptr);
}

D3DSystem* D3DSystem::GetInstance() { return instance.load(); }

PixelFormat D3DSystem::GetDesktopFormat() const {
    return static_cast<PixelFormat>(Tables::kPixelFormat.Reverse(format_));
}

bool D3DSystem::IsWide() const {
    if (height_ == 0) return false;
    const float ratio = static_cast<float>(width_) / static_cast<float>(height_);
    // True only for 16:9: 1920 by 1080 passes, while 1366 by 768 gives about 1.77865 and fails.
    return std::fabs(ratio - 1.7777778f) <= 0.00001f;
}

} // namespace Magic::RenderCore
