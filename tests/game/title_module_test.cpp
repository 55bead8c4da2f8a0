// The title module: the start state by start type, the state walk of the
// logo screens with the notice, a logo's skip and hold, the title's demo
// hand-over after 900 frames, the development menu, and a pending character
// outside the select tables dropped.
#include "src/title_module.h"

#include "port/app_shell.h"
#include "port/console_pad.h"
#include "src/card.h"
#include "src/fade.h"
#include "src/front_end.h"
#include "src/game_state.h"
#include "src/module.h"
#include "src/pad.h"
#include "src/stage_game.h"
#include "src/stage_setup.h"
#include "src/task.h"
#include "tests/game/draw_fixture.h"
#include "tests/game/menu_pads.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

// Drives the title module through its own entry points and reads back the state number, globals
// and work fields it leaves. The two plain tests call the start-state and select-table functions
// directly. The others load the module with TitleModuleLoad and advance it one TitleModuleHook
// call at a time through Frame, which presses the given pad bits first. Globals such as StartType,
// DemoIndex and TitleReturnKind are the inputs, so a test sets them before the load. A screen's
// TitleWork can be fetched only after the first Frame, because that call creates the screen's
// task.
TEST(TitleModuleStart, TheStartStateFollowsTheStartTypeAndTheGameState) {
    struct Case {
        int startType, kind, titleReturn, demoIndex, state, returnAfter;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 9, 0},  {1, 0, 1, 0, 18, 0}, {1, 0, 2, 0, 12, 0}, {1, 0, 0, 1, 18, 0},
        {1, 0, 0, 2, 0, 0},  {1, 0, 0, -1, 18, 0}, {8, 1, 1, 0, 21, 1}, {9, 0, 1, 0, 24, 1},
        {9, 0, 2, 0, 27, 2}, {9, 0, 0, 0, 0, 0},  {7, 1, 1, 1, 18, 1}, {0, 0, 0, 0, 18, 0},
        {2, 0, 0, 0, 18, 0}, {10, 0, 0, 0, 18, 0}, {255, 0, 0, 0, 18, 0},
    };
    for (const Case& c : cases) {
        StartType = static_cast<std::uint8_t>(c.startType);
        CardWarningKind = static_cast<std::uint8_t>(c.kind);
        TitleReturnKind = static_cast<std::uint8_t>(c.titleReturn);
        // The cast must be signed: with start type 1 and no return kind, -1 has to give 18 as the
        // odd 1 does, while the even 2 gives 0.
        DemoIndex = static_cast<std::int8_t>(c.demoIndex);
        EXPECT_EQ(TitleStartState(), c.state) << c.startType << " " << c.kind << " " << c.titleReturn;
        // The call also writes the return kind: the start type 1 rows end with 0 even when 1 or 2
        // went in, while types 7, 8 and 9 leave it as it was.
        EXPECT_EQ(TitleReturnKind, c.returnAfter);
    }
    // A plain TEST has no TearDown, so the globals are put back by hand.
    StartType = 7;
    CardWarningKind = 0;
    TitleReturnKind = 0;
    DemoIndex = 0;
}

TEST(TitleModuleStart, TheSelectTablesHaveRowsForCharactersZeroToSevenOnly) {
    int count = 0;
    EXPECT_NE(TitleStageList(0, &count), nullptr);
    EXPECT_EQ(count, 17);
    // Rows 7 and 3 are one list, compared by pointer and not by content.
    EXPECT_EQ(TitleStageList(7, &count), TitleStageList(3, &count));
    EXPECT_EQ(TitleStageList(8, &count), nullptr);
    // A missing row also sets the count to 0, so a loop over the count runs no times and never
    // touches the null list.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(TitleStageList(-1, &count), nullptr);
    EXPECT_EQ(TitlePairList(5, &count)[0].stage, 49);
    EXPECT_EQ(TitlePairList(8, &count), nullptr);
}

class TitleModuleTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        menutest::PadsReset();
        PadInputLive = 1;
        FadeColour = 0;
        DemoIndex = 0;
        // The first member says whether a character is pending; -2 is the value for none.
        SelectedCharacter = {0, -2};
        StartType = 7;
    }
    void TearDown() override {
        // The screens are tasks, so they go before the base fixture is torn down.
        TaskDeleteAll();
        std::memset(ConsolePads, 0, sizeof ConsolePads);
        PadInputLive = 1;
        FadeColour = 0;
        StartType = 7;
        CardWarningKind = 0;
        DemoIndex = 0;
        DemoMode = 0;
        TwoPlayerMode = 0;
        SelectedCharacter = {0, -2};
        DrawTest::TearDown();
    }
    // One hook frame with `bits` newly pressed on pad port 0.
    int Frame(std::uint32_t bits = 0) {
        // The press has to be in place before the hook runs, as the hook reads the pads in the
        // same frame.
        menutest::PadPress(bits);
        return TitleModuleHook();
    }
    // Null between screens: a finished screen's task is gone before the next state creates
    // another.
    static Task* Screen() { return TaskLevelHeads[0]; }
};

TEST_F(TitleModuleTest, StartTypeOneWithTheKindByteShowsNoticeLogosAndMiddlewareThenTheTitle) {
    StartType = 1;
    CardWarningKind = 1;
    TitleModuleLoad();
    std::vector<int> states = {TitleState};
    // The frame limit only keeps a stuck state from hanging the test; the list comparison then
    // fails.
    for (int i = 0; i < 5000 && TitleState != 19; ++i) {
        Frame();
        // Only changes are stored, one for each hook call, so a state held for many frames appears
        // once.
        if (states.back() != TitleState) states.push_back(TitleState);
    }
    EXPECT_EQ(states, (std::vector<int>{9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 18, 19}));
    EXPECT_EQ(CardWarningKind, 0);
}

TEST_F(TitleModuleTest, ALogoFadesInHoldsAndFadesOutAndAButtonCutsOnlyItsFadeIn) {
    StartType = 1;
    DemoIndex = 2; // even: the logos
    TitleModuleLoad();
    ASSERT_EQ(TitleState, 0);
    Frame();
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(FadeColour, kFadeOpaqueBlack);
    TitleWork* w = TitleWorkOf(Screen());
    Frame();
    EXPECT_EQ(w->step, 0);
    Frame(0x08); // Start during the fade-in: clear at once
    EXPECT_EQ(w->step, 1);
    EXPECT_EQ(FadeColour, 0u);
    // Start is pressed on each of these 119 frames and the hold still lasts its full 120; the
    // plain Frame after the loop is the 120th.
    for (int i = 0; i < 119; ++i) Frame(0x08);
    EXPECT_EQ(w->step, 1);
    Frame();
    EXPECT_EQ(w->step, 2);
    EXPECT_EQ(PadInputLive, 0);
    // The fade-out: 255 in steps of 5 (51 frames), the 52nd call answers.
    int frames = 0;
    // The loop watches TitleState and not the work, because the work goes away with its task when
    // the logo ends.
    while (TitleState == 1 && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 52);
    EXPECT_EQ(TitleState, 2);
    EXPECT_EQ(Screen(), nullptr);
}

TEST_F(TitleModuleTest, LeftAloneTheTitleHandsOverTheNextDemoAfter900Frames) {
    DemoIndex = 1;
    TitleModuleLoad();
    ASSERT_EQ(TitleState, 18);
    Frame();
    ASSERT_NE(Screen(), nullptr);
    TitleWork* w = TitleWorkOf(Screen());
    int frames = 0;
    while (w->step == 0 && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 52); // the fade-in from black, the 52nd call answering
    EXPECT_EQ(PadInputLive, 1);
    // The 900th frame still belongs to the title; the hand-over to step 12 comes on the call after
    // it.
    for (int i = 0; i < 900; ++i) Frame();
    EXPECT_EQ(w->step, 1);
    EXPECT_EQ(w->frames, 900);
    Frame();
    EXPECT_EQ(w->step, 12);
    EXPECT_EQ(StageNumber, 11);
    EXPECT_EQ(Player1Character, 7);
    EXPECT_EQ(NextGameMode, kModeTestStageEntry);
    EXPECT_EQ(DemoMode, 1);
    // The index moves on from 1 to 2, so the next start takes the logos instead of the title.
    EXPECT_EQ(DemoIndex, 2);
    int result = 0;
    // The hook answers 0 until the module is finished; the limit bounds the wait.
    for (int i = 0; i < 100 && result == 0; ++i) result = Frame();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(TitleState, 20);
}

TEST_F(TitleModuleTest, TheDevelopmentMenuStartsAStageAndDropsAPendingCharacterWithoutARow) {
    struct Case {
        int pending;     // -2 none
        int cursor;      // character select cursor
        int character;   // player 1's character
    };
    // A pending 3 wins with the cursor untouched, while 9 and -1 have no row and the cursor's
    // choice counts, as with none pending.
    const Case cases[] = {{-2, 2, 2}, {3, 0, 3}, {9, 1, 1}, {-1, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pending);
        TaskDeleteAll();
        TitleModuleLoad();
        Frame();
        TitleWork* w = TitleWorkOf(Screen());
        w->step = 1; // past the fade-in, which hands the pads to the title
        PadInputLive = 1;
        Frame(0x08); // Start: the development menu
        ASSERT_EQ(w->step, 2);
        Frame(0x04); // item 0: one player
        ASSERT_EQ(w->step, 3);
        EXPECT_EQ(NextGameMode, kModeStageEntry);
        // Set after step 3 is entered and before its next frame, so that the select finds it
        // there.
        SelectedCharacter = {c.pending == -2 ? 0 : 1, c.pending};
        // Each press moves the cursor one character on from 0, so two presses choose character 2.
        for (int i = 0; i < c.cursor; ++i) Frame(0x20);
        Frame(0x04);
        ASSERT_EQ(w->step, 5);
        EXPECT_EQ(Player1Character, c.character);
        Frame(0x80); // the second stage of the character's list
        Frame(0x04);
        EXPECT_EQ(w->step, 12);
        int count = 0;
        EXPECT_EQ(StageNumber, TitleStageList(c.character, &count)[1]);
    }
}

TEST_F(TitleModuleTest, TheComingSoonScreenCrossFadesItsFourPicturesFrameByFrame) {
    StartType = 1;
    TitleReturnKind = 2;
    TitleModuleLoad();
    ASSERT_EQ(TitleState, 12);
    Frame();
    ASSERT_NE(Screen(), nullptr);
    TitleWork* w = TitleWorkOf(Screen());
    Frame(); // step 0: the screen clears and the music waits paused
    EXPECT_EQ(FadeColour, 0u);
    struct Row {
        int n;
        float fade[4];
    };
    // Each fade moves by its step inside its window (the last step snapping
    // onto the target) and is 0 outside it.
    const Row rows[] = {
        {59, {0, 0, 0, 0}},
        {60, {0.025f, 0, 0, 0}},
        {98, {0.975f, 0, 0, 0}},
        {99, {1, 0, 0, 0}},
        {119, {1, 0, 0, 0}},
        {120, {0.975f, 0.025f, 0, 0}},
        {179, {0, 1, 0, 0}},
        {180, {0, 0.975f, 0.05f, 0}},
        {192, {0, 0.675f, 0.65f, 0.1f}},
        {199, {0, 0.5f, 1, 0.8f}},
        {201, {0, 0.45f, 1, 1}},
        {202, {0, 0.425f, 0.98f, 1}},
        {239, {0, 0, 0.24f, 1}},
        {240, {0, 0, 0.22f, 1}},
        {251, {0, 0, 0, 1}},
        {252, {0, 0, 0, 1}},
        {440, {0, 0, 0, 0.96f}},
    };
    // The rows must stay in rising frame order, since the frame count only goes forward. Picture 2
    // shows the sums: it gains 0.05 a frame from 180, so 192 is its 13th step and gives 0.65; from
    // 202 it loses 0.02 a frame and reaches 0 at 251.
    for (const Row& r : rows) {
        while (w->frames < r.n) Frame();
        SCOPED_TRACE(r.n);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(ComingSoonFadeValue(i), r.fade[i], 1e-4f) << i;
    }
    while (w->frames < 465) Frame();
    EXPECT_EQ(w->step, 1);
    Frame();
    EXPECT_EQ(w->step, 2);
    EXPECT_EQ(PadInputLive, 0);
    // The fade-out, then the anniversary logo.
    int frames = 0;
    while (TitleState == 13 && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 52);
    EXPECT_EQ(TitleState, 14);
    // State 14 only creates the logo's screen, so a single frame moves on to 15.
    Frame();
    EXPECT_EQ(TitleState, 15);
}

} // namespace
