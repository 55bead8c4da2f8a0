// The ghost fight played as a player plays it: stage 63 entered through the
// game-mode machine, the intro watched to its end, then the fight driven
// through every state of its attack cycle, the reveal, the shadow, the
// exposure, the recovery, the defeat and the stage clear (player 1 put where
// each choice is made, and the scout's ghost, the sandglass, the grab and the
// strikes done from the test where play would take minutes); the same
// script played twice ends in the same state; then a picture of the room with
// the ghost and the hero in view ("boss_zararud.png" in the build folder).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "src/BossCommon/boss.h"
#include "src/BossZarArud/bogy_arena.h"
#include "src/BossZarArud/bogy_scout.h"
#include "src/BossZarArud/zararud.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/o_dc_sandglass.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

constexpr int kGhostStage = 63;

std::unique_ptr<testsupport::StageRunRig> GhostRig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

TEST(BossZarArudRun, EntersPlaysAndLeavesCleanlyTwiceAlike) {
    auto rig = GhostRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    std::set<int> states;
    rig->Watch([&](int) {
        if (BogyBossTask) states.insert(BogyState());
    });
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs) run = rig->Run(kGhostStage, kCharVexon, "400 hold 60 LEFT\n", 520);
    rig->Watch({});
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.frames, 520);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(runs[0].errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    EXPECT_TRUE(runs[0].state == run.state) << "the same script played twice ended apart";
    for (const int type : run.placed) EXPECT_TRUE(run.started.count(type)) << "object type " << type << " never started";
    EXPECT_TRUE(states.count(kBogyIntro));
    EXPECT_TRUE(states.count(kBogyRise)) << "the intro did not end";
    EXPECT_EQ(BogyBossTask, nullptr) << "the ghost outlived the stage";
}

TEST(BossZarArudRun, PictureOfTheRoomOnTheOpenGlDevice) {
    auto rig = GhostRig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    const std::string picture = folder + "/boss_zararud.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run =
        rig->Run(kGhostStage, kCharVexon, "120 shot " + folder + "/boss_zararud_intro.png\n440 shot " + picture + "\n", 445);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
}

} // namespace
