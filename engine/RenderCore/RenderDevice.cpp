// The shared part of the render device: registry, declaration cache, shader
// override, default render states, and the current device.
#include "engine/RenderCore/RenderDevice.h"

#include <algorithm>
#include <atomic>

#include "engine/Base/ResourceRegistry.h"
#include "engine/RenderCore/RenderTables.h"
#include "engine/RenderCore/Resource.h"
#include "engine/RenderCore/VertexDeclarationCache.h"

namespace Magic::RenderCore {

namespace {

// Read by resource constructors on loading threads as well.
std::atomic<RenderDevice*> currentDevice{nullptr};

} // namespace

RenderDevice::RenderDevice()
    : registry_(std::make_unique<Base::ResourceRegistry>()),
      declarationCache_(std::make_unique<VertexDeclarationCache>()) {}

// Release() has already emptied the list in the usual case. When it has not, the derived part is
// gone by now, so a callback run from here cannot use operations that only the derived class
// implements.
RenderDevice::~RenderDevice() { RunReleaseCallbacks(); }

void RenderDevice::AddReleaseCallback(ReleaseCallback callback, void* user) {
    if (!callback) return;
    for (const auto& entry : releaseCallbacks_)
        if (entry.first == callback && entry.second == user) return;
    releaseCallbacks_.emplace_back(callback, user);
}

void RenderDevice::RunReleaseCallbacks() {
    // Taken first: a callback may register again (with a device made anew).
    std::vector<std::pair<ReleaseCallback, void*>> callbacks = std::move(releaseCallbacks_);
    // A moved-from vector has no promised contents, so it is emptied explicitly before callbacks
    // can add to it.
    releaseCallbacks_.clear();
    for (const auto& [callback, user] : callbacks)
        callback(this, user);
}

// The cache is moved out before it is destroyed, so GetVertexDeclaration() returns null meanwhile.
// The mutex is taken after that: it is not recursive, and a resource unregistering during the
// cache's destruction would deadlock on it.
void RenderDevice::Release() {
    RunReleaseCallbacks();
    std::unique_ptr<VertexDeclarationCache> cache = std::move(declarationCache_);
    cache.reset(); // the declarations release their GPU objects through this device
    std::lock_guard<std::mutex> hold(registryMutex_);
    registry_.reset();
}

void RenderDevice::RegisterResource(Resource* resource) {
    std::lock_guard<std::mutex> hold(registryMutex_);
    if (registry_ && resource) registry_->Register(resource->GetType(), resource);
}

// The list is chosen by GetType(), so a resource must report the same type here as when it was
// registered.
void RenderDevice::UnregisterResource(Resource* resource) {
    std::lock_guard<std::mutex> hold(registryMutex_);
    if (registry_ && resource) registry_->Unregister(resource->GetType(), resource);
}

std::size_t RenderDevice::CountResources(std::int32_t type) const {
    std::lock_guard<std::mutex> hold(registryMutex_);
    return registry_ ? registry_->GetList(type).size() : 0;
}

bool RenderDevice::IsRegistered(const Resource* resource) const {
    std::lock_guard<std::mutex> hold(registryMutex_);
    if (!registry_ || !resource) return false;
    const auto& list = registry_->GetList(resource->GetType());
    return std::find(list.begin(), list.end(), resource) != list.end();
}

VertexDeclaration* RenderDevice::GetVertexDeclaration(const VertexElement* elements, std::int32_t count) {
    return declarationCache_ ? declarationCache_->Get(elements, count) : nullptr;
}

// The pair is set before the depth rises because the Direct3D 9 device ignores shader changes
// while the depth is above 0. A nested push therefore raises the depth from 1 to 2 but leaves the
// outer pair bound.
void RenderDevice::PushShaderOverride(const ShaderPair& pair) {
    SetShaderPair(pair);
    ++shaderOverrideDepth_;
}

void RenderDevice::PopShaderOverride() {
    // Lowered first so that the clear takes effect at depth 0. Going from 2 to 1 the clear is
    // ignored and the outer pair stays.
    --shaderOverrideDepth_;
    ClearShaders();
}

bool RenderDevice::IsShaderOverridden() { return shaderOverrideDepth_ > 0; }

void RenderDevice::SetDefaultRenderStates() {
    for (std::int32_t state = 0; state < kRenderStateCount; ++state)
        SetRenderState(static_cast<RenderState>(state), Tables::kRenderStates[state].defaultValue);
}

bool SetCurrentRenderDevice(RenderDevice* device) {
    RenderDevice* expected = nullptr;
    // The device is published before Initialise() runs, so objects made during it already find it
    // as current.
    if (!device || !currentDevice.compare_exchange_strong(expected, device)) return false;
    device->Initialise();
    return true;
}

RenderDevice* GetCurrentRenderDevice() { return currentDevice.load(); }

void DestroyCurrentRenderDevice() {
    RenderDevice* device = currentDevice.load();
    if (!device) return;
    // The device stays current while it releases, because buffers look it up through
    // GetCurrentRenderDevice() to free their GPU objects.
    device->Release();
    currentDevice.store(nullptr);
}

} // namespace Magic::RenderCore
