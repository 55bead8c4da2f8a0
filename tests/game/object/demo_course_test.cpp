// The demo stage's course as its placement file places it: the spring launches
// the player, the checkpoint stores the restart point that a miss brings the
// player back to with the clock of passing, and the goal ring clears the
// stage.
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/hud/score.h"
#include "src/object/o_goalring.h"
#include "src/object/o_savepoint.h"
#include "src/object/o_spring.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/player/restart.h"
#include "src/stage/stage_game.h"
#include "src/stage/stage_setup.h"
#include "src/stg03_Jungle/stg03.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"
#include "tools/demodata/stage_data_writer.h"

#include <gtest/gtest.h>

namespace {

using objecttest::ObjectTest;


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
    Put("set0003_s.bin", demodata::SetFile(demodata::DemoStageStartRows()));
    Put("set0003_u.bin", demodata::SetFile({}));
    buffer_ = SetFilesLoad(nullptr, 0);
    ASSERT_NE(buffer_, nullptr);
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    ASSERT_EQ(SetObject(&Stage03ObjectList, buffer_), 1);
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
    p->entity->pos = {300.0f, 30.0f, 2.0f};
    StageTime = {0, 42, 0};
    Frame();
    Touch(checkpoint, p);
    Frame();
    EXPECT_EQ(checkpoint->entity->action, 2);

    // A miss further on: back at the checkpoint with the clock of passing.
    p->entity->pos = {380.0f, -200.0f, 0.0f};
    StageTime = {1, 10, 0};
    PlayerPlaceAtStart(0);
    EXPECT_FLOAT_EQ(p->entity->pos.x, 300.0f);
    EXPECT_FLOAT_EQ(p->entity->pos.z, 2.0f);
    EXPECT_EQ(StageTime.minutes, 0);
    EXPECT_EQ(StageTime.seconds, 42);

    p->entity->pos = {420.0f, 50.0f, 0.0f};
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
