// Index buffer creation, locking and release through the render device.
#include "engine/RenderCore/IndexBuffer.h"

#include "engine/RenderCore/RenderDevice.h"
#include "platform/gpu/gpu_objects.h"

namespace Magic::RenderCore {

// The resource kind goes to the base constructor; the counts start at zero, so GetMemorySize() is
// 0 until Create() succeeds.
IndexBuffer::IndexBuffer() : Resource(kResourceIndexBuffer) {}

IndexBuffer::~IndexBuffer() { Unload(); }

platform::gpu::IndexBuffer* IndexBuffer::GetGpuBuffer() const {
    return static_cast<platform::gpu::IndexBuffer*>(GetGpuObject());
}

// A buffer that already has a GPU object is refused, so call Unload() before creating again. The
// description is stored after the device succeeded; a failed call leaves it as it was.
bool IndexBuffer::Create(const void* data, std::int32_t count, std::int32_t indexSize) {
    RenderDevice* device = GetCurrentRenderDevice();
    if (!device || IsValid() || count <= 0 || (indexSize != 2 && indexSize != 4)) return false;
    if (!device->CreateIndexBuffer(this, data, count, indexSize, 1)) return false;
    count_ = count;
    indexSize_ = indexSize;
    return true;
}

bool IndexBuffer::Lock(void** out, std::int32_t offset, std::int32_t size, LockMode mode) {
    RenderDevice* device = GetCurrentRenderDevice();
    return device && IsValid() && device->LockIndexBuffer(this, out, offset, size, mode);
}

void IndexBuffer::Unlock() {
    if (RenderDevice* device = GetCurrentRenderDevice(); device && IsValid()) device->UnlockIndexBuffer(this);
}

void IndexBuffer::Unload() {
    // The explicit ReleaseGpuObject() below also covers the case where no device is current, so
    // the description is not cleared while IsValid() still holds.
    if (IsValid() && !external_)
        if (RenderDevice* device = GetCurrentRenderDevice()) device->ReleaseIndexBuffer(this);
    ReleaseGpuObject();
    count_ = 0;
    indexSize_ = 0;
    external_ = 0;
    SetPool(ResourcePool::Default);
}

} // namespace Magic::RenderCore
