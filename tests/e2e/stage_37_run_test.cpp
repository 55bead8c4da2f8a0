// Stage 37, the bat hunter's part of the final base, played as a player
// plays it: entered through the game-mode machine with its story character
// (the bat treasure hunter), run a short way onto the clear switch and left
// standing; the goal shot then takes over and the stage ends cleared. Then a
// few frames on the OpenGL device for a picture of the stage ("stage_37.png"
// in the build folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "src/core/game_state.h"
#include "src/player/stage_hooks.h"
#include "src/stage_kit/final_base/o_cc_clearswitch.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/world_legs.h"

namespace {

// Run +x onto the switch, then stand.
const std::vector<testsupport::WorldLeg> kStage37Run = {{60, 240, 1.0f, 0.0f}};
constexpr int kStage37Frames = 1200;

std::unique_ptr<testsupport::StageRunRig> Stage37Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

// The clears reported during a play, by player.
std::vector<int> g_stage37Clears;
void (*g_stage37Clear)(int) = nullptr;
void Stage37RecordClear(int player) {
    g_stage37Clears.push_back(player);
    if (g_stage37Clear) g_stage37Clear(player);
}

TEST(Stage37Run, TheRunPressesTheClearSwitchAndTheStageEndsCleared) {
    auto rig = Stage37Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    g_stage37Clear = StageClearHook;
    StageClearHook = Stage37RecordClear;
    // The first play makes what the program keeps from then on; the second
    // must leave nothing behind.
    testsupport::StageRunReport runs[2];
    std::vector<int> clears[2];
    rig->Watch([](int) { testsupport::WorldLegsNextFrame(kStage37Run); });
    for (int i = 0; i < 2; ++i) {
        g_stage37Clears.clear();
        runs[i] = rig->Run(37, kCharSorla, "", kStage37Frames);
        clears[i] = g_stage37Clears;
    }
    rig->Watch({});
    StageClearHook = g_stage37Clear;
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_LT(run.frames, kStage37Frames) << "the play ended before its frames ran out";
    EXPECT_GT(run.frames, 600) << "the clear comes only after the goal shot";
    ASSERT_FALSE(clears[1].empty()) << "no clear reported";
    EXPECT_EQ(clears[1][0], 0) << "cleared for player 1";
    EXPECT_EQ(clears[0], clears[1]);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    EXPECT_EQ(runs[0].frames, run.frames) << "the same script played twice ended apart";
    EXPECT_EQ(runs[0].errors, 0);
    EXPECT_GE(testsupport::PlayerTravel(run), testsupport::kStageRunMinTravel);
    EXPECT_EQ(ClearSwitchTask, nullptr) << "the switch went with the stage";
}

TEST(Stage37Run, EveryPlacedTypeStartsAndStandingStillClearsNothing) {
    auto rig = Stage37Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    g_stage37Clear = StageClearHook;
    StageClearHook = Stage37RecordClear;
    // The first play makes what the program keeps from then on (whichever
    // test of the program ran before); the second must leave nothing behind.
    rig->Run(37, kCharSorla, "", 300);
    g_stage37Clears.clear();
    const testsupport::StageRunReport run = rig->Run(37, kCharSorla, "", 300);
    StageClearHook = g_stage37Clear;
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.frames, 300);
    EXPECT_TRUE(g_stage37Clears.empty());
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    EXPECT_FALSE(run.placed.empty());
    for (const int type : run.placed) EXPECT_TRUE(run.started.count(type)) << "object type " << type << " never started";
}

TEST(Stage37Run, PictureOnTheOpenGlDevice) {
    auto rig = Stage37Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/stage_37.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run =
        rig->Run(37, kCharSorla, std::string(testsupport::kStageRunScript) + "120 shot " + picture + "\n", 125);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
    // The character is not looked for in this picture: the start camera looks into the dark land beside
    // the start, the character out of the picture.
}

} // namespace
