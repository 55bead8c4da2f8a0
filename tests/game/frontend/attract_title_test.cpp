// The attract title driven frame by frame through its hook: the title's
// fade-in and idle hand-over to a demo, the menus' dimming, the two-player
// starts alternating between the rows of a pair, and the start-type-6 menu
// refusing its two-player item without a second pad.
#include "src/frontend/attract_title.h"

#include "port/console_pad.h"
#include "src/app/main_gc.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/stage/stage_setup.h"
#include "tests/game/draw_fixture.h"
#include "tests/game/menu_pads.h"

#include <cstring>
#include <map>

namespace {

class AttractTitleTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        menutest::PadsReset();
        StartType = 2;
        DemoIndex = 0;
        FrameCounter = 0;
        SelectedCharacter = {0, -2};
        AttractTitleLoad();
    }
    void TearDown() override {
        TaskDeleteAll();
        MenuSpriteQueueClear();
        std::memset(ConsolePads, 0, sizeof ConsolePads);
        StartType = 7;
        DemoIndex = 0;
        TwoPlayerMode = 0;
        DemoMode = 0;
        NextGameMode = 0;
        DrawTest::TearDown();
    }
    // Runs frames up to `last`, pressing the given bits on the given frames;
    // the frame on which the hook answered 1 (0 when it did not).
    int RunTo(int last, const std::map<int, std::uint32_t>& presses = {}) {
        while (frame_ < last) {
            ++frame_;
            const auto it = presses.find(frame_);
            const std::uint32_t bits = it == presses.end() ? 0 : it->second;
            menutest::PadPress(bits);
            MenuSpriteQueueClear();
            if (AttractTitleHook() == 1) return frame_;
        }
        return 0;
    }
    int frame_ = 0;
};

TEST_F(AttractTitleTest, LeftAloneTheTitleFadesOutAfter1200FramesAndHandsOverTheNextDemo) {
    // Frame 1 starts the music; the title fades in over frames 2 to 31 and is
    // still from frame 32 on.
    RunTo(31);
    EXPECT_EQ(AttractFlowState, 1);
    EXPECT_FLOAT_EQ(AttractTitleFade, 1.0f);
    EXPECT_EQ(AttractTitle.busy, 1);
    RunTo(32);
    EXPECT_EQ(AttractTitle.busy, 0);
    // The idle count starts on frame 2 and passes 1200 on frame 1202; the
    // title then fades out over 30 frames and the demo goes on the frame
    // after the title reports still.
    EXPECT_EQ(RunTo(1201), 0);
    EXPECT_EQ(AttractFlowState, 1);
    EXPECT_EQ(RunTo(1202), 0);
    EXPECT_EQ(AttractFlowState, 7);
    EXPECT_EQ(RunTo(1300), 1233);
    EXPECT_EQ(StageNumber, 13);
    EXPECT_EQ(Player1Character, 0);
    EXPECT_EQ(NextGameMode, kModeTestStageEntry);
    EXPECT_EQ(DemoMode, 1);
    EXPECT_EQ(DemoIndex, 1);
}

TEST_F(AttractTitleTest, TheLastDemoWrapsTheIndexAndTheStageChangeDropsAPendingChoice) {
    DemoIndex = 5;
    SelectedCharacter = {1, 3};
    AttractFlowState = 7;
    EXPECT_EQ(RunTo(1), 1);
    EXPECT_EQ(StageNumber, 18);
    // Setting the stage clears the pending marker before the character is
    // chosen, so the demo's own character plays.
    EXPECT_EQ(SelectedCharacter.valid, 0);
    EXPECT_EQ(Player1Character, 5);
    EXPECT_EQ(DemoIndex, 0);
}

TEST_F(AttractTitleTest, TheTitleDimsBehindTheMenusAndTwoPlayerStartsAlternateTheRowsOfAPair) {
    struct Expect {
        int stage, character1, character2, notWalkerPair;
    };
    // Selection 6 (games panel, first item) gives stage 3, then 14.
    const Expect expected[] = {{3, 0, 1, 1}, {14, 0, 1, 1}, {3, 0, 1, 1}};
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.stage);
        frame_ = 0;
        TaskDeleteAll();
        const std::uint8_t alternation = AttractAlternation;
        AttractTitleLoad();
        AttractAlternation = alternation; // the load clears it; keep the run's own
        // Start on frame 40, then the mode menu's third item (down, down, A)
        // once it is open, then its first item.
        RunTo(40, {{40, 0x08}});
        EXPECT_EQ(AttractFlowState, 3);
        RunTo(80);
        EXPECT_NEAR(AttractTitleFade, 0.5f, 1e-5f);
        EXPECT_EQ(AttractMenus[0].open, 1);
        RunTo(83, {{81, 0x20}, {82, 0x20}, {83, 0x04}});
        EXPECT_EQ(AttractFlowState, 6);
        RunTo(130);
        EXPECT_NEAR(AttractTitleFade, 0.3f, 1e-5f);
        EXPECT_EQ(AttractMenus[3].open, 1);
        RunTo(131, {{131, 0x04}});
        EXPECT_EQ(AttractFlowState, 8);
        EXPECT_EQ(AttractSelection, 6);
        EXPECT_NE(RunTo(200), 0);
        EXPECT_EQ(StageNumber, e.stage);
        EXPECT_EQ(Player1Character, e.character1);
        EXPECT_EQ(Player2Character, e.character2);
        EXPECT_EQ(NotWalkerPair, e.notWalkerPair);
        EXPECT_EQ(TwoPlayerMode, 2);
        EXPECT_EQ(NextGameMode, kModeStageEntry);
    }
}

TEST_F(AttractTitleTest, StartType6RefusesTheTwoPlayerItemWithoutASecondPad) {
    StartType = 6;
    RunTo(40, {{40, 0x08}});
    EXPECT_EQ(AttractFlowState, 9);
    RunTo(80, {{78, 0x20}, {79, 0x20}, {80, 0x04}});
    EXPECT_EQ(AttractMenus[4].disabled[2], 1);
    EXPECT_EQ(AttractMenus[4].cursor, 2);
    EXPECT_EQ(AttractFlowState, 9);
    // Back to the title with the idle count restarted.
    RunTo(81, {{81, 0x02}});
    EXPECT_EQ(AttractFlowState, 1);
    EXPECT_EQ(AttractIdle, 0);
}

} // namespace
