// The world entity table: registration under each kind's limit, reuse of a
// freed index, look-up by position among the registered, and the links with
// their shared wrapping id.
#include "src/petworld/world/alw_entity.h"

#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fixture for the entity table tests: the table and the link counter are globals shared by the
// whole program, so both are reset before each test. The exact counts, indices and link ids
// expected below hold only from that fresh start.
class WorldEntityTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        ALW_InitWorld();
        AlwLinkCounter = 0;
    }
    // The tests read and write the index, position and rotation in a task's entity part, so each
    // owner is made with kTaskEntity.
    Task* Owner(int id) { return tasktest::MakeTask(2, id, NullTaskFunc, kTaskEntity); }
};

TEST_F(WorldEntityTest, EachKindRegistersUpToItsLimitOnly) {
    struct Row {
        int kind;
        int limit;
    };
    // The kinds are filled one after another without clearing the table in between, so a full kind
    // must not use up the room of the next one.
    const Row rows[] = {{0, 32}, {1, 16}, {2, 10}, {3, 48}, {4, 10},
                        {5, 16}, {6, 32}, {7, 16}, {8, 16}, {9, 32}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(ALW_KindLimit(row.kind), row.limit);
        // ASSERT stops at the first refusal, so the extra task below really is number limit + 1.
        for (int i = 0; i < row.limit; ++i)
            ASSERT_EQ(ALW_RegisterEntity(row.kind, Owner(i), 0, nullptr), 1);
        Task* extra = Owner(99);
        EXPECT_EQ(ALW_RegisterEntity(row.kind, extra, 0, nullptr), 0)
            << "one past the limit, though 64 entries exist";
        // A refused registration must leave no trace: the task has no entry and the count stays at
        // the limit.
        EXPECT_EQ(ALW_EntryOf(extra), nullptr);
        EXPECT_EQ(WorldEntities.count[row.kind], row.limit);
    }
}

TEST_F(WorldEntityTest, RegistrationTakesTheFirstFreeIndexAndGivesCreaturesTheirSlot) {
    Task* a = Owner(1);
    Task* b = Owner(2);
    Task* c = Owner(3);
    ASSERT_EQ(ALW_RegisterEntity(kAlwEgg, a, 5, nullptr), 1);
    ASSERT_EQ(ALW_RegisterEntity(kAlwEgg, b, 6, nullptr), 1);
    ASSERT_EQ(ALW_RegisterEntity(kAlwEgg, c, 7, nullptr), 1);
    EXPECT_EQ(b->entity->index, 1);
    // Freeing the middle egg leaves indices 0 and 2 in use with a count of 2. An index taken from
    // the count would collide with c at 2; the search for the first free one gives d index 1.
    EXPECT_EQ(ALW_UnregisterEntity(b), 1);
    EXPECT_EQ(ALW_EntryOf(b), nullptr);
    EXPECT_EQ(WorldEntities.count[kAlwEgg], 2);
    Task* d = Owner(4);
    ASSERT_EQ(ALW_RegisterEntity(kAlwEgg, d, 8, nullptr), 1);
    EXPECT_EQ(ALW_EntryOf(d)->index, 1) << "the freed index is taken again";
    EXPECT_EQ(d->entity->index, 1);
    EXPECT_EQ(ALW_EntryOf(d)->value, 8);
    // Other kinds leave the owner's slot byte alone.
    Task* fruit = Owner(5);
    // The first fruit takes entry 0, so a marker of 77 would show any write to the owner's index.
    fruit->entity->index = 77;
    ASSERT_EQ(ALW_RegisterEntity(kAlwFruit, fruit, 0, nullptr), 1);
    EXPECT_EQ(fruit->entity->index, 77);
}

TEST_F(WorldEntityTest, TheNthEntitySkipsFreeEntriesAndStopsAtTheLimit) {
    Task* t[3] = {Owner(0), Owner(1), Owner(2)};
    for (Task* task : t)
        ASSERT_EQ(ALW_RegisterEntity(kAlwToy, task, 0, nullptr), 1);
    // Entries 0 and 2 stay registered with a hole at 1, so position and index now differ.
    ALW_UnregisterEntity(t[1]);
    struct Row {
        int n;
        Task* expected;
    };
    // Position 1 steps over the hole to t[2]. Position 2 lies past the two registered toys, and -1
    // and 32 must give null too.
    const Row rows[] = {{0, t[0]}, {1, t[2]}, {2, nullptr}, {-1, nullptr}, {32, nullptr}};
    for (const Row& row : rows)
        EXPECT_EQ(ALW_GetEntityTask(kAlwToy, row.n), row.expected) << row.n;
    EXPECT_EQ(ALW_GetEntityTask(12, 0), nullptr) << "no such kind";
}

TEST_F(WorldEntityTest, ClearingALinkThePartnerDoesNotReturnKeepsThePartnersOwnLink) {
    Task* a = Owner(1);
    Task* b = Owner(2);
    Task* c = Owner(3);
    for (Task* task : {a, b, c})
        ASSERT_EQ(ALW_RegisterEntity(kAlwCreature, task, 0, nullptr), 1);
    ASSERT_EQ(ALW_LinkMutual(b, c), 1);
    ASSERT_EQ(ALW_LinkTo(a, b), 1); // one-sided: b stays with c
    // The partner of a is b, so a counts as linked elsewhere when asked about c, but not when
    // asked about b.
    EXPECT_EQ(ALW_IsLinkedElsewhere(a, c), 1);
    EXPECT_EQ(ALW_IsLinkedElsewhere(a, b), 0);
    // A mutual partner must point back: b points to c, so a has none although its own link is set.
    EXPECT_EQ(ALW_GetMutualPartner(a), nullptr);
    EXPECT_EQ(ALW_GetMutualPartner(b), ALW_EntryOf(c));
    ALW_ClearLink(a);
    EXPECT_EQ(ALW_EntryOf(a)->partner, nullptr);
    EXPECT_EQ(ALW_EntryOf(b)->linkId, -1) << "the partner's id is reset in any case";
    EXPECT_EQ(ALW_EntryOf(b)->partner, ALW_EntryOf(c)) << "but its own link stays";
    // Here c does point back to b, so clearing b also clears c, unlike the one-sided case above.
    ALW_ClearLink(b);
    EXPECT_EQ(ALW_EntryOf(c)->partner, nullptr) << "a returned link is cleared on both sides";
}

TEST_F(WorldEntityTest, LinkIdsRunTo255AndWrapToZero) {
    Task* a = Owner(1);
    Task* b = Owner(2);
    ALW_RegisterEntity(kAlwCreature, a, 0, nullptr);
    ALW_RegisterEntity(kAlwCreature, b, 0, nullptr);
    // Starting at 254 reaches the wrap within three links. An id is taken before the counter moves
    // on, so the first link gets 254 itself.
    AlwLinkCounter = 254;
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        // Linking the same pair again draws a new id each time, and both sides store the same one.
        ALW_LinkMutual(a, b);
        ids.push_back(ALW_EntryOf(a)->linkId);
        EXPECT_EQ(ALW_EntryOf(b)->linkId, ids.back());
    }
    EXPECT_EQ(ids, (std::vector<int>{254, 255, 0}));
}

TEST_F(WorldEntityTest, NoticesGoOnlyToAMutualPartnerAndAreReadOnce) {
    Task* a = Owner(1);
    Task* b = Owner(2);
    Task* lone = Owner(3);
    ALW_RegisterEntity(kAlwCreature, a, 0, nullptr);
    ALW_RegisterEntity(kAlwToy, b, 0, nullptr);
    // Both tasks are registered but not yet linked, so there is nobody to receive the notice and
    // the send reports 0.
    EXPECT_EQ(ALW_SendNotice(a, 9), 0);
    ALW_LinkMutual(a, b);
    EXPECT_EQ(ALW_GetMutualPartnerOfKind(a, kAlwToy), ALW_EntryOf(b));
    EXPECT_EQ(ALW_GetMutualPartnerOfKind(a, kAlwFruit), nullptr);
    EXPECT_EQ(ALW_SendNotice(a, 9), 1);
    EXPECT_EQ(ALW_TakeNotice(b), 9);
    // The first read cleared the notice; 0 stands for none, which is also the answer for lone, a
    // task never registered.
    EXPECT_EQ(ALW_TakeNotice(b), 0);
    EXPECT_EQ(ALW_TakeNotice(lone), 0);
    EXPECT_EQ(ALW_UnregisterEntity(lone), 1) << "a task without an entry unregisters quietly";
}

TEST_F(WorldEntityTest, TheTargetGivesADistanceAndATurnOfAtMostTheStep) {
    Task* a = Owner(1);
    Task* b = Owner(2);
    ALW_RegisterEntity(kAlwCreature, a, 0, nullptr);
    ALW_RegisterEntity(kAlwFruit, b, 0, nullptr);
    // Without a target both calls return 0 instead of reading a missing partner.
    EXPECT_EQ(ALW_TargetDistance(a), 0.0f);
    EXPECT_EQ(ALW_TurnToTarget(a, 0x100), 0);
    ASSERT_EQ(ALW_SetTarget(a, b), 1);
    // The offset lies in the x-z plane: the root of 3 x 3 + 4 x 4 is 5.
    b->entity->pos = {3.0f, 0.0f, 4.0f};
    EXPECT_FLOAT_EQ(ALW_TargetDistance(a), 5.0f);
    // Straight along +x is a quarter turn; a step of 0x1000 leaves 0x3000.
    b->entity->pos = {10.0f, 0.0f, 0.0f};
    a->entity->rot.y = 0;
    // The call turns the entity itself and returns what is left of the turn: 0x4000 - 0x1000 =
    // 0x3000. Angles count 0x10000 to a full turn, so the check below compares the low 16 bits
    // only.
    EXPECT_EQ(ALW_TurnToTarget(a, 0x1000), 0x3000);
    EXPECT_EQ(a->entity->rot.y & 0xFFFF, 0x1000);
}

} // namespace
