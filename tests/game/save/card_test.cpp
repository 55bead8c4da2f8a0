// Memory card on files: the file image and its title, the status machine of
// immediate and waiting writes (two requests each keep their own image), the
// failures, the exit flush of a queued write, the slot words and the
// indicator's hold of the writing status.
#include "src/save/card.h"

#include "engine/IO/File.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "src/core/task.h"
#include "src/save/save_record.h"
#include "tests/game/save_card_fixture.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {

using savetest::SaveCardTest;

struct Record {
    std::uint8_t bytes[kSaveRecordSize] = {};
    explicit Record(std::uint8_t marker, std::uint8_t emblems = 0) {
        bytes[100] = marker;
        bytes[kSaveRecordEmblemCount] = emblems;
    }
};

TEST_F(SaveCardTest, AnImmediateWriteLaysOutTitleIconAreaAndRecord) {
    const Record record(0xAB, 37);
    ASSERT_EQ(CardWriteNow(0, SaveFileName, record.bytes), 0);
    EXPECT_EQ(CardStatus, 0);
    EXPECT_EQ(CardSlots[0].operation, 0);
    const auto file = SaveFile();
    ASSERT_EQ(file.size(), 0x6000u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + 32, 7), "EMBLEM:");
    EXPECT_STREQ(reinterpret_cast<const char*>(file.data()) + 39, " 37 Emblems");
    for (int i = 64; i < 10304; ++i) ASSERT_EQ(file[i], 0) << i;
    EXPECT_EQ(file[10304 + 100], 0xAB);
    for (std::size_t i = 10304 + kSaveRecordSize; i < file.size(); ++i) ASSERT_EQ(file[i], 0) << i;
}

TEST_F(SaveCardTest, TheTitleSaysEmblemForOneOrNoneAndEmblemsFromTwo) {
    struct Case {
        std::uint8_t emblems;
        const char* text;
    };
    const Case cases[] = {{0, "  0 Emblem"}, {1, "  1 Emblem"}, {2, "  2 Emblems"}, {180, "180 Emblems"}};
    for (const Case& c : cases) {
        const Record record(1, c.emblems);
        ASSERT_EQ(CardWriteNow(0, SaveFileName, record.bytes), 0);
        EXPECT_STREQ(reinterpret_cast<const char*>(SaveFile().data()) + 39, c.text);
    }
    // The Japanese template: the count and its counter character at byte 48.
    AssetRegion = 0;
    const Record record(1, 7);
    ASSERT_EQ(CardWriteNow(0, SaveFileName, record.bytes), 0);
    const auto file = SaveFile();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + 48, 3), "  7");
    EXPECT_EQ(file[51], 0x96);
    EXPECT_EQ(file[52], 0x87);
    EXPECT_EQ(file[53], 0) << "the counter text ends with a 0 byte";
    for (int i = 54; i < 64; ++i) EXPECT_EQ(file[i], ' ') << i;
    EXPECT_EQ(file[46], 0x81);
    EXPECT_EQ(file[47], 0x46);
}

TEST_F(SaveCardTest, BadRequestsAndAMissingFolderFailWithoutTouchingTheStatus) {
    const Record record(1);
    CardStatus = 0;
    EXPECT_EQ(CardWriteNow(2, SaveFileName, record.bytes), -1);
    EXPECT_EQ(CardWriteNow(-1, SaveFileName, record.bytes), -1);
    EXPECT_EQ(CardWriteNow(0, nullptr, record.bytes), -1);
    EXPECT_EQ(CardWriteNow(0, SaveFileName, nullptr), -1);
    EXPECT_EQ(CardWriteWaiting(0, "./no/such/folder/FILE", record.bytes), -1);
    EXPECT_EQ(CardStatus, 0);
    EXPECT_EQ(CardWriteTask, nullptr);
    EXPECT_NE(QXVSaveLastStatus, 0);
}

TEST_F(SaveCardTest, AFailedFirstWriteLeavesNoEmptyFileBehind) {
    const Record record(1);
    BlockReplacement();
    EXPECT_EQ(CardWriteNow(0, SaveFileName, record.bytes), -1);
    EXPECT_EQ(CardStatus, kCardWriteFailed);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

TEST_F(SaveCardTest, AWaitingWriteTouchesTheFileOnItsSixtySecondFrame) {
    const Record record(0x21);
    ASSERT_EQ(CardWriteWaiting(0, SaveFileName, record.bytes), 0);
    EXPECT_EQ(CardStatus, 1);
    EXPECT_EQ(CardSlots[0].operation, 4);
    ASSERT_NE(CardWriteTask, nullptr);
    RunFrames(61);
    EXPECT_FALSE(std::filesystem::exists(SavePath())); // not made before it is written whole
    EXPECT_EQ(CardStatus, 1);
    RunFrames(1);
    const auto file = SaveFile();
    ASSERT_EQ(file.size(), 0x6000u);
    EXPECT_EQ(file[10304 + 100], 0x21);
    EXPECT_EQ(CardStatus, 0);
    EXPECT_EQ(CardSlots[0].operation, 1);
    EXPECT_EQ(CardWriteTask, nullptr);
}

TEST_F(SaveCardTest, TwoWaitingWritesEachWriteTheirOwnImageInOrder) {
    const Record first(0x01), second(0x02);
    ASSERT_EQ(CardWriteWaiting(0, SaveFileName, first.bytes), 0);
    Task* firstTask = CardWriteTask;
    RunFrames(10);
    ASSERT_EQ(CardWriteWaiting(0, SaveFileName, second.bytes), 0);
    EXPECT_EQ(CardWriteTask, firstTask);  // a second request does not replace the first
    RunFrames(52);
    ASSERT_EQ(SaveFile().size(), 0x6000u);
    EXPECT_EQ(SaveFile()[10304 + 100], 0x01);
    ASSERT_NE(CardWriteTask, nullptr);  // the second is now the one queued
    EXPECT_NE(CardWriteTask, firstTask);
    RunFrames(10);
    EXPECT_EQ(SaveFile()[10304 + 100], 0x02);
    EXPECT_EQ(CardWriteTask, nullptr);
    EXPECT_EQ(CardStatus, 0);
}

TEST_F(SaveCardTest, AFailedWaitingWriteRestoresTheCommittedCopyWhenASaveAskedForIt) {
    for (int pending : {1, 0}) {
        std::memset(SaveRecordBackup, 0xB0, kSaveRecordSize);
        std::memset(SaveRecordCommitted, 0xC0, kSaveRecordSize);
        const Record record(1);
        ASSERT_EQ(CardWriteWaiting(0, SaveFileName, record.bytes), 0);
        SaveRestorePending = pending;
        BlockReplacement();
        RunFrames(62);
        EXPECT_EQ(CardStatus, kCardWriteFailed) << pending;
        EXPECT_EQ(CardSlots[0].operation, 0);
        EXPECT_EQ(SaveRecordCommitted[0], pending ? 0xB0 : 0xC0) << pending;
        EXPECT_EQ(SaveRestorePending, 0);
        UnblockReplacement();
        CardStatus = 0;
    }
}

TEST_F(SaveCardTest, AtExitAQueuedWriteIsWrittenAtOnce) {
    const Record first(0x0E), second(0x0F);
    ASSERT_EQ(CardWriteWaiting(0, SaveFileName, first.bytes), 0);
    ASSERT_EQ(CardWriteWaiting(0, SaveFileName, second.bytes), 0);
    RunFrames(3);
    CardWriteFlush();
    const auto file = SaveFile();
    ASSERT_EQ(file.size(), 0x6000u);
    EXPECT_EQ(file[10304 + 100], 0x0F);  // the later request is the newer save
    EXPECT_EQ(CardWriteTask, nullptr);
    EXPECT_EQ(CardStatus, 0);
    CardWriteFlush();  // nothing left: returns at once
}

// A waiting write deleted before its frame (the module's tasks cleared) is
// written then, not dropped: it frees its image and ends the status, with the
// failure code and the committed copy put back when the write fails. Two
// queued writes deleted with their level land in the order asked, the newer
// last.
TEST_F(SaveCardTest, ADeletedWaitingWriteIsWrittenThenFreesItsImageAndEndsTheStatus) {
    struct Row {
        const char* what;
        bool blocked;
        std::uint8_t status;
        int operation;
    } const rows[] = {{"the write fails", true, kCardWriteFailed, 0}, {"written", false, 0, 1}};
    for (const Row& r : rows) {
        std::memset(SaveRecordBackup, 0xB0, kSaveRecordSize);
        std::memset(SaveRecordCommitted, 0xC0, kSaveRecordSize);
        const Record record(0x31);
        ASSERT_EQ(CardWriteWaiting(0, SaveFileName, record.bytes), 0);
        SaveRestorePending = 1;
        if (r.blocked) BlockReplacement();
        RunFrames(5);
        TaskDelete(CardWriteTask);
        EXPECT_EQ(CardWriteTask, nullptr) << r.what;
        EXPECT_EQ(CardStatus, r.status) << r.what;
        EXPECT_EQ(CardSlots[0].operation, r.operation) << r.what;
        EXPECT_EQ(SaveRestorePending, 0) << r.what;
        EXPECT_EQ(SaveRecordCommitted[0], r.blocked ? 0xB0 : 0xC0) << r.what;
        if (r.blocked) {
            EXPECT_TRUE(SaveFile().empty()) << r.what;
            UnblockReplacement();
        } else {
            const auto file = SaveFile();
            ASSERT_EQ(file.size(), 0x6000u) << r.what;
            EXPECT_EQ(file[10304 + 100], 0x31) << r.what;
        }
        CardStatus = 0;
    }
    const Record first(0x41), second(0x42);
    ASSERT_EQ(CardWriteWaiting(0, SaveFileName, first.bytes), 0);
    ASSERT_EQ(CardWriteWaiting(0, SaveFileName, second.bytes), 0);
    TaskDeleteAll();
    EXPECT_EQ(CardWriteTask, nullptr);
    EXPECT_EQ(SaveFile()[10304 + 100], 0x42);
}

TEST_F(SaveCardTest, ReadsTakeTheRecordAndFailuresSetTheReadStatus) {
    const Record record(0x66);
    ASSERT_EQ(CardWriteNow(1, SaveFileName, record.bytes), 0);
    std::uint8_t out[kSaveRecordSize] = {};
    EXPECT_EQ(CardRead(1, SaveFileName, out), 0);
    EXPECT_EQ(out[100], 0x66);
    EXPECT_EQ(CardRead(2, SaveFileName, out), -1);
    CardStatus = 7;
    EXPECT_EQ(CardRead(0, "./resource/gd_PC/SAVEDATA/NONE", out), -1);
    EXPECT_EQ(CardStatus, 7);  // a missing file is not a card error
}

TEST_F(SaveCardTest, SlotWordsAndClosing) {
    CardSlotStatus status{};
    EXPECT_EQ(CardSlotStatusGet(&status, 2), -1);
    EXPECT_EQ(CardStatusResetAll(), 1);
    EXPECT_EQ(CardStatusResetAll(), 0);
    ASSERT_EQ(CardSlotStatusGet(&status, 1), 0);
    EXPECT_EQ(status.present, 1);
    EXPECT_EQ(CardSlotReset(0), kCardSlotResetDone);
    struct Case {
        std::uint8_t before, after;
    };
    const Case cases[] = {{1, 255}, {255, 255}, {2, 254}, {254, 254}, {3, 253}, {253, 253}, {0, 0}, {4, 0}};
    for (const Case& c : cases) {
        CardStatus = c.before;
        CardSlotClose(SaveSlot);
        EXPECT_EQ(CardStatus, c.after) << int(c.before);
    }
    CardStatus = 1;
    CardSlotClose(SaveSlot ^ 1);  // not the save slot: the status stays
    EXPECT_EQ(CardStatus, 1);
}

TEST_F(SaveCardTest, ThePetWorldSaveIsFoundByItsFile) {
    EXPECT_EQ(AL_SaveFileExists(0), 0);
    dir.Write("resource/gd_PC/SAVEDATA/ZENTHRA__ALF", "x");
    EXPECT_EQ(AL_SaveFileExists(0), 1);
    EXPECT_EQ(AL_SaveFileExists(-1), 0);
}

TEST_F(SaveCardTest, TheIndicatorEndsTheWritingStatusAfterOneSecond) {
    QXVTimer* timer = QXVTimer_GetInstance();
    const double savedMs = timer->currentMs;
    // Without the task, showing changes nothing.
    CardIndicatorShow(1);
    EXPECT_EQ(CardStatus, 0);

    CardIndicatorTask = TaskCreate(0, CardIndicatorExec, "CardIndicatorExec");
    CardIndicatorTask->destructor = CardIndicatorDestroy;
    RunFrames(1);
    EXPECT_EQ(CardIndicatorTask->displayLast, CardIndicatorStep);
    const Record record(1);
    timer->currentMs = 5000.0;
    ASSERT_EQ(CardWriteWaiting(0, SaveFileName, record.bytes), 0);
    CardIndicatorStep(CardIndicatorTask);
    EXPECT_EQ(CardIndicatorShowing, 1);
    struct Case {
        double ms;
        std::uint8_t status;
    };
    const Case cases[] = {{5999.0, 1}, {6000.0, 0}};
    for (const Case& c : cases) {
        timer->currentMs = c.ms;
        CardIndicatorStep(CardIndicatorTask);
        EXPECT_EQ(CardStatus, c.status) << c.ms;
    }
    // A failure code set later stays.
    CardStatus = kCardWriteFailed;
    timer->currentMs = 9000.0;
    CardIndicatorStep(CardIndicatorTask);
    EXPECT_EQ(CardStatus, kCardWriteFailed);
    // Idle slots get their first progress word.
    EXPECT_EQ(CardSlots[1].progress1, 1);
    timer->currentMs = savedMs;
}

// A waiting write holds the writing status for a second from its own first
// draw, whatever an earlier request left shown (a request whose write was
// immediate, nothing drawn after it to end its second): ended at once, a
// result waiting on the status left the stage before the file was written.
// An indicator that goes takes what it showed with it.
TEST_F(SaveCardTest, AWaitingWriteHoldsItsStatusForItsOwnSecond) {
    QXVTimer* timer = QXVTimer_GetInstance();
    const double savedMs = timer->currentMs;
    CardIndicatorTask = TaskCreate(0, CardIndicatorExec, "CardIndicatorExec");
    CardIndicatorTask->destructor = CardIndicatorDestroy;
    RunFrames(1);
    timer->currentMs = 1000.0;
    CardRequest(1);
    ASSERT_EQ(CardIndicatorShowing, 1);
    CardStatus = 0;  // its immediate write is done
    timer->currentMs = 9000.0;
    const Record record(1);
    ASSERT_EQ(CardWriteWaiting(0, SaveFileName, record.bytes), 0);
    struct Row {
        double ms;
        std::uint8_t status;
    } const rows[] = {{9000.0, 1}, {9999.0, 1}, {10000.0, 0}};
    for (const Row& r : rows) {
        timer->currentMs = r.ms;
        CardIndicatorStep(CardIndicatorTask);
        EXPECT_EQ(CardStatus, r.status) << r.ms;
    }

    timer->currentMs = 20000.0;
    CardRequest(1);
    ASSERT_EQ(CardIndicatorShowing, 1);
    TaskDelete(CardIndicatorTask);
    EXPECT_EQ(CardIndicatorTask, nullptr);
    EXPECT_EQ(CardIndicatorShowing, 0);
    CardStatus = 0;
    timer->currentMs = savedMs;
}

TEST_F(SaveCardTest, ARequestShowsTheIndicatorWithItsOperation) {
    QXVTimer* timer = QXVTimer_GetInstance();
    const double savedMs = timer->currentMs;
    // Without the indicator task a request changes nothing.
    CardRequest(1);
    EXPECT_EQ(CardStatus, 0);
    EXPECT_EQ(CardIndicatorShowing, 0);

    CardIndicatorTask = TaskCreate(0, CardIndicatorExec, "CardIndicatorExec");
    CardIndicatorTask->destructor = CardIndicatorDestroy;
    RunFrames(1);
    ASSERT_EQ(CardIndicatorTask->displayLast, CardIndicatorStep);
    struct Case {
        int kind;
        std::uint8_t showing; // a read alone does not start the indicator
    };
    const Case cases[] = {{1, 1}, {2, 0}};
    for (const Case& c : cases) {
        CardStatus = 0;
        CardIndicatorShowing = 0;
        CardIndicatorTask->displayLast = CardIndicatorStep;
        timer->currentMs = 5000.0;
        CardRequest(c.kind);
        EXPECT_EQ(CardIndicatorShowing, c.showing) << c.kind;
        // The indicator's texts are remade at the next step.
        EXPECT_EQ(CardIndicatorTask->displayLast, nullptr) << c.kind;
    }
    // A write request holds the writing status until a second has passed.
    CardStatus = 0;
    CardIndicatorShowing = 0;
    timer->currentMs = 7000.0;
    CardRequest(1);
    EXPECT_EQ(CardStatus, 1);
    EXPECT_EQ(CardIndicatorStart, 7000.0);
    timer->currentMs = 7999.0;
    CardRequest(1);
    EXPECT_EQ(CardStatus, 1);
    EXPECT_EQ(CardIndicatorStart, 7000.0);
    timer->currentMs = savedMs;
}

// A save stopped after each step of its replacing write, as a program ended
// at that moment would be: the file on disk is the earlier save or the new
// one, whole, never an empty or cut one; a new file appears only whole. The
// next start removes the unfinished write, the save reads as before, and the
// next write goes through.
namespace stop {
int g_at = -1;
bool At(Magic::IO::ReplaceStep step) { return static_cast<int>(step) == g_at; }
} // namespace stop

TEST_F(SaveCardTest, AWriteStoppedAfterAnyStepLeavesTheOldSaveOrTheNewOneWhole) {
    struct Row {
        const char* what;
        bool earlier; // a save stands before the write
    } const rows[] = {{"a new file", false}, {"over an earlier save", true}};
    const auto record = [](std::uint8_t marker) {
        std::vector<std::uint8_t> r(kSaveRecordSize, 0);
        r[100] = marker;
        return r;
    };
    for (const Row& row : rows) {
        for (int step = 0; step < Magic::IO::kReplaceSteps; ++step) {
            SCOPED_TRACE(std::string(row.what) + ", stopped after step " + std::to_string(step));
            std::filesystem::remove(SavePath());
            if (row.earlier) {
                ASSERT_EQ(CardWriteNow(0, SaveFileName, record(0x11).data()), 0);
            }
            stop::g_at = step;
            Magic::IO::SetReplaceStopHook(stop::At);
            const int result = CardWriteNow(0, SaveFileName, record(0x22).data());
            Magic::IO::SetReplaceStopHook(nullptr);
            EXPECT_EQ(result, -1);
            // On disk: the earlier save or the new one, whole; or, for a new
            // file, nothing until its rename.
            const bool renamed = step >= static_cast<int>(Magic::IO::ReplaceStep::kRenamed);
            if (!row.earlier && !renamed) {
                EXPECT_FALSE(std::filesystem::exists(SavePath()));
            } else {
                const auto file = SaveFile();
                ASSERT_EQ(file.size(), 0x6000u);
                EXPECT_EQ(file[10304 + 100], renamed ? 0x22 : 0x11);
            }
            // The next start: the unfinished write goes, the save reads (or is
            // missing), and a write goes through.
            QXVSaveFolderTidy("./resource/gd_PC/SAVEDATA");
            EXPECT_FALSE(std::filesystem::exists(SavePath() + ".replacing.tmp"));
            std::uint8_t read[kSaveRecordSize] = {};
            const int got = CardRead(0, SaveFileName, read);
            if (!row.earlier && !renamed) {
                EXPECT_EQ(got, -1);
            } else {
                EXPECT_EQ(got, 0);
                EXPECT_EQ(read[100], renamed ? 0x22 : 0x11);
            }
            ASSERT_EQ(CardWriteNow(0, SaveFileName, record(0x33).data()), 0);
            EXPECT_EQ(SaveFile()[10304 + 100], 0x33);
        }
    }
}

// A waiting write makes no file before its frame comes: a program ended while
// it waits leaves no empty save that the file select would call defective.
TEST_F(SaveCardTest, AWaitingWriteStoppedBeforeItsRenameLeavesNoFile) {
    const Record record(0x44);
    ASSERT_EQ(CardWriteWaiting(0, SaveFileName, record.bytes), 0);
    RunFrames(10);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    stop::g_at = static_cast<int>(Magic::IO::ReplaceStep::kClosed);
    Magic::IO::SetReplaceStopHook(stop::At);
    RunFrames(60);
    Magic::IO::SetReplaceStopHook(nullptr);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    EXPECT_EQ(CardStatus, kCardWriteFailed);
}

// Temporaries the start removes are the replacing write's own: other files
// of the save folder stay.
TEST_F(SaveCardTest, TheStartRemovesOnlyUnfinishedWrites) {
    const std::string folder = dir / "resource/gd_PC/SAVEDATA/";
    const auto put = [&](const char* name, std::vector<unsigned char> bytes) {
        dir.Write(std::string("resource/gd_PC/SAVEDATA/") + name, bytes);
    };
    put("ZENTHRA__S03.replacing.tmp", {1, 2, 3});
    put("ZENTHRA__ALF.replacing.tmp", {});
    put("ZENTHRA__S03", {4});
    put("notes.tmp", {5});
    put(".replacing.tmp", {6});
    EXPECT_EQ(QXVSaveFolderTidy("./resource/gd_PC/SAVEDATA"), 2);
    EXPECT_FALSE(std::filesystem::exists(folder + "ZENTHRA__S03.replacing.tmp"));
    EXPECT_FALSE(std::filesystem::exists(folder + "ZENTHRA__ALF.replacing.tmp"));
    EXPECT_TRUE(std::filesystem::exists(folder + "ZENTHRA__S03"));
    EXPECT_TRUE(std::filesystem::exists(folder + "notes.tmp"));
    EXPECT_TRUE(std::filesystem::exists(folder + ".replacing.tmp"));
    EXPECT_EQ(QXVSaveFolderTidy("./resource/gd_PC/SAVEDATA"), 0);
    EXPECT_EQ(QXVSaveFolderTidy("./no/such/folder"), 0);
}

} // namespace
