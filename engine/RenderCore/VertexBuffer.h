// The engine's vertex buffer: vertex count, stride and the primitive type its
// vertices make, with the GPU buffer the render device made for it.
#pragma once
#include <cstdint>

#include "engine/RenderCore/Resource.h"

namespace platform::gpu {
class VertexBuffer;
}

namespace Magic::RenderCore {

class VertexBuffer : public Resource {
public:
    VertexBuffer();
    ~VertexBuffer() override;

    std::int32_t GetMemorySize() const override { return count_ * stride_; }
    bool IsValid() const override { return GetGpuObject() != nullptr; }

    // A static buffer of `count` vertices of `stride` bytes, filled from `data`
    // when given. Needs a buffer without a GPU object.
    bool Create(const void* data, std::int32_t count, std::int32_t stride, PrimitiveType primitiveType);
    bool Lock(void** out, std::int32_t offset, std::int32_t size, LockMode mode);
    void Unlock();
    // Releases the GPU buffer (unless it is external) and clears the description.
    void Unload();

    PrimitiveType GetPrimitiveType() const { return primitiveType_; }
    void SetPrimitiveType(PrimitiveType type) { primitiveType_ = type; }
    std::int32_t GetCount() const { return count_; }
    std::int32_t GetStride() const { return stride_; }
    bool IsExternal() const { return external_ != 0; }
    // Uses a GPU buffer that belongs to someone else (one reference is taken).
    void AttachExternal(platform::gpu::VertexBuffer* buffer, std::int32_t count, std::int32_t stride);

    platform::gpu::VertexBuffer* GetGpuBuffer() const;

private:
    PrimitiveType primitiveType_ = PrimitiveType::TriangleList;
    std::int32_t count_ = 0;
    std::int32_t stride_ = 0;
    std::uint8_t external_ = 0;
};

} // namespace Magic::RenderCore
