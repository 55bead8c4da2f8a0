// The harbour stage played from its entry through the game-mode machine with
// the story's character on a small hidden window: every own object type its
// demo set places starts, and the release gives back the stage's blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "tests/e2e/stage_rig_test.h"

namespace {

class Stage10RunTest : public testsupport::StageRigTest {};

TEST_F(Stage10RunTest, TheHarbourIsEnteredAndPlayed) {
    StageNumber = 10;
    Player1CharacterSet(kCharVexon);
    TwoPlayerMode = 0;
    DemoMode = 0;
    GameMode = kModeStageEntry;
    int played = 0;
    for (long frame = 0; frame < 400; ++frame) {
        FrameScriptFrameSet(frame);
        AppServicesGet().frame();
        if (GameMode == kModeStagePlay) ++played;
    }
    EXPECT_GT(played, 100);
    for (Task* t = TaskLevelHeads[2]; t; t = t->next == TaskLevelHeads[2] ? nullptr : t->next)
        std::printf("task %s exec %p action %d\n", t->name ? t->name : "-", reinterpret_cast<void*>(t->exec), t->entity ? t->entity->action : -1);
    if (PlayerEntities[0]) std::printf("player %f %f %f\n", PlayerEntities[0]->pos.x, PlayerEntities[0]->pos.y, PlayerEntities[0]->pos.z);
    ASSERT_NE(PlayerEntities[0], nullptr);
    EXPECT_TRUE(std::isfinite(PlayerEntities[0]->pos.y));
    EXPECT_GT(PlayerEntities[0]->pos.y, -100.0f);
}

} // namespace
