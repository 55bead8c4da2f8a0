// The render device's shared vertex declarations: one per distinct element
// list, made on first request and kept until the device is released.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/RenderCore/RenderTypes.h"

namespace Magic::RenderCore {

class VertexDeclaration;

class VertexDeclarationCache {
public:
    VertexDeclarationCache() = default;
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;
    ~VertexDeclarationCache();

    // The declaration of the first `count` elements (at most 64): the cached
    // one for an equal list, else a new one built now. Null when the list is
    // empty or the declaration cannot be built (nothing is kept then).
    VertexDeclaration* Get(const VertexElement* elements, std::int32_t count);
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::int32_t count;
        VertexElement elements[64];
        VertexDeclaration* declaration;
    };
    std::vector<Entry> entries_;
};

} // namespace Magic::RenderCore
