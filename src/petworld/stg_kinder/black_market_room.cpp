// The black market's room task: the set-up, the states of a visit, the
// stock list with its confirm dialog, the sell dialog, and the rules of a
// purchase and a sale against the ring total.
#include "src/petworld/stg_kinder/black_market_room.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "port/app_shell.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/petworld/garden_save/black_market_stock.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/link/link_manager.h"
#include "src/petworld/menu/ring_counter.h"
#include "src/petworld/stg_kinder/alo_kinder_buyer.h"
#include "src/petworld/stg_kinder/item_icon_row.h"
#include "src/petworld/stg_kinder/kinder_alloc.h"
#include "src/petworld/stg_kinder/kinder_camera.h"
#include "src/petworld/stg_kinder/kinder_draw.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/petworld/stg_kinder/kinder_props.h"
#include "src/petworld/stg_kinder/kinder_rooms.h"
#include "src/petworld/world/pet_state.h"
#include "src/save/save_record.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/stage_light.h"

namespace {

constexpr std::uint32_t kConfirm = 0x4;
constexpr std::uint32_t kCancel = 0x2;
// Holds the kCancel bit and 0x400, so a dialog accepts one more cancel button than the stock list
// does.
constexpr std::uint32_t kDialogCancel = 0x402;
constexpr std::uint32_t kViewButton = 0x200;
constexpr std::uint32_t kUp = 0x10;
constexpr std::uint32_t kDown = 0x20;
constexpr int kVisibleRows = 4;
constexpr int kGardenPlaces = 24;
constexpr int kLinkWaitFrames = 20;
constexpr int kFullEmblems = 180;

// Shop messages.
enum {
    kMsgBuy = 6,
    kMsgBuyYes = 7,
    kMsgSell = 8,
    kMsgSellYes = 9,
    kMsgNo = 10,
    kMsgLeave = 11,
    kMsgNewStock = 12,
    kMsgNewStockMore = 13,
    kMsgFarewell = 14,
    kMsgListHelp = 15,
    kMsgPrice = 16,
    kMsgName = 17,
    kMsgThanks = 18,
    kMsgTooFewRings = 19,
    kMsgQueueFull = 20,
    kMsgNoRoom = 21,
    kMsgNotTraded = 23,
    kMsgSellOffer = 24,
    kMsgSold = 25,
    kMsgSellQuestion = 26,
    kMsgDeclined = 27,
    kMsgNothingHeld = 28,
    kMsgNothingHeldMore = 29,
};

const KinderMenuLayout kMainMenu = {{400.0f, 112.0f, -4.9f, 0xFFFFCC33u, 208.0f, 144.0f},
                                    0xFF99282Fu,
                                    416.0f,
                                    128.0f,
                                    176.0f,
                                    32.0f,
                                    -4.8f,
                                    42.0f,
                                    0xFFD9AD2Bu,
                                    0xFF99282Fu,
                                    504.0f,
                                    144.0f,
                                    -4.7f,
                                    174.0f};
const KinderMenuLayout kDialog = {{},    0,           465.0f,      371.0f, 121.0f, 26.0f, -4.8f,
                                  33.0f, 0xFFD69F78u, 0xFFEE6400u, 525.0f, 383.0f, -4.7f, 115.0f};

const LightSlot kShopLight = {{0.1f, -0.7f, -0.7f}, 1.0f, 0.5f, {1.0f, 1.0f, 1.0f}};

AL_BlackMarketStock& Stock() {
    return AL_BlackMarketStockNow;
}
AL_BlackMarketQueue& Queue() {
    return AL_BlackMarketQueueNow;
}
bool Idle(const AL_MsgWin& win) {
    return win.queuedCount == 0;
}
const char* Text(const AL_MsgFile& file, int n) {
    return AL_MsgFileText(&file, n);
}
void Say(AL_BlackMarketWork* w, int n) {
    AL_KinderWinPut(&w->win, &w->file, n);
}
void SayNumber(AL_BlackMarketWork* w, int n, int number) {
    AL_KinderWinPutText(&w->win, AL_KinderFormatNumbers(Text(w->file, n), &number, 1));
}

// Each count must be below its limit before the purchase, so an egg is accepted at 23 places taken
// and refused at 24. Categories without a case have no limit here.
bool HasRoom(AL_ItemKey key) {
    switch (key.category) {
    case kItemEgg:
        return AL_CountCreatureSpace() < kGardenPlaces;
    case kItemFruit:
    case kItemSeed:
    case kItemHat:
        return AL_CountSavedObjects(key.category) < AL_SavedObjectLimit(key.category);
    default:
        return true;
    }
}

// Specials 0, 1 and 2 unlock entries 11, 8 and 9.
constexpr int kSpecialUnlock[3] = {11, 8, 9};

// The cursor starts at -1 to mark a fresh dialog. DialogCursor then replaces it with the default
// of its caller: yes for a purchase, no for a sale.
void DialogCreate(AL_BlackMarketWork* w, int yes, std::int8_t* cursor, KinderMenuTasks* out) {
    *cursor = -1;
    const char* texts[2] = {Text(w->file, yes), Text(w->file, kMsgNo)};
    AL_KinderMenuCreate(w->task, kDialog, texts, 2, cursor, 0, out);
}

void PanelFor(AL_BlackMarketWork* w, int entry) {
    AL_ItemPanelOpen(&w->panel, Stock().items[entry], &w->itemFile, false);
}

// Needs at least one entry in the stock, because the panel opens on entry 0 at once. Act keeps to
// this by entering state 7 only when the count is above 0.
void ListOpen(AL_BlackMarketWork* w) {
    w->listShown = true;
    w->listSub = 0;
    w->cursor = 0;
    w->top = 0;
    w->spin = 0;
    PanelFor(w, 0);
    Say(w, kMsgListHelp);
}

void ListClose(AL_BlackMarketWork* w) {
    AL_ItemPanelClose(&w->panel);
    AL_KinderMenuDelete(&w->confirm);
    w->listShown = false;
}

void Browse(AL_BlackMarketWork* w) {
    const std::uint32_t menu = AL_KinderMenuPress();
    const std::uint32_t pressed = AL_KinderPressed();
    const int count = Stock().count;
    bool moved = false;
    if ((menu & kUp) && w->cursor > 0) {
        --w->cursor;
        if (w->cursor < w->top) w->top = w->cursor;
        moved = true;
    } else if ((menu & kDown) && w->cursor < count - 1) {
        ++w->cursor;
        // Scrolls just far enough to keep the cursor on the last visible row. With top 0, moving
        // to entry 4 makes top 1, and rows 1 to 4 show.
        if (w->top < w->cursor - (kVisibleRows - 1)) w->top = w->cursor - (kVisibleRows - 1);
        moved = true;
    }
    if (moved) {
        w->spin = 0;
        PanelFor(w, w->cursor);
        SePlay(kKinderSeCursor);
    }
    if (pressed & kConfirm) {
        const AL_ItemKey key = Stock().items[w->cursor];
        // The price is checked before the dialog opens, because AL_BlackMarketBuy does not compare
        // it with the ring total. An entry without item info counts as too dear and stops here
        // too.
        if (!AL_BlackMarketAffords(key)) {
            Say(w, kMsgTooFewRings);
            AL_MsgWinWaitEnd(&w->win);
            SePlay(kSeRefused);
            w->listSub = 3;
            return;
        }
        DialogCreate(w, kMsgBuyYes, &w->confirmCursor, &w->confirm);
        AL_KinderWinPutText(&w->win, AL_KinderFormatName(Text(w->file, kMsgName),
                                                         AL_ItemNameText(AL_GetItemInfo(key), &w->itemFile)));
        const AL_ItemInfo* info = AL_GetItemInfo(key);
        SayNumber(w, kMsgPrice, info ? info->price : 0);
        w->listSub = 1;
        SePlay(kKinderSeConfirm);
    } else if (pressed & kCancel) {
        // Only the state changes here. The list is closed by StateStep on the next frame, before
        // ListInput runs again.
        w->state = 9;
        SePlay(kKinderSeCancel);
    }
}

// A yes/no dialog's cursor: a negative one becomes `start`; up selects yes,
// down no.
void DialogCursor(std::int8_t* cursor, std::int8_t start) {
    if (*cursor < 0) *cursor = start;
    const std::uint32_t menu = AL_KinderMenuPress();
    if (menu & kUp) {
        *cursor = 0;
        SePlay(kKinderSeCursor);
    } else if (menu & kDown) {
        *cursor = 1;
        SePlay(kKinderSeCursor);
    }
}

// Runs while listSub is 1. Cancel wins when both buttons are pressed in one frame, so a double
// press can't buy by accident.
void Confirm(AL_BlackMarketWork* w) {
    DialogCursor(&w->confirmCursor, 0);
    const std::uint32_t pressed = AL_KinderPressed();
    const bool cancel = (pressed & kDialogCancel) != 0;
    if (!(pressed & kConfirm) && !cancel) return;
    SePlay(cancel ? kKinderSeCancel : kKinderSeConfirm);
    // Cancel on yes only moves the cursor to no and keeps the dialog open. A second cancel, or a
    // confirm on no, then closes it.
    if (w->confirmCursor == 0 && cancel) {
        w->confirmCursor = 1;
        return;
    }
    AL_KinderMenuDelete(&w->confirm);
    if (w->confirmCursor != 0) {
        w->listSub = 3;
        return;
    }
    const AL_BuyResult r = AL_BlackMarketBuy(Stock().items[w->cursor]);
    // Of the results of a purchase, only the full queue carries a number for its text, the queue's
    // limit of 5.
    if (r.message == kMsgQueueFull)
        SayNumber(w, r.message, r.number);
    else
        Say(w, r.message);
    AL_MsgWinWaitEnd(&w->win);
    // A sold entry is not removed here but in listSub 2, once the message has ended, so its row
    // stays in the list while the shop speaks.
    w->listSub = r.outcome == kBuyLeaves ? 2 : 3;
}

// Closes the gap by moving the later entries down one, then repairs top and cursor. With 6
// entries, top 2 and cursor 5, the sale leaves 5 entries, top 1 and cursor 4, so the last row is
// still the current one.
void RemoveSold(AL_BlackMarketWork* w) {
    AL_BlackMarketStock& s = Stock();
    if (w->cursor < 0 || w->cursor >= s.count) return;
    for (int i = w->cursor; i + 1 < s.count; ++i)
        s.items[i] = s.items[i + 1];
    --s.count;
    if (w->top > s.count - kVisibleRows) w->top = s.count - kVisibleRows < 0 ? 0 : s.count - kVisibleRows;
    // An empty stock has no entry for the panel to show, so the list closes through state 9
    // instead of going back to browsing.
    if (s.count == 0) {
        w->state = 9;
        return;
    }
    if (w->cursor >= s.count) --w->cursor;
    PanelFor(w, w->cursor);
    w->listSub = 3;
}

void ListInput(AL_BlackMarketWork* w) {
    // Holding the view button stops everything in the list: the spin, the input, and also the
    // removal and the waits of listSub 2 and 3, which go on after it is released.
    if (!w->listShown || (AL_KinderHeld() & kViewButton)) return;
    w->spin += 256;
    switch (w->listSub) {
    case 0:
        Browse(w);
        break;
    case 1:
        Confirm(w);
        break;
    case 2:
        if (Idle(w->win)) RemoveSold(w);
        break;
    case 3:
        if (Idle(w->win)) w->listSub = 0;
        break;
    default:
        break;
    }
}

// State 10 calls this only after finding a sell price above 0, so the offer is a real amount. The
// question is queued before the offer.
void SellOpen(AL_BlackMarketWork* w) {
    AL_ItemPanelOpen(&w->panel, AL_HeldItemKey(), &w->itemFile, true);
    w->sellShown = true;
    DialogCreate(w, kMsgSellYes, &w->sellCursor, &w->sell);
    Say(w, kMsgSellQuestion);
    SayNumber(w, kMsgSellOffer, AL_HeldSellPrice());
}

void SellClose(AL_BlackMarketWork* w) {
    AL_ItemPanelClose(&w->panel);
    w->sellShown = false;
    AL_KinderMenuDelete(&w->sell);
}

// Unlike Confirm, this tests confirm before cancel, and one cancel ends the dialog wherever the
// cursor stands. Both answers lead to state 12. StateStep runs earlier in the frame than this, so
// it closes the dialog next frame before a second answer could be read.
void SellInput(AL_BlackMarketWork* w) {
    if (!w->sellShown || (AL_KinderHeld() & kViewButton)) return;
    DialogCursor(&w->sellCursor, 1);
    const std::uint32_t pressed = AL_KinderPressed();
    if (pressed & kConfirm) {
        if (w->sellCursor == 0) {
            AL_BlackMarketSell();
            Say(w, kMsgSold);
        } else {
            Say(w, kMsgDeclined);
        }
        SePlay(kKinderSeConfirm);
        w->state = 12;
    } else if (pressed & kDialogCancel) {
        Say(w, kMsgDeclined);
        SePlay(kKinderSeCancel);
        w->state = 12;
    }
}

void SetUp(Task* task, AL_BlackMarketWork* w) {
    AL_KinderRoomStage("objLandTableKinderBl", 0.0f, 7.0f, 8.0f);
    LightSlotSet(10, &kShopLight);
    AL_ItemIconPlace.x = 384.0f;
    AL_ItemIconPlace.y = 48.0f;
    AL_ItemIconPlace.depth = -1.0f;
    AL_ItemIconRowShown = 0;
    // Action 0 makes AL_BuyerExec do its own set-up on its first run. A figure whose task or
    // entity is missing is skipped, and the room goes on without it.
    for (TaskFunc figure : {AL_BuyerExec, AL_HangyoExec})
        if (Task* t = TaskCreateChild(kTaskEntity, figure, task); t && t->entity) t->entity->action = 0;
    AL_KinderBannerIndex = 2;
    AL_KinderBannerColour = 0x99282FFFu;
    w->file = AL_MsgFileLoad("MsgAlKinderBl", TextLanguage);
    w->itemFile = AL_MsgFileLoad("MsgAlItem", TextLanguage);
    w->menuShown = true;
    w->backdropA = w->backdropB = true;
    AL_KinderWinOpen(&w->win, 50.0f, 368.0f, 382.0f, 52.0f, -5.8f);
    AL_CreateRingCounter(640.0f, 68.0f);
    w->ringShown = false;
    // The counter starts fully slid out, at the far end of AL_RingPanelSlide, so that it comes in
    // from the side the first time ringShown is set.
    w->ringSlide = 30;
    w->iconRowShown = true;
    // Messages 1 to 3 are queued in one go with a wait after each of the first two. State 3 holds
    // the main menu back until the queue is empty.
    Say(w, 1);
    AL_MsgWinWaitNext(&w->win);
    Say(w, 2);
    AL_MsgWinWaitNext(&w->win);
    Say(w, 3);
    w->linkWait = 0;
    w->state = 1;
}

void MenuOpen(AL_BlackMarketWork* w) {
    w->menuCursor = -1;
    const char* texts[3] = {Text(w->file, kMsgBuy), Text(w->file, kMsgSell), Text(w->file, kMsgLeave)};
    AL_KinderMenuCreate(w->task, kMainMenu, texts, 3, &w->menuCursor, Stock().count == 0 ? 1u : 0u, &w->menu);
    w->menuShown = true;
}

// Runs for one frame, in state 6, and always leaves that state. The menu is deleted first, since
// each way back to state 3 builds a new one.
void Act(AL_BlackMarketWork* w) {
    AL_KinderMenuDelete(&w->menu);
    w->menuShown = false;
    switch (w->menuCursor) {
    case 0:
        // With nothing in stock, buy goes back to state 3, which opens the menu again without
        // entering the list.
        w->state = Stock().count > 0 ? 7 : 3;
        break;
    case 1:
        if (AL_Carried.objectKind >= 0) {
            w->state = 10;
            break;
        }
        Say(w, kMsgNothingHeld);
        if (AL_KinderMsgHas(&w->file, kMsgNothingHeldMore)) {
            AL_MsgWinWaitNext(&w->win);
            Say(w, kMsgNothingHeldMore);
        }
        AL_MsgWinWaitEnd(&w->win);
        w->state = 3;
        break;
    default:
        // The extra messages come before the farewell only when the renewal on this visit returned
        // nonzero and fewer than 180 emblems are held.
        if (EmblemCount < kFullEmblems && w->newStock) {
            Say(w, kMsgNewStock);
            AL_MsgWinWaitNext(&w->win);
            if (AL_KinderMsgHas(&w->file, kMsgNewStockMore)) {
                Say(w, kMsgNewStockMore);
                AL_MsgWinWaitNext(&w->win);
            }
        }
        Say(w, kMsgFarewell);
        AL_MsgWinWaitEnd(&w->win);
        w->state = 14;
        break;
    }
}

// Runs one state a frame. A visit starts 0, 1, 2, 3, and the menu takes 3 to 6. Buying then goes
// 7, 8, 9 and selling 10, 11, 12, both back to 3. An item the shop won't take goes 10, 13, 3, and
// leaving goes 14, 15.
void StateStep(Task* task, AL_BlackMarketWork* w) {
    switch (w->state) {
    case 0:
        SetUp(task, w);
        break;
    case 1:
        // Goes on as soon as one port reports status 2 or 3. Otherwise linkWait counts up to 20
        // frames, so a room with no link still opens.
        for (int port = 0; port < kLinkPorts; ++port)
            if (AL_LinkPortStatus[port] == 2 || AL_LinkPortStatus[port] == 3) w->state = 2;
        if (w->state == 1 && ++w->linkWait >= kLinkWaitFrames) w->state = 2;
        break;
    case 2:
        // The stock is renewed once a visit, before the first menu, because MenuOpen and Act both
        // read its count.
        w->newStock = AL_BlackMarketRenewOnVisit() != 0;
        w->state = 3;
        break;
    case 3:
        if (!Idle(w->win)) break;
        MenuOpen(w);
        w->state = 4;
        break;
    case 4:
        w->menuCursor = 0;
        w->state = 5;
        break;
    case 5:
        if (AL_KinderMenuInput(&w->menuCursor, 3, kCancel) == kKinderMenuAnswered) w->state = 6;
        break;
    case 6:
        Act(w);
        break;
    case 7:
        w->listBackdrop = true;
        w->ringShown = true;
        ListOpen(w);
        // AL_BlackMarketExec moves dim by 1 a frame, so the screen takes 64 frames to reach this,
        // and as many to clear after state 9.
        w->dimTarget = 64;
        w->state = 8;
        break;
    case 9:
        ListClose(w);
        w->ringShown = false;
        w->listBackdrop = false;
        w->dimTarget = 0;
        w->state = 3;
        break;
    case 10: {
        const AL_ItemInfo* info = AL_GetItemInfo(AL_HeldItemKey());
        // Without a positive sell price no dialog opens. The panel still shows the held item while
        // the refusal is read, and state 13 closes it after the message.
        if (info && info->sellPrice > 0) {
            w->sellBackdrop = true;
            w->ringShown = true;
            SellOpen(w);
            w->state = 11;
        } else {
            AL_ItemPanelOpen(&w->panel, AL_HeldItemKey(), &w->itemFile, true);
            Say(w, kMsgNotTraded);
            AL_MsgWinWaitEnd(&w->win);
            w->state = 13;
        }
        break;
    }
    case 12:
        SellClose(w);
        w->ringShown = false;
        w->sellBackdrop = false;
        w->state = 3;
        break;
    case 13:
        if (!Idle(w->win)) break;
        AL_ItemPanelClose(&w->panel);
        w->state = 3;
        break;
    case 14:
        if (!Idle(w->win)) break;
        w->iconRowShown = false;
        AL_ItemIconLayoutReset();
        // Asked once, after the farewell has ended. State 15 does nothing, so the request is not
        // repeated while the room waits to be replaced.
        AL_KinderRequestRoom(1, 1);
        w->state = 15;
        break;
    default: // 8 and 11 run in the list and the dialog; 15 waits for the master
        break;
    }
}

void KeeperDisp(Task* task) {
    const auto* w = static_cast<const AL_BlackMarketWork*>(task->work4);
    const auto* object = static_cast<const qzObject*>(StageSymbol("object_al_kinder_keeper"));
    const auto* motion = static_cast<const qzMotion*>(StageSymbol("motion_al_kinder_keeper"));
    if (!w || !object || !motion || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, -2.4f, 3.4f, -9.0f);
    qzObjectDrawMotion(object, motion, w->keeperFrame);
    qzMtxPop();
}

} // namespace

bool AL_BlackMarketAffords(AL_ItemKey key) {
    const AL_ItemInfo* info = AL_GetItemInfo(key);
    return info && TotalRings >= static_cast<std::uint32_t>(info->price);
}

// Refusals come before any change, so a refused purchase costs nothing and leaves the queue as it
// was. The caller must have checked AL_BlackMarketAffords, since the price is subtracted here
// without a test.
AL_BuyResult AL_BlackMarketBuy(AL_ItemKey key) {
    const AL_ItemInfo* info = AL_GetItemInfo(key);
    if (!info) return {kBuyRefused, kMsgNotTraded, 0};
    if (key.category == kItemSpecial) {
        if (key.index >= 0 && key.index < 3)
            SaveRecordData[kSaveRecordUnlocks + static_cast<std::size_t>(kSpecialUnlock[key.index])] = 1;
    } else {
        // Room in the garden is tested before the queue, so when both are full the shop speaks of
        // the garden.
        if (!HasRoom(key)) return {kBuyRefused, kMsgNoRoom, 0};
        AL_BlackMarketQueue& q = Queue();
        if (q.count >= kBlackMarketQueueMax) return {kBuyRefused, kMsgQueueFull, kBlackMarketQueueMax};
        q.items[q.count++] = key;
        // The garden's counts of places and fruit read the queue from the
        // garden block: it goes there at once, so that a second purchase in
        // the same visit sees the first.
        if (GardenSaveBlock* block = AL_GetGardenBlock()) AL_BlackMarketPack(block);
    }
    AL_SetRingTotal(static_cast<std::int32_t>(TotalRings) - info->price);
    // Seeds and fruit with an index below 20 can be bought again and again. Fruit 20 and above,
    // eggs, hats and specials leave the stock with the sale.
    const bool stays = (key.category == kItemFruit && key.index < 20) || key.category == kItemSeed;
    return {stays ? kBuyStays : kBuyLeaves, kMsgThanks, 0};
}

// An object held without a save entry keeps its category but gets index -1.
AL_ItemKey AL_HeldItemKey() {
    const auto* entry = static_cast<const ItemSaveEntry*>(AL_Carried.entry);
    if (AL_Carried.objectKind < 0) return {-1, -1};
    return {static_cast<std::int8_t>(AL_Carried.objectKind),
            static_cast<std::int8_t>(entry ? entry->kind : -1)};
}

int AL_HeldSellPrice() {
    const AL_ItemInfo* info = AL_GetItemInfo(AL_HeldItemKey());
    return info && info->sellPrice > 0 ? info->sellPrice : 0;
}

void AL_BlackMarketSell() {
    // The price is read from AL_Carried, so it must be taken before the object is dropped. A price
    // of 0 ends the sale with the object still held.
    const int price = AL_HeldSellPrice();
    if (price <= 0) return;
    AL_DropCarriedObject();
    if (PlayerTasks[0]) CollisionFrameReset(PlayerTasks[0]);
    // The sum is made in 64 bits so that it can't wrap before the clamp to kRingTotalMax.
    const std::int64_t total = static_cast<std::int64_t>(TotalRings) + price;
    AL_SetRingTotal(total > kRingTotalMax ? kRingTotalMax : static_cast<std::int32_t>(total));
}

// The square makes the slide fast far out and slow near its resting place. Coming in from step 30,
// the first frame gives 608 + 841 / 4 = 818 and the last 608. Going out starts at 728 and ends at
// 728 + 225 = 953. After the 188 is taken off, the counter rests at 420 when shown and 765 when
// hidden.
int AL_RingPanelSlide(bool shown, std::int32_t* step) {
    int c = *step;
    int x;
    if (shown) {
        if (c > 0) --c;
        x = 608 + c * c / 4;
    } else {
        if (c < 30) ++c;
        x = 728 + c * c / 4;
    }
    *step = c;
    return x;
}

// The order matters. StateStep comes first, so a state set by the list or a dialog is handled on
// the next frame before input is read again. The message window steps before ListInput, so the
// list's waits see this frame's queue, while those in StateStep see the queue as the last frame
// left it.
void AL_BlackMarketExec(AL_BlackMarketWork* w) {
    StateStep(w->task, w);
    w->keeperFrame += 0.7f;
    // Subtracting the length instead of setting 0 keeps the remainder, so the loop stays even: 3.5
    // goes to 4.2 and then 0.2.
    if (w->keeperFrame >= 4.0f) w->keeperFrame -= 4.0f;
    if (w->dim < w->dimTarget)
        ++w->dim;
    else if (w->dim > w->dimTarget)
        --w->dim;
    const int x = AL_RingPanelSlide(w->ringShown, &w->ringSlide);
    if (AL_RingCounterTask) {
        AL_RingCounter.x = static_cast<float>(x - 188);
        AL_RingCounter.y = 68.0f;
    }
    AL_MsgWinExec(&w->win);
    AL_ItemPanelStep(&w->panel);
    ListInput(w);
    SellInput(w);
}

// The task can end in any state, so the panel and all three menus are closed whichever of them was
// open. The window is released before the text files its messages came from.
void AL_BlackMarketRelease(Task* task) {
    auto* w = static_cast<AL_BlackMarketWork*>(task->work4);
    if (w) {
        AL_ItemPanelClose(&w->panel);
        AL_KinderMenuDelete(&w->menu);
        AL_KinderMenuDelete(&w->confirm);
        AL_KinderMenuDelete(&w->sell);
        AL_DeleteRingCounter();
        AL_MsgWinRelease(&w->win);
        AL_MsgFileFree(&w->file);
        AL_MsgFileFree(&w->itemFile);
        AL_KinderRoomStageEnd();
    }
    KinderDelete(w);
    task->work4 = nullptr;
}

void AL_KinderBlackMarketRoom(Task* task) {
    if (auto* w = AL_KinderRoomWork<AL_BlackMarketWork>(task, AL_BlackMarketRelease, KeeperDisp,
                                                        AL_BlackMarketDisp))
        AL_BlackMarketExec(w);
}
