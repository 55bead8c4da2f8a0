// The depth-ordered picture list: a singly linked list kept sorted by depth,
// its nodes taken from a fixed pool so that a frame's pictures cost no
// allocation.
#include "src/frontend/menu_picture_list.h"

#include "graphics/screen/qxv_screen.h"

#include <cstdint>

namespace {

// Moves nodes between two chains through one fixed array: a free chain and a waiting chain sorted
// by rising depth. Adding takes a free node and links it in at its depth; flushing draws from the
// front up to a limit and gives the nodes back, as clearing does without drawing. The count
// changes along with the waiting chain.
struct PictureRequest {
    float x, y, width, height, depth;
    QXVTexBinding* picture;
    float u0, v0, u1, v1;
    std::uint32_t colour;
};

struct PictureNode {
    PictureRequest request;
    PictureNode* next;
};

PictureNode g_pool[kPictureListCapacity];
PictureNode* g_free = nullptr;
PictureNode* g_head = nullptr;
bool g_poolReady = false;
int g_count = 0;

void PoolInit() {
    if (g_poolReady) return;
    for (int i = 0; i < kPictureListCapacity; ++i)
        g_pool[i].next = i + 1 < kPictureListCapacity ? &g_pool[i + 1] : nullptr;
    g_free = &g_pool[0];
    g_poolReady = true;
}

} // namespace

int PictureListAdd(float x, float y, float width, float height, float depth, QXVTexBinding* picture,
                   float u0, float v0, float u1, float v1) {
    PoolInit();
    PictureNode* node = g_free;
    if (!node) return 0;
    g_free = node->next;
    node->request = {x, y, width, height, depth, picture, u0, v0, u1, v1, 0xFFFFFFFFu};
    // Walking the links rather than the nodes makes the head no special case. Equal depths are
    // passed over, so pictures of the same depth are drawn in the order they were added.
    PictureNode** link = &g_head;
    while (*link && !((*link)->request.depth > depth)) link = &(*link)->next;
    node->next = *link;
    *link = node;
    ++g_count;
    return 1;
}

void PictureListFlushBelow(float spriteDepth) {
    // Testing -1 first avoids a division by zero. A sprite depth of -11 gives -1 / -10 = 0.1, so
    // only pictures with a depth under 0.1 are drawn.
    const float limit = spriteDepth == -1.0f ? 10000.0f : -1.0f / (spriteDepth + 1.0f);
    while (g_head && g_head->request.depth < limit) {
        PictureNode* node = g_head;
        const PictureRequest& r = node->request;
        QXVDrawSprite2D(r.picture, r.x, r.y, r.width, r.height, r.depth, r.u0, r.v0, r.u1, r.v1, r.colour);
        // The node is relinked only after drawing, because r still refers to its contents.
        g_head = node->next;
        node->next = g_free;
        g_free = node;
        --g_count;
    }
}

void PictureListClear() {
    PoolInit();
    while (g_head) {
        PictureNode* node = g_head;
        g_head = node->next;
        node->next = g_free;
        g_free = node;
    }
    g_count = 0;
}

int PictureListCount() { return g_count; }
