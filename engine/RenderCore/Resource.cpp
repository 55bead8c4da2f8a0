// Registration and GPU-object ownership of engine resources.
#include "engine/RenderCore/Resource.h"

#include "engine/RenderCore/RenderDevice.h"
#include "platform/gpu/gpu_objects.h"

namespace Magic::RenderCore {

// Enters a resource in the current device's registry, takes it out again on destruction, and
// manages its one GPU reference; kResourceNone skips the registry.
Resource::Resource(std::int32_t type) : type_(type) {
    if (type_ != kResourceNone)
        if (RenderDevice* device = GetCurrentRenderDevice()) device->RegisterResource(this);
}

Resource::~Resource() {
    ReleaseGpuObject();
    if (type_ != kResourceNone)
        if (RenderDevice* device = GetCurrentRenderDevice()) device->UnregisterResource(this);
}

void Resource::AdoptGpuObject(platform::gpu::Object* adopted) {
    platform::gpu::Object* old = object_;
    // Stored before the old reference is released, so object_ does not point to a released object
    // meanwhile.
    object_ = adopted;
    if (old) old->Release();
}

} // namespace Magic::RenderCore
