// The garden items' common frame: the shapes of each common state, the
// hand-offs between the player and a creature (released into a creature's
// hands, a creature letting go, the player taking the item back), the facing
// kept while the player turns, the first frame and the counters' edges.
#include "src/petworld/objects/al_item_frame.h"

#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_light.h"
#include "src/world/stage_light.h"
#include "graphics/view/qz_view.h"
#include "src/world/move.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

namespace {

// Runs the garden items' common functions on one fruit, a frame being one call made by hand after
// setting the flags and link bits that the player or a creature would have left. AL_ItemEnter
// starts a state, the first step in it switches the shapes, and later steps carry on until a
// hand-off is returned. ItemFrameTest adds a registered creature and a local player entity for the
// hand-offs, and also serves the shape, counter and light tests. ItemWaterTest needs only
// collision and movement, and checks floating through changes to velocity and acceleration.
class ItemFrameTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        ALW_InitWorld();
        // The player slot is global: it is saved here and put back in TearDown, or it would go on
        // pointing into a fixture that no longer exists.
        savedPlayer = PlayerEntities[0];
        player = EntityData{};
        PlayerEntities[0] = &player;
        item = tasktest::MakeTask(2, 1, NullTaskFunc, kTaskEntity);
        creature = tasktest::MakeTask(2, 2, NullTaskFunc, kTaskEntity);
        CollisionShape shapes[3];
        AL_ItemShapes({131}, shapes);
        ASSERT_EQ(CollisionInit(item, shapes, 3, kItemShapeList), 1);
        ASSERT_NE(MoveWorkCreate(item), nullptr);
        ASSERT_EQ(ALW_RegisterEntity(kAlwFruit, item, 0, nullptr), 1);
        ASSERT_EQ(ALW_RegisterEntity(kAlwCreature, creature, 0, nullptr), 1);
    }
    void TearDown() override {
        PlayerEntities[0] = savedPlayer;
        TaskTest::TearDown();
        ALW_InitWorld();
    }
    // ASSERT_EQ needs a function that returns void, and a failure leaves only this helper, not the
    // test that called it.
    void Link() { ASSERT_EQ(ALW_LinkMutual(item, creature), 1); }
    // The mark is good for one follow step, so a test calls this again for each frame in which the
    // creature still holds the item.
    void MarkHeld() { ALW_EntryOf(item)->linkBits |= kAlwHeldThisFrame; }
    EntityData player{};
    EntityData* savedPlayer = nullptr;
    Task* item = nullptr;
    Task* creature = nullptr;
};

TEST_F(ItemFrameTest, TheThreeShapesCarryTheirSizesAndTheItemsOwnParts) {
    CollisionShape s[3];
    // The number in braces comes out as the attribute of the third shape. The fields set below
    // replace defaults, which the second AL_ItemShapes call in this test shows.
    AL_ItemShapeSet hat{147};
    hat.itemCentreY = -2.0f;
    hat.itemHeight = 5.0f;
    hat.bodyRadius = 0.8f;
    hat.bodyContact = 4;
    hat.bodyFlags = 0x8000;
    AL_ItemShapes(hat, s);
    EXPECT_EQ(s[0].kind, kShapeCylinder);
    EXPECT_FLOAT_EQ(s[0].a, 15.0f);
    EXPECT_FLOAT_EQ(s[0].b, 3.0f);
    EXPECT_FLOAT_EQ(s[0].centre.y, 1.5f);
    EXPECT_EQ(s[0].flags, 0x2400u);
    EXPECT_EQ(s[0].contact, 0x70);
    EXPECT_EQ(s[1].kind, kShapeSphere);
    EXPECT_FLOAT_EQ(s[1].a, 0.8f);
    // The hat sets no body height or damage, so 1.2 here and 0x0C below come from AL_ItemShapes
    // itself.
    EXPECT_FLOAT_EQ(s[1].centre.y, 1.2f);
    EXPECT_EQ(s[1].contact, 4);
    EXPECT_EQ(s[1].damage, 0x0C);
    EXPECT_EQ(s[1].flags, 0x8000u);
    EXPECT_EQ(s[2].attribute, 147);
    EXPECT_FLOAT_EQ(s[2].centre.y, -2.0f);
    EXPECT_FLOAT_EQ(s[2].a, 4.2f);
    EXPECT_FLOAT_EQ(s[2].b, 5.0f);
    EXPECT_EQ(s[2].flags, 0x8000u);
    // The common ones: a body of radius 2 and an item shape 8 high at -4.
    AL_ItemShapes({131}, s);
    EXPECT_FLOAT_EQ(s[1].a, 2.0f);
    EXPECT_EQ(s[1].contact, 6);
    EXPECT_FLOAT_EQ(s[2].centre.y, -4.0f);
    EXPECT_FLOAT_EQ(s[2].b, 8.0f);
}

TEST_F(ItemFrameTest, EachCommonStateSwitchesItsShapes) {
    struct Row {
        int set;
        bool on[3];
    };
    const Row rows[] = {
        {kItemShapesAppear, {false, false, false}},
        {kItemShapesLoose, {true, true, false}},
        {kItemShapesHeld, {false, false, true}},
        {kItemShapesWithCreature, {true, false, false}},
        {kItemShapesWithCreatureQuiet, {false, false, false}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.set);
        // From the opposite of what the set wants, so each switch shows.
        for (int n = 0; n < 3; ++n) {
            // The bit disables a shape, so one that should end up on starts with the bit set.
            if (r.on[n]) item->entity->colli->shapes[n].flags |= kShapeDisabled;
            else item->entity->colli->shapes[n].flags &= ~kShapeDisabled;
        }
        AL_ItemSetShapes(item, r.set);
        for (int n = 0; n < 3; ++n) EXPECT_EQ(AL_ItemShapeOn(item, n), r.on[n]) << "shape " << n;
    }
}

TEST_F(ItemFrameTest, TheFirstFrameComesOncePerState) {
    EntityData* e = item->entity;
    AL_ItemEnter(e, 3);
    EXPECT_EQ(e->action, 3);
    EXPECT_TRUE(AL_ItemFirstFrame(e));
    EXPECT_FALSE(AL_ItemFirstFrame(e));
    // Entering the same state again makes its first frame due once more, although the action
    // number does not change.
    AL_ItemEnter(e, 3);
    EXPECT_TRUE(AL_ItemFirstFrame(e));
}

TEST_F(ItemFrameTest, TheCounterPassesItsLimitOnlyWhenAboveItBeforeCounting) {
    struct Row {
        std::uint16_t counter;
        bool past;
    };
    // The old value is compared and then counted up: 20 is not above 20 and becomes 21, and the
    // next call sees 21 and reports it. From zero, a limit of 20 is therefore passed on the 22nd
    // call.
    const Row rows[] = {{19, false}, {20, false}, {21, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.counter);
        item->entity->counter = r.counter;
        EXPECT_EQ(AL_ItemCountPast(item->entity, 20), r.past);
        EXPECT_EQ(item->entity->counter, r.counter + 1);
    }
}

TEST_F(ItemFrameTest, ASlowItemOnTheGroundStopsOnItsThirtySecondSlowFrame) {
    auto* m = static_cast<MoveWork*>(item->work2);
    item->entity->flags |= kItemOnGround;
    m->velocity = {0.006f, 0.0f, 0.007f}; // 0.0092: slow
    // An acceleration other than zero, so that the check after the loop shows that stopping clears
    // it.
    m->acceleration = {0.0f, 0.5f, 0.0f};
    int frames = 0;
    // The loop counts the calls that return false. With a limit of 30 the 32nd call is the first
    // to find 31 in the counter, so frames ends at 31. The bound of 100 keeps a failure from
    // looping for good.
    while (!AL_ItemRollStops(item, 30) && frames < 100) {
        ++frames;
        // Set again so that each call sees the same slow speed, whatever the last one did to it.
        m->velocity = {0.006f, 0.0f, 0.007f};
    }
    EXPECT_EQ(frames + 1, 32);
    EXPECT_FLOAT_EQ(m->velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(m->acceleration.y, 0.0f);
    // A frame at 0.01 or more starts the count again; off the ground nothing
    // counts.
    item->entity->counter = 25;
    m->velocity = {0.01f, 0.0f, 0.0f};
    EXPECT_FALSE(AL_ItemRollStops(item, 30));
    EXPECT_EQ(item->entity->counter, 0);
    item->entity->counter = 25;
    item->entity->flags &= ~kItemOnGround;
    m->velocity = {0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(AL_ItemRollStops(item, 30));
    // Off the ground the count is kept at 25, neither raised nor cleared, even with no speed at
    // all.
    EXPECT_EQ(item->entity->counter, 25);
}

TEST_F(ItemFrameTest, CarriedWhileThePlayerTurnsTheFacingTurnsTheOtherWay) {
    EntityData* e = item->entity;
    e->flags |= kItemHeldByPlayer;
    e->rot.y = 0x1000;
    player.rot.y = 0x2000;
    AL_ItemEnter(e, 3);
    EXPECT_EQ(AL_ItemHeldStep(item), kItemStillHeld);
    EXPECT_FALSE(AL_ItemShapeOn(item, 0));
    EXPECT_FALSE(AL_ItemShapeOn(item, 1));
    EXPECT_TRUE(AL_ItemShapeOn(item, 2));
    // Item and player facing add up to 0x1000 + 0x2000 = 0x3000 at the first step, and the sum
    // must stay so. With the player at 0x2400 the item faces 0x0C00, and at -0x3000 it faces
    // 0x6000.
    for (const std::int32_t turn : {0x2400, 0x1800, -0x3000}) {
        player.rot.y = turn;
        EXPECT_EQ(AL_ItemHeldStep(item), kItemStillHeld);
        EXPECT_EQ(e->rot.y + player.rot.y, 0x3000) << turn;
    }
}

TEST_F(ItemFrameTest, TakingAnItemBreaksItsLinkToACreature) {
    // Linked and marked before the player takes it, so that the cleared partner and the cleared
    // link bits both show.
    Link();
    MarkHeld();
    item->entity->flags |= kItemHeldByPlayer;
    AL_ItemEnter(item->entity, 3);
    AL_ItemHeldStep(item);
    EXPECT_EQ(ALW_GetMutualPartner(item), nullptr);
    EXPECT_EQ(ALW_EntryOf(item)->linkBits, 0);
}

TEST_F(ItemFrameTest, LetGoTheItemGoesToAWaitingCreatureOrRolls) {
    struct Row {
        const char* what;
        bool markedHeld;
        int result;
    };
    const Row rows[] = {
        {"a creature marked it held: straight into its hands", true, kItemToCreature},
        {"nobody holds it: it rolls", false, kItemLetGo},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EntityData* e = item->entity;
        e->flags |= kItemHeldByPlayer;
        AL_ItemEnter(e, 3);
        // One step while still carried gets the first frame of the state over, so the next call
        // tests the letting go alone.
        ASSERT_EQ(AL_ItemHeldStep(item), kItemStillHeld);
        e->flags &= ~kItemHeldByPlayer;
        e->pos.y = 40.0f; // well above any ground: no ground is needed
        // The link is made only now because the first held step breaks any link the item has, as
        // the test above shows.
        if (r.markedHeld) {
            Link();
            MarkHeld();
        }
        EXPECT_EQ(AL_ItemHeldStep(item), r.result);
        EXPECT_FLOAT_EQ(e->pos.y, 40.0f);
        // Both rows use the same item, and the second must start with no creature linked to it.
        ALW_ClearLink(item);
    }
}

TEST_F(ItemFrameTest, WithACreatureTheItemFollowsUntilLetGoOrTaken) {
    Link();
    EntityData* e = item->entity;
    AL_ItemEnter(e, 4);
    // Any value but zero will do: it makes the reset on the first frame visible.
    e->counter = 9;
    EXPECT_TRUE(AL_ItemWithCreatureEnter(item, kItemShapesWithCreature));
    EXPECT_EQ(e->counter, 0);
    EXPECT_TRUE(AL_ItemShapeOn(item, 0));
    EXPECT_FALSE(AL_ItemShapeOn(item, 1));
    EXPECT_FALSE(AL_ItemWithCreatureEnter(item, kItemShapesWithCreature));

    WorldEntity* entry = ALW_EntryOf(item);
    entry->hold[0] = 10.0f;
    MarkHeld();
    EXPECT_EQ(AL_ItemWithCreatureLeave(item, 6), kItemStaysWithCreature);
    // The step includes the follow: 0.3 of the way from 0 to the hold point's 10.
    EXPECT_FLOAT_EQ(e->pos.x, 3.0f);
    // A frame the creature did not mark: it let go, in this very frame.
    EXPECT_EQ(AL_ItemWithCreatureLeave(item, 6), kItemReleased);
    EXPECT_FLOAT_EQ(e->pos.x, 3.0f);

    // The player takes it: the creature hears the word it is given and the
    // link goes.
    MarkHeld();
    // The item is now marked by the creature and held by the player at once, and the player wins.
    e->flags |= kItemHeldByPlayer;
    EXPECT_EQ(AL_ItemWithCreatureLeave(item, 6), kItemTakenByPlayer);
    EXPECT_EQ(ALW_EntryOf(creature)->notice, 6);
    EXPECT_EQ(ALW_GetMutualPartner(item), nullptr);
}

TEST_F(ItemFrameTest, AnItemWithoutAWorldEntryStillRunsItsHandOffs) {
    ALW_UnregisterEntity(item);
    EntityData* e = item->entity;
    e->flags |= kItemHeldByPlayer;
    AL_ItemEnter(e, 3);
    EXPECT_EQ(AL_ItemHeldStep(item), kItemStillHeld);
    e->flags &= ~kItemHeldByPlayer;
    EXPECT_EQ(AL_ItemHeldStep(item), kItemLetGo);
    // With no entry there can be no mark, so the item counts as let go on the very first call.
    EXPECT_EQ(AL_ItemWithCreatureLeave(item, 6), kItemReleased);
}

} // namespace

namespace item_water_test {

// Items draw under the pet world's object light (slot 2) and leave the
// stage's default light (slot 0) applied: the two slots' ambient colours,
// made different here, tell which one is applied.
TEST_F(ItemFrameTest, AnItemIsDrawnUnderTheObjectLightAndLeavesTheDefaultOne) {
    LightSlot dim{{0.0f, -1.0f, 0.0f}, 0.5f, 0.2f, {1.0f, 1.0f, 1.0f}};
    LightSlot warm{{0.0f, -1.0f, 0.0f}, 0.5f, 0.6f, {1.0f, 0.5f, 0.0f}};
    ASSERT_EQ(LightSlotSet(AL_DefaultLightSlot, &dim), 1);
    ASSERT_EQ(LightSlotSet(AL_ObjectLightSlot, &warm), 1);
    ApplyLight(AL_DefaultLightSlot);
    const std::uint32_t defaultAmbient = qzAmbientColor;
    ApplyLight(AL_ObjectLightSlot);
    const std::uint32_t objectAmbient = qzAmbientColor;
    // Were the two ambient colours equal, the checks below would pass whichever slot was applied.
    ASSERT_NE(defaultAmbient, objectAmbient);
    ApplyLight(AL_DefaultLightSlot);
    std::uint32_t saved = 0;
    ASSERT_TRUE(AL_ItemDrawBegin(item, "AL_OBJECT", false, &saved));
    EXPECT_EQ(qzAmbientColor, objectAmbient) << "drawn under the object light";
    // Takes back the value that AL_ItemDrawBegin put in saved, so the two calls belong together as
    // a pair.
    AL_ItemDrawEnd(saved);
    EXPECT_EQ(qzAmbientColor, defaultAmbient) << "the default light again";
    // The light slots are global, and the two set here must not reach other tests.
    LightSlotsReset();
}

class ItemWaterTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        item = tasktest::MakeTask(2, 1, NullTaskFunc, kTaskEntity);
        CollisionShape shapes[3];
        AL_ItemShapes({131}, shapes);
        ASSERT_EQ(CollisionInit(item, shapes, 3, kItemShapeList), 1);
        m = MoveWorkCreate(item);
        ASSERT_NE(m, nullptr);
        // The push is measured against this: its full strength is twice the gravity, turned
        // upward, or 0.1.
        m->gravity = -0.05f;
        m->waterHeight = 10.0f;
    }
    Task* item = nullptr;
    MoveWork* m = nullptr;
};

TEST_F(ItemWaterTest, BelowTheSurfaceTheItemIsPushedUpByItsDepthAndDragged) {
    struct Row {
        const char* what;
        float y;
        float push; // the acceleration it gets
        bool dragged;
    };
    // The push grows with depth up to 2d = 5 and then stays level: depth 1 gives 1/5 x 0.1 = 0.02,
    // depth 4.75 gives 0.095, and depth 9 still gives 0.1.
    const Row rows[] = {
        {"above the surface: nothing", 10.5f, 0.0f, false},
        {"at the surface: nothing", 10.0f, 0.0f, false},
        {"one under: a fifth of twice its gravity", 9.0f, 0.02f, true},
        {"just short of 2d", 5.25f, 0.095f, true},
        {"at 2d: twice its gravity", 5.0f, 0.1f, true},
        {"deeper: no more", 1.0f, 0.1f, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        item->entity->pos = {0.0f, r.y, 0.0f};
        m->acceleration = {0.0f, 0.0f, 0.0f};
        m->velocity = {1.0f, -1.0f, 2.0f};
        // Stored after the item is placed, so it has not moved this frame and only the buoyancy
        // and the drag act.
        AL_ItemStoreLastPosition(item);
        AL_FloatInWater(item, 2.5f);
        EXPECT_NEAR(m->acceleration.y, r.push, 1e-6f);
        // The drag keeps 0.975 of the speed along x and z but 0.93 along y, so vertical motion
        // dies down sooner.
        EXPECT_FLOAT_EQ(m->velocity.x, r.dragged ? 0.975f : 1.0f);
        EXPECT_FLOAT_EQ(m->velocity.y, r.dragged ? -0.93f : -1.0f);
        EXPECT_FLOAT_EQ(m->velocity.z, r.dragged ? 1.95f : 2.0f);
    }
}

TEST_F(ItemWaterTest, APushInWaterCarriesTheItemTheWayItWasMoved) {
    item->entity->pos = {0.0f, 9.0f, 0.0f};
    // Has to come before the change to x below: the difference between the stored and the present
    // position is the push.
    AL_ItemStoreLastPosition(item);
    item->entity->pos.x = 0.5f; // pushed half a unit along x this frame
    item->entity->colli->flags = kColliAccepted;
    m->velocity = {0.1f, 0.0f, 0.0f};
    AL_FloatInWater(item, 2.5f);
    // 0.1 + 0.85 x (0.5 - 0.1), then the drag.
    EXPECT_FLOAT_EQ(m->velocity.x, (0.1f + 0.85f * 0.4f) * 0.975f);
    // Moving faster than the push already: no change but the drag.
    item->entity->pos.x = 0.5f;
    AL_ItemStoreLastPosition(item);
    // Moved 0.1 from the stored 0.5, less than the speed of 0.3, so only the drag acts and 0.2925
    // is left.
    item->entity->pos.x = 0.6f;
    m->velocity = {0.3f, 0.0f, 0.0f};
    AL_FloatInWater(item, 2.5f);
    EXPECT_FLOAT_EQ(m->velocity.x, 0.3f * 0.975f);
}

} // namespace item_water_test
