// The demo stage's course as its placement file places it: the spring launches
// the player, the checkpoint stores the restart point that a miss brings the
// player back to with the clock of passing, and the goal ring clears the
// stage.
#include "src/OBJECT/o_goalring.h"
#include "src/OBJECT/o_savepoint.h"
#include "src/OBJECT/o_spring.h"
#include "src/c_colli.h"
#include "src/game_state.h"
#include "src/pl_command.h"
#include "src/player.h"
#include "src/restart.h"
#include "src/score.h"
#include "src/set.h"
#include "src/stage_game.h"
#include "src/stage_setup.h"
#include "tests/game/OBJECT/object_fixture.h"
#include "tools/demodata/stage_data_writer.h"

#include <gtest/gtest.h>

namespace {

using objecttest::ObjectTest;

void Stay(Task*) {}

const ObjectListEntry kRows[] = {
    {kTaskEntity, 2, 0, 0.0f, Stay, "ROW0"},
    {kTaskEntity, 2, 0, 0.0f, Stay, "ROW1"},
    {kTaskEntity, 2, 0, 0.0f, ObjectSpringA, "SPRA"},
    {kTaskEntity | kTaskWork3 | kTaskWork4, 2, 0, 0.0f, SavepointExec, "SAVEPOINT"},
    {kTaskEntity, 2, 0, 0.0f, ObjectGoalRing, "GOALRING"},
};
const ObjectList kList = {5, kRows};

class DemoCourseTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        StageNumber = demodata::kDemoLandStage;
        MissionNumber = 0;
        TwoPlayerMode = 0;
        StageOver = StageEnded = 0;
        StageClearGuard[0] = StageClearGuard[1] = 0;
        RestartPointReset(0);
        StageTime = {};
    }
    void TearDown() override {
        SetObjectDelete();
        if (buffer_) SetFilesFree(buffer_);
        RestartPointReset(0);
        StageOver = StageEnded = 0;
        ObjectTest::TearDown();
    }
    // The placed object of an id, or null.
    static Task* Placed(std::uint16_t id) {
        for (int i = 0; i < PlacementCount; ++i)
            if (PlacementTable[i].entry->id == id) return PlacementTable[i].task;
        return nullptr;
    }
    void* buffer_ = nullptr;
};

TEST_F(DemoCourseTest, SpringCheckpointMissAndGoal) {
    Put("set0001_s.bin", demodata::SetFile(demodata::DemoStageStartRows()));
    Put("set0001_u.bin", demodata::SetFile({}));
    buffer_ = SetFilesLoad(nullptr, 0);
    ASSERT_NE(buffer_, nullptr);
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    ASSERT_EQ(SetObject(&kList, buffer_), 1);
    Frame(2);

    Task* spring = Placed(demodata::kDemoSpringId);
    ASSERT_NE(spring, nullptr);
    p->entity->pos = spring->entity->pos;
    Frame(2);
    Touch(spring, p);
    Frame(2);
    EXPECT_EQ(TakeCommand(0), kCommandLaunch);
    EXPECT_FLOAT_EQ(MoveOf(p)->velocity.y, 15.0f);

    Task* checkpoint = Placed(demodata::kDemoCheckpointId);
    ASSERT_NE(checkpoint, nullptr);
    p->entity->pos = {2.0f, 0.0f, 300.0f};
    StageTime = {0, 42, 0};
    Frame();
    Touch(checkpoint, p);
    Frame();
    EXPECT_EQ(checkpoint->entity->action, 2);

    // A miss further on: back at the checkpoint with the clock of passing.
    p->entity->pos = {0.0f, -200.0f, 420.0f};
    StageTime = {1, 10, 0};
    PlayerPlaceAtStart(0);
    EXPECT_FLOAT_EQ(p->entity->pos.x, 2.0f);
    EXPECT_FLOAT_EQ(p->entity->pos.z, 300.0f);
    EXPECT_EQ(StageTime.minutes, 0);
    EXPECT_EQ(StageTime.seconds, 42);

    p->entity->pos = {0.0f, 20.0f, 500.0f};
    Frame(2);
    Task* goal = Placed(demodata::kDemoGoalRingId);
    ASSERT_NE(goal, nullptr);
    Frame();
    ASSERT_EQ(goal->exec, GoalRingExec);
    Touch(goal, p);
    Frame();
    EXPECT_EQ(StageOver, 1);
}

} // namespace
