// The ghost boss's own copy of its object tree.
#include "src/BossZarArud/bogy_model.h"

#include <cstring>
#include <initializer_list>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"

namespace {

// Builds a writable copy of an object tree in flat arrays and hands out its nodes by their source
// pointer. The node, model, source and polygon arrays share one index, so a source found at index
// i gives its copy at the same i. Creation counts the nodes, allocates the arrays and links the
// copies depth first. Polygon lists stay shared until BogyModelOwnPolygons replaces one, and
// BogyModelFree releases the arrays together with those lists.
constexpr const char* kSource = "bogy_model";
constexpr int kMaxNodes = 256;

// The depth limit, and the node limit checked along each sibling chain, bound the walk. A non-null
// root gives at least 1, so index 0 exists.
int Count(const qzObject* node, int depth) {
    int n = 0;
    for (; node && n < kMaxNodes && depth < 64; node = node->sibling.get())
        n += 1 + Count(node->child.get(), depth + 1);
    return n;
}

// Copies the subtree into the arrays from index `next`; returns the index of
// the copied node.
int CopyInto(BogyModel* m, const qzObject* node, int* next) {
    int first = -1, prev = -1;
    // The count check keeps the copy inside the arrays. Children are numbered before the next
    // sibling: a root with children A and C, where A has a child B, gives A 1, B 2 and C 3.
    for (; node && *next < m->count; node = node->sibling.get()) {
        const int i = (*next)++;
        m->sources[i] = node;
        m->nodes[i] = *node;
        // Links are cleared first and set only to copied nodes, so a copy cut short has null links
        // instead of pointers into the source tree.
        m->nodes[i].child = nullptr;
        m->nodes[i].sibling = nullptr;
        if (node->model) {
            // Only the record is copied; the lists it points to are still shared with the source.
            std::memcpy(&m->models[i], node->model.get(), sizeof(qzChunkModel));
            m->nodes[i].model = &m->models[i];
        }
        if (node->child) {
            const int c = CopyInto(m, node->child.get(), next);
            if (c >= 0) m->nodes[i].child = &m->nodes[c];
        }
        if (prev >= 0) m->nodes[prev].sibling = &m->nodes[i];
        if (first < 0) first = i;
        prev = i;
    }
    return first;
}

int IndexOf(const BogyModel* m, const qzObject* source) {
    if (!m || !source) return -1;
    for (int i = 0; i < m->count; ++i)
        if (m->sources[i] == source) return i;
    return -1;
}

} // namespace

BogyModel* BogyModelCopy(const qzObject* root) {
    if (!root) return nullptr;
    const int n = Count(root, 0);
    auto* m = static_cast<BogyModel*>(MemCallocTagged(1, sizeof(BogyModel), kSource, __LINE__));
    if (!m) return nullptr;
    m->count = n;
    m->nodes = static_cast<qzObject*>(MemCallocTagged(n, sizeof(qzObject), kSource, __LINE__));
    m->models = static_cast<qzChunkModel*>(MemCallocTagged(n, sizeof(qzChunkModel), kSource, __LINE__));
    m->sources = static_cast<const qzObject**>(MemCallocTagged(n, sizeof(qzObject*), kSource, __LINE__));
    m->ownPolys = static_cast<std::uint16_t**>(MemCallocTagged(n, sizeof(std::uint16_t*), kSource, __LINE__));
    // The release function accepts this half-built model, since it checks each array before using
    // or freeing it.
    if (!m->nodes || !m->models || !m->sources || !m->ownPolys) {
        BogyModelFree(m);
        return nullptr;
    }
    // Only the root's own siblings are left out: the tree is the root's subtree.
    qzObject rootOnly = *root;
    rootOnly.sibling = nullptr;
    int next = 0;
    m->sources[0] = root;
    m->nodes[0] = rootOnly;
    m->nodes[0].child = nullptr;
    next = 1;
    if (root->model) {
        std::memcpy(&m->models[0], root->model.get(), sizeof(qzChunkModel));
        m->nodes[0].model = &m->models[0];
    }
    if (root->child) {
        const int c = CopyInto(m, root->child.get(), &next);
        if (c >= 0) m->nodes[0].child = &m->nodes[c];
    }
    // Count also counted the root's siblings, so the used length can be smaller than the allocated
    // one.
    m->count = next;
    return m;
}

void BogyModelFree(BogyModel* m) {
    if (!m) return;
    // The lists must go before the array that holds their pointers.
    if (m->ownPolys)
        for (int i = 0; i < m->count; ++i)
            if (m->ownPolys[i]) GAME_FREE(m->ownPolys[i], kSource);
    for (void* block : {static_cast<void*>(m->nodes), static_cast<void*>(m->models), static_cast<void*>(m->sources),
                        static_cast<void*>(m->ownPolys)})
        if (block) GAME_FREE(block, kSource);
    GAME_FREE(m, kSource);
}

qzObject* BogyModelNode(BogyModel* m, const qzObject* source) {
    const int i = IndexOf(m, source);
    return i < 0 ? nullptr : &m->nodes[i];
}

qzChunkModel* BogyModelChunk(BogyModel* m, const qzObject* source) {
    const int i = IndexOf(m, source);
    return i < 0 || !m->nodes[i].model ? nullptr : &m->models[i];
}

// Call this before writing to the polygon list. A second call returns true and keeps the existing
// copy, with whatever was written into it.
bool BogyModelOwnPolygons(BogyModel* m, const qzObject* source) {
    const int i = IndexOf(m, source);
    if (i < 0 || !m->nodes[i].model || !m->models[i].plist) return false;
    if (m->ownPolys[i]) return true;
    const std::size_t words = qzPolyListWords(m->models[i].plist.get());
    if (words == 0) return false;
    auto* copy = static_cast<std::uint16_t*>(MemAllocTagged(words * sizeof(std::uint16_t), kSource, __LINE__));
    if (!copy) return false;
    std::memcpy(copy, m->models[i].plist.get(), words * sizeof(std::uint16_t));
    // Recording the pointer is what lets BogyModelFree release the list.
    m->ownPolys[i] = copy;
    m->models[i].plist = copy;
    return true;
}
