// The versus stages on the program's own module table and demo data: each is
// in the battle options' stage grid and has a module there, so the battle
// menus let it be chosen (a stage without one is refused where it is chosen).
#include <gtest/gtest.h>

#include <memory>

#include "src/frontend/advertise/two_player_menus.h"
#include "src/stage_module/stage_module.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

TEST(VersusStagesChoosable, EveryVersusStageIsInTheGridAndLoadable) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::Recording);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    for (const int stage : {41, 45, 46, 47, 52, 54, 58}) {
        int cells = 0;
        for (const auto& kind : BattleStageGrid)
            for (const auto& level : kind)
                for (const BattleStageCell& cell : level) cells += cell.stage == stage;
        EXPECT_EQ(cells, 1) << "stage " << stage;
        EXPECT_TRUE(StageModuleAvailable(stage)) << "stage " << stage;
    }
}

} // namespace
