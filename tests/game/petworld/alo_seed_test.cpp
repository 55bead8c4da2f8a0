// Garden seeds: what creation sets, appearing and resting on each side of
// their edges, a seed in water sinking where a fruit floats, and the hand-offs
// with a creature (the command word ignored and cleared).
#include "tests/game/petworld/creature_rig.h"

#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/objects/al_item_frame.h"
#include "src/petworld/objects/alo_fruit.h"
#include "src/petworld/objects/alo_seed.h"
#include "src/petworld/pet_activities.h"

namespace seed_item_test {

class SeedItemTest : public creaturetest::CreatureRig {
  protected:
    // The optional save entry is handed to creation, and the tests that pass none check behaviour
    // that does not depend on saving.
    Task* Seed(int kind, ItemSaveEntry* entry = nullptr) {
        const qzVector at{-3.0f, 40.0f, 5.0f};
        Task* t = ALO_CreateSeed(kind, &at, nullptr, entry);
        EXPECT_NE(t, nullptr);
        return t;
    }
    // Puts an item straight into a state, skipping the frames that lead there. It serves fruits as
    // well as seeds, since both keep their state in entity->action.
    static void In(Task* t, int state) {
        t->entity->action = static_cast<std::uint8_t>(state);
        t->entity->command = 1;
    }
    static int State(Task* t) { return t->entity->action; }
};

TEST_F(SeedItemTest, CreationWritesTheKindAndRegistersASmallItem) {
    // The kind starts at -1 and the value at 9, so a write to either would show: creation must
    // replace the first and leave the second.
    ItemSaveEntry entry{-1, 1, 9, 0, 0.0f, 0.0f, 0.0f};
    Task* t = Seed(5, &entry);
    EXPECT_STREQ(t->name, "ALO_SeedExecutor");
    EXPECT_EQ(entry.kind, 5);
    EXPECT_EQ(entry.value, 9) << "the seed keeps no value";
    EXPECT_EQ(t->entity->rot.x, 5);
    EXPECT_EQ(State(t), kSeedAppear);
    const WorldEntity* e = ALW_EntryOf(t);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, kAlwSeed);
    // This is the world entry's value, separate from the saved 9 checked above.
    EXPECT_EQ(e->value, 0);
    // The world entry points at the caller's save entry itself, not at a copy, so that entry has
    // to outlive the seed's use of it.
    EXPECT_EQ(e->data, &entry);
    EXPECT_FLOAT_EQ(e->size, 0.35f);
    EXPECT_FLOAT_EQ(e->interest, 0.2f);
    EXPECT_FLOAT_EQ(t->entity->colli->shapes[1].a, 0.8f);
    EXPECT_EQ(t->entity->colli->shapes[2].attribute, 133);
    auto* m = static_cast<MoveWork*>(t->work2);
    EXPECT_FLOAT_EQ(m->groundRestitution, 0.7f);
    EXPECT_FLOAT_EQ(m->friction, 0.7f);
}

TEST_F(SeedItemTest, AppearingLastsThirtyTwoFrames) {
    Task* t = Seed(0);
    // Steps 1 to 31 must stay in the appearing state; the 32nd, after the loop, moves on to
    // rolling.
    for (int frame = 1; frame <= 31; ++frame) {
        ALO_SeedStep(t);
        ASSERT_EQ(State(t), kSeedAppear) << frame;
    }
    ALO_SeedStep(t);
    EXPECT_EQ(State(t), kSeedRoll);
}

TEST_F(SeedItemTest, TheRestingSeedLeavesWhenTakenOrPushedButNotForACreature) {
    struct Row {
        const char* what;
        bool player, pushed, creature;
        int state;
    };
    // The picked-up row sets the push as well, which shows that the player's hold is decided ahead
    // of a push.
    const Row rows[] = {
        {"nothing", false, false, false, kSeedRest},
        {"picked up", true, true, false, kSeedHeld},
        {"pushed", false, true, false, kSeedRoll},
        {"a creature's mark alone does not take it", false, false, true, kSeedRest},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Task* t = Seed(1);
        In(t, kSeedRest);
        if (r.player) t->entity->flags |= kItemHeldByPlayer;
        // Assigned rather than combined, so no collision flag left from creation can pass for a
        // push.
        t->entity->colli->flags = r.pushed ? kColliAccepted : 0;
        if (r.creature) ALW_EntryOf(t)->linkBits |= kAlwHeldThisFrame;
        ALO_SeedStep(t);
        EXPECT_EQ(State(t), r.state);
    }
}

TEST_F(SeedItemTest, InWaterASeedSinksWhereAFruitIsBuoyed) {
    Task* seed = Seed(0);
    const qzVector at{-3.0f, 40.0f, 5.0f};
    Task* fruit = ALO_CreateFruit(0, &at, 0, nullptr, nullptr);
    for (Task* t : {seed, fruit}) {
        In(t, t == seed ? static_cast<int>(kSeedRoll) : static_cast<int>(kFruitRoll));
        auto* m = static_cast<MoveWork*>(t->work2);
        // Both items start with the same fall at the same depth, so a difference after one step
        // comes from how each treats water.
        m->velocity = {0.0f, -0.5f, 0.0f};
        m->waterHeight = 45.0f; // five under the surface
    }
    ALO_SeedStep(seed);
    ALO_FruitStep(fruit);
    const float seedFall = static_cast<MoveWork*>(seed->work2)->velocity.y;
    const float fruitFall = static_cast<MoveWork*>(fruit->work2)->velocity.y;
    // One step takes -0.5 to -0.55, the 0.05 of gravity with no lift or drag; the fruit must end
    // with a smaller fall.
    EXPECT_FLOAT_EQ(seedFall, -0.55f) << "gravity alone";
    EXPECT_GT(fruitFall, seedFall);
}

TEST_F(SeedItemTest, WithACreatureTheSeedIgnoresCommandsAndLeavesWhenTakenOrDropped) {
    Task* c = Spawn();
    struct Row {
        const char* what;
        bool held, player;
        int state;
    };
    // In the last row the creature still holds the seed while the player takes it, and the player
    // wins.
    const Row rows[] = {
        {"held by the creature", true, false, kSeedWithCreature},
        {"let go", false, false, kSeedRoll},
        {"taken by the player", true, true, kSeedHeld},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Task* t = Seed(2);
        // The state with a creature needs a partner, so the link must succeed before the seed is
        // put in that state.
        ASSERT_EQ(ALW_LinkMutual(t, c), 1);
        In(t, kSeedWithCreature);
        // A command is left waiting in each row, to show that it is cleared without changing the
        // outcome, even in the step that leaves the state.
        ALW_EntryOf(t)->notice = kItemCommandChewing;
        if (r.held) ALW_EntryOf(t)->linkBits |= kAlwHeldThisFrame;
        if (r.player) t->entity->flags |= kItemHeldByPlayer;
        ALO_SeedStep(t);
        EXPECT_EQ(State(t), r.state);
        EXPECT_EQ(ALW_EntryOf(t)->notice, 0);
        EXPECT_EQ(ALW_EntryOf(c)->notice, 0) << "the seed tells the creature nothing";
        if (r.player) {
            // Being taken by the player must itself break the link, before the test's own clearing
            // below.
            EXPECT_EQ(ALW_GetMutualPartner(t), nullptr);
        }
        // One creature serves all the rows, so the link is dropped here to let the next seed be
        // linked to it.
        ALW_ClearLink(t);
    }
}

} // namespace seed_item_test
