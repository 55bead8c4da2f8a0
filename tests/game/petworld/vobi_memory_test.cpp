// The creature's memory on the creature rig: the sight test at the edges of
// its range and angle, what each list holds, the nearest entry, the 32-entry
// limit, and the relation entries (like, hurt, meetings, absence).
#include "tests/game/petworld/creature_rig.h"

#include "src/petworld/creature/vobi_memory.h"

#include <cmath>

namespace vobi_memory_test {

using creaturetest::CreatureRig;

// A point d away from the origin, `degrees` off the +z facing.
qzVector At(float d, float degrees) {
    // Positive degrees turn from +z towards +x, so 90 degrees at distance 30 gives about (30, 0,
    // 0).
    const float r = degrees * 3.14159265f / 180.0f;
    return {d * std::sin(r), 0.0f, d * std::cos(r)};
}

// The creature under test stands at the origin facing +z. Its relation entries take 6 bytes per
// player character: like as a signed byte, hurt as an unsigned one, then absence and meetings as
// 16-bit words. The helpers read the live record, so they show what the last call wrote.
class MemoryTest : public CreatureRig {
  protected:
    void SetUp() override {
        // The rig must be up before the creature is spawned on it. A failed assertion here keeps
        // the test body from running, so the tests use task_ without checking it.
        CreatureRig::SetUp();
        task_ = Spawn({0.0f, 0.0f, 0.0f}, 0);
        ASSERT_NE(task_, nullptr);
    }
    VobiMemoryList& List(int n) { return Work(task_)->memory[n]; }
    // Character 2's entry, for example, begins 12 bytes after the first.
    std::uint8_t* Relation(int character) { return Record(task_)->bytes + kRelationEntries + 6 * character; }
    int Like(int character) { return static_cast<std::int8_t>(Relation(character)[0]); }
    // Hurt goes up to 200, which a signed byte could not hold, so it is read unsigned, unlike
    // like.
    int Hurt(int character) { return Relation(character)[1]; }
    // The low byte comes first: 0xFFFE is stored as FE, FF. The shift binds tighter than the or,
    // so only the high byte is moved.
    int Word(int character, int at) { return Relation(character)[at] | Relation(character)[at + 1] << 8; }
    void SetWord(int character, int at, int v) {
        Relation(character)[at] = static_cast<std::uint8_t>(v);
        Relation(character)[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    Task* task_ = nullptr;
};

TEST_F(MemoryTest, SightReachesFiftyAheadAndFiftyFiveDegreesEitherSide) {
    EXPECT_EQ(Work(task_)->sight.range, 50.0f);
    EXPECT_EQ(Work(task_)->sight.halfAngle, 10012);
    EXPECT_EQ(Work(task_)->sight.wide, 20024);
    struct Row {
        float d, degrees;
        bool seen;
    };
    // 10,012 of 65,536 is 55.0 degrees.
    const Row rows[] = {
        {49.0f, 0.0f, true},    {49.9f, 0.0f, true},   {50.0f, 0.0f, false}, {51.0f, 0.0f, false},
        {49.0f, 60.0f, false},  {49.0f, -60.0f, false}, {49.0f, 54.0f, true}, {49.0f, -54.0f, true},
        {49.0f, 56.0f, false},  {10.0f, 180.0f, false}, {1.0f, 90.0f, false},
    };
    // The range is exclusive: 49.9 is seen and 50.0 is not. Being near does not help outside the
    // cone, as the point at distance 1 and 90 degrees shows.
    for (const Row& row : rows) {
        const qzVector p = At(row.d, row.degrees);
        EXPECT_EQ(AL_CanSee(task_, &p), row.seen ? 1 : 0) << row.d << " at " << row.degrees;
    }
    // The facing turns the cone with it.
    Work(task_)->head.rot.y = 0x4000; // facing +x
    const qzVector ahead = At(30.0f, 90.0f);
    const qzVector before = At(30.0f, 0.0f);
    EXPECT_EQ(AL_CanSee(task_, &ahead), 1);
    EXPECT_EQ(AL_CanSee(task_, &before), 0);
}

TEST_F(MemoryTest, EachListHoldsItsKindsSeenAndNotTheCreatureItself) {
    PutPlayer(At(20.0f, 0.0f));
    Task* creature = PutEntity(kAlwCreature, At(30.0f, 10.0f));
    Task* fruit = PutEntity(kAlwFruit, At(10.0f, -10.0f));
    // This kind has no list of its own here: it is counted with the trees, which makes their count
    // 2. The tree at 12 stays the nearest because this one stands at 15.
    Task* kind4 = PutEntity(kAlwUnused4, At(15.0f, 0.0f));
    Task* tree = PutEntity(kAlwTree, At(12.0f, 0.0f));
    Task* toy = PutEntity(kAlwToy, At(40.0f, 0.0f));
    PutEntity(kAlwSeed, At(5.0f, 0.0f)); // no list for seeds
    PutEntity(kAlwFruit, At(30.0f, 120.0f)); // behind
    EXPECT_EQ(AL_MemoryUpdate(task_), 1);
    struct Row {
        int list;
        int count;
        Task* nearest;
    };
    const Row rows[] = {{kMemoryPlayer, 1, PlayerTasks[0]}, {kMemoryCreatures, 1, creature}, {kMemoryFruit, 1, fruit},
                        {kMemoryTrees, 2, tree},           {kMemoryToys, 1, toy},           {kMemorySpare, 0, nullptr}};
    for (const Row& row : rows) {
        const VobiMemoryList& l = List(row.list);
        EXPECT_EQ(l.count, row.count) << row.list;
        EXPECT_EQ(l.seen, row.count ? 1u : 0u) << row.list;
        if (row.nearest) {
            // An empty list has nearest -1, which would index before the entries, so the test
            // stops here instead of reading them.
            ASSERT_GE(l.nearest, 0) << row.list;
            EXPECT_EQ(l.entries[l.nearest].task, row.nearest) << row.list;
            EXPECT_EQ(l.entries[l.nearest].flag, 1u);
            EXPECT_NEAR(l.nearestDistance, l.entries[l.nearest].distance, 1e-6);
        } else {
            EXPECT_EQ(l.nearest, -1);
            EXPECT_EQ(l.nearestDistance, kVobiMemoryFar);
        }
    }
    EXPECT_NE(kind4, nullptr);
    EXPECT_EQ(AL_GetSeenPlayer(task_), PlayerTasks[0]);
    EXPECT_EQ(AL_GetNearestSeenToy(task_), toy);
}

TEST_F(MemoryTest, TheNearestIsKeptAndALaterNearerOneReplacesIt) {
    PutEntity(kAlwFruit, At(30.0f, 0.0f));
    Task* nearer = PutEntity(kAlwFruit, At(8.0f, 0.0f));
    PutEntity(kAlwFruit, At(20.0f, 0.0f));
    AL_MemoryUpdate(task_);
    EXPECT_EQ(List(kMemoryFruit).count, 3);
    // Entry 0 at 30 is the nearest until entry 1 at 8 replaces it; the one at 20 then changes
    // nothing. The index follows the order in which the fruit were put down.
    EXPECT_EQ(List(kMemoryFruit).nearest, 1);
    EXPECT_EQ(List(kMemoryFruit).entries[1].task, nearer);
    EXPECT_NEAR(List(kMemoryFruit).nearestDistance, 8.0f, 1e-4);
}

TEST_F(MemoryTest, AListKeepsItsFirst32) {
    // More fruit than a list holds (the table allows up to its kind's limit).
    const int limit = ALW_KindLimit(kAlwFruit);
    // Without more fruit than entries the loop below would never reach the cap, and the test would
    // prove nothing.
    ASSERT_GT(limit, kVobiMemoryEntries);
    // The first fruit is the nearest, and each later one stands 0.1 further off. The 33rd is at
    // 13.2, well within the range of 50, so it is the full list that leaves it out and not the
    // sight test.
    for (int i = 0; i < limit; ++i)
        PutEntity(kAlwFruit, At(10.0f + 0.1f * i, 0.0f));
    AL_MemoryUpdate(task_);
    EXPECT_EQ(List(kMemoryFruit).count, kVobiMemoryEntries);
    EXPECT_EQ(List(kMemoryFruit).nearest, 0);
}

TEST_F(MemoryTest, NothingSeenLeavesTheListsEmpty) {
    PutPlayer(At(60.0f, 0.0f));
    PutEntity(kAlwToy, At(10.0f, 170.0f));
    // The mark must not outlive an update that sees no toy, or the toy getter below would still
    // return one.
    List(kMemoryToys).seen = 1; // left from an earlier look
    EXPECT_EQ(AL_MemoryUpdate(task_), 0);
    EXPECT_EQ(AL_GetSeenPlayer(task_), nullptr);
    EXPECT_EQ(AL_GetNearestSeenToy(task_), nullptr);
    EXPECT_EQ(List(kMemoryToys).entries[0].marks[0], -1);
}

TEST_F(MemoryTest, ThePlayerCharacterChoosesTheRelationEntry) {
    struct Row {
        int character;
        int entry;
    };
    // A character outside the entries, such as 6 or -1, falls back to entry 0 instead of reaching
    // past them.
    const Row rows[] = {{0, 0}, {1, 1}, {5, 5}, {6, 0}, {-1, 0}};
    for (const Row& row : rows) {
        PutPlayer({0, 0, 0}, row.character);
        EXPECT_EQ(AL_GetPlayerCharIndex(), row.entry) << row.character;
    }
    PlayerWorks[0] = nullptr;
    EXPECT_EQ(AL_GetPlayerCharIndex(), 0) << "no player";
    AL_RelationAddLike(task_, 7);
    EXPECT_EQ(Like(0), 7) << "no player uses entry 0";
}

TEST_F(MemoryTest, LikeIsClampedAndLikingEasesHurtByPersonality) {
    PutPlayer({0, 0, 0}, 2);
    struct Row {
        int like, delta;
        int p2, p11;
        int hurt;
        int likeAfter, hurtAfter;
    };
    // Like stays within -100 to 100. The easing does not grow with the liking: a delta of 1
    // already takes 19 from hurt in the third row, while a delta of 0 takes nothing.
    const Row rows[] = {
        {95, 10, 0, 0, 100, 100, 80},    // 100 - 10 - 10
        {-95, -10, 0, 0, 100, -100, 100}, // a dislike leaves hurt
        {0, 1, 80, -80, 100, 1, 81},     // 100 - 12 - 7 (integer division)
        {0, 1, 0, 0, 5, 1, 0},           // not below 0
        {-100, 0, 0, 0, 50, -100, 50},
    };
    for (const Row& row : rows) {
        // Going through the signed byte keeps the two's complement pattern: -95 is stored as 0xA1
        // and read back as -95.
        Relation(2)[0] = static_cast<std::uint8_t>(static_cast<std::int8_t>(row.like));
        Relation(2)[1] = static_cast<std::uint8_t>(row.hurt);
        Record(task_)->bytes[332] = static_cast<std::uint8_t>(static_cast<std::int8_t>(row.p2));
        Record(task_)->bytes[341] = static_cast<std::uint8_t>(static_cast<std::int8_t>(row.p11));
        AL_RelationAddLike(task_, row.delta);
        EXPECT_EQ(Like(2), row.likeAfter) << row.like << " + " << row.delta;
        EXPECT_EQ(Hurt(2), row.hurtAfter) << row.like << " + " << row.delta;
        EXPECT_EQ(Like(0), 0) << "other entries unchanged";
    }
}

TEST_F(MemoryTest, HitsHurtUpTo200ByPersonality) {
    PutPlayer({0, 0, 0}, 1);
    struct Row {
        int hurt, amount, p2, p11, after;
    };
    // With both personality values at 0 a hit of 30 adds 60. At 80 each they take 16 off, giving
    // 44; -80 in the first alone adds 8, giving 68. From 190 the sum would be 250, so it stops at
    // 200.
    const Row rows[] = {{0, 30, 0, 0, 60}, {0, 30, 80, 80, 44}, {190, 30, 0, 0, 200}, {0, 30, -80, 0, 68}};
    for (const Row& row : rows) {
        Relation(1)[1] = static_cast<std::uint8_t>(row.hurt);
        Record(task_)->bytes[332] = static_cast<std::uint8_t>(static_cast<std::int8_t>(row.p2));
        Record(task_)->bytes[341] = static_cast<std::uint8_t>(static_cast<std::int8_t>(row.p11));
        AL_RelationHit(task_, row.amount);
        EXPECT_EQ(Hurt(1), row.after) << row.hurt << " " << row.p2 << " " << row.p11;
    }
}

TEST_F(MemoryTest, MeetingsCountUntilTheirTopAndAbsenceShrinksByAThird) {
    struct Row {
        int meetings, absence;
        int meetingsAfter, absenceAfter;
    };
    // Absence becomes two thirds, rounded down: 10 x 2 / 3 = 6, and 1 becomes 0. Meetings stay at
    // 0xFFFF, since one more would wrap a 16-bit word to 0.
    const Row rows[] = {{0, 0, 1, 0}, {5, 9, 6, 6}, {0xFFFE, 10, 0xFFFF, 6}, {0xFFFF, 100, 0xFFFF, 66}, {0, 1, 1, 0}};
    for (const Row& row : rows) {
        SetWord(0, 4, row.meetings);
        SetWord(0, 2, row.absence);
        AL_RelationMeet(task_);
        EXPECT_EQ(Word(0, 4), row.meetingsAfter) << row.meetings;
        EXPECT_EQ(Word(0, 2), row.absenceAfter) << row.absence;
    }
}

TEST_F(MemoryTest, KnowledgeIsOneBitEach) {
    // The value sets bits 0, 2 and 31, so both ends of the word are covered.
    vobi::Set<std::uint32_t>(Record(task_), kKnowledgeBits, 0x80000005u);
    struct Row {
        int n, known;
    };
    // Numbers outside 0 to 31 count as unknown; C++ leaves a 32-bit shift by 32 or by -1
    // undefined.
    const Row rows[] = {{0, 1}, {1, 0}, {2, 1}, {31, 1}, {30, 0}, {32, 0}, {-1, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(AL_HasKnowledge(task_, row.n), row.known) << row.n;
}

} // namespace vobi_memory_test
