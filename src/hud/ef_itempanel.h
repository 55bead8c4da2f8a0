// The item panel "itemBoxManager" (per player, the icons of the items just
// taken) and what it draws: the item kinds and their icons. The kinds and the
// icon list live here, below the placed objects that give the items, so the
// panel needs nothing of theirs.
#pragma once
#include <cstdint>

struct Task;
struct qzTexList;

enum ItemKind : std::int32_t {
    kItemTenRings = 0,
    kItemTwentyRings = 1,
    kItemFiveRings = 2,
    kItemBarrier = 3,
    kItemBomb = 4,
    kItemWalkerHealth = 5,
    kItemThunderBarrier = 6,
    kItemEmpty = 7,
    kItemSpeedUp = 8,
    kItemInvincibility = 9,
    kItemExtraLife = 10,
};

// The item icons, the list "AL_PANEL" (filled on stage entry): the eleven
// kinds' icons by kind, then eight extra-life icons of the characters.
inline constexpr int kItemIcons = 19;
extern qzTexList ItemPanelTexList;
// The list the panel and the boxes' icons draw with (the "AL_PANEL" list).
extern qzTexList* ItemTexList;

inline constexpr int kItemPanelIcons = 20;
struct ItemPanelIcon {
    std::int32_t kind;
    float x;
    float size;
};
struct ItemPanelWork {
    std::int32_t count;
    std::int32_t timer;
    ItemPanelIcon icons[kItemPanelIcons];
};
extern Task* ItemPanelTasks[2];
void ItemPanelShow(int player, int kind);
void ItemPanelExec(Task* task);
void ItemPanelDisplay(Task* task);
void ItemPanelRelease(Task* task);
