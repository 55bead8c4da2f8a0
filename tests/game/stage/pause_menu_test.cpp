// The pause menu: the cursor and its wrap, whose pads count, the five-item
// menu, the Yes/No boxes and what Yes does, the help submenu, the hint hold,
// the card message's take-over; and the by-hand substitution of the slot
// letter into a text from data.
#include "src/stage/pause_menu.h"

#include "src/core/format_text.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/save/card.h"
#include "src/stage/stage_game.h"
#include "tests/game/stage_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using stagetest::StageTest;

class PauseTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        EnterPlay();
        ASSERT_EQ(StageState, kStagePlay);
        PressOnPad1(kPadStart);
        StageGameMachine();
        PressOnPad1(0);
        ASSERT_EQ(StageState, kStagePause);
        Clear();
    }
    void TearDown() override {
        Clear();
        StagePlayEnd();
        StageTest::TearDown();
    }
    static void Clear() {
        for (int p = 0; p < 2; ++p) ConsolePads[p].pressed = ConsolePads[p].held = 0;
    }
    // One paused frame with these buttons and directions newly pressed by player p.
    static void Step(std::uint32_t pressed, std::uint32_t directions = 0, int player = 0) {
        Clear();
        ConsolePads[player].pressed = ConsolePads[player].held = pressed | directions;
        PauseStateStep();
        Clear();
    }
};

TEST_F(PauseTest, TheCursorWrapsBothWaysAndOnlyCountingPlayersMoveIt) {
    EXPECT_EQ(PauseItemCount, 6);
    Step(0, kPadUp);
    EXPECT_EQ(PauseCursor, 5);
    Step(0, kPadDown);
    EXPECT_EQ(PauseCursor, 0);
    Step(0, kPadDown);
    EXPECT_EQ(PauseCursor, 1);
    // Player 2's directions count only with two players.
    Step(0, kPadDown, 1);
    EXPECT_EQ(PauseCursor, 1);
    TwoPlayerMode = 1;
    Step(0, kPadDown, 1);
    EXPECT_EQ(PauseCursor, 2);
    TwoPlayerMode = 0;
    // Paused by a card message, player 1's directions do not count either.
    PausedBy = 3;
    Step(0, kPadDown);
    EXPECT_EQ(PauseCursor, 2);
    PausedBy = 1;
}

// The stage's menu switch is kept aside and cleared while the pause menu
// runs, and put back as it was when play resumes (a pet menu may have had it
// at 0 or 1).
TEST_F(PauseTest, TheMenuSwitchIsClearedWhilePausedAndPutBackOnResume) {
    for (const std::int32_t before : {1, 0}) {
        SCOPED_TRACE(before);
        PauseMenuLevel = 1;
        PauseCursor = 0;
        Step(kPadA); // resume
        ASSERT_EQ(StageState, kStagePlay);
        StageMenuSwitch = before;
        PressOnPad1(kPadStart);
        StageGameMachine();
        PressOnPad1(0);
        ASSERT_EQ(StageState, kStagePause);
        EXPECT_EQ(StageMenuSwitch, 0);
        EXPECT_EQ(StageMenuSwitchSaved, before);
        Step(0);
        EXPECT_EQ(StageMenuSwitch, 0);
        PauseCursor = 0;
        Step(kPadA);
        ASSERT_EQ(StageState, kStagePlay);
        EXPECT_EQ(StageMenuSwitch, before);
        PressOnPad1(kPadStart);
        StageGameMachine();
        PressOnPad1(0);
    }
}

TEST_F(PauseTest, TheFiveItemMenuSkipsRestart) {
    struct Case {
        int items, cursor;
        int state;
        std::int32_t quitBox, restartBox;
    };
    const Case cases[] = {
        {6, 1, kStagePause, 0, 1},        // RESTART asks first
        {6, 2, kStageLeaderboard, 0, 0},
        {5, 1, kStageLeaderboard, 0, 0},
        {5, 4, kStagePause, 1, 0},        // EXIT GAME asks first
        {6, 5, kStagePause, 1, 0},
        {6, 0, kStagePlay, 0, 0},         // RESUME GAME
    };
    for (const Case& c : cases) {
        StageState = kStagePause;
        PauseMenuLevel = 1;
        QuitBoxOpen = RestartBoxOpen = 0;
        BoxAnswer = 1;
        PausedBy = 1;
        PauseItemCount = static_cast<std::int8_t>(c.items);
        PauseCursor = static_cast<std::int8_t>(c.cursor);
        Step(kPadA);
        EXPECT_EQ(StageState, c.state) << c.items << "/" << c.cursor;
        EXPECT_EQ(QuitBoxOpen, c.quitBox) << c.items << "/" << c.cursor;
        EXPECT_EQ(RestartBoxOpen, c.restartBox) << c.items << "/" << c.cursor;
        if (c.quitBox || c.restartBox) {
            EXPECT_EQ(BoxAnswer, 0);  // a box opens on No
        }
    }
}

TEST_F(PauseTest, BoxesAnswerYesOrNoAndBackClosesThem) {
    PauseCursor = 5;
    Step(kPadA);
    ASSERT_EQ(QuitBoxOpen, 1);
    Step(0, kPadLeft);
    EXPECT_EQ(BoxAnswer, 1);
    Step(0, kPadRight);
    EXPECT_EQ(BoxAnswer, 0);
    Step(kPadA);  // No: closes, stays paused
    EXPECT_EQ(QuitBoxOpen, 0);
    EXPECT_EQ(StageState, kStagePause);
    Step(kPadA);
    Step(kPadB);  // back closes
    EXPECT_EQ(QuitBoxOpen, 0);
    EXPECT_EQ(StageState, kStagePause);
    Step(kPadA);
    Step(0, kPadLeft);
    Step(kPadA);  // Yes: back to the menu
    EXPECT_EQ(StageState, kStageLeaveToMenu);
    EXPECT_EQ(StageNumber, 0);
    EXPECT_EQ(NextStage, 0);
}

// The pet world's hooks as the quit answers with them: the stage kind, and
// the changes and card saves asked for.
int g_petKind;
std::vector<std::pair<char, int>> g_petCalls;
int PetKind() { return g_petKind; }
void PetChange(int kind) { g_petCalls.push_back({'c', kind}); }
void PetCardSave(int copy) { g_petCalls.push_back({'s', copy}); }

TEST_F(PauseTest, InThePetWorldQuitLeavesThroughThePetWorldOrFromTheRaceGoesToTheEntrance) {
    const std::int16_t savedStage = StageNumber;
    StageNumber = 90;
    StageHooks.quit = PetKind;
    StageHooks.changeStage = PetChange;
    StageHooks.cardSave = PetCardSave;
    struct Case {
        int kind;
        int state;
        std::vector<std::pair<char, int>> calls;
    };
    const Case cases[] = {{1, kStagePetGarden, {}}, {7, kStagePetGarden, {}}, {4, kStageRestartPointOut, {{'c', 5}}}};
    for (const Case& c : cases) {
        StageState = kStagePause;
        PauseMenuLevel = 1;
        QuitBoxOpen = RestartBoxOpen = 0;
        PausedBy = 1;
        PauseItemCount = 5;
        PauseCursor = 4;
        g_petKind = c.kind;
        g_petCalls.clear();
        Step(kPadA);
        ASSERT_EQ(QuitBoxOpen, 1);
        Step(0, kPadLeft);
        Step(kPadA);
        EXPECT_EQ(StageState, c.state) << c.kind;
        EXPECT_EQ(g_petCalls, c.calls) << c.kind;
        EXPECT_EQ(StageNumber, 90);
    }
    StageHooks = {};
    StageNumber = savedStage;
}

TEST_F(PauseTest, RestartYesRestartsOrGoesBackToTheChainStart) {
    struct Case {
        int stage, state, next;
    };
    const Case cases[] = {{13, kStageRestart, -1}, {16, kStageRestart, -1}, {35, kStageNextOut, 36},
                          {36, kStageRestart, -1}};
    for (const Case& c : cases) {
        StageNumber = static_cast<std::int16_t>(c.stage);
        StageState = kStagePause;
        NextStage = -1;
        RestartBoxOpen = 1;
        BoxAnswer = 1;
        Step(kPadStart);
        EXPECT_EQ(StageState, c.state) << c.stage;
        EXPECT_EQ(NextStage, c.next) << c.stage;
    }
}

TEST_F(PauseTest, TheHelpSubmenuOpensItsScreensAndBackReturns) {
    PauseCursor = 4;
    Step(kPadA);
    EXPECT_EQ(PauseMenuLevel, 2);
    EXPECT_EQ(PauseItemCount, 4);
    EXPECT_EQ(PauseCursor, 0);
    const int states[4] = {kStageHowToPlayOpen, kStageControlsOpen, kStageSettingsOpen, kStageCreditsOpen};
    for (int item = 0; item < 4; ++item) {
        StageState = kStagePause;
        PauseCursor = static_cast<std::int8_t>(item);
        Step(kPadA);
        EXPECT_EQ(StageState, states[item]) << item;
    }
    StageState = kStagePause;
    Step(kPadB);
    EXPECT_EQ(PauseMenuLevel, 1);
    EXPECT_EQ(PauseItemCount, 6);
    PlayerLives[0] = 0;  // out of lives: no restart
    PauseCursor = 4;
    Step(kPadA);
    Step(kPadB);
    EXPECT_EQ(PauseItemCount, 5);
}

TEST_F(PauseTest, TheHintHoldIgnoresInputFor240Frames) {
    ConsolePadRecord hint{};
    hint.held = 0x10;
    const ConsolePadRecord* saved = PadSource[0];
    PadSource[0] = &hint;
    PauseHintTimer = 1;
    for (int frame = 0; frame < 238; ++frame) Step(0, kPadDown);
    EXPECT_EQ(PauseCursor, 0);
    EXPECT_EQ(PauseHintTimer, 239);
    Step(0, kPadDown);  // the hold ends and this frame counts
    EXPECT_EQ(PauseHintTimer, 0);
    EXPECT_EQ(PauseCursor, 1);
    PadSource[0] = saved;
}

TEST_F(PauseTest, APendingCardErrorTakesOver) {
    CardErrorShown = 1;
    CardErrorLevel = 0;
    Step(kPadStart);
    EXPECT_EQ(StageState, kStageCardCheckAtPauseSlot);
    StageState = kStagePause;
    CardErrorLevel = 7;
    Step(0);
    EXPECT_EQ(StageState, kStageCardCheckAtPause);
    CardErrorShown = 0;
    CardErrorLevel = 0;
}

TEST(TextFormatOneTest, TheArgumentGoesInByHandAndOtherPercentsStay) {
    struct Case {
        const char* format;
        int size;
        const char* out;
    };
    const Case cases[] = {
        {"Card in slot %s is full", 64, "Card in slot A is full"},
        {"%s", 64, "A"},
        {"100% sure: %s", 64, "100% sure: A"},
        {"%d %n %x %s %s", 64, "%d %n %x A %s"},
        {"50%% off %s", 64, "50% off A"},
        {"trailing %", 64, "trailing %"},
        {"slot %s", 7, "slot A"},
        {"slot %s", 6, "slot "},
        {"", 64, ""},
    };
    for (const Case& c : cases) {
        char out[64];
        TextFormatOne(out, c.size, c.format, "A");
        EXPECT_EQ(std::string(out), c.out) << c.format;
    }
    char out[8];
    TextFormatOne(out, sizeof out, nullptr, "A");
    EXPECT_EQ(std::string(out), "");
}

} // namespace
