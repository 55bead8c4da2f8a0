// The stage game machine with a fake stage module: entering and starting a
// stage, the ways play ends (clear, miss with and without lives, restarts,
// the final chain, game over), the pause, the card messages and the states
// that only lead on.
#include "src/stage/stage_game.h"
#include "src/text/ef_message.h"

#include "platform/memory/game_alloc.h"
#include "port/console_pad.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/frontend/front_end.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/player/restart.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/stage/pause_menu.h"
#include "src/stage/stage_setup.h"
#include "src/stage/story.h"
#include "src/text/Text.h"
#include "tests/game/stage_fixture.h"
#include "tools/demodata/mcwarn_writer.h"
#include "tools/demodata/text_writer.h"

#include <cstring>
#include <vector>

namespace {

using stagetest::g_fake;
using stagetest::StageTest;
using States = std::vector<int>;

// The offset adds up as 56 bytes, then 196 per row, then 6, then 2 per mission: row 13 with
// mission 2 reads the two bytes at 56 + 2548 + 6 + 4 = 2614. The bytes are copied out because a
// 16-bit read through a cast pointer would break the aliasing rules. Neither argument is
// range-checked, so callers must stay inside the record.
std::uint16_t PlayCount(int row, int mission) {
    std::uint16_t count;
    std::memcpy(&count, SaveRecordData + 56 + 196 * row + 6 + 2 * mission, sizeof count);
    return count;
}

// Returns the first task of that name on one level, or null. The level indexes TaskLevelHeads
// unchecked.
Task* FindTask(int level, const char* name) {
    Task* first = TaskLevelHeads[level];
    Task* task = first;
    while (task) {
        // A task may carry no name, and strcmp must not be given null.
        if (task->name && std::strcmp(task->name, name) == 0) return task;
        task = task->next;
        // The walk ends at a null link as well as on coming back to the head, so a ring without a
        // match does not loop for ever.
        if (task == first) break;
    }
    return nullptr;
}

} // namespace

// --- Entering and starting ---

TEST_F(StageTest, EntryLoadsTheStageStartsItAndFadesIntoPlay) {
    MissionNumber = 2;
    StagePlayBegin();
    ASSERT_EQ(StageState, kStageEnter);

    // The trace leaves out the state the run began in: kStageEnter was current before the call and
    // is not in the expected list.
    const Trace trace = RunUntil(kStagePlay);
    // No title card: straight to the start, then the fade-in of pre-play.
    EXPECT_EQ(trace.states, (States{kStageStart, kStagePrePlay, kStagePlay}));
    EXPECT_EQ(trace.result, 0);
    EXPECT_EQ(g_fake.loads, 1);
    EXPECT_EQ(PlayCount(13, 2), 1);
    EXPECT_EQ(FadeAlpha(), 0);
    EXPECT_EQ(PadInputLive, 1);
    EXPECT_EQ(StageOver, 0);
    EXPECT_EQ(StageEnded, 0);

    // The stage's manager runs its descriptor's hook at level 2.
    Task* manager = FindTask(2, "pfo->exec.subprgmanager");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->entity, nullptr);
    // The hook may already have run on the way into play, so the test compares the count before
    // and after one more frame instead of expecting a fixed number.
    const int runs = g_fake.hookRuns;
    StageGameMachine();
    EXPECT_EQ(g_fake.hookRuns, runs + 1);
}

TEST_F(StageTest, DemoPlayAndTwoPlayerEntriesReloadWithoutCountingThePlay) {
    struct Case {
        std::uint8_t demo, twoPlayer, kind;
        int firstState;
        int counted;
    };
    // A demo that plays back is no play of the player's; a recording is.
    const Case cases[] = {
        {0, 0, 0, kStageStart, 1},
        {1, 0, 0, kStageReload, 0},
        {3, 0, 0, kStageReload, 0},
        {2, 0, 0, kStageReload, 1},
        {0, 1, 0, kStageReload, 0},
        {0, 1, 1, kStageStart, 0},  // kind 1 has the title card path
    };
    // Every nonzero demo value takes the reload path, but 1 and 3 leave the count at 0 while 2
    // raises it to 1. Two-player entries are never counted here; their kind changes just the path,
    // 0 to the reload and 1 to the start.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "demo " << int(c.demo) << " 2P " << int(c.twoPlayer) << " kind "
                                        << int(c.kind));
        // The counts add up in the record, so without this wipe the recording case would read 2,
        // its own play on top of the first row's.
        std::memset(SaveRecordData, 0, sizeof SaveRecordData);
        DemoMode = c.demo;
        TwoPlayerMode = c.twoPlayer;
        TwoPlayerKind = c.kind;
        // The state is set by hand so that a single machine call runs the entry frame and nothing
        // after it.
        StageState = kStageEnter;
        StageGameMachine();
        EXPECT_EQ(StageState, c.firstState);
        EXPECT_EQ(PlayCount(13, 0), c.counted);
        EXPECT_EQ(PadInputLive, 0);
    }
}

// The entry state stays while an intro panel shows; the play is counted and
// the module switched in once, not on every frame of the panel.
TEST_F(StageTest, AnIntroPanelHoldsTheEntryButThePlayCountsOnce) {
    auto* panel = static_cast<EfMsgText*>(MemCallocTagged(1, sizeof(EfMsgText), "test", __LINE__));
    panel->textureId = EfMsgTexIdAlloc();
    // The test hands the panel over here and does not free it itself; the pointer must be null
    // again once the start state has had its frame.
    StageIntroPanel = panel;
    StagePlayBegin();
    const Trace trace = RunUntil(kStageStart, 30);
    EXPECT_EQ(trace.states, (States{kStageStart}));
    EXPECT_EQ(PlayCount(13, 0), 1);
    StageGameMachine();
    EXPECT_EQ(StageIntroPanel, nullptr);
    EXPECT_EQ(StageState, kStagePrePlay);
}

// --- The ways play ends ---

TEST_F(StageTest, EachEndReasonLeadsPlayOnItsWay) {
    struct Case {
        const char* what;
        std::int16_t stage;
        std::uint8_t mission;
        std::int16_t lives;
        std::int16_t reason;
        States path;  // until the first frame that returns, or back in play
        int result;
        std::int16_t nextStage;  // NextStage afterwards; -1: not checked
    };
    const Case cases[] = {
        {"miss with lives left", 13, 0, 3, kEndMissed, {kStageRetryOut, kStageContinue, kStagePrePlay, kStagePlay}, 0, -1},
        {"miss on the last life", 13, 0, 0, kEndMissed, {kStageGameOverOut, kStageLeaveToMenu, kStageEnter}, -1, 0},
        {"miss in the final chain", 35, 3, 3, kEndMissed, {kStageNextOut, kStageNextStage, kStageReload}, 1, 36},
        {"miss in the final chain, other mission", 35, 0, 3, kEndMissed,
         {kStageRetryOut, kStageContinue, kStagePrePlay, kStagePlay}, 0, -1},
        {"restart point", 13, 0, 3, kEndRestartPoint,
         {kStageRestartPointOut, kStageContinue, kStagePrePlay, kStagePlay}, 0, -1},
        {"restart the stage", 13, 0, 3, kEndRestartStage, {kStageRestart, kStagePrePlay, kStagePlay}, 0, -1},
        {"restart in the final chain", 37, 0, 3, kEndRestartStage, {kStageNextOut, kStageNextStage, kStageReload}, 1,
         36},
        {"next stage", 13, 0, 3, kEndNextStage, {kStageNextOut, kStageNextStage, kStageEnter}, 1, -1},
        {"advance out of stage 34", 34, 0, 3, kEndAdvance, {kStageNextOut, kStageNextStage, kStageReload}, 1, 36},
        {"advance elsewhere reloads in place", 13, 0, 3, kEndAdvance, {kStageReloadOut, kStagePrePlay, kStagePlay}, 0,
         -1},
        {"game over", 13, 0, 3, kEndGameOver, {kStageGameOverOut, kStageLeaveToMenu, kStageEnter}, -1, -1},
        {"cleared", 13, 0, 3, kEndCleared, {kStageClearOut, kStageNextStage, kStageEnter}, 1, -1},
    };
    // A row's path stops in one of two ways: play is reached again with result 0, or a frame
    // returns nonzero, 1 to go on to another stage and -1 to go back to the menu. Stage 35 shows
    // that the mission matters too: a miss on mission 3 moves on to stage 36, while on mission 0
    // it is an ordinary retry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageNumber = c.stage;
        MissionNumber = c.mission;
        // Rows that lead into the final stages leave these two set. A leftover StageChain would
        // start the next entry in kStageReload, and a leftover NextStage would spoil the row that
        // expects it to stay 0.
        StageChain = 0;
        NextStage = 0;
        EnterPlay();
        ASSERT_EQ(StageState, kStagePlay);
        // Lives are set after the entry so that nothing in it can overwrite them. The count is of
        // lives in reserve: a miss at 0 is already game over.
        PlayerLives[0] = c.lives;
        EndReason = c.reason;
        // The machine is in kStagePlay when this is called, so the run has to leave play and come
        // back before it counts as arrived.
        const Trace trace = RunUntil(kStagePlay);
        EXPECT_EQ(trace.states, c.path);
        EXPECT_EQ(trace.result, c.result);
        // The reason must be used up on the way, or the next frame of play would end the stage
        // again.
        EXPECT_EQ(EndReason, kEndNone);
        if (c.nextStage >= 0) {
            EXPECT_EQ(NextStage, c.nextStage);
        }
        // By the time the caller is told to go on, the stage number has already been switched; the
        // caller need not copy NextStage itself.
        if (trace.result == kStageOverGoOn) {
            EXPECT_EQ(StageNumber, NextStage);
        }
        if (StageState == kStagePlay) {
            EXPECT_EQ(PadInputLive, 1);
        }
        StagePlayEnd();
    }
}

TEST_F(StageTest, TheStageLoadStartsTheRetryCountAfresh) {
    RetryCount = 3;  // left by the stage played before
    MissionNumber = 2;
    StagePlayBegin();
    RunUntil(kStagePlay);
    EXPECT_EQ(RetryCount, 0);
    StagePlayEnd();
}

// A retry stays inside the loaded stage: the single load comes from EnterPlay, and the miss adds
// one to RetryCount without touching the module.
TEST_F(StageTest, ARetryCountsAndUnloadsNothing) {
    EnterPlay();
    EndReason = kEndMissed;
    RunUntil(kStagePlay);
    EXPECT_EQ(RetryCount, 1);
    EXPECT_EQ(g_fake.frees, 0);
    // The stage is not loaded again either: only the run restarts.
    EXPECT_EQ(g_fake.loads, 1);
}

TEST_F(StageTest, LeavingTheStageUnloadsItsModuleOnce) {
    EnterPlay();
    EndReason = kEndGameOver;
    // No state on this way is -1, so the run ends on the first nonzero result and not on a state.
    const Trace trace = RunUntil(-1);
    EXPECT_EQ(trace.result, kStageBackToMenu);
    EXPECT_EQ(g_fake.frees, 1);
    EXPECT_EQ(StageState, kStageEnter);
}

TEST_F(StageTest, AClearWhoseNextStageIsItselfRestartsInPlace) {
    EnterPlay();
    // With NextStage equal to the current stage, the fade-out goes straight to pre-play. It skips
    // kStageNextStage, which would have returned a result and sent the caller through a new entry.
    NextStage = StageNumber;
    StageState = kStageNextOut;
    const Trace trace = RunUntil(kStagePrePlay);
    EXPECT_EQ(trace.states, (States{kStagePrePlay}));
    // Pre-play fades in, so the screen has to be fully black when it takes over.
    EXPECT_EQ(FadeColour, kFadeOpaqueBlack);
    EXPECT_EQ(g_fake.frees, 0);
    EXPECT_EQ(RunUntil(kStagePlay).states, (States{kStagePlay}));
}

TEST_F(StageTest, ClearingTheFinalStagesChainsThemThroughStage36) {
    struct Case {
        std::int16_t stage, next;
    };
    // The rows follow the order of play, each row's next stage being the following row's stage:
    // 36, 35, 37, 38, 34 and then out to 66.
    const Case cases[] = {{36, 35}, {35, 37}, {37, 38}, {38, 34}, {34, 66}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        StageNumber = c.stage;
        StageChain = 1;
        NextStage = 0;
        StageClearNext();
        EXPECT_EQ(StageState, kStageClearOut);
        EXPECT_EQ(NextStage, c.next);
    }
    // Repeated play goes on to the pet world instead.
    StageNumber = 13;
    // The repeat flag changes the state as well as the target: kStageNextOut is taken instead of
    // kStageClearOut.
    StageRepeat = 1;
    StageClearNext();
    EXPECT_EQ(StageState, kStageNextOut);
    EXPECT_EQ(NextStage, 90);
}

TEST_F(StageTest, TheNextStageStateCarriesScoreRingsAndTimeWithinTheChain) {
    struct Case {
        std::uint8_t chainRunning;
        std::int16_t next;
        int state;
        std::uint32_t carriedScore;
        std::int16_t carriedRings;
    };
    const Case cases[] = {
        {1, 35, kStageReload, 1234, 56},
        {0, 35, kStageReload, 0, 0},
        {1, 13, kStageEnter, 77, 77},  // outside the final stages nothing is touched
    };
    // The value 77 tells "left alone" from "set to zero". Going from 36 to 35 with the chain
    // running carries 1234 points and 56 rings; without it both carries become 0, yet StageChain
    // still ends at 1, so the stage after that one will carry. Going to 13 keeps both 77s and ends
    // the chain.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        StageNumber = 36;
        StageChain = c.chainRunning;
        NextStage = c.next;
        Score = 1234;
        PlayerRings[0] = 56;
        RestartScore = 77;
        RingsAtRestart = 77;
        StageTime = {1, 2, 3};
        StageState = kStageNextStage;
        EXPECT_EQ(StageGameMachine(), kStageOverGoOn);
        EXPECT_EQ(StageState, c.state);
        EXPECT_EQ(PrevStage, 36);
        EXPECT_EQ(StageNumber, c.next);
        EXPECT_EQ(RestartScore, c.carriedScore);
        EXPECT_EQ(RingsAtRestart, c.carriedRings);
        EXPECT_EQ(StageChain, c.state == kStageReload ? 1 : 0);
    }
}

TEST_F(StageTest, AClearInAStoryRaisesTheStoryStep) {
    StoryKind = 1;
    StoryStep = 4;
    EnterPlay();
    EndReason = kEndCleared;
    // One frame is enough: the step rises when play handles the end reason, before the clear's
    // fade-out has run.
    StageGameMachine();
    EXPECT_EQ(StoryStep, 5);
    EXPECT_EQ(StoryAdvance, 1);
}

// --- Pause ---

TEST_F(StageTest, APausePressOpensThePauseMenuWithFiveOrSixItems) {
    struct Case {
        const char* what;
        std::uint8_t twoPlayer;
        std::int16_t stage;
        std::int16_t lives1, lives2;
        int items;
    };
    const Case cases[] = {
        {"one player", 0, 13, 3, 0, 6},
        {"player 1 out of lives", 0, 13, 0, 4, 5},
        {"two players, player 2 out of lives", 1, 13, 3, 0, 5},
        {"two players with lives", 1, 13, 3, 2, 6},
    };
    // Only the lives of players who take part count. In one-player play 3 and 0 give six items,
    // but the same numbers with two players give five, and player 1 at 0 gives five even though
    // player 2 has 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoPlayerMode = c.twoPlayer;
        // Kind 0 would send a two-player entry through kStageReload; kind 1 takes the same start
        // path as one-player play.
        TwoPlayerKind = 1;
        StageNumber = c.stage;
        EnterPlay();
        ASSERT_EQ(StageState, kStagePlay);
        PlayerLives[0] = c.lives1;
        PlayerLives[1] = c.lives2;
        PressOnPad1(kPadStart);
        StageGameMachine();
        // The button is let go after one frame so that the next case does not begin with the pause
        // button held.
        PressOnPad1(0);
        EXPECT_EQ(StageState, kStagePause);
        EXPECT_EQ(PausedBy, 1);
        EXPECT_EQ(PauseItemCount, c.items);
        EXPECT_EQ(PauseMenuLevel, 1);
        EXPECT_EQ(PauseCursor, 0);
        StagePlayEnd();
    }
}

TEST_F(StageTest, AMiniEventThatCannotLoadLeavesThePauseOpen) {
    // The story's stage 60 with the hero has a mini event due; this fixture
    // has no mini event files, so none starts, and play must stay pausable.
    PlayerWork work{};
    work.characterId = 0;
    PlayerWorks[0] = &work;
    StageNumber = 60;
    StoryKind = 1;
    StoryAdvance = 1;
    // This makes sure an event really is due; otherwise finding none started below would prove
    // nothing.
    ASSERT_EQ(MiniEventCheck(), 1);
    EnterPlay();
    ASSERT_EQ(StageState, kStagePlay);
    EXPECT_EQ(MiniEventStarted, 0);
    PressOnPad1(kPadStart);
    StageGameMachine();
    PressOnPad1(0);
    EXPECT_EQ(StageState, kStagePause);
    StagePlayEnd();
    // The work block lives on this test's stack, so the global pointer must be cleared before the
    // function returns.
    PlayerWorks[0] = nullptr;
    StoryKind = 0;
    StoryAdvance = 0;
}

// --- Card messages ---

TEST_F(StageTest, CardTroubleDuringPlayOpensTheCardMessages) {
    struct Case {
        const char* what;
        std::uint8_t status, shown, level;
        int state;
        std::uint8_t pausedBy;
    };
    const Case cases[] = {
        {"write failed", 255, 0, 0, kStageCardStatusShown, 3},
        {"error pending, card idle", 0, 1, 0, kStageCardCheckAtPauseSlot, 3},
        {"the other error text", 0, 0, 7, kStageCardCheckAtPause, 3},
        {"error pending while writing", 1, 0, 4, kStageCardError, 3},
        {"writing, nothing wrong", 1, 0, 0, kStagePlay, 0},
    };
    // Status and error fields are judged together. Status 1 alone lets play run on, but with level
    // 4 it opens kStageCardError. With status 0, the shown flag picks the slot check and level 7
    // picks the other check. Status 255 needs neither field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnterPlay();
        CardStatus = c.status;
        CardErrorShown = c.shown;
        CardErrorLevel = c.level;
        StageGameMachine();
        EXPECT_EQ(StageState, c.state);
        EXPECT_EQ(PausedBy, c.pausedBy);
        StagePlayEnd();
        // These globals outlive StagePlayEnd here, and left set they would open a card message in
        // the next case's play.
        CardStatus = CardErrorShown = CardErrorLevel = 0;
        PausedBy = 0;
    }
}

TEST_F(StageTest, TheCardStatusMessageClosesWhenItsTimeIsUp) {
    EnterPlay();
    CardStatus = 255;
    StageGameMachine();
    ASSERT_EQ(StageState, kStageCardStatusShown);
    // The timer counts frames: at 2 the first frame still shows the message and the second closes
    // it, so a value of 1 closes it on the very next frame.
    CardMessageTimer = 2;
    StageGameMachine();
    EXPECT_EQ(StageState, kStageCardStatusShown);
    StageGameMachine();
    EXPECT_EQ(StageState, kStagePlay);
    EXPECT_EQ(CardStatus, 0);
    EXPECT_EQ(PausedBy, 0);
}

// The card status message says what went wrong in the demo data's words: a
// failed write (status 255) that the game could not be saved and goes on,
// a failed read (254) that the save is damaged; the window then closes by
// its timer.
TEST_F(StageTest, TheCardStatusMessageSaysAFailedSaveInWords) {
    demodata::Bytes file = demodata::TextFileRaw(demodata::McWarnTexts(""));
    char* const savedText = WarningTextLoaded;
    const std::size_t savedSize = WarningTextSize;
    // The game's text pointer borrows this local buffer, so the old pointer and size are put back
    // before the buffer goes out of scope.
    WarningTextLoaded = reinterpret_cast<char*>(file.data());
    WarningTextSize = file.size();
    struct Case {
        std::uint8_t status;
        const char* text;
    } const cases[] = {{255, "The game could not be saved.\nPlay goes on."},
                       {254, "The save data is damaged."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EnterPlay();
        CardStatus = c.status;
        StageGameMachine();
        ASSERT_EQ(StageState, kStageCardStatusShown);
        EXPECT_STREQ(CardMessageText, c.text);
        CardMessageTimer = 1;
        StageGameMachine();
        EXPECT_EQ(StageState, kStagePlay) << "play goes on";
        StagePlayEnd();
        CardStatus = 0;
        PausedBy = 0;
    }
    WarningTextLoaded = savedText;
    WarningTextSize = savedSize;
}

// A negative save slot is no slot at all, whatever its value: the card states
// close their message instead of asking the card about the slot.
TEST_F(StageTest, ANegativeSaveSlotCountsAsNoSlotInTheCardStates) {
    const int states[] = {kStageCardCheck, kStageCardError, kStageCardCheckAtPause, kStageCardCheckAtPauseSlot};
    const std::int32_t slots[] = {-1, -2, -7};
    for (int state : states) {
        for (std::int32_t slot : slots) {
            SCOPED_TRACE(testing::Message() << "state " << state << " slot " << slot);
            SaveSlot = slot;
            CardErrorShown = 1;
            // Level 5 is high enough that kStageCardError would write the game again if the slot
            // were fine, so ending in play shows that the slot is looked at first.
            CardErrorLevel = 5;
            PausedBy = 3;
            StageState = static_cast<std::int16_t>(state);
            StageGameMachine();
            EXPECT_EQ(StageState, kStagePlay);
            EXPECT_EQ(CardErrorShown, 0);
            EXPECT_EQ(CardErrorLevel, 0);
            // The slot keeps its exact value; -2 and -7 are not turned into -1.
            EXPECT_EQ(SaveSlot, slot);
        }
    }
}

TEST_F(StageTest, AFineSlotEndsTheCardErrorOrWritesAgain) {
    SaveSlot = 0;
    // An error level below 4 with the slot fine: the message just closes.
    CardErrorLevel = 2;
    StageState = kStageCardError;
    StageGameMachine();
    EXPECT_EQ(StageState, kStagePlay);

    // At 4 and above the game is written again and the card waited for.
    CardErrorLevel = 4;
    StageState = kStageCardError;
    StageGameMachine();
    EXPECT_EQ(StageState, kStageCardWait);
    EXPECT_EQ(CardErrorLevel, 0);
    // The test plays the card's part here: status 0 stands for a finished write, which lets the
    // wait state return to play.
    CardStatus = 0;
    StageGameMachine();
    EXPECT_EQ(StageState, kStagePlay);
}

TEST_F(StageTest, TheCardCloseButtonsSwitchSavingOff) {
    EnterPlay();
    SaveSlot = 1;
    CardErrorShown = 1;
    StageState = kStageCardCheckAtPauseSlot;
    PressOnPad1(kPadA);
    StageGameMachine();
    EXPECT_EQ(StageState, kStagePlay);
    // The slot becomes -2, not -1. Being negative, it makes later card checks close their message
    // without asking the card.
    EXPECT_EQ(SaveSlot, -2);
    EXPECT_EQ(CardErrorShown, 0);
}

TEST_F(StageTest, TheTitleCardsCardMessagesReturnToTheTitleCard) {
    // The same two endings as in play, no slot and time up, must lead back to kStageTitleCard,
    // since the stage has not started yet and kStagePlay would skip its start.
    SaveSlot = -1;
    CardErrorShown = 1;
    StageState = kStageTitleCardCheck;
    StageGameMachine();
    EXPECT_EQ(StageState, kStageTitleCard);
    EXPECT_EQ(CardErrorShown, 0);

    CardStatus = 255;
    CardMessageTimer = 1;
    StageState = kStageTitleCardStatusShown;
    StageGameMachine();
    EXPECT_EQ(StageState, kStageTitleCard);
    EXPECT_EQ(CardStatus, 0);
}

// --- States that only lead on ---

TEST_F(StageTest, UnusedStatesGoToTheNextStageAndIdleStatesStay) {
    // The list mixes gaps between real states with values outside their range, 200 and -3, so the
    // machine needs a fallback for any number and not just for the gaps.
    const std::int16_t unused[] = {4, 6, 27, 28, 33, 34, 51, 200, -3};
    for (std::int16_t state : unused) {
        SCOPED_TRACE(state);
        StageState = state;
        EXPECT_EQ(StageGameMachine(), 0);
        EXPECT_EQ(StageState, kStageNextStage);
    }
    for (std::int16_t state : {kStageIdle48, kStageIdle49, kStageIdle50}) {
        StageState = state;
        EXPECT_EQ(StageGameMachine(), 0);
        EXPECT_EQ(StageState, state);
    }
}
