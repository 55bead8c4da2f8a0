// Stage 35, a walker run through the final base, played as a player plays it:
// entered through the game-mode machine with its story character (the villain's walker),
// the script's run, jump and attack for 600 frames on the recording device,
// left again; the walker walking up to the armoured goal door and shooting it
// apart, which clears the stage; then a few frames on the OpenGL device for a
// picture of the stage ("stage_35.png" in the build folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "src/core/game_state.h"
#include "src/stage_kit/final_base/o_cc_balkandoor.h"
#include "src/world/set.h"
#include "tools/demodata/stage35_writer.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> Stage35Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

TEST(Stage35Run, EveryPlacedTypeStartsNothingIsLeftAndTwoRunsAgree) {
    auto rig = Stage35Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    // The first play makes what the program keeps from then on; the second
    // must leave nothing behind.
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->Run(35, kCharGorvakWalker, testsupport::kStageRunScript, testsupport::kStageRunFrames);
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

// The goal door's mode as its placement entry keeps it; -1 while it is not placed.
int DoorMode() {
    for (int i = 0; i < PlacementCount; ++i)
        if ((PlacementTable[i].entry->id & 0x7FFF) == 80 && PlacementTable[i].timesPlaced > 0)
            return PlacementTable[i].user;
    return -1;
}

TEST(Stage35Run, TheWalkersShotsBreakTheDoorLayerByLayerAndClearTheStage) {
    auto rig = Stage35Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    // Up to the door, which the walker then faces (its gun points the way it
    // walks), then a shot every 21 frames: each counted hit needs 15 frames
    // after the last, four break a layer, three layers the door.
    std::string script = "30 hold 100 UP\n";
    for (int f = 160; f < 590; f += 21) script += std::to_string(f) + " press B\n";
    int firstAt[4] = {-1, -1, -1, -1};
    rig->Watch([&firstAt](int frame) {
        const int mode = DoorMode();
        if (mode >= 0 && mode <= kBalkanDestroyed && firstAt[mode] < 0) firstAt[mode] = frame;
    });
    const testsupport::StageRunReport run = rig->Run(35, kCharGorvakWalker, script, testsupport::kStageRunFrames);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    ASSERT_GE(firstAt[0], 1) << "the door never stood whole";
    ASSERT_GT(firstAt[1], firstAt[0]) << "the first layer never broke";
    ASSERT_GT(firstAt[2], firstAt[1]) << "the second layer never broke";
    ASSERT_GT(firstAt[kBalkanDestroyed], firstAt[2]) << "the door was never shot apart";
    // Four counted hits at least 15 frames apart to a layer.
    EXPECT_GE(firstAt[2] - firstAt[1], kBalkanHitsPerLayer * kBalkanCoolDown);
    EXPECT_GE(firstAt[kBalkanDestroyed] - firstAt[2], kBalkanHitsPerLayer * kBalkanCoolDown);
    EXPECT_LT(testsupport::DistanceMoved(run), demodata::kFinalBaseGorvakDoorX) << "the walker went through the door";
    // The blast clears the stage for player 1 120 frames later: play ends there.
    EXPECT_LT(run.frames, testsupport::kStageRunFrames);
    EXPECT_GE(run.frames, firstAt[kBalkanDestroyed] + kBalkanClearFrame);
}

TEST(Stage35Run, PictureOnTheOpenGlDevice) {
    auto rig = Stage35Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/stage_35.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run =
        rig->Run(35, kCharGorvakWalker, std::string(testsupport::kStageRunScript) + "120 shot " + picture + "\n", 125);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
    // The character is not looked for in this picture: the stage's placeholder cubes (the demo cube,
    // orange-red) fill the start camera's view.
}

} // namespace
