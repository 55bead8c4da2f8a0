// The front end's dispatcher, row switching, the title flow and the main menu
// flow, driven frame by frame with the rows' loads and frees recorded instead
// of run.
#include "platform/arena/low_arena.h"
#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "platform/window/window.h"
#include "port/leaderboard.h"
#include "port/qxv_file.h"
#include "port/store.h"
#include "port/store/local_store.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/sound_system.h"
#include "src/core/module.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/advertise/options_screens.h"
#include "src/frontend/front_end.h"
#include "src/frontend/leaderboard_screen.h"
#include "src/hud/score.h"
#include "src/save/save_record.h"
#include "src/stage/pause_menu.h"
#include "src/stage/stage_setup.h"
#include "tools/demodata/demo_writer.h"
#include "tools/demodata/module_stub_writer.h"
#include "tools/testing/loopback.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_rowLog;
// "L3" for a load of row 3; appended rather than added, which the optimizer
// of a release build misreads as an overlapping copy.
std::string FrontEndRowTag(char tag, int row) {
    std::string text(1, tag);
    text += std::to_string(row);
    return text;
}
template <int Row> void LoadRec() { g_rowLog.push_back(FrontEndRowTag('L', Row)); }
template <int Row> void FreeRec() { g_rowLog.push_back(FrontEndRowTag('F', Row)); }
template <int... Rows> void Install(std::integer_sequence<int, Rows...>) {
    ((MenuTable[Rows].load = LoadRec<Rows>, MenuTable[Rows].free = FreeRec<Rows>), ...);
}

int g_leaveResult;
int Leaving() { return g_leaveResult; }

// The data a title demo needs, in a folder of its own: module rows with their
// stubs, and recorded input. Only the rows named are in the module table.
class TitleDemoData {
public:
    TitleDemoData() : savedBase_(platform::fs::BaseDirectory()) {
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        ModuleTableUse(rows_, 0);
    }
    ~TitleDemoData() {
        ModuleTableUse(nullptr, 0);
        platform::fs::SetBaseDirectory(savedBase_);
    }
    TitleDemoData(const TitleDemoData&) = delete;
    TitleDemoData& operator=(const TitleDemoData&) = delete;
    // A module with its row and stub.
    void Module(const char* name) {
        names_[count_] = name;
        rows_[count_] = {names_[count_].c_str(), nullptr, nullptr};
        ++count_;
        ModuleTableUse(rows_, count_);
        dir_.Write("resource/gd_PC/" + demodata::ModuleStubName(name), demodata::ModuleStub(0x40));
    }
    // A stage with its module and, when `input`, its recorded input.
    void Stage(int stage, bool input = true) {
        char name[16];
        std::snprintf(name, sizeof name, "stg%02d", stage);
        Module(name);
        if (!input) return;
        std::snprintf(name, sizeof name, "demo%02d.bin", stage);
        dir_.Write(std::string("resource/gd_PC/") + name, demodata::DemoInputFile(demodata::DemoStageRun()));
    }

private:
    testsupport::TempDir dir_;
    std::string savedBase_;
    std::string names_[16];
    ModuleEntry rows_[16] = {};
    int count_ = 0;
};

class FrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        std::memcpy(savedTable_, MenuTable, sizeof savedTable_);
        std::memcpy(savedHandlers_, FrontEndHandlers, sizeof savedHandlers_);
        savedDemoMode_ = DemoMode;
        savedSlot_ = SaveSlot;
        Install(std::make_integer_sequence<int, kMenuRows>{});
        AlphaTitleTaskCreate();
        NewMenuTaskCreate();
        g_rowLog.clear();
        FrontEndMode = 0;
        FrontEndStep = 0;
        FrontEndCameFromRequest = 0;
        GardenCopyFlag = -2;
        TitleDemoIndex = 0;
        StagePendingMarker = 0;
        SelectedCharacter = {0, -2};
        MenuPress[0] = 0;
        MenuHeld[0] = 0;
        PadPresent[1] = 0;
        std::memset(SaveRecordData, 0, sizeof SaveRecordData);
    }
    void TearDown() override {
        EndGameMessageBoxClose(); // the save-file select and QUIT make the box
        TaskDeleteAll();
        DeferredReleaseTick(1);
        std::memcpy(MenuTable, savedTable_, sizeof savedTable_);
        std::memcpy(FrontEndHandlers, savedHandlers_, sizeof savedHandlers_);
        // A demo handed over by the title leaves demo play switched on.
        DemoMode = savedDemoMode_;
        SaveSlot = savedSlot_;
        MenuPress[0] = 0;
        FrontEndMode = 0;
        // A demo handed over by the title would feed the next test's pads.
        DemoMode = 0;
        PlayKind = 0;
        DemoVariant = 0;
    }
    // The title's steps 0 and 1 with no opening to play: waiting at step 2.
    static void EnterTitle() {
        FrontEndStep = 0;
        TitleOpeningReset = 0;
        TitleModeHandler();
        AlphaTitle.ready = 0;
        TitleModeHandler();
        ASSERT_EQ(FrontEndStep, 2);
        ASSERT_EQ(AlphaTitle.shown, 1);
    }
    // One frame of a handler with `press` as this frame's menu press bits.
    static int Press(int (*handler)(), std::uint32_t press) {
        MenuPress[0] = press;
        const int r = handler();
        MenuPress[0] = 0;
        return r;
    }
    MenuEntry savedTable_[kMenuRows];
    FrontEndHandler savedHandlers_[kMenuRows];
    std::uint8_t savedDemoMode_ = 0;
    std::int32_t savedSlot_ = -1;
};

// --- Dispatcher and rows ---

TEST_F(FrontEndTest, AModeWithoutAHandlerIsPassedOver) {
    for (int mode : {11, 14, 17, 18, 19, 20, 25, 99, -1}) {
        FrontEndMode = mode;
        EXPECT_EQ(FrontEndDispatch(), 0) << "mode " << mode;
        EXPECT_EQ(FrontEndMode, mode);
    }
}

int g_stayCalls;
int Staying() {
    ++g_stayCalls;
    return 0;
}

TEST_F(FrontEndTest, AFlowThatIsNotBuiltLeadsBackToTheMainMenu) {
    for (int mode : {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 15, 16, 24}) {
        FrontEndHandlers[mode] = nullptr;
        FrontEndMode = mode;
        FrontEndStep = 7;
        for (MenuEntry& e : MenuTable) e.enabled = 0;
        EXPECT_EQ(FrontEndDispatch(), 0) << "mode " << mode;
        EXPECT_EQ(FrontEndMode, 1) << "mode " << mode;
        EXPECT_EQ(FrontEndStep, 0) << "mode " << mode;
        for (int row : {0, 3, 5, 12}) EXPECT_EQ(MenuTable[row].enabled, 1) << "mode " << mode << " row " << row;
    }
    // Once its handler is in the table the flow runs and the mode stays.
    FrontEndHandlers[2] = Staying;
    FrontEndMode = 2;
    g_stayCalls = 0;
    EXPECT_EQ(FrontEndDispatch(), 0);
    EXPECT_EQ(g_stayCalls, 1);
    EXPECT_EQ(FrontEndMode, 2);
}

TEST_F(FrontEndTest, ABattleReturnWithoutTheBattleFlowOpensTheTitle) {
    FrontEndHandlers[16] = nullptr;
    for (int route : {0, 9, 10}) {
        FrontEndReturnRoute = route;
        FrontEndMode = 16;
        for (MenuEntry& e : MenuTable) e.enabled = 0;
        MenuScreenTasksCreate();
        EXPECT_EQ(FrontEndMode, 0) << "route " << route;
        EXPECT_EQ(FrontEndReturnRoute, 0) << "route " << route;
        for (int row : {0, 3, 5, 12}) EXPECT_EQ(MenuTable[row].enabled, 1) << "route " << route << " row " << row;
        TaskDeleteAll();
    }
}

TEST_F(FrontEndTest, LeavingTheFrontEndRaisesLivesBelowFour) {
    FrontEndHandlers[11] = Leaving;
    FrontEndMode = 11;
    struct Row {
        int lives, expected;
    } rows[] = {{0, 4}, {1, 4}, {3, 4}, {4, 4}, {5, 5}};
    for (const Row& r : rows) {
        PlayerLives[0] = static_cast<std::int16_t>(r.lives);
        PlayerLives[1] = 2;
        g_leaveResult = 1;
        EXPECT_EQ(FrontEndDispatch(), 1);
        EXPECT_EQ(PlayerLives[0], r.expected) << r.lives;
        EXPECT_EQ(PlayerLives[1], r.lives < 4 ? 4 : 2) << r.lives;
    }
    PlayerLives[0] = 1;
    g_leaveResult = 0;
    EXPECT_EQ(FrontEndDispatch(), 0);
    EXPECT_EQ(PlayerLives[0], 1) << "staying changes nothing";
}

TEST_F(FrontEndTest, ARowSwitchFreesEveryOtherRowAndLoadsTheModesRows) {
    const int rows[] = {5, 0};
    MenuRowsSwitch(rows, 2, nullptr);
    std::vector<std::string> expected;
    for (int r = 0; r < kMenuRows; ++r)
        if (r != 0 && r != 5 && r != 11 && r != 17) expected.push_back(FrontEndRowTag('F', r));
    for (int r : {0, 5, 11, 17}) expected.push_back(FrontEndRowTag('L', r));
    EXPECT_EQ(g_rowLog, expected);
    for (int r = 0; r < kMenuRows; ++r)
        EXPECT_EQ(MenuTable[r].enabled, (r == 0 || r == 5 || r == 11 || r == 17) ? 1 : 0) << r;
    // Entering again loads the rows that stayed enabled again.
    g_rowLog.clear();
    MenuRowsSwitch(rows, 2, nullptr);
    EXPECT_EQ(g_rowLog, expected);
}

// Each mode's entry step enables the rows of its screens, and the shared data
// and screen-effect rows besides; every other row is off.
TEST_F(FrontEndTest, EachEntryStepEnablesItsModesRows) {
    const struct {
        const char* entry;
        void (*enter)();
        std::vector<int> rows;
    } cases[] = {
        {"main menu (FrontEndStart)", FrontEndStart, {0, 3, 5, 12}},
        {"title", [] { FrontEndEnterMenu(0); }, {0, 3, 5, 12}},
        {"story select", StorySelectEnter, {0, 3, 5, 12}},
        {"stage select", StageSelectEnter, {0, 2}},
        {"options entry (TV setting)", TvSettingEnter, {8, 9}},
        {"sound test", SoundTestEnter, {10}},
        {"boss attack", BossAttackEnter, {15}},
        {"tutorial", TutorialEnter, {16}},
        {"emblem results", EmblemResultsEnter, {18}},
    };
    for (const auto& c : cases) {
        for (MenuEntry& e : MenuTable) e.enabled = 1;
        c.enter();
        for (int r = 0; r < kMenuRows; ++r) {
            bool on = r == 11 || r == 17;
            for (int row : c.rows) on = on || row == r;
            EXPECT_EQ(MenuTable[r].enabled, on ? 1 : 0) << c.entry << ", row " << r;
        }
    }
}

// Each entry step names its mode's track; the others stop the music unless
// the keep-music flag is set, and then the track plays on.
TEST_F(FrontEndTest, EachEntryStepStartsItsModesMusicOrKeepsTheTrack) {
    testsupport::LoopbackOutput output;
    ASSERT_TRUE(output.ok());
    QXVSound_GetInstance()->Start(nullptr);
    const std::uint8_t savedMusic = MusicEnabled;
    const auto savedKeep = MusicKeepFlag;
    MusicEnabled = 1;
    ASSERT_TRUE(AdxWorkCreate());
    constexpr const char* kPlaying = "playing.adx";
    const struct {
        const char* entry;
        void (*enter)();
        const char* track; // null: keeps
    } cases[] = {
        {"main menu (FrontEndStart)", FrontEndStart, "advsng_1.adx"},
        {"title", [] { FrontEndEnterMenu(0); }, "title.adx"},
        {"story select", StorySelectEnter, nullptr},
        {"stage select", StageSelectEnter, "advsng_4.adx"},
        {"options entry (TV setting)", TvSettingEnter, nullptr},
        {"sound test", SoundTestEnter, nullptr},
        {"boss attack", BossAttackEnter, "advsng_4.adx"},
        {"tutorial", TutorialEnter, "advsng_5.adx"},
        {"emblem results", EmblemResultsEnter, "advsng_3.adx"},
    };
    for (const auto& c : cases) {
        for (const int keep : {0, 1}) {
            MusicKeepFlag = static_cast<decltype(MusicKeepFlag)>(keep);
            if (!AdxWork) {
                ASSERT_TRUE(AdxWorkCreate());
            }
            BgmSetName(kPlaying);
            c.enter();
            ASSERT_NE(AdxWork, nullptr) << c.entry;
            const char* expected = c.track ? c.track : keep ? kPlaying : "";
            EXPECT_STREQ(AdxWork->storedName ? AdxWork->storedName : "", expected) << c.entry << ", keep " << keep;
        }
    }
    AdxTaskDestroy();
    MusicKeepFlag = savedKeep;
    MusicEnabled = savedMusic;
    QXVSound_GetInstance()->Stop();
}

// --- The title (mode 0) ---

TEST_F(FrontEndTest, TheTitleHandsOverADemoAfter1200FramesWithoutInput) {
    struct Row {
        int frames;
        int step;
    } rows[] = {{1200, 2}, {1201, 3}};
    for (const Row& r : rows) {
        EnterTitle();
        for (int i = 0; i < r.frames; ++i) Press(TitleModeHandler, 0);
        EXPECT_EQ(FrontEndStep, r.step) << r.frames;
        EXPECT_EQ(AlphaTitle.shown, r.step == 3 ? 0 : 1);
    }
    // Any input starts the count again.
    EnterTitle();
    for (int i = 0; i < 1000; ++i) Press(TitleModeHandler, 0);
    MenuHeld[0] = kMenuDown;
    Press(TitleModeHandler, 0);
    MenuHeld[0] = 0;
    for (int i = 0; i < 1000; ++i) Press(TitleModeHandler, 0);
    EXPECT_EQ(FrontEndStep, 2);
}

TEST_F(FrontEndTest, OnlyStartLeavesTheTitle) {
    FrontEndStep = 2;
    Press(TitleModeHandler, 0x04); // A
    EXPECT_EQ(FrontEndMode, 0);
    EXPECT_EQ(FrontEndStep, 2);
    Press(TitleModeHandler, kMenuStart);
    EXPECT_EQ(FrontEndMode, 1) << "save data chosen: the main menu";
    EXPECT_EQ(AlphaTitle.pressStartVisible, 0);

    FrontEndMode = 0;
    FrontEndStep = 2;
    GardenCopyFlag = -1;
    Press(TitleModeHandler, kMenuStart);
    EXPECT_EQ(FrontEndMode, 9) << "no save data chosen yet: the save-data flow";
}

// The title asks for a file only while none was ever chosen: a file made,
// loaded or given up (the story save's slot word) sends Start to the menus.
TEST_F(FrontEndTest, TheTitleAsksForAFileOnlyWhileNoneWasChosen) {
    const struct {
        std::int32_t slot;
        int mode;
        const char* what;
    } cases[] = {
        {-1, 9, "never chosen: the save-data flow"},
        {0, 1, "a file in slot 0: the main menu"},
        {1, 1, "a file in slot 1: the main menu"},
        {-2, 1, "no file kept: the main menu"},
    };
    for (const auto& c : cases) {
        FrontEndMode = 0;
        FrontEndStep = 2;
        SaveSlot = c.slot;
        Press(TitleModeHandler, kMenuStart);
        EXPECT_EQ(FrontEndMode, c.mode) << c.what;
    }
}

TEST_F(FrontEndTest, TheDemosComeInTurnAndWrap) {
    TitleDemoData data;
    data.Module("EVENT");
    for (int stage : {13, 46, 48, 50, 53, 54}) data.Stage(stage);
    struct Row {
        int index;
        int stage; // -1: the story's attract sequence
        int p1, p2;
    } rows[] = {{1, 13, 0, 1}, {2, 48, 6, 7}, {3, 50, 4, 5}, {5, 54, 0, 1}, {6, 53, 6, 7}, {7, 46, 4, 5},
                {0, -1, 0, 0}, {4, -1, 0, 0}};
    for (const Row& r : rows) {
        TitleDemoIndex = static_cast<std::uint8_t>(r.index);
        FrontEndStep = 3;
        AlphaTitle.ready = 0;
        DemoMode = 0;
        NextGameMode = kModeTestStageEntry;  // left from an earlier demo
        EXPECT_EQ(TitleModeHandler(), 1) << r.index;
        EXPECT_EQ(TitleDemoIndex, (r.index + 1) % 8);
        if (r.stage < 0) {
            EXPECT_EQ(DemoMode, 0);
            // The story's attract sequence, or the front end again: never a
            // mode left from before.
            EXPECT_TRUE(NextGameMode == kModeStoryStep || NextGameMode == kModeToFrontEnd) << NextGameMode;
            continue;
        }
        EXPECT_EQ(StageNumber, r.stage);
        EXPECT_EQ(Player1Character, r.p1);
        EXPECT_EQ(Player2Character, r.p2);
        EXPECT_EQ(NextGameMode, kModeTestStageEntry);
        EXPECT_EQ(DemoMode, 1);
        EXPECT_EQ(NotWalkerPair, (r.p1 == 6 || r.p1 == 7) ? 0 : 1);
    }
    // While the title still fades the hand-over waits.
    FrontEndStep = 3;
    AlphaTitle.ready = 1;
    EXPECT_EQ(TitleModeHandler(), 0);
}

// A demo whose stage, stub or input is missing, or a story sequence without
// the event module, is not handed over: the first stage that has them all is
// played instead, with the first two characters; with none the title comes
// back.
TEST_F(FrontEndTest, ADemoThisProgramDoesNotHoldIsReplacedByOneItDoes) {
    const struct {
        const char* what;
        void (*arrange)(TitleDemoData&);
        int index;
        int stage; // -2: no demo at all
    } cases[] = {
        {"only stage 3", [](TitleDemoData& d) { d.Stage(3); }, 1, 3},
        {"only stage 3, a story slot", [](TitleDemoData& d) { d.Stage(3); }, 0, 3},
        {"stage 2 has no input", [](TitleDemoData& d) { d.Stage(2, false); d.Stage(3); }, 5, 3},
        {"the listed stage has no input", [](TitleDemoData& d) { d.Stage(13, false); d.Stage(3); }, 1, 3},
        {"the listed stage is there", [](TitleDemoData& d) { d.Stage(13); d.Stage(3); }, 1, 13},
        {"nothing at all", [](TitleDemoData&) {}, 2, -2},
        {"a story slot with the event module", [](TitleDemoData& d) { d.Stage(3); d.Module("EVENT"); }, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TitleDemoData data;
        c.arrange(data);
        TitleDemoIndex = static_cast<std::uint8_t>(c.index);
        FrontEndStep = 3;
        AlphaTitle.ready = 0;
        DemoMode = 0;
        NextGameMode = kModeTestStageEntry; // left from an earlier demo
        StageNumberSet(0);
        EXPECT_EQ(TitleModeHandler(), 1);
        EXPECT_EQ(TitleDemoIndex, (c.index + 1) % 8) << "the table still moves on";
        if (c.stage == -2) {
            EXPECT_EQ(DemoMode, 0);
            EXPECT_EQ(NextGameMode, kModeToFrontEnd);
            continue;
        }
        if (c.stage == -1) {
            EXPECT_EQ(DemoMode, 0);
            EXPECT_TRUE(NextGameMode == kModeStoryStep || NextGameMode == kModeToFrontEnd) << NextGameMode;
            continue;
        }
        EXPECT_EQ(StageNumber, c.stage);
        EXPECT_EQ(DemoMode, 1);
        EXPECT_EQ(NextGameMode, kModeTestStageEntry);
        if (c.stage == 3) {
            EXPECT_EQ(Player1Character, 0);
            EXPECT_EQ(Player2Character, 1);
        }
    }
}

TEST_F(FrontEndTest, AnOverrideOutsideTheEightCharactersIsIgnored) {
    struct Row {
        int value;
        int character;
    } rows[] = {{5, 5}, {0, 0}, {7, 7}, {8, 0}, {-1, 0}, {99, 0}};
    TitleDemoData data;
    data.Stage(13);
    for (const Row& r : rows) {
        TitleDemoIndex = 1; // stage 13, player 1 character 0
        StagePendingMarker = 1;
        SelectedCharacter.value = r.value;
        FrontEndStep = 3;
        AlphaTitle.ready = 0;
        TitleModeHandler();
        EXPECT_EQ(Player1Character, r.character) << r.value;
        EXPECT_EQ(SelectedCharacter.value, -2) << "consumed either way";
    }
}

// --- The main menu (mode 1) ---

TEST_F(FrontEndTest, TheMainCursorNeverRestsOnTheGap) {
    struct Row {
        int from;
        std::uint32_t press;
        int to;
    } rows[] = {{4, kMenuDown, 6}, {6, kMenuUp, 4}, {6, kMenuDown, 6}, {0, kMenuUp, 0},
                {3, kMenuDown, 4}, {1, kMenuUp, 0}, {0, kMenuDown, 1}};
    for (const Row& r : rows) {
        FrontEndMode = 1;
        FrontEndStep = 2;
        NewMenu.groups[kGroupMainList].cursor = static_cast<std::int8_t>(r.from);
        Press(MainMenuHandler, r.press);
        EXPECT_EQ(NewMenu.groups[kGroupMainList].cursor, r.to) << r.from;
    }
}

// Each start of the main menu sends the save's best results to the boards,
// for the save's own account only: a stage cleared since shows on the
// leaderboards (stage 13's best is board 0's result).
TEST_F(FrontEndTest, TheMainMenuStartUploadsTheOwnSavesBestResults) {
    StoreHooksRegister();
    QXVLB* boards = QXVLB_GetInstance();
    std::uint8_t* best = SaveRecordData + kSaveRecordStageRows + kStageRowSize * 13 + kStageRowRanking;
    const std::int32_t score = 4321;
    std::memcpy(best + 4, &score, sizeof score);
    best[8] = 1;  // 1:02.03
    best[9] = 2;
    best[10] = 3;
    const struct {
        std::uint32_t owner;
        int state;
    } cases[] = {{StoreAccountNumber, 1}, {StoreAccountNumber + 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state ? "own save" : "another account's save");
        std::memcpy(SaveRecordData + kSaveRecordOwner, &c.owner, sizeof c.owner);
        boards->UploadState = 0;
        boards->Uploads[0] = {};
        FrontEndMode = 1;
        FrontEndStep = 0;
        Press(MainMenuHandler, 0);
        EXPECT_EQ(FrontEndStep, 1);
        EXPECT_EQ(boards->UploadState, c.state);
        EXPECT_EQ(boards->Uploads[0].score, c.state ? 4321 : 0);
        EXPECT_EQ(boards->Uploads[0].time, c.state ? 6203 : 0);
    }
    boards->UploadState = 0;
    QXVLBGameHooksSet(nullptr);
    StoreGameHooksSet(nullptr);
}

// ACHIEVEMENTS answers on the list's description line with the number the
// account has earned of the fifteen, until the cursor leaves the item.
TEST_F(FrontEndTest, AchievementsShowsTheNumberEarnedOnTheDescriptionLine) {
    testsupport::TempDir folder;
    Magic::Store::LocalStore& store = Magic::Store::LocalStore::Get();
    ASSERT_TRUE(store.Init(folder.path()));
    store.SetAchievement("achievement02");
    store.SetAchievement("achievement11");
    FrontEndMode = 1;
    FrontEndStep = 2;
    NewMenu.groups[kGroupMainList].cursor = 3;
    Press(MainMenuHandler, 0);
    EXPECT_EQ(MainMenuAchievementsLine("%d of %d"), "") << "its description shows until it is chosen";
    Press(MainMenuHandler, kMenuConfirm);
    EXPECT_EQ(FrontEndStep, 2) << "the list stays";
    EXPECT_EQ(MainMenuAchievementsLine("\tEarned: %d of %d."), "\tEarned: 2 of 15.");
    EXPECT_EQ(MainMenuAchievementsLine("%d"), "2");
    EXPECT_EQ(MainMenuAchievementsLine(nullptr), "") << "no text in the table";
    Press(MainMenuHandler, 0);
    EXPECT_EQ(MainMenuAchievementsLine("%d of %d"), "2 of 15") << "it stays while the cursor does";
    Press(MainMenuHandler, kMenuDown);
    EXPECT_EQ(NewMenu.groups[kGroupMainList].cursor, 4);
    EXPECT_EQ(MainMenuAchievementsLine("%d of %d"), "") << "the cursor left it";
    store.Shutdown();
}

TEST_F(FrontEndTest, TwoPlayersNeedASecondPad) {
    FrontEndMode = 1;
    FrontEndStep = 2;
    NewMenu.header.active = 1;
    NewMenu.groups[kGroupMainList].cursor = 1;
    Press(MainMenuHandler, 0x04);
    EXPECT_EQ(FrontEndStep, 2) << "refused: stays on the list";
    EXPECT_EQ(NewMenu.header.active, 1);
    PadPresent[1] = 1;
    Press(MainMenuHandler, 0x04);
    EXPECT_EQ(FrontEndStep, 14);
    EXPECT_EQ(NewMenu.header.active, 0);
}

TEST_F(FrontEndTest, SinglePlayerOpensItsPanelOnlyWithTwoItemsUnlocked) {
    struct Row {
        int unlocked; // single-player items unlocked besides the story
        int step;
    } rows[] = {{0, 5}, {1, 3}, {3, 3}};
    for (const Row& r : rows) {
        FrontEndMode = 1;
        FrontEndStep = 2;
        NewMenu.groups[kGroupMainList].cursor = 0;
        NewMenu.groups[kGroupSingle].cursor = 2;
        for (int i = 1; i < 4; ++i) NewMenu.groups[kGroupSingle].disabled[i] = i <= r.unlocked ? 0 : 1;
        Press(MainMenuHandler, kMenuStart);
        EXPECT_EQ(FrontEndStep, r.step) << r.unlocked;
        if (r.step == 5) {
            EXPECT_EQ(NewMenu.groups[kGroupSingle].cursor, 0) << "the story starts directly";
        }
    }
}

// QUIT, then confirm: the program is asked to end (once); Back returns to
// the list instead. While the end-the-game box is not drawn, confirming
// means Yes.
TEST_F(FrontEndTest, QuitThenConfirmEndsTheProgram) {
    ASSERT_EQ(EndGameConfirmShown(), 0) << "the box is drawn: its choice starts on No";
    platform::window::ClearPostedMessages();
    const struct {
        std::uint32_t answer;
        int step;
        bool quits;
    } cases[] = {{kMenuConfirm, 18, true}, {kMenuBack, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quits ? "confirm" : "back");
        FrontEndMode = 1;
        FrontEndStep = 2;
        NewMenu.groups[kGroupMainList].cursor = 6;
        Press(MainMenuHandler, kMenuConfirm);
        ASSERT_EQ(FrontEndStep, 17);
        Press(MainMenuHandler, 0);
        Press(MainMenuHandler, c.answer);
        EXPECT_EQ(FrontEndStep, c.step);
        Press(MainMenuHandler, 0);
        Press(MainMenuHandler, 0);
        platform::window::Message message;
        int quits = 0;
        while (platform::window::TakeMessage(&message)) quits += message.id == platform::window::MessageId::Quit;
        EXPECT_EQ(quits, c.quits ? 1 : 0);
    }
    platform::window::ClearPostedMessages();
}

TEST_F(FrontEndTest, BackOnTheMainListReturnsToTheTitle) {
    FrontEndMode = 1;
    FrontEndStep = 2;
    Press(MainMenuHandler, kMenuBack);
    EXPECT_EQ(FrontEndMode, 0);
    EXPECT_EQ(FrontEndStep, 0);
    EXPECT_EQ(NewMenu.header.active, 0);
}

TEST_F(FrontEndTest, TheBonusVideoIsSkippedBeforeFiveHoursOfPlay) {
    struct Row {
        std::uint32_t playTime;
        int to;
    } rows[] = {{0, 2}, {1079999, 2}, {1080000, 1}};
    for (const Row& r : rows) {
        std::memcpy(SaveRecordData + kSaveRecordPlayTimeTotal, &r.playTime, sizeof r.playTime);
        FrontEndMode = 1;
        FrontEndStep = 16;
        NewMenu.groups[kGroupHelp].cursor = 0;
        Press(MainMenuHandler, kMenuDown);
        EXPECT_EQ(NewMenu.groups[kGroupHelp].cursor, r.to) << r.playTime;
        FrontEndStep = 16;
        Press(MainMenuHandler, kMenuUp);
        EXPECT_EQ(NewMenu.groups[kGroupHelp].cursor, 0) << r.playTime;
    }
}

TEST_F(FrontEndTest, ThePanelsSkipDisabledItemsAndHoldAtTheEnds) {
    FrontEndMode = 1;
    FrontEndStep = 10; // the extras panel: items 0 and 1 always disabled
    NewMenuGroup& extras = NewMenu.groups[kGroupExtras];
    extras.disabled[0] = 1;
    extras.disabled[1] = 1;
    extras.disabled[2] = 0;
    extras.disabled[3] = 0;
    extras.cursor = 2;
    Press(MainMenuHandler, kMenuLeft);
    EXPECT_EQ(extras.cursor, 2) << "nothing enabled to the left";
    Press(MainMenuHandler, kMenuRight);
    EXPECT_EQ(extras.cursor, 3);
    Press(MainMenuHandler, kMenuRight);
    EXPECT_EQ(extras.cursor, 3) << "the right end holds";
}

// The single-player panel's choices stand in an arc across the screen: its
// cursor steps with right and left only; up and down leave it where it is.
TEST_F(FrontEndTest, TheSinglePlayerPanelStepsWithRightAndLeftOnly) {
    FrontEndMode = 1;
    NewMenuGroup& single = NewMenu.groups[kGroupSingle];
    for (int i = 0; i < 4; ++i) single.disabled[i] = 0;
    const struct {
        int from;
        std::uint32_t press;
        int to;
    } cases[] = {{0, kMenuDown, 0}, {1, kMenuUp, 1},   {0, kMenuRight, 1},
                 {1, kMenuLeft, 0}, {3, kMenuDown, 3}, {3, kMenuRight, 3}};
    for (const auto& c : cases) {
        FrontEndStep = 4;
        single.cursor = static_cast<std::int8_t>(c.from);
        Press(MainMenuHandler, c.press);
        EXPECT_EQ(single.cursor, c.to) << c.from << " " << c.press;
        EXPECT_EQ(FrontEndStep, 4);
    }
}

} // namespace
