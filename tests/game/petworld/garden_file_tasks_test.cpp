// The garden file's load and save tasks on a save folder of their own: a good
// file read back, a missing file created, damaged files reported and kept,
// the window's second counted from its opening, and writes that are whole or
// not at all, and the story save written with the garden on disk when the
// save is done.
#include "engine/Base/Log.h"
#include "engine/IO/File.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file.h"
#include "src/petworld/garden_save/garden_file_tasks.h"
#include "src/save/card.h"
#include "port/qxv_file.h"
#include "src/save/save_record.h"
#include "src/petworld/text/al_msg_font.h"
#include "src/petworld/text/al_msg_warn.h"
#include "src/petworld/text/al_msg_win.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/pet_garden_writer.h"
#include "tools/demodata/pet_world_set.h"
#include "tools/demodata/save_folder_writer.h"
#include "tools/testing/temp_dir.h"

#include "src/core/pad.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace {

class GardenFileTaskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        previousDir_ = buffer;
        std::filesystem::create_directories(dir / "resource/gd_PC/SAVEDATA");
        // The player confirms every warning at once: a reported error's
        // window then ends on its timer alone.
        pad_ = {};
        pad_.pressed = 0x400;
        savedPad_ = PadSource[0];
        PadSource[0] = &pad_;
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        AllocatorInstall();
        TaskDeleteAll();
        DeferredReleaseTick(1);
        savedFlag_ = GardenCopyFlag;
        GardenCopyFlag = 0;
        GardenLoading = GardenLoadOk = GardenSaving = GardenWritten = GardenSaveOtherCopy = 0;
        GardenLoadResult = kGardenLoadNone;
        GardenIdState = 0;
        CardStatus = 0;
        Now(5000.0); // the program has run a while: absolute times are past a second
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
    }
    void TearDown() override {
        PadSource[0] = savedPad_;
        TaskDeleteAll();
        DeferredReleaseTick(1);
        GardenCopyFlag = savedFlag_;
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        EXPECT_EQ(chdir(previousDir_.c_str()), 0);
    }

    // Player 1's pad record, which the warning windows read.
    ConsolePadRecord pad_{};
    const ConsolePadRecord* savedPad_ = nullptr;

    static void Now(double ms) { QXVTimer_GetInstance()->currentMs = ms; }
    std::string FilePath() const { return dir / "resource/gd_PC/SAVEDATA/ZENTHRA__ALF"; }
    // Where a garden saved with the player's save waits for it.
    std::string PendingPath() const { return FilePath() + kGardenPendingSuffix; }
    // A folder where a replacing write's temporary goes makes the write fail
    // before its rename, as on a full disk or a kill mid-write: the garden's
    // own name and its pending name.
    void BlockGardenWrites() const {
        std::filesystem::create_directories(FilePath() + ".replacing.tmp");
        std::filesystem::create_directories(PendingPath() + ".replacing.tmp");
    }
    void UnblockGardenWrites() const {
        std::filesystem::remove_all(FilePath() + ".replacing.tmp");
        std::filesystem::remove_all(PendingPath() + ".replacing.tmp");
    }
    void WriteGardenFile(const demodata::Bytes& bytes) const {
        dir.Write("resource/gd_PC/SAVEDATA/ZENTHRA__ALF", bytes);
    }
    demodata::Bytes GardenFile() const { return testsupport::ReadFile(FilePath()); }
    // The load or save task is alive (the warning service's task, which
    // shares the level, outlives it by a frame).
    static bool TaskAlive() {
        Task* head = TaskLevelHeads[2];
        if (!head) return false;
        Task* t = head;
        do {
            if (t->exec == AL_GardenLoadExec || t->exec == AL_GardenSaveExec) return true;
            t = t->next;
        } while (t && t != head);
        return false;
    }
    // Runs the task's frames with the timer standing still; false when it is
    // still running after `frames`.
    static bool RunUntilDone(int frames) {
        for (int i = 0; i < frames && TaskAlive(); ++i)
            TaskRunLevel(2);
        return !TaskAlive();
    }
    // Frames enough for a notice's texts to type in, a glyph a frame.
    static constexpr int kTyping = 120;
    static int Eggs(const GardenSaveBlock& b) {
        int n = 0;
        for (const VobiRecord& r : b.records)
            n += r.bytes[vobi::kType] == 1;
        return n;
    }

    testsupport::TempDir dir;

  private:
    std::string previousDir_;
    std::int32_t savedFlag_ = 0;
};

TEST_F(GardenFileTaskTest, LoadReadsTheDemoGardenWithItsCreaturesAndObjects) {
    const demodata::Bytes demo = demodata::GardenBlockDemo();
    WriteGardenFile(demodata::GardenFileImage(demo));
    AL_StartGardenLoad();
    ASSERT_TRUE(RunUntilDone(3));
    EXPECT_EQ(GardenLoading, 0);
    EXPECT_EQ(GardenLoadOk, 1);
    EXPECT_EQ(GardenLoadResult, kGardenLoadRead);
    const GardenSaveBlock& b = *AL_GetGardenBlock();
    EXPECT_EQ(std::memcmp(&b, demo.data(), kGardenTrailer), 0);
    EXPECT_EQ(b.records[1].bytes[vobi::kType], 2);
    EXPECT_EQ(b.records[3].bytes[vobi::kGarden], 3);
    EXPECT_EQ(b.fruit[0].kind, 3);
    EXPECT_EQ(b.minimals[0].kind, 4);
}

TEST_F(GardenFileTaskTest, MissingFileIsCreatedWithANewGardenThatReadsBack) {
    AL_StartGardenLoad();
    EXPECT_FALSE(RunUntilDone(3)); // the window that told of the new file stays its second
    Now(6000.5);
    ASSERT_TRUE(RunUntilDone(1));
    EXPECT_EQ(GardenLoadOk, 1);
    EXPECT_EQ(GardenLoadResult, kGardenLoadCreated);
    const demodata::Bytes file = GardenFile();
    ASSERT_EQ(file.size(), static_cast<std::size_t>(kGardenFileSize));
    GardenSaveBlock read;
    std::memcpy(&read, file.data() + kGardenFileBlockAt, sizeof read);
    EXPECT_EQ(AL_CheckGardenCrc(&read), 1);
    EXPECT_EQ(Eggs(read), 4);
    EXPECT_EQ(std::memcmp(&read, AL_GetGardenBlock(), kGardenTrailer), 0);
}

// A garden file that fails its checksum, or is too short to hold a garden, is
// set aside under a name of its own (the player's data is kept, never
// written over) and a new garden is played and saved; a second damaged file
// does not take the name of the first.
TEST_F(GardenFileTaskTest, DamagedFilesAreSetAsideAndReplacedByANewGarden) {
    struct Row {
        const char* what;
        demodata::Bytes file;
        const char* keptAs;
    };
    demodata::Bytes flipped = demodata::GardenFileImage(demodata::GardenBlockDemo());
    flipped[kGardenFileBlockAt + 2660 + 2048 + 128] ^= 0x04; // a creature's type
    demodata::Bytes shortFile = demodata::GardenFileImage(demodata::GardenBlockDemo());
    shortFile.resize(kGardenFileBlockAt + kGardenBlockSize - 1); // one byte short of the block
    const Row rows[] = {{"checksum", flipped, ".damaged"},
                        {"short", shortFile, ".damaged2"},
                        {"empty", {}, ".damaged3"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteGardenFile(row.file);
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        Now(5000.0);
        AL_StartGardenLoad();
        RunUntilDone(kTyping);
        Now(6001.0);
        ASSERT_TRUE(RunUntilDone(kTyping));
        EXPECT_EQ(GardenLoadOk, 0);
        EXPECT_EQ(GardenLoadResult, kGardenLoadSetAside);
        EXPECT_EQ(AL_GardenFileWritable(), 1);
        EXPECT_FALSE(std::filesystem::exists(FilePath()));
        EXPECT_EQ(testsupport::ReadFile(FilePath() + row.keptAs), row.file);
        EXPECT_EQ(Eggs(*AL_GetGardenBlock()), 4);
    }
}

// Where the damaged file cannot be set aside (every name it may take is
// taken by earlier damaged files), it is kept as it lies and not written
// over; the earlier files are left as they are.
TEST_F(GardenFileTaskTest, ADamagedFileThatCannotBeSetAsideIsNotWrittenOver) {
    demodata::Bytes flipped = demodata::GardenFileImage(demodata::GardenBlockDemo());
    flipped[kGardenFileBlockAt + 300] ^= 0x01;
    WriteGardenFile(flipped);
    const demodata::Bytes earlier = {1, 2, 3};
    for (int n = 1; n <= kGardenSetAsideNames; ++n)
        dir.Write("resource/gd_PC/SAVEDATA/ZENTHRA__ALF.damaged" + (n > 1 ? std::to_string(n) : ""), earlier);
    AL_StartGardenLoad();
    RunUntilDone(kTyping);
    Now(6001.0);
    ASSERT_TRUE(RunUntilDone(kTyping));
    EXPECT_EQ(GardenLoadResult, kGardenLoadDamaged);
    EXPECT_EQ(AL_GardenFileWritable(), 0);
    EXPECT_EQ(GardenFile(), flipped);
    EXPECT_EQ(testsupport::ReadFile(FilePath() + ".damaged" + std::to_string(kGardenSetAsideNames)), earlier);
}

// A damaged garden file is reported in the log as a warning, not a trace
// line that a log filtered at warnings drops; a good file reports nothing.
TEST_F(GardenFileTaskTest, LoadErrorsAreLoggedAsWarnings) {
    const auto reported = [] {
        int n = 0;
        for (int level = Magic::Base::kLogWarning1; level <= Magic::Base::kLogError; ++level)
            n += Magic::Base::LogCount(level);
        return n;
    };
    demodata::Bytes good = demodata::GardenFileImage(demodata::GardenBlockDemo());
    demodata::Bytes flipped = good;
    flipped[kGardenFileBlockAt + 300] ^= 0x01;
    const demodata::Bytes shortFile(good.begin(), good.begin() + 100);
    struct Row {
        const char* what;
        demodata::Bytes file;
        bool warned;
    };
    const Row rows[] = {{"good", good, false}, {"checksum", flipped, true}, {"short", shortFile, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteGardenFile(row.file);
        const int before = reported();
        Now(5000.0);
        AL_StartGardenLoad();
        RunUntilDone(kTyping);
        Now(6001.0);
        ASSERT_TRUE(RunUntilDone(kTyping));
        EXPECT_EQ(reported() > before, row.warned);
    }
}

TEST_F(GardenFileTaskTest, WindowStaysASecondFromItsOpeningNotFromTheProgramStart) {
    demodata::Bytes flipped = demodata::GardenFileImage(demodata::GardenBlockDemo());
    flipped[kGardenFileBlockAt + 300] ^= 0x01;
    WriteGardenFile(flipped);
    struct Row {
        double now;
        bool running;
    };
    AL_StartGardenLoad(); // the window opens at 5000 ms
    EXPECT_FALSE(RunUntilDone(kTyping)); // its texts typed in
    for (const Row& row : {Row{5000.0, true}, Row{5999.0, true}, Row{6000.0, true}, Row{6000.5, false}}) {
        Now(row.now);
        TaskRunLevel(2);
        EXPECT_EQ(TaskAlive(), row.running) << row.now;
    }
}

TEST_F(GardenFileTaskTest, SaveWritesTheCurrentCopyWholeAndALoadReadsItBack) {
    WriteGardenFile(demodata::GardenFileImage(demodata::GardenBlockDemo()));
    AL_StartGardenLoad();
    ASSERT_TRUE(RunUntilDone(3));
    GardenSaveBlock& b = *AL_GetGardenBlock();
    vobi::Set<float>(&b.records[1], vobi::kGrowth, 0.75f);
    b.seeds[3] = ItemSaveEntry{5, 2, 0, 0, 1.0f, 2.0f, 3.0f};
    const std::int32_t previousSlot = SaveSlot;
    SaveSlot = -1; // no story file: only the garden is written
    ASSERT_NE(AL_StartGardenSave(), nullptr);
    EXPECT_EQ(AL_StartGardenSave(), nullptr); // one save at a time
    RunUntilDone(3);
    Now(6001.0);
    ASSERT_TRUE(RunUntilDone(kTyping));
    SaveSlot = previousSlot;
    EXPECT_EQ(GardenWritten, 1);
    EXPECT_EQ(GardenSaving, 0);
    GardenSaveBlock expected = b;
    std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
    AL_StartGardenLoad();
    ASSERT_TRUE(RunUntilDone(3));
    EXPECT_EQ(GardenLoadResult, kGardenLoadRead);
    EXPECT_EQ(std::memcmp(AL_GetGardenBlock(), &expected, kGardenTrailer), 0);
    EXPECT_EQ(vobi::Get<float>(&AL_GetGardenBlock()->records[1], vobi::kGrowth), 0.75f);
}

TEST_F(GardenFileTaskTest, AFailedWriteLeavesTheEarlierFileStanding) {
    const demodata::Bytes earlier = demodata::GardenFileImage(demodata::GardenBlockDemo());
    WriteGardenFile(earlier);
    AL_StartGardenLoad();
    ASSERT_TRUE(RunUntilDone(3));
    vobi::Set<float>(&AL_GetGardenBlock()->records[1], vobi::kGrowth, 0.9f);
    BlockGardenWrites();
    ASSERT_NE(AL_StartGardenSave(), nullptr);
    RunUntilDone(3);
    Now(6001.0);
    ASSERT_TRUE(RunUntilDone(kTyping));
    EXPECT_EQ(GardenWritten, 0);
    EXPECT_EQ(GardenFile(), earlier);
}

// Leaving the pet world in play: the story save written with the garden is on
// disk by the time the save is done, not left to a write that waits for
// frames the pet world's end does not give it (the rings paid in its shops
// would come back with the next load).
TEST_F(GardenFileTaskTest, TheStorySaveIsOnDiskWhenTheSaveIsDone) {
    const std::int32_t previousSlot = SaveSlot, previousMode = GameMode;
    const std::uint32_t previousRings = TotalRings;
    SaveSlot = 0;
    SaveFileNameS(7);
    GameMode = kModeStagePlay;
    TotalRings = 2880;
    ASSERT_NE(AL_StartGardenSave(), nullptr);
    RunUntilDone(3);
    Now(6001.0);
    const bool done = RunUntilDone(3);
    // The pet world's end takes every task with it.
    TaskDeleteAll();
    DeferredReleaseTick(1);
    SaveSlot = previousSlot;
    GameMode = previousMode;
    TotalRings = previousRings;
    SaveFileNameS(1);
    ASSERT_TRUE(done);
    EXPECT_EQ(GardenWritten, 1);
    const demodata::Bytes story = testsupport::ReadFile(dir / "resource/gd_PC/SAVEDATA/ZENTHRA__S07");
    ASSERT_GE(story.size(), static_cast<std::size_t>(kCardRecordOffset + kSaveRecordTotalRings + 4));
    std::uint32_t rings = 0;
    std::memcpy(&rings, story.data() + kCardRecordOffset + kSaveRecordTotalRings, 4);
    EXPECT_EQ(rings, 2880u);
    EXPECT_EQ(CardStatus, 0) << "written, no failure shown";
}

TEST_F(GardenFileTaskTest, OtherCopyModeWritesTheOtherCopy) {
    AL_GetOtherGardenBlock()->serial = 77;
    AL_GetGardenBlock()->serial = 11;
    ASSERT_NE(AL_StartGardenSave(), nullptr);
    GardenSaveOtherCopy = 1;
    RunUntilDone(3);
    Now(6001.0);
    ASSERT_TRUE(RunUntilDone(kTyping));
    const demodata::Bytes file = GardenFile();
    ASSERT_EQ(file.size(), static_cast<std::size_t>(kGardenFileSize));
    GardenSaveBlock read;
    std::memcpy(&read, file.data() + kGardenFileBlockAt, sizeof read);
    EXPECT_EQ(read.serial, 77u);
    EXPECT_EQ(AL_CheckGardenCrc(&read), 1);
}

// Leaving the pet world writes the story save whatever became of the
// garden's: a new garden is saved where the load set a damaged or short file
// aside, a garden write that fails is reported; the story save (the rings
// the shops took) is on disk in every row.
TEST_F(GardenFileTaskTest, LeavingWritesTheStorySaveWhateverBecameOfTheGarden) {
    demodata::Bytes good = demodata::GardenFileImage(demodata::GardenBlockDemo());
    demodata::Bytes flipped = good;
    flipped[kGardenFileBlockAt + 300] ^= 0x01;
    const demodata::Bytes shortFile(good.begin(), good.begin() + 100);
    struct Row {
        const char* what;
        demodata::Bytes file;
        bool blocked;       // the garden's write fails
        bool gardenWritten; // the file on disk afterwards is a new whole garden
    };
    const Row rows[] = {
        {"good garden", good, false, true},
        {"checksum-damaged garden set aside", flipped, false, true},
        {"short garden set aside", shortFile, false, true},
        {"empty garden set aside", {}, false, true},
        {"garden write fails", good, true, false},
    };
    const std::int32_t previousSlot = SaveSlot, previousMode = GameMode;
    const std::uint32_t previousRings = TotalRings;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string story = dir / "resource/gd_PC/SAVEDATA/ZENTHRA__S07";
        std::filesystem::remove(story);
        UnblockGardenWrites();
        WriteGardenFile(row.file);
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        GardenLoadResult = kGardenLoadNone;
        Now(5000.0);
        AL_StartGardenLoad();
        RunUntilDone(kTyping);
        Now(6001.0);
        ASSERT_TRUE(RunUntilDone(kTyping));
        if (row.blocked) BlockGardenWrites();
        SaveSlot = 0;
        SaveFileNameS(7);
        GameMode = kModeStagePlay;
        TotalRings = 1234;
        Now(7000.0);
        ASSERT_NE(AL_StartGardenSave(), nullptr);
        RunUntilDone(kTyping);
        Now(9000.0);
        const bool done = RunUntilDone(kTyping);
        TaskDeleteAll();
        DeferredReleaseTick(1);
        SaveSlot = previousSlot;
        GameMode = previousMode;
        TotalRings = previousRings;
        SaveFileNameS(1);
        ASSERT_TRUE(done);
        EXPECT_EQ(GardenWritten, row.gardenWritten ? 1 : 0);
        const demodata::Bytes garden = GardenFile();
        if (row.gardenWritten) {
            ASSERT_EQ(garden.size(), static_cast<std::size_t>(kGardenFileSize));
            GardenSaveBlock read;
            std::memcpy(&read, garden.data() + kGardenFileBlockAt, sizeof read);
            EXPECT_EQ(AL_CheckGardenCrc(&read), 1);
        } else {
            EXPECT_EQ(garden, row.file);
        }
        const demodata::Bytes saved = testsupport::ReadFile(story);
        ASSERT_EQ(saved.size(), static_cast<std::size_t>(kCardFileSize));
        std::uint32_t rings = 0;
        std::memcpy(&rings, saved.data() + kCardRecordOffset + kSaveRecordTotalRings, 4);
        EXPECT_EQ(rings, 1234u);
    }
}

// The letters of a window text, spaces and line ends left out.
std::string Letters(const AL_MsgText* t) {
    std::string out;
    for (int g = 0; t && g < t->count; ++g)
        if (t->glyphs[g].code > ' ' && t->glyphs[g].code < 0x80) out += static_cast<char>(t->glyphs[g].code);
    return out;
}
std::string Letters(const char* text) {
    std::string out;
    for (; *text; ++text)
        if (*text > ' ') out += *text;
    return out;
}

// The notices of a save on leaving say which save failed: the garden's in
// words of its own, the player's save as "The game could not be saved.".
TEST_F(GardenFileTaskTest, TheNoticesSayWhichSaveFailed) {
    dir.Write("resource/gd_PC/Message/MsgAlWarn_e.prs", demodata::MessageFile(demodata::PetWarnMessages('e')));
    const std::uint8_t previousLanguage = TextLanguage;
    TextLanguage = 1;
    const std::string game = Letters("The game could not be saved."), garden = Letters("The garden could not be saved.");
    struct Row {
        const char* what;
        bool gardenFails, storyFails;
    };
    const Row rows[] = {{"both written", false, false},
                        {"the garden fails", true, false},
                        {"the player's save fails", false, true},
                        {"both fail", true, true}};
    const std::int32_t previousSlot = SaveSlot, previousMode = GameMode;
    const std::string story = dir / "resource/gd_PC/SAVEDATA/ZENTHRA__S07";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const demodata::Bytes earlier = demodata::GardenFileImage(demodata::GardenBlockDemo());
        WriteGardenFile(earlier);
        Now(5000.0);
        AL_StartGardenLoad();
        RunUntilDone(kTyping);
        Now(6001.0);
        ASSERT_TRUE(RunUntilDone(kTyping));
        UnblockGardenWrites();
        std::filesystem::remove_all(story + ".replacing.tmp");
        if (row.gardenFails) BlockGardenWrites();
        if (row.storyFails) std::filesystem::create_directories(story + ".replacing.tmp");
        SaveSlot = 0;
        SaveFileNameS(7);
        GameMode = kModeStagePlay;
        Now(7000.0);
        ASSERT_NE(AL_StartGardenSave(), nullptr);
        std::set<std::string> told;
        for (int frame = 0; frame < kTyping && TaskAlive(); ++frame) {
            if (const AL_MsgWin* win = AL_MsgWarnSlots[0].open ? AL_MsgWarnSlots[0].win : nullptr)
                for (int i = 0; i < win->queuedCount; ++i)
                    if (win->items[i].type == kMsgWinTextItem) told.insert(Letters(win->items[i].text));
            TaskRunLevel(2);
        }
        Now(9000.0);
        const bool done = RunUntilDone(kTyping);
        TaskDeleteAll();
        DeferredReleaseTick(1);
        SaveSlot = previousSlot;
        GameMode = previousMode;
        SaveFileNameS(1);
        UnblockGardenWrites();
        std::filesystem::remove_all(story + ".replacing.tmp");
        ASSERT_TRUE(done);
        // A garden saved with a player's save that failed is not put in
        // place either: it is told as not saved.
        EXPECT_EQ(told.count(garden), row.gardenFails || row.storyFails ? 1u : 0u);
        EXPECT_EQ(told.count(game), row.storyFails ? 1u : 0u);
        EXPECT_EQ(GardenWritten, row.gardenFails || row.storyFails ? 0 : 1);
        EXPECT_FALSE(std::filesystem::exists(PendingPath())) << "a garden left waiting";
        if (row.gardenFails || row.storyFails) {
            EXPECT_EQ(GardenFile(), earlier);
        }
    }
    TextLanguage = previousLanguage;
}

// A garden saved on leaving goes into place with the player's save it was
// written with, stamped with that save's slot and count; nothing is left
// waiting.
TEST_F(GardenFileTaskTest, ASavedGardenCarriesThePlayersSaveItWentWith) {
    const std::int32_t previousSlot = SaveSlot, previousMode = GameMode;
    std::uint8_t previousCount[4];
    std::memcpy(previousCount, SaveRecordData + kSaveRecordSaveCount, 4);
    const std::uint32_t count = 41;
    std::memcpy(SaveRecordData + kSaveRecordSaveCount, &count, 4);
    SaveSlot = 1;
    SaveFileNameS(7);
    GameMode = kModeStagePlay;
    ASSERT_NE(AL_StartGardenSave(), nullptr);
    RunUntilDone(3);
    Now(6001.0);
    const bool done = RunUntilDone(kTyping);
    TaskDeleteAll();
    DeferredReleaseTick(1);
    SaveSlot = previousSlot;
    GameMode = previousMode;
    SaveFileNameS(1);
    std::memcpy(SaveRecordData + kSaveRecordSaveCount, previousCount, 4);
    ASSERT_TRUE(done);
    EXPECT_EQ(GardenWritten, 1);
    EXPECT_FALSE(std::filesystem::exists(PendingPath()));
    const demodata::Bytes garden = GardenFile();
    ASSERT_EQ(garden.size(), static_cast<std::size_t>(kGardenFileSize));
    GardenPairStamp stamp{};
    ASSERT_TRUE(AL_ReadGardenPairStamp(garden.data(), &stamp));
    EXPECT_EQ(stamp.slot, 1);
    EXPECT_EQ(stamp.saveCount, 42u);
    const demodata::Bytes story = testsupport::ReadFile(dir / "resource/gd_PC/SAVEDATA/ZENTHRA__S07");
    ASSERT_GE(story.size(), static_cast<std::size_t>(kCardRecordOffset + kSaveRecordSaveCount + 4));
    std::uint32_t saved = 0;
    std::memcpy(&saved, story.data() + kCardRecordOffset + kSaveRecordSaveCount, 4);
    EXPECT_EQ(saved, 42u) << "the player's save carries the count the garden names";
}

// A program ended between the garden's write and the player's save leaves
// the garden waiting under its pending name. Loading the player's file
// settles it: into place when the save it waited for landed (the file's
// count reached the stamp's), removed when it did not, so the garden the
// player's save was written with stays (the shops' sales and purchases are
// neither doubled nor lost); a garden waiting for another slot's file is
// left for that file; one not whole or without a stamp is removed.
TEST_F(GardenFileTaskTest, LoadingThePlayersFileSettlesAGardenLeftWaiting) {
    const demodata::Bytes before = demodata::GardenFileImage(demodata::GardenBlockDemo());
    // A later garden than the one in place: another creature serial.
    demodata::Bytes newer = demodata::GardenBlockDemo();
    {
        GardenSaveBlock block;
        std::memcpy(&block, newer.data(), sizeof block);
        block.serial += 57;
        AL_WriteGardenCrc(&block);
        std::memcpy(newer.data(), &block, sizeof block);
    }
    const demodata::Bytes waiting = [&] {
        demodata::Bytes image = demodata::GardenFileImage(newer);
        AL_WriteGardenPairStamp(image.data(), GardenPairStamp{0, 8});
        return image;
    }();
    demodata::Bytes unstamped = demodata::GardenFileImage(newer);
    demodata::Bytes damaged = waiting;
    damaged[kGardenFileBlockAt + 40] ^= 0x10;
    const demodata::Bytes cut(waiting.begin(), waiting.begin() + 20000);
    enum Outcome { kPutInPlace, kRemoved, kLeft };
    struct Row {
        const char* what;
        demodata::Bytes pending;
        std::int32_t slot;
        std::uint32_t fileCount;
        Outcome outcome;
    };
    const Row rows[] = {
        {"the save it waited for did not land", waiting, 0, 7, kRemoved},
        {"the save it waited for landed", waiting, 0, 8, kPutInPlace},
        {"later saves of the file landed too", waiting, 0, 12, kPutInPlace},
        {"it waits for another slot's file", waiting, 1, 7, kLeft},
        {"no stamp", unstamped, 0, 8, kRemoved},
        {"its checksum fails", damaged, 0, 8, kRemoved},
        {"cut short", cut, 0, 8, kRemoved},
    };
    const std::int32_t previousSlot = SaveSlot;
    demodata::Bytes previousRecord(SaveRecordData, SaveRecordData + kSaveRecordSize);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteGardenFile(before);
        dir.Write(std::string("resource/gd_PC/SAVEDATA/ZENTHRA__ALF") + kGardenPendingSuffix, row.pending);
        demodata::Bytes record = demodata::SaveRecordNewGame();
        std::memcpy(record.data() + kSaveRecordSaveCount, &row.fileCount, 4);
        demodata::SaveRecordSeal(record);
        dir.Write("resource/gd_PC/SAVEDATA/ZENTHRA__S07", demodata::SaveFileImage(record));
        SaveSlot = row.slot;
        SaveFileNameS(7);
        const int loaded = SaveRecordLoad(kSaveLoadKeepOptions | kSaveLoadKeepStory);
        SaveSlot = previousSlot;
        SaveFileNameS(1);
        EXPECT_EQ(loaded, 1);
        switch (row.outcome) {
        case kPutInPlace:
            EXPECT_EQ(GardenFile(), row.pending);
            EXPECT_FALSE(std::filesystem::exists(PendingPath()));
            break;
        case kRemoved:
            EXPECT_EQ(GardenFile(), before);
            EXPECT_FALSE(std::filesystem::exists(PendingPath()));
            break;
        case kLeft:
            EXPECT_EQ(GardenFile(), before);
            EXPECT_EQ(testsupport::ReadFile(PendingPath()), row.pending);
            break;
        }
    }
    // A probe of a file settles nothing.
    WriteGardenFile(before);
    dir.Write(std::string("resource/gd_PC/SAVEDATA/ZENTHRA__ALF") + kGardenPendingSuffix, waiting);
    SaveSlot = 0;
    SaveFileNameS(7);
    EXPECT_EQ(SaveRecordLoad(kSaveLoadProbe), 1);
    SaveSlot = previousSlot;
    SaveFileNameS(1);
    EXPECT_EQ(testsupport::ReadFile(PendingPath()), waiting);
    std::memcpy(SaveRecordData, previousRecord.data(), kSaveRecordSize);
}

// The first visit's garden file, its write stopped after each step of the
// replace as a program ended then would be: the file is absent or a whole
// garden, never empty, and the next visit reads it or makes it again.
namespace stop {
int g_at = -1;
bool At(Magic::IO::ReplaceStep step) { return static_cast<int>(step) == g_at; }
} // namespace stop

TEST_F(GardenFileTaskTest, AFirstGardenFileStoppedAfterAnyStepIsAbsentOrWhole) {
    for (int step = 0; step < Magic::IO::kReplaceSteps; ++step) {
        SCOPED_TRACE(step);
        std::filesystem::remove(FilePath());
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        stop::g_at = step;
        Magic::IO::SetReplaceStopHook(stop::At);
        Now(5000.0);
        AL_StartGardenLoad();
        RunUntilDone(3);
        Magic::IO::SetReplaceStopHook(nullptr);
        Now(6001.0);
        ASSERT_TRUE(RunUntilDone(kTyping));
        const bool renamed = step >= static_cast<int>(Magic::IO::ReplaceStep::kRenamed);
        if (renamed) {
            EXPECT_EQ(GardenFile().size(), static_cast<std::size_t>(kGardenFileSize));
        } else {
            EXPECT_FALSE(std::filesystem::exists(FilePath()));
        }
        // The next visit (a new start: the unfinished write removed).
        QXVSaveFolderTidy("./resource/gd_PC/SAVEDATA");
        EXPECT_FALSE(std::filesystem::exists(FilePath() + ".replacing.tmp"));
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        Now(10000.0);
        AL_StartGardenLoad();
        RunUntilDone(3);
        Now(11001.0);
        ASSERT_TRUE(RunUntilDone(3));
        EXPECT_EQ(GardenLoadOk, 1);
        EXPECT_EQ(GardenLoadResult, renamed ? kGardenLoadRead : kGardenLoadCreated);
        EXPECT_EQ(GardenFile().size(), static_cast<std::size_t>(kGardenFileSize));
    }
}

} // namespace
