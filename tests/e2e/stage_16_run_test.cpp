// Stage 16, the canyon, played as a player plays it: entered through the
// game-mode machine with its story character, run, jump and attack for 600
// frames on the recording device, left again; then a few frames on the
// OpenGL device for a picture of the stage ("stage_16.png" in the build
// folder), whose lower third must show the land.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "src/core/game_state.h"
#include "src/stage_kit/sand/o_wc_flyingrock.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> Stage16Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

TEST(Stage16Run, EveryPlacedTypeStartsNothingIsLeftAndTwoRunsAgree) {
    auto rig = Stage16Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    // The first play makes what the program keeps from then on; the second
    // must leave nothing behind.
    testsupport::StageRunReport runs[2];
    const long rocksBefore = FlyingRocksBorn;
    for (testsupport::StageRunReport& run : runs)
        run = rig->Run(16, kCharBrawlkin, testsupport::kStageRunScript, testsupport::kStageRunFrames);
    // The updraft on the stage's axis blows flying rocks.
    EXPECT_GT(FlyingRocksBorn, rocksBefore);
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

TEST(Stage16Run, PictureOnTheOpenGlDevice) {
    auto rig = Stage16Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/stage_16.png";
    std::filesystem::remove(picture);
    // Past the title card and the fade in: the player stands on the canyon floor,
    // which fills the lower part of the view; without it the land is black
    // but for the blocks and rings that stand on it.
    const testsupport::StageRunReport run =
        rig->Run(16, kCharBrawlkin, std::string(testsupport::kStageRunScript) + "240 shot " + picture + "\n", 245);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    const testsupport::PngPicture shot = testsupport::PngRead(picture);
    ASSERT_TRUE(shot.ok);
    const double land = testsupport::PngLitShare(shot, shot.height * 2 / 3, shot.height);
    EXPECT_GT(land, 0.8) << "the land is not drawn: " << land << " of the lower third drawn into";
    EXPECT_TRUE(testsupport::FigureInView(picture));
}

} // namespace
