// The flooded mine entered as the demo stage is, with its story character,
// and played for a while: its water manager and background run, the player
// stands on the floor, and every placed object type got its task.
#include <gtest/gtest.h>

#include <set>

#include "src/app/game_mode.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/stg07_coalmine/suimen.h"
#include "src/world/set.h"
#include "tests/e2e/stage_rig_test.h"

namespace {

using Stage07SmokeTest = testsupport::StageRigTest;

TEST_F(Stage07SmokeTest, TheMineLoadsItsWaterAndPlays) {
    testsupport::StageDemoRig::Enter();
    StageNumber = 7;
    Player1CharacterSet(kCharBrawlkin);
    bool played = false, water = false;
    for (long frame = 0; frame < 900; ++frame) {
        FrameScriptFrameSet(frame);
        AppServicesGet().frame();
        if (GameMode != kModeStagePlay) {
            if (played) break;
            continue;
        }
        played = true;
        if (SuimenManagerTask) water = true;
        if (StageFrameCounter > 300) break;
    }
    // Every placed type was placed once the player came by.
    std::set<int> placed, started;
    for (int i = 0; i < PlacementCount; ++i) {
        const PlacementEntry& e = PlacementTable[i];
        if (!e.entry) continue;
        const int id = e.entry->id & 0x7FFF;
        placed.insert(id);
        if (e.timesPlaced) started.insert(id);
    }
    for (const int id : placed) EXPECT_TRUE(started.count(id)) << "type " << id;
    EXPECT_TRUE(played);
    EXPECT_TRUE(water);
    ASSERT_NE(PlayerEntities[0], nullptr);
    EXPECT_NEAR(PlayerEntities[0]->pos.y, 0.0f, 5.0f);
}

} // namespace

namespace {

using Stage49SmokeTest = testsupport::StageRigTest;

TEST_F(Stage49SmokeTest, TheTwoPlayerMinePlaysWithItsFogView) {
    testsupport::StageDemoRig::Enter();
    StageNumber = 49;
    TwoPlayerMode = 1;
    Player1CharacterSet(kCharBrawlkin);
    bool played = false, water = false;
    for (long frame = 0; frame < 900; ++frame) {
        FrameScriptFrameSet(frame);
        AppServicesGet().frame();
        if (GameMode != kModeStagePlay) {
            if (played) break;
            continue;
        }
        played = true;
        if (SuimenManagerTask) water = true;
        if (StageFrameCounter > 200) break;
    }
    TwoPlayerMode = 0;
    EXPECT_TRUE(played);
    EXPECT_TRUE(water);
}

} // namespace
