// The options flow (front-end mode 6) and the display-rate flow (mode 7),
// frame by frame over their screens' work blocks, with the menu rows'
// loads and frees stubbed and the menu sounds caught as they are asked for.
#include "platform/arena/low_arena.h"
#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/input_way.h"
#include "port/qxv_file.h"
#include "port/sound/se_manager.h"
#include "port/sound/sound_system.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/advertise/options_screens.h"
#include "src/frontend/front_end.h"
#include "src/frontend/screen_effect.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/stage/pause_menu.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

// Drives the mode 6 and mode 7 handlers one frame at a time and compares the step, mode, cursor
// and sounds after it. The fixture saves the globals the flows write, sets known values and moves
// into a temporary folder, then undoes this at the end. Frame puts a press into MenuPress, calls
// the handler that FrontEndMode selects and collects the sounds from the catcher that stands in
// SeState. The handler alone is called, so a test plays the screen's part itself by setting fields
// such as header.busy. Most longer sequences are tables of rows whose state carries over from one
// row to the next.
void OptionsTestRowNothing() {}

// The menu sounds asked for: each frame's are read and the voices freed.
class OptionsSoundCatch {
public:
    // Keeps the SeState found here and puts a zeroed one in its place, with every voice marked
    // free by an id of -1. The zeroing has to come first, because it would wipe those marks.
    OptionsSoundCatch() : saved_(SeState) {
        std::memset(&state_, 0, sizeof state_);
        for (SeVoice& v : state_.voices) {
            v.id = -1;
            v.cue = -1;
            v.bank = 0xFF;
        }
        // Table 0 is the one table filled in; the other entries stay null from the memset.
        state_.tables[0] = &SeSystemTable;
        SeState = &state_;
    }
    // Puts the earlier state back, so SeState does not point into a destroyed object.
    ~OptionsSoundCatch() { SeState = saved_; }
    // SeState holds the address of this object's state_. A copy would not be the one in use, and
    // its destructor would put the old state back too early.
    OptionsSoundCatch(const OptionsSoundCatch&) = delete;
    OptionsSoundCatch& operator=(const OptionsSoundCatch&) = delete;
    // Returns the ids in the order of the voice slots and frees each slot, so a second call
    // without a new request returns an empty list. This is how a table row can expect exactly the
    // sounds of its own frame.
    std::vector<int> Take() {
        std::vector<int> ids;
        for (SeVoice& v : state_.voices) {
            if (v.id != -1) ids.push_back(v.id);
            v.id = -1;
        }
        // The slots have just been freed, so the cursor goes back too and each frame's requests
        // start from the same state.
        state_.generalCursor = 0;
        return ids;
    }

private:
    SeStateRecord state_;
    SeStateRecord* saved_;
};

// The members are public because OptionsFlowRun and OptionsStickTurn are free functions that call
// Frame through a pointer to the fixture.
class OptionsFlowTest : public ::testing::Test {
public:
    // Each global is saved before the line that overwrites it. A new global that a flow writes
    // needs a save here, a known starting value, and a restore in TearDown, or its value leaks
    // into the next test.
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        // The whole table is copied before the stubs go in, enabled flags included, so one memcpy
        // in TearDown undoes both the stubs and whatever rows a test enabled.
        std::memcpy(savedTable_, MenuTable, sizeof savedTable_);
        // With load and free doing nothing, a flow can enable and drop rows while the tests still
        // read the enabled flags.
        for (MenuEntry& e : MenuTable) e.load = e.free = OptionsTestRowNothing;
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        // Save files are named from the working folder.
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        savedCwd_ = cwd;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        QXVDataFolderSet("..");
        // The values are matched to the members of Saved by position, so both lists must keep the
        // same order.
        saved_ = {SoundMono, VibrationEnabled, VoiceLanguage, TextLanguage, InputWay[0], SaveSlot, MenuTheme,
                  TwoPlayerWins[0], TwoPlayerWins[1]};
        AlphaTitleTaskCreate();
        NewMenuTaskCreate();
        OptionsTaskCreate();
        TvSettingTaskCreate();
        sounds_ = new OptionsSoundCatch;
        savedGameMode_ = GameMode;
        GameMode = kModeFrontEndRun; // saves are written at once outside stage play
        SoundMono = 0;
        VibrationEnabled = 1;
        VoiceLanguage = 1;
        TextLanguage = 1;
        InputWay[0] = 1;
        // -1 means no save file is chosen. A test that wants a write on leaving has to set a slot
        // itself; otherwise its changes are dropped.
        SaveSlot = -1;
        MenuTheme = 0;
        std::memset(MenuThemeUnlock, 0, sizeof MenuThemeUnlock);
        PauseOptionsOpen = 0;
        SettingRequest = 0;
        // Rate 2 makes the TV setting screen open on its 60 Hz button.
        DisplayRate = 2;
        CardWarningKind = 0;
        CardStatus = 0;
        MenuPress[0] = MenuPress[1] = 0;
        std::memset(GamePads, 0, sizeof GamePads);
        FrontEndMode = 0;
        FrontEndStep = 0;
    }
    void TearDown() override {
        EndGameMessageBoxClose(); // the save-file select and QUIT make the box
        // The catcher's destructor puts SeState back. The pointer is still null if SetUp stopped
        // early, which delete accepts.
        delete sounds_;
        GameMode = savedGameMode_;
        TaskDeleteAll();
        DeferredReleaseTick(1);
        // Some tests store a task of their own here. TaskDeleteAll has just removed it, so the
        // pointer must not survive into the next test.
        CardIndicatorTask = nullptr;
        std::memcpy(MenuTable, savedTable_, sizeof savedTable_);
        SoundMono = saved_.sound;
        VibrationEnabled = saved_.vibration;
        VoiceLanguage = saved_.voice;
        TextLanguage = saved_.text;
        InputWay[0] = saved_.inputWay;
        SaveSlot = saved_.slot;
        MenuTheme = saved_.theme;
        TwoPlayerWins[0] = saved_.wins0;
        TwoPlayerWins[1] = saved_.wins1;
        std::memset(MenuThemeUnlock, 0, sizeof MenuThemeUnlock);
        PauseOptionsOpen = 0;
        SettingRequest = 0;
        DisplayRate = 2;
        CardWarningKind = 0;
        CardStatus = 0;
        MenuPress[0] = MenuPress[1] = 0;
        std::memset(GamePads, 0, sizeof GamePads);
        FrontEndMode = 0;
        FrontEndStep = 0;
        screenEffectWork = {};
        // The base directory and the working folder are both moved off the temporary folder here,
        // before dir_ is destroyed along with the fixture's other members.
        platform::fs::SetBaseDirectory(savedBase_);
        ASSERT_EQ(chdir(savedCwd_.c_str()), 0);
    }

    // One frame of the handler of the current mode with `press` pressed; the
    // sounds it asked for.
    std::vector<int> Frame(std::uint32_t press = 0) {
        // The press lasts for a single handler call and is cleared afterwards, so holding a button
        // has to be written as several presses.
        MenuPress[0] = press;
        // Any mode but 7 goes to the options handler, also after the flow has left for mode 1 or
        // 24. The choice is made before the call, so the frame that switches from 7 to 6 still
        // runs the TV setting handler. result_ keeps the last answer of mode 7.
        if (FrontEndMode == 7) result_ = TvSettingModeHandler();
        else OptionsModeHandler();
        MenuPress[0] = 0;
        return sounds_->Take();
    }
    // The options entered and brought to the item selection.
    void EnterToItems() {
        OptionsFlowEnter();
        FrontEndMode = 6;
        // Step 1 waits while busy is set, so it is cleared before the frames run.
        Options.header.busy = 0;
        // Three frames lead through title band, ring shown and ring bright, which is step 3, where
        // the cursor takes presses.
        for (int i = 0; i < 3; ++i) Frame();
        // A failed ASSERT returns from this helper but not from the test that called it.
        ASSERT_EQ(FrontEndStep, 3);
        sounds_->Take();
    }

    // Filled by position in SetUp, so the order of the members matters.
    struct Saved {
        std::uint8_t sound, vibration, voice, text;
        int inputWay;
        std::int32_t slot;
        std::uint8_t theme;
        std::int16_t wins0, wins1;
    };
    Saved saved_{};
    MenuEntry savedTable_[kMenuRows];
    std::string savedBase_;
    std::string savedCwd_;
    std::int32_t savedGameMode_ = 0;
    testsupport::TempDir dir_;
    OptionsSoundCatch* sounds_ = nullptr;
    // What TvSettingModeHandler last returned: 0 while it runs, 1 once the front end is to end.
    int result_ = 0;
};

using OptionsSounds = std::vector<int>;

// One scripted frame: the press that goes in, and the sounds and state expected once the handler
// has returned.
struct OptionsFlowRow {
    const char* what;
    std::uint32_t press;
    OptionsSounds sounds;
    int step;   // after the frame
    int mode;   // after the frame
    int cursor; // -1: not checked
};

// Plays the rows in order, one frame each, without resetting anything between them. The checks do
// not stop the run, so after a first mismatch the later rows may fail just because they started
// from the wrong state; the trace names the row to look at first.
void OptionsFlowRun(OptionsFlowTest* t, const OptionsFlowRow* rows, int count,
                    std::vector<int> (OptionsFlowTest::*frame)(std::uint32_t)) {
    for (int i = 0; i < count; ++i) {
        const OptionsFlowRow& r = rows[i];
        SCOPED_TRACE(r.what);
        EXPECT_EQ((t->*frame)(r.press), r.sounds);
        EXPECT_EQ(FrontEndStep, r.step);
        EXPECT_EQ(FrontEndMode, r.mode);
        // A row with -1 skips this check, for frames where the cursor has no part in what is
        // tested.
        if (r.cursor >= 0) {
            EXPECT_EQ(Options.cursor, r.cursor);
        }
    }
}

// --- The options (mode 6) ---

TEST_F(OptionsFlowTest, TheRingOpensStepByStepAndCancelLeavesForTheMainMenu) {
    OptionsFlowEnter();
    FrontEndMode = 6;
    // These checks come before the first Frame call, so they show what the entry itself sets up.
    EXPECT_EQ(screenEffectWork.active, 1);
    EXPECT_EQ(FrontEndHelpShown, 1);
    for (int row : {0, 8, 11, 12, 17}) EXPECT_EQ(MenuTable[row].enabled, 1) << row;
    // Set by hand to act as a screen that is still moving. The first frame may go from step 0 to
    // 1, but the second has to stay there.
    Options.header.busy = 1;
    const OptionsFlowRow opening[] = {
        {"title band in", 0, {}, 1, 6, 2},
        {"waits while the screen moves", 0, {}, 1, 6, 2},
    };
    OptionsFlowRun(this, opening, 2, &OptionsFlowTest::Frame);
    EXPECT_EQ(Options.header.active, 1);
    EXPECT_EQ(Options.title.shown, 1);
    EXPECT_EQ(Options.ring.shown, 0);
    // With the screen at rest, step 1 lets the flow go on to show the ring.
    Options.header.busy = 0;
    // There are six items, 0 to 5, and the cursor wraps at both ends: from 2 it goes 3, 4, 5, then
    // 0, and left from 0 gives 5. As nothing was changed, step 18 needs a single frame before mode
    // 1 takes over.
    const OptionsFlowRow rows[] = {
        {"ring shown", 0, {}, 2, 6, 2},
        {"ring bright", 0, {}, 3, 6, 2},
        {"right", kMenuRight, {kSeMenuCursor}, 3, 6, 3},
        {"right", kMenuRight, {kSeMenuCursor}, 3, 6, 4},
        {"right", kMenuRight, {kSeMenuCursor}, 3, 6, 5},
        {"right past the last item", kMenuRight, {kSeMenuCursor}, 3, 6, 0},
        {"left below the first item", kMenuLeft, {kSeMenuCursor}, 3, 6, 5},
        {"back without changes", kMenuBack, {kSeMenuBack}, 18, 6, 5},
        {"no wait: the main menu", 0, {}, 1, 1, -1},
    };
    OptionsFlowRun(this, rows, static_cast<int>(std::size(rows)), &OptionsFlowTest::Frame);
    EXPECT_EQ(Options.header.active, 0);
    EXPECT_EQ(NewMenu.groups[0].shown, 1) << "the main list reopens";
}

TEST_F(OptionsFlowTest, InsideAStageTheCursorMovesOnlyBetweenVibrationAndSound) {
    // Set before the entry, so the whole flow runs as it does over a stage.
    PauseOptionsOpen = 1;
    EnterToItems();
    ASSERT_EQ(Options.cursor, 2);
    // The cursor steps past the items not offered here. Right from 3 passes 4, 5, 0 and 1 and
    // lands on 2; left from 2 passes 1, 0, 5 and 4 and lands on 3.
    const OptionsFlowRow rows[] = {
        {"right", kMenuRight, {kSeMenuCursor}, 3, 6, 3},
        {"right skips to vibration", kMenuRight, {kSeMenuCursor}, 3, 6, 2},
        {"left skips to sound", kMenuLeft, {kSeMenuCursor}, 3, 6, 3},
        {"left", kMenuLeft, {kSeMenuCursor}, 3, 6, 2},
        {"left again skips", kMenuLeft, {kSeMenuCursor}, 3, 6, 3},
    };
    OptionsFlowRun(this, rows, static_cast<int>(std::size(rows)), &OptionsFlowTest::Frame);
    // The items that are not offered there, confirmed by hand.
    struct Refusal {
        // None of the four opens anything, but they differ in sound: items 0 and 1 are silent, 4
        // gives the decide sound and 5 the refused one.
        int item;
        OptionsSounds sounds;
    } refusals[] = {{0, {}}, {1, {}}, {4, {kSeMenuDecide}}, {5, {kSeMenuRefused}}};
    for (const Refusal& r : refusals) {
        // Written directly because the cursor keys cannot reach these items over a stage.
        Options.cursor = static_cast<std::int8_t>(r.item);
        EXPECT_EQ(Frame(kMenuConfirm), r.sounds) << r.item;
        EXPECT_EQ(FrontEndStep, 3) << r.item;
        EXPECT_EQ(FrontEndMode, 6) << r.item;
    }
    // Leaving over a stage stops at the leaving step: the stage takes over.
    Options.cursor = 3;
    EXPECT_EQ(Frame(kMenuBack), OptionsSounds{kSeMenuBack});
    EXPECT_EQ(FrontEndStep, 18);
}

TEST_F(OptionsFlowTest, VibrationIsRefusedWithTheKeyboard) {
    EnterToItems();
    // Way 0 refuses the item and leaves the flow at step 3 with the cursor in place, so the same
    // press is accepted as soon as the way is 1.
    InputWay[0] = 0;
    Options.cursor = 2;
    EXPECT_EQ(Frame(kMenuConfirm), OptionsSounds{kSeMenuRefused});
    EXPECT_EQ(FrontEndStep, 3);
    InputWay[0] = 1;
    EXPECT_EQ(Frame(kMenuConfirm), OptionsSounds{kSeMenuDecide});
    EXPECT_EQ(FrontEndStep, 6);
    EXPECT_EQ(Options.vibration.shown, 1);
    // The ring is dimmed behind the open panel.
    EXPECT_EQ(Options.ring.bright, 0);
}

TEST_F(OptionsFlowTest, CancellingAPanelRestoresTheValueItOpenedWith) {
    EnterToItems();
    Options.cursor = 3;
    // A panel takes two steps. The confirm leads to step 4, which opens it, and the next frame
    // reaches step 5, which reads the presses.
    Frame(kMenuConfirm);
    ASSERT_EQ(FrontEndStep, 4);
    Frame();
    ASSERT_EQ(FrontEndStep, 5);
    // The value stops at both ends without a sound, unlike the ring's cursor. It goes 0 to 1,
    // stays, back to 0, stays, then to 1 again, so the final back has a real difference to undo.
    const OptionsFlowRow rows[] = {
        {"down to mono", kMenuDown, {kSeMenuCursor}, 5, 6, -1},
        {"down at mono", kMenuDown, {}, 5, 6, -1},
        {"up to stereo", kMenuUp, {kSeMenuCursor}, 5, 6, -1},
        {"up at stereo", kMenuUp, {}, 5, 6, -1},
        {"down to mono again", kMenuDown, {kSeMenuCursor}, 5, 6, -1},
        {"back", kMenuBack, {}, 1, 6, -1},
    };
    OptionsFlowRun(this, rows, static_cast<int>(std::size(rows)), &OptionsFlowTest::Frame);
    EXPECT_EQ(SoundMono, 0);
    // Cancelling must leave this flag clear, as it is what makes leaving the options write the
    // save file.
    EXPECT_EQ(OptionsFlow.changed, 0);
    EXPECT_EQ(Options.sound.shown, 0);

    // Vibration runs the other way: up turns it on, down off.
    FrontEndStep = 6;
    Frame();
    ASSERT_EQ(FrontEndStep, 7);
    const OptionsFlowRow vibration[] = {
        {"up while on", kMenuUp, {}, 7, 6, -1},
        {"down turns it off", kMenuDown, {kSeMenuCursor}, 7, 6, -1},
        {"down while off", kMenuDown, {}, 7, 6, -1},
        {"confirm keeps it", kMenuConfirm, {}, 1, 6, -1},
    };
    OptionsFlowRun(this, vibration, static_cast<int>(std::size(vibration)), &OptionsFlowTest::Frame);
    // SetUp started this at 1, so the confirmed 0 is a real change and raises the changed flag.
    EXPECT_EQ(VibrationEnabled, 0);
    EXPECT_EQ(OptionsFlow.changed, 1);
}

TEST_F(OptionsFlowTest, TheVoicesPanelAndTheSaveDataItem) {
    EnterToItems();
    // 3 differs from the value SetUp gives, so the later checks can tell this language from the
    // default and from the voice language.
    TextLanguage = 3;
    VoiceLanguage = 0;
    Options.cursor = 4;
    EXPECT_EQ(Frame(kMenuConfirm), OptionsSounds{kSeMenuDecide});
    EXPECT_EQ(FrontEndStep, 10);
    // The text language is copied when the panel opens, and that copy is what the confirm at the
    // end is checked against.
    EXPECT_EQ(Options.textLanguageChoice, 3);
    Frame();
    ASSERT_EQ(FrontEndStep, 11);
    // Voice 0 is Japanese and 1 is English. The second row really sets the value to 1, and back
    // has to return it to 0.
    const OptionsFlowRow rows[] = {
        {"up at Japanese", kMenuUp, {}, 11, 6, -1},
        {"down to English", kMenuDown, {kSeMenuCursor}, 11, 6, -1},
        {"back", kMenuBack, {}, 1, 6, -1},
    };
    OptionsFlowRun(this, rows, static_cast<int>(std::size(rows)), &OptionsFlowTest::Frame);
    EXPECT_EQ(VoiceLanguage, 0) << "restored";
    // Opens the panel a second time, now to confirm the move to English instead of cancelling it.
    FrontEndStep = 10;
    Frame();
    Frame(kMenuDown);
    Frame(kMenuConfirm);
    EXPECT_EQ(VoiceLanguage, 1);
    EXPECT_EQ(TextLanguage, 3) << "the text language stays the one chosen at the start";
    EXPECT_EQ(Options.languageMarker, 3);
    EXPECT_EQ(OptionsFlow.changed, 1);

    // The save data leaves for its own flow (mode 24) with the ring hidden.
    FrontEndStep = 3;
    Options.cursor = 1;
    EXPECT_EQ(Frame(kMenuConfirm), OptionsSounds{kSeMenuDecide});
    EXPECT_EQ(FrontEndMode, 24);
    EXPECT_EQ(Options.ring.shown, 0);
    EXPECT_EQ(Options.title.bright, 0);
}

TEST_F(OptionsFlowTest, ConfirmingTheMenuCharacterAlreadyChosenChangesNothing) {
    // Entries 4 to 7 are the ones that depend on the unlock bytes, which SetUp cleared.
    EnterToItems();
    // Without unlocks: entries 0 to 3 and 8 to 10.
    EXPECT_EQ(Options.menuAvailable[4] + Options.menuAvailable[5] + Options.menuAvailable[6] +
                  Options.menuAvailable[7],
              0);
    // OptionsExec counts the available entries, and Frame does not run it, so the seven are set by
    // hand. Without a count the panel would have nothing to turn through.
    Options.menuCount = 7;
    MenuTheme = 0;
    Options.cursor = 5;
    EXPECT_EQ(Frame(kMenuConfirm), OptionsSounds{kSeMenuDecide});
    EXPECT_EQ(FrontEndStep, 12);
    EXPECT_EQ(Options.menu.shown, 1);
    EXPECT_EQ(Options.ring.shown, 0);
    Frame();
    ASSERT_EQ(FrontEndStep, 13);
    // The position runs over the available entries 0, 1, 2, 3, 8, 9 and 10, while the theme is the
    // entry number itself. Left from position 0 wraps to 6, which is theme 10; left again gives 5,
    // theme 9. Two moves right then wrap back to position 0, theme 0.
    struct Move {
        std::uint32_t press;
        int position, theme;
    } moves[] = {{kMenuLeft, 6, 10}, {kMenuLeft, 5, 9}, {kMenuRight, 6, 10}, {kMenuRight, 0, 0}, {kMenuRight, 1, 1}};
    for (const Move& m : moves) {
        Frame(m.press);
        EXPECT_EQ(Options.menuPosition, m.position);
        EXPECT_EQ(MenuTheme, m.theme);
    }
    // Back to the one chosen when the panel opened, then confirm.
    Frame(kMenuLeft);
    Frame(kMenuConfirm);
    EXPECT_EQ(FrontEndStep, 1);
    EXPECT_EQ(OptionsFlow.changed, 0);
    EXPECT_EQ(Options.menu.shown, 0);

    // A different one: the background goes out and comes back with it.
    FrontEndStep = 12;
    Frame();
    Frame(kMenuRight);
    Frame(kMenuConfirm);
    // Step 23 is taken instead of step 1 when the theme differs.
    EXPECT_EQ(FrontEndStep, 23);
    EXPECT_EQ(MenuTheme, 1);
    EXPECT_EQ(OptionsFlow.changed, 1);
    EXPECT_EQ(screenEffectWork.active, 0);
    // Back restores the menu character of the opening, fewer than two entries
    // do not turn.
    FrontEndStep = 12;
    // The panel now opens with theme 1, the one just confirmed, so that is what back returns to
    // after a move to 2.
    Frame();
    Frame(kMenuRight);
    EXPECT_EQ(MenuTheme, 2);
    Frame(kMenuBack);
    EXPECT_EQ(MenuTheme, 1);
    FrontEndStep = 13;
    // With one entry a turn to the left would wrap onto itself, so the position has to stay at 0.
    Options.menuCount = 1;
    Options.menuPosition = 0;
    Frame(kMenuLeft);
    EXPECT_EQ(Options.menuPosition, 0);
}

TEST_F(OptionsFlowTest, TheAvailabilityFollowsTheUnlockBytes) {
    // Each unlock byte governs one entry, and not in order: byte 0 opens entry 7, and bytes 1, 2
    // and 3 open entries 4, 5 and 6. The other entries are available with all four bytes clear.
    struct Case {
        std::uint8_t unlocks[4];
        int hidden[4]; // -1 ends
    } cases[] = {
        {{0, 0, 0, 0}, {7, 4, 5, 6}},
        {{1, 0, 0, 0}, {4, 5, 6, -1}},
        {{0, 1, 0, 0}, {7, 5, 6, -1}},
        {{0, 0, 1, 0}, {7, 4, 6, -1}},
        {{0, 0, 0, 1}, {7, 4, 5, -1}},
        {{1, 1, 1, 1}, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        std::memcpy(MenuThemeUnlock, c.unlocks, 4);
        OptionsMenuCharaAvailability();
        for (int entry = 0; entry < kOptionsMenuEntries; ++entry) {
            bool hidden = false;
            // The padding of -1 never equals an entry, so the list needs no length and its order
            // does not matter.
            for (int h : c.hidden) hidden |= h == entry;
            EXPECT_EQ(Options.menuAvailable[entry], hidden ? 0 : 1) << entry;
        }
    }
    // The n-th available entry; none past the last.
    std::memset(MenuThemeUnlock, 0, 4);
    OptionsMenuCharaAvailability();
    // Positions 0 to 3 match their entries, then position 4 skips the four locked ones and gives
    // 8. Position 7 lies past the last of the seven and gives 0.
    const int nth[] = {0, 1, 2, 3, 8, 9, 10, 0};
    for (int p = 0; p < 8; ++p) {
        Options.menuPosition = p;
        EXPECT_EQ(OptionsMenuCharaNth(), nth[p]) << p;
    }
}

// Player 1's stick: up, right, down, left, each one frame.
void OptionsStickTurn(OptionsFlowTest* t, bool clockwise, std::vector<int>* sounds) {
    // One more than 120, the largest push that does not count.
    const std::int16_t reach = 121;
    // Negative Y is up. Clockwise turns go up, right, down, left; the other way swaps the two
    // sideways pushes, while up still comes first.
    const std::int16_t pushes[4][2] = {{0, static_cast<std::int16_t>(-reach)},
                                       {static_cast<std::int16_t>(clockwise ? reach : -reach), 0},
                                       {0, reach},
                                       {static_cast<std::int16_t>(clockwise ? -reach : reach), 0}};
    for (const auto& p : pushes) {
        GamePads[0].stickX = p[0];
        GamePads[0].stickY = p[1];
        const std::vector<int> s = t->Frame(0);
        // Appended and not replaced, so the caller's list spans all the turns it passes the list
        // to.
        sounds->insert(sounds->end(), s.begin(), s.end());
    }
    GamePads[0].stickX = GamePads[0].stickY = 0;
}

TEST_F(OptionsFlowTest, TwentyTurnsOfTheStickUnlockTheFifthMenuCharacter) {
    EnterToItems();
    std::vector<int> sounds;
    // One short of the twenty that unlock, so both the missing unlock and the running count can be
    // checked.
    for (int i = 0; i < 19; ++i) OptionsStickTurn(this, true, &sounds);
    EXPECT_EQ(MenuThemeUnlock[2], 0);
    EXPECT_EQ(OptionsFlow.gestureCount[0], 19);
    // Pushes that only reach the edge do not count.
    GamePads[0].stickY = -120;
    Frame();
    EXPECT_EQ(OptionsFlow.gestureState[0], 0);
    EXPECT_TRUE(sounds.empty());
    OptionsStickTurn(this, true, &sounds);
    EXPECT_EQ(MenuThemeUnlock[2], 1);
    // The list has been collecting since the first turn, so this shows one sound for all twenty
    // turns together.
    EXPECT_EQ(sounds, OptionsSounds{0x8002});
    // Unlock byte 2 belongs to entry 5, which becomes available without entering the options
    // again.
    EXPECT_EQ(Options.menuAvailable[5], 1);
    // The other machine turns the other way; the entry clears both.
    MenuThemeUnlock[2] = 0;
    OptionsFlowEnter();
    EXPECT_EQ(OptionsFlow.gestureCount[0], 0);
    for (int i = 0; i < 20; ++i) OptionsStickTurn(this, false, &sounds);
    EXPECT_EQ(MenuThemeUnlock[2], 1);
    EXPECT_EQ(OptionsFlow.gestureCount[1], 20);
}

TEST_F(OptionsFlowTest, TheRecordResetClearsTheWinsOnlyWhenChosen) {
    // The panel opens on choice 1, keep. Confirming at once leaves the 7 wins, while one press up
    // moves to the other choice and clears both players' wins.
    struct Case {
        std::uint32_t move;
        std::int16_t wins;
    } cases[] = {{0, 7}, {kMenuUp, 0}};
    for (const Case& c : cases) {
        EnterToItems();
        TwoPlayerWins[0] = TwoPlayerWins[1] = 7;
        Options.cursor = 0;
        EXPECT_EQ(Frame(kMenuConfirm), OptionsSounds{kSeMenuDecide});
        EXPECT_EQ(Options.recordChoice, 1) << "opens on keep";
        Frame();
        ASSERT_EQ(FrontEndStep, 22);
        Frame(c.move);
        Frame(kMenuConfirm);
        EXPECT_EQ(FrontEndStep, 1);
        EXPECT_EQ(TwoPlayerWins[0], c.wins);
        EXPECT_EQ(TwoPlayerWins[1], c.wins);
        // Expected for both cases: confirming keep raises the flag as well, although the wins stay
        // the same.
        EXPECT_EQ(OptionsFlow.changed, 1);
    }
}

TEST_F(OptionsFlowTest, TheVibrationTestOverAStageStopsAfterTenFrames) {
    PauseOptionsOpen = 1;
    EnterToItems();
    // The counter is a global that an earlier test may have moved, and the frame count below
    // depends on where it starts.
    OptionsFlow.vibrationCounter = 0;
    FrontEndStep = 7;
    VibrationEnabled = 1;
    // Confirming the panel with vibration on arms the test, here with a limit of 10 frames.
    Frame(kMenuConfirm);
    EXPECT_EQ(OptionsFlow.vibrationArmed, 1);
    EXPECT_EQ(OptionsFlow.vibrationLimit, 10);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(OptionsFlow.vibrationArmed, 1) << "ten frames";
    Frame();
    EXPECT_EQ(OptionsFlow.vibrationArmed, 0) << "the eleventh stops it";
    // The stopping frame leaves the counter at 1 and not at 0.
    EXPECT_EQ(OptionsFlow.vibrationCounter, 1);
    EXPECT_EQ(OptionsFlow.vibrationLimit, 0);
}

// Leaving with a change writes the record once, then shows the saving sign
// for the second after the screen has closed: the write is not asked for
// again on each frame of the wait.
TEST_F(OptionsFlowTest, LeavingWithAChangeWritesOnceAndWaitsASecond) {
    // The empty file is there to make the folder, so that the save has a place to go.
    dir_.Write("resource/gd_PC/SAVEDATA/.folder", "");
    SaveFileNameS(0);
    SaveSlot = 0;
    // A task that does nothing is enough here, as the checks read the indicator's flag and not a
    // drawing.
    CardIndicatorTask = TaskCreate(0, NullTaskFunc, "CardIndicatorExec");
    EnterToItems();
    OptionsFlow.changed = 1;
    // The count the write raises is the record's; the word beside it follows.
    std::memset(SaveRecordData + kSaveRecordSaveCount, 0, 4);
    SaveCount = 0;
    // Read after the reset above, so the count starts from 0 and one write brings it to 1.
    const std::uint32_t savesBefore = SaveCount;
    EXPECT_EQ(Frame(kMenuBack), OptionsSounds{kSeMenuBack});
    EXPECT_EQ(FrontEndStep, 18);
    // The write happens in the same frame as the press; step 18 has nothing but waiting left to
    // do.
    EXPECT_EQ(SaveCount, savesBefore + 1);
    const std::vector<unsigned char> file = testsupport::ReadFile(dir_ / "resource/gd_PC/SAVEDATA/ZENTHRA__S00");
    EXPECT_EQ(file.size(), static_cast<std::size_t>(kCardFileSize));
    // The screen closes for three frames, then the wait.
    Options.header.busy = 1;
    for (int i = 0; i < 3; ++i) Frame();
    Options.header.busy = 0;
    for (int i = 0; i < kOptionsSaveWaitFrames; ++i) {
        Frame();
        ASSERT_EQ(FrontEndMode, 6) << i;
        EXPECT_EQ(CardIndicatorShowing, 1) << i;
        EXPECT_EQ(CardStatus, 1) << i;
    }
    EXPECT_EQ(SaveCount, savesBefore + 1) << "one write";
    // The first frame past the wait leaves, takes the sign down and clears the changed flag, so
    // the next visit does not save again.
    Frame();
    EXPECT_EQ(FrontEndMode, 1);
    EXPECT_EQ(CardStatus, 0);
    EXPECT_EQ(CardIndicatorShowing, 0);
    EXPECT_EQ(OptionsFlow.changed, 0);
}

TEST_F(OptionsFlowTest, ChangesWithoutASaveFileAreDroppedAndAFailedWriteWarns) {
    // No save file chosen: nothing is written and nothing waited for.
    EnterToItems();
    OptionsFlow.changed = 1;
    const std::uint32_t savesBefore = SaveCount;
    Frame(kMenuBack);
    EXPECT_EQ(OptionsFlow.changed, 0);
    EXPECT_EQ(SaveCount, savesBefore);
    // The dropped change also cancels the wait, so a single frame is enough to reach the main
    // menu.
    Frame();
    EXPECT_EQ(FrontEndMode, 1);

    // A save folder that cannot be written: the warning, no saving sign.
    dir_.Write("resource/gd_PC/SAVEDATA", "a file where the folder should be");
    SaveFileNameS(0);
    SaveSlot = 0;
    CardIndicatorTask = TaskCreate(0, NullTaskFunc, "CardIndicatorExec");
    EnterToItems();
    OptionsFlow.changed = 1;
    Frame(kMenuBack);
    // The failure shows in three places: slot -2, warning kind 8 and card status 0xFE.
    EXPECT_EQ(SaveSlot, -2);
    EXPECT_EQ(CardWarningKind, 8);
    EXPECT_EQ(CardStatus, 0xFE);
    Options.header.busy = 1;
    Frame();
    Options.header.busy = 0;
    // One frame more than the longest wait, so the flow must have left by the end, whether or not
    // it waited. Later frames still call the options handler, and the failure status has to
    // survive those too.
    for (int i = 0; i < kOptionsSaveWaitFrames + 1; ++i) Frame();
    EXPECT_EQ(FrontEndMode, 1) << "the flow still leaves";
    EXPECT_EQ(CardStatus, 0xFE) << "no saving sign over the failure";
}

// --- The display rate (mode 7) ---

TEST_F(OptionsFlowTest, TheTvSettingStartsOnTheCurrentRate) {
    // Selection 0 is the test, 1 is 60 Hz and 2 is 50 Hz. Rate 2 opens on 60 Hz, and both 1 and 0
    // open on 50 Hz, so the screen never starts on the test.
    struct Case {
        std::uint8_t rate;
        int selection;
    } cases[] = {{2, 1}, {1, 2}, {0, 2}};
    for (const Case& c : cases) {
        DisplayRate = c.rate;
        TvSettingEnter();
        FrontEndMode = 7;
        Frame();
        EXPECT_EQ(TvSetting.selection, c.selection) << int{c.rate};
        EXPECT_EQ(TvSetting.background.open, 1);
    }
}

TEST_F(OptionsFlowTest, TheTvSettingChoosesARateAndGoesBackToTheOptions) {
    DisplayRate = 2;
    TvSettingEnter();
    FrontEndMode = 7;
    for (int row : {8, 9, 11, 17}) EXPECT_EQ(MenuTable[row].enabled, 1) << row;
    TvSetting.header.busy = 0;
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(FrontEndStep, 3);
    EXPECT_EQ(TvSetting.choice.live, 1);
    // Starts on 60 Hz, since the rate is 2. Unlike the options ring, the list does not wrap: a
    // second press down is silent and changes nothing. Confirming goes to step 8, and the next
    // frame hands over to mode 6 at step 0.
    const OptionsFlowRow rows[] = {
        {"down to 50 Hz", kMenuDown, {kSeMenuCursor}, 3, 7, -1},
        {"down at the end", kMenuDown, {}, 3, 7, -1},
        {"confirm 50 Hz", kMenuConfirm, {}, 8, 7, -1},
        {"to the options", 0, {}, 0, 6, -1},
    };
    OptionsFlowRun(this, rows, static_cast<int>(std::size(rows)), &OptionsFlowTest::Frame);
    EXPECT_EQ(DisplayRate, 1);
    EXPECT_EQ(TvSetting.header.active, 0);
    EXPECT_EQ(TvSetting.choice.live, 0);

    // Asked for by the game-mode machine: the front end ends instead.
    SettingRequest = 1;
    TvSettingEnter();
    FrontEndMode = 7;
    for (int i = 0; i < 3; ++i) Frame();
    // The rate is now 1, so the screen opens on 50 Hz and takes two presses up to reach the test.
    // Leaving from there shows that back ignores the cursor and keeps the rate.
    const OptionsFlowRow back[] = {
        {"up to 60 Hz", kMenuUp, {kSeMenuCursor}, 3, 7, -1},
        {"up to the test", kMenuUp, {kSeMenuCursor}, 3, 7, -1},
        {"up at the end", kMenuUp, {}, 3, 7, -1},
        {"back", kMenuBack, {kSeMenuBack}, 7, 7, -1},
    };
    OptionsFlowRun(this, back, static_cast<int>(std::size(back)), &OptionsFlowTest::Frame);
    // Held busy for one frame to show that step 7 does not report the end before the screen has
    // closed.
    TvSetting.header.busy = 1;
    Frame();
    EXPECT_EQ(result_, 0) << "waits for the screen";
    TvSetting.header.busy = 0;
    Frame();
    EXPECT_EQ(result_, 1);
    EXPECT_EQ(DisplayRate, 1) << "back keeps the rate";
}

TEST_F(OptionsFlowTest, TheTestPictureTicksFiveTimesBeforeTheMenuReturns) {
    TvSettingEnter();
    FrontEndMode = 7;
    for (int i = 0; i < 3; ++i) Frame();
    // Puts the cursor on the test button without the press that would move it there.
    TvSetting.selection = 0;
    EXPECT_EQ(Frame(kMenuConfirm), OptionsSounds{kSeMenuDecide});
    EXPECT_EQ(FrontEndStep, 4);
    Frame();
    EXPECT_EQ(FrontEndStep, 5);
    EXPECT_EQ(TvSetting.test.open, 1);
    // The countdown is set in the frame that opens the picture, so the 300 frames start with the
    // next one.
    EXPECT_EQ(TvSetting.countdown, 300);
    std::vector<int> ticksAt;
    for (int frame = 1; frame <= 300; ++frame) {
        // The tick is the menu's back sound, asked for once every 60 frames from the first: 300 /
        // 60 gives five, at 1, 61, 121, 181 and 241.
        if (Frame() == OptionsSounds{kSeMenuBack}) ticksAt.push_back(frame);
        if (frame < 300) {
            // The picture has to hold through frame 299; the 300th is the one that moves on to
            // step 6.
            ASSERT_EQ(FrontEndStep, 5) << frame;
        }
    }
    EXPECT_EQ(ticksAt, (std::vector<int>{1, 61, 121, 181, 241}));
    EXPECT_EQ(FrontEndStep, 6);
    EXPECT_EQ(TvSetting.header.active, 0);
    Frame();
    // Mode 7 starts over from step 0, so the menu opens again instead of the flow leaving.
    EXPECT_EQ(FrontEndStep, 0);
    EXPECT_EQ(FrontEndMode, 7);
}

TEST_F(OptionsFlowTest, TheMenuResetPutsTheOptionsCursorBackOnVibration) {
    EnterToItems();
    Options.cursor = 5;
    // Set so that the reset has something to keep: it returns the cursor to 2 and hides the ring,
    // but must not forget that the screen is loaded.
    Options.header.loaded = 1;
    Options.ring.shown = 1;
    MenuWorkReset();
    EXPECT_EQ(Options.cursor, 2);
    EXPECT_EQ(Options.ring.shown, 0);
    EXPECT_EQ(Options.header.loaded, 1);
    // Nothing was really loaded, so the flag is taken back before the tasks are deleted.
    Options.header.loaded = 0;
}

TEST_F(OptionsFlowTest, TheRequestOpensTheTvSettingFirst) {
    SettingRequest = 1;
    // A route is set on purpose to show that the request comes before it: mode 7 opens and the
    // route is cleared to 0.
    FrontEndReturnRoute = 3;
    MenuScreenTasksCreate();
    EXPECT_EQ(FrontEndMode, 7);
    EXPECT_EQ(FrontEndStep, 0);
    EXPECT_EQ(FrontEndReturnRoute, 0);
    EXPECT_EQ(MenuTable[9].enabled, 1);
}

} // namespace
