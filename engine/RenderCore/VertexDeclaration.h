// A vertex layout: the engine's element list, the bytes per vertex of
// streams 0 to 2, and the GPU declaration made from it. Declarations are not
// registered resources; the device shares them through its declaration cache.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/RenderCore/RenderTypes.h"

namespace platform::gpu {
class VertexDeclaration;
}

namespace Magic::RenderCore {

class VertexDeclaration {
public:
    static constexpr std::int32_t kMaxElements = 64;
    static constexpr std::int32_t kStrideStreams = 3;

    VertexDeclaration() = default;
    VertexDeclaration(const VertexDeclaration&) = delete;
    VertexDeclaration& operator=(const VertexDeclaration&) = delete;
    ~VertexDeclaration();

    // Copies the elements up to and including the end element (at most 64),
    // adds up the strides and makes the GPU declaration; false (and an empty
    // declaration) when the device cannot make it.
    bool Build(const VertexElement* elements);
    // Empties the list and strides and releases the GPU declaration.
    void Clear();

    std::int32_t GetStride(std::int32_t stream) const;
    std::int32_t GetStreamCount() const { return streamCount_; }
    const std::vector<VertexElement>& GetElements() const { return elements_; }
    bool HasDeclaration() const { return declaration_ != nullptr; }

    platform::gpu::VertexDeclaration* GetGpuDeclaration() const { return declaration_; }
    // Takes over one reference to `adopted`, dropping the one held before.
    void AdoptGpuDeclaration(platform::gpu::VertexDeclaration* adopted);

private:
    std::vector<VertexElement> elements_;
    platform::gpu::VertexDeclaration* declaration_ = nullptr;
    std::int32_t streamCount_ = 0;
    std::int32_t streamStride_[kStrideStreams] = {};
};

} // namespace Magic::RenderCore
