// Air bubbles: the source waits for water above it, lets out its first large
// bubble at once and then one every 601 frames; a touching player takes a
// breath (command 25) and the bubble bursts without rings; a bubble reaching
// the surface leaves two rings 14 frames apart; a BUBBLES source with fewer
// than one pool entry shows nothing.
#include "src/object/o_bubble.h"

#include "src/collision/c_colli.h"
#include "src/object/object_hooks.h"
#include "src/player/player.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

namespace {

using objecttest::ObjectTest;

// Read afresh on each call of the hook, so a test can move the surface without setting the hook
// again. A null hook stands for no water.
float g_water;
float Water(const qzVector*) { return g_water; }

class AirBubbleTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        g_water = 100.0f;
        WaterHeightHook = Water;
    }
    void TearDown() override {
        WaterHeightHook = nullptr;
        ObjectTest::TearDown();
    }
    // Each level is a ring of tasks, so the walk starts at the head and ends on coming back to it.
    // Empty levels are skipped, since the do loop reads its first task before testing.
    static int Count(TaskFunc exec) {
        int n = 0;
        for (Task* head : TaskLevelHeads) {
            if (!head) continue;
            Task* t = head;
            do {
                n += t->exec == exec;
                t = t->next;
            } while (t != head);
        }
        return n;
    }
    // A child whose exec is TaskDelete is still linked in the ring but is already on its way out,
    // so it is not counted.
    static int Children(const Task* t) {
        int n = 0;
        if (Task* c = t->firstChild) {
            Task* k = c;
            do {
                n += k->exec != TaskDelete;
                k = k->next;
            } while (k != c);
        }
        return n;
    }
};

// The source's exec shows its state: it stays at the entry function while there is no water and
// changes to BubbleExec on the first frame that finds some.
TEST_F(AirBubbleTest, NoWaterNoBubbles) {
    AddPlayer(0, 0, {0, 0, 0});
    WaterHeightHook = nullptr;
    Task* b = Place(ObjectBubble, {0, 0, 0});
    Frame(5);
    EXPECT_EQ(b->exec, ObjectBubble);  // still looking
    WaterHeightHook = Water;
    Frame();
    EXPECT_EQ(b->exec, BubbleExec);
}

// Counted from placement, the first bubble comes on frame 2. The later steps add 100, 499 and 1
// frames to reach frame 602, still without a child, and frame 603 brings the next: 603 - 2 = 601.
TEST_F(AirBubbleTest, FirstBubbleAtOnceThenEvery601Frames) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* b = Place(ObjectBubble, {0, 0, 0});
    Frame();
    EXPECT_EQ(b->exec, BubbleExec);
    EXPECT_EQ(b->entity->counter, 600);
    EXPECT_EQ(Children(b), 0);
    Frame();
    EXPECT_EQ(Children(b), 1);
    Frame(100);
    EXPECT_EQ(Children(b), 0);  // 75 frames of life
    Frame(499);
    EXPECT_EQ(b->entity->counter, 599);
    Frame();
    EXPECT_EQ(Children(b), 0);
    Frame();
    EXPECT_EQ(Children(b), 1);
}

TEST_F(AirBubbleTest, TouchGivesABreathAndBurstsWithoutRings) {
    Task* p = AddPlayer(0, 0, {50, 0, 0});
    Task* b = Place(ObjectBubble, {0, 0, 0});
    Frame(2);
    Task* large = b->firstChild;
    ASSERT_NE(large, nullptr);
    // A value other than 0 beforehand, so that the 0 found later proves the touch wrote the
    // parameter. The player stands 50 away, which leaves Touch as the only contact.
    WorkOf(p)->commandParam = 7;
    Touch(large, p);
    Frame();
    EXPECT_TRUE(p->entity->flags & kEntityCommandPending);
    EXPECT_EQ(p->entity->command, 25);
    EXPECT_EQ(WorkOf(p)->commandParam, 0u);
    EXPECT_EQ(large->exec, TaskDelete);
    EXPECT_EQ(Count(bubble_crush_exec), 1);
    EXPECT_EQ(Count(bbl_ripple_exec), 0);
    // The player's breath is given once: the bubble is gone.
    p->entity->flags &= static_cast<std::uint16_t>(~kEntityCommandPending);
    Frame(3);
    EXPECT_FALSE(p->entity->flags & kEntityCommandPending);
}

TEST_F(AirBubbleTest, ATouchByAnotherObjectDoesNothing) {
    Task* p = AddPlayer(0, 0, {50, 0, 0});
    Task* b = Place(ObjectBubble, {0, 0, 0});
    Frame(2);
    Task* large = b->firstChild;
    ASSERT_NE(large, nullptr);
    // The touching task is the player's attack, not the player, so even something belonging to the
    // player gives no breath.
    Touch(large, AttackOf(p));
    Frame();
    EXPECT_NE(large->exec, TaskDelete);
    EXPECT_FALSE(p->entity->flags & kEntityCommandPending);
}

TEST_F(AirBubbleTest, SurfaceLeavesTwoRings14FramesApart) {
    AddPlayer(0, 0, {50, 0, 0});
    g_water = 4.0f;
    Task* b = Place(ObjectBubble, {0, 0, 0});
    // This frame lets the source find the water at 4 and store it before the hook goes away.
    // Removing the hook any earlier would leave the source waiting.
    Frame();
    WaterHeightHook = nullptr;  // the stored surface (4) alone now
    int frame = 0, first = -1, second = -1;
    // Ends at the second ring, or after 120 frames if none comes. The first ring must still be
    // alive when the second appears, since both are counted in the same frame.
    for (; frame < 120 && second < 0; ++frame) {
        Frame();
        const int rings = Count(bbl_ripple_exec);
        if (rings >= 1 && first < 0) first = frame;
        if (rings == 2) second = frame;
    }
    // Without this, a run with no rings would go on to compare two unset values of -1.
    ASSERT_GE(first, 0);
    EXPECT_EQ(second - first, 14);
    EXPECT_EQ(Children(b), 0);
    Frame(40);
    EXPECT_EQ(Count(bbl_ripple_exec), 0);  // both faded
}

TEST_F(AirBubbleTest, BubblesWithLessThanOnePoolEntryShowNothing) {
    AddPlayer(0, 0, {0, 0, 0});
    // The third parameter is the pool size. At 0.5 no pool is made, work2 stays null, and the live
    // count must still answer 0.
    Task* none = Place(ObjectBubbles, {0, 0, 0}, {5, 3, 0.5f});
    Task* some = Place(ObjectBubbles, {0, 0, 0}, {5, 3, 1.0f});
    Frame(10);
    EXPECT_EQ(none->work2, nullptr);
    EXPECT_EQ(BubblesLiveCount(none), 0);
    EXPECT_NE(some->work2, nullptr);
}

TEST_F(AirBubbleTest, AWildPoolSizeFromThePlacementMakesNoPool) {
    AddPlayer(0, 0, {0, 0, 0});
    // 4096 is the largest size accepted. 3e9 and 1e12 do not fit a signed 32-bit integer, and C++
    // leaves such a conversion from float undefined, so these rows cover sizes that can't simply
    // be converted and then compared.
    struct Case {
        float size;
        bool pool;
    } cases[] = {{4096.0f, true}, {4097.0f, false}, {1e12f, false}, {3e9f, false}};
    for (const Case& c : cases) {
        Task* t = Place(ObjectBubbles, {0, 0, 0}, {5, 3, c.size});
        Frame(2);
        EXPECT_EQ(t->work2 != nullptr, c.pool) << c.size;
        TaskDelete(t);
    }
}

} // namespace
