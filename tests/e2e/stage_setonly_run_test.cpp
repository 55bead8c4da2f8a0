// The stages that place other stages' objects, played as players play them:
// the yard's battle stages 15 and 51 and stage 55 entered through the
// game-mode machine in two-player play with both walkers, run, jump and
// attack for 600 frames on the recording device, left again; stage 15 then
// by one player; then a few frames on the OpenGL device for a picture of
// each ("stage_15.png", "stage_51.png", "stage_55.png" in the build folder).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> SetOnlyRig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

// Two plays by both walkers: both players stay in, every placed type starts,
// nothing is logged or left, both plays agree; the mode and the second
// character are put back.
void PlayByTwo(int stage) {
    auto rig = SetOnlyRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::uint8_t modeBefore = TwoPlayerMode;
    const std::int32_t secondBefore = Player2Character;
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->RunTwoPlayer(stage, kCharKitsoWalker, kCharGorvakWalker, testsupport::kStageRunScript,
                                testsupport::kStageRunFrames);
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered) << stage;
    EXPECT_EQ(run.frames, testsupport::kStageRunFrames) << stage;
    EXPECT_EQ(run.players, 2) << "both players are in stage " << stage;
    EXPECT_EQ(runs[0].errors, 0) << stage;
    EXPECT_EQ(run.errors, 0) << stage;
    EXPECT_EQ(run.gameBlocksLeft, 0) << stage;
    EXPECT_EQ(run.lowBlocksLeft, 0) << stage;
    EXPECT_FALSE(run.placed.empty()) << stage;
    for (const int type : run.placed)
        EXPECT_TRUE(run.started.count(type)) << "stage " << stage << ": object type " << type << " never started";
    EXPECT_GT(run.state.steps, 0u) << stage;
    EXPECT_GE(testsupport::PlayerTravel(run), testsupport::kStageRunMinTravel) << stage;
    EXPECT_TRUE(runs[0].state == run.state) << "the same two-player play of stage " << stage << " ended apart";
    EXPECT_EQ(runs[0].started, run.started) << stage;
    EXPECT_EQ(TwoPlayerMode, modeBefore);
    EXPECT_EQ(Player2Character, secondBefore);
    if (stage != 15) return;
    // Stage 15 is a one-player stage too: after the two-player plays, one
    // player alone, leaving nothing.
    const testsupport::StageRunReport alone = rig->Run(15, kCharGorvakWalker, testsupport::kStageRunScript, 120);
    ASSERT_TRUE(alone.entered);
    EXPECT_EQ(alone.players, 1);
    EXPECT_EQ(alone.errors, 0);
    EXPECT_EQ(alone.gameBlocksLeft, 0);
    EXPECT_EQ(alone.lowBlocksLeft, 0);
}

TEST(SetOnlyStageRun, StageFifteenByTwoPlayers) { PlayByTwo(15); }
TEST(SetOnlyStageRun, StageFiftyOneByTwoPlayers) { PlayByTwo(51); }
TEST(SetOnlyStageRun, StageFiftyFiveByTwoPlayers) { PlayByTwo(55); }

TEST(SetOnlyStageRun, PictureOnTheOpenGlDevice) {
    auto rig = SetOnlyRig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    for (const int stage : {15, 51, 55}) {
        char name[32];
        std::snprintf(name, sizeof name, "/stage_%02d.png", stage);
        const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + name;
        std::filesystem::remove(picture);
        const testsupport::StageRunReport run = rig->Run(
            stage, kCharGorvakWalker, std::string(testsupport::kStageRunScript) + "120 shot " + picture + "\n", 125);
        ASSERT_TRUE(run.entered) << stage;
        EXPECT_EQ(run.errors, 0) << stage;
        EXPECT_TRUE(std::filesystem::exists(picture)) << stage;
        EXPECT_TRUE(testsupport::FigureInView(picture)) << stage;
    }
}

} // namespace
