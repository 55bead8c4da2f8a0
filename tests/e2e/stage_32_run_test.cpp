// Stage 32, the meteor herd, played as a player plays it: entered through
// the game-mode machine with its story character (the treasure hunter), run,
// jump and attack for 600 frames on the recording device, left again; then a
// few frames on the OpenGL device for a picture of the stage ("stage_32.png"
// in the build folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "src/core/game_state.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/stg32_ZiroraVavo/stg32.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> Stage32Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

TEST(Stage32Run, EveryPlacedTypeStartsNothingIsLeftAndTwoRunsAgree) {
    auto rig = Stage32Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    // The first play makes what the program keeps from then on; the second
    // must leave nothing behind.
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->Run(32, kCharBrawlkin, testsupport::kStageRunScript, testsupport::kStageRunFrames);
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
    EXPECT_EQ(Stage32BgTask, nullptr) << "the background went with the stage";
    EXPECT_EQ(Stage32LiveMeteorFalls, 0) << "a meteor fall outlived the stage";
    EXPECT_EQ(Stage32LiveFireBalls, 0) << "a fire ball outlived the stage";
}

// The hunt's pieces lie at the start and on the run (x 30 and 50): the
// hunter running the line takes all three, and the third clears the stage.
TEST(Stage32Run, TheHunterTakesThePiecesAtItsStartAndOnTheRun) {
    ASSERT_EQ(EmeraldHunt, nullptr) << "a hunt from an earlier play is still standing";
    auto rig = Stage32Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    int clearFrame = -1;
    rig->Watch([&clearFrame](int frame) {
        if (clearFrame < 0 && StageClearGuard[0]) clearFrame = frame;
    });
    const testsupport::StageRunReport run =
        rig->Run(32, kCharBrawlkin, testsupport::kStageRunScript, testsupport::kStageRunFrames);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.huntPiecesTaken, 3);
    EXPECT_GT(clearFrame, 0) << "the third piece did not clear the stage";
}

TEST(Stage32Run, PictureOnTheOpenGlDevice) {
    auto rig = Stage32Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/stage_32.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run =
        rig->Run(32, kCharBrawlkin, std::string(testsupport::kStageRunScript) + "120 shot " + picture + "\n", 125);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
    // The character is not looked for in this picture: the stage's placeholder cubes (the demo cube,
    // orange-red) fill the start camera's view.
}

} // namespace
