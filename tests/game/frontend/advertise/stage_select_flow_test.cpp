// The stage select flow (front-end mode 3) frame by frame over the real map
// screen: a save record with stage 03 cleared, stage 04 cleared but not built
// and a kart record, the menu sounds each press plays, the mission row, the
// way back to the main menu, and the front end reopened on the map after the
// stage (return route 3).
#include "platform/arena/low_arena.h"
#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "port/sound/se_manager.h"
#include "port/sound/sound_links.h"
#include "port/sound/sound_system.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/advertise/stage_map.h"
#include "src/frontend/front_end.h"
#include "src/save/save_record.h"
#include "tools/demodata/module_stub_writer.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// An empty load and free for the menu rows these tests do not look at, so that a row switched in
// by the flow needs no data of its own.
void StageSelectNoRow() {}

// Points into the live record, not a copy: a write here is seen by the flow at once, and TearDown
// puts the old bytes back. The row is not checked, so it must be one the record holds; row 3
// begins 3 * kStageRowSize bytes after the first.
std::uint8_t* StageSelectRow(int row) { return SaveRecordData + kSaveRecordStageRows + kStageRowSize * row; }

// Runs the real map task and mode 3's handler over a temporary data folder, with the globals they
// touch saved in SetUp and put back in TearDown. A test begins right after StageSelectEnter,
// before the first frame, so it has to call Until(2) before the map takes presses.
class StageSelectFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        // Stage 04 gets no module although its row is marked cleared below. The flow tests rely on
        // that: the cursor passes over entry 13 on its way to stage 03.
        Module("stg03");
        Module("stg05");
        Module("cart");
        std::memcpy(savedTable_, MenuTable, sizeof savedTable_);
        std::memcpy(savedHandlers_, FrontEndHandlers, sizeof savedHandlers_);
        // Must come after the copy of MenuTable above, which TearDown restores. The map's row
        // keeps its real load and free, because the tests run that screen.
        for (int row = 0; row < kMenuRows; ++row)
            if (row != kRowStageMap) MenuTable[row] = {0, StageSelectNoRow, StageSelectNoRow};
        std::memcpy(savedRecord_, SaveRecordData, sizeof savedRecord_);
        // With the record zeroed, the three rows written further down are the only progress the
        // map can find.
        std::memset(SaveRecordData, 0, sizeof SaveRecordData);
        savedWidth_ = ScreenWidth;
        savedHeight_ = ScreenHeight;
        ScreenWidth = 640.0f;
        ScreenHeight = 480.0f;
        savedStage_ = StageNumber;
        savedNext_ = NextGameMode;
        savedMission_ = MissionNumber;
        savedCharacter_ = Player1Character;
        savedPrevious_ = PreviousStage;
        savedPrevStage_ = PrevStage;
        savedDemo_ = DemoMode;
        savedFirstMenu_ = FirstMenuMarker;
        savedTwoPlayer_ = TwoPlayerMode;
        savedSelectedCharacter_ = SelectedCharacter;
        std::memcpy(savedStoryStep_, StoryStepBytes, sizeof savedStoryStep_);
        savedSe_ = SeState;
        savedOpening_ = TitleOpeningReset;
        sounds_ = SeStateRecord{};
        sounds_.tables[0] = &SeSystemTable;
        // The menu sounds now start in the fixture's own voices, where Frame can read their ids.
        SeState = &sounds_;
        savedPaused_ = SoundPaused;
        savedLinks_ = SoundLinks;
        SoundPaused = 0;
        SoundLinks = SoundGameLinks{};
        Silence();
        // Both tasks exist before the mode is entered: the map's for the flow itself, the main
        // menu's because the way back ends with NewMenu active.
        NewMenuTaskCreate();
        StageMapTaskCreate();
        StageSelectRow(3)[0] = 2;  // stage 03 (entry 14), mission 1 cleared
        StageSelectRow(4)[0] = 2;  // stage 04 (entry 13): cleared, not built
        StageSelectRow(61)[0] = 1; // the kart of entry 18
        // Return route 0 is a fresh entry from the menu; the reopening test gets its route 3 from
        // choosing a mission instead.
        FrontEndMode = 3;
        FrontEndReturnRoute = 0;
        StageSelectEnter();
    }
    void TearDown() override {
        // The tasks are deleted and the deferred releases ticked while the fixture's state is
        // still in place; only then are the globals they worked on put back.
        TaskDeleteAll();
        DeferredReleaseTick(1);
        SeState = savedSe_;
        SoundPaused = savedPaused_;
        SoundLinks = savedLinks_;
        TitleOpeningReset = savedOpening_;
        // The module table points at rows_ and at strings in names_, both members of the fixture,
        // so it has to let go of them before the fixture is destroyed.
        ModuleTableUse(nullptr, 0);
        platform::fs::SetBaseDirectory(savedBase_);
        std::memcpy(MenuTable, savedTable_, sizeof savedTable_);
        std::memcpy(FrontEndHandlers, savedHandlers_, sizeof savedHandlers_);
        std::memcpy(SaveRecordData, savedRecord_, sizeof savedRecord_);
        ScreenWidth = savedWidth_;
        ScreenHeight = savedHeight_;
        StageNumber = savedStage_;
        NextGameMode = savedNext_;
        MissionNumber = savedMission_;
        Player1Character = savedCharacter_;
        PreviousStage = savedPrevious_;
        PrevStage = savedPrevStage_;
        DemoMode = savedDemo_;
        FirstMenuMarker = savedFirstMenu_;
        TwoPlayerMode = savedTwoPlayer_;
        SelectedCharacter = savedSelectedCharacter_;
        std::memcpy(StoryStepBytes, savedStoryStep_, sizeof savedStoryStep_);
        // These are reset rather than restored, as SetUp keeps no copy of them.
        MenuPress[0] = 0;
        FrontEndMode = 0;
        FrontEndStep = 0;
        FrontEndReturnRoute = 0;
        StageMap = StageMapWork{};
        StageMapAnim = StageMapMotion{};
    }
    // Registers one more module and writes its stub file. The table is handed over again after
    // each addition because its count has grown. The arrays hold eight entries and SetUp takes
    // three, which leaves five for a test; one that adds a module then calls StageMapModulesCheck
    // so that the map takes notice.
    void Module(const char* name) {
        names_[count_] = name;
        // The row keeps a pointer into names_, a fixed array whose strings stay where they are. In
        // a growing vector, short strings would move and leave the earlier rows dangling.
        rows_[count_] = {names_[count_].c_str(), nullptr, nullptr};
        ++count_;
        ModuleTableUse(rows_, count_);
        dir_.Write("resource/gd_PC/" + demodata::ModuleStubName(name), demodata::ModuleStub(0x40));
    }
    void Silence() {
        for (SeVoice& v : sounds_.voices) {
            v = SeVoice{};
            // Frame takes a voice with an id other than -1 for a sound that was played, so an idle
            // voice has to be marked explicitly.
            v.id = -1;
        }
    }
    // One frame: the screen's exec, then the handler with `press`; the menu
    // sound it played (0 none) and its result.
    int Frame(std::uint32_t press, int* result = nullptr) {
        // Clearing the voices first makes the sound found at the end belong to this frame alone.
        Silence();
        // The exec comes before the handler, so a press is judged against the map state of this
        // frame, and what the press changes is first drawn into motion by the next one.
        StageMapExec(nullptr);
        MenuPress[0] = press;
        // Mode 3's handler is called whatever FrontEndMode says. A loop that may leave the mode
        // therefore has to watch FrontEndMode itself and stop.
        const int r = FrontEndHandlers[3]();
        MenuPress[0] = 0;
        if (result) *result = r;
        int sound = 0;
        for (const SeVoice& v : sounds_.voices)
            if (v.id != -1) {
                EXPECT_EQ(sound, 0) << "one sound a frame";
                sound = v.id;
            }
        return sound;
    }
    // Frames without input until the map stands still (presses wait while it
    // glides to the area of the last move).
    void Settle() {
        // One frame always runs before the busy flag is read: Frame handles a press after the
        // exec, so the glide it causes can show only after another exec.
        Frame(0);
        for (int i = 0; i < 60 && StageMap.header.busy; ++i) Frame(0);
    }
    // Frames without input until the handler reaches `step` (at most 120).
    void Until(int step) {
        for (int i = 0; i < 120 && FrontEndStep != step; ++i) Frame(0);
        // A fatal assertion in a helper returns from the helper only; the calling test goes on
        // with its next line.
        ASSERT_EQ(FrontEndStep, step);
    }

    testsupport::TempDir dir_;
    std::string savedBase_;
    std::string names_[8];
    ModuleEntry rows_[8] = {};
    int count_ = 0;
    MenuEntry savedTable_[kMenuRows];
    FrontEndHandler savedHandlers_[kMenuRows];
    std::uint8_t savedRecord_[kSaveRecordSize];
    float savedWidth_ = 0, savedHeight_ = 0;
    std::int16_t savedStage_ = 0;
    std::int32_t savedNext_ = 0, savedCharacter_ = 0, savedPrevious_ = 0;
    std::int16_t savedPrevStage_ = 0;
    std::uint8_t savedDemo_ = 0, savedTwoPlayer_ = 0, savedFirstMenu_ = 0, savedStoryStep_[4] = {};
    PendingCharacter savedSelectedCharacter_{};
    std::uint8_t savedMission_ = 0;
    std::int32_t savedOpening_ = 0;
    SeStateRecord* savedSe_ = nullptr;
    std::uint8_t savedPaused_ = 0;
    SoundGameLinks savedLinks_{};
    // SeState points here from SetUp to TearDown.
    SeStateRecord sounds_{};
};

// The counterpart of the refused kart in the next test: here mode 10 keeps its handler, and that
// is what lets the confirm through.
TEST_F(StageSelectFlowTest, TheKartIsTakenOnceItsMenuIsBuilt) {
    ASSERT_NE(FrontEndHandlers[10], nullptr);
    Until(2);
    for (int i = 0; i < 60; ++i) Frame(0);
    ASSERT_EQ(StageMap.selected, 9);
    Settle();
    // The cursor goes from entry 9 to 14 and then to 18. Settle stands between the moves because a
    // press made while the map glides is not taken.
    Frame(kMenuLeft); // stage 03
    Settle();
    Frame(kMenuLeft); // the kart
    ASSERT_EQ(StageMap.selected, 18);
    Settle();
    EXPECT_EQ(Frame(kMenuConfirm), kSeMenuDecide) << "no longer refused";
    EXPECT_NE(FrontEndStep, 2) << "the map is left";
}

TEST_F(StageSelectFlowTest, FromTheMapToStage03sFirstMission) {
    ASSERT_EQ(FrontEndHandlers[3], StageSelectHandler);
    FrontEndHandlers[10] = nullptr; // the kart menu's flow (mode 10) away: the kart waits for it
    ASSERT_EQ(MenuTable[kRowStageMap].enabled, 1);
    ASSERT_EQ(FrontEndHelpShown, 0);
    Until(2);
    EXPECT_EQ(StageMap.iconsShown, 1);
    EXPECT_EQ(StageMap.missionRowShown, 1);
    for (int i = 0; i < 60; ++i) Frame(0); // the map settles
    // Neither fallback entry (stages 13 and 11) is available: the cursor
    // rests on entry 9, which is not.
    ASSERT_EQ(StageMap.selected, 9);

    // Stage 03's icon lies at x 600 of the first area: the map moves on to
    // the second, and back for the kart in column 6.
    struct {
        const char* what;
        std::uint32_t press;
        // The state expected after the press. Sound 0 is none; step 2 is the map, 3 the mission
        // row and 5 the way out to the stage. The mission counts from 0.
        int sound, step, selected, area, mission;
    } rows[] = {
        {"a locked slot is refused", kMenuConfirm, kSeMenuRefused, 2, 9, 0, 0},
        {"left to stage 03, past stage 04 (not built)", kMenuLeft, kSeMenuCursor, 2, 14, 1, 0},
        {"up: only stage 04 that way", kMenuUp, 0, 2, 14, 1, 0},
        {"right: nothing available that way", kMenuRight, 0, 2, 14, 1, 0},
        {"left to the kart", kMenuLeft, kSeMenuCursor, 2, 18, 0, 0},
        {"the kart waits for its menu", kMenuConfirm, kSeMenuRefused, 2, 18, 0, 0},
        {"right back to stage 03", kMenuRight, kSeMenuCursor, 2, 14, 1, 0},
        {"the mission row opens", kMenuConfirm, kSeMenuDecide, 3, 14, 1, 0},
        {"left at the first mission", kMenuLeft, 0, 3, 14, 1, 0},
        {"right to mission 2", kMenuRight, kSeMenuCursor, 3, 14, 1, 1},
        {"right to mission 3", kMenuRight, kSeMenuCursor, 3, 14, 1, 2},
        {"mission 3 needs mission 2 ranked", kMenuConfirm, kSeMenuRefused, 3, 14, 1, 2},
        {"back to the map", kMenuBack, kSeMenuBack, 2, 14, 1, 0},
        {"the mission row again", kMenuConfirm, kSeMenuDecide, 3, 14, 1, 0},
        {"mission 1 chosen", kMenuConfirm, kSeMenuDecide, 5, 14, 1, 0},
    };
    // The rows are one session, each starting where the one before ended, so none can be moved or
    // dropped alone. For example, back returns the mission cursor from 2 to 0, and so the two
    // confirms after it choose mission 1 and not the locked mission 3.
    for (const auto& r : rows) {
        Settle();
        EXPECT_EQ(Frame(r.press), r.sound) << r.what;
        EXPECT_EQ(FrontEndStep, r.step) << r.what;
        EXPECT_EQ(StageMap.selected, r.selected) << r.what;
        EXPECT_EQ(StageMap.missionCursor, r.mission) << r.what;
        EXPECT_EQ(StageMap.area, r.area) << r.what;
        EXPECT_EQ(FrontEndMode, 3) << r.what;
        if (r.step == 3) {
            EXPECT_EQ(StageMap.infoPanelShown, 1) << r.what;
            EXPECT_EQ(StageMap.missionRowShown, 0) << r.what;
        }
        if (r.step == 2 && r.press == kMenuBack) {
            EXPECT_EQ(StageMap.infoPanelShown, 0) << r.what;
            EXPECT_EQ(StageMap.missionRowShown, 1) << r.what;
            EXPECT_EQ(StageMap.labelWord, 1) << r.what;
        }
    }
    // The route is set and the screen deactivated in the very frame of the confirm, before the
    // fade has run.
    EXPECT_EQ(FrontEndReturnRoute, 3);
    EXPECT_EQ(StageMap.header.active, 0);

    // The map fades out; then the front end is left for the stage.
    int result = 0;
    int frames = 0;
    while (result == 0 && frames++ < 120) Frame(0, &result);
    ASSERT_EQ(result, 1);
    // Entry 14 of the map stands for stage 3: the entry index and the stage number are separate
    // scales. MissionNumber counts from 0 as the cursor does.
    EXPECT_EQ(StageNumber, 3);
    EXPECT_EQ(MissionNumber, 0);
    EXPECT_EQ(Player1Character, 0);
    EXPECT_EQ(NextGameMode, kModeStageEntry);
    EXPECT_EQ(StoryStepBytes[3], 1);
    EXPECT_EQ(StoryStepBytes[0], 0);
}

TEST_F(StageSelectFlowTest, BackLeavesForTheMainMenuOnceTheMapIsGone) {
    Until(2);
    for (int i = 0; i < 60; ++i) Frame(0);
    EXPECT_EQ(Frame(kMenuBack), kSeMenuBack);
    // Back clears the map's active flag at once, but the mode stays 3 through step 4 until the map
    // has faded; only then do the main menu and its mode take over.
    EXPECT_EQ(FrontEndStep, 4);
    EXPECT_EQ(FrontEndMode, 3);
    EXPECT_EQ(StageMap.header.active, 0);
    for (int i = 0; i < 60 && FrontEndMode == 3; ++i) Frame(0);
    EXPECT_EQ(FrontEndMode, 1);
    EXPECT_EQ(NewMenu.header.active, 1);
    EXPECT_EQ(MenuTable[kRowStageMap].enabled, 0);
}

TEST_F(StageSelectFlowTest, TheFrontEndReopensOnTheMapWhereItWasLeft) {
    Until(2);
    for (int i = 0; i < 60; ++i) Frame(0);
    Frame(kMenuLeft);
    ASSERT_EQ(StageMap.selected, 14);
    Settle();
    // The first confirm opens the mission row and the second takes mission 1. No Settle is needed
    // between them, since opening the row does not move the map.
    Frame(kMenuConfirm);
    Frame(kMenuConfirm);
    ASSERT_EQ(FrontEndStep, 5);
    const std::int8_t area = StageMap.area;

    // The stage is played; the front end's next load takes route 3.
    TaskDeleteAll();
    DeferredReleaseTick(1);
    // Route 3, set when the mission was chosen, is used up here: the front end starts in mode 3 at
    // step 0 and the route reads 0 again, so a later load does not take it twice.
    MenuScreenTasksCreate();
    EXPECT_EQ(FrontEndMode, 3);
    EXPECT_EQ(FrontEndStep, 0);
    EXPECT_EQ(FrontEndReturnRoute, 0);
    EXPECT_EQ(StageMap.selected, 14);
    EXPECT_EQ(StageMap.area, area);
    Until(2);
    EXPECT_EQ(StageMap.infoPanelShown, 0) << "the mission panel closed again";
    EXPECT_EQ(StageMap.missionRowShown, 1);
    Settle();
    EXPECT_EQ(StageMap.selected, 14);
    EXPECT_EQ(Frame(kMenuConfirm), kSeMenuDecide);
    EXPECT_EQ(FrontEndStep, 3);
}

TEST_F(StageSelectFlowTest, TheBonusStageStartsWithoutItsMissionRow) {
    // The module and the cleared row both have to be in place before StageMapModulesCheck runs.
    Module("stg31");
    StageSelectRow(31)[0] = 1;
    StageMapModulesCheck();
    Until(2);
    for (int i = 0; i < 60; ++i) Frame(0);
    // Written directly instead of walking the cursor there; the confirm acts on whatever entry is
    // selected.
    StageMap.selected = 17;
    EXPECT_EQ(Frame(kMenuConfirm), kSeMenuDecide);
    // The flow goes from step 2 straight to 5, without the mission row of step 3, and so the
    // mission stays 0.
    EXPECT_EQ(FrontEndStep, 5);
    EXPECT_EQ(StageMap.infoPanelShown, 0);
    int result = 0;
    for (int i = 0; i < 120 && result == 0; ++i) Frame(0, &result);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(StageNumber, 31);
    EXPECT_EQ(MissionNumber, 0);
}

} // namespace

namespace {

TEST_F(StageSelectFlowTest, TheGardensRowHasSixDestinationsAndOnlyOpenOnesStart) {
    Module("VOBIMAIN");
    dir_.Write("resource/gd_PC/VOBIMAIN.prs", std::vector<unsigned char>(16, 0));
    // Destinations 0 to 4 stay closed, which makes both the refusal and the start below visible in
    // one walk.
    SaveRecordData[kSaveRecordPetKeys + 5] = 1; // destination 5: the last slot
    StageMapModulesCheck();
    Until(2);
    Settle();
    StageMap.selected = 22;
    Settle();
    ASSERT_EQ(StageMap.selected, 22);
    EXPECT_EQ(Frame(kMenuConfirm), kSeMenuDecide);
    ASSERT_EQ(FrontEndStep, 3);
    EXPECT_EQ(Frame(kMenuConfirm), kSeMenuRefused) << "destination 0 is closed";
    // The cursor passes over the closed destinations 1 to 4 as freely as over the open one;
    // whether a slot is open matters only on confirm.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(Frame(kMenuRight), kSeMenuCursor);
        EXPECT_EQ(StageMap.missionCursor, i);
    }
    EXPECT_EQ(Frame(kMenuRight), 0) << "six slots";
    EXPECT_EQ(StageMap.missionCursor, 5);
    EXPECT_EQ(Frame(kMenuConfirm), kSeMenuDecide);
    int result = 0;
    for (int i = 0; i < 120 && result == 0; ++i) Frame(0, &result);
    ASSERT_EQ(result, 1);
    // The stage is 90 whichever slot is confirmed in this row's test, and the slot itself, 5,
    // arrives in Player1Character.
    EXPECT_EQ(StageNumber, 90);
    EXPECT_EQ(Player1Character, 5);
}

} // namespace
