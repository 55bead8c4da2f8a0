// The shop's item panel: its opening and view, its frame, category mark,
// price, name and description, and the item's model under the panel.
#include "src/petworld/stg_kinder/item_panel.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "port/app_shell.h"
#include "src/core/pad.h"
#include "src/petworld/garden_save/black_market_stock.h"
#include "src/petworld/kit/al_draw_model.h"
#include "src/petworld/kit/al_shape_models.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/stg_kinder/item_icon_row.h"
#include "src/petworld/stg_kinder/kinder_draw.h"
#include "src/petworld/stg_kinder/kinder_room_kit.h"
#include "src/petworld/stg_kinder/kinder_window.h"
#include "src/petworld/text/al_msg_str.h"
#include "src/stage_module/stage_services.h"

#include <cstdio>
#include <vector>

namespace {

// Shows one shop item as a framed panel with its model drawn at a point under the text.
// AL_ItemPanelOpen looks the item up and fills the panel record, AL_ItemPanelStep then changes the
// view angles and zoom, and AL_ItemPanelDisp draws from that record without changing it. The
// description window is owned by the panel and marked by descOpen, so a panel that was opened must
// be closed or reopened to release it. A failed lookup leaves info null, and the panel then shows
// neither name, price nor description.
constexpr std::uint32_t kViewButton = 0x200;
constexpr float kZoomStep = 0.00013f;
constexpr std::uint32_t kPanelColour = 0xFFFFF1D0u; // ARGB
constexpr std::uint32_t kInk = 0x4A1C1CFFu;         // RGBA

// The view depth of an item's model under the panel.
float PanelDepth(AL_ItemKey key) {
    switch (key.category) {
    case kItemEgg:
        return -34.0f;
    case 2:
        return -26.0f;
    case kItemHat:
        return key.index == 15 ? -13.0f : -26.0f;
    case kItemFruit:
        return -22.0f;
    case kItemSeed:
        return -11.0f;
    case kItemSpecial:
        return -85.0f;
    default:
        return -26.0f;
    }
}

// The category mark: eggs, seeds, fruit below 20, specials, everything else.
std::uint32_t CategoryColour(AL_ItemKey key) {
    switch (key.category) {
    case kItemEgg:
        return 0xF2D16BFFu;
    case kItemSeed:
        return 0x7DBF4AFFu;
    case kItemFruit:
        if (key.index < 20) return 0xE8643CFFu;
        return 0x6A8FD9FFu;
    case kItemSpecial:
        return 0xB04AD9FFu;
    default:
        return 0x6A8FD9FFu;
    }
}

const qzObject* HatObject(int hat) {
    // The list comes from the stage's symbols by name and may be missing, in which case no hat is
    // drawn.
    const auto* list = static_cast<const qzObject* const*>(StageSymbol("MaskObjObjectList"));
    return list && hat >= 0 && hat <= 16 ? list[hat] : nullptr;
}

} // namespace

void AL_KinderPlaceAtScreen(float x, float y, float depth) {
    // Turns screen pixels into view units at this depth. The screen centre (320, 240) gives no
    // offset, and y changes sign because screen lines count downward.
    const float k = AL_MenuViewScale(depth);
    qzMtxTranslateOrTop(nullptr, (x - 320.0f) * k, (240.0f - y) * k, depth);
}

void AL_ItemModelDraw(AL_ItemKey key) {
    switch (key.category) {
    case kItemEgg:
        if (const qzObject* egg = AL_GetEggModels().whole) AL_DrawObjectColored(egg, key.index);
        return;
    case kItemHat:
        // Hat indexes from 16 up are egg shells: index 18 draws the upper shell in egg colour 2.
        if (key.index >= 16) {
            if (const qzObject* shell = AL_GetEggModels().upper) AL_DrawObjectColored(shell, key.index - 16);
        } else if (const qzObject* hat = HatObject(key.index)) {
            AL_DrawObject(hat);
        }
        return;
    default:
        // Fruit, seeds, small animals, drives and specials have no models in
        // this program's data yet.
        return;
    }
}

const char* AL_ItemNameText(const AL_ItemInfo* info, const AL_MsgFile* itemFile) {
    // Entry 0 stands for no name here, so an item cannot use entry 0 of the file as its name.
    if (!info || info->nameEntry == 0 || !itemFile) return nullptr;
    return AL_MsgFileText(itemFile, info->nameEntry);
}

int AL_ItemPanelPrice(const AL_ItemPanel* panel) {
    if (!panel->info) return 0;
    const int price = panel->sellMode ? panel->info->sellPrice : panel->info->price;
    return price > 0 ? price : 0;
}

void AL_ItemPanelOpen(AL_ItemPanel* panel, AL_ItemKey key, const AL_MsgFile* itemFile, bool sellMode) {
    panel->key = key;
    panel->info = AL_GetItemInfo(key);
    panel->zoom = kItemZoomMin;
    panel->angleX = panel->angleY = 0;
    panel->motionFrame = 0.0f;
    // A panel may be opened again without a close between. The old window is released first, since
    // the new one is opened in the same record.
    if (panel->descOpen) {
        AL_MsgWinRelease(&panel->desc);
        panel->descOpen = false;
    }
    if (panel->info && panel->info->descEntry != 0) {
        AL_KinderWinOpen(&panel->desc, 352.0f, 274.0f, 240.0f, 50.0f, -1.0f);
        AL_KinderWinPut(&panel->desc, itemFile, panel->info->descEntry);
        panel->descOpen = true;
    }
    panel->shown = true;
    panel->sellMode = sellMode;
}

void AL_ItemPanelClose(AL_ItemPanel* panel) {
    if (panel->descOpen) AL_MsgWinRelease(&panel->desc);
    panel->descOpen = false;
    panel->shown = false;
}

void AL_ItemPanelStep(AL_ItemPanel* panel) {
    if (!panel->shown) return;
    const ConsolePadRecord* pad = PadSource[0];
    if (pad && (pad->held & kViewButton)) {
        panel->angleX += pad->stickY;
        panel->angleY += pad->stickX;
        // The zoom moves with the difference of the triggers: right 100 above left adds 0.013 in a
        // frame, and equal triggers hold it still.
        panel->zoom += (static_cast<float>(pad->triggerR) - static_cast<float>(pad->triggerL)) * kZoomStep;
        if (panel->zoom < kItemZoomMin) panel->zoom = kItemZoomMin;
        if (panel->zoom > kItemZoomMax) panel->zoom = kItemZoomMax;
    }
    if (panel->descOpen) AL_MsgWinExec(&panel->desc);
}

void AL_ItemPanelDisp(const AL_ItemPanel* panel, const AL_MsgFile* itemFile) {
    if (!panel->shown) return;
    const char* name = AL_ItemNameText(panel->info, itemFile);
    const bool named = name && *name;
    const KinderWindowRect frame = {320.0f, named ? 90.0f : 122.0f, -1.2f, kPanelColour,
                                    288.0f, named ? 150.0f : 118.0f};
    std::vector<KinderPiece> pieces;
    AL_KinderFramePieces(frame, 8.0f, 1.0f, 1.0f, kPanelColour, -1.2f, pieces);
    AL_KinderDrawPieces(pieces);
    const float markTop = named ? 102.0f : 134.0f;
    AL_KinderDrawQuad(CategoryColour(panel->key), 336.0f, 420.0f, markTop, markTop + 24.0f, -1.1f);
    if (const int price = AL_ItemPanelPrice(panel)) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", price);
        AL_KinderTextAt(digits, 580.0f, 198.0f, 999.0f, 24.0f, kKinderTextRight, kInk, -1.1f);
    }
    if (named) {
        const int entry = panel->info->nameEntry;
        // In text languages above 1 the names 23 to 25 are drawn at 19.2 instead of 24.
        const float size = TextLanguage > 1 && entry >= 23 && entry <= 25 ? 24.0f * 0.8f : 24.0f;
        AL_KinderTextAt(name, 336.0f, 132.0f, 999.0f, size, 0, kInk, -1.1f);
    }
    if (panel->descOpen) AL_MsgWinDisp(&panel->desc);
    if (!qzMtxPush()) return;
    qzMtxIdentityTop();
    // Zoom brings the model nearer instead of scaling it: an egg at zoom 2 stands at -34 / 2 =
    // -17. The placing works from the divided depth, so the model stays under the same screen
    // point.
    AL_KinderPlaceAtScreen(390.0f, 212.0f, PanelDepth(panel->key) / panel->zoom);
    qzMtxRotXOrTop(nullptr, panel->angleX);
    qzMtxRotYOrTop(nullptr, panel->angleY);
    // Shifts made after the rotations are along the model's own axes, so the egg turns about a
    // point inside it and not about its origin.
    if (panel->key.category == kItemEgg) qzMtxTranslateOrTop(nullptr, 0.0f, -2.8f, 0.0f);
    if (panel->key.category == kItemHat &&
        (panel->key.index == 4 || (panel->key.index >= 6 && panel->key.index <= 9)))
        qzMtxRotXOrTop(nullptr, 0x8000);
    // This comes after the half turn that hats 4 and 6 to 9 get above, so for those the shift goes
    // the opposite way on the screen.
    if (panel->key.category == kItemHat)
        qzMtxTranslateOrTop(nullptr, 0.0f, panel->key.index == 15 ? -0.15f : -1.4f, 0.0f);
    AL_ItemModelDraw(panel->key);
    qzMtxPop();
}
