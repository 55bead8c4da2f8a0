// Vertex buffer creation, locking and release through the render device.
#include "engine/RenderCore/VertexBuffer.h"

#include "engine/RenderCore/RenderDevice.h"
#include "platform/gpu/gpu_objects.h"

namespace Magic::RenderCore {

// Holds vertex data in a GPU buffer that either the render device made, through Create, or someone
// else owns, through AttachExternal. The external_ flag records which, and Unload reads it to
// decide whether the device is told of the release. After Unload the object can take a new buffer
// by either way.
VertexBuffer::VertexBuffer() : Resource(kResourceVertexBuffer) { SetPool(ResourcePool::Managed); }

VertexBuffer::~VertexBuffer() { Unload(); }

platform::gpu::VertexBuffer* VertexBuffer::GetGpuBuffer() const {
    return static_cast<platform::gpu::VertexBuffer*>(GetGpuObject());
}

bool VertexBuffer::Create(const void* data, std::int32_t count, std::int32_t stride, PrimitiveType primitiveType) {
    RenderDevice* device = GetCurrentRenderDevice();
    if (!device || IsValid() || count <= 0 || stride <= 0) return false;
    // The description is written only after the device succeeds, so a failed Create leaves count,
    // stride and memory size unchanged.
    if (!device->CreateVertexBuffer(this, data, count, stride, 2)) return false;
    primitiveType_ = primitiveType;
    count_ = count;
    stride_ = stride;
    SetPool(ResourcePool::SystemMemory);
    return true;
}

bool VertexBuffer::Lock(void** out, std::int32_t offset, std::int32_t size, LockMode mode) {
    RenderDevice* device = GetCurrentRenderDevice();
    return device && IsValid() && device->LockVertexBuffer(this, out, offset, size, mode);
}

void VertexBuffer::Unlock() {
    if (RenderDevice* device = GetCurrentRenderDevice(); device && IsValid()) device->UnlockVertexBuffer(this);
}

void VertexBuffer::Unload() {
    // An external buffer was not made by the device, so only the object reference is let go below.
    if (IsValid() && !external_)
        if (RenderDevice* device = GetCurrentRenderDevice()) device->ReleaseVertexBuffer(this);
    ReleaseGpuObject();
    primitiveType_ = PrimitiveType::TriangleList;
    count_ = 0;
    stride_ = 0;
    external_ = 0;
    SetPool(ResourcePool::Default);
}

void VertexBuffer::AttachExternal(platform::gpu::VertexBuffer* buffer, std::int32_t count, std::int32_t stride) {
    // Takes a reference of its own for AdoptGpuObject, leaving the caller's with the caller.
    if (buffer) buffer->AddRef();
    AdoptGpuObject(buffer);
    count_ = count;
    stride_ = stride;
    external_ = 1;
}

} // namespace Magic::RenderCore
