// Stage 21, the sand desert, played as a player plays it: entered through the
// game-mode machine with its story character, run, jump and attack for 600
// frames on the recording device, left again; then a few frames on the
// OpenGL device for a picture of the stage ("stage_21.png" in the build
// folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/player/player.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> Stage21Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

TEST(Stage21Run, EveryPlacedTypeStartsNothingIsLeftAndTwoRunsAgree) {
    auto rig = Stage21Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    // The first play makes what the program keeps from then on; the second
    // must leave nothing behind.
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->Run(21, kCharGorvakWalker, testsupport::kStageRunScript, testsupport::kStageRunFrames);
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.frames, testsupport::kStageRunFrames);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    EXPECT_FALSE(run.placed.empty());
    for (const int type : run.placed) EXPECT_TRUE(run.started.count(type)) << "object type " << type << " never started";
    EXPECT_GT(run.state.steps, 0u);
    EXPECT_GE(testsupport::PlayerTravel(run), testsupport::kStageRunMinTravel);
    EXPECT_TRUE(runs[0].state == run.state) << "the same script played twice ended apart";
    EXPECT_EQ(runs[0].started, run.started);
    EXPECT_EQ(runs[0].errors, 0);
}

// The run of the demo set lies open: Gorvak's walker, up held from its start
// (away from the camera behind it), walks the run's line (z 0) past the
// scenery that stands beside it to the goal ring at its end, and the stage is
// cleared.
TEST(Stage21Run, UpHeldFromTheStartWalksTheRunToTheGoalRing) {
    auto rig = Stage21Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    bool cleared = false;
    float farthest = 0.0f, farthestZ = 0.0f;
    rig->Watch([&](int) {
        if (StageClearGuard[0]) cleared = true;
        if (const EntityData* e = PlayerEntities[0]; e && e->pos.x > farthest) {
            farthest = e->pos.x;
            farthestZ = e->pos.z;
        }
    });
    const testsupport::StageRunReport run = rig->Run(21, kCharGorvakWalker, "0 hold 400 UP\n", 300);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    // The goal ring stands at x 90 on the line; its touch comes some 15
    // short of it.
    EXPECT_GT(farthest, 70.0f) << "the walker stopped on the run";
    EXPECT_NEAR(farthestZ, 0.0f, 1.0f) << "the walker was pushed off the run's line";
    EXPECT_TRUE(cleared) << "the goal ring did not clear the stage";
}

TEST(Stage21Run, PictureOnTheOpenGlDevice) {
    auto rig = Stage21Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/stage_21.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run =
        rig->Run(21, kCharGorvakWalker, std::string(testsupport::kStageRunScript) + "120 shot " + picture + "\n", 125);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_TRUE(testsupport::FigureInView(picture));
}

} // namespace
