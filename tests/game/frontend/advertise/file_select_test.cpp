// The save-file select (front-end modes 9 and 24) over a temporary save
// folder, frame by frame: the list and its windows as a table of step, press,
// sound and next step; creating, loading and deleting with their one-second
// waits; full folders, damaged files and files changed on disk; and the file
// select screen's list window, play time and icons.
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texture.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/sound/se_manager.h"
#include "port/sound/sound_system.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/advertise/file_select.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/frontend/screen_effect.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/stage/pause_menu.h"
#include "tests/game/save_card_fixture.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/demodata/save_folder_writer.h"
#include "tools/demodata/textures/file_select_writer.h"
#include "tools/demodata/textures/menu_writer.h"
#include "tools/testing/data_dll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The menu sounds a frame started, read from a sound-effect state of the
// test's own with the system table in slot 0.
class FileSelectSoundLog {
public:
    // Takes over the global sound state for the lifetime of the object: the old pointer and pause
    // flag are kept, and SeState then points into this object. Clear comes last, so the voices are
    // already free when the first frame runs.
    FileSelectSoundLog() : saved_(SeState), savedPaused_(SoundPaused) {
        record_.tables[0] = &SeSystemTable;
        SeState = &record_;
        SoundPaused = 0;
        Clear();
    }
    // SeState points at record_, which dies with this object, so the old pointer has to be back
    // before that.
    ~FileSelectSoundLog() {
        SeState = saved_;
        SoundPaused = savedPaused_;
    }
    // A copy would put the saved globals back a second time, and SeState would go on pointing at
    // the first object's record.
    FileSelectSoundLog(const FileSelectSoundLog&) = delete;
    FileSelectSoundLog& operator=(const FileSelectSoundLog&) = delete;
    // An id of -1 marks a free voice, which is also what Take goes by. A zeroed voice alone would
    // count as sound 0 having been started.
    void Clear() {
        for (SeVoice& v : record_.voices) {
            v = {};
            v.id = -1;
            v.cue = -1;
            v.bank = 0xFF;
        }
    }
    // Ids come out in voice order, not in the order the sounds were started. The voices are freed
    // afterwards, so the next call reports only what was started since this one.
    std::vector<int> Take() {
        std::vector<int> ids;
        for (const SeVoice& v : record_.voices)
            if (v.id != -1) ids.push_back(v.id);
        Clear();
        return ids;
    }

private:
    SeStateRecord record_{};
    SeStateRecord* saved_;
    std::uint8_t savedPaused_;
};

// A byte of the record no new record sets: marks the game's own record.
constexpr std::size_t kFileSelectTestMark = kSaveRecordEventBits + 50;

// Drives fileSelectFlow by hand, one call per frame, and puts the front-end globals it touches
// back afterwards. The sound log is a member, so it is in place before SetUp runs and goes only
// after TearDown has finished.
class FileSelectFlowTest : public savetest::SaveCardTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        savetest::SaveCardTest::SetUp();
        savedMode_ = FrontEndMode;
        savedStep_ = FrontEndStep;
        savedHelp_ = FrontEndHelpShown;
        savedWords_[0] = SaveDataWords[0];
        savedWords_[1] = SaveDataWords[1];
        savedText_ = TextLanguage;
        savedVoice_ = VoiceLanguage;
        savedEffect_ = screenEffectWork;
        TextLanguage = 1;
        // Starts from blank flow state, with -1 as "no message" because 0 would read as a message
        // id.
        FileSelect = {};
        FileSelect.messageId = -1;
        FileSelectDirectory = {};
        FrontEndMode = 9;
        // Slot -1 with file number 0 is the state before a file was chosen; the name then ends in
        // S00. Tests that need a file in use set the slot to 0 and name a real number.
        SaveSlot = -1;
        SaveFileNameS(0);
        MenuPress[0] = 0;
    }
    // The base TearDown comes last, mirroring SetUp, so the flow's globals are restored while the
    // base fixture is still set up.
    void TearDown() override {
        EndGameMessageBoxClose(); // the save-file select and QUIT make the box
        MenuPress[0] = 0;
        FrontEndMode = savedMode_;
        FrontEndStep = savedStep_;
        FrontEndHelpShown = savedHelp_;
        SaveDataWords[0] = savedWords_[0];
        SaveDataWords[1] = savedWords_[1];
        TextLanguage = savedText_;
        VoiceLanguage = savedVoice_;
        screenEffectWork = savedEffect_;
        FileSelect = {};
        FileSelectDirectory = {};
        savetest::SaveCardTest::TearDown();
    }

public:
    // These helpers are public because the table of disk changes calls them through a
    // FileSelectFlowTest reference from plain lambdas, and a derived test class may not reach
    // protected members that way.
    std::string SavePathOf(int number) const { return dir / ("resource/gd_PC/SAVEDATA/" + demodata::SaveFileName(number)); }
    void PutFile(int number, const demodata::Bytes& bytes) const {
        dir.Write("resource/gd_PC/SAVEDATA/" + demodata::SaveFileName(number), bytes);
    }
    // Byte 100 differs for each number, file 1 holding 2 and file 2 holding 3, so two valid files
    // do not share contents. The seal has to follow the change, or the stored checksum would not
    // match and the file would count as damaged.
    void PutValid(int number) const {
        demodata::Bytes record = demodata::SaveRecordNewGame();
        record[100] = static_cast<unsigned char>(number + 1); // each file its own checksum
        demodata::SaveRecordSeal(record);
        PutFile(number, demodata::SaveFileImage(record));
    }
    void PutDamaged(int number) const { PutFile(number, demodata::SaveFileDamaged()); }
    bool Exists(int number) const { return std::filesystem::exists(SavePathOf(number)); }

protected:

    // One frame of the flow with `press`; the sounds it started.
    std::vector<int> Frame(std::uint32_t press = 0) {
        // The press lasts for one call only. Clearing it afterwards keeps a confirm from being
        // seen again by a later Frame() that is meant to be idle.
        MenuPress[0] = press;
        fileSelectFlow();
        MenuPress[0] = 0;
        return sounds_.Take();
    }
    // The flow entered by `caller` up to its file list; the sounds of the way.
    std::vector<int> Open(int caller) {
        // The caller word decides where the flow returns to: 0 stands for the title and 6 for the
        // options.
        SaveDataWords[0] = caller;
        fileSelectFlowReset();
        std::vector<int> all;
        // The list is reached within three frames. The bound keeps a flow that gets stuck from
        // hanging the test; callers then assert the step or what the list holds.
        for (int i = 0; i < 3 && FrontEndStep != kFileStepList; ++i) {
            const std::vector<int> s = Frame();
            all.insert(all.end(), s.begin(), s.end());
        }
        return all;
    }
    // Frames until the wait of a create, load or delete is over: the step
    // holds for the wait's frames, then moves on.
    void WaitOut(int step) {
        // The frame of the confirm has already set the step and is not counted here. The step then
        // holds for kFileSelectWaitFrames calls, and the one after them does the work and moves
        // on. A failed ASSERT returns only from this helper, so the calling test carries on.
        for (int i = 0; i < kFileSelectWaitFrames; ++i) {
            Frame();
            ASSERT_EQ(FrontEndStep, step) << "frame " << i + 1 << " of the wait";
        }
        Frame();
        ASSERT_NE(FrontEndStep, step) << "the wait is over";
    }

    FileSelectSoundLog sounds_;

private:
    std::int32_t savedMode_ = 0, savedStep_ = 0, savedHelp_ = 0, savedWords_[2] = {};
    std::uint8_t savedText_ = 0, savedVoice_ = 0;
    ScreenEffectWork savedEffect_{};
};

using Sounds = std::vector<int>;

// --- The list and its windows, one press at a time ---

TEST_F(FileSelectFlowTest, EachPressOfTheListAndTheWindowsLeadsToItsStepWithItsSound) {
    // One row sets up a list or window state, plays a single frame with one press and gives
    // everything that frame should leave behind.
    struct Row {
        const char* what;
        bool damaged;        // file 01 damaged (else valid); file 02 valid
        int caller;
        int step;            // the step the press meets
        int cursor;          // the file row, or -1 for the new-file row
        // In the load window 0 is yes, 1 is no and 2 is delete; in the delete window 0 is yes and
        // 1 is no.
        int windowCursor;
        std::uint32_t press;
        Sounds sounds;
        int nextStep;
        int nextCursor;      // -1: the new-file row
        int nextWindowCursor;
        // The message id after the frame, where -1 means the frame set none. A frame that changes
        // to a window or a wait leaves it at -1; the new step picks its message on its own first
        // frame.
        int message;
    };
    // Steps by number: 1 reset, 3 list, 5 load window, 6 delete window, 12 create, 13 load, 15
    // delete. Both windows open with the cursor on no, so two confirms in a row on a valid file go
    // 3, 5 and back to 3 without loading. A damaged file skips the load window and goes from 3
    // straight to 6.
    const Row rows[] = {
        {"up on the first file", false, 0, 3, 0, 0, kMenuUp, {}, 3, 0, 0, 25},
        {"up on the second file", false, 0, 3, 1, 0, kMenuUp, {kSeMenuCursor}, 3, 0, 0, 25},
        {"down on the first file", false, 0, 3, 0, 0, kMenuDown, {kSeMenuCursor}, 3, 1, 0, 25},
        {"down on the last file", false, 0, 3, 1, 0, kMenuDown, {kSeMenuCursor}, 3, -1, 0, 25},
        {"down on the new-file row", false, 0, 3, -1, 0, kMenuDown, {}, 3, -1, 0, 25},
        {"up on the new-file row", false, 0, 3, -1, 0, kMenuUp, {kSeMenuCursor}, 3, 1, 0, 25},
        {"back from the title", false, 0, 3, 0, 0, kMenuBack, {}, 3, 0, 0, 25},
        {"back from the options", false, 6, 3, 0, 0, kMenuBack, {kSeMenuBack}, 1, 0, 0, 23},
        {"confirm on a valid file", false, 0, 3, 0, 0, 0x04, {kSeMenuDecide}, 5, 0, 1, -1},
        {"confirm on a damaged file", true, 0, 3, 0, 0, 0x04, {kSeMenuDecide}, 6, 0, 1, -1},
        {"start on a valid file", false, 0, 3, 1, 0, kMenuStart, {kSeMenuDecide}, 5, 1, 1, -1},
        {"confirm on the new-file row", false, 0, 3, -1, 0, 0x04, {}, 12, -1, 0, -1},
        {"load window: left from no", false, 0, 5, 0, 1, kMenuLeft, {kSeMenuCursor}, 5, 0, 0, 27},
        {"load window: left at yes", false, 0, 5, 0, 0, kMenuLeft, {}, 5, 0, 0, 27},
        {"load window: right to delete", false, 0, 5, 0, 1, kMenuRight, {kSeMenuCursor}, 5, 0, 2, 27},
        {"load window: right at delete", false, 0, 5, 0, 2, kMenuRight, {}, 5, 0, 2, 27},
        {"load window: yes", false, 0, 5, 0, 0, 0x04, {kSeMenuDecide}, 13, 0, 0, -1},
        {"load window: no", false, 0, 5, 0, 1, 0x04, {kSeMenuBack}, 3, 0, 1, -1},
        {"load window: delete", false, 0, 5, 0, 2, 0x04, {}, 6, 0, 1, -1},
        {"load window: back", false, 0, 5, 0, 1, kMenuBack, {}, 3, 0, 1, -1},
        {"delete window: right to no", false, 0, 6, 0, 0, kMenuRight, {kSeMenuCursor}, 6, 0, 1, 28},
        {"delete window: right at no", false, 0, 6, 0, 1, kMenuRight, {}, 6, 0, 1, 28},
        {"delete window of a damaged file", true, 0, 6, 0, 1, 0, {}, 6, 0, 1, 707},
        {"delete window: yes", false, 0, 6, 0, 0, 0x04, {kSeMenuDecide}, 15, 0, 0, -1},
        {"delete window: no", false, 0, 6, 0, 1, 0x04, {kSeMenuBack}, 3, 0, 1, -1},
        {"delete window: back", false, 0, 6, 0, 1, kMenuBack, {}, 3, 0, 1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The row before may have left a damaged file 01 or other contents, so the folder is built
        // anew for each row.
        std::filesystem::remove_all(dir / "resource/gd_PC/SAVEDATA");
        if (r.damaged) PutDamaged(1);
        else PutValid(1);
        PutValid(2);
        // The real flow fills the list from disk first; the lines below then move it to the step
        // and cursor the row asks for, without playing the presses that lead there.
        Open(r.caller);
        ASSERT_EQ(FrontEndStep, kFileStepList);
        ASSERT_EQ(FileSelect.count, 2);
        FrontEndStep = r.step;
        FileSelect.onNewRow = r.cursor < 0 ? 1 : 0;
        // The new-file row is a flag beside the cursor, not a cursor value. While it is set the
        // cursor rests on the last file, here index 1 of two, which is where up from that row is
        // expected to land.
        FileSelect.cursor = static_cast<std::int8_t>(r.cursor < 0 ? 1 : r.cursor);
        FileSelect.windowCursor = static_cast<std::uint8_t>(r.windowCursor);
        // The window and list flags have to agree with the forced step, as they would had the flow
        // got there by itself.
        FileSelect.windowOpen = r.step != kFileStepList;
        FileSelect.listActive = r.step == kFileStepList;
        FileSelect.windowKind = r.step == kFileStepDeleteWindow;
        // With the message blanked, the id checked below must have been set by the one frame under
        // test.
        FileSelect.messageId = -1;
        EXPECT_EQ(Frame(r.press), r.sounds);
        EXPECT_EQ(FrontEndStep, r.nextStep);
        EXPECT_EQ(FrontEndMode, 9);
        // Folds flag and cursor back into the table's form, with -1 for the new-file row.
        EXPECT_EQ(FileSelect.onNewRow ? -1 : FileSelect.cursor, r.nextCursor);
        EXPECT_EQ(FileSelect.windowCursor, r.nextWindowCursor);
        EXPECT_EQ(FileSelect.messageId, r.message);
        if (r.nextStep == kFileStepLoadWindow || r.nextStep == kFileStepDeleteWindow) {
            EXPECT_EQ(FileSelect.windowOpen, 1);
            EXPECT_EQ(FileSelect.windowKind, r.nextStep == kFileStepDeleteWindow ? 1 : 0);
            EXPECT_EQ(FileSelect.listActive, 0);
        }
        // Closing a window has to hand the input back to the list; a row that stayed in the list
        // throughout has nothing to check here.
        if (r.nextStep == kFileStepList && r.step != kFileStepList) {
            EXPECT_EQ(FileSelect.windowOpen, 0);
            EXPECT_EQ(FileSelect.listActive, 1);
        }
        // The options' back leaves on the next pass; a wait that was started
        // is not left running into the next row.
        if (FrontEndStep == kFileStepReset) Frame();
        FrontEndStep = kFileStepList;
        // The options' back has changed the mode to 6 by now, while the next row expects to find
        // 9.
        FrontEndMode = 9;
    }
}

// Leaving takes two frames: the press moves the flow to the reset step, and the next pass switches
// mode and step and turns the screen off. Both frames sound the back cue.
TEST_F(FileSelectFlowTest, BackLeavesOnlyWhenTheOptionsCalled) {
    PutValid(1);
    Open(6);
    EXPECT_EQ(Frame(kMenuBack), Sounds{kSeMenuBack});
    EXPECT_EQ(FrontEndStep, kFileStepReset);
    EXPECT_EQ(Frame(), Sounds{kSeMenuBack}) << "the next pass leaves";
    EXPECT_EQ(FrontEndMode, 6);
    EXPECT_EQ(FrontEndStep, 1);
    EXPECT_EQ(FileSelect.header.active, 0);
    // Entered again, the flow stays until the next back.
    Open(6);
    EXPECT_EQ(FrontEndStep, kFileStepList);
    EXPECT_EQ(FrontEndMode, 6) << "the flow leaves the mode to its caller";
}

// --- Empty folder and creating ---

TEST_F(FileSelectFlowTest, AnEmptyFolderOpensOnTheNewFileRowAndCreatesFileOne) {
    // With no files there is no file row to stand on, so the list opens on the new-file row, and
    // up has nowhere to go.
    ASSERT_TRUE(demodata::WriteSaveFolder(dir / "resource/gd_PC/SAVEDATA", demodata::SaveFolder::kEmpty));
    EXPECT_EQ(Open(0), Sounds{kSeMenuDecide});
    EXPECT_EQ(FileSelect.count, 0);
    EXPECT_EQ(FileSelect.onNewRow, 1);
    EXPECT_EQ(FileSelect.canCreate, 1);
    EXPECT_EQ(Frame(kMenuUp), Sounds{}) << "up does nothing";
    EXPECT_EQ(FileSelect.onNewRow, 1);
    // The request counter keeps running over the whole program, so the tests compare it with a
    // value taken just before the action.
    const int requests = fileSelectCardRequests();
    // Creating asks no question: the confirm goes straight from the list to the wait, without a
    // sound.
    EXPECT_EQ(Frame(0x04), Sounds{});
    EXPECT_EQ(FrontEndStep, kFileStepCreate);
    WaitOut(kFileStepCreate);
    EXPECT_EQ(fileSelectCardRequests(), requests + 1) << "one request for the whole wait";
    EXPECT_EQ(FrontEndStep, kFileStepLeave);
    EXPECT_TRUE(Exists(1));
    EXPECT_FALSE(Exists(0)) << "file number 0 is never made";
    // Slot 0 means the game has a file, -1 that none was chosen yet and -2 that it goes on without
    // one.
    EXPECT_EQ(SaveSlot, 0);
    EXPECT_EQ(GardenCopyFlag, 0) << "the title asks for no file again";
    EXPECT_STREQ(SaveFileName, "./resource/gd_PC/SAVEDATA/ZENTHRA__S01");
    Frame();
    EXPECT_EQ(FrontEndMode, 0);
    EXPECT_EQ(FrontEndStep, 4) << "the title goes on to the menus";
}

// Two separate limits are at work: the number of valid files, checked at the confirm, and the
// numbers 1 to 10, searched only after the wait.
TEST_F(FileSelectFlowTest, ANewFileTakesTheLowestFreeNumberOrIsRefusedWhenFull) {
    struct Row {
        const char* what;
        std::vector<int> valid;
        std::vector<int> damaged;
        Sounds confirm;     // the sounds of the confirm on the new-file row
        int message;
        int made;           // the file number made; 0 the error pause; -1 refused
    };
    // With 1, 2 and 4 taken the new file is 3; file 0 does not block number 1. Ten valid files are
    // refused at once. Nine valid and one damaged pass that check, but if they fill 1 to 10 no
    // number is left, so the wait ends in the error pause. If 0 is among them and 10 is free, the
    // file made is 10.
    const Row rows[] = {
        {"a gap at three", {1, 2, 4}, {}, {}, -1, 3},
        {"only file zero", {0}, {}, {}, -1, 1},
        {"nine valid files", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {}, -1, 10},
        {"ten valid files", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}, {kSeMenuRefused}, 705, -1},
        {"eleven valid files", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}, {kSeMenuRefused}, 25, -1},
        {"eleven entries, ten valid", {0, 1, 2, 3, 4, 6, 7, 8, 9, 10}, {5}, {kSeMenuRefused}, 705, -1},
        {"ten entries, one damaged, one to ten taken", {1, 2, 3, 4, 6, 7, 8, 9, 10}, {5}, {}, -1, 0},
        {"ten entries, one damaged, ten free", {0, 1, 2, 3, 4, 6, 7, 8, 9}, {5}, {}, -1, 10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::filesystem::remove_all(dir / "resource/gd_PC/SAVEDATA");
        std::filesystem::create_directories(dir / "resource/gd_PC/SAVEDATA");
        for (int n : r.valid) PutValid(n);
        for (int n : r.damaged) PutDamaged(n);
        // An earlier row that made a file left the slot at 0, and the one that ran into the error
        // left it at -2.
        SaveSlot = -1;
        Open(0);
        ASSERT_EQ(FrontEndStep, kFileStepList);
        // The list opens on a file when there is one, so the new-file row is chosen directly
        // instead of stepping down to it.
        FileSelect.onNewRow = 1;
        EXPECT_EQ(Frame(0x04), r.confirm);
        if (r.made < 0) {
            EXPECT_EQ(FrontEndStep, kFileStepList);
            EXPECT_EQ(FileSelect.messageId, r.message);
            // A refusal starts no wait and stays in the list, so the rest of the row's checks do
            // not apply.
            continue;
        }
        WaitOut(kFileStepCreate);
        if (r.made == 0) {
            EXPECT_EQ(FrontEndStep, kFileStepError);
            EXPECT_EQ(SaveSlot, -2) << "the game keeps no file";
            // Starts at 1 to run one frame less than the whole pause. The step must still hold
            // then, and the single frame after the loop ends it.
            for (int i = 1; i < kFileSelectErrorFrames; ++i) Frame();
            EXPECT_EQ(FrontEndStep, kFileStepError) << "still pausing";
            Frame();
            EXPECT_EQ(FrontEndStep, kFileStepStart) << "then the flow starts again";
            continue;
        }
        EXPECT_EQ(FrontEndStep, kFileStepLeave);
        EXPECT_TRUE(Exists(r.made));
        EXPECT_EQ(SaveSlot, 0);
        EXPECT_EQ(std::string(SaveFileName), "./resource/gd_PC/SAVEDATA/" + demodata::SaveFileName(r.made));
    }
}

// A write that fails leaves no file behind and the game without one.
TEST_F(FileSelectFlowTest, AFailedWriteOfTheNewFilePausesAndKeepsNoFile) {
    // A directory stands where the write wants its temporary file, and a file cannot be opened for
    // writing there, so the write fails. This also creates the save folder itself; the directory
    // in it is not listed as a save, and the list still opens on the new-file row.
    std::filesystem::create_directories(SavePathOf(1) + ".replacing.tmp");
    Open(0);
    ASSERT_EQ(FileSelect.onNewRow, 1);
    Frame(0x04);
    WaitOut(kFileStepCreate);
    EXPECT_EQ(FrontEndStep, kFileStepError);
    EXPECT_FALSE(Exists(1));
    EXPECT_EQ(SaveSlot, -2);
    // The name had to become file 1 for the write, so the failure has to take it back to number 0.
    EXPECT_STREQ(SaveFileName, "./resource/gd_PC/SAVEDATA/ZENTHRA__S00");
    std::filesystem::remove_all(SavePathOf(1) + ".replacing.tmp");
}

// --- Loading ---

TEST_F(FileSelectFlowTest, LoadingTakesTheRankedFileAfterOneRequestAndNoWrite) {
    ASSERT_TRUE(demodata::WriteSaveFolder(dir / "resource/gd_PC/SAVEDATA", demodata::SaveFolder::kStage03Ranked));
    const std::vector<unsigned char> before = testsupport::ReadFile(SavePathOf(1));
    // Comparing the bytes alone would miss a rewrite with the same contents; the time stamp shows
    // that too.
    const auto stamp = std::filesystem::last_write_time(SavePathOf(1));
    Open(0);
    ASSERT_EQ(FileSelect.count, 1);
    EXPECT_EQ(FileSelect.onNewRow, 0);
    Frame(0x04);
    ASSERT_EQ(FrontEndStep, kFileStepLoadWindow);
    // The window opens on no, so one step left is needed before the confirm means yes.
    Frame(kMenuLeft);
    const int requests = fileSelectCardRequests();
    EXPECT_EQ(Frame(0x04), Sounds{kSeMenuDecide});
    ASSERT_EQ(FrontEndStep, kFileStepLoad);
    WaitOut(kFileStepLoad);
    EXPECT_EQ(fileSelectCardRequests(), requests + 1);
    EXPECT_EQ(FrontEndStep, kFileStepLeave);
    EXPECT_EQ(testsupport::ReadFile(SavePathOf(1)), before) << "the file is read, never written";
    EXPECT_EQ(std::filesystem::last_write_time(SavePathOf(1)), stamp);
    const demodata::Bytes ranked = demodata::SaveRecordStage03Ranked();
    // The whole record in memory must equal the one written to the folder, not just the few fields
    // checked below.
    EXPECT_EQ(std::memcmp(SaveRecordData, ranked.data(), kSaveRecordSize), 0);
    // Stage rows lie one after another from kSaveRecordStageRows, so stage 3 begins three row
    // sizes in, and its first byte is the rank of mission 1.
    EXPECT_EQ(SaveRecordData[kSaveRecordStageRows + 3 * kStageRowSize], 5) << "stage 03, mission 1: rank A";
    EXPECT_EQ(EmblemCount, demodata::kSaveStage03Emblems);
    EXPECT_EQ(SaveSlot, 0);
    EXPECT_STREQ(SaveFileName, "./resource/gd_PC/SAVEDATA/ZENTHRA__S01");
    Frame();
    EXPECT_EQ(FrontEndMode, 0);
    EXPECT_EQ(FrontEndStep, 4);
}

// A file damaged while the wait ran is not taken as the game's file.
TEST_F(FileSelectFlowTest, AFileDamagedDuringTheLoadWaitIsNotTaken) {
    PutValid(1);
    PutValid(2);
    SaveSlot = 0;
    SaveFileNameS(2);
    // The mark is set in memory only and file 2 on disk does not have it. Reading the file again
    // or starting a new record would therefore lose it, which is how the test notices either.
    SaveRecordData[kFileSelectTestMark] = 0x77;
    Open(6);
    Frame(0x04);
    Frame(kMenuLeft);
    Frame(0x04);
    ASSERT_EQ(FrontEndStep, kFileStepLoad);
    // The file was still valid when the list was read and the window answered. Only the read at
    // the end of the wait can notice the damage, so the flow must check it there before replacing
    // anything in memory.
    PutDamaged(1);
    WaitOut(kFileStepLoad);
    EXPECT_EQ(FrontEndStep, kFileStepError);
    EXPECT_EQ(SaveSlot, 0);
    EXPECT_STREQ(SaveFileName, "./resource/gd_PC/SAVEDATA/ZENTHRA__S02") << "the file in use stays";
    EXPECT_EQ(SaveRecordData[kFileSelectTestMark], 0x77) << "and so does its record";
}

// --- Deleting ---

TEST_F(FileSelectFlowTest, DeletingAnotherFileKeepsTheFileInUseUntouched) {
    PutValid(1);
    PutValid(2);
    // File 2 is the one in use; its bytes and time stamp are kept to show that deleting file 1
    // does not write to it, even with the same contents.
    const std::vector<unsigned char> inUse = testsupport::ReadFile(SavePathOf(2));
    const auto stamp = std::filesystem::last_write_time(SavePathOf(2));
    SaveSlot = 0;
    SaveFileNameS(2);
    SaveRecordData[kFileSelectTestMark] = 0x77;
    Open(6);
    // Confirm opens the load window on no, right moves to delete, and confirm opens the delete
    // window, again on no. One step left then reaches yes.
    Frame(0x04);
    Frame(kMenuRight);
    Frame(0x04);
    ASSERT_EQ(FrontEndStep, kFileStepDeleteWindow);
    Frame(kMenuLeft);
    const int requests = fileSelectCardRequests();
    EXPECT_EQ(Frame(0x04), Sounds{kSeMenuDecide});
    ASSERT_EQ(FrontEndStep, kFileStepDelete);
    // Written out instead of calling WaitOut, because the file has to be looked at after each
    // frame of the wait.
    for (int i = 0; i < kFileSelectWaitFrames; ++i) {
        Frame();
        ASSERT_TRUE(Exists(1)) << "nothing is deleted during the wait";
    }
    Frame();
    EXPECT_EQ(fileSelectCardRequests(), requests + 1);
    EXPECT_FALSE(Exists(1));
    EXPECT_EQ(testsupport::ReadFile(SavePathOf(2)), inUse);
    EXPECT_EQ(std::filesystem::last_write_time(SavePathOf(2)), stamp) << "the file in use was never rewritten";
    EXPECT_EQ(SaveSlot, 0);
    EXPECT_STREQ(SaveFileName, "./resource/gd_PC/SAVEDATA/ZENTHRA__S02");
    EXPECT_EQ(SaveRecordData[kFileSelectTestMark], 0x77);
    EXPECT_EQ(FrontEndStep, kFileStepAfterDelete);
    // The list comes back with the one file left.
    for (int i = 0; i < 4 && FrontEndStep != kFileStepList; ++i) Frame();
    EXPECT_EQ(FrontEndStep, kFileStepList);
    EXPECT_EQ(FileSelect.count, 1);
    // The list is read from disk again, so file 2 has moved up from the second entry to the first.
    EXPECT_EQ(FileSelect.entries[0].fileNumber, 2);
    EXPECT_EQ(FrontEndMode, 9);
}

// The same presses as when deleting another file, but here the file in use is the one under the
// cursor, so slot, name and record all have to be given up.
TEST_F(FileSelectFlowTest, DeletingTheFileInUseLeavesTheGameWithoutAFile) {
    PutValid(1);
    SaveSlot = 0;
    SaveFileNameS(1);
    SaveRecordData[kFileSelectTestMark] = 0x77;
    Open(6);
    Frame(0x04);
    Frame(kMenuRight);
    Frame(0x04);
    Frame(kMenuLeft);
    Frame(0x04);
    ASSERT_EQ(FrontEndStep, kFileStepDelete);
    WaitOut(kFileStepDelete);
    EXPECT_FALSE(Exists(1));
    EXPECT_EQ(SaveSlot, -2);
    EXPECT_STREQ(SaveFileName, "./resource/gd_PC/SAVEDATA/ZENTHRA__S00");
    // The mark would still be 0x77 if the deleted file's record had stayed in memory.
    EXPECT_EQ(SaveRecordData[kFileSelectTestMark], 0) << "a new record";
    for (int i = 0; i < 4 && FrontEndStep != kFileStepList; ++i) Frame();
    EXPECT_EQ(FrontEndStep, kFileStepList);
    EXPECT_EQ(FileSelect.onNewRow, 1) << "the folder is empty again";
}

TEST_F(FileSelectFlowTest, ADamagedFileIsListedByItsNumberAndCanOnlyBeDeleted) {
    ASSERT_TRUE(demodata::WriteSaveFolder(dir / "resource/gd_PC/SAVEDATA", demodata::SaveFolder::kDamaged));
    Open(0);
    ASSERT_EQ(FileSelect.count, 1);
    // A reference into the live list, so the entry has to be checked before the frames below
    // change the list.
    const FileDirEntry& e = FileSelect.entries[0];
    EXPECT_EQ(e.damaged, 1);
    EXPECT_EQ(e.fileNumber, 1);
    EXPECT_EQ(e.lastStage, 0);
    EXPECT_EQ(e.lastCharacter, 0);
    EXPECT_EQ(e.emblems, 0);
    EXPECT_EQ(e.hours + e.minutes + e.seconds, 0);
    EXPECT_EQ(e.checksum, 0);
    // Damaged files count in count but not in validCount; the limit of ten valid files depends on
    // that difference.
    EXPECT_EQ(FileSelect.validCount, 0);
    Frame(0x04);
    EXPECT_EQ(FrontEndStep, kFileStepDeleteWindow);
    // Opening the window leaves the message at -1, so it takes one more frame before the window's
    // own text is set.
    Frame();
    EXPECT_EQ(FileSelect.messageId, kFileMessageDefective);
    Frame(kMenuLeft);
    Frame(0x04);
    WaitOut(kFileStepDelete);
    EXPECT_FALSE(Exists(1));
    EXPECT_EQ(SaveSlot, -2) << "the title's game has no file";
}

// --- The scan and the disk check ---

TEST_F(FileSelectFlowTest, TheScanReadsStageCharacterEmblemsAndPlayTime) {
    demodata::Bytes record = demodata::SaveRecordStage03Ranked();
    // 999:59:59 and one second more.
    const std::uint32_t t = 1000u * 216000u;
    // The play time is four bytes inside a byte buffer, so it is copied in rather than written
    // through a cast pointer. The record has to be sealed again after the last change.
    std::memcpy(&record[kSaveRecordPlayTimeTotal], &t, 4);
    record[kSaveRecordLastCharacter] = 5;
    demodata::SaveRecordSeal(record);
    PutFile(2, demodata::SaveFileImage(record));
    PutFile(4, demodata::SaveFileImage(demodata::SaveRecordStage03Ranked()));
    // Calls the scan directly, without the flow, so the directory holds just what was read from
    // disk.
    EXPECT_EQ(fileSelectScan(0), 1);
    const FileDirectory& d = FileSelectDirectory;
    ASSERT_EQ(d.count, 2);
    EXPECT_EQ(d.status, 1);
    EXPECT_EQ(d.totalBlocks, 299);
    EXPECT_EQ(d.freeBlocks, 225);
    EXPECT_EQ(d.deviceKind, 9);
    EXPECT_EQ(d.allUsed, 0);
    // Entries are packed in order of file number: files 2 and 4 become entries 0 and 1, with no
    // empty place for 3.
    EXPECT_EQ(d.entries[0].fileNumber, 2);
    // The scan reports the hours as they are, 216000000 / 216000 = 1000; the limit to 999:59:59 is
    // applied only when the time is shown.
    EXPECT_EQ(d.entries[0].hours, 1000);
    EXPECT_EQ(d.entries[0].minutes, 0);
    EXPECT_EQ(d.entries[0].lastCharacter, 5);
    const FileDirEntry& e = d.entries[1];
    EXPECT_EQ(e.fileNumber, 4);
    EXPECT_EQ(e.lastStage, 3);
    EXPECT_EQ(e.emblems, 1);
    EXPECT_EQ(e.damaged, 0);
    // 3 x 216000 + 25 x 3600 + 7 x 60 frames.
    EXPECT_EQ(e.hours, 3);
    // The total is 738420 frames at 60 a second. 738420 / 216000 gives 3 hours with 90420 left,
    // 90420 / 3600 gives 25 minutes with 420 left, and 420 / 60 gives 7 seconds.
    EXPECT_EQ(e.minutes, 25);
    EXPECT_EQ(e.seconds, 7);
    std::uint32_t sum;
    const demodata::Bytes ranked = demodata::SaveRecordStage03Ranked();
    // The checksum is the first four bytes of a sealed record.
    std::memcpy(&sum, ranked.data(), 4);
    EXPECT_EQ(static_cast<std::uint32_t>(e.checksum), sum);
    EXPECT_EQ(SaveSlot, -1) << "the scan puts the slot word back";
    EXPECT_STREQ(SaveFileName, "./resource/gd_PC/SAVEDATA/ZENTHRA__S00");
}

TEST_F(FileSelectFlowTest, AFileChangedOnDiskRestartsTheListWithinTenFrames) {
    struct Row {
        const char* what;
        // A plain function pointer, which works because the lambdas capture nothing and get the
        // fixture as an argument. A null pointer is the control row.
        void (*change)(const FileSelectFlowTest&);
        int count; // files listed after the restart
    };
    const Row rows[] = {
        {"nothing changes", nullptr, 1},
        {"a file is added", [](const FileSelectFlowTest& t) { t.PutValid(3); }, 2},
        {"the file is damaged", [](const FileSelectFlowTest& t) { t.PutDamaged(1); }, 1},
        {"the file is rewritten", [](const FileSelectFlowTest& t) { t.PutValid(1); }, 1},
        {"the file is removed", [](const FileSelectFlowTest& t) { std::filesystem::remove(t.SavePathOf(1)); }, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::filesystem::remove_all(dir / "resource/gd_PC/SAVEDATA");
        demodata::Bytes record = demodata::SaveRecordNewGame();
        // Byte 300 makes this record differ from the one PutValid writes, which leaves 300 alone
        // and sets byte 100. Without it the rewritten file would not differ in this byte.
        record[300] = 9;
        demodata::SaveRecordSeal(record);
        PutFile(1, demodata::SaveFileImage(record));
        Open(0);
        ASSERT_EQ(FrontEndStep, kFileStepList);
        if (r.change) r.change(*this);
        int frames = 0;
        // Stops at the first frame that leaves the list, or after ten. The control row has to last
        // through all ten.
        while (frames < 10 && FrontEndStep == kFileStepList) {
            Frame();
            ++frames;
        }
        if (!r.change) {
            EXPECT_EQ(FrontEndStep, kFileStepList) << "no restart without a change";
            continue;
        }
        EXPECT_EQ(FrontEndStep, kFileStepChanged);
        for (int i = 0; i < 4 && FrontEndStep != kFileStepList; ++i) Frame();
        EXPECT_EQ(FrontEndStep, kFileStepList);
        // A damaged file is still listed, so the count stays 1 there; an added file gives 2 and a
        // removed one 0.
        EXPECT_EQ(FileSelect.count, r.count);
    }
}

// --- The screen ---

TEST(FileSelectScreenTest, PlayTimeFromAThousandHoursShowsAs999_59_59) {
    // From 1000 hours on, all three values are replaced together: 9942:12:03 becomes 999:59:59,
    // not 999:12:03.
    struct Row {
        int h, m, s;
        int shown[3];
    } rows[] = {
        {0, 0, 0, {0, 0, 0}},         {99, 59, 59, {99, 59, 59}},   {100, 0, 1, {100, 0, 1}},
        {999, 59, 59, {999, 59, 59}}, {1000, 0, 0, {999, 59, 59}}, {9942, 12, 3, {999, 59, 59}},
    };
    for (const Row& r : rows) {
        FileDirEntry e{};
        e.hours = r.h;
        e.minutes = r.m;
        e.seconds = r.s;
        std::int32_t out[3];
        FileSelectShownTime(e, out);
        EXPECT_EQ(out[0], r.shown[0]) << r.h;
        EXPECT_EQ(out[1], r.shown[1]) << r.h;
        EXPECT_EQ(out[2], r.shown[2]) << r.h;
    }
}

TEST(FileSelectScreenTest, StageIconsByStageCharacterAndLanguage) {
    // A result of -1 means no icon. In the rows that have one, language 0 gives the base sprite
    // and the other languages tested the one 33 further on: 45 and 78 for stage 3, 66 and 99 for
    // stage 70. Stage 70 also shows the character making a difference, 66 for 5 and 49 for 4.
    struct Row {
        int stage, character, language, sprite;
    } rows[] = {
        {0, 0, 0, -1},  {3, 0, 0, 45},  {3, 0, 1, 78},  {3, 2, 4, 78},  {15, 0, 0, -1}, {44, 0, 0, 68},
        {45, 0, 0, -1}, {46, 0, 0, 0},  {59, 0, 1, 33}, {60, 0, 0, -1}, {69, 0, 0, -1}, {70, 5, 0, 66},
        {70, 4, 0, 49}, {70, 5, 1, 99}, {71, 5, 0, -1}, {-1, 0, 0, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FileSelectStageIcon(r.stage, r.character, r.language), r.sprite)
            << r.stage << " " << r.character << " " << r.language;
}

TEST(FileSelectScreenTest, TheNewFileRowShowsWhenItFallsInsideTheWindow) {
    // The window shows three rows and the new-file row comes after the last file, at index count.
    // It is visible while count is below top + 3: with 5 files it is out of sight at top 2 and the
    // last row at top 3.
    struct Row {
        int count, top, visible;
    } rows[] = {
        {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 0}, {3, 1, 1}, {5, 2, 0},
        {5, 3, 1}, {10, 7, 0}, {10, 8, 1}, {11, 8, 0}, {11, 9, 1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FileSelectNewRowVisible(r.count, r.top), r.visible) << r.count << " " << r.top;
}

TEST(FileSelectScreenTest, TheCursorFrameStandsDifferentlyInTheTwoWindows) {
    // Kind 0 is the load window with three answers 100 apart; kind 1 is the delete window with
    // two, spaced differently and 10 higher.
    struct Row {
        int kind, cursor;
        float x, y;
    } rows[] = {{0, 0, 175, 240}, {0, 1, 275, 240}, {0, 2, 375, 240}, {1, 0, 210, 230}, {1, 1, 333, 230}};
    for (const Row& r : rows) {
        float at[2];
        FileSelectWindowCursor(r.kind, r.cursor, at);
        EXPECT_FLOAT_EQ(at[0], r.x) << r.kind << " " << r.cursor;
        EXPECT_FLOAT_EQ(at[1], r.y) << r.kind << " " << r.cursor;
    }
}

// Runs the file select screen's own task without the flow: the tests write FileSelect directly, as
// the flow would, and read the result from FileSelectAnim.
class FileSelectScreenTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        // Read before the task is created, so that TearDown puts back what stood in the table
        // before this test.
        savedWork_ = MenuWorkTable[kRowFileSelect];
        FileSelectTaskCreate();
    }
    void TearDown() override {
        EndGameMessageBoxClose(); // the save-file select and QUIT make the box
        TaskDeleteAll();
        DeferredReleaseTick(1);
        MenuWorkTable[kRowFileSelect] = savedWork_;
        // Cleared after the tasks are gone, since ending the screen's task still works on this
        // state, for instance by setting its loaded flag to 0.
        FileSelect = {};
        FileSelectAnim = {};
    }
    // Runs only task level 2, the level the screen's task is found on.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) TaskRunLevel(2);
    }
    MenuWorkHeader* savedWork_ = nullptr;
};

TEST_F(FileSelectScreenTaskTest, TheListWindowFollowsTheCursorOneRowAFrame) {
    EXPECT_EQ(SaveDataTaskAlive(), 1);
    EXPECT_EQ(FileSelect.messageId, -1);
    FileSelect.header.active = 1;
    FileSelect.listValid = 1;
    FileSelect.count = 5;
    FileSelect.cursor = 4;
    FileSelect.onNewRow = 1; // target row 5
    // The frame numbers are totals since the start, so the loop runs just the difference. The
    // shown row moves down one a frame: after frame 2 it is row 2, the last that fits at top 0.
    // Each of the next three frames then pulls the top along, up to 5 - 2 = 3, where it stays.
    struct Row {
        int frames, top;
    } rows[] = {{1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 3}, {9, 3}};
    int done = 0;
    for (const Row& r : rows) {
        Frames(r.frames - done);
        done = r.frames;
        EXPECT_EQ(FileSelectAnim.scrollTop, r.top) << r.frames;
    }
    EXPECT_EQ(FileSelectNewRowVisible(FileSelect.count, FileSelectAnim.scrollTop), 1);
    // Back to the first file: the window returns to the top.
    FileSelect.onNewRow = 0;
    FileSelect.cursor = 0;
    // Going up needs a single frame from top 3 to 0, unlike the way down.
    Frames(1);
    EXPECT_EQ(FileSelectAnim.scrollTop, 0);
}

TEST_F(FileSelectScreenTaskTest, TheListSlidesTowardItsSlotsSideAndIsBusyMeanwhile) {
    FileSelect.header.active = 1;
    FileSelect.listValid = 1;
    FileSelect.selectedSlot = 0;
    // The list moves 21 a frame from 0 toward 480: 21 after one frame and 22 x 21 = 462 after 22.
    // Frame 23 would reach 483 and is held at 480. That frame still counts as moving, so the busy
    // flag falls one frame later.
    struct Row {
        int frames, x, slideBusy;
    } rows[] = {{1, 21, 1}, {22, 462, 1}, {23, 480, 1}, {24, 480, 0}};
    int done = 0;
    for (const Row& r : rows) {
        Frames(r.frames - done);
        done = r.frames;
        EXPECT_EQ(FileSelectAnim.listX, r.x) << r.frames;
        EXPECT_EQ(FileSelect.listSlideBusy, r.slideBusy) << r.frames;
    }
    FileSelect.selectedSlot = 1;
    // 480 - 21 = 459: the way back has the same speed and starts in the first frame after the slot
    // changes.
    Frames(1);
    EXPECT_EQ(FileSelectAnim.listX, 459) << "slot 1 sends it back toward 160";
    // Inactive, the screen clears what it shows.
    FileSelect.header.active = 0;
    // Set by hand while the screen is turned off, so that the next frame has something to clear.
    FileSelect.windowOpen = 1;
    FileSelect.cardModelsShown = 1;
    Frames(1);
    EXPECT_EQ(FileSelect.listValid, 0);
    EXPECT_EQ(FileSelect.windowOpen, 0);
    EXPECT_EQ(FileSelect.cardModelsShown, 0);
    TaskDeleteAll();
    EXPECT_EQ(SaveDataTaskAlive(), 0) << "the task's end is seen by the title";
}

// --- The demo set ---

class FileSelectDemoData : public textest::TextureTest {};

// Both lists hold the four strip pictures the part table's texture indices
// name, and every label language has its picture.
TEST_F(FileSelectDemoData, TheListsAndLanguagePicturesLoad) {
    ASSERT_TRUE(demodata::WriteFileSelectPictures(DataPath("")));
    for (const char* name : {"fileSelect", "fileSelect_e"}) {
        SCOPED_TRACE(name);
        qzTexList* list = TexlistCreate(name);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count, static_cast<std::uint32_t>(DEMO_FILESELECT_PICTURES));
        for (std::uint32_t i = 0; i < list->count; ++i) {
            const qzTextureMemRecord* p = list->textures.get()[i].texture.get();
            // Both pointers are checked before the size is read, so a picture that failed to load
            // is reported by its index instead of crashing the test.
            ASSERT_TRUE(p && p->record) << i;
            EXPECT_EQ(p->record->desc.width, 256u);
            EXPECT_EQ(p->record->desc.height, 512u);
        }
        TexlistRelease(list);
    }
    for (int language = 2; language <= 5; ++language) {
        // Languages 2 to 5 each have a picture in a folder of their own; for language 2 the path
        // is QXV/filesave_02/filesave_02.dds.
        const std::string path =
            DataPath("QXV/filesave_0" + std::to_string(language) + "/filesave_0" + std::to_string(language) + ".dds");
        EXPECT_TRUE(std::filesystem::exists(path)) << language;
    }
    // The labels the flow's screen needs in languages 0 and 1 have words.
    for (int sprite : {1, 2, 3, 4, 6, 7, 8, 9, 14, 15, 16, 17, 19, 20, 21, 22, 45, 78})
        EXPECT_FALSE(demodata::FileSelectLabel(sprite).empty()) << sprite;
}

// The screen over the demo set: a valid row of stage 03 draws one sprite more
// than a damaged row (its stage icon); the open window adds its own.
TEST_F(FileSelectDemoData, TheScreenDrawsItsRowsFromTheDemoSet) {
    ASSERT_TRUE(demodata::WriteFileSelectPictures(DataPath("")));
    // The library file has to be in the data folder before DataLibraryLoad looks for it, and the
    // part table below comes out of the loaded library.
    Data("DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    AllocatorInstall();
    TaskDeleteAll();
    MenuWorkHeader* savedWork = MenuWorkTable[kRowFileSelect];
    const std::uint8_t savedLanguage = TextLanguage;
    TextLanguage = 1;
    FileSelectTaskCreate();
    const auto* parts = static_cast<const qzSpritePart*>(DataLibGetSymbol("_fileSelectPvr"));
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts[24].anchorX, 3) << "a 6-pixel corner centred";
    EXPECT_EQ(parts[14].anchorX, 24) << "a 48-pixel label centred";
    FileSelectLoad();
    // The task list was emptied above, so the head of level 2 is the screen's task just created.
    Task* task = TaskLevelHeads[2];
    ASSERT_NE(task, nullptr);
    FileSelect.header.active = 1;
    FileSelect.listValid = 1;
    FileSelect.count = 1;
    FileSelect.cardModelsShown = 1;
    // Calls the display function directly and counts what it queued. The queue is emptied before
    // and after, so one count does not run into the next.
    const auto drawn = [&]() {
        MenuSpriteQueueClear();
        task->display(task);
        const int n = MenuSpriteQueueCount();
        MenuSpriteQueueClear();
        return n;
    };
    // In order: stage, character, emblems, file number, hours, minutes, seconds, damaged flag, and
    // the checksum at the end. Stage 3 has an icon; the damaged entry below has stage 0, which has
    // none, and that is the one sprite of difference.
    FileSelect.entries[0] = {3, 0, 1, 1, 3, 25, 7, 0, {}, 1234};
    const int valid = drawn();
    FileSelect.entries[0] = {0, 0, 0, 1, 0, 0, 0, 1, {}, 0};
    const int damaged = drawn();
    EXPECT_GT(damaged, 0);
    EXPECT_EQ(valid, damaged + 1);
    FileSelect.windowOpen = 1;
    EXPECT_GT(drawn(), damaged) << "the window";
    // The window's title at (320, 210) agrees with its question: the load
    // window's is the load title (part 6 in English), the delete window's
    // (which also asks whether to format a defective file) the delete label
    // (part 7).
    const auto title = [&]() {
        MenuSpriteQueueClear();
        task->display(task);
        int found = -1;
        for (int i = 0; i < MenuSpriteQueueCount(); ++i) {
            const qzSprite* s = MenuSpriteQueueEntry(i, nullptr);
            if (!s || s->x != 320.0f || s->y != 210.0f || !s->parts) continue;
            for (int part : {6, 7})
                if (std::memcmp(s->parts.get(), &parts[part], sizeof(qzSpritePart)) == 0) found = part;
        }
        MenuSpriteQueueClear();
        return found;
    };
    // Entry 0 is still the damaged one here, and the load window shows the load title all the
    // same: the title goes by windowKind, not by the state of the file.
    FileSelect.windowKind = 0;
    EXPECT_EQ(title(), 6) << "load window";
    FileSelect.windowKind = 1;
    EXPECT_EQ(title(), 7) << "delete window of a damaged file";
    FileSelect.entries[0] = {3, 0, 1, 1, 3, 25, 7, 0, {}, 1234};
    EXPECT_EQ(title(), 7) << "delete window of a valid file";
    TaskDeleteAll();
    DeferredReleaseTick(1);
    EXPECT_EQ(FileSelect.header.loaded, 0) << "the task's end frees the row";
    MenuWorkTable[kRowFileSelect] = savedWork;
    TextLanguage = savedLanguage;
    FileSelect = {};
    FileSelectAnim = {};
    // Unloaded last, because parts points into the library and is read by the title checks above.
    DataLibraryUnload();
}


// Each sprite of the lists shows its words or icon whole: the ink of its
// strip lies inside the texels its part cuts (a label part cuts the strip's
// middle only).
TEST_F(FileSelectDemoData, EachPartCutsItsWordsWhole) {
    Data("DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    const auto* parts = static_cast<const qzSpritePart*>(DataLibGetSymbol("_fileSelectPvr"));
    ASSERT_NE(parts, nullptr);
    // Counts the sprites really checked. The loop skips those without words, so without this count
    // a set with no words at all would pass.
    int worded = 0;
    for (int t = 0; t < DEMO_FILESELECT_PICTURES; ++t) {
        const std::vector<std::uint32_t> texels = demodata::FileSelectStripTexels(t);
        for (int s = 0; s < DEMO_MENU_STRIPS; ++s) {
            // Sprites are numbered strip by strip through the pictures. The last picture may have
            // more strips than there are parts left, which is why the number is checked against
            // the part count before the table is read.
            const int sprite = t * DEMO_MENU_STRIPS + s;
            if (sprite >= DEMO_FILESELECT_PARTS || demodata::FileSelectLabel(sprite).empty()) continue;
            SCOPED_TRACE(testing::Message() << "sprite " << sprite << " " << demodata::FileSelectLabel(sprite));
            const qzSpritePart& p = parts[sprite];
            EXPECT_EQ(p.texIndex, t);
            EXPECT_EQ(p.t0, s * 8) << "its own strip";
            // Both start outside the strip's 0 to 255, so the first inked texel replaces them; a
            // strip without ink leaves last at -1 and fails below.
            int first = 256, last = -1;
            // A texel counts as ink when its top byte, the alpha, is not zero.
            for (int y = s * 16; y < s * 16 + 16; ++y)
                for (int x = 0; x < 256; ++x)
                    if (texels[static_cast<std::size_t>(y) * 256 + x] >> 24) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
            ASSERT_GE(last, 0) << "it has ink";
            EXPECT_GE(first, p.s0);
            // s1 is the first column past the cut, so the last inked column must stay below it,
            // while the first may be equal to s0.
            EXPECT_LT(last, p.s1);
            ++worded;
        }
    }
    EXPECT_GT(worded, 60);
    DataLibraryUnload();
}

// A file row of the demo set as the screen lays it out in English: on the
// left the file label and number, the character icon, the stage and time
// labels and the emblem mark, none over another nor over the bars; right of
// them the three bars carry the stage icon, the play time (its longest form
// below 100 hours) and the emblem count, each within its bar; and nothing of
// the row leaves its frame.
TEST_F(FileSelectDemoData, ARowsLabelsAndValuesKeepToTheirPlaces) {
    ASSERT_TRUE(demodata::WriteFileSelectPictures(DataPath("")));
    ASSERT_TRUE(demodata::WriteMenuData(DataPath("")));
    Data("DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    AllocatorInstall();
    TaskDeleteAll();
    MenuWorkHeader* savedWork = MenuWorkTable[kRowFileSelect];
    const std::uint8_t savedLanguage = TextLanguage;
    TextLanguage = 1;
    // The row also draws parts of the shared menu set, so that set has to be loaded and its parts
    // centred before the screen is displayed.
    AdvShareDataLoad();
    ASSERT_NE(AdvShareParts, nullptr);
    MenuPartsCentre(AdvShareParts, kAdvSharePartCount);
    FileSelectTaskCreate();
    FileSelectLoad();
    Task* task = TaskLevelHeads[2];
    ASSERT_NE(task, nullptr);
    FileSelect.header.active = 1;
    FileSelect.listValid = 1;
    FileSelect.count = 1;
    FileSelect.cardModelsShown = 1;
    // A time with two digits in each place and an emblem count of three digits, so that each bar
    // carries its widest value of this kind.
    FileSelect.entries[0] = {3, 0, 125, 1, 99, 59, 58, 0, {}, 1};
    constexpr int listX = 480;
    // The list is put straight at its resting place for slot 0. No frame is run, so it does not
    // slide while the places are measured.
    FileSelectAnim.listX = listX;
    MenuSpriteQueueClear();
    task->display(task);

    struct Rect {
        float left, top, right, bottom;
        float cx() const { return (left + right) / 2; }
        float cy() const { return (top + bottom) / 2; }
    };
    const auto overlap = [](const Rect& a, const Rect& b) {
        // Strict comparisons: two rectangles that only share an edge do not overlap.
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    const float x0 = listX - 90.0f;
    // With listX at 480 the frame runs from 349 to 595 across and from 75 to 167 down. The 3 on
    // each side is half of a 6-pixel corner piece, which is centred on the frame's line.
    const Rect frame = {listX - 128.0f - 3, 78.0f - 3, listX + 112.0f + 3, 78.0f + 86 + 3};
    std::vector<Rect> left, bars, values;
    for (int i = 0; i < MenuSpriteQueueCount(); ++i) {
        int flags = 0;
        const qzSprite* s = MenuSpriteQueueEntry(i, &flags);
        ASSERT_NE(s, nullptr);
        const qzSpritePart& p = s->parts.get()[0];
        // The sprite's position is where its anchor lands, so each side is its distance from the
        // anchor times the scale. A 48-pixel label with anchor 24 at scale 0.5 would reach 12 to
        // either side.
        const Rect r = {s->x - p.anchorX * s->scaleX, s->y - p.anchorY * s->scaleY,
                        s->x + (p.width - p.anchorX) * s->scaleX, s->y + (p.height - p.anchorY) * s->scaleY};
        // The row's frame pieces (corners, edges), the side band and the new
        // file row below are not the row's contents.
        if ((flags & kSpriteRotate) || p.width <= 7 || s->x == listX - 5.0f || r.cy() > frame.bottom) continue;
        // Sorted by centre: x0 is 390, so a bar is centred on 531 at scale 0.65, and what is
        // centred left of 479 belongs to the labels. The bars are taken out first, because they
        // would otherwise count as values.
        if (r.cx() == x0 + 141.0f && s->scaleX == 0.65f) bars.push_back(r);
        else if (r.cx() < x0 + 89.0f) left.push_back(r);
        else values.push_back(r);
    }
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(left.size(), 6u) << "file label and number, character icon, two labels, emblem mark";
    // 99:59:58 takes six digits and two separators, which makes eight; 125 takes three and the
    // stage icon one, 12 in all.
    EXPECT_EQ(values.size(), 1u + 8u + 3u) << "stage icon, the time's eight places, three digits";
    for (const auto* group : {&left, &bars, &values})
        for (const Rect& r : *group) {
            SCOPED_TRACE(testing::Message() << "at (" << r.cx() << ", " << r.cy() << ")");
            EXPECT_GE(r.left, frame.left);
            EXPECT_LE(r.right, frame.right);
            EXPECT_GE(r.top, frame.top);
            EXPECT_LE(r.bottom, frame.bottom);
        }
    for (std::size_t a = 0; a < left.size(); ++a) {
        SCOPED_TRACE(testing::Message() << "at (" << left[a].cx() << ", " << left[a].cy() << ")");
        // Starting at a + 1 compares each pair once and keeps a label from being tested against
        // itself.
        for (std::size_t b = a + 1; b < left.size(); ++b) EXPECT_FALSE(overlap(left[a], left[b])) << left[b].cx();
        for (const Rect& bar : bars) EXPECT_FALSE(overlap(left[a], bar));
    }
    for (const Rect& v : values) {
        SCOPED_TRACE(testing::Message() << "value at (" << v.cx() << ", " << v.cy() << ")");
        // The bar is picked by height alone, from the value's centre; only then is the value's
        // width held against that bar.
        const Rect* on = nullptr;
        for (const Rect& bar : bars)
            if (v.cy() >= bar.top && v.cy() <= bar.bottom) on = &bar;
        ASSERT_NE(on, nullptr) << "stands on a bar";
        EXPECT_GE(v.left, on->left);
        EXPECT_LE(v.right, on->right);
    }

    MenuSpriteQueueClear();
    TaskDeleteAll();
    DeferredReleaseTick(1);
    MenuWorkTable[kRowFileSelect] = savedWork;
    TextLanguage = savedLanguage;
    FileSelect = {};
    FileSelectAnim = {};
    AdvShareDataFree();
    // Set to null after the free, so a later test does not find pointers to data that is gone.
    AdvShareTexList = nullptr;
    AdvShareParts = nullptr;
    DataLibraryUnload();
}
} // namespace

