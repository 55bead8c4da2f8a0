// Stage 26, the villain's quarters, played as a player plays it: entered through the
// game-mode machine with the treasure hunter, run, jump and attack for 600
// frames on the recording device, left again; then a few frames on the
// OpenGL device for a picture of the stage ("stage_26.png" in the build
// folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "src/core/game_state.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> Stage26Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

TEST(Stage26Run, EveryPlacedTypeStartsNothingIsLeftAndTwoRunsAgree) {
    auto rig = Stage26Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    // The first play makes what the program keeps from then on; the second
    // must leave nothing behind.
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->Run(26, kCharSorla, testsupport::kStageRunScript, testsupport::kStageRunFrames);
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.frames, testsupport::kStageRunFrames);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    EXPECT_FALSE(run.placed.empty());
    for (const int type : run.placed) EXPECT_TRUE(run.started.count(type)) << "object type " << type << " never started";
    EXPECT_GT(run.state.steps, 0u);
    EXPECT_TRUE(runs[0].state == run.state) << "the same script played twice ended apart";
    EXPECT_EQ(runs[0].started, run.started);
    EXPECT_EQ(runs[0].errors, 0);
    // The hunt hides its two pieces on the run after its three rings: the
    // player runs past the rings and takes both, and the stage machine is
    // still in play at the run's end.
    EXPECT_EQ(run.stageState, kStagePlay) << "the stage left play";
    EXPECT_EQ(run.huntPiecesTaken, 2) << "the pieces on the run were not taken";
    EXPECT_GT(testsupport::DistanceMoved(run), 60.0f);
    EXPECT_GE(run.state.rings[0], 3);
    EXPECT_GE(run.state.score, 30u);
}

TEST(Stage26Run, PictureOnTheOpenGlDevice) {
    auto rig = Stage26Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/stage_26.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run =
        rig->Run(26, kCharSorla, std::string(testsupport::kStageRunScript) + "120 shot " + picture + "\n", 125);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_TRUE(testsupport::FigureInView(picture));
}

} // namespace
