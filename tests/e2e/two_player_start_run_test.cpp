// Two-player play from each player's own start: the stage set-up places the
// two players apart (the start tables of the data library), and the second
// pad drives player 2 alone, for a pair of each battle kind.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "src/core/game_state.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

TEST(TwoPlayerStartRun, EachPlayerStartsAtItsOwnPlaceAndPadTwoMovesPlayerTwo) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::Recording);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    struct Battle {
        int stage, first, second;
    };
    // The runners, the treasure hunters and the walkers.
    const Battle battles[] = {{3, kCharVexon, kCharUmbrix}, {41, kCharBrawlkin, kCharSorla},
                              {15, kCharKitsoWalker, kCharGorvakWalker}};
    for (const Battle& b : battles) {
        // After the start pose (244 frames and more), pad 2 holds up: away
        // from player 2's camera.
        const testsupport::StageRunReport run =
            rig->RunTwoPlayer(b.stage, b.first, b.second, "320 hold 120 UP2\n", 440);
        ASSERT_TRUE(run.entered) << b.stage;
        EXPECT_EQ(run.players, 2) << b.stage;
        EXPECT_EQ(run.errors, 0) << b.stage;
        const float dx = run.start[0].x - run.start[1].x, dz = run.start[0].z - run.start[1].z;
        EXPECT_GE(std::sqrt(dx * dx + dz * dz), 40.0f) << b.stage << ": the two players start on one spot";
        EXPECT_GE(testsupport::DistanceMoved(run, 1), 15.0f) << b.stage << ": player 2 did not follow pad 2";
        EXPECT_LT(testsupport::DistanceMoved(run, 0), 5.0f) << b.stage << ": player 1 moved by pad 2";
    }
}

} // namespace
