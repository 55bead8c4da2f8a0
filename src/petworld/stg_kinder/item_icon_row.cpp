// The item icon row: textures 3 to 6 of "AL_COMMON_TEX" by category, each a
// whole texture on a billboard quad of the 2D screen.
#include "src/petworld/stg_kinder/item_icon_row.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/texture/qz_texlist.h"
#include "src/petworld/garden_save/black_market_stock.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/world/pet_state.h"

#include <cstring>

// Draws one small icon for each queued market item, in a row across the 2D screen.
// AL_ItemIconDisplay checks the shown flag, then the row draw checks the stage kind, the queue and
// the texture list before it touches any draw state. Positions come from the shared
// AL_ItemIconPlace, which holds zeros until AL_ItemIconLayoutReset fills it. That reset has to
// come before the first draw, because the draw divides by the depth.
AL_ItemIconLayout AL_ItemIconPlace;
std::int32_t AL_ItemIconRowShown;

namespace {

constexpr AL_ItemIconLayout kDefaultPlace = {64.0f, 424.0f, 40.0f, 0.0f, 16.0f, 16.0f, -1.5f};

qzTexList* CommonList() {
    // An entry without a list ends the table, so entries after it are not searched. An entry
    // without a name is only passed over.
    for (const PetTexEntry& e : AL_TexListRegistry[0]) {
        if (!e.list) break;
        if (e.name && std::strcmp(e.name, "AL_COMMON_TEX") == 0) return e.list;
    }
    return nullptr;
}

} // namespace

const AL_ItemInfo* AL_GetItemInfo(AL_ItemKey key) {
    if (key.category < 0 || key.category >= kItemCategories) return nullptr;
    const AL_ItemCategory& c = AL_ItemTable[key.category];
    if (!c.rows || key.index < 0 || key.index >= c.count) return nullptr;
    return &c.rows[key.index];
}

void AL_ItemIconLayoutReset() {
    AL_ItemIconPlace = kDefaultPlace;
}

int AL_ItemIconTexture(int category) {
    switch (category) {
    case kItemEgg:
        return 4;
    case kItemFruit:
        return 5;
    case kItemSeed:
        return 3;
    default:
        return 6;
    }
}

bool AL_ItemIconStageShows(int kind) {
    // Leaves kinds 1, 2, 3, 6 and 7.
    return kind >= 1 && kind <= 7 && kind != 4 && kind != 5;
}

void AL_ItemIconQuad(int i, AL_ItemIconRect* out) {
    const AL_ItemIconLayout& p = AL_ItemIconPlace;
    // With the default place icon 2 is centred at x = 64 + 2 * 40 = 144, so its quad runs from 128
    // to 160.
    const float x = p.x + p.stepX * static_cast<float>(i);
    const float y = p.y + p.stepY * static_cast<float>(i);
    *out = {x - p.halfWidth, y - p.halfHeight, x + p.halfWidth, y + p.halfHeight};
}

void AL_ItemIconRowDraw() {
    if (!AL_ItemIconStageShows(AL_GetStageKind())) return;
    const AL_BlackMarketQueue& queue = AL_BlackMarketQueueNow;
    if (queue.count <= 0) return;
    qzTexList* list = CommonList();
    if (!list) return;
    qzScreenMatrixSet(1);
    qzBillboardColor = 0xFFFFFFFFu;
    qzTexListSetCurrent(list);
    // Items queued beyond kBagItems get no icon.
    const int n = queue.count < kBagItems ? queue.count : kBagItems;
    for (int i = 0; i < n; ++i) {
        qzTextureSelect(AL_ItemIconTexture(queue.items[i].category), 1, 1, 0);
        AL_ItemIconRect r;
        AL_ItemIconQuad(i, &r);
        AL_MenuBillboard(r.x0, r.y0, r.x1, r.y1, 0.0f, 0.0f, 1.0f, 1.0f, -1.0f / AL_ItemIconPlace.depth);
    }
}

void AL_ItemIconDisplay(Task*) {
    if (AL_ItemIconRowShown) AL_ItemIconRowDraw();
}
