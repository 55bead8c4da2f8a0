// The engine's index buffer: index count and size (2 or 4 bytes) with the GPU
// buffer the render device made for it.
#pragma once
#include <cstdint>

#include "engine/RenderCore/Resource.h"

namespace platform::gpu {
class IndexBuffer;
}

namespace Magic::RenderCore {

class IndexBuffer : public Resource {
public:
    IndexBuffer();
    ~IndexBuffer() override;

    std::int32_t GetMemorySize() const override { return count_ * indexSize_; }
    bool IsValid() const override { return GetGpuObject() != nullptr; }

    // A static buffer of `count` indices of 2 or 4 bytes, filled from `data`
    // when given. Needs a buffer without a GPU object.
    bool Create(const void* data, std::int32_t count, std::int32_t indexSize);
    bool Lock(void** out, std::int32_t offset, std::int32_t size, LockMode mode);
    void Unlock();
    // Releases the GPU buffer (unless it is external) and clears the description.
    void Unload();

    std::int32_t GetCount() const { return count_; }
    std::int32_t GetIndexSize() const { return indexSize_; }
    bool IsExternal() const { return external_ != 0; }

    platform::gpu::IndexBuffer* GetGpuBuffer() const;

private:
    std::int32_t count_ = 0;
    std::int32_t indexSize_ = 0;
    std::uint8_t external_ = 0;
};

} // namespace Magic::RenderCore
