// The floating lights about the players: how many points a count gives, the
// slot that holds the task, the drift, the wrap at the ball's edge, the
// freeze, the pause and the camera jump.
#include <gtest/gtest.h>

#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stg03_Jungle/ef_gf_hosi.h"
#include "src/stg03_Jungle/stg03_objects.h"
#include "tests/game/object/object_fixture.h"

namespace hosi_test {

class HosiTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        player_ = AddPlayer(0, 0, {100.0f, 20.0f, -50.0f});
        ASSERT_NE(player_, nullptr);
    }
    void TearDown() override {
        TimeStopMask = 0;
        AllocatorInstall();
        ObjectTest::TearDown();
    }
    static HosiWork* Work(Task* t) { return static_cast<HosiWork*>(t->work2); }
    Task* player_ = nullptr;
};

TEST_F(HosiTest, TheCountGivesTenGroupsOfATenthEach) {
    struct Case {
        int count;
        int perGroup;
    };
    // Alone 1800, two players 1000 each (the stage frame's row); a remainder is lost.
    const Case cases[] = {{1800, 180}, {1000, 100}, {1005, 100}, {1009, 100}, {10, 1}, {9, 0}, {-20, 0}};
    for (const Case& c : cases) {
        Task* t = HosiStart(0, c.count);
        ASSERT_NE(t, nullptr) << c.count;
        EXPECT_STREQ(t->name, "HosiExec");
        EXPECT_EQ(Work(t)->perGroup, c.perGroup) << c.count;
        if (c.perGroup) {
            EXPECT_EQ(MemBlockSize(Work(t)->points), sizeof(qzVector) * 10u * static_cast<unsigned>(c.perGroup))
                << c.count;
            for (int i = 0; i < 10 * c.perGroup; ++i) {
                const qzVector& p = Work(t)->points[i];
                ASSERT_LE(p.x * p.x + p.y * p.y + p.z * p.z, 62500.0f) << c.count << " point " << i;
            }
        }
        // Without a camera the centre is the player.
        EXPECT_FLOAT_EQ(t->entity->pos.x, 100.0f);
        EXPECT_FLOAT_EQ(t->entity->pos.z, -50.0f);
        TaskDelete(t);
    }
    EXPECT_EQ(kStagePlayerTaskParameter[0][0], 1800);
    EXPECT_EQ(kStagePlayerTaskParameter[0][1], 1000);
}

TEST_F(HosiTest, TheSlotHoldsTheTaskUntilItGoes) {
    Task* slot = nullptr;
    EXPECT_EQ(HosiStart(1, 1000, &slot), nullptr); // no player 2
    EXPECT_EQ(slot, nullptr);
    Task* t = HosiStart(0, 1000, &slot);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(slot, t);
    EXPECT_EQ(t->entity->index, 0);
    TaskDelete(t);
    EXPECT_EQ(slot, nullptr);
    // A slot that holds another task by then is left alone.
    t = HosiStart(0, 1000, &slot);
    Task other{};
    slot = &other;
    TaskDelete(t);
    EXPECT_EQ(slot, &other);
}

TEST_F(HosiTest, AFailedAllocationLeavesNoTaskAndAnEmptySlot) {
    // The task takes two blocks (the task and its entity data), the work one
    // and the points one: fail at each of the last two.
    for (int allowed : {2, 3}) {
        Task* slot = nullptr;
        playertest::FailAllocationsAfter(allowed);
        EXPECT_EQ(HosiStart(0, 1000, &slot), nullptr) << allowed;
        AllocatorInstall();
        EXPECT_EQ(slot, nullptr) << allowed;
        int lights = 0;
        for (Task* t = TaskLevelHeads[1]; t; t = t->next == TaskLevelHeads[1] ? nullptr : t->next)
            lights += t->exec == HosiExec;
        EXPECT_EQ(lights, 0) << allowed;
    }
}

TEST_F(HosiTest, APointLeavingTheBallComesBackOnTheFarSide) {
    struct Case {
        qzVector p, step, expected;
    };
    const Case cases[] = {
        {{240.0f, 0.0f, 0.0f}, {9.9f, 0.0f, 0.0f}, {249.9f, 0.0f, 0.0f}},    // inside
        {{240.0f, 0.0f, 0.0f}, {10.1f, 0.0f, 0.0f}, {-229.9f, 0.0f, 0.0f}},  // out: step - p
        {{0.0f, -245.0f, 0.0f}, {0.0f, -6.0f, 0.0f}, {0.0f, 239.0f, 0.0f}},
        {{3.0f, 4.0f, 5.0f}, {1.0f, 1.0f, 1.0f}, {4.0f, 5.0f, 6.0f}},
    };
    for (const Case& c : cases) {
        qzVector p = c.p;
        HosiGroupMove(&p, 1, c.step);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.p.x << " " << c.step.x;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.p.y << " " << c.step.y;
        EXPECT_NEAR(p.z, c.expected.z, 1e-3f);
    }
}

// Points kept near the centre, so that none wraps in the frames below.
class HosiCloudTest : public HosiTest {
protected:
    void SetUp() override {
        HosiTest::SetUp();
        task_ = HosiStart(0, 1000);
        ASSERT_NE(task_, nullptr);
        for (int i = 0; i < 1000; ++i) Work(task_)->points[i] = {static_cast<float>(i % 7), 0.0f, 0.0f};
    }
    void TearDown() override {
        if (Alive(task_)) TaskDelete(task_);
        HosiTest::TearDown();
    }
    // The move of point i in one frame with the player moved by `move`.
    qzVector MoveOf(int i, qzVector move) {
        const qzVector before = Work(task_)->points[i];
        player_->entity->pos = {player_->entity->pos.x + move.x, player_->entity->pos.y + move.y,
                                player_->entity->pos.z + move.z};
        Frame();
        const qzVector after = Work(task_)->points[i];
        return {after.x - before.x, after.y - before.y, after.z - before.z};
    }
    Task* task_ = nullptr;
};

TEST_F(HosiCloudTest, FrozenTheCloudKeepsItsPlaceInTheWorld) {
    TimeStopMask = 1;
    for (int i : {0, 450, 999}) {
        const qzVector d = MoveOf(i, {10.0f, -4.0f, 2.0f});
        EXPECT_FLOAT_EQ(d.x, -10.0f) << i;
        EXPECT_FLOAT_EQ(d.y, 4.0f) << i;
        EXPECT_FLOAT_EQ(d.z, -2.0f) << i;
    }
    EXPECT_FLOAT_EQ(task_->entity->pos.x, 130.0f);
}

TEST_F(HosiCloudTest, EachGroupRisesAtLeastByItsOwnStep) {
    for (int g = 0; g < 10; ++g) {
        const qzVector d = MoveOf(g * 100 + 3, {0.0f, 0.0f, 0.0f});
        EXPECT_GE(d.y, 0.05f + 0.03f * static_cast<float>(g) - 1e-5f) << g;
    }
}

TEST_F(HosiCloudTest, APauseOrACameraJumpLeavesThePointsAlone) {
    task_->entity->action = 1;
    qzVector d = MoveOf(5, {10.0f, 0.0f, 0.0f});
    EXPECT_EQ(d.x, 0.0f);
    EXPECT_EQ(d.y, 0.0f);
    task_->entity->action = 0;
    TimeStopMask = 1;
    // The shift's length: 100 still moves the cloud, just above it does not.
    d = MoveOf(5, {100.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(d.x, -100.0f);
    d = MoveOf(5, {100.01f, 0.0f, 0.0f});
    EXPECT_EQ(d.x, 0.0f);
    // The centre follows in every case.
    EXPECT_NEAR(task_->entity->pos.x, 310.01f, 1e-3f);
}

TEST_F(HosiCloudTest, TheCloudGoesWithItsPlayer) {
    Task* slot = task_;
    Work(task_)->slot = &slot;
    Frame();
    ASSERT_TRUE(Alive(task_));
    PlayerTasks[0] = nullptr;
    Frame();
    EXPECT_FALSE(Alive(task_));
    EXPECT_EQ(slot, nullptr);
    PlayerTasks[0] = player_;
}

} // namespace hosi_test
