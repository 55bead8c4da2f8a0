// Stage 11, the prison's second half, played as a player plays it: entered through the
// game-mode machine with its story character, run, jump and attack for 600
// frames on the recording device, left again; then a few frames on the
// OpenGL device for a picture of the stage ("stage_11.png" in the build
// folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "port/loading_jobs.h"
#include "src/core/game_state.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> Stage11Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

TEST(Stage11Run, EveryPlacedTypeStartsNothingIsLeftAndTwoRunsAgree) {
    auto rig = Stage11Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    // The first play makes what the program keeps from then on; the second
    // must leave nothing behind.
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->Run(11, kCharGorvakWalker, testsupport::kStageRunScript, testsupport::kStageRunFrames);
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

// The title card's lists and then the stage load over the current frame with
// the loading notice (icon and caption at the lower right); once they are in,
// the notice closes: the card, the fade-in and play are shown without it.
TEST(Stage11Run, LoadingNoticeClosesOnceTheLoadsAreIn) {
    auto rig = Stage11Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    struct Phase {
        std::int16_t state;
        const char* name;
        int frames = 0;
        int withNotice = 0;
    } phases[] = {{kStageTitleCard, "the title card"}, {kStagePrePlay, "the fade-in"}, {kStagePlay, "play"}};
    // A frame is counted by the state it ran in; a notice still raised after
    // the frame was drawn by its present.
    std::int16_t before = -1;
    rig->Watch([&](int) {
        for (Phase& phase : phases) {
            if (phase.state != before) continue;
            ++phase.frames;
            if (LoadingOverlayActive) ++phase.withNotice;
        }
        before = StageState;
    });
    const testsupport::StageRunReport run = rig->Run(11, kCharGorvakWalker, testsupport::kStageRunScript, 240);
    rig->Watch(nullptr);
    ASSERT_TRUE(run.entered);
    for (const Phase& phase : phases) {
        EXPECT_GT(phase.frames, 0) << phase.name << " was not reached";
        EXPECT_EQ(phase.withNotice, 0) << "the loading notice stayed on " << phase.withNotice << " of the "
                                       << phase.frames << " frames of " << phase.name;
    }
}

TEST(Stage11Run, PictureOnTheOpenGlDevice) {
    auto rig = Stage11Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/stage_11.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run =
        rig->Run(11, kCharGorvakWalker, std::string(testsupport::kStageRunScript) + "120 shot " + picture + "\n", 125);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_TRUE(testsupport::FigureInView(picture));
}

} // namespace
