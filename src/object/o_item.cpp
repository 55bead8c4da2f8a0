// Item kinds: the content tables of the four container families, the effect
// functions, the extra life that each placement gives once, the item given by
// other objects and the icon drawn inside boxes.
#include "src/core/game_state.h"
#include "src/object/o_item.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/hud/score.h"
#include "src/player/pl_interact.h"
#include "src/player/pl_powerup.h"
#include "src/player/player.h"
#include "src/world/set.h"

#include <cstdint>


namespace {

// Shared by the three ring items, which differ in their amounts alone.
void Rings(int player, int score, int rings, float health) {
    ScoreAdd(score);
    RingsAdd(player, rings);
    PlayerAddWalkerHealth(player, health);
}

// Gives the life even without an entry to mark, in which case nothing records that it was taken.
void ExtraLife(int player, PlacementEntry* mark) {
    ScoreAdd(200);
    SePlay(0x1008);
    const int n = player & 1;
    int lives = PlayerLives[n] + 1;
    // 99 stays 99, and a sum below 0 also becomes 99. The clamp comes before the narrowing to 16
    // bits.
    if (lives > 99 || lives < 0) lives = 99;
    PlayerLives[n] = static_cast<std::int16_t>(lives);
    HudCounters.lives[n] = PlayerLives[n];
    if (mark) mark->flags |= kPlacementExtraLifeTaken;
}

// Gives empty rows a real function, because callers run a row's effect without checking it for
// null.
void Empty(Task*, int) {}

} // namespace

void ItemTenRings(Task*, int player) { Rings(player, 100, 10, 0.5f); }
void ItemTwentyRings(Task*, int player) { Rings(player, 200, 20, 1.0f); }
void ItemFiveRings(Task*, int player) { Rings(player, 50, 5, 0.25f); }

void ItemBarrier(Task*, int player) {
    ScoreAdd(200);
    PlayerGiveBarrier(player);
}

// The blast is placed at the container. Without one, as when ItemGivePlayer passes null, just the
// score is added.
void ItemBomb(Task* container, int) {
    ScoreAdd(200);
    if (container && container->entity) ItemBombExplode(&container->entity->pos);
}

void ItemWalkerHealth(Task*, int player) {
    ScoreAdd(200);
    PlayerAddWalkerHealth(player, 12.0f);
}

void ItemThunderBarrier(Task*, int player) {
    ScoreAdd(200);
    PlayerGiveThunderBarrier(player);
}

void ItemSpeedUp(Task*, int player) {
    ScoreAdd(200);
    CreatePlayerSpeedUp(player);
}

void ItemInvincibility(Task*, int player) {
    ScoreAdd(200);
    PlayerGiveInvincibility(player);
}

PlacementEntry* ItemMarkEntry(Task* container, bool parentFirst) {
    if (!container) return nullptr;
    // A nonzero command marks a child container. If its parent has no entry, the child's own is
    // used, unlike in ItemExtraLifeAirBox.
    if (parentFirst && container->entity && container->entity->command && container->parent &&
        container->parent->setEntry)
        return container->parent->setEntry;
    return container->setEntry;
}

void ItemExtraLifeBox(Task* container, int player) { ExtraLife(player, ItemMarkEntry(container, true)); }

// An air box child marks its parent's entry (none if the parent has none).
void ItemExtraLifeAirBox(Task* container, int player) {
    PlacementEntry* mark = nullptr;
    if (container && container->entity && container->entity->command && container->parent)
        mark = container->parent->setEntry;
    else if (container)
        mark = container->setEntry;
    ExtraLife(player, mark);
}

void ItemExtraLifeOwn(Task* container, int player) { ExtraLife(player, container ? container->setEntry : nullptr); }

// The row order is the placement's content numbering, and a row is not its kind: row 9 holds the
// empty kind and must stay there for kItemEmptyRow. Tables differ in their extra-life function,
// which decides the entry to mark, and in row 7. That row is passed in parentheses so the comma
// inside its braces does not split the macro argument.
#define ITEM_ROWS(extraLife, row7)                                                                               \
    {{kItemSpeedUp, ItemSpeedUp},           {kItemFiveRings, ItemFiveRings},                                     \
     {kItemExtraLife, extraLife},           {kItemTenRings, ItemTenRings},                                       \
     {kItemTwentyRings, ItemTwentyRings},   {kItemBarrier, ItemBarrier},                                         \
     {kItemBomb, ItemBomb},                 row7,                                                                \
     {kItemThunderBarrier, ItemThunderBarrier}, {kItemEmpty, Empty},                                             \
     {kItemInvincibility, ItemInvincibility}}

const ItemHandlerRow ItemTableBox[kItemRows] = ITEM_ROWS(ItemExtraLifeBox, (ItemHandlerRow{kItemWalkerHealth, ItemWalkerHealth}));
const ItemHandlerRow ItemTableAirBox[kItemRows] =
    ITEM_ROWS(ItemExtraLifeAirBox, (ItemHandlerRow{kItemWalkerHealth, ItemWalkerHealth}));
const ItemHandlerRow ItemTableBalloon[kItemRows] =
    ITEM_ROWS(ItemExtraLifeOwn, (ItemHandlerRow{kItemWalkerHealth, ItemWalkerHealth}));
// Row 7 is empty here as well as row 9, so a sunglasses box gives no walker health.
const ItemHandlerRow ItemTableSgBox[kItemRows] = ITEM_ROWS(ItemExtraLifeOwn, (ItemHandlerRow{kItemEmpty, Empty}));

#undef ITEM_ROWS

int ItemContentRow(float parameter) {
    // The fraction is cut off before the limits apply: 3.9 gives 3, -0.5 gives 0 and 25 gives 10.
    const int row = static_cast<int>(parameter);
    return row < 0 ? 0 : row > 10 ? 10 : row;
}

int ItemRowOf(const Task* container) { return static_cast<int>(reinterpret_cast<std::intptr_t>(container->work3)); }
// The slot holds the number itself and points to no memory, so it must not be followed or freed as
// a pointer. A cleared slot reads back as row 0.
void ItemRowSet(Task* container, int row) { container->work3 = reinterpret_cast<void*>(static_cast<std::intptr_t>(row)); }

int SunglassesPlayerNear(const qzVector* point, float reach) {
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!p || !p->colli || !p->colli->shapes) return -1;
        // A player without the mask bit is skipped and the search goes on. Player 0 is tested
        // first and wins when both are in reach.
        if (!(HuntersViewMask & (1u << n))) continue;
        qzVector c;
        CollisionShapeWorldCenter(p, &p->colli->shapes[0], &c);
        if (qzVecDistance(&c, point) < reach) return n;
    }
    return -1;
}

int ItemRowOnce(const ItemHandlerRow* table, int row, const PlacementEntry* marks) {
    // An extra-life row turns empty when the life was taken but the container is not marked
    // opened. One marked opened keeps its row. The row must already be within 0..10, as it indexes
    // the table unchecked.
    if (table[row].kind == kItemExtraLife && marks && (marks->flags & kPlacementExtraLifeTaken) &&
        !(marks->flags & kPlacementOpened))
        return kItemEmptyRow;
    return row;
}

void ItemGivePlayer(int kind, int player) {
    // A player marked as missed gets no item and no panel. A missing player work does not block
    // the item.
    if (PlayerWorks[player & 7] && (PlayerWorks[player & 7]->powerUpFlags & kPowerMissed)) return;
    for (const ItemHandlerRow& row : ItemTableBox) {
        if (row.kind != kind) continue;
        ItemPanelShow(player, kind);
        // There is no container, so an extra life given this way marks no placement entry.
        row.effect(nullptr, player);
        return;
    }
}

int ItemIconDraw3D(int kind, const qzVector* offset, std::int32_t angle, float size) {
    // Returns 0 for a kind above 10 and 1 otherwise, even when the missing texture list or a
    // failed push means nothing was drawn.
    if (kind > 10) return 0;
    if (!ItemTexList || !qzMtxPush()) return 1;
    qzTexListSetCurrent(ItemTexList);
    // The kind doubles as the icon's index in the texture list.
    qzTextureSetCurrent(kind);
    qzMtxTranslateOrTop(nullptr, offset->x, offset->y, offset->z);
    qzMtxRotYOrTop(nullptr, angle);
    // The quad is one unit wide and centred, so size 6 reaches 3 units each way in the caller's
    // current frame.
    qzMtxScale(size, size, size);
    qzPolyStateUnlit(0);
    qzPolyStateTextured();
    const qzScreenVertexTex quad[4] = {{-0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0xFFFFFFFFu},
                                       {0.5f, 0.5f, 0.0f, 1.0f, 0.0f, 0xFFFFFFFFu},
                                       {-0.5f, -0.5f, 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu},
                                       {0.5f, -0.5f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu}};
    qzPolyStripDraw(quad, 4);
    qzMtxPop();
    return 1;
}
