// Trigger volumes: the fields the characters read, the pass switch's modes,
// the link chain (order, time, score), the small-animal volume and the switch
// weights registered as pushers (at most 16).
#include "src/object/o_trigger.h"

#include "src/collision/c_colli.h"
#include "src/hud/hud.h"
#include "src/object/o_switch.h"
#include "src/player/player.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

namespace {

using objecttest::ObjectLandTest;

// Objects react to a contact only when their frame runs, so tests that use Hit place the object,
// run a Frame to set it up, call Hit and run another Frame before checking. LinkChainLast is a
// global with -1 meaning no chain; the fixture sets it around every test so that a chain left open
// by one cannot let a later link count in the next.
class TriggerTest : public ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        LinkChainLast = -1;
        player = AddPlayer(0, 0, {0, 0, 0});
    }
    void TearDown() override {
        ObjectLandTest::TearDown();
        // Reset after the base teardown, so the value is -1 whatever that teardown did to the
        // links.
        LinkChainLast = -1;
    }
    // The score index sits in the low four bits of rotation y and the link number above it:
    // Link(1, 5, 30) passes 0x10 | 5 | 0x100 = 0x115. A score above 15 would spill into the
    // number.
    Task* Link(int number, int score, int time) {
        Task* t = PlaceKept(ObjectLinkLink, {0, 0, 0}, {10, 10, 10}, {time, (number << 4) | score | 0x100, 1});
        return t;
    }
    static void Hit(Task* t, Task* by) { Touch(t, by); }
    Task* player = nullptr;
};

TEST_F(TriggerTest, FieldsTheCharactersRead) {
    struct Case {
        TaskFunc entry;
        qzAngle3 rotation;
        int kind, state, index, timer, list;
    } cases[] = {
        {ObjectStopLsd, {0x1234, 0x0203, 0x0101}, 21, 1, 0, 0x1234, 4},
        {ObjectStopLsd, {7, 0, 0x0100}, 21, 0, 0, 7, 4},
        {ObjectPassSwitch, {9, 0x0301, 0}, 20, 0, 1, 9, 4},
        {ObjectPassSwitch, {9, 0x0302, 1}, 20, 1, 0, 9, 4},
        {ObjectStopLockOn, {3, 0, 0}, 23, 0, 0, 0, 2},
        {ObjectStopLockOn, {2, 0, 0}, 22, 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        Task* t = PlaceKept(c.entry, {0, 0, 0}, {10.7f, 5, 5}, c.rotation, kTaskEntity | kTaskWork2);
        Frame();
        const EntityData* e = t->entity;
        EXPECT_EQ(e->mode, c.kind);
        EXPECT_EQ(e->command, c.state);
        EXPECT_EQ(e->index, c.index);
        EXPECT_EQ(e->counter, c.timer);
        ASSERT_NE(e->colli, nullptr);
        EXPECT_EQ(e->colli->type, c.list);
        // The volume's parameters arrive in the rotation fields, so rot.x must be back at 0 even
        // where the row passed 0x1234 as the timer. The lock-on rows check neither rotation nor
        // shape.
        if (c.entry != ObjectStopLockOn) {
            EXPECT_EQ(e->rot.x, 0);
            EXPECT_EQ(e->rot.z & 0xFF, 0);
            // Bit 0 of rotation z picks the shape: 0x0101 gives the sphere, 0x0100 the ramp.
            EXPECT_EQ(e->colli->shapes[0].kind, (c.rotation.z & 1) ? kShapeSphere : kShapeRamp);
            // The pass switch takes whole sizes.
            EXPECT_FLOAT_EQ(e->colli->shapes[0].a, c.entry == ObjectPassSwitch ? 10.0f : 10.7f);
        }
        TaskDelete(t);
    }
}

TEST_F(TriggerTest, PassSwitchIsPassedWhenThePlayerLeaves) {
    Task* t = PlaceKept(ObjectPassSwitch, {0, 0, 0}, {10, 10, 10}, {0, 0, 1});
    Frame();
    Hit(t, player);
    Frame();
    EXPECT_EQ(t->entity->action, 1);
    Hit(t, player);
    Frame();
    EXPECT_EQ(t->entity->action, 1);
    // No Hit comes before this frame, which is how the switch learns that the player has left: a
    // contact holds for one frame and must be renewed to keep action at 1.
    Frame();
    EXPECT_EQ(t->entity->action, 2);
    EXPECT_EQ(t->setEntry->user, 1);
    // A second visit must not take a passed switch back to action 1.
    Hit(t, player);
    Frame();
    EXPECT_EQ(t->entity->action, 2);
}

TEST_F(TriggerTest, LinksMustBeTakenInOrderWithinTheirTime) {
    Task* l0 = Link(0, 3, 30);
    Task* l1 = Link(1, 5, 30);
    Frame();
    Hit(l1, player);  // link 1 before link 0: nothing
    Frame();
    EXPECT_EQ(LinkChainLast, -1);
    EXPECT_EQ(l1->entity->action, 0);
    Hit(l0, player);
    Frame();
    EXPECT_EQ(LinkChainLast, 0);
    Hit(l1, player);
    Frame();
    EXPECT_EQ(LinkChainLast, 1);
    // Read once link 1 is taken, so the checks below see just what link 0's exit and the end of
    // the chain add.
    const int popups = TechniquePopupCount;
    Frame();
    EXPECT_EQ(l0->exec, TaskDelete);  // link 0 sees the chain moved on: deleted without a score
    EXPECT_EQ(l0->setEntry->user, 1);
    EXPECT_EQ(TechniquePopupCount, popups);
    // One frame has already run since link 1 was taken, so this makes 30, its full time. The chain
    // still stands here and ends in the 31st, just as a time of 0 ends it in the first.
    Frame(29);
    EXPECT_EQ(LinkChainLast, 1);
    Frame();
    EXPECT_EQ(LinkChainLast, -1);  // link 1's time ran out: the chain ends with its score
    EXPECT_EQ(TechniquePopupCount, popups + 1);
    EXPECT_EQ(l1->setEntry->user, 1);
}

TEST_F(TriggerTest, ScoreByIndex) {
    struct Case {
        int index, score;
    } cases[] = {{0, 0}, {1, 100}, {6, 600}, {7, 800}, {8, 1000}, {9, 1500}, {10, 2000}, {11, 0}, {-1, 0}};
    // Indexes outside the table on either side, 11 and -1, score 0 instead of reading past it.
    for (const Case& c : cases) EXPECT_EQ(LinkLinkScore(c.index), c.score) << c.index;
    Task* t = Link(0, 12, 0);  // score index 12 counts as 0
    Frame();
    EXPECT_EQ(t->entity->index, 0);
    const int popups = TechniquePopupCount;
    Hit(t, player);
    Frame();
    EXPECT_EQ(LinkChainLast, 0);
    Frame();  // a time of 0 ends the chain on the next frame, here without a score
    EXPECT_EQ(LinkChainLast, -1);
    EXPECT_EQ(TechniquePopupCount, popups);
}

TEST_F(TriggerTest, DeletingTheNewestLinkEndsTheChain) {
    Task* t = Link(0, 1, 100);
    Frame();
    Hit(t, player);
    Frame();
    ASSERT_EQ(LinkChainLast, 0);
    // No frame runs after the deletion and 100 frames of time are left, so the deletion itself
    // must clear the chain; no link would remain to count it down.
    TaskDelete(t);
    EXPECT_EQ(LinkChainLast, -1);
}

TEST_F(TriggerTest, SmallAnimalVolumeOffersActionAndIsUsedOnce) {
    Task* t = PlaceKept(ObjectWsmmls, {0, 0, 0}, {0, 0, 0}, {0, 0, 0x21});  // a box, animal class 2
    Frame();
    player->entity->pos = {9.9f, 0, 0};
    // Cleared before each frame, so a 42 read afterwards was offered in that frame and is not left
    // from an earlier one.
    PlayerWorks[0]->contextObject = 0;
    Frame();
    EXPECT_EQ(PlayerWorks[0]->contextObject, 42);
    player->entity->pos = {10.0f, 0, 0};  // half size 10: the bound is outside
    PlayerWorks[0]->contextObject = 0;
    Frame();
    EXPECT_EQ(PlayerWorks[0]->contextObject, 0);
    player->entity->pos = {0, 0, 0};
    // The player performing the offered action, 42, while inside the volume is what uses it up.
    PlayerWorks[0]->currentAction = 42;
    Frame();
    EXPECT_EQ(t->exec, TaskDelete);
    EXPECT_NE(t->setEntry->flags & 0x20, 0);
    // Kept before the next frame, which runs TaskDelete on t; the entry outlives the task and
    // carries the 0x20 flag to the new one.
    PlacementEntry* entry = t->setEntry;
    Frame();
    Task* again = TaskCreateWithWork(kTaskEntity, 2, ObjectWsmmls, "again");
    again->setEntry = entry;
    Frame();
    EXPECT_EQ(again->exec, TaskDelete);  // used for good
    PlayerWorks[0]->currentAction = 0;
}

TEST_F(TriggerTest, SeventeenthWeightPressesNoSwitch) {
    Task* weights[17];
    for (Task*& w : weights) w = PlaceKept(ObjectSwitchWeight, {0, 0, 0}, {}, {}, kTaskEntity | kTaskWork2);
    Frame();
    // Slots fill in placement order and hold the address of each weight's position, not a copy, so
    // a moving weight needs no update. The last weight finds no free slot.
    for (int i = 0; i < kSwitchPusherSlots; ++i) EXPECT_EQ(SwitchPushers[i], &weights[i]->entity->pos);
    // The deletion must empty the slot at once, or switches would go on reading the position of a
    // deleted entity.
    TaskDelete(weights[3]);
    EXPECT_EQ(SwitchPushers[3], nullptr);
    EXPECT_EQ(weights[0]->entity->colli->shapeCount, 2);
}

} // namespace
