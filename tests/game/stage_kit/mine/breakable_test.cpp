// The breakable drums and the shed: the rows of the three stages, what breaks
// them (an attack, damage, or a pointer written into the link word through
// the key link table) and what a break adds to the score.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/core/stage_counters.h"
#include "src/object/o_container.h"
#include "src/stage_kit/mine/breakable.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace breakable_test {

using objecttest::ObjectLandTest;

// Builds one object per table row on a kept placement and steps its exec by hand, one call per
// frame, so that the test decides exactly what the object sees between two steps. The entity's
// index tells the outcome: 0 is whole, 1 is the frame of the break, and higher states follow until
// the exec is swapped for TaskDelete. Make has to run before Work, because the row's create call
// sets up the work block that Work casts. The link table and Score are globals, so the fixture
// wipes the first and the scoring test zeroes the second.
class BreakableTest : public ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        for (ObjLinkSlot& s : ObjLinkTable) s = {-1, nullptr};
    }
    void TearDown() override {
        ObjectLandTest::TearDown();
        for (ObjLinkSlot& s : ObjLinkTable) s = {-1, nullptr};
    }
    Task* Make(const BreakableRow& row, std::int32_t key = 3) {
        // The key travels in the placement's z rotation, and no entry routine is given, so the
        // test picks the row itself. The result can be null, which callers check before using it.
        Task* t = PlaceKept(nullptr, {0.0f, 0.0f, 0.0f}, {}, {0, 0x1000, key});
        if (t) BreakableCreate(t, &row);
        return t;
    }
    static BreakableWork* Work(Task* t) { return static_cast<BreakableWork*>(t->work2); }
    // Runs the object to its end: the frames it took after the break.
    static int RunOut(Task* t) {
        int frames = 0;
        // The end shows as a changed exec; the task itself is still there to be inspected. The
        // bound of 20 keeps an object that never ends from hanging the test.
        while (t->exec == BreakableExec && frames < 20) {
            BreakableExec(t);
            ++frames;
        }
        return frames;
    }
};

TEST(BreakableRows, TheStagesDifferInSoundScoreAndCollision) {
    struct Case {
        int stage;
        int pieces;
        bool onAttack;
        int sound;
        std::uint8_t soundWhen;
        int score;
        bool scoreEvery;
        bool collide;
        bool sorted;
    };
    // The order matters: the first three rows are the drums of stages 5, 6 and 7, the fourth is
    // the shed. Stage 5 appears twice, so a stage number alone does not name a row.
    const Case cases[kBreakableRows] = {
        {5, 6, true, 0, kBreakSoundEveryFrame, 20, true, false, false},
        {6, 6, true, 0, kBreakSoundAtBreak, 20, false, true, true},
        {7, 6, true, 0, kBreakSoundAtBreak, 20, false, true, true},
        {5, 15, false, 6, kBreakSoundWithPieces, 0, false, false, false},
    };
    for (int i = 0; i < kBreakableRows; ++i) {
        const BreakableRow& r = BreakableRows[i];
        const Case& c = cases[i];
        EXPECT_EQ(r.stage, c.stage) << i;
        EXPECT_EQ(r.pieceCount, c.pieces) << i;
        EXPECT_EQ(r.breaksOnAttack, c.onAttack) << i;
        EXPECT_EQ(r.sound, c.sound) << i;
        EXPECT_EQ(r.soundWhen, c.soundWhen) << i;
        EXPECT_EQ(r.score, c.score) << i;
        EXPECT_EQ(r.scoreEveryFrame, c.scoreEvery) << i;
        EXPECT_EQ(r.collideWhileBreaking, c.collide) << i;
        EXPECT_EQ(r.sortedModel, c.sorted) << i;
        EXPECT_TRUE(r.recoil) << i;
    }
}

TEST_F(BreakableTest, AFullPointerInTheLinkWordBreaksItWithoutContact) {
    for (const BreakableRow& row : BreakableRows) {
        Task* t = Make(row, 0x25); // the key keeps its low five bits
        ASSERT_NE(t, nullptr);
        ObjLinkSlot* slot = nullptr;
        // The slot is found by the address of the object's own link word, so the test does not
        // depend on which slot the object took.
        for (ObjLinkSlot& s : ObjLinkTable)
            if (s.link == &Work(t)->link) slot = &s;
        ASSERT_NE(slot, nullptr) << row.stage;
        // 0x25 is 32 + 5, and the low five bits leave 5.
        EXPECT_EQ(slot->key, 5);
        BreakableExec(t);
        EXPECT_EQ(t->entity->index, 0) << row.stage;
        // The key's owner writes its position's address, all eight bytes.
        static const qzVector keyAt = {1.0f, 2.0f, 3.0f};
        *slot->link = &keyAt;
        EXPECT_EQ(Work(t)->link, &keyAt);
        BreakableExec(t);
        EXPECT_EQ(t->entity->index, 1) << row.stage;
        // The destructor gives the slot back.
        TaskDeleteAll();
        // The slot belongs to the global table and can still be read after its object is gone.
        EXPECT_EQ(slot->link, nullptr) << row.stage;
    }
}

TEST_F(BreakableTest, ATouchWithoutAnAttackLeavesADrumWhole) {
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 12.0f});
    ASSERT_NE(player, nullptr);
    // The shed, row 3, is left out because attacks do not break it.
    for (int i = 0; i < 3; ++i) {
        Task* t = Make(BreakableRows[i]);
        ASSERT_NE(t, nullptr);
        Touch(t, player);
        BreakableExec(t);
        EXPECT_EQ(t->entity->index, 0) << i;
        Task* attack = AttackOf(player);
        ASSERT_NE(attack, nullptr);
        attack->entity->mode = 6;
        Touch(t, attack);
        BreakableExec(t);
        EXPECT_EQ(t->entity->index, 1) << i;
        TaskDelete(attack);
        TaskDelete(t);
    }
}

// The drum asks the last hit of the frame: an attack followed by a plain
// touch leaves it whole, a plain touch followed by an attack breaks it.
TEST_F(BreakableTest, TheLastHitOfTheFrameDecides) {
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 12.0f});
    ASSERT_NE(player, nullptr);
    Task* attack = AttackOf(player);
    ASSERT_NE(attack, nullptr);
    attack->entity->mode = 6;
    // Both orders use the same two touchers, so the order alone can explain a different state.
    const struct {
        Task* first;
        Task* last;
        int state;
    } rows[] = {{attack, player, 0}, {player, attack, 1}};
    for (const auto& r : rows) {
        Task* t = Make(BreakableRows[0]);
        ASSERT_NE(t, nullptr);
        Touch(t, r.first);
        CollisionInfo* c = t->entity->colli;
        // The second hit is appended by hand behind the one from Touch; the count must become 2
        // for it to be the last.
        c->hits[1] = {0, 0, 0, r.last};
        c->hitCount = 2;
        BreakableExec(t);
        EXPECT_EQ(t->entity->index, r.state) << (r.last == attack ? "attack last" : "touch last");
        TaskDelete(t);
    }
}

TEST_F(BreakableTest, TheShedBreaksOnDamageNotOnAnAttackedTouch) {
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 12.0f});
    ASSERT_NE(player, nullptr);
    Task* t = Make(BreakableRows[3]);
    ASSERT_NE(t, nullptr);
    Task* attack = AttackOf(player);
    ASSERT_NE(attack, nullptr);
    attack->entity->mode = 6;
    Touch(t, attack);
    BreakableExec(t);
    EXPECT_EQ(t->entity->index, 0);
    // Bit 0x4 marks damage, and it is the one thing the test changes between the two steps.
    t->entity->flags |= 0x4;
    BreakableExec(t);
    EXPECT_EQ(t->entity->index, 1);
}

TEST_F(BreakableTest, StageFiveScoresEveryBreakingFrameTheOthersOnce) {
    // Row 0 earns 20 on five of its six frames, 5 x 20 = 100; rows 1 and 2 earn 20 once.
    const std::uint32_t expected[kBreakableRows] = {100, 20, 20, 0};
    for (int i = 0; i < kBreakableRows; ++i) {
        Score = 0;
        Task* t = Make(BreakableRows[i]);
        ASSERT_NE(t, nullptr);
        static const qzVector keyAt = {0.0f, 0.0f, 0.0f};
        // Writing the link word directly breaks all four rows alike, even the shed that ignores
        // attacks.
        Work(t)->link = &keyAt;
        const int frames = RunOut(t);
        EXPECT_EQ(frames, 6) << i; // the break, then states 1 to 5
        EXPECT_EQ(Score, expected[i]) << i;
        EXPECT_EQ(t->exec, TaskDelete) << i;
        // Ending the task is not enough: the placement must lose its present bit too.
        EXPECT_EQ(t->setEntry->flags & kPlacementPresent, 0) << i;
        TaskDeleteAll();
    }
}

} // namespace breakable_test
