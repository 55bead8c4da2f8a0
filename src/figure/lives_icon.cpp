// The lives icon lists. The lists live in the low arena (their entries' name
// fields are 32-bit), made the first time a kind asks for its list.
#include "src/figure/lives_icon.h"

#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kIconKinds = 17;
constexpr int kNameSize = 16;

struct IconList {
    qzTexList list;
    qzTexName entry;
    char name[kNameSize];
};

IconList* g_lists[kIconKinds];

// The kind whose list a kind uses.
int SharedKind(int kind) {
    switch (kind) {
    case 6: return 2;
    case 7: return 3;
    case 9: return 0;
    case 10: return 1;
    case 11: return 8;
    default: return kind;
    }
}

} // namespace

qzTexList* LivesIconTexList(int kind) {
    if (kind < 0 || kind >= kIconKinds) return nullptr;
    const int own = SharedKind(kind);
    if (!g_lists[own]) {
        auto* icon = static_cast<IconList*>(MemCallocTagged(1, sizeof(IconList), "lives_icon", __LINE__));
        if (!icon) return nullptr;
        std::snprintf(icon->name, sizeof icon->name, "zanki_%02d", own);
        icon->entry.name = icon->name;
        icon->entry.texture.raw = 0xFFFFFFFFu;  // no global texture id
        icon->list.textures = &icon->entry;
        icon->list.count = 1;
        g_lists[own] = icon;
    }
    return &g_lists[own]->list;
}
