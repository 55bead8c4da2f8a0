// Stage 44, the bat hunter's space hunt, played as a player plays it: entered
// through the game-mode machine with its story character (the bat hunter), run,
// jump and attack for 600 frames on the recording device, left again; the
// hunter standing at the start carried round the MadBoxes' looping path; then
// a few frames on the OpenGL device for a picture of the stage
// ("stage_44.png" in the build folder).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/effect/ef_wind.h"
#include "src/stg44_Zozeviro/stg44.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> Stage44Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

TEST(Stage44Run, EveryPlacedTypeStartsNothingIsLeftAndTwoRunsAgree) {
    auto rig = Stage44Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    // The first play makes what the program keeps from then on; the second
    // must leave nothing behind.
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->Run(44, kCharSorla, testsupport::kStageRunScript, testsupport::kStageRunFrames);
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
    EXPECT_EQ(Stage44BgTask, nullptr) << "the background went with the stage";
    EXPECT_EQ(Stage44ObjSetMan, nullptr) << "the machines' manager went with the stage";
    EXPECT_EQ(WindSourceList, nullptr) << "a gravity source outlived the stage";
}

TEST(Stage44Run, TheHunterStandingAtTheStartRidesTheMadBoxRoundItsPath) {
    auto rig = Stage44Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    // The demo set's third path, a 100 by 200 loop whose first point is the
    // start point: the hunter stands still and the MadBox comes by under her.
    const qzVector corners[] = {{0.0f, 0.0f, 200.0f}, {-100.0f, 0.0f, 200.0f}, {-100.0f, 0.0f, 0.0f}};
    float nearest[3] = {1e9f, 1e9f, 1e9f};
    int onTop = 0;
    rig->Watch([&](int) {
        const EntityData* p = PlayerEntities[0];
        if (!p) return;
        for (int i = 0; i < 3; ++i)
            nearest[i] = std::fmin(nearest[i], std::hypot(p->pos.x - corners[i].x, p->pos.z - corners[i].z));
        if (std::fabs(p->pos.y - 3.0f) < 0.5f) ++onTop; // the MadBox's top, above the floor
    });
    const testsupport::StageRunReport run = rig->Run(44, kCharSorla, "599 press A\n", testsupport::kStageRunFrames);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(run.frames, testsupport::kStageRunFrames);
    for (int i = 0; i < 3; ++i) EXPECT_LT(nearest[i], 10.0f) << "never carried past corner " << i;
    EXPECT_GT(onTop, 400) << "frames on the MadBox's top";
    EXPECT_GT(testsupport::PlayerTravel(run), 200.0f);
}

TEST(Stage44Run, PictureOnTheOpenGlDevice) {
    auto rig = Stage44Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/stage_44.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run =
        rig->Run(44, kCharSorla, std::string(testsupport::kStageRunScript) + "120 shot " + picture + "\n", 125);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_TRUE(testsupport::FigureInView(picture));
}

} // namespace
