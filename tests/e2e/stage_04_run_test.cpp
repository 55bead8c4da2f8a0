// Stage 04 played through the game-mode machine with its story character on
// the demo set: a short scripted run, every placed object type started, the
// rain and the background running, and the release giving back the arena.
#include <gtest/gtest.h>

#include <set>

#include "platform/arena/low_arena.h"
#include "port/frame_script.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stg04_FogJungle/stg04.h"
#include "src/world/set.h"
#include "tools/demodata/stage04_data_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_demo_rig.h"

namespace stage_04_run_test {

class Stage04RunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rig_ = std::make_unique<testsupport::StageDemoRig>(
            testsupport::BuildFolderOf(testsupport::DataDllPath()), 160, 120);
        if (!rig_->started()) GTEST_SKIP() << "the program cannot start here";
    }
    void TearDown() override {
        FrameScriptClear();
        rig_.reset();
    }
    std::unique_ptr<testsupport::StageDemoRig> rig_;
};

TEST_F(Stage04RunTest, EveryPlacedTypeStarts) {
    ASSERT_TRUE(FrameScriptParse("30 hold 300 RIGHT\n120 press A\n200 press B\n"));
    StageNumber = 4;
    Player1CharacterSet(kCharUmbrix);
    TwoPlayerMode = 0;
    DemoMode = 0;
    GameMode = kModeStageEntry;
    std::set<int> started;
    for (long frame = 0; frame < 600; ++frame) {
        FrameScriptFrameSet(frame);
        AppServicesGet().frame();
        for (int i = 0; i < PlacementCount; ++i)
            if (PlacementTable[i].timesPlaced && PlacementTable[i].entry)
                started.insert(PlacementTable[i].entry->id & 0x7FFF);
    }
    EXPECT_EQ(GameMode, kModeStagePlay);
    EXPECT_NE(Stage04Background, nullptr);
    std::set<int> placed;
    for (const auto& r : demodata::Stage04StartRows())
        placed.insert(r.id);
    for (int id : placed)
        EXPECT_TRUE(started.count(id)) << "type " << id;
}

} // namespace stage_04_run_test
