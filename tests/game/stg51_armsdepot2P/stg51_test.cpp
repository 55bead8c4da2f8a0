// Stage 51: its list is stage 12's row for row, and the music starter holds
// the music through the start pose and starts the battle music at phase 1,
// frame 29, doing nothing while a player is not held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/playersub.h"
#include "src/stage_kit/harbour/stg12_list.h"
#include "src/stage_kit/harbour/yard_bgm_start.h"
#include "src/stage_kit/harbour/yard_sky_sea.h"
#include "src/stage_module/stage_services.h"
#include "src/stg51_armsdepot2P/stg51.h"
#include "src/world/set.h"

namespace stg51_test {

// Checks that stage 51 uses stage 12's object list, that its music starter acts on the right
// frame, and that its background is hidden per viewport. The music fixture swaps in services that
// write to a global log. Each case then sets the stage state, pose and players, calls the starter
// once and compares the joined log.
TEST(Stage51ObjectList, IsStage12sRowForRow) {
    EXPECT_EQ(Stage51ObjectList.count, Stage12ObjectList.count);
    // Compares the addresses of the tables and not their contents: both stages share one table, so
    // a change to stage 12's rows changes stage 51 too.
    EXPECT_EQ(Stage51ObjectList.rows, Stage12ObjectList.rows);
}

std::vector<std::string> g_log;

class Stage51Music : public ::testing::Test {
protected:
    // The player slots are only saved here; each case points them at players of its own.
    void SetUp() override {
        services_ = {};
        services_.musicFadeIn = [](int t) { g_log.push_back("fade in " + std::to_string(t)); };
        services_.musicSetStage = [](const char* track) { g_log.push_back(std::string("music ") + track); };
        services_.musicStop = [] { g_log.push_back("stop"); };
        StageServicesCurrent = &services_;
        savedState_ = StageState;
        savedPose_ = StartPoseState;
        savedCounter_ = StartPoseCounter;
        for (int n = 0; n < 2; ++n) savedPlayers_[n] = PlayerEntities[n];
        g_log.clear();
    }
    // The slots still point at the last case's players, which no longer exist, so they have to be
    // put back before other code reads them.
    void TearDown() override {
        StageServicesCurrent = &StageServicesDefault;
        StageState = savedState_;
        StartPoseState = savedPose_;
        StartPoseCounter = savedCounter_;
        for (int n = 0; n < 2; ++n) PlayerEntities[n] = savedPlayers_[n];
    }
    StageServices services_{};
    decltype(StageState) savedState_{};
    std::int32_t savedPose_{}, savedCounter_{};
    EntityData* savedPlayers_[2]{};
};

// With both players held, phase 1 stops the music at frame 28, starts it at 29 and is silent at
// 30. Phases 0 and 2 stop it even at frame 29. If a player is not held or the stage is not in
// play, nothing is called, not even the stop.
TEST_F(Stage51Music, StartsTheBattleMusicOnceAtPhaseOneFrame29) {
    struct Case {
        int state;
        std::uint8_t action1, action2;
        int phase, frame;
        const char* log;
    };
    const Case cases[] = {
        {kStagePlay, 54, 54, 1, 29, "fade in 0; music btl_wb.adx; "},
        {kStagePlay, 54, 54, 1, 28, "stop; "},
        {kStagePlay, 54, 54, 1, 30, ""},
        {kStagePlay, 54, 54, 0, 29, "stop; "},
        {kStagePlay, 54, 54, 2, 29, "stop; "},
        {kStagePlay, 54, 0, 1, 29, ""},  // player 2 not held
        {kStagePlay, 0, 54, 0, 0, ""},   // player 1 not held
        {kStagePrePlay, 54, 54, 1, 29, ""},
    };
    for (const Case& c : cases) {
        // Zeroed afresh for each case, so no action carries over from the one before.
        EntityData p1{}, p2{};
        p1.action = c.action1;
        p2.action = c.action2;
        PlayerEntities[0] = &p1;
        PlayerEntities[1] = &p2;
        StageState = static_cast<decltype(StageState)>(c.state);
        StartPoseState = c.phase;
        StartPoseCounter = c.frame;
        g_log.clear();
        Stage51BgmStartExec(nullptr);
        std::string joined;
        for (const std::string& l : g_log) joined += l + "; ";
        EXPECT_EQ(joined, c.log) << "state " << c.state << " actions " << int(c.action1) << "/" << int(c.action2)
                                 << " phase " << c.phase << " frame " << c.frame;
    }
}

// The three arrays are read by column: column 3 is skip value 2 on view 0, which stays visible,
// and column 4 is the same value on view 1, which is hidden. Value 3 hides both.
TEST(Stage51Background, HiddenInTheViewportsTheSkipByteNames) {
    const int hides[] = {0, 1, 1, 2, 2, 3, 3};
    const int views[] = {0, 0, 1, 0, 1, 0, 1};
    const bool hidden[] = {false, true, false, false, true, true, true};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Stage51BackgroundHidden(hides[i], views[i]), hidden[i]) << hides[i] << " " << views[i];
}

} // namespace stg51_test
