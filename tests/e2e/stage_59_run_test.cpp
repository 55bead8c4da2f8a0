// Stage 59, the trap chamber for two players: entered through the game-mode
// machine in two-player mode with the two treasure hunters (4 and 5), run,
// jump and attack for 600 frames on the recording device, left again; then a few frames on the OpenGL device for a picture of the
// stage ("stage_59.png" in the build folder). No result comes while no player
// has won.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "src/core/game_state.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> Stage59Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

TEST(Stage59Run, TwoPlayersEveryPlacedTypeStartsNothingIsLeftAndTwoRunsAgree) {
    auto rig = Stage59Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::uint8_t modeBefore = TwoPlayerMode;
    // The battle's result (a clear and a match win) comes only with a
    // winner: the frame of the first, -1 when none came.
    int resultFrame = -1;
    rig->Watch([&resultFrame](int frame) {
        if (resultFrame < 0 && (StageClearGuard[0] || MatchWins[0] || MatchWins[1])) resultFrame = frame;
    });
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->RunTwoPlayer(59, kCharBrawlkin, kCharSorla, testsupport::kStageRunScript, testsupport::kStageRunFrames);
    rig->Watch({});
    const testsupport::StageRunReport& run = runs[1];
    // Player 2 stands still and player 1 takes fewer than the two pieces that
    // win: the battle is still being played.
    if (run.huntPiecesTaken < 2) {
        EXPECT_EQ(resultFrame, -1) << "a result with no winner";
        EXPECT_EQ(run.stageState, kStagePlay);
    }
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.frames, testsupport::kStageRunFrames);
    EXPECT_EQ(run.players, 2);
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
    EXPECT_EQ(TwoPlayerMode, modeBefore);
}

TEST(Stage59Run, PictureOnTheOpenGlDevice) {
    auto rig = Stage59Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/stage_59.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run = rig->RunTwoPlayer(
        59, kCharBrawlkin, kCharSorla, std::string(testsupport::kStageRunScript) + "120 shot " + picture + "\n", 125);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
    // The character is not looked for in this picture: in two-player play a panel covers the middle of the
    // screen at this frame.
}

} // namespace
