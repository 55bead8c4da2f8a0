// The pet world played as a player plays it: entered through the game-mode
// machine into the lobby, then into each garden (the lobby's gates are not
// built yet, so the test asks for the change a gate makes), walked about for
// 600 frames and left as the pause menu's quit leaves it, through the pet
// world's own save-and-leave; then a picture of each garden on the OpenGL
// device ("pet_garden_N.png" in the build folder).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "src/core/game_state.h"
#include "src/petworld/pet_world.h"
#include "src/world/land.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

constexpr int kPetWorld = 90;
constexpr int kChangeAt = 30;
constexpr int kLeaveAt = 660;
constexpr int kFrames = 700;

std::unique_ptr<testsupport::StageRunRig> PetRig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(
        testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

// The script: walk about, jump, turn, from the garden's start.
constexpr const char* kWalk = "120 hold 120 UP\n"
                              "180 press A\n"
                              "260 hold 100 LEFT\n"
                              "380 hold 120 DOWN\n"
                              "520 hold 80 RIGHT\n";

struct GardenRun {
    testsupport::StageRunReport report;
    int kindInPlay = -1;
    const LandTable* land = nullptr;
    int kindAfter = 0;
};

GardenRun PlayGarden(testsupport::StageRunRig& rig, int garden, const std::string& script, int frames,
                     bool leave) {
    GardenRun run;
    bool changed = false;
    rig.Watch([&](int frame) {
        // In the lobby, once its play runs, as its gate would.
        if (!changed && frame >= kChangeAt && AL_GetStageKind() == 7 && AL_ExecTask) {
            AL_ChangeStage(garden);
            changed = true;
        }
        if (frame == frames - 1 || frame == kLeaveAt) {
            run.kindInPlay = AL_GetStageKind();
            run.land = LandCurrentTable;
        }
        // The pause menu's quit in the pet world: the stage flow holds the
        // stage and the pet world saves and ends it.
        if (leave && frame == kLeaveAt) StageState = kStagePetGarden;
    });
    run.report = rig.Run(kPetWorld, kCharVexon, script, frames);
    rig.Watch({});
    run.kindAfter = AL_GetStageKind();
    return run;
}

TEST(PetWorldRun, EachGardenIsEnteredWalkedAndLeftCleanly) {
    auto rig = PetRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    for (const int garden : {1, 2, 3}) {
        SCOPED_TRACE(garden);
        // The first play makes what the program keeps from then on; the
        // second must leave nothing behind, and agree with the first.
        GardenRun runs[2];
        for (GardenRun& run : runs)
            run = PlayGarden(*rig, garden, kWalk, kFrames, true);
        const GardenRun& run = runs[1];
        ASSERT_TRUE(run.report.entered);
        EXPECT_EQ(run.kindInPlay, garden);
        ASSERT_NE(run.land, nullptr) << "the garden's land is in place";
        EXPECT_LT(run.report.frames, kFrames) << "the pet world ended the play itself";
        EXPECT_EQ(run.kindAfter, -1) << "no pet stage after the leave";
        EXPECT_EQ(run.report.errors, 0);
        EXPECT_EQ(run.report.gameBlocksLeft, 0);
        EXPECT_EQ(run.report.lowBlocksLeft, 0);
        EXPECT_GE(testsupport::PlayerTravel(run.report), testsupport::kStageRunMinTravel);
        EXPECT_TRUE(runs[0].report.state == run.report.state) << "the same script played twice ended apart";
    }
}

TEST(PetWorldRun, PictureOfEachGardenOnTheOpenGlDevice) {
    auto rig = PetRig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    for (const int garden : {1, 2, 3}) {
        char name[32];
        std::snprintf(name, sizeof name, "/pet_garden_%d.png", garden);
        const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + name;
        std::filesystem::remove(picture);
        const GardenRun run = PlayGarden(*rig, garden, "300 shot " + picture + "\n", 305, false);
        ASSERT_TRUE(run.report.entered) << garden;
        EXPECT_EQ(run.kindInPlay, garden);
        EXPECT_EQ(run.report.errors, 0) << garden;
        EXPECT_TRUE(std::filesystem::exists(picture)) << garden;
        EXPECT_TRUE(testsupport::FigureInView(picture)) << garden;
    }
}

} // namespace
