// Stage 22, the machine factory, played as a player plays it: entered through
// the game-mode machine with its story character, run, jump and attack for 600
// frames on the recording device, left again; the run passes the gravity
// triggers of the demo set, which turn gravity aside, down again and aside
// once more on the way back; then a few frames on the
// OpenGL device for a picture of the stage ("stage_22.png" in the build
// folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "src/core/game_state.h"
#include "src/world/land.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/world_legs.h"

namespace {

// The demo set's turning trigger: rotation z 0x1000 (22.5 degrees).
constexpr qzVector kStage22TurnedGravity = {0.38268343f, -0.92387953f, 0.0f};

void ExpectStage22Gravity(const qzVector& g, const char* what) {
    EXPECT_NEAR(GravityDirection.x, g.x, 1e-4f) << what;
    EXPECT_NEAR(GravityDirection.y, g.y, 1e-4f) << what;
    EXPECT_NEAR(GravityDirection.z, g.z, 1e-4f) << what;
}

std::unique_ptr<testsupport::StageRunRig> Stage22Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

TEST(Stage22Run, EveryPlacedTypeStartsNothingIsLeftAndTwoRunsAgree) {
    auto rig = Stage22Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    // The first play makes what the program keeps from then on; the second
    // must leave nothing behind.
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->Run(22, kCharVexon, testsupport::kStageRunScript, testsupport::kStageRunFrames);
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
    ExpectStage22Gravity(kStage22TurnedGravity, "turned again on the way back");
    GravityReset();
}

// Gravity as the stage leaves it after plays of different lengths: turned by
// the first trigger on the way out, down again past the second.
TEST(Stage22Run, TheTriggersOnTheRunTurnGravityAsideAndBack) {
    auto rig = Stage22Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    struct Case {
        int frames;
        qzVector gravity;
        const char* what;
    };
    const Case cases[] = {
        {260, {0.0f, -1.0f, 0.0f}, "before the first trigger"},
        {285, kStage22TurnedGravity, "past the first trigger"},
        {330, {0.0f, -1.0f, 0.0f}, "past the second trigger"},
    };
    // The common input's run along the triggers: +x, jumps and an attack,
    // back -x.
    const std::vector<testsupport::WorldLeg> run = {{60, 240, 1.0f, 0.0f}, {120, 1, 0.0f, 0.0f, "A"},
                                                    {200, 1, 0.0f, 0.0f, "A"},  {260, 1, 0.0f, 0.0f, "B"},
                                                    {320, 120, -1.0f, 0.0f},    {380, 1, 0.0f, 0.0f, "A"}};
    rig->Watch([&run](int) { testsupport::WorldLegsNextFrame(run); });
    for (const Case& c : cases) {
        const testsupport::StageRunReport report = rig->Run(22, kCharVexon, "", c.frames);
        ASSERT_TRUE(report.entered) << c.what;
        EXPECT_EQ(report.errors, 0) << c.what;
        ExpectStage22Gravity(c.gravity, c.what);
    }
    rig->Watch({});
    GravityReset();
}

TEST(Stage22Run, PictureOnTheOpenGlDevice) {
    auto rig = Stage22Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/stage_22.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run =
        rig->Run(22, kCharVexon, std::string(testsupport::kStageRunScript) + "120 shot " + picture + "\n", 125);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_TRUE(testsupport::FigureInView(picture));
}

} // namespace
