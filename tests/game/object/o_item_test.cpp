// Items: each kind's effect on a player, the extra life once per placement,
// the explosion manager's blasts, the item panel (slide, hold, shrink, the
// 20-icon cap), item boxes broken by touch and by each family's attack,
// balloons and their generator, and every container deleted under ASan.
#include "src/figure/brawlkin/brawlkin.h"
#include "src/object/o_item.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/figure/characters.h"
#include "src/hud/score.h"
#include "src/object/o_balloon.h"
#include "src/object/o_itembox.h"
#include "src/player/player.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using objecttest::ObjectTest;

// Task levels are circular lists, so the walk has to test for the end after stepping: a `while (t
// != head)` at the top would stop before the first task. An empty level has a null head and counts
// as 0. Unnamed tasks are skipped before the string is built, because std::string must not be
// given a null pointer.
int Count(int level, const char* name) {
    int n = 0;
    Task* head = TaskLevelHeads[level];
    if (!head) return 0;
    Task* t = head;
    do {
        if (t->name && std::string(t->name) == name) ++n;
        t = t->next;
    } while (t != head);
    return n;
}

// Null means that no panel is up for that player. The result points into the task's own work, so
// it must not be used after the panel task is deleted. The index is not checked.
ItemPanelWork* Panel(int n) { return ItemPanelTasks[n] ? static_cast<ItemPanelWork*>(ItemPanelTasks[n]->work2) : nullptr; }

class ItemTest : public ObjectTest {};

// What one item must leave behind, given to a player who starts with no rings, no score and a
// walker health of 1.0.
struct EffectRow {
    int kind;
    int rings;
    unsigned score;
    std::uint16_t powerBits;
    float walkerHealth;  // a walker starting at 1.0
    int speedUps;
};

class ItemEffectTest : public ItemTest, public ::testing::WithParamInterface<EffectRow> {};

TEST_P(ItemEffectTest, GivenToAPlayer) {
    const EffectRow row = GetParam();
    Task* p = AddPlayer(0, 6, {0, 0, 0});
    WorkOf(p)->walkerHealth = 1.0f;
    ItemGivePlayer(row.kind, 0);
    EXPECT_EQ(PlayerRings[0], row.rings);
    EXPECT_EQ(Score, row.score);
    // The mask keeps just the three power bits under test, so other flags set on the player do not
    // disturb the comparison.
    EXPECT_EQ(WorkOf(p)->powerUpFlags & (kPowerBarrier | kPowerThunderBarrier | kPowerInvincible), row.powerBits);
    EXPECT_FLOAT_EQ(WorkOf(p)->walkerHealth, row.walkerHealth);
    // The speed-up shows as a separate task on level 2, not as a bit in the player's flags, so it
    // is counted by name.
    EXPECT_EQ(Count(2, "PlayerSpeedUp"), row.speedUps);
    ASSERT_NE(Panel(0), nullptr);
    EXPECT_EQ(Panel(0)->count, 1);
    EXPECT_EQ(Panel(0)->icons[0].kind, row.kind);
}

// Ring items score 10 points and give 0.05 walker health per ring: twenty rings make 200 points
// and 1.0 + 20 x 0.05 = 2.0. The other kinds score a flat 200.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ItemEffectTest,
    ::testing::Values(EffectRow{kItemTenRings, 10, 100, 0, 1.5f, 0}, EffectRow{kItemTwentyRings, 20, 200, 0, 2.0f, 0},
                      EffectRow{kItemFiveRings, 5, 50, 0, 1.25f, 0},
                      EffectRow{kItemBarrier, 0, 200, kPowerBarrier, 1.0f, 0},
                      EffectRow{kItemWalkerHealth, 0, 200, 0, 10.0f, 0},
                      EffectRow{kItemThunderBarrier, 0, 200, kPowerThunderBarrier, 1.0f, 0},
                      EffectRow{kItemSpeedUp, 0, 200, 0, 1.0f, 1},
                      EffectRow{kItemInvincibility, 0, 200, kPowerInvincible, 1.0f, 0}));

TEST_F(ItemTest, NothingForAMissedPlayerNotEvenThePanel) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    // The flag has to be set before the item is given, since it turns away rings, score and panel
    // alike.
    WorkOf(p)->powerUpFlags = kPowerMissed;
    ItemGivePlayer(kItemTwentyRings, 0);
    EXPECT_EQ(PlayerRings[0], 0);
    EXPECT_EQ(Score, 0u);
    EXPECT_EQ(ItemPanelTasks[0], nullptr);
}

TEST_F(ItemTest, ContentTablesDifferOnlyInRows2And7) {
    // Indexed by row, giving the kind. The two numberings differ: row 3 holds kind 0 and row 0
    // holds kind 8, so a placement's row must go through a table before it is used as a kind.
    const int kinds[kItemRows] = {8, 2, 10, 0, 1, 3, 4, 5, 6, 7, 9};
    for (int r = 0; r < kItemRows; ++r) {
        EXPECT_EQ(ItemTableBox[r].kind, kinds[r]) << r;
        EXPECT_EQ(ItemTableAirBox[r].kind, kinds[r]) << r;
        EXPECT_EQ(ItemTableBalloon[r].kind, kinds[r]) << r;
        EXPECT_EQ(ItemTableSgBox[r].kind, r == 7 ? kItemEmpty : kinds[r]) << r;
    }
    // The kind in row 2 is the same in all four tables; what differs is the effect, which decides
    // how the placement is marked.
    EXPECT_EQ(ItemTableBox[2].effect, ItemExtraLifeBox);
    EXPECT_EQ(ItemTableAirBox[2].effect, ItemExtraLifeAirBox);
    EXPECT_EQ(ItemTableBalloon[2].effect, ItemExtraLifeOwn);
    EXPECT_EQ(ItemTableSgBox[2].effect, ItemExtraLifeOwn);
}

TEST_F(ItemTest, ExtraLivesStopAt99AndMarkTheirPlacement) {
    AddPlayer(0, 0, {0, 0, 0});
    // One below the cap, so the first effect reaches 99 and the second has nothing left to add.
    // Both still score 200, which gives the 400 below.
    PlayerLives[0] = 98;
    Task* a = Place(NullTaskFunc, {0, 0, 0});
    Task* b = Place(NullTaskFunc, {0, 0, 0});
    ItemTableBox[2].effect(a, 0);
    ItemTableBox[2].effect(b, 0);
    EXPECT_EQ(PlayerLives[0], 99);
    EXPECT_EQ(HudCounters.lives[0], 99);
    EXPECT_TRUE(a->setEntry->flags & kPlacementExtraLifeTaken);
    EXPECT_EQ(Score, 400u);
    // Marked and not opened (a restart cleared bit 2): the row is empty now.
    EXPECT_EQ(ItemRowOnce(ItemTableBox, 2, a->setEntry), kItemEmptyRow);
    // Once the placement is also marked opened, row 2 comes back unchanged; the swap to the empty
    // row needs the life taken and the box not opened.
    a->setEntry->flags |= kPlacementOpened;
    EXPECT_EQ(ItemRowOnce(ItemTableBox, 2, a->setEntry), 2);
    // Row 3 passes through although the same entry is marked, so the mark matters to the
    // extra-life row alone.
    EXPECT_EQ(ItemRowOnce(ItemTableBox, 3, a->setEntry), 3);
    // A result below zero (a miss took lives below it) also becomes 99.
    PlayerLives[1] = -2;
    // This effect is called without a task, so it must not need a placement to mark. Here -2 + 1 =
    // -1 is below zero and becomes 99, while -1 + 1 = 0 further down is kept.
    ItemExtraLifeOwn(nullptr, 1);
    EXPECT_EQ(PlayerLives[1], 99);
    PlayerLives[1] = -1;
    ItemExtraLifeOwn(nullptr, 1);
    EXPECT_EQ(PlayerLives[1], 0);
}

TEST_F(ItemTest, AChildBoxMarksItsParentsEntry) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* parent = Place(NullTaskFunc, {0, 0, 0});
    Task* child = TaskCreateChild(kTaskEntity, NullTaskFunc, parent);
    // With command 1 the child's effect must mark the entry of its parent.
    child->entity->command = 1;
    ItemExtraLifeBox(child, 0);
    EXPECT_TRUE(parent->setEntry->flags & kPlacementExtraLifeTaken);
    // Wipes the mark left by the first effect; otherwise the second check would pass even if the
    // air box marked nothing.
    parent->setEntry->flags = kPlacementPresent;
    ItemExtraLifeAirBox(child, 0);
    EXPECT_TRUE(parent->setEntry->flags & kPlacementExtraLifeTaken);
    TaskDelete(parent);
}

TEST_F(ItemTest, BombsGrowTenAFrameAndHitInside) {
    const qzVector a{0, 0, 0}, b{100, 0, 0}, mid{50, 0, 0};
    ASSERT_NE(ItemBombExplode(&a), nullptr);
    EXPECT_EQ(ExplosionHitHook, ExpManHitTest);
    Frame(2);
    ASSERT_NE(ItemBombExplode(&b), nullptr);
    // After 5 frames bomb a has radius 50: the point 50 away is not strictly inside.
    Frame(3);
    // Bomb b started two frames later and has radius 30 here, so it cannot reach the midpoint
    // either, which is also 50 from it.
    EXPECT_EQ(ExpManHitTest(&mid), 0);
    Frame();
    // Bomb a has now grown to 60 and covers the point; b is at 40, so the hit comes from a.
    EXPECT_EQ(ExpManHitTest(&mid), 1);
    // The later bomb reaches 500 on its 50th frame and is gone on its 51st.
    Frame(50 - 4);
    // Bomb a is already past its 50 frames, so what remains in the list is b.
    EXPECT_NE(ExpManList, nullptr);
    Frame();
    EXPECT_EQ(ExpManList, nullptr);
    Frame();
    // The manager outlives its last bomb by one frame: the list empties first, then the task goes
    // and takes the hook with it.
    EXPECT_EQ(ExpManTask, nullptr);
    EXPECT_EQ(ExplosionHitHook, nullptr);
}

TEST_F(ItemTest, PanelSlidesHoldsAndShrinks) {
    ItemPanelShow(0, kItemBarrier);
    ItemPanelWork* w = Panel(0);
    ASSERT_NE(w, nullptr);
    Frame(12);
    EXPECT_FLOAT_EQ(w->icons[0].x, 300.0f);
    // Action 1 is the slide, 2 the hold and 3 the shrink. The slide ends on the 13th frame at 320,
    // and the hold lasts 60 full frames before the 61st moves on.
    EXPECT_EQ(ItemPanelTasks[0]->entity->action, 1);
    Frame();
    EXPECT_FLOAT_EQ(w->icons[0].x, 320.0f);
    EXPECT_EQ(ItemPanelTasks[0]->entity->action, 2);
    Frame(60);
    EXPECT_EQ(ItemPanelTasks[0]->entity->action, 2);
    Frame();
    EXPECT_EQ(ItemPanelTasks[0]->entity->action, 3);
    Frame();
    EXPECT_FLOAT_EQ(w->icons[0].size, 64.0f);
    Frame(30);
    // Half the size is gone after 30 frames, so the icon would vanish at 60; the state already
    // falls back to 0 after 59.
    EXPECT_FLOAT_EQ(w->icons[0].size, 32.0f);
    Frame(29);
    EXPECT_EQ(ItemPanelTasks[0]->entity->action, 0);
    Frame(2);  // state 0 asks for deletion; the next run deletes
    EXPECT_EQ(ItemPanelTasks[0], nullptr);
}

TEST_F(ItemTest, IconsTakenTogetherLineUpFirstRightmost) {
    for (int kind : {kItemTenRings, kItemBarrier, kItemSpeedUp}) ItemPanelShow(1, kind);
    Frame(20);
    const ItemPanelWork* w = Panel(1);
    ASSERT_NE(w, nullptr);
    // A row of n icons is centred on 320 with 80 between neighbours: icon i rests at 320 + (n - 1)
    // x 40 - i x 80. For three icons that gives 400, 320 and 240.
    EXPECT_FLOAT_EQ(w->icons[0].x, 400.0f);
    EXPECT_FLOAT_EQ(w->icons[1].x, 320.0f);
    EXPECT_FLOAT_EQ(w->icons[2].x, 240.0f);
    EXPECT_EQ(ItemPanelTasks[0], nullptr);
}

TEST_F(ItemTest, PanelRefusesEmptyItemsOtherPlayersAndAHiddenHud) {
    ItemPanelShow(0, kItemEmpty);
    ItemPanelShow(2, kItemBarrier);
    HudVisible = 0;
    ItemPanelShow(0, kItemBarrier);
    EXPECT_EQ(ItemPanelTasks[0], nullptr);
    // Checks that no panel task was made at all, not just that the slots stayed empty.
    EXPECT_EQ(Count(3, "itemBoxManager"), 0);
}

TEST_F(ItemTest, PanelKeepsTheNewest20) {
    for (int i = 0; i < 20; ++i) ItemPanelShow(0, i % 2 ? kItemBarrier : kItemTenRings);
    ASSERT_EQ(Panel(0)->count, 20);
    EXPECT_EQ(Panel(0)->icons[0].kind, kItemTenRings);
    // Each icon past the cap pushes out the oldest. Two are added, so the alternating kinds keep
    // their places and slots 0 and 1 look unchanged; slots 18 and 19 show that the row really
    // moved.
    ItemPanelShow(0, kItemSpeedUp);
    ItemPanelShow(0, kItemBomb);
    EXPECT_EQ(Panel(0)->count, 20);
    EXPECT_EQ(Panel(0)->icons[0].kind, kItemTenRings);  // the third taken
    EXPECT_EQ(Panel(0)->icons[1].kind, kItemBarrier);
    EXPECT_EQ(Panel(0)->icons[18].kind, kItemSpeedUp);
    EXPECT_EQ(Panel(0)->icons[19].kind, kItemBomb);
    Frame(40);
    EXPECT_FLOAT_EQ(Panel(0)->icons[19].x, 320.0f - 19 * 80.0f + 19 * 40.0f);
}

// --- Boxes ---

struct OpenRow {
    int character;
    int how;  // 0 body touch, 1 attack task, 2 attacker byte of the damage layer
};
class BoxOpenTest : public ItemTest, public ::testing::WithParamInterface<OpenRow> {};

TEST_P(BoxOpenTest, EachFamilyBreaksAGroundBox) {
    const OpenRow row = GetParam();
    AddPlayer(0, 0, {0, 0, 0});
    // The breaker is player 1, with player 0 standing at the same spot, so the rings and the panel
    // must go to whoever broke the box and not to the first player.
    Task* p = AddPlayer(1, row.character, {0, 0, 0});
    Task* box = Place(ObjectItemBox, {0, 0, 0}, {3, 0, 0});  // row 3: ten rings
    Frame(11);  // start and grow (10 frames of 0.11)
    ASSERT_EQ(box->entity->action, 2);
    EXPECT_EQ(box->entity->colli->type, 2);
    if (row.how == 0) {
        Touch(box, p);
    } else if (row.how == 1) {
        Touch(box, AttackOf(p));
    } else {
        // This path makes no collision touch: the flag reports the hit, and the byte carries the
        // index of the player to be rewarded, here 1.
        box->entity->flags |= 0x4;
        static_cast<EnemyWork*>(box->work2)->catcher = 1;
    }
    Frame();
    EXPECT_EQ(PlayerRings[1], 10);
    EXPECT_EQ(box->entity->action, 3);
    EXPECT_TRUE(box->setEntry->flags & kPlacementOpened);
    ASSERT_NE(Panel(1), nullptr);
    Frame();
    // Action 3 lasts one frame; then the box stays as its base in action 4, with collision type 4
    // in place of 2.
    EXPECT_EQ(box->entity->action, 4);
    ASSERT_NE(box->entity->colli, nullptr);
    EXPECT_EQ(box->entity->colli->type, 4);
    // Deleted with the content row in work slot 3: nothing is freed twice.
    TaskDelete(box);
}

INSTANTIATE_TEST_SUITE_P(Families, BoxOpenTest,
                         ::testing::Values(OpenRow{0, 0}, OpenRow{0, 1}, OpenRow{1, 1}, OpenRow{2, 1}, OpenRow{3, 1},
                                           OpenRow{4, 1}, OpenRow{5, 1}, OpenRow{6, 1}, OpenRow{7, 1}, OpenRow{7, 2},
                                           OpenRow{4, 2}));

TEST_F(ItemTest, BoxContentRowIsHeldToTheTable) {
    AddPlayer(0, 0, {0, 0, 0});
    struct Case {
        // The fraction is cut off, not rounded, and the result is held to rows 0 to 10: 9.9 gives
        // 9, 14 gives 10 and -3 gives 0.
        float parameter;
        int row;
    } cases[] = {{14.0f, 10}, {10.9f, 10}, {10.0f, 10}, {9.9f, 9}, {0.5f, 0}, {-0.5f, 0}, {-3.0f, 0}};
    for (const Case& c : cases) {
        Task* box = Place(ObjectItemBox, {0, 0, 0}, {c.parameter, 0, 0});
        Frame();
        EXPECT_EQ(ItemRowOf(box), c.row) << c.parameter;
        TaskDelete(box);
    }
}

TEST_F(ItemTest, AMissedPlayerBreaksABoxForNothing) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    WorkOf(p)->powerUpFlags = kPowerMissed;
    Task* box = Place(ObjectItemBox, {0, 0, 0}, {4, 0, 0});
    Frame(11);
    Touch(box, p);
    Frame();
    // The box is used up all the same; just the reward is withheld.
    EXPECT_EQ(box->entity->action, 3);
    EXPECT_EQ(PlayerRings[0], 0);
    EXPECT_EQ(ItemPanelTasks[0], nullptr);
}

TEST_F(ItemTest, AnOpenedBoxComesBackAsItsBase) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* box = Place(ObjectItemBox, {0, 0, 0}, {4, 0, 0});
    // Set before the box's first frame, because the start step reads it and goes straight to the
    // base without growing.
    box->setEntry->flags |= kPlacementOpened;
    Frame();
    EXPECT_EQ(box->entity->action, 4);
    EXPECT_EQ(box->entity->colli->type, 4);
}

TEST_F(ItemTest, TimeStopGrowsABoxAtOnce) {
    AddPlayer(0, 0, {0, 0, 0});
    TimeStopMask = 2;
    Task* box = Place(ObjectItemBox, {0, 0, 0}, {4, 0, 0});
    Frame(2);
    // Growing normally takes until the 11th frame; under the time stop the box is ready by the
    // second.
    EXPECT_EQ(box->entity->action, 2);
    EXPECT_FLOAT_EQ(box->entity->scale.z, 1.0f);
    EXPECT_FLOAT_EQ(box->entity->scale.y, 0.0f);
}

TEST_F(ItemTest, AirBoxSkipsItsCollisionOnTheOpeningFrameThenBursts) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    Task* box = Place(ObjectItemBoxAir, {0, 0, 0}, {260, 0, 0});  // low byte 4: twenty rings
    Frame(22);
    ASSERT_EQ(box->entity->action, 2);
    EXPECT_EQ(box->entity->index, 4);
    Touch(box, p);
    Frame();
    EXPECT_EQ(PlayerRings[0], 20);
    EXPECT_EQ(CollisionLists.counts[2], 0);
    // Mode 4 swells by 0.2 a frame from 1.0; above 5.0 it retires.
    Frame(20);
    EXPECT_TRUE(box->setEntry->flags & kPlacementPresent);
    Frame(3);
    // The box has deleted itself by now, so the flag is read from the placement table and no
    // longer through the task.
    EXPECT_FALSE(PlacementTable[0].flags & kPlacementPresent);
    EXPECT_EQ(Count(2, "Placed"), 0);
}

TEST_F(ItemTest, SunglassesBoxOpensOnlyForItsWearer) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    Task* box = Place(ObjectSgItemBox, {0, 0, 0}, {5, 0, 0});  // barrier
    Frame(11);
    ASSERT_EQ(box->entity->action, 2);
    // This box has no collision and opens by distance, which is why the test moves the player
    // instead of calling Touch.
    EXPECT_EQ(box->entity->colli, nullptr);
    Frame();
    // The player is 5 from the centre, nearer than the 14.9 that opens the box below, so it is the
    // missing view bit that keeps it shut.
    EXPECT_EQ(box->entity->action, 2);
    HuntersViewMask = 1;
    p->entity->pos = {0, 19.9f, 0};  // centre 5 up: 14.9 away
    Frame();
    EXPECT_EQ(box->entity->action, 3);
    EXPECT_TRUE(WorkOf(p)->powerUpFlags & kPowerBarrier);
    Frame(2);
    EXPECT_FALSE(PlacementTable[0].flags & kPlacementPresent);
}

TEST_F(ItemTest, EveryContainerIsDeletedCleanlyInEachMode) {
    // The work-slot rule: a row number kept in a slot is never freed.
    AddPlayer(0, 0, {0, 0, 0});
    for (TaskFunc exec : {ObjectItemBox, ObjectItemBox2, ObjectItemBoxAir, ObjectSgItemBox, ObjectKdItemBox,
                          ObjectItemBalloon, ObjectItemBalloonGen}) {
        // The counts stop each container before its first run, right after its start, while it may
        // still be growing, and well after that.
        for (int frames : {0, 1, 5, 30}) {
            Task* t = Place(exec, {0, 0, 0}, {3, 0, 0});
            Frame(frames);
            // A container may have deleted itself during the frames, or be waiting to be deleted;
            // a second TaskDelete on it would be wrong.
            if (Alive(t) && t->exec != TaskDelete) TaskDelete(t);
            Frame();
        }
    }
    ItemPanelShow(0, kItemBarrier);
    TaskDelete(ItemPanelTasks[0]);
    EXPECT_EQ(ItemPanelTasks[0], nullptr);
}

// --- Balloons ---

TEST_F(ItemTest, BalloonBouncesOnlyAPlayerInTheAir) {
    for (bool grounded : {true, false}) {
        Task* p = AddPlayer(0, 0, {0, 0, 0});
        if (grounded) p->entity->flags |= kEntityOnGround;
        Task* b = Place(ObjectItemBalloon, {0, 0, 0}, {3, 0, 0});
        // Kept aside because the balloon's task is gone by the time the flag is checked.
        PlacementEntry* entry = b->setEntry;
        Frame(11);
        ASSERT_EQ(b->entity->action, 2);
        Touch(b, p);
        Frame();
        EXPECT_EQ(b->entity->action, 3);
        EXPECT_FLOAT_EQ(MoveOf(p)->velocity.y, grounded ? 0.0f : 2.0f) << grounded;
        // The rings carry over from the first round to the second: 10, then 20. A pop pays out
        // whether or not the player is bounced.
        EXPECT_EQ(PlayerRings[0], grounded ? 10 : 20);
        Frame(2);  // pop sound, swell
        Frame(40);
        EXPECT_FALSE(entry->flags & kPlacementPresent);
        // Clears the player and whatever is left of the balloon, so the next round can add player
        // 0 again.
        TaskDeleteAll();
    }
}

TEST_F(ItemTest, GeneratorReleasesOnThe122ndFrameWithoutAChild) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* gen = Place(ObjectItemBalloonGen, {0, 0, 0}, {}, {120, 0, 0});
    Frame();  // entry
    Frame(121);
    EXPECT_EQ(gen->firstChild, nullptr);
    Frame();
    ASSERT_NE(gen->firstChild, nullptr);
    // The generator hands the row to its balloon in scale.x, the same field a placement's
    // parameter arrives in.
    const int row = static_cast<int>(gen->firstChild->entity->scale.x);
    // The accepted rows leave out 2, the extra life.
    EXPECT_TRUE(row == 0 || row == 1 || row == 3 || row == 4 || row == 5) << row;
    EXPECT_EQ(gen->entity->counter, 0);
    Frame(5);
    EXPECT_EQ(gen->entity->counter, 0);  // held while its balloon lives
}

} // namespace
