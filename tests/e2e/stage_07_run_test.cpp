// The flooded mine (stage 07) and its two-player twin (stage 49) played as a
// player plays them: entered through the game-mode machine with the story
// character, run, jump and attack for 600 frames on the recording device,
// left again; then a few frames on the OpenGL device for a picture of each
// ("stage_07.png", "stage_49.png" in the build folder). Stage 49 is also
// played by two players.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "src/core/game_state.h"
#include "src/stage_kit/mine/suimen.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> MineRig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

constexpr int kMineStages[] = {7, 49};

TEST(Stage07Run, EveryPlacedTypeStartsNothingIsLeftAndTwoRunsAgree) {
    auto rig = MineRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    for (const int stage : kMineStages) {
        SCOPED_TRACE(stage);
        // The first play makes what the program keeps from then on; the
        // second must leave nothing behind.
        testsupport::StageRunReport runs[2];
        for (testsupport::StageRunReport& run : runs)
            run = rig->Run(stage, kCharBrawlkin, testsupport::kStageRunScript, testsupport::kStageRunFrames);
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
        EXPECT_EQ(SuimenManagerTask, nullptr) << "the water manager went with the stage";
    }
}

TEST(Stage07Run, StageFortyNineInTwoPlayerPlayKeepsBothPlayersAndLeavesNothing) {
    auto rig = MineRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::uint8_t modeBefore = TwoPlayerMode;
    const std::int32_t secondBefore = Player2Character;
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->RunTwoPlayer(49, kCharBrawlkin, kCharSorla, testsupport::kStageRunScript, testsupport::kStageRunFrames);
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.frames, testsupport::kStageRunFrames);
    EXPECT_EQ(run.players, 2) << "both players are in the mine";
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(runs[0].errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    EXPECT_FALSE(run.placed.empty());
    for (const int type : run.placed) EXPECT_TRUE(run.started.count(type)) << "object type " << type << " never started";
    EXPECT_TRUE(runs[0].state == run.state) << "the same two-player play ended apart";
    EXPECT_EQ(runs[0].started, run.started);
    EXPECT_EQ(SuimenManagerTask, nullptr) << "the water manager went with the stage";
    EXPECT_EQ(TwoPlayerMode, modeBefore);
    EXPECT_EQ(Player2Character, secondBefore);
    // The one-player play after it still has one player.
    const testsupport::StageRunReport alone = rig->Run(49, kCharBrawlkin, testsupport::kStageRunScript, 60);
    ASSERT_TRUE(alone.entered);
    EXPECT_EQ(alone.players, 1);
}

TEST(Stage07Run, PictureOnTheOpenGlDevice) {
    auto rig = MineRig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    for (const int stage : kMineStages) {
        char name[32];
        std::snprintf(name, sizeof name, "/stage_%02d.png", stage);
        const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + name;
        std::filesystem::remove(picture);
        const testsupport::StageRunReport run =
            rig->Run(stage, kCharBrawlkin, std::string(testsupport::kStageRunScript) + "120 shot " + picture + "\n", 125);
        ASSERT_TRUE(run.entered) << stage;
        EXPECT_EQ(run.errors, 0) << stage;
        EXPECT_TRUE(std::filesystem::exists(picture)) << stage;
        EXPECT_TRUE(testsupport::FigureInView(picture)) << stage;
    }
}

} // namespace
