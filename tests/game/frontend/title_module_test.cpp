// The title module: the start state by start type, the state walk of the
// logo screens with the notice, a logo's skip and hold, the title's demo
// hand-over after 900 frames, the development menu, and a pending character
// outside the select tables dropped.
#include "src/frontend/title_module.h"

#include "port/app_shell.h"
#include "port/console_pad.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/front_end.h"
#include "src/save/card.h"
#include "src/stage/stage_game.h"
#include "src/stage/stage_setup.h"
#include "tests/game/draw_fixture.h"
#include "tests/game/menu_pads.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

// Each row sets four globals, makes one call and checks both its answer and the TitleReturnKind it
// leaves. Under start type 1 a kind byte of 1 wins over the rest and gives 9. Without it, return
// kinds 1 and 2 give 18 and 12, and return kind 0 falls back on the demo index: 1 and -1 give 18,
// 2 gives 0.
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
        // The index is a signed byte, so the -1 row stays negative.
        DemoIndex = static_cast<std::int8_t>(c.demoIndex);
        EXPECT_EQ(TitleStartState(), c.state) << c.startType << " " << c.kind << " " << c.titleReturn;
        // This must come after the call, which itself uses up the return kind. The start type 1
        // rows with 1 or 2 end at 0, while types 7, 8 and 9 leave it as it was.
        EXPECT_EQ(TitleReturnKind, c.returnAfter);
    }
    // These tests have no fixture to clean up after them, so the globals go back by hand to the
    // values later tests expect.
    StartType = 7;
    CardWarningKind = 0;
    TitleReturnKind = 0;
    DemoIndex = 0;
}

TEST(TitleModuleStart, TheSelectTablesHaveRowsForCharactersZeroToSevenOnly) {
    int count = 0;
    EXPECT_NE(TitleStageList(0, &count), nullptr);
    EXPECT_EQ(count, 17);
    // Character 7 has no list of its own: the pointers are equal, so it shares character 3's.
    EXPECT_EQ(TitleStageList(7, &count), TitleStageList(3, &count));
    // A character without a row gives null and a count of 0, so a loop over the count runs no
    // times. Callers that index the list directly have to test the pointer first.
    EXPECT_EQ(TitleStageList(8, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(TitleStageList(-1, &count), nullptr);
    EXPECT_EQ(TitlePairList(5, &count)[0].stage, 49);
    EXPECT_EQ(TitlePairList(8, &count), nullptr);
}

// Every test drives the module through TitleModuleLoad and then one hook call per frame, and reads
// the result from globals and from the screen task's work. Those globals outlive a test, so both
// ends of the fixture set them.
class TitleModuleTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        menutest::PadsReset();
        PadInputLive = 1;
        FadeColour = 0;
        DemoIndex = 0;
        // -2 means that no character is pending; -1 would count as a pending one that has no row.
        SelectedCharacter = {0, -2};
        StartType = 7;
    }
    void TearDown() override {
        // The screen tasks go before the base fixture takes down the drawing set-up.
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
        menutest::PadPress(bits);
        // The hook answers 0 while the module runs and 1 once it has ended, which is what the
        // loops on `result` wait for.
        return TitleModuleHook();
    }
    // Null when no screen is up. The task changes with the state, so a TitleWork pointer is good
    // only for the screen it was taken from.
    static Task* Screen() { return TaskLevelHeads[0]; }
};

TEST_F(TitleModuleTest, StartTypeOneWithTheKindByteShowsNoticeLogosAndMiddlewareThenTheTitle) {
    StartType = 1;
    CardWarningKind = 1;
    TitleModuleLoad();
    // The list starts with the state chosen by the load, since the loop adds only changes seen
    // after a frame.
    std::vector<int> states = {TitleState};
    // The cap turns a state that never moves on into a failed comparison instead of an endless
    // loop.
    for (int i = 0; i < 5000 && TitleState != 19; ++i) {
        Frame();
        if (states.back() != TitleState) states.push_back(TitleState);
    }
    EXPECT_EQ(states, (std::vector<int>{9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 18, 19}));
    // The notice uses up its kind byte, so a later load does not start with it again.
    EXPECT_EQ(CardWarningKind, 0);
}

TEST_F(TitleModuleTest, ALogoFadesInHoldsAndFadesOutAndAButtonCutsOnlyItsFadeIn) {
    StartType = 1;
    DemoIndex = 2; // even: the logos
    TitleModuleLoad();
    ASSERT_EQ(TitleState, 0);
    // State 0 only creates the screen and moves to state 1, where the logo then runs its steps.
    Frame();
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(FadeColour, kFadeOpaqueBlack);
    TitleWork* w = TitleWorkOf(Screen());
    Frame();
    EXPECT_EQ(w->step, 0);
    Frame(0x08); // Start during the fade-in: clear at once
    EXPECT_EQ(w->step, 1);
    EXPECT_EQ(FadeColour, 0u);
    // Start pressed in every frame does not shorten the hold: 119 calls stay in step 1 and the
    // 120th, below, ends it.
    for (int i = 0; i < 119; ++i) Frame(0x08);
    EXPECT_EQ(w->step, 1);
    Frame();
    EXPECT_EQ(w->step, 2);
    EXPECT_EQ(PadInputLive, 0);
    // The fade-out: 255 in steps of 5 (51 frames), the 52nd call answers.
    int frames = 0;
    while (TitleState == 1 && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 52);
    EXPECT_EQ(TitleState, 2);
    // The task is gone in the same frame that the state moves on, so `w` must not be read from
    // here.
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
    // The counter reaches 900 with the title still in step 1; only call 901 hands over.
    for (int i = 0; i < 900; ++i) Frame();
    EXPECT_EQ(w->step, 1);
    EXPECT_EQ(w->frames, 900);
    Frame();
    EXPECT_EQ(w->step, 12);
    // Demo index 1 stands for stage 11 with character 7, and the index moves on to 2 for the next
    // hand-over.
    EXPECT_EQ(StageNumber, 11);
    EXPECT_EQ(Player1Character, 7);
    EXPECT_EQ(NextGameMode, kModeTestStageEntry);
    EXPECT_EQ(DemoMode, 1);
    EXPECT_EQ(DemoIndex, 2);
    int result = 0;
    // Step 12 still needs some frames before the hook answers 1. The limit of 100 keeps a stuck
    // screen from hanging the test.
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
    // In the second row the pending 3 wins although the cursor stays at 0. In the last two rows 9
    // and -1 have no row in the select tables, so they are dropped and the cursor's character, 1
    // or 4, is taken.
    const Case cases[] = {{-2, 2, 2}, {3, 0, 3}, {9, 1, 1}, {-1, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pending);
        TaskDeleteAll();
        TitleModuleLoad();
        Frame();
        TitleWork* w = TitleWorkOf(Screen());
        w->step = 1; // past the fade-in, which hands the pads to the title
        // Jumping over the end of step 0 also skips its hand-over of the pads, so that is done
        // here.
        PadInputLive = 1;
        Frame(0x08); // Start: the development menu
        ASSERT_EQ(w->step, 2);
        Frame(0x04); // item 0: one player
        ASSERT_EQ(w->step, 3);
        EXPECT_EQ(NextGameMode, kModeStageEntry);
        // The first field flags a pending character and the second names it. It is set only once
        // the character select is up and before the confirming press that reads it.
        SelectedCharacter = {c.pending == -2 ? 0 : 1, c.pending};
        for (int i = 0; i < c.cursor; ++i) Frame(0x20);
        Frame(0x04);
        ASSERT_EQ(w->step, 5);
        EXPECT_EQ(Player1Character, c.character);
        Frame(0x80); // the second stage of the character's list
        Frame(0x04);
        EXPECT_EQ(w->step, 12);
        int count = 0;
        // One press to the right moves from entry 0 to entry 1 of the list that belongs to the
        // character actually taken, not to the pending one.
        EXPECT_EQ(StageNumber, TitleStageList(c.character, &count)[1]);
    }
}

TEST_F(TitleModuleTest, TheComingSoonScreenCrossFadesItsFourPicturesFrameByFrame) {
    StartType = 1;
    // Return kind 2 under start type 1 leads to state 12, which creates this screen.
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
    // The frame counter only goes up, so the rows must stay in ascending order. At frame 192 the
    // second picture has fallen 13 steps of 0.025 from 1 to 0.675, the third has risen 13 steps of
    // 0.05 to 0.65, and the fourth has made its first step of 0.1.
    for (const Row& r : rows) {
        while (w->frames < r.n) Frame();
        SCOPED_TRACE(r.n);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(ComingSoonFadeValue(i), r.fade[i], 1e-4f) << i;
    }
    while (w->frames < 465) Frame();
    // Counter 465 is still step 1; the next call starts the fade-out and turns the pads off.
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
    Frame();
    EXPECT_EQ(TitleState, 15);
}

// The start-type-1 title: the logo holds at twice its size for 101 frames,
// then shrinks by 0.015 a frame while the screen fades in from black (52
// calls), then the screen fades in again from white before the pads are
// handed over.
TEST_F(TitleModuleTest, StartTypeOneTitleZoomsInThenFadesFromWhiteFrameByFrame) {
    StartType = 1;
    // Return kind 1 goes straight to the title at state 18, without the logos.
    TitleReturnKind = 1;
    TitleModuleLoad();
    ASSERT_EQ(TitleState, 18);
    Frame();
    ASSERT_NE(Screen(), nullptr);
    TitleWork* w = TitleWorkOf(Screen());
    // This title opens at step 7, whereas the one for start type 7 opens at step 0.
    EXPECT_EQ(w->step, 7);
    EXPECT_EQ(w->zoom, 2.0f);
    // Switched off by hand, so the 1 expected at call 205 can only come from the title itself.
    PadInputLive = 0;
    struct Row {
        int call, step, frames;
        float zoom;
        std::uint32_t fade;
        int pads;
    };
    const Row rows[] = {
        {1, 7, 1, 2.0f, kFadeOpaqueBlack, 0},
        {101, 7, 101, 2.0f, kFadeOpaqueBlack, 0},
        {102, 7, 102, 1.985f, 0xFA000000u, 0},
        {152, 7, 152, 1.235f, 0x00000000u, 0},
        {153, 8, 0, 1.22f, 0xFFFFFFFFu, 0},
        {154, 8, 0, 1.22f, 0xFAFFFFFFu, 0},
        {204, 8, 0, 1.22f, 0x00FFFFFFu, 0},
        {205, 9, 0, 1.22f, 0u, 1},
        {206, 9, 1, 1.22f, 0u, 1},
    };
    // Calls are counted apart from `w->frames`, which goes back to 0 at call 153. Call 102 is the
    // first to shrink (2 - 0.015 = 1.985) and to fade (alpha 255 - 5 = 0xFA). Call 152 reaches
    // alpha 0, and call 153 makes the 52nd shrink, to 1.22, and switches to opaque white.
    int call = 0;
    for (const Row& r : rows) {
        while (call < r.call) {
            Frame();
            ++call;
        }
        SCOPED_TRACE(r.call);
        EXPECT_EQ(w->step, r.step);
        EXPECT_EQ(w->frames, r.frames);
        EXPECT_NEAR(w->zoom, r.zoom, 1e-4f);
        EXPECT_EQ(FadeColour, r.fade);
        EXPECT_EQ(PadInputLive, r.pads);
    }
}

// After 880 frames on the start-type-1 title the first demo and the attract
// story take turns; with no demos the title waits on.
TEST_F(TitleModuleTest, StartTypeOneTitleAlternatesTheFirstDemoAndTheStoryAfter880Frames) {
    struct Case {
        int demoIndex, frames, step, indexAfter, stage;
    };
    // Index 0 plays the demo on stage 13 and becomes 1; index 1 takes the story's turn, leaves the
    // stage alone and becomes 0. Index -1 is still waiting after 2000 frames.
    const Case cases[] = {
        {0, 880, 9, 0, 1},   {0, 881, 11, 1, 13}, {1, 881, 11, 0, 1},
        {-1, 881, 9, -1, 1}, {-1, 2000, 9, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demoIndex);
        SCOPED_TRACE(c.frames);
        TaskDeleteAll();
        StartType = 1;
        TitleReturnKind = 1;
        DemoIndex = static_cast<std::int8_t>(c.demoIndex);
        // Stage 1 and the pair flag of 1 are markers: a row that still shows stage 1 proves that
        // no demo was set up, and the flag's 0 below proves that the demo wrote it.
        StageNumberSet(1);
        NotWalkerPair = 1;
        TitleModuleLoad();
        Frame();
        TitleWork* w = TitleWorkOf(Screen());
        // Enters the waiting step directly, past the zoom and both fades, with the pads and the
        // fade set as those would have left them.
        w->step = 9;
        PadInputLive = 1;
        FadeColour = 0;
        while (w->step == 9 && w->frames < c.frames) Frame();
        EXPECT_EQ(w->step, c.step);
        EXPECT_EQ(DemoIndex, c.indexAfter);
        EXPECT_EQ(StageNumber, c.stage);
        if (c.stage == 13) {
            EXPECT_EQ(Player1Character, 0);
            EXPECT_EQ(NotWalkerPair, 0);
            EXPECT_EQ(NextGameMode, kModeTestStageEntry);
            EXPECT_EQ(DemoMode, 1);
            EXPECT_EQ(PadInputLive, 0);
        }
    }
}

TEST_F(TitleModuleTest, StartOnTheStartTypeOneTitleEndsTheModuleWithTheMusicFading) {
    StartType = 1;
    TitleReturnKind = 1;
    TitleModuleLoad();
    Frame();
    TitleWork* w = TitleWorkOf(Screen());
    w->step = 9;
    Frame();
    EXPECT_EQ(w->blinkCounter, 1);
    Frame(0x08);
    EXPECT_EQ(w->step, 10);
    EXPECT_EQ(w->blink, 0);
    // Step 10 lasts a single frame; the pads go off as step 11 begins.
    Frame();
    EXPECT_EQ(w->step, 11);
    EXPECT_EQ(PadInputLive, 0);
    int result = 0;
    for (int i = 0; i < 100 && result == 0; ++i) result = Frame();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(TitleState, 20);
}

TEST_F(TitleModuleTest, TheFirstShowTitleStartsTheTwoPlayerStageByTheDemoIndex) {
    struct Case {
        int demoIndex, stage, indexAfter;
    };
    // Index 0 gives stage 3 and 1 gives stage 14, each moving to the other. The out-of-range 2 is
    // treated like 0 for the stage but leaves the index at 0.
    const Case cases[] = {{0, 3, 1}, {1, 14, 0}, {2, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demoIndex);
        TaskDeleteAll();
        StartType = 8;
        DemoIndex = static_cast<std::int8_t>(c.demoIndex);
        // Gives PrevStage a known value to take over when Start picks the new stage.
        StageNumberSet(1);
        TitleModuleLoad();
        ASSERT_EQ(TitleState, 21);
        Frame();
        ASSERT_NE(Screen(), nullptr);
        EXPECT_EQ(FadeColour, kFadeOpaqueBlack);
        TitleWork* w = TitleWorkOf(Screen());
        PadInputLive = 0;
        int frames = 0;
        while (w->step == 0 && frames < 100) {
            Frame();
            ++frames;
        }
        EXPECT_EQ(frames, 52);
        EXPECT_EQ(PadInputLive, 1);
        Frame(0x04); // A is no Start here
        EXPECT_EQ(w->step, 1);
        Frame(0x08);
        EXPECT_EQ(w->step, 2);
        EXPECT_EQ(StageNumber, c.stage);
        EXPECT_EQ(PrevStage, 1);
        EXPECT_EQ(DemoIndex, c.indexAfter);
        EXPECT_EQ(TwoPlayerMode, 2);
        EXPECT_EQ(Player1Character, 0);
        EXPECT_EQ(Player2Character, 1);
        EXPECT_EQ(NotWalkerPair, 1);
        EXPECT_EQ(NextGameMode, kModeStageEntry);
        EXPECT_EQ(PadInputLive, 0);
        int result = 0;
        for (int i = 0; i < 100 && result == 0; ++i) result = Frame();
        EXPECT_EQ(result, 1);
        EXPECT_EQ(TitleState, 23);
        // State 23 is final: another hook call answers 1 again and changes nothing.
        EXPECT_EQ(Frame(), 1);
        EXPECT_EQ(TitleState, 23);
    }
}

// The second show title: the same opening as the start-type-1 title, then
// Start dims the screen by 0.02 a frame up to 0.7 and offers the player
// count, then the stage.
TEST_F(TitleModuleTest, TheSecondShowTitleDimsThenChoosesPlayersAndStageFrameByFrame) {
    StartType = 9;
    TitleReturnKind = 1;
    StageNumberSet(3);
    TitleModuleLoad();
    ASSERT_EQ(TitleState, 24);
    Frame();
    ASSERT_NE(Screen(), nullptr);
    TitleWork* w = TitleWorkOf(Screen());
    EXPECT_EQ(ProgressBlock[0], 1);
    EXPECT_EQ(ProgressBlock[16], 1);
    PadInputLive = 0;
    // Together the loops follow the 205 calls of the other zooming title: 101 held at size 2, 51
    // fading from black, one that switches to white, and 52 fading from white.
    for (int i = 0; i < 101; ++i) Frame();
    EXPECT_EQ(w->zoom, 2.0f);
    EXPECT_EQ(w->step, 0);
    for (int i = 0; i < 51; ++i) Frame();
    EXPECT_EQ(w->step, 0);
    Frame();
    EXPECT_EQ(w->step, 1);
    EXPECT_NEAR(w->zoom, 1.22f, 1e-4f);
    EXPECT_EQ(FadeColour, 0xFFFFFFFFu);
    for (int i = 0; i < 52; ++i) Frame();
    EXPECT_EQ(w->step, 2);
    EXPECT_EQ(FadeColour, 0u);
    EXPECT_EQ(PadInputLive, 1);
    Frame(0x08);
    ASSERT_EQ(w->step, 3);
    struct Row {
        int call, step;
        float dim;
    };
    // 35 single-precision steps of 0.02 fall just short of 0.7; the 36th
    // snaps onto it.
    const Row rows[] = {{1, 3, 0.02f}, {34, 3, 0.68f}, {35, 3, 0.7f}, {36, 4, 0.7f}};
    int call = 0;
    for (const Row& r : rows) {
        while (call < r.call) {
            Frame();
            ++call;
        }
        SCOPED_TRACE(r.call);
        EXPECT_EQ(w->step, r.step);
        EXPECT_NEAR(w->dim, r.dim, 1e-4f);
    }
    EXPECT_EQ(w->cursor, 0);
    Frame(0x80); // right: two players
    EXPECT_EQ(w->cursor, 1);
    Frame(0x04);
    EXPECT_EQ(w->step, 5);
    EXPECT_EQ(TwoPlayerMode, 2);
    EXPECT_EQ(NotWalkerPair, 1);
    // The stage cursor starts on the entry of the current stage: stage 3 is entry 1 and stage 13
    // is entry 0.
    EXPECT_EQ(w->cursor, 1); // the stage word is 3
    // 0x02 goes back to the player count, and confirming there again overwrites both the mode and
    // the pair flag of the first choice.
    Frame(0x02);
    EXPECT_EQ(w->step, 4);
    Frame(0x40); // left: back to one player
    Frame(0x04);
    EXPECT_EQ(TwoPlayerMode, 0);
    EXPECT_EQ(NotWalkerPair, 0);
    Frame(0x40); // cursor 0: stage 13
    Frame(0x04);
    EXPECT_EQ(w->step, 6);
    EXPECT_EQ(StageNumber, 13);
    // The stage set before the load becomes the previous one, as the new stage is stored only on
    // this last confirmation.
    EXPECT_EQ(PrevStage, 3);
    EXPECT_EQ(NextGameMode, kModeStageEntry);
    EXPECT_EQ(PadInputLive, 0);
    int result = 0;
    for (int i = 0; i < 100 && result == 0; ++i) result = Frame();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(TitleState, 26);
}

TEST_F(TitleModuleTest, TheSecondShowTitleHandsOverAlternateDemosAfter880Frames) {
    struct Case {
        int demoIndex, frames, step, stage, indexAfter;
    };
    // The rows at 880 and 881 pin the exact frame of the hand-over. Index 0 gives stage 13 and 1
    // gives stage 3, each moving to the other, while -1 keeps the title waiting with the stage
    // untouched.
    const Case cases[] = {{0, 880, 2, 1, 0}, {0, 881, 6, 13, 1}, {1, 881, 6, 3, 0}, {-1, 881, 2, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demoIndex);
        SCOPED_TRACE(c.frames);
        TaskDeleteAll();
        StartType = 9;
        TitleReturnKind = 1;
        DemoIndex = static_cast<std::int8_t>(c.demoIndex);
        StageNumberSet(1);
        TitleModuleLoad();
        Frame();
        TitleWork* w = TitleWorkOf(Screen());
        w->step = 2;
        while (w->step == 2 && w->frames < c.frames) Frame();
        EXPECT_EQ(w->step, c.step);
        EXPECT_EQ(StageNumber, c.stage);
        EXPECT_EQ(DemoIndex, c.indexAfter);
        if (c.step == 6) {
            EXPECT_EQ(NextGameMode, kModeTestStageEntry);
            EXPECT_EQ(DemoMode, 1);
            EXPECT_EQ(TwoPlayerMode, 0);
        }
    }
    // Start type 9 does not use up the return kind and TearDown does not reset it, so it is
    // cleared here for the tests that follow.
    TitleReturnKind = 0;
}

} // namespace
