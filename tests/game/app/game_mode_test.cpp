// The game-mode machine with small fake modules: each module mode's load and
// run, the hook results and the mode that follows, the way to the front end,
// the attract loop and its boot logos, the emblem check and the stage modes.
#include "src/app/game_mode.h"

#include "platform/crt/crt_rand.h"
#include "port/loading_jobs.h"
#include "src/app/main_gc.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/texture.h"
#include "src/frontend/front_end.h"
#include "src/save/save_record.h"
#include "src/stage/stage_game.h"
#include "src/stage/stage_setup.h"
#include "src/stage/story.h"
#include "tests/game/menu_pads.h"
#include "tests/game/module_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The fakes are lambdas without captures, stored as plain function pointers, so they can only
// reach their log through a global. Tests clear it between two calls of the machine to see what
// one call did.
std::vector<std::string> g_calls;
// Shared by all the fake hooks; a test sets it before the call that runs the hook, not before the
// one that loads the module.
int g_hookResult;

// One fake module per mode screen: load, free, prolog and epilog are recorded
// with the module's name; the hook records itself and returns g_hookResult.
#define FAKE_MODULE(var, label, kind)                                                                          \
    ModuleDescriptor var = {{'F', 'A', 'K', 'E', ' ', ' ', ' ', ' '},                                          \
                            kind,                                                                              \
                            [] { g_calls.push_back(label ".load"); },                                          \
                            [] { g_calls.push_back(label ".free"); },                                          \
                            {.frame = [] {                                                                     \
                                 g_calls.push_back(label ".hook");                                             \
                                 return g_hookResult;                                                          \
                             }}};
// The label becomes the prefix in the log, so loading g_front is recorded as "ADVERTISE.load" and
// running it as "ADVERTISE.hook".
FAKE_MODULE(g_front, "ADVERTISE", kModuleKindFrontEnd)
FAKE_MODULE(g_event, "EVENT", kModuleKindEvent)
FAKE_MODULE(g_ending, "ENDING", kModuleKindEnding)
FAKE_MODULE(g_emblem, "EMBLEMGET", kModuleKindEmblem)
FAKE_MODULE(g_cardWarn, "MCWARN", kModuleKindScreen)
FAKE_MODULE(g_logos, "OTHERPRINT", kModuleKindEnding)
#undef FAKE_MODULE

#define FAKE_ROW(name, var)                                                                                    \
    {name, [] { ModuleDescriptorSet(&var); }, [] { g_calls.push_back(name ".epilog"); }}
const ModuleEntry kFakeRows[] = {
    FAKE_ROW("ADVERTISE", g_front), FAKE_ROW("EVENT", g_event),   FAKE_ROW("ENDING", g_ending),
    FAKE_ROW("EMBLEMGET", g_emblem), FAKE_ROW("MCWARN", g_cardWarn), FAKE_ROW("OTHERPRINT", g_logos),
};
#undef FAKE_ROW

// The same names as in kFakeRows. A module needs both its row and its stub to be switched in, and
// the tests for missing modules take away one or the other.
const char* const kFakeModules[] = {"ADVERTISE", "EVENT", "ENDING", "EMBLEMGET", "MCWARN", "OTHERPRINT"};

class GameModeTest : public ModuleFixture {
protected:
    GameModeTest() : ModuleFixture(kFakeRows, static_cast<int>(std::size(kFakeRows))) {}
    void SetUp() override {
        ModuleFixture::SetUp();
        for (const char* module : kFakeModules) PutStub(module);
    }
    // The machine keeps its state in globals that outlive a case, so looping tests call this at
    // the start of each case. StageNumber, StageState and PadInputLive are not covered; tests that
    // change them put them back at their end.
    void ResetState() override {
        g_calls.clear();
        g_hookResult = 0;
        ForgetModules();
        GameMode = NextGameMode = ReturnGameMode = 0;
        FrontEndReturn = AttractLoop = TitleReturnKind = FrontEndOrigin = FrontEndLeft = LogoKind = 0;
        MenuReturn = FrontEndPasses = ModuleJustLoaded = ClearSaveRequest = LoadingTipsResetRequest = 0;
        StageChain = StageRepeat = TwoPlayerMode = DemoMode = 0;
        StoryKind = StoryStep = StoryStepLast = StoryAdvance = 0;
        QuitLatch = 0;
        CardErrorLevel = 0;
        LoadingTipsVisible = 0;
        LoadingTipTimer = 0;
        EmblemCount = 0;
        std::memset(SaveRecordData, 0, sizeof SaveRecordData);
        // No pending choice: the valid flag is 0 and the value is -2, which is also what a choice
        // is set to once it has been taken.
        SelectedCharacter = {0, -2};
        Player1Character = 0;
    }
};

// Builds strings from the literals, so that EXPECT_EQ compares text and not pointers, and prints
// both lists on a failure.
std::vector<std::string> Calls(std::initializer_list<const char*> calls) { return {calls.begin(), calls.end()}; }

} // namespace

// --- Module modes ---

TEST_F(GameModeTest, ModuleModesLoadThenRunTheHookUntilItReportsDoneOrAbort) {
    // The flags start at 7; 7 expected means the mode left the flag alone.
    struct Case {
        const char* what;
        // The mode that loads the module; the mode that runs its hook is the next number, so 7
        // loads the event and 8 runs it.
        int loadMode;
        const char* module;
        int hook;
        std::uint8_t demoMode;
        std::uint8_t frontEndReturn;
        int modeAfter;
        // What the machine returns from the call that runs the hook. It can be 1 without QuitLatch
        // moving, as the latch is set elsewhere.
        int result;
        // Whether the call ends with free and epilog. This is separate from the mode: an aborted
        // card warning is unloaded while GameMode stays at its run mode, 20.
        bool unloaded;
        int attractLoop;
        int titleReturnKind;
        int menuReturn;
        int quitLatch;
        int cardErrorLevel;
    };
    // The row "event done" traced: mode 7 loads and moves to 8, the hook returns 1, the module is
    // unloaded and GameMode becomes 12, taken from NextGameMode. AttractLoop drops from 7 to 0,
    // while TitleReturnKind, MenuReturn and CardErrorLevel keep their 7.
    const Case cases[] = {
        {"event aborted", 7, "EVENT", -2, 0, 0, 2, 0, true, 0, 1, 0, 0, 7},
        {"event aborted in demo play", 7, "EVENT", -2, 1, 0, 2, 1, true, 7, 7, 7, 0, 7},
        {"event done", 7, "EVENT", 1, 0, 0, 12, 0, true, 0, 7, 7, 0, 7},
        {"event done (-1)", 7, "EVENT", -1, 0, 0, 12, 0, true, 0, 7, 7, 0, 7},
        {"event stays", 7, "EVENT", 0, 0, 0, 8, 0, false, 7, 7, 7, 0, 7},
        {"event ignores 2", 7, "EVENT", 2, 0, 0, 8, 0, false, 7, 7, 7, 0, 7},
        {"event ignores -4", 7, "EVENT", -4, 0, 0, 8, 0, false, 7, 7, 7, 0, 7},
        {"ending aborted", 15, "ENDING", -2, 0, 0, 2, 0, true, 0, 1, 0, 0, 7},
        {"ending done", 15, "ENDING", 1, 0, 0, 12, 0, true, 1, 7, 0, 0, 7},
        {"ending ignores -3", 15, "ENDING", -3, 0, 0, 16, 0, false, 7, 7, 7, 0, 7},
        {"emblems aborted", 17, "EMBLEMGET", -2, 0, 0, 2, 0, true, 0, 1, 0, 0, 7},
        {"emblems done", 17, "EMBLEMGET", -1, 0, 0, 19, 0, true, 7, 7, 7, 0, 7},
        {"card warning aborted", 19, "MCWARN", -2, 0, 0, 20, 1, true, 7, 7, 7, 0, 0},
        {"card warning done", 19, "MCWARN", 1, 0, 0, 1, 0, true, 7, 7, 7, 0, 0},
        {"card warning ignores -3", 19, "MCWARN", -3, 0, 0, 20, 0, false, 7, 7, 7, 0, 7},
        {"second card warning aborted", 23, "MCWARN", -2, 0, 0, 24, 1, true, 7, 7, 7, 0, 0},
        {"second card warning done", 23, "MCWARN", -1, 0, 0, 25, 0, true, 7, 7, 7, 0, 0},
        {"logos aborted", 21, "OTHERPRINT", -2, 0, 0, 2, 1, true, 7, 7, 7, 0, 7},
        {"logos aborted (-3)", 21, "OTHERPRINT", -3, 0, 0, 2, 1, true, 7, 7, 7, 0, 7},
        {"logos done", 21, "OTHERPRINT", 1, 0, 0, 19, 0, true, 7, 7, 7, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        // Two different values, so that modeAfter tells which of the two a mode followed: a
        // finished event or ending goes to 12, finished emblems or logos go to 19.
        NextGameMode = 12;
        ReturnGameMode = 19;
        DemoMode = c.demoMode;
        FrontEndReturn = c.frontEndReturn;
        AttractLoop = 7;
        TitleReturnKind = 7;
        MenuReturn = 7;
        CardErrorLevel = 7;
        FrontEndPasses = 5;
        LoadingTipsVisible = 1;

        GameMode = c.loadMode;
        // The loading call does not run the hook yet; the log holds the load alone, and the hook
        // comes with the next call.
        EXPECT_EQ(GameModeMachine(), 0);
        EXPECT_EQ(GameMode, c.loadMode + 1);
        EXPECT_EQ(ModuleJustLoaded, 1);
        EXPECT_EQ(ModuleUseHeap, c.loadMode == 7 ? 1 : 0);
        const std::string m = c.module;
        EXPECT_EQ(g_calls, std::vector<std::string>{m + ".load"});

        g_calls.clear();
        g_hookResult = c.hook;
        EXPECT_EQ(GameModeMachine(), c.result);
        EXPECT_EQ(ModuleJustLoaded, 0);
        EXPECT_EQ(GameMode, c.modeAfter);
        // The order counts: the hook is the module's own code, so free and epilog may only follow
        // once it has returned its result.
        std::vector<std::string> expected{m + ".hook"};
        if (c.unloaded) {
            expected.push_back(m + ".free");
            expected.push_back(m + ".epilog");
        }
        EXPECT_EQ(g_calls, expected);
        EXPECT_EQ(CurrentModuleEntry == nullptr, c.unloaded);
        EXPECT_EQ(AttractLoop, c.attractLoop);
        EXPECT_EQ(TitleReturnKind, c.titleReturnKind);
        EXPECT_EQ(MenuReturn, c.menuReturn);
        EXPECT_EQ(QuitLatch, c.quitLatch);
        EXPECT_EQ(CardErrorLevel, c.cardErrorLevel);
        if (c.loadMode == 7 && c.hook == 1) {
            EXPECT_EQ(LoadingTipsVisible, 0);
        }
        // The count was 5 and starts again at 0 when the ending is done, so the next counted
        // return in the attract loop shows the logos.
        if (c.loadMode == 15 && c.hook == 1) {
            EXPECT_EQ(FrontEndPasses, 0);
        }
        // Cases whose hook result is ignored leave their module loaded; it has to go before the
        // next case loads its own.
        if (CurrentModuleEntry) ModuleUnload();
    }
}

TEST_F(GameModeTest, FrontEndResults) {
    const struct {
        const char* what;
        int hook;
        // Decides where a finished front end leads: with 0 it goes on to NextGameMode, here 7, and
        // with 1 it goes back to 13 to be loaded again.
        std::uint8_t frontEndReturn;
        int modeAfter;
        int quitLatch;
        // Set by the quit result alone; an abort and a normal end leave it at 0.
        int frontEndLeft;
    } cases[] = {
        {"aborted", -2, 0, 2, 0, 0},
        {"quit", -1, 0, 14, 1, 1},
        {"done", 1, 0, 7, 0, 0},
        {"done, back to the front end", 1, 1, 13, 0, 0},
        {"stays", 0, 0, 14, 0, 0},
        {"ignores 2", 2, 0, 14, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        GameMode = 13;
        NextGameMode = 7;
        EXPECT_EQ(GameModeMachine(), 0);
        ASSERT_EQ(GameMode, 14);
        EXPECT_EQ(g_calls, Calls({"ADVERTISE.load"}));
        g_calls.clear();
        // Set after the loading call, so that what is checked below comes from the call that runs
        // the hook.
        FrontEndReturn = c.frontEndReturn;
        TitleReturnKind = 7;
        g_hookResult = c.hook;
        // A quit request is the front end's own; the machine does not report it.
        EXPECT_EQ(GameModeMachine(), 0);
        EXPECT_EQ(GameMode, c.modeAfter);
        EXPECT_EQ(QuitLatch, c.quitLatch);
        EXPECT_EQ(FrontEndLeft, c.frontEndLeft);
        // Results -2, -1 and 1 unload the module. After a quit GameMode still stands at 14
        // although no module is loaded any more.
        EXPECT_EQ(CurrentModuleEntry == nullptr, c.hook == -2 || c.hook == -1 || c.hook == 1);
        if (c.hook == -2) {
            EXPECT_EQ(TitleReturnKind, 1);
        }
        // The request to come back is used up when it is followed; left at 1 it would send a later
        // end of the front end back as well.
        if (c.hook == 1) {
            EXPECT_EQ(FrontEndReturn, 0);
        }
        if (CurrentModuleEntry) ModuleUnload();
    }
}

// Counts by searching again one character after each hit, so overlapping hits count too: "aa" is
// found twice in "aaa". The tests use it to show that a message was printed once and not once per
// frame.
std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Without the front end there is nothing to go back to: the machine says so
// once and rests, calling nothing.
TEST_F(GameModeTest, WithoutTheFrontEndTheMachineSaysSoOnceAndRests) {
    // C++ has no arrays of length zero, so there is one blank row and the count passed below is 0.
    static const ModuleEntry kNoRows[1] = {};
    ModuleTableUse(kNoRows, 0); // a table with no rows at all
    testing::internal::CaptureStderr();
    GameMode = 13;
    // The first call finds the module missing; the other four show that the resting mode neither
    // changes nor repeats the message.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(GameModeMachine(), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(GameMode, kModeIdle3);
    EXPECT_EQ(Occurrences(log, "\"ADVERTISE\" is missing"), 1u) << log;
    EXPECT_TRUE(g_calls.empty());
}

// A mode whose module cannot be switched in (its stub is gone, or it has no
// row) neither waits for good nor runs (or frees) the previous module: it
// says so once and counts as done, so the game goes on where the module would
// have led (the event as played, the emblems as shown, the logos as seen).
TEST_F(GameModeTest, AModeWhoseModuleIsMissingSaysSoOnceAndCountsAsDone) {
    // Only the ADVERTISE row, so the front end can still run first while the module under test has
    // no row.
    static const ModuleEntry kFrontEndOnly[] = {kFakeRows[0]};
    const struct {
        const char* module;
        int loadMode;
        // Chooses how the module is missing: true keeps the row and removes the stub, false keeps
        // the stub and uses the table with the front end alone.
        bool row; // false: the table has no row for it
        int next; // the mode a done module leads to
    } cases[] = {
        {"EVENT", kModeEventLoad, true, kModeStageEntry},
        {"ENDING", kModeEndingLoad, true, kModeStageEntry},
        {"EMBLEMGET", kModeEmblemLoad, true, kModeFrontEndEnter},
        {"MCWARN", kModeCardWarnLoad, true, kModeFrontEndCheck},
        {"MCWARN", kModeCardWarn2Load, true, kModeFrontEndCheck2},
        {"OTHERPRINT", kModeLogosLoad, true, kModeFrontEndEnter},
        {"EVENT", kModeEventLoad, false, kModeStageEntry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.module << (c.row ? "" : " (no row)"));
        ResetState();
        // The case before may have removed a stub, so all of them are put back first.
        for (const char* module : kFakeModules) PutStub(module);
        if (c.row) RemoveStub(c.module);
        else ModuleTableUse(kFrontEndOnly, 1);
        // The front end ran before and was switched out: its descriptor stays current.
        GameMode = kModeFrontEndEnter;
        // Loads the front end; the call after it runs the hook with result 1, which unloads it and
        // moves on to c.loadMode. AttractLoop is 0 after the reset, so no logos come in between.
        GameModeMachine();
        g_hookResult = 1;
        NextGameMode = c.loadMode;
        GameModeMachine();
        ASSERT_EQ(GameMode, c.loadMode);
        g_calls.clear();
        // With 0 a hook that did run would keep its mode, so reaching c.next can only come from
        // the handling of the missing module.
        g_hookResult = 0;
        // Both are set because the modes differ: event and ending go on to NextGameMode, emblems
        // and logos to ReturnGameMode, and the card warnings to a check mode of their own.
        NextGameMode = kModeStageEntry;
        ReturnGameMode = kModeFrontEndEnter;

        testing::internal::CaptureStderr();
        GameModeMachine();
        // One call is enough to leave the load mode; the second call brings the machine to the
        // mode that a finished module leads to.
        EXPECT_NE(GameMode, c.loadMode);
        GameModeMachine();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(GameMode, c.next);
        EXPECT_TRUE(g_calls.empty()) << "no hook, and no free of the module before";
        // The log covers both calls, so a message repeated in the second frame would show up as 2.
        EXPECT_EQ(Occurrences(log, "\"" + std::string(c.module) + "\" is missing"), 1u) << log;
        if (CurrentModuleEntry) ModuleUnload();
        // The last case swapped the table; the six rows go back for whatever runs next.
        ModuleTableUse(kFakeRows, static_cast<int>(std::size(kFakeRows)));
    }
}

// A stage whose module is not built (a story step or a menu naming it) is not
// entered: the machine says so and goes back to the front end, which reopens
// the menu of its route; a demo or the attract loop ends with it.
TEST_F(GameModeTest, AStageThatIsNotBuiltSendsTheGameBackToTheMenu) {
    // Both ways into a stage are tried, from outside and within the chain, as each has to find out
    // that the stage's module is missing.
    for (const int mode : {kModeStageEntry, kModeStageEntryChain}) {
        SCOPED_TRACE(mode);
        ResetState();
        GameMode = mode;
        StageNumber = 4; // no row in this table
        DemoMode = 1;
        AttractLoop = 1;
        testing::internal::CaptureStderr();
        GameModeMachine();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(GameMode, kModeToFrontEnd);
        EXPECT_EQ(DemoMode, 0);
        EXPECT_EQ(AttractLoop, 0);
        EXPECT_EQ(Occurrences(log, "stage 4 is not built"), 1u) << log;
        EXPECT_TRUE(g_calls.empty());
    }
    StageNumber = 0;
}

// --- The way to the front end ---

TEST_F(GameModeTest, FromModeZeroTheFrontEndRunsOnTheThirdFrame) {
    SelectedCharacter = {1, 5};
    Player1Character = 3;
    // The three calls lead from 0 to 2, from 2 to 13 and from 13 to 14. The pending character 5 is
    // taken in the first of them, replacing 3, and its value goes to -2 so that it is not taken
    // twice.
    GameModeMachine();
    EXPECT_EQ(GameMode, 2);
    EXPECT_EQ(Player1Character, 5);
    EXPECT_EQ(SelectedCharacter.value, -2);
    GameModeMachine();
    EXPECT_EQ(GameMode, 13);
    GameModeMachine();
    EXPECT_EQ(GameMode, 14);
    EXPECT_EQ(AttractLoop, 1);
    EXPECT_EQ(StoryAdvance, 1);
    EXPECT_EQ(g_calls, Calls({"ADVERTISE.load"}));
}

TEST_F(GameModeTest, CharacterSelectInitTakesAPendingChoiceOnceAndSeeds) {
    const struct {
        // The flag has to be exactly 1 and the value other than -2 for the choice to count, so {0,
        // 4} and {2, 6} are both refused.
        PendingCharacter pending;
        int character;
    } cases[] = {
        {{1, 4}, 4},
        {{1, -2}, 0},
        {{0, 4}, 0}, // not valid
        {{2, 6}, 0},
    };
    for (const auto& c : cases) {
        SelectedCharacter = c.pending;
        // A value that no case expects: a refused choice has to set the character to 0, not leave
        // the old one standing.
        Player1Character = 7;
        CharacterSelectInit();
        EXPECT_EQ(Player1Character, c.character);
        // Only a choice that was taken is wiped to -2. A refused one stays as it was, so {2, 6}
        // still holds 6 afterwards.
        const int left = c.character == 4 ? -2 : c.pending.value;
        EXPECT_EQ(SelectedCharacter.value, left);
        // The first draw after the call has to equal the first draw after seeding by hand, which
        // shows both the seed and that the call draws nothing after seeding.
        const int drawn = platform::crt::Rand();
        platform::crt::Srand(0xDEAD0CABu);
        EXPECT_EQ(drawn, platform::crt::Rand());
    }
}

TEST_F(GameModeTest, FrontEndCheckModesAndIdleModes) {
    // Modes 1 and 25 behave alike: FrontEndReturn 0 leads to 2 and keeps AttractLoop, 1 leads to
    // 13 and clears it. The other four stay where they are, even with the flag set.
    const struct {
        int mode;
        std::uint8_t frontEndReturn;
        int modeAfter;
        int attractLoop;
    } cases[] = {
        {1, 0, 2, 1}, {1, 1, 13, 0}, {25, 0, 2, 1}, {25, 1, 13, 0},
        {3, 1, 3, 1}, {11, 1, 11, 1}, {26, 1, 26, 1}, {-1, 1, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        GameMode = c.mode;
        FrontEndReturn = c.frontEndReturn;
        AttractLoop = 1;
        EXPECT_EQ(GameModeMachine(), 0);
        EXPECT_EQ(GameMode, c.modeAfter);
        EXPECT_EQ(AttractLoop, c.attractLoop);
    }
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(GameModeTest, TheAttractLoopShowsTheLogosOnEveryThirdReturn) {
    // Passes 0, 3 and 6 go to the logos; 1, 2, 4, 5 and 7 load the front end. With 3, for example,
    // the count becomes 4 and GameMode 21.
    for (int passes = 0; passes <= 7; ++passes) {
        SCOPED_TRACE(passes);
        ResetState();
        AttractLoop = 1;
        FrontEndPasses = passes;
        GameMode = 13;
        GameModeMachine();
        // The pass is counted on both paths; if the logos did not count, the return from them
        // would find the same number and show them again for good.
        EXPECT_EQ(FrontEndPasses, passes + 1);
        if (passes % 3 == 0) {
            EXPECT_EQ(GameMode, 21);
            // The logos leave through one of these two modes, and both lead back to the front end
            // that they were put in front of.
            EXPECT_EQ(NextGameMode, 13);
            EXPECT_EQ(ReturnGameMode, 13);
            EXPECT_EQ(LogoKind, 1);
            EXPECT_TRUE(g_calls.empty());
        } else {
            EXPECT_EQ(GameMode, 14);
            EXPECT_EQ(g_calls, Calls({"ADVERTISE.load"}));
            ModuleUnload();
        }
    }
    // Re-entered from a menu: no logos, and the pass is not counted.
    ResetState();
    AttractLoop = 1;
    MenuReturn = 1;
    // 3 is a count that would show the logos, so mode 14 and an unchanged count can only come from
    // MenuReturn.
    FrontEndPasses = 3;
    GameMode = 13;
    GameModeMachine();
    EXPECT_EQ(GameMode, 14);
    EXPECT_EQ(FrontEndPasses, 3);
}

TEST_F(GameModeTest, FrontEndEntryResetsTheStoryAndHonoursItsRequests) {
    StoryKind = 4;
    StoryStep = 9;
    StoryStepLast = 8;
    ClearSaveRequest = 1;
    // Marks the first and the last byte of the record, so that a clear which stops short at either
    // end is noticed.
    SaveRecordData[0] = 0x55;
    SaveRecordData[kSaveRecordSize - 1] = 0x66;
    AttractLoop = 1;
    // 1 does not divide by three, so the logos do not step in and the entry runs through to the
    // module load.
    FrontEndPasses = 1;
    LoadingTipsResetRequest = 1;
    LoadingTipTimer = 50;
    // Without the front end's stub no loading job runs, so the loading
    // screen does not move the tip timer on after its reset.
    RemoveStub("ADVERTISE");
    GameMode = 13;
    GameModeMachine();
    EXPECT_EQ(GameMode, kModeIdle3) << "no front end to run";
    EXPECT_EQ(ClearSaveRequest, 0);
    EXPECT_EQ(SaveRecordData[0], 0);
    EXPECT_EQ(SaveRecordData[kSaveRecordSize - 1], 0);
    // Clearing the bytes is not all: the record's state is set to 0xFF along with them.
    EXPECT_EQ(SaveRecordState, 0xFF);
    EXPECT_EQ(LoadingTipsResetRequest, 0);
    EXPECT_EQ(LoadingTipsVisible, 1);
    EXPECT_EQ(LoadingTipTimer, 0);
    EXPECT_EQ(StoryKind, 0);
    EXPECT_EQ(StoryStep, 0);
    EXPECT_EQ(StoryStepLast, 0);
    EXPECT_EQ(StoryAdvance, 1);
    EXPECT_EQ(TitleReturnKind, 0);
}

// --- Emblem results ---

TEST_F(GameModeTest, EmblemGetCheckInterposesTheEmblemsOrTheLogos) {
    const struct {
        const char* what;
        // The logo path needs origin 6 and two-player play together; the last row has origin 6
        // alone and nothing is put in between.
        std::uint8_t origin;
        std::uint8_t twoPlayer;
        std::uint8_t storyKind;
        // Compared with EmblemCount, which the reset has set to 0: a saved 3 counts as moved, a
        // saved 0 as unchanged.
        std::uint8_t savedCount;
        int modeAfter;
        // Where the game goes on after the screen put in between. For the emblems it is the mode
        // that was about to run, 2; for the logos it is 13.
        int returnMode;
        int logoKind;
    } cases[] = {
        {"emblem count moved", 0, 0, 0, 3, 17, 2, 0},
        {"emblem count moved on the last script", 0, 0, 15, 3, 2, 0, 0},
        {"emblem count unchanged", 0, 0, 0, 0, 2, 0, 0},
        {"two-player path", 6, 1, 0, 3, 21, 13, 2},
        {"origin 6 in one-player play", 6, 0, 0, 3, 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        GameMode = 2;
        FrontEndOrigin = c.origin;
        TwoPlayerMode = c.twoPlayer;
        StoryKind = c.storyKind;
        SaveRecordData[kSaveRecordEmblemCount] = c.savedCount;
        AttractLoop = 1;
        EmblemGetCheck();
        EXPECT_EQ(GameMode, c.modeAfter);
        EXPECT_EQ(ReturnGameMode, c.returnMode);
        EXPECT_EQ(LogoKind, c.logoKind);
        // Only the two-player path ends the attract loop; the emblems leave it running.
        EXPECT_EQ(AttractLoop, c.logoKind == 2 ? 0 : 1);
    }
}

TEST_F(GameModeTest, EventEndChecksTheEmblemsOnlyAfterStoryThree) {
    for (int story : {3, 2}) {
        SCOPED_TRACE(story);
        ResetState();
        StoryKind = static_cast<std::uint8_t>(story);
        // Differs from the EmblemCount of 0 in both cases, so only the story decides. After story
        // 3 GameMode becomes 17 and the 12 it was heading for is kept in ReturnGameMode; after
        // story 2 it goes straight to 12.
        SaveRecordData[kSaveRecordEmblemCount] = 1;
        NextGameMode = 12;
        GameMode = 7;
        GameModeMachine();
        g_hookResult = 1;
        GameModeMachine();
        EXPECT_EQ(GameMode, story == 3 ? 17 : 12);
        EXPECT_EQ(ReturnGameMode, story == 3 ? 12 : 0);
    }
}

// --- Stage modes ---

TEST_F(GameModeTest, StageEntryModesPrepareAndStartStagePlay) {
    const struct {
        int mode;
        int modeAfter;
        // True for the modes that come in from outside, 4 and 9, which start with fresh entry
        // bytes. Mode 6 goes on within the chain and has to keep them at 9.
        bool entryBytesCleared;
        int stageChain;
        int mission;
        int stageState;
    } cases[] = {
        {4, 5, true, 0, 3, kStageEnter},
        {6, 5, false, 1, 3, kStageReload}, // within the chain: the chain goes on
        {9, 10, true, 1, 0, kStageReload},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ResetState();
        // Every value starts away from what a cleared one would be, so a value that was kept can
        // be told from one that was reset. Mode 4 clears the chain and keeps mission 3; mode 9
        // does the reverse.
        StageChain = 1;
        MissionNumber = 3;
        StageEntryFlags[0] = StageEntryFlags[1] = 9;
        StageEntryMark = 9;
        LoadingTipTimer = 40;
        GameMode = c.mode;
        EXPECT_EQ(GameModeMachine(), 0);
        EXPECT_EQ(GameMode, c.modeAfter);
        EXPECT_EQ(ModuleJustLoaded, 1);
        EXPECT_EQ(LoadingTipsVisible, 1);
        EXPECT_EQ(LoadingTipTimer, 0);
        EXPECT_EQ(StageEntryFlags[0], c.entryBytesCleared ? 0 : 9);
        EXPECT_EQ(StageEntryFlags[1], c.entryBytesCleared ? 0 : 9);
        EXPECT_EQ(StageEntryMark, c.entryBytesCleared ? 0xFF : 9);
        EXPECT_EQ(StageChain, c.stageChain);
        EXPECT_EQ(MissionNumber, c.mission);
        EXPECT_EQ(StageState, c.stageState);
        // The lists held through stage play are loaded (and kept for the
        // release when the stage is left).
        for (int i = 0; i < 3; ++i) EXPECT_EQ(TexlistListLoaded[i], GameModeCommonLists[i].list) << i;
        EXPECT_EQ(TexlistListLoaded[3], nullptr);
        // Stage play is ended by hand, since the machine is not run on to a result; this frees the
        // lists before the next case loads them again.
        StagePlayEnd();
        ModuleFinish();
        EXPECT_EQ(TexlistListLoaded[0], nullptr) << "released when the stage is left";
    }
    StageChain = 0;
    StageState = kStageEnter;
}

TEST_F(GameModeTest, StageResultsChooseTheNextMode) {
    // When a stage is over, StageRepeat, two-player play or a final-chain NextStage leads to 6, a
    // story to 12, and with none of them the game returns to 2 and the attract loop ends. The last
    // row has story 3 and NextStage 36: the chain wins over the story, so 6 and not 12.
    const struct {
        const char* what;
        std::int16_t state;  // the stage machine's state that gives the result
        std::int16_t nextStage;
        std::uint8_t repeat, twoPlayer, storyKind, titleReturnKind;
        int modeAfter;
        int attractLoop;
        // Leaving for the menu raises a title kind of 0 to 1 but does not overwrite a 2 that is
        // already there.
        int titleReturnAfter;
    } cases[] = {
        {"play goes on", kStageIdle48, 5, 0, 0, 0, 0, 5, 1, 0},
        {"back to the menu", kStageLeave, 5, 0, 0, 0, 0, 2, 0, 1},
        {"back to the menu keeps title kind 2", kStageLeaveToMenu, 5, 0, 0, 0, 2, 2, 0, 2},
        {"over, to the front end", kStageNextStage, 5, 0, 0, 0, 0, 2, 0, 0},
        {"over, repeat", kStageNextStage, 5, 1, 0, 0, 0, 6, 1, 0},
        {"over, two-player", kStageNextStage, 5, 0, 1, 0, 0, 6, 1, 0},
        {"over, story", kStageNextStage, 5, 0, 0, 3, 0, 12, 1, 0},
        {"over, into the final chain", kStageNextStage, 36, 0, 0, 3, 0, 6, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        GameMode = 5;
        StageNumber = 13;
        StageState = c.state;
        NextStage = c.nextStage;
        StageRepeat = c.repeat;
        TwoPlayerMode = c.twoPlayer;
        StoryKind = c.storyKind;
        TitleReturnKind = c.titleReturnKind;
        AttractLoop = 1;
        GameModeMachine();
        EXPECT_EQ(GameMode, c.modeAfter);
        EXPECT_EQ(AttractLoop, c.attractLoop);
        EXPECT_EQ(TitleReturnKind, c.titleReturnAfter);
        EXPECT_EQ(ModuleJustLoaded, 0);
    }
    StageChain = 0;
    StageRepeat = 0;
    StageState = kStageEnter;
    StageNumber = 0;
}

TEST_F(GameModeTest, TheFinalChainPicksTheNextCharacterFromTheStagePlayed) {
    // Without a pending choice the stage just played decides: 34 gives 0, 35 gives 7, 36 gives 6,
    // 37 gives 5 and 38 gives 4, while another stage such as 20 leaves the character at 3. A valid
    // choice goes first, so stage 36 with {1, 2} gives 2, but {1, -2} is no choice and gives 6.
    const struct {
        int played;
        PendingCharacter pending;
        int character;
    } cases[] = {
        {34, {0, -2}, 0}, {35, {0, -2}, 7}, {36, {0, -2}, 6}, {37, {0, -2}, 5},
        {38, {0, -2}, 4}, {36, {1, 2}, 2},  {36, {1, -2}, 6}, {20, {0, -2}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.played);
        ResetState();
        GameMode = 5;
        StageNumber = static_cast<std::int16_t>(c.played);
        NextStage = 35;  // a final-base stage: the chain goes on
        StageState = kStageNextStage;
        SelectedCharacter = c.pending;
        // Not a result of stages 34 to 38, so a 3 at the end means that the character was left
        // alone.
        Player1Character = 3;
        GameModeMachine();
        EXPECT_EQ(GameMode, 6);
        EXPECT_EQ(StageChain, 1);
        EXPECT_EQ(Player1Character, c.character);
        EXPECT_EQ(SelectedCharacter.value, -2);
    }
    StageChain = 0;
    StageState = kStageEnter;
    StageNumber = 0;
}

TEST_F(GameModeTest, ATestStageEndsBackAtTheFrontEnd) {
    GameMode = 10;
    StageState = kStageIdle48;
    GameModeMachine();
    EXPECT_EQ(GameMode, 10);
    DemoMode = 1;
    // Unlike stage play in mode 5, which comes back with a title kind of 1 or 2 when left for the
    // menu, a test stage sets it to 0.
    TitleReturnKind = 2;
    StageState = kStageLeave;
    GameModeMachine();
    EXPECT_EQ(GameMode, 2);
    EXPECT_EQ(DemoMode, 0);
    EXPECT_EQ(TitleReturnKind, 0);
    StageState = kStageEnter;
}

// A stage that ended through a clear, a miss or a demo cut short closed the
// pad gate; once stage play is left the menus and events read the pads again,
// or the title would never see Start. Play that goes on keeps the gate shut.
TEST_F(GameModeTest, LeavingStagePlayOpensThePadsToTheMenusAgain) {
    const struct {
        const char* what;
        int mode;
        std::uint8_t demo;
        std::int16_t state;
        int modeAfter;
        std::uint8_t live;
    } cases[] = {
        {"a demo that ended", 10, 1, kStageNextStage, 2, 1},
        {"a demo cut short", 10, 1, kStageLeaveToMenu, 2, 1},
        {"a demo still playing", 10, 1, kStageIdle48, 10, 0},
        {"a cleared stage, to the front end", 5, 0, kStageNextStage, 2, 1},
        {"a stage left for the menu", 5, 0, kStageLeave, 2, 1},
        {"a stage still playing", 5, 0, kStageIdle48, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        GameMode = c.mode;
        DemoMode = c.demo;
        StageNumber = 13;
        NextStage = 5;
        StageState = c.state;
        // Shut by hand, as a stage that ended would have left it; the machine has to open it on
        // leaving and may not touch it while play goes on.
        PadInputLive = 0;
        GameModeMachine();
        EXPECT_EQ(GameMode, c.modeAfter);
        EXPECT_EQ(PadInputLive, c.live);
        // Goes through the real pad update as well as the flag: the reset drops the press of the
        // case before, so Start counts as newly pressed, and it reaches MenuPress only with the
        // gate open.
        menutest::PadsReset();
        menutest::PadPress(kPadStart);
        PadsUpdate();
        EXPECT_EQ((MenuPress[0] & kPadStart) != 0, c.live == 1);
    }
    menutest::PadsReset();
    PadInputLive = 1;
    DemoMode = 0;
    StageState = kStageEnter;
    StageNumber = 0;
}
