// The port file layer on a temporary resource tree: data-folder rules, sizes
// rounded to words, whole-file reads through loading jobs, the resource-file
// reader's deferred release, and save files that never lose their old content.
#include "port/qxv_file.h"

#include "engine/Base/Log.h"
#include "engine/IO/Archive.h"
#include "engine/IO/File.h"
#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "port/loading_jobs.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Gives each test its own temporary tree as the base directory, so game paths starting with
// ./resource resolve inside it.
class PortFiles : public ::testing::Test {
protected:
    void SetUp() override {
        platform::fs::SetBaseDirectory(dir.path());
        // The data folder is process-wide state; ".." takes it back to plain gd_PC/ whatever an
        // earlier test selected.
        QXVDataFolderSet("..");
        // Set for each test because the loops over both loading modes end with 0.
        LoadingMode = 1;
    }
    void TearDown() override {
        QXVDataFolderSet("..");
        platform::fs::SetBaseDirectory("");
    }

    // Writes a data file under resource/gd_PC/.
    void Data(const std::string& relative, const Bytes& bytes) { dir.Write("resource/gd_PC/" + relative, bytes); }
    // Returns a path as the game writes it. Checks that look at the disk directly must pass it
    // through Host first.
    std::string Save(const std::string& name) const { return "./resource/gd_PC/SAVEDATA/" + name; }
    std::string Host(const std::string& gamePath) const { return platform::fs::ResolvePath(gamePath); }

    testsupport::TempDir dir;
};

TEST_F(PortFiles, DataFolderIsReplacedNotNested) {
    EXPECT_STREQ(QXVDataFolder(), "gd_PC/");
    EXPECT_EQ(QXVDataFolderSet("a"), 0);
    EXPECT_STREQ(QXVDataFolder(), "gd_PC/a/");
    // Setting "b" while "a" is current gives gd_PC/b/, not gd_PC/a/b/: a new folder replaces the
    // last one.
    EXPECT_EQ(QXVDataFolderSet("b"), 0);
    EXPECT_STREQ(QXVDataFolder(), "gd_PC/b/");
    EXPECT_EQ(QXVDataFolderSet(".."), 0);
    EXPECT_STREQ(QXVDataFolder(), "gd_PC/");
}

TEST_F(PortFiles, ReadsComeFromTheCurrentDataFolder) {
    // The same name exists in both folders with different lengths and contents, so the size and
    // first byte tell which file was read.
    Data("event0/x.bin", {1, 2, 3});
    Data("x.bin", {9});
    unsigned char out[4] = {};
    // -7 is a value no read reports, so a call that forgot to set the size would be noticed.
    int size = -7;
    QXVDataFolderSet("event0");
    EXPECT_EQ(QXVFileReadAsync("x.bin", out, &size), 0);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(out[0], 1);
    QXVDataFolderSet("..");
    EXPECT_EQ(QXVFileReadAsync("x.bin", out, &size), 0);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(out[0], 9);
}

TEST_F(PortFiles, SizesAreRoundedUpToWholeWords) {
    // The reported size is the next multiple of four: 5 bytes give 8 and 1023 give 1024, while 0,
    // 4 and 8 stay as they are.
    const struct {
        std::size_t bytes;
        int reported;
    } cases[] = {{0, 0}, {1, 4}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {1023, 1024}};
    for (const auto& c : cases) {
        Data("f.bin", Bytes(c.bytes, 0xAB));
        int size = -7;
        EXPECT_EQ(QXVFileGetSize("f.bin", &size), 0);
        EXPECT_EQ(size, c.reported) << c.bytes << " bytes";
    }
    // The size pointer may be null; the call then just tells whether the file is there.
    EXPECT_EQ(QXVFileGetSize("f.bin", nullptr), 0);
}

TEST_F(PortFiles, AFiveByteFileReadsFiveBytesAndNoMore) {
    Data("five.bin", {1, 2, 3, 4, 5});
    int aligned = 0;
    ASSERT_EQ(QXVFileGetSize("five.bin", &aligned), 0);
    // The rounded size is for making room, not for the length of the data: the read below reports
    // 5, not 8.
    EXPECT_EQ(aligned, 8);

    // Both loading modes must give the same result, and the data is checked right after the call,
    // so the read has to be complete when it returns.
    for (int mode : {1, 0}) {
        LoadingMode = mode;
        unsigned char out[8];
        // The filler shows which bytes were written. The last three must keep it, as rounding the
        // size must not lead to padding being written.
        std::fill(std::begin(out), std::end(out), 0xEE);
        int size = 0;
        EXPECT_EQ(QXVFileReadAsync("five.bin", out, &size), 0);
        EXPECT_EQ(size, 5);
        EXPECT_EQ(Bytes(out, out + 8), (Bytes{1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE})) << "loading mode " << mode;
    }
}

// A file that grew after its size was taken (replaced on disk between the
// size call and the read) must not run past the room its caller made.
TEST_F(PortFiles, AReadNeverRunsPastTheRoomItsCallerStated) {
    Data("grown.bin", {1, 2, 3, 4, 5});
    struct Row {
        // Room in the destination, in bytes. The file has 5, so 4 is refused as a whole instead of
        // being filled with the first four bytes.
        std::size_t capacity;
        int status;
        int size;
        Bytes out;
    };
    const Row rows[] = {
        {4, -1, 0, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},        // one byte short: refused, nothing written
        {5, 0, 5, {1, 2, 3, 4, 5, 0xEE}},                        // exactly the file
        {kQXVWholeFile, 0, 5, {1, 2, 3, 4, 5, 0xEE}},            // unstated room: the caller vouches
    };
    for (const Row& row : rows) {
        for (int mode : {1, 0}) {
            LoadingMode = mode;
            unsigned char out[6];
            std::fill(std::begin(out), std::end(out), 0xEE);
            // Starts at -7 so the refused row proves that the size is set to 0, not left alone.
            int size = -7;
            EXPECT_EQ(QXVFileReadAsync("grown.bin", out, &size, row.capacity), row.status) << row.capacity;
            EXPECT_EQ(size, row.size) << row.capacity;
            EXPECT_EQ(Bytes(out, out + 6), row.out) << "capacity " << row.capacity << ", loading mode " << mode;
        }
    }
    // The resource reader keeps the same limit but answers with a bool, and its size is asked for
    // separately.
    QXVResourceFile reader;
    unsigned char out[6];
    std::fill(std::begin(out), std::end(out), 0xEE);
    EXPECT_FALSE(reader.ReadInto(out, "gd_PC/grown.bin", 4));
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_TRUE(reader.ReadInto(out, "gd_PC/grown.bin", 5));
    EXPECT_EQ(reader.GetSize(), 5);
}

TEST_F(PortFiles, NamesMatchWithoutRegardToCaseOrSeparator) {
    Data("Stage01/Land.BIN", {7, 7});
    unsigned char out[2] = {};
    int size = 0;
    // The stored name differs in case and the request uses a backslash, so the lookup must find
    // the real entry even on a file system that tells case apart.
    EXPECT_EQ(QXVFileReadAsync("STAGE01\\land.bin", out, &size), 0);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(QXVFileGetSize("stage01/LAND.bin", &size), 0);
}

TEST_F(PortFiles, AnEmptyFileCountsAsAFailedRead) {
    Data("empty.bin", {});
    unsigned char out[1] = {0xEE};
    int size = -7;
    // The status is the same as for a missing file. QXVFileGetSize can tell them apart: it
    // succeeds with 0 for an empty file and fails for an absent one.
    EXPECT_EQ(QXVFileReadAsync("empty.bin", out, &size), -1);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(out[0], 0xEE);
}

TEST_F(PortFiles, MissingDataFiles) {
    unsigned char out[1] = {0xEE};
    int size = 123;
    // The two calls treat the output differently on failure: the size query leaves 123 in place,
    // while the read below sets it to 0.
    EXPECT_EQ(QXVFileGetSize("absent.bin", &size), -1);
    EXPECT_EQ(size, 123) << "the output is untouched";
    EXPECT_EQ(QXVFileReadAsync("absent.bin", out, &size), -1);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(QXVFileReadAsync("absent.bin", out, nullptr), -1);

    // A folder is no file.
    Data("folder/inner.bin", {1});
    EXPECT_EQ(QXVFileGetSize("folder", &size), -1);
}

TEST_F(PortFiles, EngineLevelCalls) {
    Data("keep.bin", {1});
    // These calls take the whole game path from ./resource, not a name relative to the current
    // data folder.
    EXPECT_TRUE(QXVFileExists("./resource/gd_PC/keep.bin"));
    EXPECT_TRUE(QXVFileExists(".\\RESOURCE\\gd_pc\\KEEP.bin"));
    EXPECT_FALSE(QXVFileExists("./resource/gd_PC/none.bin"));

    Magic::IO::File file;
    EXPECT_TRUE(QXVFileOpenMode(&file, ".\\resource\\gd_PC\\new.bin", Magic::IO::File::kReadWriteNew));
    // Closed before the checks, as the same object is used for the next opens and the file is
    // deleted further down.
    file.Close();
    EXPECT_TRUE(std::filesystem::exists(dir / "resource/gd_PC/new.bin"));
    EXPECT_FALSE(QXVFileOpenMode(&file, "./resource/gd_PC/none.bin", Magic::IO::File::kRead));
    // keep.bin exists, so the refusal can come only from the mode.
    EXPECT_FALSE(QXVFileOpenMode(&file, "./resource/gd_PC/keep.bin", 9)) << "unknown mode";

    EXPECT_TRUE(QXVFileDelete("./resource/gd_PC/new.bin"));
    EXPECT_FALSE(QXVFileDelete("./resource/gd_PC/new.bin"));
}

TEST_F(PortFiles, StringToLowerKeepsBytesOutsideTheAsciiLetters) {
    EXPECT_EQ(QXVStringToLower("\\QXV\\TipsK1.PAK"), "\\qxv\\tipsk1.pak");
    // The byte 0xC4 lies outside ASCII and must pass through as it is, along with the digit and
    // the underscore.
    EXPECT_EQ(QXVStringToLower("A\xC4z9_"), "a\xC4z9_");
    EXPECT_EQ(QXVStringToLower(""), "");
}

TEST_F(PortFiles, ResourceReaderOwnedBuffersOutliveItByTheReleaseDelay) {
    Data("a.bin", {1, 2, 3});
    Data("b.bin", {4, 5});
    DeferredReleaseTick(1);
    // Later counts are compared with this one, so buffers already waiting on the shared list do
    // not disturb the test.
    const std::size_t pending = DeferredReleasePending();
    {
        QXVResourceFile reader;
        ASSERT_TRUE(reader.Read("gd_PC/a.bin"));
        EXPECT_EQ(reader.GetSize(), 3);
        // Kept across the next read to show that the old buffer is still valid after the reader
        // has moved on to another file.
        const auto* a = static_cast<const unsigned char*>(reader.GetBuffer());
        EXPECT_EQ(Bytes(a, a + 3), (Bytes{1, 2, 3}));

        // Reading again gives the reader a new buffer and hands the first to the release list,
        // instead of freeing it while someone may still use it.
        ASSERT_TRUE(reader.Read("gd_PC/b.bin"));
        EXPECT_EQ(reader.GetSize(), 2);
        EXPECT_EQ(DeferredReleasePending(), pending + 1) << "the first buffer waits on the release list";
        EXPECT_EQ(a[0], 1) << "and stays readable meanwhile";

        // The open fails before the current buffer is given up, so the reader still holds b.bin.
        EXPECT_FALSE(reader.Read("gd_PC/none.bin"));
        EXPECT_EQ(reader.GetSize(), 2) << "a failed open changes nothing";
        EXPECT_NE(reader.GetBuffer(), nullptr);
    }
    // Leaving the scope destroyed the reader, which put its second buffer on the list as well: one
    // from the second read plus one from the destructor.
    EXPECT_EQ(DeferredReleasePending(), pending + 2);
    // Ten ticks are enough for both buffers to be released, which brings the count back to where
    // it started.
    for (int i = 0; i < 10; ++i) DeferredReleaseTick(0);
    EXPECT_EQ(DeferredReleasePending(), pending);
}

TEST_F(PortFiles, ResourceReaderReadInto) {
    Data("c.bin", {8, 9});
    QXVResourceFile reader;
    unsigned char out[3] = {0, 0, 0xEE};
    ASSERT_TRUE(reader.ReadInto(out, "gd_PC\\c.bin"));
    EXPECT_EQ(reader.GetSize(), 2);
    EXPECT_EQ(Bytes(out, out + 3), (Bytes{8, 9, 0xEE}));
    // Data read into the caller's memory stays the caller's; the reader has no buffer of its own
    // to offer or to release later.
    EXPECT_EQ(reader.GetBuffer(), nullptr);
    EXPECT_FALSE(reader.ReadInto(out, "gd_PC/none.bin"));
    EXPECT_FALSE(reader.ReadInto(nullptr, "gd_PC/c.bin")) << "no destination for a non-empty file";
}

TEST_F(PortFiles, SaveWriteReplacesTheWholeFile) {
    std::filesystem::create_directories(dir / "resource/gd_PC/SAVEDATA");
    const std::string path = Save("ZENTHRA__S01");
    // The long save is written first. If the second write reused the file without cutting it, 97
    // old bytes would follow the three new ones.
    const Bytes big(100, 0x11);
    const Bytes small{1, 2, 3};
    EXPECT_EQ(QXVSaveFileWrite(path.c_str(), big.data(), 100), 0);
    EXPECT_EQ(QXVSaveFileWrite(path.c_str(), small.data(), 3), 0);
    EXPECT_EQ(testsupport::ReadFile(Host(path)), small);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "resource/gd_PC/SAVEDATA"),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left behind";

    // Five bytes are asked of a three-byte file. The status is still 0 and the last byte keeps its
    // filler, so a caller cannot learn from the status that the save was short.
    unsigned char out[5] = {0, 0, 0, 0, 0xEE};
    EXPECT_EQ(QXVSaveFileRead(path.c_str(), out, 5), 0) << "a short read is not an error";
    EXPECT_EQ(Bytes(out, out + 5), (Bytes{1, 2, 3, 0, 0xEE}));
}

TEST_F(PortFiles, AFailedSaveWriteKeepsTheOldSave) {
    std::filesystem::create_directories(dir / "resource/gd_PC/SAVEDATA");
    const std::string path = Save("ZENTHRA__S02");
    const Bytes old{5, 5, 5};
    ASSERT_EQ(QXVSaveFileWrite(path.c_str(), old.data(), 3), 0);
    // Bad arguments, a null source with a length or a negative length, are refused before the
    // existing save is touched.
    EXPECT_EQ(QXVSaveFileWrite(path.c_str(), nullptr, 8), -4);
    EXPECT_EQ(QXVSaveFileWrite(path.c_str(), old.data(), -1), -4);
    EXPECT_EQ(testsupport::ReadFile(Host(path)), old);

    // Writing does not create missing folders; the caller has to have made the save folder first.
    const std::string noFolder = "./resource/gd_PC/NOFOLDER/ZENTHRA__S01";
    EXPECT_EQ(QXVSaveFileWrite(noFolder.c_str(), old.data(), 3), -4);
}

// The layer's print and the save files' failures reach the engine log: the
// print as one trace line (the game's line ends and blank lines dropped, its
// Windows paths with forward slashes), a failed write as an error naming
// the file.
TEST_F(PortFiles, ThePrintAndFailedSaveWritesReachTheLog) {
    using Magic::Base::LogCount;
    // The log counts run for the whole process, so the test compares differences, not totals.
    const int traces = LogCount(Magic::Base::kLogTrace);
    testing::internal::CaptureStderr();
    QXVLog("Read pak file: %s\n", ".\\resource\\gd_pc\\prs\\cart.pak");
    // Adds no line: with the print above, the trace count goes up by one, not two.
    QXVLog("\n");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(LogCount(Magic::Base::kLogTrace) - traces, 1);
    // The line ends in one newline although the message brought its own, and the backslashes have
    // become forward slashes.
    EXPECT_NE(printed.find("Read pak file: ./resource/gd_pc/prs/cart.pak\n"), std::string::npos) << printed;

    const int errors = LogCount(Magic::Base::kLogError);
    const Bytes bytes{1, 2, 3};
    testing::internal::CaptureStderr();
    EXPECT_EQ(QXVSaveFileWrite("./resource/gd_PC/NOFOLDER/ZENTHRA__S04", bytes.data(), 3), -4);
    const std::string failed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(LogCount(Magic::Base::kLogError) - errors, 1);
    EXPECT_NE(failed.find("save error : ./resource/gd_PC/NOFOLDER/ZENTHRA__S04 not written"), std::string::npos)
        << failed;
}

// Whether a new save could be made, asked without making it.
TEST_F(PortFiles, ASaveFileIsCreatableWhereItsFolderTakesFiles) {
    std::filesystem::create_directories(dir / "resource/gd_PC/SAVEDATA");
    // 99 is neither success nor -4, so finding 0 afterwards proves that the call set the status
    // itself.
    QXVSaveLastStatus = 99;
    EXPECT_EQ(QXVSaveFileCreatable(Save("ZENTHRA__S05").c_str()), 0);
    EXPECT_EQ(QXVSaveLastStatus, 0);
    EXPECT_FALSE(std::filesystem::exists(Host(Save("ZENTHRA__S05")))) << "asked, not made";
    EXPECT_EQ(QXVSaveFileCreatable("./resource/gd_PC/NOFOLDER/X"), -4);
    EXPECT_EQ(QXVSaveLastStatus, -4);
    dir.Write("resource/gd_PC/AFILE", Bytes{1});
    EXPECT_EQ(QXVSaveFileCreatable("./resource/gd_PC/AFILE/X"), -4) << "a file is no folder";
    EXPECT_EQ(QXVSaveFileCreatable(nullptr), -4);
}

TEST_F(PortFiles, SaveCreateExistsAndDelete) {
    std::filesystem::create_directories(dir / "resource/gd_PC/SAVEDATA");
    const std::string path = Save("ZENTHRA__S03");

    // The save is absent here. The last status must match the returned value, for failures as well
    // as successes.
    EXPECT_EQ(QXVSaveFileExists(path.c_str()), -4);
    EXPECT_EQ(QXVSaveLastStatus, -4);
    unsigned char out[1] = {0xEE};
    EXPECT_EQ(QXVSaveFileRead(path.c_str(), out, 1), -4);

    EXPECT_EQ(QXVSaveFileCreate(path.c_str()), 0);
    EXPECT_EQ(QXVSaveLastStatus, 0);
    // A newly created save is an empty file, already there on disk before the first write.
    EXPECT_TRUE(testsupport::ReadFile(Host(path)).empty());

    const Bytes kept{1, 2, 3, 4};
    ASSERT_EQ(QXVSaveFileWrite(path.c_str(), kept.data(), 4), 0);
    QXVSaveLastStatus = 99;
    // Creating must not empty a save that is already there; the four bytes written above have to
    // survive.
    EXPECT_EQ(QXVSaveFileCreate(path.c_str()), 0) << "creating an existing save keeps it";
    EXPECT_EQ(QXVSaveLastStatus, 0);
    EXPECT_EQ(testsupport::ReadFile(Host(path)), kept);

    EXPECT_EQ(QXVSaveFileExists(path.c_str()), 0);
    EXPECT_EQ(QXVSaveFileDelete(path.c_str()), 0);
    EXPECT_EQ(QXVSaveLastStatus, 0);
    // The first delete removed the file, so a second one reports failure instead of passing
    // quietly.
    EXPECT_EQ(QXVSaveFileDelete(path.c_str()), -4);
    EXPECT_EQ(QXVSaveLastStatus, -4);
    EXPECT_EQ(QXVSaveFileCreate("./resource/gd_PC/NOFOLDER/X"), -4);
    EXPECT_EQ(QXVSaveLastStatus, -4);
}

TEST_F(PortFiles, ArchiveOpenJobRunsInALoadingJob) {
    // Write returns the path of the file it made, which becomes the single member of the pack.
    const std::string member = dir.Write("src/tips1/tips.dds", "DDS picture");
    std::filesystem::create_directories(dir / "resource/gd_PC/QXV");
    {
        // The writer lives in its own scope, so it is gone before the pack is opened for reading.
        Magic::IO::Archive writer;
        ASSERT_TRUE(writer.AddFile(member.c_str()));
        ASSERT_TRUE(writer.Save((dir / "resource/gd_PC/QXV/tips1.pak").c_str()));
    }
    Magic::IO::Archive archive;
    bool opened = false;
    // The record only points at the archive and the flag, both locals here, so they must outlive
    // the job.
    QXVArchiveOpenRecord job{&archive, "./resource/gd_PC/QXV/tips1.pak", &opened};
    // The flag is read straight after the call, so the job must have finished by the time it
    // returns.
    QXV_AsynDoWithNowLoading(QXVArchiveOpenJob, &job);
    EXPECT_TRUE(opened);
    ASSERT_NE(archive.GetDirectory(), nullptr);
    EXPECT_EQ(archive.GetDirectory()->GetEntryCount(), 1);

    // The same record is used again. Since opened is still true from before, a false afterwards
    // proves that the job also writes its answer on failure.
    job.path = "./resource/gd_PC/QXV/none.pak";
    QXV_AsynDoWithCurrentFrame(QXVArchiveOpenJob, &job);
    EXPECT_FALSE(opened);
    job.result = nullptr;
    QXV_AsynDoWithNowLoading(QXVArchiveOpenJob, &job);  // no answer wanted
}

} // namespace
