// Item kinds: the four content tables of the eleven items a container holds
// (rows by placement parameter 1), the effect each gives a player, the item
// given by other objects, the icon drawn inside boxes and the explosion
// manager that carries the bomb. The kinds themselves, their icon list and
// the item panel that shows what was taken are the HUD's (ef_itempanel.h).
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/figure/brawlkin/dig_hooks.h"
#include "src/hud/ef_itempanel.h"

#include <cstdint>

struct Task;
struct qzTexList;
struct PlacementEntry;

using ItemEffectFunc = void (*)(Task* container, int player);
struct ItemHandlerRow {
    std::int32_t kind;
    ItemEffectFunc effect;
};
inline constexpr int kItemRows = 11;
extern const ItemHandlerRow ItemTableBox[kItemRows];
extern const ItemHandlerRow ItemTableAirBox[kItemRows];
extern const ItemHandlerRow ItemTableBalloon[kItemRows];
extern const ItemHandlerRow ItemTableSgBox[kItemRows];
// The row of kind 7 in every table.
inline constexpr int kItemEmptyRow = 9;

// Placement marks of containers.
inline constexpr std::uint16_t kPlacementOpened = 0x0004;
inline constexpr std::uint16_t kPlacementExtraLifeTaken = 0x0020;

void ItemTenRings(Task* container, int player);
void ItemTwentyRings(Task* container, int player);
void ItemFiveRings(Task* container, int player);
void ItemBarrier(Task* container, int player);
void ItemBomb(Task* container, int player);
void ItemWalkerHealth(Task* container, int player);
void ItemThunderBarrier(Task* container, int player);
void ItemSpeedUp(Task* container, int player);
void ItemInvincibility(Task* container, int player);
void ItemExtraLifeBox(Task* container, int player);
void ItemExtraLifeAirBox(Task* container, int player);
void ItemExtraLifeOwn(Task* container, int player);

// Kinds 0-3, 5, 6, 8 and 9.
void ItemGivePlayer(int kind, int player);
// The entry whose marks a container keeps: its parent's for a child (state
// byte set) when the parent has one and `parentFirst`, else its own.
PlacementEntry* ItemMarkEntry(Task* container, bool parentFirst);
// The content row of placement parameter 1 (truncated), held to 0..10.
int ItemContentRow(float parameter);
// Containers keep their content row as a plain number in work slot 3; their
// destructors clear the slot (task.h).
int ItemRowOf(const Task* container);
void ItemRowSet(Task* container, int row);
// The player of 0 and 1 wearing the sunglasses whose first collision shape's
// centre lies within `reach` of the point; -1 when none (the search stops at
// the first player without entity data or collision).
int SunglassesPlayerNear(const qzVector* point, float reach);
// The row of a content value after the extra-life-once rule.
int ItemRowOnce(const ItemHandlerRow* table, int row, const PlacementEntry* marks);

int ItemIconDraw3D(int kind, const qzVector* offset, std::int32_t angle, float size);

// ItemBombHook and ItemPanelHook: src/figure/brawlkin/dig_hooks.h.

// --- The explosion manager ---
struct ExplosionEntry {
    qzVector position;
    float radius;
    float maxRadius;
    ExplosionEntry* next;
};
extern Task* ExpManTask;
extern ExplosionEntry* ExpManList;
ExplosionEntry* ExpManAdd(const qzVector* position, float maxRadius);
ExplosionEntry* ItemBombExplode(const qzVector* position);
int ExpManHitTest(const qzVector* position);
void ExpManExec(Task* task);
void ExpManDisplay(Task* task);
void ExpManRelease(Task* task);
