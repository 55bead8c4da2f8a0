// Stage 12's enemy figures: the near or far tree by the camera's distance,
// and the flight direction of a piece.
#include <gtest/gtest.h>

#include "src/stage_kit/harbour/o_wb_enefig.h"
#include "src/stage_kit/harbour/stg12_objects.h"

#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/enemy/enemy_damage.h"
#include "src/world/enemy_work.h"
#include "tests/game/task_fixture.h"

namespace o_wb_enefig_test {

// Checks the figures at two levels. The first two tests call plain functions with tables of cases:
// the choice of the far tree and the direction of a piece. The last one runs a real figure task on
// a fixture that puts its own player into slot 0, lets the entry set the task up, marks the figure
// as hit and follows the shared tag counter through the death and the deletion.
TEST(WbFigure, FarTreeFrom300OnlyForTheLargeFigure) {
    struct Case {
        int kind;
        float distance;
        bool far;
    };
    // The limit is inclusive, since 300.0 already counts as far, and kinds 0 and 2 stay near even
    // at 5000.
    const Case cases[] = {
        {1, 299.99f, false}, {1, 300.0f, true}, {1, 5000.0f, true}, {1, 0.0f, false},
        {0, 5000.0f, false}, {2, 5000.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WbFigureUsesFar(kWbFigureKindTable[c.kind], c.distance), c.far) << c.kind << " at " << c.distance;
}

TEST(WbFigure, PieceDirectionIsNormalisedOrStraightUpWhenTooShort) {
    struct Case {
        qzVector in, out;
    };
    // The switch lies just above length 0.001: 0.0011 is scaled to length 1, while 0.001 and zero
    // both give (0, 0.001, 0), which is not a unit vector.
    const Case cases[] = {
        {{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
        {{0.0f, -2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {{0.0f, 0.0011f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {{0.0f, 0.001f, 0.0f}, {0.0f, 0.001f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.001f, 0.0f}},
    };
    for (const Case& c : cases) {
        const qzVector d = WbFigurePieceDirection(c.in);
        EXPECT_NEAR(d.x, c.out.x, 1e-6f) << c.in.x << " " << c.in.y << " " << c.in.z;
        EXPECT_NEAR(d.y, c.out.y, 1e-6f) << c.in.x << " " << c.in.y << " " << c.in.z;
        EXPECT_NEAR(d.z, c.out.z, 1e-6f) << c.in.x << " " << c.in.y << " " << c.in.z;
    }
}


// A shot figure goes through the enemies' shared death steps once: its tag's
// counter goes down by one (not again when the task ends) and it is dying.
class WbFigureDeath : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        saved_ = PlayerEntities[0];
        player_ = {};
        player_.pos = {10.0f, 0.0f, 10.0f};
        PlayerEntities[0] = &player_;
    }
    // The tasks go first, while slot 0 still points at player_; the old pointer must then return,
    // because player_ dies with the fixture.
    void TearDown() override {
        TaskDeleteAll();
        PlayerEntities[0] = saved_;
        TaskTest::TearDown();
    }
    EntityData player_{};
    EntityData* saved_ = nullptr;
};

TEST_F(WbFigureDeath, TheTagCounterDropsOnceAndTheFigureIsDying) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, WbFigAiEntry, "FIG_AI");
    ASSERT_NE(task, nullptr);
    task->entity->pos = {0.0f, 0.0f, 0.0f};
    // The first call only sets up: it fills work2 and switches exec to FigureExec, so the tag and
    // flags below are set after it.
    WbFigAiEntry(task);
    auto* w = static_cast<EnemyWork*>(task->work2);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(task->exec, FigureExec);
    constexpr int kTag = 3;
    w->tag = kTag;
    w->flags |= kEnemyCounted;
    EnemyTagCounters[kTag] = 4;
    task->entity->flags |= kEnemyEntityHit;
    FigureExec(task);
    EXPECT_EQ(task->exec, TaskDelete);
    EXPECT_TRUE(task->entity->flags & kEnemyEntityDying);
    EXPECT_EQ(EnemyTagCounters[kTag], 3);
    TaskDelete(task);
    EXPECT_EQ(EnemyTagCounters[kTag], 3) << "the end of the task does not count the figure again";
    // The counters are global, so the slot is put back to zero for later tests.
    EnemyTagCounters[kTag] = 0;
}

} // namespace o_wb_enefig_test
