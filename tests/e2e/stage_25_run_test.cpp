// Stage 25, the trap chamber, played as a player plays it: entered through the
// game-mode machine with the treasure hunter, run, jump and attack for 600
// frames on the recording device, left again; then a few frames on the
// OpenGL device for a picture of the stage ("stage_25.png" in the build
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

std::unique_ptr<testsupport::StageRunRig> Stage25Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

TEST(Stage25Run, EveryPlacedTypeStartsNothingIsLeftAndTwoRunsAgree) {
    auto rig = Stage25Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    // The first play makes what the program keeps from then on; the second
    // must leave nothing behind.
    // The frame of the hunt's clear, -1 when none came.
    int clearFrame = -1;
    rig->Watch([&clearFrame](int frame) {
        if (clearFrame < 0 && StageClearGuard[0]) clearFrame = frame;
    });
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs) {
        clearFrame = -1;
        run = rig->Run(25, kCharBrawlkin, testsupport::kStageRunScript, testsupport::kStageRunFrames);
    }
    rig->Watch({});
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
    // The hunt hides its three pieces on the run between the rings: the
    // player running the line takes them in turn, and the third clears the
    // stage.
    EXPECT_EQ(run.huntPiecesTaken, 3) << "the pieces on the run were not taken";
    EXPECT_GT(clearFrame, 0) << "the third piece did not clear the stage";
    EXPECT_GT(testsupport::DistanceMoved(run), 60.0f);
    EXPECT_GE(run.state.rings[0], 3);
    EXPECT_GE(run.state.score, 30u);
}

TEST(Stage25Run, PictureOnTheOpenGlDevice) {
    auto rig = Stage25Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/stage_25.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run =
        rig->Run(25, kCharBrawlkin, std::string(testsupport::kStageRunScript) + "120 shot " + picture + "\n", 125);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_TRUE(testsupport::FigureInView(picture));
}

} // namespace
