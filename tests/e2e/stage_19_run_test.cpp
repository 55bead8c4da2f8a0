// Stage 19, the first battle of the two heroes: entered through the game-mode
// machine with the lead hero; the rival control plays player 2 through its
// opening and into the fight while player 1 runs, jumps and attacks; left
// again with nothing left over; the same script twice gives the same state.
// Then a few frames on the OpenGL device for a picture ("stage_19.png").
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stg19_vexonvsumbrix/control_umbrix.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> Stage19Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

const ControlUmbrixStg19Work* Control() {
    for (Task* t = TaskLevelHeads[0]; t; t = t->next) {
        if (t->exec == ControlUmbrix_stg19) return static_cast<const ControlUmbrixStg19Work*>(t->work4);
        if (t->next == TaskLevelHeads[0]) break;
    }
    return nullptr;
}

TEST(Stage19Run, TheRivalPlaysPlayerTwoAndNothingIsLeft) {
    auto rig = Stage19Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    std::set<int> states;
    float rivalPower = -1.0f;
    rig->Watch([&](int) {
        if (const ControlUmbrixStg19Work* w = Control()) states.insert(w->state);
        if (PlayerWorks[1]) rivalPower = PlayerWorks[1]->walkerHealth;
    });
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->Run(19, kCharVexon, testsupport::kStageRunScript, testsupport::kStageRunFrames);
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.frames, testsupport::kStageRunFrames);
    EXPECT_EQ(run.players, 2) << "the rival is player 2";
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    for (const int type : run.placed) EXPECT_TRUE(run.started.count(type)) << "object type " << type << " never started";
    EXPECT_TRUE(states.count(kUmbrixIntro)) << "the opening ran";
    EXPECT_GT(rivalPower, 0.0f);
    EXPECT_TRUE(runs[0].state == run.state) << "the same script played twice ended apart";
}

TEST(Stage19Run, PictureOnTheOpenGlDevice) {
    auto rig = Stage19Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/stage_19.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run =
        rig->Run(19, kCharVexon, std::string(testsupport::kStageRunScript) + "420 shot " + picture + "\n", 425);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
}

} // namespace
