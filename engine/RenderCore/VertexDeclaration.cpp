// Building vertex declarations from element lists.
#include "engine/RenderCore/VertexDeclaration.h"

#include "engine/RenderCore/RenderDevice.h"
#include "platform/gpu/gpu_objects.h"

namespace Magic::RenderCore {

// Turns an element list into a GPU declaration plus per-stream strides. Build starts from Clear
// and falls back to it on failure, so the object ends up either complete or empty.
VertexDeclaration::~VertexDeclaration() { Clear(); }

void VertexDeclaration::AdoptGpuDeclaration(platform::gpu::VertexDeclaration* adopted) {
    platform::gpu::VertexDeclaration* old = declaration_;
    declaration_ = adopted;
    if (old) old->Release();
}

void VertexDeclaration::Clear() {
    elements_.clear();
    streamCount_ = 0;
    for (std::int32_t& stride : streamStride_) stride = 0;
    if (!declaration_) return;
    if (RenderDevice* device = GetCurrentRenderDevice())
        device->ReleaseVertexDeclaration(this);
    AdoptGpuDeclaration(nullptr);
}

bool VertexDeclaration::Build(const VertexElement* elements) {
    // This empties elements_, so the argument must not point into this declaration's own list.
    Clear();
    if (!elements) return false;
    for (std::int32_t i = 0; i < kMaxElements; ++i) {
        const VertexElement& e = elements[i];
        elements_.push_back(e);
        if (e.stream == kVertexElementEnd) break;
        // Strides add up type sizes and ignore offsets: types of 12 and 8 bytes give 20. Elements
        // of other streams stay listed without a stride.
        if (e.stream >= 0 && e.stream < kStrideStreams) streamStride_[e.stream] += DeclTypeSize(e.type);
    }
    // Counts streams in use, not the highest index: streams 0 and 2 give 2.
    for (std::int32_t stride : streamStride_)
        if (stride > 0) ++streamCount_;
    RenderDevice* device = GetCurrentRenderDevice();
    if (!device || !device->CreateVertexDeclaration(this, elements_.data())) {
        Clear();
        return false;
    }
    return true;
}

std::int32_t VertexDeclaration::GetStride(std::int32_t stream) const {
    return stream >= 0 && stream < kStrideStreams ? streamStride_[stream] : 0;
}

} // namespace Magic::RenderCore
