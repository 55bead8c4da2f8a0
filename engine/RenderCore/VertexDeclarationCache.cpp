// Lookup and building of shared vertex declarations.
#include "engine/RenderCore/VertexDeclarationCache.h"

#include "engine/RenderCore/VertexDeclaration.h"

namespace Magic::RenderCore {

namespace {

// Elements match when every field does. (Packing the fields into one 32-bit
// key, as a quicker test would, lets different lists collide.)
bool Same(const VertexElement& a, const VertexElement& b) {
    return a.stream == b.stream && a.offset == b.offset && a.type == b.type && a.method == b.method &&
           a.usage == b.usage && a.usageIndex == b.usageIndex;
}

} // namespace

VertexDeclarationCache::~VertexDeclarationCache() {
    for (Entry& entry : entries_) delete entry.declaration;
}

VertexDeclaration* VertexDeclarationCache::Get(const VertexElement* elements, std::int32_t count) {
    if (!elements || count <= 0) return nullptr;
    if (count > 64) count = 64;
    for (const Entry& entry : entries_) {
        if (entry.count != count) continue;
        bool same = true;
        for (std::int32_t i = 0; i < count && same; ++i) same = Same(entry.elements[i], elements[i]);
        if (same) return entry.declaration;
    }
    Entry entry{};
    entry.count = count;
    for (std::int32_t i = 0; i < count; ++i) entry.elements[i] = elements[i];
    // Build reads up to an end element; make sure the copy has one.
    std::vector<VertexElement> list(elements, elements + count);
    if (list.back().stream != kVertexElementEnd) list.push_back(kVertexElementListEnd);
    auto* declaration = new VertexDeclaration;
    // A list the device refuses is not kept: caching an empty declaration
    // would bind none on every draw anyway, and a later request (after a
    // device reset, say) gets a fresh try.
    if (!declaration->Build(list.data())) {
        delete declaration;
        return nullptr;
    }
    entry.declaration = declaration;
    entries_.push_back(entry);
    return declaration;
}

} // namespace Magic::RenderCore
