// The sprite queue and the picture queue of the front end. Both are fixed
// arrays: a request copies what it needs (sprite, part, draw state) so callers
// may change their records after the call, and a frame costs no allocation.
// Requests beyond a queue's slots are refused rather than wrapping onto the
// frame's earlier requests.
#include "src/frontend/menu_sprite_queue.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "src/frontend/menu_picture_list.h"

namespace {

// One queued sprite. The copied sprite points at its own copy of the part,
// so it is drawn with part 0. The queue lives in the program image, below
// 4 GiB, as the sprite's 32-bit part pointer requires.
struct MenuSpriteEntry {
    qzSprite sprite;
    qzSpritePart part;
    float depth;
    std::int32_t flags;
    std::uint32_t materialWord;
    std::uint32_t andMask, orMask;
    float constantColor[4];
};

struct MenuSortPair {
    std::int32_t index;
    float depth;
};

struct MenuPictureSlot {
    float x, y, width, height, depth;
    QXVTexBinding* texture;
    float s0, t0, s1, t1;
    std::uint32_t colour;
};

MenuSpriteEntry g_sprites[kMenuSpriteQueueCapacity];
MenuSortPair g_sortTable[kMenuSpriteQueueCapacity];
int g_spriteCount = 0;

MenuPictureSlot g_pictures[kMenuPictureQueueCapacity];
int g_pictureCount = 0;

// Quicksort on the middle element's depth; equal depths keep no set order.
void SortByDepth(MenuSortPair* pairs, int lo, int hi) {
    while (lo < hi) {
        const float pivot = pairs[lo + (hi - lo) / 2].depth;
        int i = lo, j = hi;
        while (i <= j) {
            while (pairs[i].depth < pivot) ++i;
            while (pairs[j].depth > pivot) --j;
            if (i <= j) {
                const MenuSortPair t = pairs[i];
                pairs[i] = pairs[j];
                pairs[j] = t;
                ++i;
                --j;
            }
        }
        // Recurse into the smaller side so the stack stays shallow.
        if (j - lo < hi - i) {
            SortByDepth(pairs, lo, j);
            lo = i;
        } else {
            SortByDepth(pairs, i, hi);
            hi = j;
        }
    }
}

} // namespace

void MenuSpriteQueueAdd(const qzSprite* sprite, int part, float depth, int flags) {
    if (!(flags & kSpriteBlend)) {
        qzSpriteDraw(part, sprite, depth, flags);
        return;
    }
    if (g_spriteCount >= kMenuSpriteQueueCapacity) return;
    const qzSpritePart* parts = sprite->parts;
    if (!parts) return;
    MenuSpriteEntry& e = g_sprites[g_spriteCount];
    e.sprite = *sprite;
    e.part = parts[part];
    e.sprite.parts = &e.part;
    e.depth = depth;
    e.flags = flags;
    e.materialWord = qzCurrentMaterial ? qzCurrentMaterial->attr : 0;
    e.andMask = qzMaterialAndMask;
    e.orMask = qzMaterialOrMask;
    for (int i = 0; i < 4; ++i) e.constantColor[i] = ConstantColor[i];
    g_sortTable[g_spriteCount] = {g_spriteCount, depth};
    ++g_spriteCount;
}

void MenuSpriteQueueFlush() {
    if (g_spriteCount > 2) SortByDepth(g_sortTable, 0, g_spriteCount - 1);
    const std::uint32_t savedAnd = qzMaterialAndMask, savedOr = qzMaterialOrMask;
    for (int n = 0; n < g_spriteCount; ++n) {
        const MenuSpriteEntry& e = g_sprites[g_sortTable[n].index];
        PictureListFlushBelow(e.depth);
        if (qzCurrentMaterial) qzCurrentMaterial->attr = e.materialWord;
        for (int i = 0; i < 4; ++i) ConstantColor[i] = e.constantColor[i];
        qzMaterialAndMask = e.andMask;
        qzMaterialOrMask = e.orMask;
        qzSpriteDraw(0, &e.sprite, e.depth, e.flags);
    }
    PictureListFlushBelow(-1.0f);
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    for (float& c : ConstantColor) c = 0.0f;
    qzMaterialAndMask = savedAnd;
    qzMaterialOrMask = savedOr;
    g_spriteCount = 0;
}

void MenuSpriteQueueClear() { g_spriteCount = 0; }
int MenuSpriteQueueCount() { return g_spriteCount; }

const qzSprite* MenuSpriteQueueEntry(int i, int* flags) {
    if (i < 0 || i >= g_spriteCount) return nullptr;
    if (flags) *flags = g_sprites[i].flags;
    return &g_sprites[i].sprite;
}

void MenuPictureQueueAdd(QXVTexBinding* texture, float x, float y, float width, float height, float depth,
                         float s0, float t0, float s1, float t1, std::uint32_t colour) {
    if (g_pictureCount >= kMenuPictureQueueCapacity) return;
    g_pictures[g_pictureCount++] = {x, y, width, height, depth, texture, s0, t0, s1, t1, colour};
}

void MenuPictureQueueFlush() {
    for (int i = 0; i < g_pictureCount; ++i) {
        const MenuPictureSlot& p = g_pictures[i];
        QXVDrawSprite2D(p.texture, p.x, p.y, p.width, p.height, p.depth, p.s0, p.t0, p.s1, p.t1, p.colour);
    }
    g_pictureCount = 0;
}

void MenuPictureQueueClear() { g_pictureCount = 0; }
int MenuPictureQueueCount() { return g_pictureCount; }

void MenuPictureListAdd(float x, float y, float width, float height, float depth, QXVTexBinding* texture,
                        float u0, float v0, float u1, float v1) {
    PictureListAdd(x, y, width, height, depth, texture, u0, v0, u1, v1);
}

void MenuQueueDisplay() {
    MenuSpriteQueueFlush();
    MenuPictureQueueFlush();
}
