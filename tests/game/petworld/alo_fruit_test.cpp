// Garden fruit on the creature rig: creation from a save entry (whole, bitten,
// a damaged count), the appear, rest and roll ways out on each side of their
// edges, the bites (chewing frames counted, not consecutive; the food row in
// quarters; fill and its cap; the last bite's extras and end), the hand-over
// liking of a whole fruit, the player taking it back, and a bite with no
// creature behind the link.
#include "tests/game/petworld/creature_rig.h"

#include "src/core/game_state.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/objects/al_item_frame.h"
#include "src/petworld/objects/alo_fruit.h"
#include "src/petworld/pet_activities.h"

namespace fruit_item_test {

// Fixture that drives the fruit by calling its step function by hand, one call per frame. A test
// makes a fruit, usually puts it straight into a state, sets the flags the step looks at and reads
// back the entity fields, the world entry, the save entry and the creature's record. The kind is
// kept in rot.x, the facing in rot.y and the bites left in rot.z.
class FruitItemTest : public creaturetest::CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        // Kind -1 marks a free entry, so a fruit made on it starts whole whatever the value field
        // holds.
        entry_ = ItemSaveEntry{-1, -1, 0, 0, 0.0f, 0.0f, 0.0f};
    }
    // Without an entry the fruit is not tied to any save data and starts with four bites.
    Task* Fruit(int kind, ItemSaveEntry* entry = nullptr) {
        const qzVector at{1.0f, 40.0f, 2.0f};
        Task* t = ALO_CreateFruit(kind, &at, 0x1234, nullptr, entry);
        EXPECT_NE(t, nullptr);
        return t;
    }
    // Jumps to a state without the step that normally leads there. Command is left at 1, and the
    // hand-over test sets it back to 0 before stepping the held state.
    static void In(Task* t, int state) {
        t->entity->action = static_cast<std::uint8_t>(state);
        t->entity->command = 1;
    }
    static int State(Task* t) { return t->entity->action; }
    static int Bites(Task* t) { return t->entity->rot.z; }
    // A creature of record type `type` eating `fruit` (linked both ways and
    // holding it this frame).
    Task* Eater(Task* fruit, int type = 2) {
        Task* c = Spawn();
        Record(c)->bytes[vobi::kType] = static_cast<std::uint8_t>(type);
        vobi::Set<std::uint16_t>(Record(c), vobi::kLife, 100);
        vobi::Set<std::uint16_t>(Record(c), vobi::kLifeMax, 2000);
        EXPECT_EQ(ALW_LinkMutual(fruit, c), 1);
        In(fruit, kFruitEaten);
        return c;
    }
    // Both the chewing word and the held bit are set again before every step, so each pass counts
    // as one chewing frame.
    static void Chew(Task* fruit, int frames) {
        for (int i = 0; i < frames; ++i) {
            ALW_EntryOf(fruit)->notice = kItemCommandChewing;
            ALW_EntryOf(fruit)->linkBits |= kAlwHeldThisFrame;
            ALO_FruitStep(fruit);
        }
    }
    static int Progress(Task* c, int i) { return Record(c)->bytes[vobi::kProgress + i]; }
    ItemSaveEntry entry_{};
};

TEST_F(FruitItemTest, CreationWritesTheEntryAndRegistersTheFruit) {
    Task* t = Fruit(7, &entry_);
    EXPECT_STREQ(t->name, "ALO_FruitExecutor");
    EXPECT_EQ(State(t), kFruitAppear);
    EXPECT_EQ(t->entity->rot.x, 7);
    EXPECT_EQ(t->entity->rot.y, 0x1234);
    EXPECT_EQ(Bites(t), 4);
    EXPECT_EQ(entry_.kind, 7);
    EXPECT_EQ(entry_.value, 4);
    EXPECT_EQ(t->entity->flags & kItemCanBeCarried, kItemCanBeCarried);
    const WorldEntity* e = ALW_EntryOf(t);
    // Stops the test here on null, because the checks below read through the pointer.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, kAlwFruit);
    EXPECT_EQ(e->value, 7);
    // The same address, not a copy: bites taken later show up in the caller's entry.
    EXPECT_EQ(e->data, &entry_);
    // Size is half a unit per bite left: 4 bites give 2.0 here, and 3 give the 1.5 seen after the
    // first bite.
    EXPECT_FLOAT_EQ(e->size, 2.0f);
    EXPECT_FLOAT_EQ(e->interest, 1.0f);
    auto* m = static_cast<MoveWork*>(t->work2);
    EXPECT_FLOAT_EQ(m->gravity, -0.05f);
    EXPECT_FLOAT_EQ(m->groundRestitution, 0.65f);
    EXPECT_FLOAT_EQ(m->friction, 0.7f);
    EXPECT_EQ(t->entity->colli->shapes[2].attribute, 131);
}

// A used entry has its count limited to 1..4, while a free one ignores its value. That is why
// value 0 gives 4 bites with kind -1 but 1 bite with kind 3. 0xFFFF also ends at 1 and not 4,
// which is what reading it as signed -1 gives.
TEST_F(FruitItemTest, BitesComeFromTheEntryWithinOneToFour) {
    struct Row {
        std::int16_t kind;
        std::uint16_t value;
        int bites;
    };
    const Row rows[] = {
        {-1, 0, 4},      // a free entry: a whole fruit
        {3, 2, 2},       // a bitten fruit restored
        {3, 1, 1},       {3, 4, 4},
        {3, 0, 1},       // damaged counts: never a fruit that cannot end
        {3, 5, 4},       // nor one worth more than its row
        {3, 0xFFFF, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        // Both fields are set anew for each row, since creating the previous fruit wrote its own
        // kind and count into the same entry.
        entry_.kind = r.kind;
        entry_.value = r.value;
        Task* t = Fruit(2, &entry_);
        EXPECT_EQ(Bites(t), r.bites);
        // The corrected count is written back at creation, so a damaged value does not stay in the
        // save.
        EXPECT_EQ(entry_.value, r.bites);
    }
    EXPECT_EQ(Bites(Fruit(2)), 4);
}

TEST_F(FruitItemTest, AppearingLastsTwentyTwoFramesThenItRolls) {
    Task* t = Fruit(0);
    for (int frame = 1; frame <= 21; ++frame) {
        ALO_FruitStep(t);
        ASSERT_EQ(State(t), kFruitAppear) << frame;
    }
    // Checked after frame 21, the last one in the appear state; the 22nd step moves on to rolling.
    EXPECT_FALSE(AL_ItemShapeOn(t, 0));
    ALO_FruitStep(t);
    EXPECT_EQ(State(t), kFruitRoll);
}

// The rows fix the order of precedence when several things happen in one frame: the player first,
// then a holding creature, then a push.
TEST_F(FruitItemTest, TheRestingFruitLeavesWhenTakenPushedOrHeld) {
    struct Row {
        const char* what;
        bool player, pushed, creature;
        int state;
    };
    const Row rows[] = {
        {"nothing", false, false, false, kFruitRest},
        {"the player picks it up", true, true, true, kFruitHeld},
        {"pushed", false, true, false, kFruitRoll},
        {"a creature holds it", false, false, true, kFruitEaten},
        {"pushed while a creature holds it: the creature wins", false, true, true, kFruitEaten},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Task* t = Fruit(0);
        In(t, kFruitRest);
        if (r.player) t->entity->flags |= kItemHeldByPlayer;
        // Assigned rather than or-ed, so contact bits left from creation cannot make an unpushed
        // row roll.
        t->entity->colli->flags = r.pushed ? kColliAccepted : 0;
        if (r.creature) ALW_EntryOf(t)->linkBits |= kAlwHeldThisFrame;
        ALO_FruitStep(t);
        EXPECT_EQ(State(t), r.state);
    }
}

// 100 chewing frames, 50 idle ones and 81 more make 181 that count, and the next brings the bite.
// The idle frames neither add to the count nor reset it.
TEST_F(FruitItemTest, ChewingFramesNeedNotFollowEachOtherABiteComesOnThe182nd) {
    Task* fruit = Fruit(4);
    Task* c = Eater(fruit);
    Chew(fruit, 100);
    // Frames without the chewing word keep the count.
    for (int i = 0; i < 50; ++i) {
        // The hold has to go on during the pause, otherwise the fruit would leave the eaten state
        // and the count could not be tested.
        ALW_EntryOf(fruit)->linkBits |= kAlwHeldThisFrame;
        ALO_FruitStep(fruit);
    }
    EXPECT_EQ(Bites(fruit), 4);
    Chew(fruit, 81);
    EXPECT_EQ(Bites(fruit), 4) << "181 chewing frames";
    Chew(fruit, 1);
    EXPECT_EQ(Bites(fruit), 3);
    // The count starts again from zero, so the next bite needs another full 182 frames.
    EXPECT_EQ(fruit->entity->counter, 0);
    EXPECT_FLOAT_EQ(fruit->entity->colli->shapes[1].a, 1.5f);
    EXPECT_FLOAT_EQ(ALW_EntryOf(fruit)->size, 1.5f);
    // A quarter of this counter's 30 in integer division, so 7; the lost fraction is made up by
    // the last bite.
    EXPECT_EQ(Progress(c, 4), 30 / 4);
}

// The row holds 50 for each of the first five counters. 50 / 4 is 12, so three bites give 36 and
// the last adds the remaining 14. Adding 12 four times would stop at 48.
TEST_F(FruitItemTest, FourBitesOfKindElevenAddTheWholeRowTwelveTwelveTwelveFourteen) {
    Task* fruit = Fruit(11, &entry_);
    Task* c = Eater(fruit, 8);
    const int expected[4] = {12, 24, 36, 50};
    for (int bite = 0; bite < 4; ++bite) {
        Chew(fruit, 182);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Progress(c, i), expected[bite]) << "bite " << bite << " counter " << i;
        EXPECT_EQ(Progress(c, 5), 0);
    }
    // Used up: the creature is told, the entry freed, the fruit ends.
    EXPECT_EQ(ALW_EntryOf(c)->notice, kItemCommandFinished);
    // With kind and garden both at -1 the slot is free again and can be given to another item.
    EXPECT_EQ(entry_.kind, -1);
    EXPECT_EQ(entry_.garden, -1);
    // The task has only been switched over to its deletion, so its fields can still be read at
    // this point.
    EXPECT_EQ(fruit->exec, TaskDelete);
}

// Each bite adds 3 life, limited by the cap as it was before the bite. In the second row 1998 + 3
// is cut to 2000 although the cap itself rises to 2005 in the same bite, so the cap step has to
// come after the fill. Type 5 keeps its cap and grows by a quarter of the child's amount.
TEST_F(FruitItemTest, EachBiteFillsAndAChildsCapGrows) {
    struct Row {
        int type;
        std::uint16_t life, cap;
        std::uint16_t lifeAfter, capAfter;
        float growth;
    };
    const Row rows[] = {
        {2, 100, 2000, 103, 2005, 0.005f},    // child
        {2, 1998, 2000, 2000, 2005, 0.005f},  // filled up to the cap it had
        {5, 100, 2000, 103, 2000, 0.00125f},  // adult: no cap step
        {5, 1999, 2000, 2000, 2000, 0.00125f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.life);
        Task* fruit = Fruit(0);
        Task* c = Eater(fruit, r.type);
        // Replaces the 100 of 2000 that Eater wrote.
        vobi::Set<std::uint16_t>(Record(c), vobi::kLife, r.life);
        vobi::Set<std::uint16_t>(Record(c), vobi::kLifeMax, r.cap);
        vobi::Set<float>(Record(c), vobi::kGrowth, 0.5f);
        Chew(fruit, 182);
        EXPECT_EQ(vobi::Get<std::uint16_t>(Record(c), vobi::kLife), r.lifeAfter);
        EXPECT_EQ(vobi::Get<std::uint16_t>(Record(c), vobi::kLifeMax), r.capAfter);
        EXPECT_FLOAT_EQ(vobi::Get<float>(Record(c), vobi::kGrowth), 0.5f + r.growth);
    }
}

// Kind 5 raises alignment by 0.15, kind 6 lowers it by 0.15, and kind 10 leaves it alone but sets
// the 16-bit field at 314 to 10000. Kind 4 is the control row, where nothing changes.
TEST_F(FruitItemTest, TheLastBiteOfSomeKindsDoesMore) {
    struct Row {
        int kind;
        float alignment;
        std::uint16_t at314;
    };
    const Row rows[] = {{4, 0.2f, 7}, {5, 0.35f, 7}, {6, 0.05f, 7}, {10, 0.2f, 10000}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        // A count of 1 makes the first bite the last one, so a single run of 182 chewing frames
        // reaches the extras.
        entry_ = ItemSaveEntry{3, 1, 1, 0, 0.0f, 0.0f, 0.0f};
        Task* fruit = Fruit(r.kind, &entry_);
        ASSERT_EQ(Bites(fruit), 1);
        Task* c = Eater(fruit);
        vobi::Set<float>(Record(c), vobi::kAlignment, 0.2f);
        // 7 is a marker: it shows whether the field was written at all.
        vobi::Set<std::uint16_t>(Record(c), 314, 7);
        Chew(fruit, 182);
        EXPECT_FLOAT_EQ(vobi::Get<float>(Record(c), vobi::kAlignment), r.alignment);
        EXPECT_EQ(vobi::Get<std::uint16_t>(Record(c), 314), r.at314);
    }
}

// With four bites left, mood goes up by 1 for both types, while alignment gains 0.025 for type 2
// and 0.01 for type 5. With three bites left neither changes.
TEST_F(FruitItemTest, AWholeFruitHandedToAChildMakesItLikeThePlayerABittenOneDoesNot) {
    PutPlayer({0.0f, 0.0f, 0.0f}, 0);
    // This is a global, so it is kept and put back after the rows.
    const std::int32_t savedCharacter = Player1Character;
    Player1Character = 0;
    struct Row {
        std::uint16_t bites;
        int type;
        int mood;
        float alignment;
    };
    const Row rows[] = {{4, 2, 1, 0.025f}, {4, 5, 1, 0.01f}, {3, 2, 0, 0.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bites);
        entry_ = ItemSaveEntry{0, 1, r.bites, 0, 0.0f, 0.0f, 0.0f};
        Task* fruit = Fruit(0, &entry_);
        Task* c = Spawn();
        Record(c)->bytes[vobi::kType] = static_cast<std::uint8_t>(r.type);
        vobi::Set<std::int16_t>(Record(c), vobi::kMood, 0);
        vobi::Set<float>(Record(c), vobi::kAlignment, 0.0f);
        fruit->entity->flags |= kItemHeldByPlayer;
        In(fruit, kFruitHeld);
        // The held state has to be run from its start while the player still holds the fruit. The
        // second step, with the player's flag gone and a creature holding, is then the hand-over
        // being tested.
        fruit->entity->command = 0;
        ALO_FruitStep(fruit);
        fruit->entity->flags &= ~kItemHeldByPlayer;
        ASSERT_EQ(ALW_LinkMutual(fruit, c), 1);
        ALW_EntryOf(fruit)->linkBits |= kAlwHeldThisFrame;
        ALO_FruitStep(fruit);
        EXPECT_EQ(State(fruit), kFruitEaten);
        EXPECT_EQ(vobi::Get<std::int16_t>(Record(c), vobi::kMood), r.mood);
        EXPECT_FLOAT_EQ(vobi::Get<float>(Record(c), vobi::kAlignment), r.alignment);
    }
    Player1Character = savedCharacter;
}

// The player's flag beats the creature's hold even in the middle of chewing. In one step the
// creature gets its notice, the link is undone and the global record names the creature as
// pending.
TEST_F(FruitItemTest, ThePlayerTakingTheFruitFromACreatureTellsItAndCarriesOn) {
    AL_FruitTaker = {nullptr, 0};
    Task* fruit = Fruit(0);
    Task* c = Eater(fruit);
    Chew(fruit, 10);
    fruit->entity->flags |= kItemHeldByPlayer;
    ALO_FruitStep(fruit);
    EXPECT_EQ(ALW_EntryOf(c)->notice, kItemCommandTakenAway);
    EXPECT_EQ(State(fruit), kFruitHeld);
    EXPECT_EQ(ALW_GetMutualPartner(fruit), nullptr);
    EXPECT_EQ(AL_FruitTaker.creature, c) << "the record names the creature it was taken from";
    EXPECT_EQ(AL_FruitTaker.state, kFruitTakerPending);
    // A creature letting go instead: the fruit rolls in the same frame, and
    // the record stays the first creature's.
    Task* other = Fruit(0);
    Task* d = Eater(other);
    // Nothing set the held bit for this fruit, so this single step is the creature letting go.
    ALO_FruitStep(other);
    EXPECT_EQ(State(other), kFruitRoll);
    EXPECT_EQ(AL_FruitTaker.creature, c);
    // Only its own creature closes the record; closing twice keeps it closed.
    AL_CloseFruitTaker(d);
    EXPECT_EQ(AL_FruitTaker.state, kFruitTakerPending);
    // Null does not match just any record: with c still named, the record stays pending.
    AL_CloseFruitTaker(nullptr);
    EXPECT_EQ(AL_FruitTaker.state, kFruitTakerPending);
    AL_CloseFruitTaker(c);
    EXPECT_EQ(AL_FruitTaker.state, kFruitTakerClosed);
    AL_CloseFruitTaker(c);
    EXPECT_EQ(AL_FruitTaker.state, kFruitTakerClosed);
    // The record is global, so it is emptied to keep a pointer to this test's creature from
    // reaching later tests.
    AL_FruitTaker = {nullptr, 0};
}

// The link is cut one frame before the bite is due, so the 182nd chewing frame finds the count
// complete but no partner to feed.
TEST_F(FruitItemTest, ABiteWithNoCreatureBehindTheLinkOnlyShrinksTheFruit) {
    Task* fruit = Fruit(11);
    Task* c = Eater(fruit);
    Chew(fruit, 181);
    // The creature's side of the link now points elsewhere: not mutual. The
    // bite is still taken, then the fruit, held by nobody, rolls.
    ALW_EntryOf(c)->partner = nullptr;
    Chew(fruit, 1);
    EXPECT_EQ(Bites(fruit), 3);
    EXPECT_FLOAT_EQ(fruit->entity->colli->shapes[1].a, 1.5f);
    // With a mutual link this bite of kind 11 would have added 12.
    EXPECT_EQ(Progress(c, 0), 0);
    // It rolls although Chew set the held bit for this very step: the bit without a partner does
    // not count as being held.
    EXPECT_EQ(State(fruit), kFruitRoll);
}

} // namespace fruit_item_test
