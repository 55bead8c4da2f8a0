// The carried ball of a caught enemy: handed to an empty-handed catcher only,
// growing to its scale by 0.01 a frame while it spins, bursting where it
// lands, keeping its model through the loose-object fall, and nothing left
// over when it cannot be made.
#include "src/enemy/enemy_ball.h"

#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/figure/foot_machine.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace enemy_ball_test {

qzObject g_ballTree;
// An arbitrary non-null address, not a real list: the tests only compare it with what the ball's
// work holds, so nothing here may read through it.
qzTexList* const kBallTexList = reinterpret_cast<qzTexList*>(0x2000);

class EnemyBallTest : public objecttest::ObjectTest {
protected:
    void TearDown() override {
        TaskDeleteAll();
        // Puts the stock allocator table back, so a failing one cannot reach the next test.
        AllocatorInstall();
        ObjectTest::TearDown();
    }
    // Both vectors are locals of this call, so the ball's work must hold copies of their values;
    // the tests read them back long after the call has returned.
    static Task* Ball(int player, qzVector target = {0.1f, 0.1f, 0.1f}) {
        const qzVector offset{0.0f, 1.5f, 0.0f};
        return EnemyBallCreate(player, &g_ballTree, kBallTexList, &target, &offset);
    }
    static EnemyBallWork* BallOf(Task* t) { return static_cast<EnemyBallWork*>(t->work2); }
    static int Balls() {
        int n = 0;
        for (int level = 0; level < kTaskLevels; ++level) {
            Task* head = TaskLevelHeads[level];
            // A level's list may be a ring, so the walk ends on coming back to the head as well as
            // on null. A task whose exec is already TaskDelete is on its way out and does not
            // count.
            for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
                if (t->name && std::strcmp(t->name, "EnemyBallExec") == 0 && t->exec != TaskDelete) ++n;
        }
        return n;
    }
};

TEST_F(EnemyBallTest, ACatcherWithFullHandsIsNotGivenTheBall) {
    Task* p = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    Task* other = TaskCreateWithWork(kTaskEntity, 2, nullptr, "Held");
    // The hands must be full before the ball is made, since the creation is what decides whether
    // to send the hold command.
    PlayerWorks[0]->carriedTask = other;
    Task* b = Ball(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(TakeCommand(0), -1);
    EXPECT_EQ(WorkOf(p)->heldRequestTask, nullptr);
    const float y = b->entity->pos.y;
    for (int i = 0; i < 5; ++i) EnemyBallExec(b);
    EXPECT_LT(b->entity->pos.y, y) << "it falls where it was made";
}

TEST_F(EnemyBallTest, NoCatcherNoBall) {
    // No player was added, so slot 0 is empty; -1 and 8 lie just outside the slots 0 to 7.
    EXPECT_EQ(Ball(0), nullptr);
    EXPECT_EQ(Ball(-1), nullptr);
    EXPECT_EQ(Ball(8), nullptr);
    EXPECT_EQ(Balls(), 0);
}

TEST_F(EnemyBallTest, ItGrowsToItsScaleByAHundredthAFrameAndSpins) {
    AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    Task* b = Ball(0, {0.1f, 0.05f, 0.2f});
    ASSERT_NE(b, nullptr);
    // Each axis has its own way to go: x rises from 0 to 0.1 in 10 frames, y shrinks from 0.12 to
    // 0.05 in 7, and z rises to 0.2 in 20. At frame 10 z is therefore only halfway.
    b->entity->scale = {0.0f, 0.12f, 0.0f};
    b->entity->flags |= 0x8000; // held: it does not fall
    const std::int32_t yaw = b->entity->rot.y;
    EnemyBallExec(b);
    EXPECT_FLOAT_EQ(b->entity->scale.x, 0.01f);
    EXPECT_FLOAT_EQ(b->entity->scale.y, 0.11f);
    EXPECT_FLOAT_EQ(b->entity->scale.z, 0.01f);
    EXPECT_EQ(b->entity->rot.y, yaw + 0x200);
    for (int i = 2; i <= 10; ++i) EnemyBallExec(b);
    EXPECT_FLOAT_EQ(b->entity->scale.x, 0.1f);
    EXPECT_FLOAT_EQ(b->entity->scale.y, 0.05f);
    EXPECT_FLOAT_EQ(b->entity->scale.z, 0.1f);
    for (int i = 11; i <= 30; ++i) EnemyBallExec(b);
    // Compared exactly, not nearly: the last step has to set the target itself, as a sum of 0.01
    // steps may miss it by a rounding error.
    EXPECT_EQ(b->entity->scale.x, 0.1f) << "it stays on the target";
    EXPECT_EQ(b->entity->scale.y, 0.05f);
    EXPECT_EQ(b->entity->scale.z, 0.2f);
    EXPECT_EQ(b->entity->rot.y, yaw + 30 * 0x200);
}

TEST_F(EnemyBallTest, ItBurstsOnceItLandsOrIsMarked) {
    struct Row {
        const char* what;
        std::uint16_t flags;
        bool bursts;
    } rows[] = {{"landed", 0x1, true}, {"marked", 0x8, true}, {"both", 0x9, true}, {"other bits", 0x2 | 0x10 | 0x20, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
        Task* b = Ball(0);
        ASSERT_NE(b, nullptr);
        b->entity->flags |= row.flags;
        EnemyBallExec(b);
        EXPECT_EQ(b->exec == TaskDelete, row.bursts);
        // The yaw starts at 0 and gains 0x200 a frame, so a zero yaw shows that the exec left
        // before the spin. The entity is still readable because the burst only marks the task for
        // deletion.
        EXPECT_EQ(b->entity->rot.y != 0, !row.bursts) << "a bursting ball does not move on";
        // Removes the player too, as the next row adds its own to slot 0.
        TaskDeleteAll();
    }
}

TEST_F(EnemyBallTest, TheFallKeepsTheModelTexturesAndTargetScale) {
    AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    Task* b = Ball(0, {0.1f, 0.2f, 0.3f});
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 8; ++i) EnemyBallExec(b);
    const EnemyBallWork* w = BallOf(b);
    // Shows that the fall really ran, without which the unchanged fields below would prove
    // nothing.
    EXPECT_LT(w->velocity.y, 0.0f) << "it fell";
    EXPECT_EQ(w->model, &g_ballTree);
    EXPECT_EQ(w->texList, kBallTexList);
    EXPECT_FLOAT_EQ(w->targetScale.x, 0.1f);
    EXPECT_FLOAT_EQ(w->targetScale.y, 0.2f);
    EXPECT_FLOAT_EQ(w->targetScale.z, 0.3f);
    EXPECT_FLOAT_EQ(w->modelOffset.y, 1.5f);
}

TEST_F(EnemyBallTest, ACharacterCarryingItReadsAStraightCarryAngle) {
    Task* p = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    Task* b = Ball(0);
    ASSERT_NE(b, nullptr);
    WorkOf(p)->carriedTask = b;
    p->entity->flags |= 0x800;
    EXPECT_EQ(FootHeldAngle(p->entity, WorkOf(p)), 0);
}

TEST_F(EnemyBallTest, ABallThatCannotBeMadeLeavesNothingBehind) {
    AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    // The task, its entity data, the work, the shape copy and the collision info.
    for (int allowed = 0; allowed <= 5; ++allowed) {
        SCOPED_TRACE(allowed);
        playertest::FailAllocationsAfter(allowed);
        Task* b = Ball(0);
        // The stock table returns before the checks and the TaskDelete, so only the creation runs
        // short of memory.
        AllocatorInstall();
        EXPECT_EQ(b != nullptr, allowed == 5);
        EXPECT_EQ(Balls(), b ? 1 : 0);
        // The hold command may go out only for a finished ball; sent earlier, it would leave the
        // player asked to hold a task that is gone.
        EXPECT_EQ(TakeCommand(0), b ? kCommandHold : -1);
        if (b) TaskDelete(b);
        // Drops the pointer to the deleted ball, so each round starts with a catcher that has no
        // request open.
        PlayerWorks[0]->heldRequestTask = nullptr;
    }
}

} // namespace enemy_ball_test
