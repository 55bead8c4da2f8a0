// The boss attack, tutorial and sound test flows (front-end modes 12, 13 and
// 8) frame by frame over their real screens' tasks, with the menu rows' loads
// and frees stubbed out, the menu sounds caught in a sound-effect state of the
// test's own and the boss runs' modules given by a module table of the test's.
#include "graphics/math/qz_matrix.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/sound_links.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/advertise/extras_menus.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/front_end.h"
#include "src/save/save_record.h"
#include "src/stage/results.h"
#include "src/stage_module/stage_module.h"
#include "src/text/message_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Stands in for both functions of each menu row, so a flow that opens or closes a row runs the
// table's call without loading or freeing anything.
void ExtrasFlowNoRow() {}

// A module table holding the first stage of the boss runs named.
struct ExtrasFlowModules {
    // The rows keep pointers into these strings, so names and rows must stay together in one
    // living object: a copy of the struct would hold rows that point at the strings of the first.
    // There is room for three stages and Add does not check for a fourth.
    std::string names[3];
    ModuleEntry rows[3] = {};
    int count = 0;
    // Asks the game for the stage's module name, so the test's table matches whatever the flow
    // looks up. The name may lie in the local buffer, which ends with the call, so it is copied
    // into names before a row points at it.
    void Add(int stage) {
        char buffer[16];
        const char* name = StageModuleName(stage, buffer, sizeof buffer);
        ASSERT_NE(name, nullptr);
        names[count] = name;
        rows[count] = {names[count].c_str(), nullptr, nullptr};
        ++count;
        // The table is handed over again after each stage, because the count goes with it: after
        // the second Add the lookup covers two rows.
        ModuleTableUse(rows, count);
    }
};

// Base of the three flow fixtures. It swaps the game's global blocks for known contents, creates
// the screens' tasks and lets a test call a mode's handler directly, one frame at a time. All the
// flows share FrontEndMode, FrontEndStep and MenuPress, so a test drives one handler at a time and
// reads the outcome from those globals, the screens' blocks and the sounds caught.
class ExtrasFlowTest : public ::testing::Test {
  protected:
    // The arena comes first, then the allocator, then the tasks. Old tasks are deleted before
    // anything is saved or replaced, so none is left running on the blocks set up here. Whatever
    // is changed below has to be saved first, since TearDown puts back just what was kept.
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        std::memcpy(savedTable_, MenuTable, sizeof savedTable_);
        std::memcpy(savedWorkTable_, MenuWorkTable, sizeof savedWorkTable_);
        std::memcpy(savedProgress_, ProgressBlock, sizeof savedProgress_);
        std::memcpy(savedStory_, StoryBlock, sizeof savedStory_);
        std::memcpy(savedRecord_, SaveRecordData, sizeof savedRecord_);
        savedHeard_ = SoundLinks.heardFlags;
        savedSeState_ = SeState;
        savedStatus_ = SoundTestMusicStatus;
        savedEffect_ = screenEffectWork;
        savedFirstMenu_ = FirstMenuMarker;
        savedNextMode_ = NextGameMode;
        std::memcpy(savedStepBytes_, StoryStepBytes, sizeof savedStepBytes_);
        savedBytes_[0] = PlayKind;
        savedBytes_[1] = MissionNumber;
        savedBytes_[2] = DemoMode;
        savedBytes_[3] = NotWalkerPair;
        savedStackBlock_ = qzMatrixStackBlock;
        savedStack_ = qzMatrixStack;
        // The stack is initialised after the block is switched, so it starts in the test's own
        // array; the old block and stack state were saved just before and come back in TearDown.
        qzMatrixStackBlock = stack_;
        qzMatrixStackInit();
        for (MenuEntry& e : MenuTable)
            e = {0, ExtrasFlowNoRow, ExtrasFlowNoRow};
        // With these three blocks zeroed, each test starts with no progress flag set, no track
        // heard and no boss run unlocked, and adds just the bytes it needs.
        std::memset(ProgressBlock, 0, sizeof ProgressBlock);
        std::memset(StoryBlock, 0, sizeof StoryBlock);
        std::memset(SaveRecordData, 0, sizeof SaveRecordData);
        // The heard bits are read from within StoryBlock, at the same offset the sound test's
        // Heard helper writes to. Clearing StoryBlock therefore also forgets every heard track.
        SoundLinks.heardFlags = StoryBlock + kStoryBlockUpgrades;
        se_ = {};
        // An id of -1 marks a free voice. The zeroed state would otherwise look to Frame like
        // voices playing sound 0.
        for (SeVoice& v : se_.voices)
            v.id = -1;
        // Gives the test's sound state the system sound table in slot 0, so that the menu sounds
        // have a table to be found in.
        se_.tables[0] = &SeSystemTable;
        SeState = &se_;
        AlphaTitleTaskCreate();
        NewMenuTaskCreate();
        SoundTestTaskCreate();
        BossAttackTaskCreate();
        TutorialTaskCreate();
        // Points the screen effect's row at screenEffectWork, the block whose active member the
        // tests read to see whether a flow left the effect on or switched it off.
        MenuWorkTable[kRowScreenEffect] = reinterpret_cast<MenuWorkHeader*>(&screenEffectWork);
        // Starts with an empty module table, so no stage counts as built until a test adds one
        // through ExtrasFlowModules.
        ModuleTableUse(nullptr, 0);
        MenuPress[0] = 0;
        FrontEndStep = 0;
        FrontEndReturnRoute = 0;
    }
    // Undoes SetUp. The tasks go first, while the blocks they were created over are still in
    // place, then the pending releases and the stage messages; the saved globals are copied back
    // after that.
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        MsgerFreeStageMessages();
        // Drops the table before anything else can look a stage up: its rows belonged to an
        // ExtrasFlowModules local to the test body, which is already destroyed here.
        ModuleTableUse(nullptr, 0);
        std::memcpy(MenuTable, savedTable_, sizeof savedTable_);
        std::memcpy(MenuWorkTable, savedWorkTable_, sizeof savedWorkTable_);
        std::memcpy(ProgressBlock, savedProgress_, sizeof savedProgress_);
        std::memcpy(StoryBlock, savedStory_, sizeof savedStory_);
        std::memcpy(SaveRecordData, savedRecord_, sizeof savedRecord_);
        SoundLinks.heardFlags = savedHeard_;
        SeState = savedSeState_;
        SoundTestMusicStatus = savedStatus_;
        screenEffectWork = savedEffect_;
        FirstMenuMarker = savedFirstMenu_;
        NextGameMode = savedNextMode_;
        std::memcpy(StoryStepBytes, savedStepBytes_, sizeof savedStepBytes_);
        PlayKind = savedBytes_[0];
        MissionNumber = savedBytes_[1];
        DemoMode = savedBytes_[2];
        NotWalkerPair = savedBytes_[3];
        // Both the stack state and its block must go back, as either one left behind would point
        // into stack_, which dies with the fixture.
        qzMatrixStack = savedStack_;
        qzMatrixStackBlock = savedStackBlock_;
        // The tutorial fixture points this at pages of its own; putting the game's table back
        // keeps those pages out of later tests.
        TutorialTopicsInUse = TutorialTopics;
        MenuPress[0] = 0;
        FrontEndMode = 0;
        FrontEndStep = 0;
        FrontEndReturnRoute = 0;
        FrontEndHelpShown = 0;
    }

    // One frame: the screens' execs, then the handler with `press`; the
    // handler's result. The menu sounds of the frame are kept in sounds_.
    int Frame(int (*handler)(), std::uint32_t press = 0) {
        // The tasks run before the handler, so what the handler switches on or off in a screen's
        // block is first acted on by that screen in the next frame.
        TaskRunLevel(2);
        MenuPress[0] = press;
        const int result = handler();
        // The press is gone once the handler has run, so it counts for one frame and cannot repeat
        // in the following ones.
        MenuPress[0] = 0;
        // Last frame's sounds are dropped first, then every busy voice is noted and freed. Without
        // the freeing, a sound would be counted again each frame and Sound would report it, or -1,
        // long after it started.
        sounds_.clear();
        for (SeVoice& v : se_.voices) {
            if (v.id == -1) continue;
            sounds_.push_back(v.id);
            // Clearing the voice sets its id to 0, which would read as a sound on the next frame,
            // so the free mark has to be written after it.
            v = {};
            v.id = -1;
        }
        return result;
    }
    // The single sound of the last frame; 0 for none, -1 for more than one.
    int Sound() const { return sounds_.empty() ? 0 : sounds_.size() == 1 ? sounds_[0] : -1; }
    // Frames with no input until the step leaves `step` or the mode changes
    // (at most `limit`).
    void Until(int (*handler)(), int step, int limit = 200) {
        // The mode is compared as well because a flow that leaves for another mode may land on a
        // step with the same number; without it the old handler would go on being called in a mode
        // that is not its own.
        const int mode = FrontEndMode;
        // Running into the limit is not reported, so callers check the step or mode afterwards. If
        // the step has already moved on, no frame is run at all, which lets calls for successive
        // steps stand one after another.
        for (int i = 0; i < limit && FrontEndStep == step && FrontEndMode == mode; ++i)
            Frame(handler);
    }

    MenuEntry savedTable_[kMenuRows];
    MenuWorkHeader* savedWorkTable_[kMenuRows];
    std::uint8_t savedProgress_[kProgressBlockSize];
    std::uint8_t savedStory_[kStoryBlockSize];
    std::uint8_t savedRecord_[kSaveRecordSize];
    std::uint8_t* savedHeard_;
    SeStateRecord* savedSeState_;
    int (*savedStatus_)();
    ScreenEffectWork savedEffect_;
    std::uint8_t savedFirstMenu_;
    std::int32_t savedNextMode_;
    std::uint8_t savedStepBytes_[4];
    std::uint8_t savedBytes_[4];
    qzMatrix* savedStackBlock_;
    qzMatrixStackState savedStack_;
    // Backing store for the matrix stack while a test runs, so drawing code that pushes matrices
    // does not touch the game's block.
    qzMatrix stack_[kQzMatrixStackSlots]{};
    SeStateRecord se_;
    std::vector<int> sounds_;
};

// --- Boss attack ---

class ExtrasBossFlowTest : public ExtrasFlowTest {
  protected:
    // Entered and waiting for input at step 2 with the runs' unlock bytes.
    void Enter(bool run0, bool run1, bool run2) {
        // The three runs' unlock bytes lie side by side from kSaveRecordUnlocks + 6, so run 1 is
        // byte 7 of the unlocks. They can be changed after Enter too, as the handler looks at them
        // again on each confirm.
        SaveRecordData[kSaveRecordUnlocks + 6] = run0;
        SaveRecordData[kSaveRecordUnlocks + 7] = run1;
        SaveRecordData[kSaveRecordUnlocks + 8] = run2;
        BossAttackEnter();
        // The mode is set by hand because the handler is called directly. The first frame takes
        // the flow from step 0 to step 1, where the menu opens, and step 2 is the one that takes
        // input.
        FrontEndMode = 12;
        Frame(BossAttackHandler);
        // A failed ASSERT in a helper returns from the helper alone; the test that called Enter
        // goes on and will most likely fail at its own checks.
        ASSERT_EQ(FrontEndStep, 1);
        Until(BossAttackHandler, 1);
        ASSERT_EQ(FrontEndStep, 2);
        EXPECT_EQ(MenuTable[kRowBossAttack].enabled, 1);
        EXPECT_EQ(screenEffectWork.active, 1);
    }
};

// Run 2's unlock byte decides where the list ends. While it is 0, down from row 1 is silent and
// stays on 1; once it is set, the same press sounds and moves to 2, which is then the last row.
// The cursor does not wrap at either end.
TEST_F(ExtrasBossFlowTest, TheCursorReachesTheThirdRunOnlyOnceTheLastStoryUnlocksIt) {
    struct Row {
        bool run2;
        int from;
        std::uint32_t press;
        int sound, to;
    } rows[] = {
        {false, 0, kMenuUp, 0, 0},
        {false, 0, kMenuDown, kSeMenuCursor, 1},
        {false, 1, kMenuDown, 0, 1},
        {false, 1, kMenuUp, kSeMenuCursor, 0},
        {true, 1, kMenuDown, kSeMenuCursor, 2},
        {true, 2, kMenuDown, 0, 2},
        {true, 2, kMenuUp, kSeMenuCursor, 1},
    };
    for (const Row& r : rows) {
        Enter(true, true, r.run2);
        // Written after Enter, so each row starts from its own place whatever the row before it
        // left or the entry itself set.
        BossAttackMenu.cursor = r.from;
        Frame(BossAttackHandler, r.press);
        EXPECT_EQ(Sound(), r.sound) << "from " << r.from << " run2 " << r.run2;
        EXPECT_EQ(BossAttackMenu.cursor, r.to) << "from " << r.from << " run2 " << r.run2;
        EXPECT_EQ(FrontEndStep, 2);
    }
}

// In the refused rows the other two runs are open, and in the accepted rows the other two are
// locked, so the outcome can depend on nothing but the byte of the run under the cursor.
TEST_F(ExtrasBossFlowTest, ALockedRunIsRefusedAndAnUnlockedOneClosesTheMenu) {
    struct Row {
        bool unlocked[3];
        int cursor;
        int sound, step, route;
    } rows[] = {
        {{false, true, true}, 0, kSeMenuRefused, 2, 0}, {{true, false, true}, 1, kSeMenuRefused, 2, 0},
        {{true, true, false}, 2, kSeMenuRefused, 2, 0}, {{true, false, false}, 0, kSeMenuDecide, 4, 5},
        {{false, true, false}, 1, kSeMenuDecide, 4, 5}, {{false, false, true}, 2, kSeMenuDecide, 4, 5},
    };
    for (const Row& r : rows) {
        Enter(r.unlocked[0], r.unlocked[1], r.unlocked[2]);
        BossAttackMenu.cursor = r.cursor;
        // A leftover from an earlier run. A refusal must leave it at 3, while an accepted run
        // resets it to 0 so that its own results start from nothing.
        BossAttack.count = 3;
        Frame(BossAttackHandler, kMenuConfirm);
        EXPECT_EQ(Sound(), r.sound) << "run " << r.cursor;
        EXPECT_EQ(FrontEndStep, r.step) << "run " << r.cursor;
        EXPECT_EQ(FrontEndReturnRoute, r.route) << "run " << r.cursor;
        EXPECT_EQ(BossAttackMenu.header.active, r.step == 2 ? 1 : 0) << "run " << r.cursor;
        EXPECT_EQ(BossAttack.count, r.step == 2 ? 3 : 0) << "the run's results start empty";
        // An accepted run leaves route 5 behind. Cleared here, the next accepted row has to set it
        // again itself and cannot pass on the old value.
        FrontEndReturnRoute = 0;
    }
}

// A run still locked says why on the hint line (the lock alone would leave
// the player with a refusal sound and the menu's own line); the line goes
// when the cursor moves or the menu is left, and a run that opens clears it.
TEST_F(ExtrasBossFlowTest, ALockedRunSaysSoOnTheHintLineUntilTheCursorMoves) {
    // Here then is the press that follows the refusal, with 0 for none; hint and step are what
    // must hold after it.
    struct Row {
        int cursor;
        std::uint32_t then;
        int hint, step;
    } rows[] = {
        {1, 0, kMenuMessageLocked, 2},              // the second story's run, its story not cleared
        {0, 0, kMenuMessageLocked, 2},              // the first story's, likewise
        {1, kMenuUp, kBossAttackMessage, 2},        // the cursor moves: the menu's line again
        {0, kMenuDown, kBossAttackMessage, 2},
        {1, kMenuDown, kMenuMessageLocked, 2},      // a move refused at the last row keeps it
        {1, kMenuBack, kBossAttackMessage, 3},      // leaving the menu clears it
    };
    for (const Row& r : rows) {
        // Entering again for each row also shows that the locked line of the row before does not
        // survive a fresh entry, since the menu's own line is expected before the confirm.
        Enter(false, false, false);
        EXPECT_EQ(BossAttackHintMessage(), kBossAttackMessage) << "before the confirm";
        BossAttackMenu.cursor = r.cursor;
        Frame(BossAttackHandler, kMenuConfirm);
        EXPECT_EQ(Sound(), kSeMenuRefused);
        EXPECT_EQ(FrontEndStep, 2) << "the menu stays";
        EXPECT_EQ(BossAttackHintMessage(), kMenuMessageLocked) << "run " << r.cursor;
        if (r.then) Frame(BossAttackHandler, r.then);
        EXPECT_EQ(BossAttackHintMessage(), r.hint) << "run " << r.cursor << " then " << r.then;
        EXPECT_EQ(FrontEndStep, r.step);
        // Plays out the closing that the back press began, so the next Enter does not start in the
        // middle of it.
        if (r.step == 3) Until(BossAttackHandler, 3);
    }
    // Unlocked meanwhile (the story cleared): the same run starts and our
    // line is gone from the menu's words kept for its return.
    Enter(false, false, false);
    BossAttackMenu.cursor = 1;
    Frame(BossAttackHandler, kMenuConfirm);
    ASSERT_EQ(BossAttackHintMessage(), kMenuMessageLocked);
    // The byte changes while the menu is open and without a new Enter, so this passes only if the
    // handler reads the unlock on confirm and not once at entry.
    SaveRecordData[kSaveRecordUnlocks + 7] = 1;
    Frame(BossAttackHandler, kMenuConfirm);
    EXPECT_EQ(Sound(), kSeMenuDecide);
    EXPECT_EQ(FrontEndStep, 4);
    EXPECT_EQ(BossAttackHintMessage(), kBossAttackMessage);
}

// The accepted run waits at step 4 and, once its first stage is found in the module table, the
// handler returns 1, the signal to leave the front end. By then the story step has been set and
// the play globals reset.
TEST_F(ExtrasBossFlowTest, ARunWhoseFirstStageIsBuiltLeavesTheFrontEnd) {
    ExtrasFlowModules modules;
    modules.Add(60); // the first stage of run 0
    Enter(true, false, false);
    // These three start at values other than 0, so the zeros expected below must have been written
    // by the flow.
    PlayKind = 3;
    MissionNumber = 2;
    DemoMode = 1;
    Frame(BossAttackHandler, kMenuConfirm);
    ASSERT_EQ(FrontEndStep, 4);
    int result = 0;
    // The loop ends on the frame that returns 1; the bound of 60 frames turns a flow that never
    // finishes into a failed check instead of an endless test.
    for (int i = 0; i < 60 && result == 0; ++i)
        result = Frame(BossAttackHandler);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(FrontEndReturnRoute, 5) << "the next load of the front end reopens the menu";
    EXPECT_EQ(StoryStepBytes[2], 12) << "the story step of run 0";
    EXPECT_EQ(StoryStepBytes[3], 1);
    EXPECT_EQ(PlayKind, 0);
    EXPECT_EQ(MissionNumber, 0);
    EXPECT_EQ(DemoMode, 0);
}

// Run 1 is unlocked and so is accepted, but its first stage is missing from the module table. Step
// 4 then goes back to step 0 of the same mode rather than returning 1, and route 5 is withdrawn so
// that no later load reopens the menu.
TEST_F(ExtrasBossFlowTest, ARunWhoseFirstStageIsNotBuiltReturnsToTheMenuWithOurLine) {
    ExtrasFlowModules modules;
    modules.Add(60); // run 0's first stage only
    Enter(true, true, false);
    BossAttackMenu.cursor = 1;
    Frame(BossAttackHandler, kMenuConfirm);
    ASSERT_EQ(FrontEndStep, 4);
    int result = 0;
    int frames = 0;
    // The loop stops on the frame that leaves step 4, and Sound holds that one frame, so the
    // refusal checked below must come together with the return to the menu.
    for (; frames < 60 && FrontEndStep == 4; ++frames)
        result = Frame(BossAttackHandler);
    EXPECT_LT(frames, 60) << "nothing hangs";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Sound(), kSeMenuRefused);
    EXPECT_EQ(FrontEndMode, 12);
    EXPECT_EQ(FrontEndStep, 0);
    EXPECT_EQ(FrontEndReturnRoute, 0);
    EXPECT_EQ(BossAttackMenu.noModule, 1);
    EXPECT_EQ(BossAttackHintMessage(), kMenuMessageNotBuilt);
    EXPECT_EQ(BossAttackMenu.cursor, 1) << "the cursor stays on the run";
    EXPECT_EQ(screenEffectWork.active, 1);
    // The menu opens again and takes input; moving on clears our line.
    Frame(BossAttackHandler);
    Until(BossAttackHandler, 1);
    ASSERT_EQ(FrontEndStep, 2);
    EXPECT_EQ(BossAttackMenu.header.active, 1);
    // From row 1 this moves up to row 0. A move that really happens is what clears the mark, as a
    // press refused at the end of the list would keep the line.
    Frame(BossAttackHandler, kMenuUp);
    EXPECT_EQ(BossAttackMenu.noModule, 0);
}

// Follows the cursor and the emblem mark across a reload. Both live in the menu's block, which is
// rebuilt with its task, so they must be kept elsewhere while the run is played and be put back
// through the return route.
TEST_F(ExtrasBossFlowTest, AfterTheRunTheFrontEndReopensTheMenuOnTheSameRun) {
    ExtrasFlowModules modules;
    modules.Add(61); // run 1's first stage
    Enter(true, true, false);
    BossAttackMenu.cursor = 1;
    BossAttackMenu.fromEmblemResults = 1;
    Frame(BossAttackHandler, kMenuConfirm);
    int result = 0;
    for (int i = 0; i < 60 && result == 0; ++i) result = Frame(BossAttackHandler);
    ASSERT_EQ(result, 1);
    // The next load of the front end: every screen's block starts cleared,
    // then the return route puts the menu's words back.
    TaskDeleteAll();
    // This call uses up route 5: it selects mode 12 at step 0, restores the kept words and sets
    // the route back to 0, so a second load would not open the menu again.
    MenuScreenTasksCreate();
    EXPECT_EQ(FrontEndMode, 12);
    EXPECT_EQ(FrontEndStep, 0);
    EXPECT_EQ(FrontEndReturnRoute, 0);
    EXPECT_EQ(BossAttackMenu.cursor, 1);
    EXPECT_EQ(BossAttackMenu.fromEmblemResults, 1);
    EXPECT_EQ(BossAttackMenu.noModule, 0);
    Frame(BossAttackHandler);
    Until(BossAttackHandler, 1);
    EXPECT_EQ(FrontEndStep, 2);
}

TEST_F(ExtrasBossFlowTest, BackLeadsToTheMainMenuOrTheEmblemResults) {
    struct Row {
        bool fromEmblems;
        int mode, effect;
    } rows[] = {{false, 1, 0}, {true, 15, 1}};
    for (const Row& r : rows) {
        // The mark is made before the entry, and BossAttackEnter has to leave it standing. It
        // chooses where back leads: mode 15 with the screen effect still on, or mode 1 with it
        // off.
        if (r.fromEmblems) BossAttackFromEmblem();
        Enter(true, false, false);
        EXPECT_EQ(BossAttackMenu.fromEmblemResults, r.fromEmblems ? 1 : 0);
        Frame(BossAttackHandler, kMenuBack);
        EXPECT_EQ(Sound(), kSeMenuBack);
        EXPECT_EQ(FrontEndStep, 3);
        EXPECT_EQ(screenEffectWork.active, r.effect) << "from emblems " << r.fromEmblems;
        Until(BossAttackHandler, 3);
        EXPECT_EQ(FrontEndMode, r.mode) << "from emblems " << r.fromEmblems;
        // Leaving clears the mark in both cases; if it stayed, a later visit from the main menu
        // would go back to the emblem results.
        EXPECT_EQ(BossAttackMenu.fromEmblemResults, 0);
    }
}

// --- Tutorial ---

// Pages of the test's own: topic 0 has five pages, the middle three under
// conditions; topic 1's pages are all under one flag.
const TutorialPage kExtrasPages0[] = {
    {0, 900, {-1, -1}, 0, 0}, {1, 901, {3, -1}, 1, 5},  {2, 902, {4, 20}, 2, 6},
    {3, 903, {-2, -1}, 3, 7}, {4, 904, {-1, -1}, 4, 8},
};
// Page 0 has no condition, while pages 1 and 2 both need flag 9. The same array also serves topics
// 2 to 4, which differ in their count and voice.
const TutorialPage kExtrasPages1[] = {
    {5, 905, {-1, -1}, 0, 1}, {6, 906, {9, -1}, 0, 2}, {7, 907, {9, -1}, 0, 3}};
// Each entry gives the pages, how many of them count and the topic's voice. The tests open topics
// 0 and 1; the others fill the list up to its five rows so the cursor has both ends to stop at.
const TutorialTopic kExtrasTopics[kTutorialTopics] = {
    {kExtrasPages0, 5, 800}, {kExtrasPages1, 3, 801}, {kExtrasPages1, 0, 802},
    {kExtrasPages1, 1, 803}, {kExtrasPages1, 1, 804},
};

// Tutorial tests over the pages above. As the flow runs here, step 1 opens the topic list, step 2
// takes input on it, step 4 opens a topic, step 3 reads its pages and step 6 leaves.
class ExtrasTutorialFlowTest : public ExtrasFlowTest {
  protected:
    void Enter() {
        // The test's topics must be in place before the entry and the first frame, so that
        // everything the flow reads comes from the same table.
        TutorialTopicsInUse = kExtrasTopics;
        TutorialEnter();
        FrontEndMode = 13;
        Frame(TutorialHandler);
        Until(TutorialHandler, 1);
        ASSERT_EQ(FrontEndStep, 2);
        EXPECT_EQ(Tutorial.listShown, 1);
        EXPECT_EQ(Tutorial.guideShown, 1);
    }
    // Opens topic `topic` and waits for the first confirm of the pages.
    void Open(int topic) {
        Tutorial.topicCursor = topic;
        Frame(TutorialHandler, kMenuConfirm);
        EXPECT_EQ(Sound(), kSeMenuDecide);
        EXPECT_EQ(TutorialVoiceClip, kExtrasTopics[topic].voice);
        Until(TutorialHandler, 4);
        ASSERT_EQ(FrontEndStep, 3);
        // No page is up yet, only the topic's voice has started: the first confirm at step 3
        // brings the first page, so reading n pages takes n confirms and one more ends the topic.
        EXPECT_EQ(TutorialPageIndex(), -1);
    }
};

TEST_F(ExtrasTutorialFlowTest, TheTopicCursorStopsAtBothEnds) {
    Enter();
    struct Row {
        int from;
        std::uint32_t press;
        int sound, to;
    } rows[] = {
        {0, kMenuUp, 0, 0},   {0, kMenuDown, kSeMenuCursor, 1}, {3, kMenuDown, kSeMenuCursor, 4},
        {4, kMenuDown, 0, 4}, {4, kMenuUp, kSeMenuCursor, 3},
    };
    for (const Row& r : rows) {
        Tutorial.topicCursor = r.from;
        Frame(TutorialHandler, r.press);
        EXPECT_EQ(Sound(), r.sound) << "from " << r.from;
        EXPECT_EQ(Tutorial.topicCursor, r.to) << "from " << r.from;
    }
}

// Each confirm moves on to the next page whose condition holds. Page 2 names flags 4 and 20 and
// either one is enough, whereas page 3 carries group code -2 and shows only while none of that
// group's flags is set.
TEST_F(ExtrasTutorialFlowTest, PagesWhoseConditionsFailArePassedOver) {
    struct Row {
        std::vector<int> flags;
        std::vector<int> pages; // shown in order, then back to the topics
    } rows[] = {
        {{}, {0, 3, 4}},      // no flags: the group page shows, the flagged ones do not
        {{3}, {0, 1, 4}},     // flag 3 opens page 1 and closes the first group's page
        {{20}, {0, 2, 3, 4}}, // the second flag of page 2; 20 is not in the first group
        {{4, 15}, {0, 2, 4}}, // 15 belongs to the first group: its page goes
        {{5}, {0, 4}},        // so does 5, the group's last flag below 6
        {{6, 10}, {0, 3, 4}}, // 6 and 10 are not in the first group
    };
    for (const Row& r : rows) {
        std::memset(ProgressBlock, 0, sizeof ProgressBlock);
        // A flag is one whole byte of ProgressBlock, unlike the heard tracks, which are packed
        // eight to a byte.
        for (int flag : r.flags)
            ProgressBlock[flag] = 1;
        Enter();
        Open(0);
        for (int page : r.pages) {
            Frame(TutorialHandler, kMenuConfirm);
            EXPECT_EQ(TutorialPageIndex(), page) << "flags " << ::testing::PrintToString(r.flags);
            EXPECT_EQ(TutorialVoiceClip, kExtrasPages0[page].voice);
            EXPECT_EQ(Tutorial.movePicture, kExtrasPages0[page].movePicture);
            EXPECT_EQ(FrontEndStep, 3);
        }
        Frame(TutorialHandler, kMenuConfirm);
        EXPECT_EQ(Sound(), kSeMenuBack) << "the topic is over";
        // The flow returns to step 1, not 2, because the topic list has to open again before it
        // takes input.
        EXPECT_EQ(FrontEndStep, 1);
        EXPECT_EQ(Tutorial.listShown, 1);
        EXPECT_EQ(Tutorial.panelShown, 0);
        EXPECT_EQ(TutorialPageIndex(), -1);
    }
}

TEST_F(ExtrasTutorialFlowTest, ATopicWhoseRemainingPagesAreLockedEndsAtOnce) {
    Enter();
    Open(1);
    Frame(TutorialHandler, kMenuConfirm);
    EXPECT_EQ(TutorialPageIndex(), 0);
    Frame(TutorialHandler, kMenuConfirm);
    EXPECT_EQ(FrontEndStep, 1) << "pages 1 and 2 need flag 9";
    EXPECT_EQ(Sound(), kSeMenuBack);
    // With the flag they are read.
    ProgressBlock[9] = 1;
    // The ended topic left the flow at step 1, so the list must finish opening before Open can
    // press confirm on it.
    Until(TutorialHandler, 1);
    Open(1);
    for (int page : {0, 1, 2}) {
        Frame(TutorialHandler, kMenuConfirm);
        EXPECT_EQ(TutorialPageIndex(), page);
    }
}

TEST_F(ExtrasTutorialFlowTest, SubtitlesToggleAndBackReturnsToTheTopics) {
    Enter();
    Open(0);
    Frame(TutorialHandler, kMenuConfirm);
    EXPECT_EQ(TutorialSubtitlesShown(), 0);
    Frame(TutorialHandler, kMenuSubtitles);
    EXPECT_EQ(TutorialSubtitlesShown(), 1);
    Frame(TutorialHandler, kMenuSubtitles);
    EXPECT_EQ(TutorialSubtitlesShown(), 0);
    // Switched on a third time so that back is pressed with the subtitles showing, and the 0 below
    // proves that leaving the pages hides them.
    Frame(TutorialHandler, kMenuSubtitles);
    Frame(TutorialHandler, kMenuBack);
    EXPECT_EQ(Sound(), kSeMenuBack);
    EXPECT_EQ(FrontEndStep, 1);
    EXPECT_EQ(TutorialSubtitlesShown(), 0);
    EXPECT_EQ(Tutorial.movePicture, -1);
}

TEST_F(ExtrasTutorialFlowTest, TheHintPetSpeaksAfter900IdleFramesCyclingItsLines) {
    Enter();
    // Clears the clip left by the entry, so the first change seen is the hint pet's own line.
    TutorialVoiceClip = -1;
    for (int i = 0; i < kTutorialIdleFrames - 1; ++i) Frame(TutorialHandler);
    EXPECT_EQ(TutorialVoiceClip, -1) << "899 frames are not enough";
    Frame(TutorialHandler);
    // Which line comes first is left open: the test finds its place in the list and checks the
    // rest relative to it.
    int line = -1;
    for (int i = 0; i < kTutorialIdleVoices; ++i)
        if (TutorialIdleVoices[i] == TutorialVoiceClip) line = i;
    ASSERT_GE(line, 0) << "one of the idle lines";
    // A press starts the count again.
    for (int i = 0; i < kTutorialIdleFrames - 1; ++i) Frame(TutorialHandler);
    // This press falls on what would have been the 900th idle frame. The count then starts from
    // nothing, so 899 more idle frames still leave the earlier line in place.
    Frame(TutorialHandler, kMenuDown);
    for (int i = 0; i < kTutorialIdleFrames - 1; ++i) Frame(TutorialHandler);
    EXPECT_EQ(TutorialVoiceClip, TutorialIdleVoices[line]);
    // The four lines in turn, the first again after the last.
    for (int n = 1; n <= kTutorialIdleVoices; ++n) {
        // The 900th idle frame, on which the next line starts; the loop below then runs 899 more
        // for the following pass. With four lines and the first found at 2, the passes expect 3,
        // 0, 1 and 2.
        Frame(TutorialHandler);
        EXPECT_EQ(TutorialVoiceClip, TutorialIdleVoices[(line + n) % kTutorialIdleVoices]) << n;
        for (int i = 0; i < kTutorialIdleFrames - 1; ++i) Frame(TutorialHandler);
    }
}

TEST_F(ExtrasTutorialFlowTest, LeavingSaysGoodbyeAndReopensTheExtrasPanel) {
    Enter();
    Frame(TutorialHandler, kMenuBack);
    EXPECT_EQ(Sound(), kSeMenuBack);
    EXPECT_EQ(TutorialVoiceClip, kTutorialLeaveVoice);
    EXPECT_EQ(FrontEndStep, 6);
    EXPECT_EQ(screenEffectWork.active, 0);
    Until(TutorialHandler, 6);
    EXPECT_EQ(FrontEndMode, 1);
    EXPECT_EQ(FrontEndStep, 9) << "the main menu's extras panel";
}

// Checks the page rule alone, without the flow. It does not use the fixture, so it saves and
// restores ProgressBlock itself. A condition of -1 is an empty slot: two of them show the page,
// but beside an unmet flag, as in 7 and -1, the empty slot does not help.
TEST(ExtrasTutorialPageTest, ConditionsAndGroupCodes) {
    std::uint8_t saved[kProgressBlockSize];
    std::memcpy(saved, ProgressBlock, sizeof saved);
    struct Row {
        std::int32_t a, b;
        int flag; // set before the check; -1 none
        int shown;
    } rows[] = {
        {-1, -1, -1, 1}, {7, -1, -1, 0},  {7, -1, 7, 1},   {-1, 7, 7, 1},
        {3, 8, 8, 1},    {3, 8, 9, 0},    {-5, -1, -1, 0}, // not a group code
        {-2, 7, 1, 0},                                     // neither holds
        {-2, 7, 7, 1},                                     // the second holds
        {-2, -1, -1, 1}, {-3, -1, -1, 1}, {-4, -1, -1, 1},
    };
    for (const Row& r : rows) {
        std::memset(ProgressBlock, 0, sizeof ProgressBlock);
        if (r.flag >= 0) ProgressBlock[r.flag] = 1;
        const TutorialPage page{0, 0, {r.a, r.b}, 0, 0};
        EXPECT_EQ(TutorialPageShown(page), r.shown) << r.a << "/" << r.b << " flag " << r.flag;
    }
    // A group page holds while none of its group's flags is set: each flag on
    // both sides of each range.
    struct Group {
        std::int32_t code;
        std::vector<int> inside, outside;
    } groups[] = {
        {-2, {0, 5, 15, 19}, {6, 10, 14, 20}},
        {-3, {11, 14, 25, 28}, {10, 15, 24, 29}},
        {-4, {6, 9, 20, 24}, {5, 10, 19, 25}},
    };
    // Code -2 covers flags 0 to 5 and 15 to 19, so 5 hides the page and 6 does not. One flag is
    // set at a time, which shows that a single flag of the group is enough to hide it.
    for (const Group& g : groups) {
        const TutorialPage page{0, 0, {g.code, -1}, 0, 0};
        for (int flag : g.inside) {
            std::memset(ProgressBlock, 0, sizeof ProgressBlock);
            ProgressBlock[flag] = 1;
            EXPECT_EQ(TutorialPageShown(page), 0) << g.code << " flag " << flag;
        }
        for (int flag : g.outside) {
            std::memset(ProgressBlock, 0, sizeof ProgressBlock);
            ProgressBlock[flag] = 1;
            EXPECT_EQ(TutorialPageShown(page), 1) << g.code << " flag " << flag;
        }
    }
    // The checks above are EXPECTs, which do not leave the function, so the restore is reached
    // even after a failure.
    std::memcpy(ProgressBlock, saved, sizeof saved);
}

// --- Sound test ---

class ExtrasSoundFlowTest : public ExtrasFlowTest {
  protected:
    // Each track has one bit, lowest bit first: track 13 is bit 5 of byte 1. The bits are added
    // with an or, so earlier tracks stay heard.
    static void Heard(int music) { StoryBlock[kStoryBlockUpgrades + music / 8] |= 1u << (music % 8); }
    // Tracks must be marked with Heard before this, because SoundTestEnter builds the lists. The
    // disc shows on the first frame, steps 1 and 2 play the opening, and step 3 takes input on the
    // categories.
    void Enter() {
        SoundTestEnter();
        FrontEndMode = 8;
        Frame(SoundTestHandler);
        EXPECT_EQ(SoundTest.discShown, 1);
        Until(SoundTestHandler, 1);
        Until(SoundTestHandler, 2);
        ASSERT_EQ(FrontEndStep, 3);
        EXPECT_EQ(SoundTest.categoryShown, 1);
        EXPECT_EQ(SoundTest.messageShown, 1);
    }
    // Category `c` chosen and its track list waiting for input.
    void Choose(int c) {
        // The category needs at least one heard track, as an empty one is refused and the check on
        // the sound then ends the helper. Steps 4 and 5 swap the category list for the tracks,
        // which take input at step 6.
        SoundTest.categoryCursor = static_cast<std::int8_t>(c);
        Frame(SoundTestHandler, kMenuConfirm);
        ASSERT_EQ(Sound(), kSeMenuDecide);
        Until(SoundTestHandler, 4);
        Until(SoundTestHandler, 5);
        ASSERT_EQ(FrontEndStep, 6);
        EXPECT_EQ(SoundTest.lists[c].shown, 1);
    }
    // Static because the game calls the status through a plain function pointer, which cannot
    // carry a fixture object. The value outlives a test, so a test sets it before using it.
    static int g_status;
    static int Status() { return g_status; }
};
int ExtrasSoundFlowTest::g_status;

TEST_F(ExtrasSoundFlowTest, TheListsHoldOnlyHeardTracksInTheCategorysOrder) {
    const SoundTestCategory& stages = SoundTestCategories[1];
    // Heard in reverse: the list still follows the category.
    Heard(stages.music[5]);
    Heard(stages.music[2]);
    Heard(SoundTestCategories[4].music[0]);
    SoundTestEnter();
    EXPECT_EQ(SoundTest.lists[1].count, 2);
    EXPECT_EQ(SoundTest.lists[4].count, 1);
    // The four categories with nothing heard must stay empty, which catches a track being listed
    // under a category that does not hold it.
    for (int c : {0, 2, 3, 5})
        EXPECT_EQ(SoundTest.lists[c].count, 0) << "category " << c;
    // SoundTestRowAt turns a place in a category's list into a row of SoundTestTrackTable, and
    // gives -1 for a place before the start or past the last heard track.
    const int first = SoundTestRowAt(1, 0);
    const int second = SoundTestRowAt(1, 1);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(SoundTestTrackTable[first].music, stages.music[2]);
    EXPECT_EQ(SoundTestTrackTable[second].music, stages.music[5]);
    // Each listed track takes two entries, its selected part and then its other part. Two tracks
    // fill entries 0 to 3, so entry 4 is the first empty one and holds -1.
    EXPECT_EQ(SoundTestListParts[1][0], SoundTestTrackTable[first].selectedPart);
    EXPECT_EQ(SoundTestListParts[1][1], SoundTestTrackTable[first].otherPart);
    EXPECT_EQ(SoundTestListParts[1][4], -1) << "the empty entries";
    EXPECT_EQ(SoundTestRowAt(1, 2), -1);
    EXPECT_EQ(SoundTestRowAt(1, -1), -1);
    // Nothing heard: every list is empty again.
    std::memset(StoryBlock, 0, sizeof StoryBlock);
    SoundTestListBuild();
    EXPECT_EQ(SoundTest.lists[1].count, 0);
    EXPECT_EQ(SoundTestRowAt(1, 0), -1);
}

// Checks the shipped tables against each other: every track in a category must be a valid track
// number and have a row in the track table, and no track may stand in two categories.
TEST_F(ExtrasSoundFlowTest, TheTablesNameEveryCategorysTrackOnce) {
    int rows = 0;
    // The table has no count of its own; a row with a negative music number ends it.
    while (SoundTestTrackTable[rows].music >= 0)
        ++rows;
    EXPECT_EQ(rows, kSoundTestTrackRows);
    const int counts[kSoundTestCategories] = {15, 41, 22, 13, 6, 8};
    std::vector<int> seen(kMusicTracks, 0);
    for (int c = 0; c < kSoundTestCategories; ++c) {
        EXPECT_EQ(SoundTestCategories[c].count, counts[c]);
        for (int i = 0; i < SoundTestCategories[c].count; ++i) {
            const int music = SoundTestCategories[c].music[i];
            ASSERT_GE(music, 0);
            ASSERT_LT(music, kMusicTracks);
            ++seen[music];
            bool inTable = false;
            for (int r = 0; r < rows; ++r)
                inTable |= SoundTestTrackTable[r].music == music;
            EXPECT_TRUE(inTable) << MusicTrackNames[music];
        }
    }
    // At most one, not exactly one: a track may belong to no category, but a second listing would
    // show it twice.
    for (int m = 0; m < kMusicTracks; ++m)
        EXPECT_LE(seen[m], 1) << MusicTrackNames[m];
    for (int r = 0; r < rows; ++r)
        EXPECT_LT(SoundTestTrackTable[r].otherPart, kSoundTestPartCount);
}

TEST_F(ExtrasSoundFlowTest, CategoriesMoveWithinTheSixAndRefuseAnEmptyOne) {
    // Category 2 alone gets a heard track, so a confirm there is accepted while the one on
    // category 1 is refused.
    Heard(SoundTestCategories[2].music[0]);
    Enter();
    struct Row {
        int from;
        std::uint32_t press;
        int sound, to, step;
    } rows[] = {
        {0, kMenuUp, 0, 0, 3},
        {0, kMenuDown, kSeMenuCursor, 1, 3},
        {4, kMenuDown, kSeMenuCursor, 5, 3},
        {5, kMenuDown, 0, 5, 3},
        {5, kMenuUp, kSeMenuCursor, 4, 3},
        {1, kMenuConfirm, kSeMenuRefused, 1, 3},
        {2, kMenuConfirm, kSeMenuDecide, 2, 4},
    };
    // Enter ran once for all rows, so the accepted confirm has to stay last: it moves on to step
    // 4, and the rows before it need the flow at step 3.
    for (const Row& r : rows) {
        SoundTest.categoryCursor = static_cast<std::int8_t>(r.from);
        Frame(SoundTestHandler, r.press);
        EXPECT_EQ(Sound(), r.sound) << "from " << r.from;
        EXPECT_EQ(SoundTest.categoryCursor, r.to) << "from " << r.from;
        EXPECT_EQ(FrontEndStep, r.step) << "from " << r.from;
    }
}

// Follows a track through the flow. Step 7 plays it and step 6 is the track list; the handler asks
// SoundTestMusicStatus each frame, where the test gives 1 for a track still playing and 5 for one
// that has ended.
TEST_F(ExtrasSoundFlowTest, AFinishedTrackReturnsToTheListWithoutInput) {
    SoundTestMusicStatus = Status;
    g_status = 1;
    Heard(SoundTestCategories[3].music[0]);
    Heard(SoundTestCategories[3].music[1]);
    Enter();
    Choose(3);
    // The cursor stays within the two tracks.
    Frame(SoundTestHandler, kMenuUp);
    EXPECT_EQ(Sound(), 0);
    Frame(SoundTestHandler, kMenuDown);
    EXPECT_EQ(Sound(), kSeMenuCursor);
    Frame(SoundTestHandler, kMenuDown);
    EXPECT_EQ(Sound(), 0);
    EXPECT_EQ(SoundTest.lists[3].cursor, 1);
    Frame(SoundTestHandler, kMenuConfirm);
    EXPECT_EQ(FrontEndStep, 7);
    EXPECT_EQ(SoundTestMusicPlaying, 1);
    EXPECT_EQ(SoundTest.discPlaying, 1);
    for (int i = 0; i < 5; ++i)
        Frame(SoundTestHandler);
    EXPECT_EQ(FrontEndStep, 7) << "playing";
    g_status = 5;
    // No press is given: the status alone takes the flow back to the list within this one frame
    // and stops both the music and the disc.
    Frame(SoundTestHandler);
    EXPECT_EQ(FrontEndStep, 6);
    EXPECT_EQ(SoundTestMusicPlaying, 0);
    EXPECT_EQ(SoundTest.discPlaying, 0);
    // Back while playing stops the track only.
    g_status = 1;
    Frame(SoundTestHandler, kMenuConfirm);
    ASSERT_EQ(FrontEndStep, 7);
    // Back means one level at a time: during a track it stops the music and keeps the list open,
    // and the second back, given on the list, closes the category.
    Frame(SoundTestHandler, kMenuBack);
    EXPECT_EQ(FrontEndStep, 6);
    EXPECT_EQ(SoundTestMusicPlaying, 0);
    EXPECT_EQ(SoundTest.lists[3].shown, 1);
    // Back on the list closes the category.
    Frame(SoundTestHandler, kMenuBack);
    EXPECT_EQ(Sound(), kSeMenuBack);
    EXPECT_EQ(FrontEndStep, 1);
    EXPECT_EQ(SoundTest.lists[3].shown, 0);
    // Closing the track list leads to step 1, where the category list opens again, so its flag is
    // checked once that step is over.
    Until(SoundTestHandler, 1);
    EXPECT_EQ(SoundTest.categoryShown, 1);
}

TEST_F(ExtrasSoundFlowTest, BackFromTheCategoriesReopensTheExtrasPanel) {
    // Nothing has been heard here: the category list still opens and can be left although all its
    // lists are empty.
    Enter();
    Frame(SoundTestHandler, kMenuBack);
    EXPECT_EQ(Sound(), kSeMenuBack);
    EXPECT_EQ(FrontEndStep, 8);
    EXPECT_EQ(screenEffectWork.active, 0);
    Until(SoundTestHandler, 8);
    EXPECT_EQ(FrontEndMode, 1);
    EXPECT_EQ(FrontEndStep, 9);
}

} // namespace
