// The black market's screen: the dim overlay, the backdrops, the message
// window, the stock list with its models, the item panel, the room banner
// and the item icon row.
#include "src/petworld/stg_kinder/black_market_room.h"

#include "graphics/math/qz_matrix.h"
#include "port/app_shell.h"
#include "src/core/task.h"
#include "src/petworld/garden_save/black_market_stock.h"
#include "src/petworld/stg_kinder/item_icon_row.h"
#include "src/petworld/stg_kinder/kinder_draw.h"

namespace {

constexpr std::uint32_t kShopColour = 0x99282FFFu;
constexpr int kRows = 4;

// Our backdrop pieces on texture 0 of the sheet: two behind the message
// window and the menu, one behind the list, one behind the sell dialog.
constexpr KinderSpriteRect kBackdropA = {40, 440, 360, 430, 1288, 1784, 376, 968};
constexpr KinderSpriteRect kBackdropB = {392, 616, 100, 264, 1288, 1784, 376, 968};
constexpr KinderSpriteRect kListBackdrop = {24, 320, 70, 350, 1288, 1784, 376, 968};
constexpr KinderSpriteRect kSellBackdrop = {452, 598, 360, 440, 1288, 1784, 376, 968};
// The cursor bar's band while browsing and while confirming.
constexpr KinderSpriteRect kBandBrowse = {0, 32, 0, 9, 136, 632, 136, 968};
constexpr KinderSpriteRect kBandConfirm = {0, 32, 0, 9, 648, 1144, 376, 968};
constexpr KinderSpriteRect kArrowUp = {153, 193, 82, 122, 1928, 2552, 136, 888};
constexpr KinderSpriteRect kArrowDown = {153, 193, 320, 360, 1928, 2552, 888, 136};

void Backdrop(const KinderSpriteRect& r) {
    AL_KinderDrawRect(0, r, kShopColour);
}

// A list row's model: placed under the row beside the name, turned by the
// spin for the cursor's entry.
void RowModel(AL_ItemKey key, int row, bool current, std::int32_t spin) {
    float dy = 0.0f, depth = 0.0f;
    switch (key.category) {
    case kItemEgg:
        dy = 2.0f;
        depth = -68.0f;
        break;
    case kItemHat:
        if (key.index >= 16) return;
        dy = -15.0f;
        depth = key.index == 15 ? -26.0f : -52.0f;
        break;
    default:
        return;
    }
    if (!qzMtxPush()) return;
    qzMtxIdentityTop();
    AL_KinderPlaceAtScreen(56.0f, 164.0f + 46.0f * static_cast<float>(row) + dy, depth);
    if (current) qzMtxRotYOrTop(nullptr, spin);
    if (key.category == kItemHat) {
        if (key.index == 4 || (key.index >= 6 && key.index <= 9)) qzMtxRotXOrTop(nullptr, 0x8000);
        qzMtxTranslateOrTop(nullptr, 0.0f, key.index == 15 ? -0.13f : -1.4f, 0.0f);
    }
    AL_ItemModelDraw(key);
    qzMtxPop();
}

} // namespace

void AL_BlackMarketListDisp(const AL_BlackMarketWork* w) {
    if (!w->listShown) return;
    const AL_BlackMarketStock& stock = AL_BlackMarketStockNow;
    const bool confirming = w->listSub == 1;
    const int dy = 125 + 46 * (w->cursor - w->top);
    AL_KinderDrawColumn(0, confirming ? kBandConfirm : kBandBrowse, dy);
    AL_KinderDrawListFrame(dy, confirming ? 0xC5FF31FFu : 0xFFCC33FFu);
    for (int k = 0; k < kRows && w->top + k < stock.count; ++k) {
        const int entry = w->top + k;
        const AL_ItemKey key = stock.items[entry];
        const char* name = AL_ItemNameText(AL_GetItemInfo(key), &w->itemFile);
        AL_KinderTextAt(name, 96.0f, 136.0f + 46.0f * static_cast<float>(k), 999.0f, 24.0f, 0,
                        entry == w->cursor ? 0xFFFF6AFFu : 0xCECECEFFu, -1.0f, 208.0f);
        RowModel(key, k, entry == w->cursor, w->spin);
    }
    if (w->top > 0) AL_KinderDrawRect(0, kArrowUp, 0xFFFFFFFFu);
    if (w->top + kRows < stock.count) AL_KinderDrawRect(0, kArrowDown, 0xFFFFFFFFu);
}

void AL_BlackMarketDisp(Task* task) {
    const auto* w = static_cast<const AL_BlackMarketWork*>(task->work4);
    if (!w) return;
    if (w->dim > 0) {
        const float wide = ScreenHeight > 0 ? (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f) : 1.0f;
        AL_KinderDrawQuad(static_cast<std::uint32_t>(w->dim), -320.0f * (wide - 1.0f),
                          640.0f + 320.0f * (wide - 1.0f), 0.0f, 480.0f, -1000.0f);
    }
    if (w->backdropA) Backdrop(kBackdropA);
    if (w->backdropB && w->menuShown) Backdrop(kBackdropB);
    if (w->listBackdrop) Backdrop(kListBackdrop);
    if (w->sellBackdrop) Backdrop(kSellBackdrop);
    AL_MsgWinDisp(&w->win);
    AL_BlackMarketListDisp(w);
    AL_ItemPanelDisp(&w->panel, &w->itemFile);
    if (w->menuShown) AL_KinderBannerDisp();
    if (w->iconRowShown) AL_ItemIconRowDraw();
}
