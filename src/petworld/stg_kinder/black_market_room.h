// The kindergarten's black market (room 2): the shopkeeper's greeting, the
// main menu (buy, sell, leave), the stock list with its confirm dialog, the
// sell dialog, the item panel that shows one item turning under the view
// button (item_panel.h), and the rules of a purchase and a sale with the ring total.
#pragma once
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/stg_kinder/item_panel.h"
#include "src/petworld/stg_kinder/kinder_room_kit.h"
#include "src/petworld/text/al_msg_str.h"
#include "src/petworld/text/al_msg_win.h"

#include <cstdint>

struct Task;

struct AL_BlackMarketWork {
    Task* task;
    std::int32_t state;     // 0 to 15
    std::int8_t menuCursor; // 0 buy, 1 sell, 2 leave
    std::int16_t dim, dimTarget;
    AL_MsgFile file;
    KinderMenuTasks menu;
    bool menuShown, backdropA, backdropB, listBackdrop, sellBackdrop;
    float keeperFrame;
    AL_MsgWin win;
    bool ringShown;
    std::int32_t ringSlide; // 0 to 30
    AL_MsgFile itemFile;
    bool iconRowShown;
    AL_ItemPanel panel;
    // The stock list.
    bool listShown;
    std::int8_t listSub; // 0 browse, 1 confirm, 2 remove the sold entry, 3 wait for the message
    bool newStock;
    std::int32_t cursor, top;
    std::int32_t spin;
    std::int8_t confirmCursor; // 0 yes, 1 no
    KinderMenuTasks confirm;
    // The sell dialog.
    bool sellShown;
    std::int8_t sellCursor;
    KinderMenuTasks sell;
    std::int8_t linkWait;
    Task* keeperModel; // the room's land task is the stage's
};

inline constexpr int kBlackMarketQueueMax = 5;
inline constexpr int kSeRefused = 0x8009;

// A purchase on yes: what happened and the message the shop says (with the
// number it is formatted with, when it has one).
enum AL_BuyOutcome {
    kBuyRefused, // nothing paid, nothing changed
    kBuyStays,   // paid; the entry stays on offer
    kBuyLeaves,  // paid; the entry leaves the stock
};
struct AL_BuyResult {
    AL_BuyOutcome outcome;
    int message;
    int number;
};
// Whether the ring total reaches the price (an unsigned compare).
bool AL_BlackMarketAffords(AL_ItemKey key);
// The purchase rules: a special item sets its unlock flag; any other needs
// room in the garden and a free place in the queue; a paid purchase takes
// the price from the ring total.
AL_BuyResult AL_BlackMarketBuy(AL_ItemKey key);
// The sell price of what player 1 holds: 0 when the shop does not take it.
int AL_HeldSellPrice();
// The key of what player 1 holds ({-1, -1} when nothing).
AL_ItemKey AL_HeldItemKey();
// A sale on yes: the held object goes, its price is paid (the total clamped).
void AL_BlackMarketSell();
// The ring counter's slide, one frame: its x (the counter sits at x - 188).
int AL_RingPanelSlide(bool shown, std::int32_t* step);

void AL_BlackMarketExec(AL_BlackMarketWork* w);
void AL_BlackMarketDisp(Task* task);
void AL_BlackMarketListDisp(const AL_BlackMarketWork* w);
void AL_BlackMarketRelease(Task* task);
