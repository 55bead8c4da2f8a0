// The mountain (stage 06) played as a player plays it: entered through the
// game-mode machine with the story character, run, jump and attack for 600
// frames on the recording device, left again; then a few frames on the
// OpenGL device for a picture ("stage_06.png" in the build folder).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "src/core/game_state.h"
#include "src/stage_kit/jungle/flock.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> MountainRig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

constexpr int kMountainStages[] = {6};

TEST(Stage06Run, EveryPlacedTypeStartsNothingIsLeftAndTwoRunsAgree) {
    auto rig = MountainRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    for (const int stage : kMountainStages) {
        SCOPED_TRACE(stage);
        // The first play makes what the program keeps from then on; the
        // second must leave nothing behind.
        testsupport::StageRunReport runs[2];
        for (testsupport::StageRunReport& run : runs)
            run = rig->Run(stage, kCharUmbrix, testsupport::kStageRunScript, testsupport::kStageRunFrames);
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
        EXPECT_EQ(FlockBirdModel, nullptr) << "the bird model went with the stage";
    }
}

TEST(Stage06Run, PictureOnTheOpenGlDevice) {
    auto rig = MountainRig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    for (const int stage : kMountainStages) {
        char name[32];
        std::snprintf(name, sizeof name, "/stage_%02d.png", stage);
        const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + name;
        std::filesystem::remove(picture);
        const testsupport::StageRunReport run =
            rig->Run(stage, kCharUmbrix, std::string(testsupport::kStageRunScript) + "120 shot " + picture + "\n", 125);
        ASSERT_TRUE(run.entered) << stage;
        EXPECT_EQ(run.errors, 0) << stage;
        EXPECT_TRUE(std::filesystem::exists(picture)) << stage;
        EXPECT_TRUE(testsupport::FigureInView(picture)) << stage;
    }
}

} // namespace
