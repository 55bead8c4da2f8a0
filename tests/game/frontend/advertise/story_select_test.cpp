// The story select and synopsis flows (front-end modes 2 and 5) as tables of
// frames (press, screen busy, sound, next step and mode) over the screens'
// work blocks, the story-step requests the game-mode machine runs, the
// synopsis lookup, and the two screens' animation rules.
#include "platform/arena/low_arena.h"
#include "platform/fs/host_path.h"
#include "platform/gpu/recording_device.h"
#include "platform/memory/game_alloc.h"
#include "graphics/draw/qz_render_state.h"
#include "port/input_way.h"
#include "port/qxv_file.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/advertise/story_select.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/frontend/screen_effect.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/stage/story.h"
#include "src/core/stage_counters.h"
#include "tests/game/draw_fixture.h"
#include "tests/game/frontend/built_stages.h"
#include "tests/game/save_card_fixture.h"
#include "tests/game/text/message_fixture.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/textures/menu_writer.h"
#include "tools/demodata/textures/story_select_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Replaces the load and free of the menu rows in the flow and save folder tests, so that switching
// a row in or out changes its enabled flag without reading files.
void StorySelectNoRow() {}

// The value TakeSound returns when no voice carries the start flag.
constexpr int kStoryNoSound = -1;
constexpr std::uint32_t kStoryNoPress = 0;

// One frame of a flow: the press, whether the screen (or veil) is busy, and
// what follows.
struct StoryFrameCase {
    // Held in MenuPress[0] for this one frame; Frame clears it afterwards.
    std::uint32_t press;
    // Given to the screen, the veil and the synopsis together, so a row cannot hold up just one of
    // them.
    int busy;
    int sound; // kStoryNoSound: none
    // Step and mode are the values after the handler has run, not those it started from.
    int step;
    int mode;
    const char* what;
};

// Runs the handlers of modes 2 and 5 alone. The tests here never call the screens' exec, so
// nothing fades, slides or rolls by itself: a test sets the busy flags through Frame and writes by
// hand what a screen would report, such as Arasuji.finished.
class StorySelectFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        // Built on the temporary folder, so it comes after the base directory is switched. A test
        // removes single stages from it to see a story refused.
        built_.emplace(dir_.path());
        std::memcpy(savedTable_, MenuTable, sizeof savedTable_);
        // Only load and free are replaced. The enabled flag is left to the handlers, and the tests
        // read it to see which rows were switched in.
        for (MenuEntry& e : MenuTable) {
            e.load = StorySelectNoRow;
            e.free = StorySelectNoRow;
        }
        savedSe_ = SeState;
        se_ = std::make_unique<SeStateRecord>();
        // A zeroed voice has no start flag, and that flag is what TakeSound looks for, so the ids
        // need no -1 here.
        std::memset(se_.get(), 0, sizeof *se_);
        se_->tables[0] = &SeSystemTable;
        SeState = se_.get();
        std::memcpy(savedRecord_, SaveRecordData, sizeof savedRecord_);
        std::memcpy(savedBlock_, StoryBlock, sizeof savedBlock_);
        std::memset(SaveRecordData, 0, sizeof SaveRecordData);
        std::memset(StoryBlock, 0, sizeof StoryBlock);
        savedFlag0_ = EventFlags[0];
        savedMission_ = MissionNumber;
        savedNext_ = NextGameMode;
        savedFade_ = fadeManagerWork;
        savedEffect_ = screenEffectWork;
        std::memset(&StoryMain, 0, sizeof StoryMain);
        std::memset(&Arasuji, 0, sizeof Arasuji);
        std::memset(&ArasujiAnim, 0, sizeof ArasujiAnim);
        fadeManagerWork.busy = 0;
        fadeManagerWork.active = 0;
        FrontEndMode = 2;
        FrontEndStep = 0;
        MenuPress[0] = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        // The stage set goes before the folder it was built on stops being the base directory.
        built_.reset();
        platform::fs::SetBaseDirectory(savedBase_);
        std::memcpy(MenuTable, savedTable_, sizeof savedTable_);
        SeState = savedSe_;
        std::memcpy(SaveRecordData, savedRecord_, sizeof savedRecord_);
        std::memcpy(StoryBlock, savedBlock_, sizeof savedBlock_);
        EventFlags[0] = savedFlag0_;
        MissionNumber = savedMission_;
        NextGameMode = savedNext_;
        fadeManagerWork = savedFade_;
        screenEffectWork = savedEffect_;
        std::memset(&StoryMain, 0, sizeof StoryMain);
        std::memset(&Arasuji, 0, sizeof Arasuji);
        std::memset(&ArasujiAnim, 0, sizeof ArasujiAnim);
        MenuPress[0] = 0;
        FrontEndMode = 0;
        FrontEndStep = 0;
    }

    // The sound started this frame (-1 none, -2 more than one).
    int TakeSound() {
        int sound = kStoryNoSound;
        for (SeVoice& v : se_->voices) {
            // A voice counts by its start flag and not by its id.
            if (!(v.flags & kSeStart)) continue;
            // The first sound found sets its id, a second turns the result into -2 and a third
            // leaves it there, so several sounds can never pass for the one a row expects.
            sound = sound == kStoryNoSound ? v.id : -2;
        }
        // Clearing the voices makes a sound count once. A test that calls Frame directly has to
        // call TakeSound before its next Run, or the old sound is charged to the first row.
        std::memset(se_->voices, 0, sizeof se_->voices);
        return sound;
    }
    // One frame of the current mode's handler.
    int Frame(std::uint32_t press, int busy = 0) {
        // The three flags take the same value because the two modes wait on different ones.
        StoryMain.header.busy = busy;
        fadeManagerWork.busy = busy;
        Arasuji.moving = busy;
        MenuPress[0] = press;
        // The handler is picked before the press is handled. When a frame changes the mode, as a
        // confirm does from 2 to 5, the new mode's handler first runs in the next frame.
        const FrontEndHandler handler = FrontEndHandlers[FrontEndMode];
        // 1 tells that the front end is to be left, 0 that it goes on; -1 stands for a mode
        // without a handler.
        const int result = handler ? handler() : -1;
        MenuPress[0] = 0;
        return result;
    }
    // The handler's result is dropped here. Tests that care whether the front end is left call
    // Frame themselves.
    void Run(const std::vector<StoryFrameCase>& frames) {
        for (const StoryFrameCase& f : frames) {
            Frame(f.press, f.busy);
            EXPECT_EQ(TakeSound(), f.sound) << f.what;
            EXPECT_EQ(FrontEndStep, f.step) << f.what;
            EXPECT_EQ(FrontEndMode, f.mode) << f.what;
        }
    }
    // Story select entered and waiting for a story at step 2.
    void Enter() {
        // Several tests enter a second time after the flow has stopped at some later step. The
        // first row below expects step 1, so StorySelectEnter has to bring the step back to 0.
        StorySelectEnter();
        FrontEndMode = 2;
        Run({{kStoryNoPress, 0, kStoryNoSound, 1, 2, "step 0 shows the cards"},
             {kStoryNoPress, 1, kStoryNoSound, 1, 2, "the cards still fade in"},
             {kStoryNoPress, 0, kStoryNoSound, 2, 2, "the frame opens"}});
        ASSERT_EQ(StoryMain.header.open, 1);
    }
    // Stories count from 0 here and from 1 in StoryKind: Cleared(0) marks the story that starts as
    // kind 1.
    static void Cleared(int story) { SaveRecordData[kSaveRecordUnlocks + 6 + story] = 1; }
    // The record holds the progress in one byte, so 255 is the highest value; 0 means the story
    // has not been played.
    static void Progress(int story, int progress) {
        SaveRecordData[kSaveRecordStoryProgress + story] = static_cast<std::uint8_t>(progress);
    }

    testsupport::TempDir dir_;
    std::string savedBase_;
    std::optional<testsupport::BuiltStages> built_;
    MenuEntry savedTable_[kMenuRows];
    SeStateRecord* savedSe_ = nullptr;
    std::unique_ptr<SeStateRecord> se_;
    std::uint8_t savedRecord_[kSaveRecordSize];
    std::uint8_t savedBlock_[kStoryBlockSize];
    std::uint8_t savedFlag0_ = 0;
    std::uint8_t savedMission_ = 0;
    std::int32_t savedNext_ = 0;
    FadeManagerWork savedFade_{};
    ScreenEffectWork savedEffect_{};
};

// The last story lies between the other two: once it is open, right goes from column 0 to 2 and
// then to 1, and left goes back the same way. While it is closed the cursor steps directly between
// 0 and 1.
TEST_F(StorySelectFlowTest, TheStoryCursorReachesTheLastStoryOnlyWhenItIsOpen) {
    struct Move {
        std::uint32_t press;
        int sound;
        int cursor;
    };
    const struct {
        // 3 sets both bits, the only case in which the last card is shown.
        int cleared; // bit k: story k cleared
        bool lastShown;
        std::vector<Move> moves;
    } cases[] = {
        {0, false, {{kMenuRight, kSeMenuCursor, 1}, {kMenuRight, kStoryNoSound, 1}, {kMenuLeft, kSeMenuCursor, 0},
                    {kMenuLeft, kStoryNoSound, 0}}},
        // One earlier story cleared is not enough.
        {1, false, {{kMenuRight, kSeMenuCursor, 1}, {kMenuLeft, kSeMenuCursor, 0}}},
        {2, false, {{kMenuRight, kSeMenuCursor, 1}, {kMenuLeft, kSeMenuCursor, 0}}},
        {3, true, {{kMenuRight, kSeMenuCursor, 2}, {kMenuRight, kSeMenuCursor, 1}, {kMenuRight, kStoryNoSound, 1},
                   {kMenuLeft, kSeMenuCursor, 2}, {kMenuLeft, kSeMenuCursor, 0}, {kMenuLeft, kStoryNoSound, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cleared);
        // The record and the screen's block start afresh for each case, or the stories cleared by
        // one case would still be cleared in the next.
        std::memset(SaveRecordData, 0, sizeof SaveRecordData);
        std::memset(&StoryMain, 0, sizeof StoryMain);
        for (int k = 0; k < 2; ++k)
            if (c.cleared & (1 << k)) Cleared(k);
        Enter();
        EXPECT_EQ(StoryMain.columns[0].card.shown, 1);
        EXPECT_EQ(StoryMain.columns[1].card.shown, 1);
        EXPECT_EQ(StoryMain.columns[2].card.shown, c.lastShown ? 1 : 0);
        EXPECT_EQ(StoryMain.columns[0].entryCount, 15);
        EXPECT_EQ(StoryMain.columns[2].entryCount, 4);
        for (const Move& m : c.moves) {
            Frame(m.press);
            EXPECT_EQ(TakeSound(), m.sound);
            EXPECT_EQ(StoryMain.columnCursor, m.cursor);
            EXPECT_EQ(FrontEndStep, 2);
        }
    }
}

TEST_F(StorySelectFlowTest, AStoryWithoutProgressStartsWithoutASynopsis) {
    // A step other than 0, so that the 0 expected below must have been written by the choice
    // itself.
    StoryStepBytes[0] = 9;
    Enter();
    Run({{kMenuConfirm, 0, kSeMenuDecide, 0, 5, "an unplayed story goes to the synopsis mode"}});
    EXPECT_EQ(ArasujiAnim.skipped, 1);
    EXPECT_EQ(MenuTable[kRowArasuji].enabled, 0) << "no synopsis rows switched in";
    EXPECT_EQ(StoryMain.header.active, 0);
    EXPECT_EQ(StoryMain.columns[0].card.shown, 0);
    EXPECT_EQ(FrontEndHelpShown, 0);
    EXPECT_EQ(StoryKind, 1);
    EXPECT_EQ(StoryStep, 0);
    // Step 0 jumps to 5 and passes over the picture and text of steps 1 and 2, because the lookup
    // found no synopsis for progress 0.
    Run({{kStoryNoPress, 0, kStoryNoSound, 5, 5, "skipped: straight to the wait"},
         {kStoryNoPress, 1, kStoryNoSound, 5, 5, "waits for the veil and the screen"}});
    EXPECT_EQ(Arasuji.shown, 0);
    // Cleared first, so that the story step mode found afterwards can come only from this frame.
    NextGameMode = 0;
    EXPECT_EQ(Frame(kStoryNoPress), 1);
    EXPECT_EQ(NextGameMode, kModeStoryStep);
    EXPECT_EQ(StoryKind, 1);
    EXPECT_EQ(StoryStep, 0);
}

// A story or episode whose next stage is not built stays on the menu with our
// line on the hint line; events before the stage do not count, and moving the
// cursor takes the line away.
TEST_F(StorySelectFlowTest, AStoryWhoseNextStageIsNotBuiltStaysOnTheMenu) {
    built_->Remove(13); // the first story's first stage, after event 0
    Enter();
    Run({{kMenuConfirm, 0, kSeMenuRefused, 2, 2, "story 1 from its start: stage 13 is missing"}});
    EXPECT_EQ(StoryMain.noModule, 1);
    // The refusal comes before anything is written for the story, so a refused press leaves no
    // half-chosen step behind.
    EXPECT_EQ(StoryKind, 0) << "no story step chosen";
    Run({{kMenuRight, 0, kSeMenuCursor, 2, 2, "to story 2"}});
    EXPECT_EQ(StoryMain.noModule, 0);
    Run({{kMenuConfirm, 0, kSeMenuDecide, 0, 5, "story 2 starts with stage 11"}});

    // An episode: the list stays, and another episode still starts.
    std::memset(&StoryMain, 0, sizeof StoryMain);
    FrontEndMode = 2;
    // A cleared story opens its episode list on confirm instead of starting, and that is how the
    // same check is reached for a single episode.
    Cleared(0);
    built_->Remove(16); // episode 2 of story 1: events 2 and 3, then stage 16
    Enter();
    Run({{kMenuConfirm, 0, kSeMenuDecide, 3, 2, "the list"},
         {kStoryNoPress, 0, kStoryNoSound, 4, 2, ""},
         {kStoryNoPress, 0, kStoryNoSound, 5, 2, ""},
         {kMenuDown, 0, kSeMenuCursor, 5, 2, "episode 2"},
         {kMenuConfirm, 0, kSeMenuRefused, 5, 2, "stage 16 is missing"}});
    EXPECT_EQ(StoryMain.noModule, 1);
    EXPECT_EQ(StoryMain.columns[0].cursorShown, 1) << "the list stays open";
    Run({{kMenuDown, 0, kSeMenuCursor, 5, 2, "episode 3"}});
    EXPECT_EQ(StoryMain.noModule, 0);
    Run({{kMenuConfirm, 0, kSeMenuDecide, 7, 2, "stage 20 is built"}});
}

TEST_F(StorySelectFlowTest, BackingOutOfTheSynopsisRestoresEpisodeA) {
    Progress(1, 12);
    // The value that has to come back at the end. Choosing the story overwrites it with 12, so the
    // flow must have kept it somewhere in between.
    StoryStepBytes[0] = 7;
    MissionNumber = 3;
    Enter();
    Frame(kMenuRight);
    // Takes away the cursor sound of the move, which would otherwise make the first row below see
    // two sounds.
    TakeSound();
    Run({{kMenuConfirm, 0, kSeMenuDecide, 0, 5, "the second story resumes at step 12"}});
    EXPECT_EQ(StoryKind, 2);
    EXPECT_EQ(StoryStep, 12);
    // One less than the resumed step: 12 gives 11.
    EXPECT_EQ(StoryStepBytes[1], 11);
    EXPECT_EQ(StoryStepBytes[3], 1);
    EXPECT_EQ(MissionNumber, 0);
    EXPECT_EQ(ArasujiAnim.skipped, 0);
    // The second story's rows begin at 24, and progress 12 falls in the seventh of them, giving
    // row 30.
    EXPECT_EQ(Arasuji.synopsis, 24 + 6) << "the row of progress 12";
    EXPECT_EQ(MenuTable[kRowArasuji].enabled, 1);
    // The synopsis row is switched in beside the story select row, not in its place.
    EXPECT_EQ(MenuTable[kRowStoryMain].enabled, 1);
    Run({{kStoryNoPress, 0, kStoryNoSound, 1, 5, "the picture is asked for"},
         {kStoryNoPress, 1, kStoryNoSound, 1, 5, "it fades in"},
         {kStoryNoPress, 0, kStoryNoSound, 2, 5, "the text rolls"}});
    EXPECT_EQ(Arasuji.shown, 1);
    EXPECT_EQ(Arasuji.rolling, 1);
    // Back does not return at once: step 3 waits for the veil, and the story select then starts
    // over at step 0 of mode 2.
    Run({{kMenuBack, 0, kStoryNoSound, 3, 5, "back closes the synopsis behind the veil"},
         {kStoryNoPress, 1, kStoryNoSound, 3, 5, "the veil closes"},
         {kStoryNoPress, 0, kStoryNoSound, 0, 2, "back in the story select"}});
    EXPECT_EQ(Arasuji.rolling, 0);
    EXPECT_EQ(Arasuji.shown, 0);
    EXPECT_EQ(fadeManagerWork.active, 0);
    EXPECT_EQ(StoryStep, 7) << "episode A as it was before the story was chosen";
    EXPECT_EQ(FrontEndHelpShown, 1);
}

TEST_F(StorySelectFlowTest, TheSynopsisEndsInTheStoryWhenReadOrConfirmed) {
    // Pass 0 ends because the text has run out, pass 1 because the player confirms; both must take
    // the same way out.
    for (int how = 0; how < 2; ++how) {
        SCOPED_TRACE(how);
        std::memset(&StoryMain, 0, sizeof StoryMain);
        // Without this, the finished flag set in pass 0 would end pass 1 before its confirm.
        std::memset(&Arasuji, 0, sizeof Arasuji);
        Progress(0, 12);
        FrontEndMode = 2;
        Enter();
        Run({{kMenuConfirm, 0, kSeMenuDecide, 0, 5, "the first story resumes"}});
        Run({{kStoryNoPress, 0, kStoryNoSound, 1, 5, "picture"}, {kStoryNoPress, 0, kStoryNoSound, 2, 5, "roll"},
             {kStoryNoPress, 0, kStoryNoSound, 2, 5, "reading"}});
        // The synopsis screen's exec would raise this at the end of the roll; it does not run
        // here, so the test does it.
        if (how == 0) Arasuji.finished = 1;
        Run({{how == 1 ? kMenuConfirm : kStoryNoPress, 0, kStoryNoSound, 4, 5, "done"}});
        // The veil starts to close in the frame that ends the synopsis, and the front end is left
        // only once the busy flag is down again.
        EXPECT_EQ(fadeManagerWork.active, 1);
        NextGameMode = 0;
        EXPECT_EQ(Frame(kStoryNoPress, 1), 0) << "the veil is still closing";
        EXPECT_EQ(Frame(kStoryNoPress), 1);
        EXPECT_EQ(NextGameMode, kModeStoryStep);
        EXPECT_EQ(StoryStep, 12);
    }
}

TEST_F(StorySelectFlowTest, AClearedStoryOffersItsEpisodes) {
    Cleared(0);
    Enter();
    // Confirm leads to step 3 for a cleared story, where an uncleared one would go straight to
    // mode 5.
    Run({{kMenuConfirm, 0, kSeMenuDecide, 3, 2, "a cleared story opens its list"}});
    EXPECT_EQ(StoryMain.columns[0].card.selected, 1);
    // The chosen card stays and the others go, while the selection frame closes; back undoes all
    // three.
    EXPECT_EQ(StoryMain.columns[0].card.shown, 1);
    EXPECT_EQ(StoryMain.columns[1].card.shown, 0);
    EXPECT_EQ(StoryMain.header.open, 0);
    Run({{kStoryNoPress, 1, kStoryNoSound, 3, 2, "the card slides"},
         {kStoryNoPress, 0, kStoryNoSound, 4, 2, "the list opens"},
         {kStoryNoPress, 0, kStoryNoSound, 5, 2, "the cursor shows"},
         {kMenuUp, 0, kStoryNoSound, 5, 2, "the first episode holds"},
         {kMenuDown, 1, kStoryNoSound, 5, 2, "no input while the list moves"},
         {kMenuDown, 0, kSeMenuCursor, 5, 2, "down"},
         {kMenuUp, 0, kSeMenuCursor, 5, 2, "up"}});
    EXPECT_EQ(StoryMain.columns[0].list.shown, 1);
    EXPECT_EQ(StoryMain.columns[0].cursorShown, 1);
    EXPECT_EQ(StoryMain.columns[0].entryCursor, 0);
    // Fourteen presses from entry 0 reach 14, the last of the fifteen. The loop leaves its cursor
    // sounds in the voices, hence the TakeSound that follows.
    for (int i = 1; i < 15; ++i) Frame(kMenuDown);
    EXPECT_EQ(StoryMain.columns[0].entryCursor, 14);
    TakeSound();
    // The ends of the list do not wrap. Back lands on step 1 and not 0, so a single idle frame
    // brings the story choice back.
    Run({{kMenuDown, 0, kStoryNoSound, 5, 2, "the last episode holds"},
         {kMenuBack, 0, kSeMenuBack, 1, 2, "back to the stories"}});
    EXPECT_EQ(StoryMain.columns[0].list.shown, 0);
    EXPECT_EQ(StoryMain.columns[0].cursorShown, 0);
    EXPECT_EQ(StoryMain.columns[0].card.selected, 0);
    EXPECT_EQ(StoryMain.columns[1].card.shown, 1);
    Run({{kStoryNoPress, 0, kStoryNoSound, 2, 2, "the frame again"},
         {kMenuConfirm, 0, kSeMenuDecide, 3, 2, "the list again"},
         {kStoryNoPress, 0, kStoryNoSound, 4, 2, ""},
         {kStoryNoPress, 0, kStoryNoSound, 5, 2, ""}});
    // A cursor written past the story's episodes starts nothing.
    StoryMain.columns[0].entryCursor = 15;
    Run({{kMenuConfirm, 0, kSeMenuRefused, 5, 2, "no sixteenth episode"}});
    EXPECT_EQ(StoryKind, 0);
    // Entries count from 0, so this is the sixth episode, which begins at script step 12.
    StoryMain.columns[0].entryCursor = 5;
    Run({{kMenuConfirm, 0, kSeMenuDecide, 7, 2, "episode 6 chosen"}});
    EXPECT_EQ(StoryMain.header.active, 0);
    EXPECT_EQ(StoryMain.columns[0].card.shown, 0);
    NextGameMode = 0;
    // As after a synopsis, the result stays 0 while the busy flag is up and turns 1 in the first
    // frame without it.
    EXPECT_EQ(Frame(kStoryNoPress, 1), 0);
    EXPECT_EQ(Frame(kStoryNoPress), 1);
    EXPECT_EQ(NextGameMode, kModeStoryStep);
    // The demo's episode: the first story at its stage 03.
    EXPECT_EQ(StoryKind, 1);
    EXPECT_EQ(StoryStep, 12);
    const StoryStepRecord* step = StoryScriptStep(StoryKind, StoryStep);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->kind, kStoryStage);
    EXPECT_EQ(step->stage, 3);
    EXPECT_EQ(step->character, 0);
}

TEST_F(StorySelectFlowTest, TheLastStoryListsFourEpisodes) {
    // Stories 0 and 1 make the last card reachable; story 2 itself has to be cleared as well for
    // its episode list to open.
    Cleared(0);
    Cleared(1);
    Cleared(2);
    Enter();
    Frame(kMenuRight);
    EXPECT_EQ(TakeSound(), kSeMenuCursor);
    ASSERT_EQ(StoryMain.columnCursor, 2);
    Run({{kMenuConfirm, 0, kSeMenuDecide, 3, 2, ""}, {kStoryNoPress, 0, kStoryNoSound, 4, 2, ""},
         {kStoryNoPress, 0, kStoryNoSound, 5, 2, ""}});
    // Three moves take the cursor from 0 to 3, the last of four entries.
    for (int i = 0; i < 3; ++i) {
        Frame(kMenuDown);
        EXPECT_EQ(TakeSound(), kSeMenuCursor);
    }
    Run({{kMenuDown, 0, kStoryNoSound, 5, 2, "episode 4 is the last"},
         {kMenuConfirm, 0, kSeMenuDecide, 7, 2, "chosen"}});
    EXPECT_EQ(StoryKind, 3);
    // StoryEpisodeStep counts stories from 0 and StoryScriptStep from 1, so the same story is 2
    // here and 3 on the next line. The step itself is 6.
    EXPECT_EQ(StoryStep, StoryEpisodeStep(2, 3));
    EXPECT_NE(StoryScriptStep(3, StoryStep), nullptr);
}

TEST_F(StorySelectFlowTest, BackLeavesForTheMainMenuOrTheEmblemResults) {
    Enter();
    Run({{kMenuBack, 0, kSeMenuBack, 1, 1, "to the main menu"}});
    EXPECT_EQ(StoryMain.header.active, 0);
    FrontEndMode = 2;
    std::memset(&StoryMain, 0, sizeof StoryMain);
    Enter();
    // Marks that the story select was opened from the emblem results. Back then goes to mode 15
    // instead of 1 and clears the flag, so it serves one return only.
    StoryMain.fromEmblem = 1;
    Frame(kMenuBack);
    EXPECT_EQ(TakeSound(), kSeMenuBack);
    EXPECT_EQ(FrontEndMode, 15);
    EXPECT_EQ(StoryMain.fromEmblem, 0);
}

TEST_F(StorySelectFlowTest, StoryStepRequestsFillTheStepBytes) {
    const struct {
        int kind;
        int flag0;
        // The step expected after the request. It is 1 only for kind 5 with event flag 0 set; kind
        // 6 with the same flag still starts at 0.
        int a;
        // Kind 0 is the one request in the table that leaves the mission number alone, at the 2
        // written before the call.
        bool missionCleared;
    } requests[] = {
        {0, 0, 0, false}, {1, 0, 0, true}, {5, 0, 0, true}, {5, 1, 1, true}, {6, 1, 0, true},
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(r.kind * 10 + r.flag0);
        // A fill that is neither 0 nor 1, so a byte the request fails to write cannot pass for the
        // expected value.
        std::memset(StoryBlock, 0xEE, 34);
        EventFlags[0] = static_cast<std::uint8_t>(r.flag0);
        MissionNumber = 2;
        NextGameMode = 0;
        StoryStepRequest(r.kind);
        EXPECT_EQ(StoryKind, r.kind);
        EXPECT_EQ(StoryStep, r.a);
        EXPECT_EQ(StoryStepBytes[1], 0);
        EXPECT_EQ(StoryStepBytes[3], 1);
        EXPECT_EQ(MissionNumber, r.missionCleared ? 0 : 2);
        EXPECT_EQ(NextGameMode, kModeStoryStep);
    }
    const struct {
        // The byte after the step holds one less than the step but does not go below 0: 12 gives
        // 11, 1 gives 0 and 0 stays 0.
        int episode, b;
    } selects[] = {{0, 0}, {1, 0}, {2, 1}, {12, 11}};
    for (const auto& s : selects) {
        StoryStepBytes[0] = 40;
        NextGameMode = 0;
        StoryStepSelect(s.episode, 2);
        EXPECT_EQ(StoryStep, s.episode);
        EXPECT_EQ(StoryStepBytes[1], s.b);
        EXPECT_EQ(StoryKind, 2);
        EXPECT_EQ(NextGameMode, 0) << "the caller sets the next mode";
    }
    // The attract request sets kind 4 and the next mode and must not touch the step; 3 is there to
    // show it.
    StoryStep = 3;
    StoryStepRequestAttract();
    EXPECT_EQ(StoryKind, 4);
    EXPECT_EQ(StoryStep, 3) << "the attract request leaves the step";
    EXPECT_EQ(NextGameMode, kModeStoryStep);
}

TEST_F(StorySelectFlowTest, SynopsisLookupTakesTheLastRowReached) {
    const struct {
        // Progress that falls between two rows takes the earlier one, so 2 and 3 both give row 1.
        // Anything past the last row of a story keeps that row: 46 and 255 both give 23, and row
        // 24 already belongs to story 1. A story outside 0 to 2, or progress 0, is skipped.
        int story, progress;
        int skipped, row, picture;
    } cases[] = {
        {0, 0, 1, -1, -1},  {0, 1, 0, 0, 0},    {0, 2, 0, 1, 2},   {0, 3, 0, 1, 2},   {0, 46, 0, 23, 2},
        {0, 255, 0, 23, 2}, {1, 1, 0, 24, 1},   {1, 43, 0, 45, 10}, {2, 1, 0, 46, 8}, {2, 2, 0, 47, 8},
        {3, 5, 1, -1, -1},  {-1, 5, 1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story * 1000 + c.progress);
        // Set to -1 so that the skipped cases also show that the lookup wrote neither field.
        Arasuji.synopsis = -1;
        Arasuji.picture = -1;
        SynopsisLookup(c.story, c.progress);
        EXPECT_EQ(ArasujiAnim.skipped, c.skipped);
        EXPECT_EQ(Arasuji.synopsis, c.row);
        EXPECT_EQ(Arasuji.picture, c.picture);
    }
}

TEST_F(StorySelectFlowTest, SynopsisLookupKeepsInsideAShortTable) {
    static const SynopsisBlock blocks[1] = {{690, 1, {0, 0}}};
    // Only story 0's rows, the second reached at progress 5; row 1 is the
    // end of the table for story 1's first row (24) and story 2's (46).
    static const SynopsisRow rows[] = {
        {0, 3, 4, blocks, 1}, {0, 5, 5, blocks, 1}, {-1, 0, 0, nullptr, 0},
    };
    // The count covers the two real rows and leaves out the closing one.
    SynopsisTableUse(rows, 2);
    const struct {
        int story, progress, skipped, row, picture;
    } cases[] = {{0, 1, 0, 0, 4}, {0, 4, 0, 0, 4}, {0, 5, 0, 1, 5}, {1, 9, 1, -1, -1}, {2, 9, 1, -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story * 1000 + c.progress);
        Arasuji.synopsis = -1;
        Arasuji.picture = -1;
        SynopsisLookup(c.story, c.progress);
        EXPECT_EQ(ArasujiAnim.skipped, c.skipped);
        EXPECT_EQ(Arasuji.synopsis, c.row);
        EXPECT_EQ(Arasuji.picture, c.picture);
    }
    // The rows in use are global, so the test has to give them up before another one looks up a
    // synopsis.
    SynopsisTableUse(nullptr, 0);
}

TEST(StoryTablesTest, EpisodesAndThemeVoicesStayInsideTheirTables) {
    // An episode past its story's count gives -1: story 0 has entries 0 to 14 and story 2 has 0 to
    // 3. A story or episode index outside the table is answered in the same way.
    const struct {
        int story, episode, step;
    } episodes[] = {{0, 0, 0}, {0, 5, 12}, {0, 14, 36}, {0, 15, -1}, {0, -1, -1}, {2, 3, 6}, {2, 4, -1}, {3, 0, -1}};
    for (const auto& e : episodes) EXPECT_EQ(StoryEpisodeStep(e.story, e.episode), e.step) << e.story << " " << e.episode;
    // Every episode starts inside its story's script.
    for (int story = 0; story < kStoryCount; ++story)
        for (int episode = 0; episode < kStoryEpisodeCounts[story]; ++episode)
            EXPECT_NE(StoryScriptStep(story + 1, StoryEpisodeStep(story, episode)), nullptr) << story << " " << episode;
    const struct {
        int line, theme, clip;
    } voices[] = {
        {0, 0, 1000}, {0, 10, 1010}, {1, 0, 1011}, {3, 2, 1035}, {22, 10, 1252},
        {4, 0, -1},   {-1, 0, -1},   {23, 0, -1},  {0, 11, 1000}, {2, -1, 1022},
    };
    for (const auto& v : voices) EXPECT_EQ(ThemeVoiceClip(v.line, v.theme), v.clip) << v.line << " " << v.theme;
}

// --- The story select screen ---

class StoryMainScreenTest : public ::testing::Test {
protected:
    // The two blocks are all these tests need: StoryMainExec runs on them with a null task and no
    // row loaded. TearDown uses the same reset, and the window test calls it between its lists.
    void SetUp() override { std::memset(&StoryMain, 0, sizeof StoryMain), std::memset(&StoryMainAnim, 0, sizeof StoryMainAnim); }
    void TearDown() override { SetUp(); }
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) StoryMainExec(nullptr);
    }
};

TEST_F(StoryMainScreenTest, AListStaysClosedWhileItsColumnIsHidden) {
    StoryMain.header.active = 1;
    // The list is asked for while its card is hidden. The exec withdraws the request itself, so a
    // caller has to show the card first.
    StoryMain.columns[1].list.shown = 1;
    Step(40);
    EXPECT_EQ(StoryMain.columns[1].list.shown, 0);
    EXPECT_EQ(StoryMainAnim.columns[1].listFade, 0.0f);
    StoryMain.columns[1].card.shown = 1;
    StoryMain.columns[1].list.shown = 1;
    // A fade moves by 1/30 a frame, so 40 frames are enough to finish it and let the busy flag
    // drop.
    Step(40);
    EXPECT_EQ(StoryMainAnim.columns[1].listFade, 1.0f);
    EXPECT_EQ(StoryMain.header.busy, 0);
}

TEST_F(StoryMainScreenTest, TheWindowFollowsTheCursor) {
    struct Row {
        // top is the first entry of the three-row window and row is the cursor's place in it.
        // above and below tell whether entries lie beyond the window.
        int cursor, top, row, above, below;
    };
    // A changed cursor moves the row by one a frame, whatever the distance; the window moves only
    // when the row would leave it. The jump from 1 to 11 thus gives top 1 and row 1. The ends are
    // exceptions: entry 0 resets the window and the last entry pins it, so 14 of 15 gives top 15 -
    // 3 = 12 and row 2.
    const struct {
        int count;
        std::vector<Row> rows;
    } cases[] = {
        {15, {{1, 0, 1, 0, 1}, {2, 0, 2, 0, 1}, {3, 1, 2, 1, 1}, {4, 2, 2, 1, 1}, {3, 2, 1, 1, 1}, {2, 2, 0, 1, 1},
              {1, 1, 0, 1, 1}, {11, 1, 1, 1, 1}, {14, 12, 2, 1, 0}, {13, 12, 1, 1, 0}, {12, 12, 0, 1, 0},
              {11, 11, 0, 1, 1}, {0, 0, 0, 0, 1}}},
        // Two entries: the last does not pin the window.
        {2, {{1, 0, 1, 0, 0}, {0, 0, 0, 0, 0}}},
        {4, {{1, 0, 1, 0, 1}, {3, 1, 2, 1, 0}, {2, 1, 1, 1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Each list starts from a window at its top.
        SetUp();
        StoryMain.columns[0].entryCount = static_cast<std::int8_t>(c.count);
        // The rows are a walk, not separate cases: the window depends on where it stood before, so
        // cursor 3 gives top 1 on the way down and top 2 on the way back.
        for (const Row& r : c.rows) {
            StoryMain.columns[0].entryCursor = static_cast<std::int8_t>(r.cursor);
            Step();
            const StoryMainColumnMotion& m = StoryMainAnim.columns[0];
            EXPECT_EQ(m.top, r.top) << r.cursor;
            EXPECT_EQ(m.row, r.row) << r.cursor;
            EXPECT_EQ(m.moreAbove, r.above) << r.cursor;
            EXPECT_EQ(m.moreBelow, r.below) << r.cursor;
        }
    }
}

TEST_F(StoryMainScreenTest, TheListScrollsARowAFrameAndIsBusyMeanwhile) {
    StoryMain.columns[0].entryCount = 15;
    // The last entry pins the window at once, so top is 12 after a single frame. At 80 pixels an
    // entry that makes a scroll of 960.
    StoryMain.columns[0].entryCursor = 14;
    Step();
    ASSERT_EQ(StoryMainAnim.columns[0].top, 12);
    // 960 pixels at 100 a frame: ten frames, the last one short.
    EXPECT_EQ(StoryMainAnim.columns[0].scroll, 100.0f);
    EXPECT_EQ(StoryMain.header.busy, 1);
    Step(8);
    EXPECT_EQ(StoryMainAnim.columns[0].scroll, 900.0f);
    EXPECT_EQ(StoryMain.header.busy, 1);
    Step();
    EXPECT_EQ(StoryMainAnim.columns[0].scroll, 960.0f);
    EXPECT_EQ(StoryMain.header.busy, 1);
    // The tenth frame arrives at 960 but still counts as a move. Busy falls only in the eleventh,
    // which finds nothing left to do.
    Step();
    EXPECT_EQ(StoryMain.header.busy, 0);
}

TEST_F(StoryMainScreenTest, ClearingActiveFadesEverythingOutWhileBusy) {
    StoryMain.header.active = 1;
    StoryMain.titleShown = 1;
    for (StoryMainColumn& column : StoryMain.columns) {
        column.card.shown = 1;
        column.list.shown = 1;
    }
    Step(40);
    ASSERT_EQ(StoryMain.header.busy, 0);
    ASSERT_EQ(StoryMainAnim.titleFade, 1.0f);
    // Clearing this one flag is all the caller does; the exec then clears the shown flags of the
    // title, cards and lists and fades them out.
    StoryMain.header.active = 0;
    int busyFrames = 0;
    for (int i = 0; i < 40; ++i) {
        Step();
        // Leaves before counting, so busyFrames holds only the frames in which the screen was
        // still busy.
        if (!StoryMain.header.busy) break;
        ++busyFrames;
    }
    // Thirty steps of 1/30, and a last one when rounding leaves a trace.
    EXPECT_GE(busyFrames, 30);
    EXPECT_LE(busyFrames, 31);
    EXPECT_EQ(StoryMain.titleShown, 0);
    EXPECT_EQ(StoryMainAnim.titleFade, 0.0f);
    for (int k = 0; k < kStoryCount; ++k) {
        EXPECT_EQ(StoryMain.columns[k].card.shown, 0);
        EXPECT_EQ(StoryMain.columns[k].list.shown, 0);
        EXPECT_EQ(StoryMainAnim.columns[k].cardFade, 0.0f);
        EXPECT_EQ(StoryMainAnim.columns[k].listFade, 0.0f);
    }
}

TEST_F(StoryMainScreenTest, CardsSlideATenthOfTheWayAFrame) {
    StoryMain.header.active = 1;
    StoryMain.columns[1].card.shown = 1;
    Step();
    // From 0 toward (370, 90): a tenth of the distance.
    EXPECT_FLOAT_EQ(StoryMainAnim.columns[1].x, 37.0f);
    EXPECT_FLOAT_EQ(StoryMainAnim.columns[1].y, 9.0f);
    // x and y approach their goal bit by bit, while z already has its value after the first frame.
    EXPECT_EQ(StoryMainAnim.columns[1].z, -501.0f);
    StoryMain.columns[2].card.shown = 1;
    Step();
    // The third column shown moves the second card to 420.
    EXPECT_FLOAT_EQ(StoryMainAnim.columns[1].x, 37.0f + (420.0f - 37.0f) / 10.0f);
    StoryMain.columns[1].card.selected = 1;
    // A selected card heads for x 100. The start is read back because the card is still on its way
    // to 420: it stands at 75.3, and a tenth of the remaining 24.7 brings it to 77.77.
    const float x = StoryMainAnim.columns[1].x;
    Step();
    EXPECT_FLOAT_EQ(StoryMainAnim.columns[1].x, x + (100.0f - x) / 10.0f);
}

// --- The synopsis screen ---

class ArasujiScreenTest : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        LoadFonts();
        Data("Message/advmsge.prs", demodata::MessageFile(demodata::MenuMessages('e', true)));
        savedWay_ = InputWay[0];
        InputWay[0] = 1;
        // Drops message tables that may still be loaded, so the screen reads the file written
        // above.
        MenuMessageTablesFree();
        std::memset(&Arasuji, 0, sizeof Arasuji);
        std::memset(&ArasujiAnim, 0, sizeof ArasujiAnim);
        savedAdx_ = AdxWork;
        savedVoices_ = VoicesEnabled;
        savedLanguage_ = VoiceLanguage;
        std::memset(&adx_, 0, sizeof adx_);
        // Frame takes a clip number from 0 upwards for a request, so a channel that was only
        // zeroed would look as if it had asked for clip 0.
        for (VoiceChannel& ch : adx_.channels) ch.requestedClip = -1;
        AdxWork = &adx_;
        VoicesEnabled = 1;
        VoiceLanguage = 0;
    }
    void TearDown() override {
        // With rolling off, one exec takes the text panels away; this has to happen before the row
        // is freed.
        Arasuji.rolling = 0;
        ArasujiExec(nullptr);
        ArasujiFree();
        SynopsisTableUse(nullptr, 0);
        std::memset(&Arasuji, 0, sizeof Arasuji);
        std::memset(&ArasujiAnim, 0, sizeof ArasujiAnim);
        AdxWork = savedAdx_;
        VoicesEnabled = savedVoices_;
        VoiceLanguage = savedLanguage_;
        MenuMessageTablesFree();
        InputWay[0] = savedWay_;
        MessageTest::TearDown();
    }
    // One frame; the clip asked for in it, or -1.
    int Frame() {
        ArasujiExec(nullptr);
        ArasujiDisplay(nullptr);
        int clip = -1;
        for (VoiceChannel& ch : adx_.channels) {
            if (ch.requestedClip >= 0) clip = ch.requestedClip;
            // The request is taken back and the channel made idle again, so a clip is reported in
            // the frame that asked for it and a repeated request would be seen as a new one.
            ch.requestedClip = -1;
            ch.state = 0;
        }
        return clip;
    }
    int savedWay_ = 0;
    AdxWorkRecord* savedAdx_ = nullptr;
    std::uint8_t savedVoices_ = 0;
    std::uint8_t savedLanguage_ = 0;
    AdxWorkRecord adx_{};
};

TEST_F(ArasujiScreenTest, BadTableEntriesStayInsideThePicturesAndPanelSlots) {
    SynopsisBlock blocks[12];
    // The offsets grow by 30 a block and are the same for both languages. There are two more
    // blocks than panel slots.
    for (int i = 0; i < 12; ++i) blocks[i] = {690 + (i % 6), 1700 + i, {30 * i, 30 * i}};
    const SynopsisRow rows[] = {
        {0, 0, 11, blocks, 12},  // picture past the table, more blocks than slots
        {0, 2, -1, blocks, -3},  // negative picture and count
        {0, 4, 10, blocks, 10},  // the last picture, every slot
        {0, 6, 3, nullptr, 2},   // no block list
        {-1, 0, 0, nullptr, 0},
    };
    SynopsisTableUse(rows, 4);
    const struct {
        // Progress 1, 3, 5 and 7 fall on rows 0 to 3, which begin at 0, 2, 4 and 6. At most ten
        // panels come up, so 12 blocks give 10; a negative count or a missing block list gives
        // none.
        int progress, picture, slot, panels;
    } cases[] = {{1, 11, -1, 10}, {3, -1, -1, 0}, {5, 10, 1, 10}, {7, 3, 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        SynopsisLookup(0, c.progress);
        // The lookup hands on the table's picture unchanged, even 11 or -1. ArasujiPictureSlot is
        // where an index outside the pictures becomes -1, and the load still completes without a
        // picture.
        ASSERT_EQ(Arasuji.picture, c.picture);
        EXPECT_EQ(ArasujiPictureSlot(Arasuji.picture), c.slot);
        ArasujiLoad();
        EXPECT_EQ(Arasuji.loaded, 1);
        Arasuji.shown = 1;
        Arasuji.rolling = 1;
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(ArasujiPanelCount(), c.panels);
        // One frame without rolling has to bring the panel count back to 0 before the row is
        // freed, or panels would carry over to the next case.
        Arasuji.rolling = 0;
        Frame();
        EXPECT_EQ(ArasujiPanelCount(), 0);
        ArasujiFree();
        EXPECT_EQ(Arasuji.loaded, 0);
    }
    // A synopsis row outside the table rolls nothing.
    Arasuji.synopsis = 4;
    Arasuji.rolling = 1;
    Frame();
    EXPECT_EQ(ArasujiPanelCount(), 0);
    EXPECT_EQ(ArasujiPictureName(11), nullptr);
    EXPECT_STREQ(ArasujiPictureName(8), "arasujiYuz");
}

TEST_F(ArasujiScreenTest, EachVoiceStartsOnceAtItsHeightAndTheRollFinishes) {
    // The last pair holds the block's offset for voice language 0 and 1, so the second block
    // starts 20 or 40 pixels below the first.
    const SynopsisBlock blocks[2] = {{690, 1600, {0, 0}}, {691, 1601, {20, 40}}};
    const SynopsisRow rows[] = {{0, 0, 0, blocks, 2}, {-1, 0, 0, nullptr, 0}};
    SynopsisTableUse(rows, 1);
    // Set directly, without a lookup; the roll needs only the row index.
    Arasuji.synopsis = 0;
    for (int language = 0; language < 2; ++language) {
        SCOPED_TRACE(language);
        VoiceLanguage = static_cast<std::uint8_t>(language);
        Arasuji.rolling = 1;
        std::vector<std::pair<int, int>> voices; // frame, clip
        int finishedAt = -1;
        // The later of the two rolls finishes at frame 641, so 800 leaves room and still ends the
        // loop if the roll never does.
        for (int frame = 1; frame <= 800 && finishedAt < 0; ++frame) {
            const int clip = Frame();
            if (clip >= 0) voices.emplace_back(frame, clip);
            if (Arasuji.finished) finishedAt = frame;
        }
        EXPECT_EQ(ArasujiPanelCount(), 2);
        // y = 480 + offset - frames: 359 after 121 frames (plus the offset).
        const int second = language ? 161 : 141;
        ASSERT_EQ(voices.size(), 2u);
        EXPECT_EQ(voices[0], std::make_pair(121, 1600));
        // The second block reaches the same height of 359 later by its offset: 480 + 20 - 141 in
        // language 0 and 480 + 40 - 161 in language 1.
        EXPECT_EQ(voices[1], std::make_pair(second, 1601));
        // The last block below -120: 480 + offset - frames < -120.
        EXPECT_EQ(finishedAt, language ? 641 : 621);
        // Stopping the roll also rewinds it, and the second language relies on that to begin at
        // frame 1 again.
        Arasuji.rolling = 0;
        Frame();
        EXPECT_EQ(Arasuji.finished, 0) << "finished only while rolling";
        EXPECT_EQ(ArasujiAnim.roll, 0.0f) << "the next roll starts from the bottom";
        EXPECT_EQ(ArasujiPanelCount(), 0);
    }
}

} // namespace

namespace {

// The screen drawn from the demo data's "storyMain" list and part table:
// what reaches the sprite queue.
class StoryMainDrawTest : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        LoadFonts();
        Data("Message/advmsge.prs", demodata::MessageFile(demodata::MenuMessages('e', true)));
        // The data library and the pictures have to be in the folder before DataLibraryLoad and
        // StoryMainLoad look for them.
        Data("DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_TRUE(demodata::WriteStorySelectPictures(DataPath("")));
        savedWay_ = InputWay[0];
        InputWay[0] = 1;
        MenuMessageTablesFree();
        MenuMessageCacheClear();
        ASSERT_EQ(DataLibraryLoad(), 1);
        StoryMainTaskCreate();
        StoryMainLoad();
        // The queue is shared, so sprites left by earlier tests have to go before the first count.
        MenuSpriteQueueClear();
    }
    void TearDown() override {
        // The tasks are deleted while the data library is still loaded; the library goes only
        // after the screen is done with it.
        TaskDeleteAll();
        MenuSpriteQueueClear();
        MenuMessageTablesFree();
        MenuMessageCacheClear();
        DataLibraryUnload();
        std::memset(&StoryMain, 0, sizeof StoryMain);
        std::memset(&StoryMainAnim, 0, sizeof StoryMainAnim);
        InputWay[0] = savedWay_;
        MessageTest::TearDown();
    }
    // The sprites one display pass queues after the cursor walked to `cursor`.
    static int Sprites(int count, int cursor, bool cursorShown) {
        // Puts the window back at the top, so a case does not depend on the one before.
        std::memset(&StoryMainAnim, 0, sizeof StoryMainAnim);
        StoryMainWork& w = StoryMain;
        w.header.active = 1;
        w.columns[0].card.shown = 1;
        w.columns[0].list.shown = 1;
        w.columns[0].entryCount = static_cast<std::int8_t>(count);
        w.columns[0].cursorShown = cursorShown ? 1 : 0;
        // The cursor is walked one entry a frame because the window follows by one row a frame.
        // Set straight to 5 it would leave the window at the top, not at top 3.
        for (int c = 0; c <= cursor; ++c) {
            w.columns[0].entryCursor = static_cast<std::int8_t>(c);
            StoryMainExec(nullptr);
        }
        // Enough further frames for the fades and the scroll to end, so the count is that of the
        // screen at rest.
        for (int i = 0; i < 40; ++i) StoryMainExec(nullptr);
        MenuSpriteQueueClear();
        StoryMainDisplay(nullptr);
        const int n = MenuSpriteQueueCount();
        MenuSpriteQueueClear();
        return n;
    }
    int savedWay_ = 0;
};

TEST_F(StoryMainDrawTest, OnlyEntriesInsideTheWindowAreDrawn) {
    const struct {
        int count, cursor;
        // The highlight and the arrows come only with the cursor: the first window has entries
        // below it and still draws no arrow while this is false.
        bool cursorShown;
        int sprites;
        const char* what;
    } cases[] = {
        // The card, entries at y 100, 180, 260 (340 is below the window).
        {15, 0, false, 1 + 3, "first window"},
        // Top 3: entries 2 to 6 at y 20, 100, 180, 260, 340: three inside;
        // the highlight and both arrows.
        {15, 5, true, 1 + 3 + 1 + 2, "middle window"},
        // Top 12: entries 11 to 14 at y 20, 100, 180, 260; the arrow up only.
        {15, 14, true, 1 + 3 + 1 + 1, "last window"},
        // A list of two draws its two entries, not the next column's parts.
        {2, 1, false, 1 + 2, "short list"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sprites(c.count, c.cursor, c.cursorShown), c.sprites) << c.what;
}

} // namespace

namespace {

// The story select over a save folder: what a loaded file has cleared and
// reached decides whether a story offers its episodes or its synopsis.
class StorySaveFolderTest : public savetest::SaveCardTest {
protected:
    void SetUp() override {
        SaveCardTest::SetUp();
        // Needs the folder that the base fixture has just set up.
        built_.emplace(dir.path());
        std::memcpy(savedTable_, MenuTable, sizeof savedTable_);
        for (MenuEntry& e : MenuTable) {
            e.load = StorySelectNoRow;
            e.free = StorySelectNoRow;
        }
        std::memcpy(savedFlags_, EventFlags, sizeof savedFlags_);
        std::memcpy(savedBlock_, StoryBlock, sizeof savedBlock_);
        // These are kept because a real save file is loaded in this fixture, unlike in the flow
        // tests above, and they should not change for the tests after it.
        savedVoice_ = VoiceLanguage;
        savedVibration_ = VibrationEnabled;
        savedLives_[0] = PlayerLives[0];
        savedLives_[1] = PlayerLives[1];
        savedCarried_ = CarriedWord;
        std::memset(&StoryMain, 0, sizeof StoryMain);
        std::memset(&Arasuji, 0, sizeof Arasuji);
        std::memset(&ArasujiAnim, 0, sizeof ArasujiAnim);
        fadeManagerWork.busy = 0;
    }
    void TearDown() override {
        built_.reset();
        std::memcpy(MenuTable, savedTable_, sizeof savedTable_);
        std::memcpy(EventFlags, savedFlags_, sizeof savedFlags_);
        std::memcpy(StoryBlock, savedBlock_, sizeof savedBlock_);
        VoiceLanguage = savedVoice_;
        VibrationEnabled = savedVibration_;
        PlayerLives[0] = savedLives_[0];
        PlayerLives[1] = savedLives_[1];
        CarriedWord = savedCarried_;
        std::memset(&StoryMain, 0, sizeof StoryMain);
        std::memset(&Arasuji, 0, sizeof Arasuji);
        std::memset(&ArasujiAnim, 0, sizeof ArasujiAnim);
        MenuPress[0] = 0;
        FrontEndMode = 0;
        FrontEndStep = 0;
        SaveCardTest::TearDown();
    }
    // A save file in the folder: story 0 cleared, story 1 reached step 12;
    // `damaged` spoils its checksum.
    void WriteSave(bool damaged) {
        std::vector<unsigned char> record(kSaveRecordSize, 0);
        // The same bytes that Cleared(0) and Progress(1, 12) write in the flow tests, but here
        // they reach the record by way of a file.
        record[kSaveRecordUnlocks + 6] = 1;
        record[kSaveRecordStoryProgress + 1] = 12;
        // The sum is taken once the fields are filled in and is then stored in the first four
        // bytes. A field changed after this line would make the file count as damaged.
        std::uint32_t sum = SaveRecordChecksum(record.data());
        if (damaged) ++sum;
        std::memcpy(record.data(), &sum, sizeof sum);
        ASSERT_EQ(CardWriteNow(SaveSlot, SaveFileName, record.data()), 0);
    }
    // Frames of mode 2 from its entry to the story choice, then the cursor
    // moved right `right` times and confirmed.
    static void Choose(int right) {
        StorySelectEnter();
        FrontEndMode = 2;
        // Two frames go from step 0 to the story choice at step 2. No exec runs to raise the busy
        // flag, so there is nothing to wait for.
        for (int i = 0; i < 2; ++i) StorySelectHandler();
        for (int i = 0; i < right; ++i) {
            MenuPress[0] = kMenuRight;
            StorySelectHandler();
        }
        MenuPress[0] = kMenuConfirm;
        StorySelectHandler();
        MenuPress[0] = 0;
    }
    std::optional<testsupport::BuiltStages> built_;
    MenuEntry savedTable_[kMenuRows];
    std::uint8_t savedFlags_[kEventFlagCount];
    std::uint8_t savedBlock_[kStoryBlockSize];
    std::uint8_t savedVoice_ = 0;
    std::uint8_t savedVibration_ = 0;
    std::int16_t savedLives_[2] = {};
    std::uint32_t savedCarried_ = 0;
};

TEST_F(StorySaveFolderTest, TheLoadedFileDecidesEpisodesOrSynopsis) {
    const struct {
        bool damaged;
        // The result expected from SaveRecordLoad: 1 for a good file, 2 for one whose checksum
        // does not match.
        int loaded;
        int story;
        // A synopsis of 0 in the skipped cases is the value left by the memset below and not row
        // 0. In the first case the flow has not looked for a synopsis at all.
        int step, mode, skipped, synopsis;
    } cases[] = {
        {false, 1, 0, 3, 2, 0, 0},    // cleared: its episodes
        {false, 1, 1, 0, 5, 0, 30},   // reached step 12: the synopsis of row 24 + 6
        {true, 2, 0, 0, 5, 1, 0},     // a damaged file leaves a fresh record
        {true, 2, 1, 0, 5, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damaged * 10 + c.story);
        // The record is emptied before the load, so what the menu finds can have come only from
        // the file.
        std::memset(SaveRecordData, 0, kSaveRecordSize);
        std::memset(&StoryMain, 0, sizeof StoryMain);
        std::memset(&Arasuji, 0, sizeof Arasuji);
        std::memset(&ArasujiAnim, 0, sizeof ArasujiAnim);
        WriteSave(c.damaged);
        ASSERT_EQ(SaveRecordLoad(0), c.loaded);
        Choose(c.story);
        EXPECT_EQ(FrontEndStep, c.step);
        EXPECT_EQ(FrontEndMode, c.mode);
        EXPECT_EQ(ArasujiAnim.skipped, c.skipped);
        EXPECT_EQ(Arasuji.synopsis, c.synopsis);
    }
}

} // namespace

namespace {

TEST_F(ArasujiScreenTest, ThePictureLoadedFitsTheWindowAndAnIndexOutsideLoadsNone) {
    ASSERT_TRUE(demodata::WriteStorySelectPictures(DataPath("")));
    const float savedWidth = ScreenWidth;
    const float savedHeight = ScreenHeight;
    // The textures are counted against this, so those already alive after SetUp do not matter.
    const std::size_t before = LiveTextures();
    const struct {
        float width, height;
        int picture;
        std::size_t textures;
    } cases[] = {
        {640, 480, 8, 1},   {1024, 768, 0, 1}, {646, 480, 10, 1}, // up to 1.01 of 4:3 (646.4 wide): one picture
        {647, 480, 8, 2},   {1280, 720, 5, 2},                    // wider: the two halves
        {640, 480, 11, 0},  {1280, 720, -1, 0},                   // outside the table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width * 100 + c.picture);
        ScreenWidth = c.width;
        ScreenHeight = c.height;
        Arasuji.picture = c.picture;
        ArasujiLoad();
        // One texture for the whole picture, two when a wider window takes it in halves, and none
        // for an index outside the table, whatever the width.
        EXPECT_EQ(LiveTextures() - before, c.textures);
        // The index may change while the row is loaded: the free still
        // releases what the load made.
        Arasuji.picture = 3;
        ArasujiFree();
        EXPECT_EQ(LiveTextures(), before);
    }
    ScreenWidth = savedWidth;
    ScreenHeight = savedHeight;
}

} // namespace

namespace {

TEST_F(StoryMainDrawTest, TheRowLoadsItsListAndTheTitleOfItsLanguage) {
    // SetUp has already loaded the row, so it is freed to get a count without its textures.
    StoryMainFree();
    const std::size_t before = LiveTextures();
    const struct {
        // Languages 2 and 5 need one texture more than 0 and 1. The language is read while
        // loading, so it has to be set before StoryMainLoad.
        int language;
        std::size_t textures;
    } cases[] = {{0, 3}, {1, 3}, {2, 4}, {5, 4}};
    for (const auto& c : cases) {
        TextLanguage = static_cast<std::uint8_t>(c.language);
        StoryMainLoad();
        EXPECT_EQ(StoryMain.header.loaded, 1);
        EXPECT_EQ(LiveTextures() - before, c.textures) << c.language;
        // Loading a loaded row must change nothing: the single free below has to bring the count
        // back to where it began.
        StoryMainLoad();
        EXPECT_EQ(LiveTextures() - before, c.textures) << "a second load loads nothing";
        StoryMainFree();
        EXPECT_EQ(StoryMain.header.loaded, 0);
        EXPECT_EQ(LiveTextures(), before) << c.language;
    }
    TextLanguage = 1;
}

} // namespace

namespace {

// The screen's draws on the recording device, from the demo data's
// "storyMain" list and part table.
class StoryMainFrameTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        // Only the library and the pictures are written here: the test looks at the selection
        // frame, so it sets up no fonts or messages.
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_TRUE(demodata::WriteStorySelectPictures(dir_.path() + "/resource/gd_PC/"));
        ASSERT_EQ(DataLibraryLoad(), 1);
        MenuSpriteQueueClear();
        StoryMainTaskCreate();
        StoryMainLoad();
    }
    void TearDown() override {
        // The queue is emptied before the row its sprites came from is freed.
        MenuSpriteQueueClear();
        TaskDeleteAll(); // the task's destructor frees the row
        // Lets the deferred releases happen while the library is loaded and the recording device
        // is still there.
        DeferredReleaseTick(1);
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        std::memset(&StoryMain, 0, sizeof StoryMain);
        std::memset(&StoryMainAnim, 0, sizeof StoryMainAnim);
        DrawTest::TearDown();
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
};

// The selection frame opens once the cards have faded in: its four corners
// (the demo data's 87 x 127 quarter, mirrored) are drawn in full around the
// card under the cursor, whatever sprite colour the draws before it left.
TEST_F(StoryMainFrameTest, TheSelectionFrameIsDrawnAroundTheCardUnderTheCursor) {
    using screentest::Vertex2D;
    ASSERT_EQ(StoryMain.header.loaded, 1);
    const struct {
        // The cards lie at (120, 90) and (370, 90) while the third one is hidden, so the frame
        // starts at x 114 or 364 and at y 84.
        int cursor;
        float left, top; // the frame's top-left corner: the card's place less 6
    } cases[] = {{0, 114.0f, 84.0f}, {1, 364.0f, 84.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        std::memset(&StoryMainAnim, 0, sizeof StoryMainAnim);
        StoryMain.header.active = 1;
        StoryMain.header.open = 1;
        StoryMain.columns[0].card.shown = 1;
        StoryMain.columns[1].card.shown = 1;
        StoryMain.columnCursor = static_cast<std::int8_t>(c.cursor);
        // The exec runs until the cards have faded in, since the frame opens only after that.
        for (int i = 0; i < 40; ++i) StoryMainExec(nullptr);
        // What every flush of the queue leaves.
        for (float& v : ConstantColor) v = 0.0f;
        MenuSpriteQueueClear();
        StoryMainDisplay(nullptr);
        // Drops what has been recorded so far, so that Draws() returns only what the flush of the
        // queue sends.
        rec()->ClearCalls();
        MenuSpriteQueueFlush();
        int corners = 0;
        float left = 1e9f, top = 1e9f;
        for (const auto& draw : Draws()) {
            const Vertex2D* v = Vertices<Vertex2D>(draw);
            float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
            for (int i = 0; i < 4; ++i) {
                // The vertices carry x and y multiplied by z, and dividing gives screen pixels.
                // Taking the extremes of all four corners makes the size come out the same for a
                // mirrored quad, whose x or y runs backwards.
                x0 = std::min(x0, v[i].x / v[i].z);
                x1 = std::max(x1, v[i].x / v[i].z);
                y0 = std::min(y0, v[i].y / v[i].z);
                y1 = std::max(y1, v[i].y / v[i].z);
            }
            // The corners are picked out of all draws by their size, 87 by 127 with half a pixel
            // of slack; cards and other sprites are passed over.
            if (std::fabs(x1 - x0 - 87.0f) > 0.5f || std::fabs(y1 - y0 - 127.0f) > 0.5f) continue;
            ++corners;
            EXPECT_EQ(v[0].argb >> 24, 0xFFu) << "a corner drawn at alpha " << (v[0].argb >> 24);
            // The smallest x and y over the four corners give the top-left point of the whole
            // frame.
            left = std::min(left, x0);
            top = std::min(top, y0);
        }
        EXPECT_EQ(corners, 4);
        EXPECT_NEAR(left, c.left, 0.5f);
        EXPECT_NEAR(top, c.top, 0.5f);
    }
}

} // namespace
