// The held-object follow: an object moves 0.3 of the way to its holder's hold
// point only while a creature that links back marks it held this frame, and
// the mark is used up.
#include "src/petworld/objects/al_held_follow.h"

#include "src/core/task.h"
#include "src/petworld/world/alw_entity.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

namespace {

// Steps AL_HeldObjectFollow by hand on a fruit at (0, 0, 5), linked both ways with a creature and
// given the hold point (10, -10, 0). The tests set or withhold the held mark in the fruit's entry,
// then check the return value and the position. One call uses the mark up, so a test that wants
// several frames of following sets it before each call.
class HeldFollowTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        ALW_InitWorld();
        holder = tasktest::MakeTask(2, 1, NullTaskFunc, kTaskEntity);
        toy = tasktest::MakeTask(2, 2, NullTaskFunc, kTaskEntity);
        ASSERT_GE(ALW_RegisterEntity(kAlwCreature, holder, 0, nullptr), 0);
        ASSERT_GE(ALW_RegisterEntity(kAlwFruit, toy, 0, nullptr), 0);
        ASSERT_EQ(ALW_LinkMutual(holder, toy), 1);
        entry = ALW_EntryOf(toy);
        entry->hold[0] = 10.0f;
        entry->hold[1] = -10.0f;
        entry->hold[2] = 0.0f;
        toy->entity->pos = {0.0f, 0.0f, 5.0f};
    }

  public:
    // Public because the row lambdas below reach these through a plain HeldFollowTest pointer,
    // which protected access would refuse.
    Task* holder = nullptr;
    Task* toy = nullptr;
    WorldEntity* entry = nullptr;
};

TEST_F(HeldFollowTest, MovesAThirdOfTheWayAndUsesUpTheMark) {
    entry->linkBits |= kAlwHeldThisFrame;
    EXPECT_EQ(AL_HeldObjectFollow(toy), 1);
    // Each axis covers 0.3 of its own distance: 0 + 0.3 x 10 = 3, 0 - 0.3 x 10 = -3 and 5 - 0.3 x
    // 5 = 3.5.
    EXPECT_FLOAT_EQ(toy->entity->pos.x, 3.0f);
    EXPECT_FLOAT_EQ(toy->entity->pos.y, -3.0f);
    EXPECT_FLOAT_EQ(toy->entity->pos.z, 3.5f);
    EXPECT_EQ(entry->linkBits & kAlwHeldThisFrame, 0);
    // Not marked again (the creature let go): it stops at once.
    EXPECT_EQ(AL_HeldObjectFollow(toy), 0);
    EXPECT_FLOAT_EQ(toy->entity->pos.x, 3.0f);
}

TEST_F(HeldFollowTest, NeverOvershootsTheHoldPoint) {
    for (int frame = 0; frame < 60; ++frame) {
        entry->linkBits |= kAlwHeldThisFrame;
        ASSERT_EQ(AL_HeldObjectFollow(toy), 1);
        ASSERT_LE(toy->entity->pos.x, 10.0f);
        ASSERT_GE(toy->entity->pos.y, -10.0f);
    }
    // Each step leaves 0.7 of the distance, so after 60 steps rounding is about all that separates
    // x from 10.
    EXPECT_NEAR(toy->entity->pos.x, 10.0f, 1e-3f);
}

TEST_F(HeldFollowTest, StaysWhereItIsWithoutACreatureThatLinksBack) {
    struct Row {
        const char* what;
        void (*arrange)(HeldFollowTest*);
    };
    const Row rows[] = {
        {"not marked", [](HeldFollowTest*) {}},
        {"holder unlinked",
         [](HeldFollowTest* t) {
             // Only the holder's side is cut; the toy still points at its holder and is marked, so
             // the missing link back is what stops it.
             ALW_EntryOf(t->holder)->partner = nullptr;
             t->entry->linkBits |= kAlwHeldThisFrame;
         }},
        {"holder not a creature",
         [](HeldFollowTest* t) {
             // The holder comes back as a toy, linked and marked as usual, which leaves its kind
             // as the only difference.
             ALW_UnregisterEntity(t->holder);
             ASSERT_GE(ALW_RegisterEntity(kAlwToy, t->holder, 0, nullptr), 0);
             ALW_LinkMutual(t->holder, t->toy);
             t->entry->linkBits |= kAlwHeldThisFrame;
         }},
        {"no partner",
         [](HeldFollowTest* t) {
             t->entry->partner = nullptr;
             t->entry->linkBits |= kAlwHeldThisFrame;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Rows damage links and registrations, so each gets a new world. SetUp also replaces
        // holder, toy and entry, which is why the rows read them through their argument.
        TearDown();
        SetUp();
        row.arrange(this);
        EXPECT_EQ(AL_HeldObjectFollow(toy), 0);
        EXPECT_FLOAT_EQ(toy->entity->pos.x, 0.0f);
        EXPECT_FLOAT_EQ(toy->entity->pos.z, 5.0f);
    }
}

TEST_F(HeldFollowTest, AnObjectWithoutAnEntryDoesNotFollow) {
    Task* loose = tasktest::MakeTask(2, 3, NullTaskFunc, kTaskEntity);
    EXPECT_EQ(AL_HeldObjectFollow(loose), 0);
}

} // namespace
