// The file object in each open mode, the memory buffer, whole-file loading and
// the replace-by-rename writer.
#include "engine/IO/File.h"
#include "engine/IO/FileLoader.h"
#include "engine/IO/MemoryBuffer.h"
#include "tests/engine/game_folder.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using Magic::IO::File;
using Magic::IO::FileLoader;
using Magic::IO::MemoryBuffer;

namespace {
// Takes a path of the host system and reads it without the File class, so what is on disk is
// checked independently of the code under test.
std::string Text(const std::string& hostPath) {
    const auto bytes = testsupport::ReadFile(hostPath);
    return std::string(bytes.begin(), bytes.end());
}

// Reads from the current position and returns at most 64 characters. A failed read leaves `got` at
// 0 and gives an empty string, which is what the write-only mode relies on.
std::string ReadAll(File& file) {
    std::string out(64, '\0');
    std::size_t got = 0;
    file.Read(out.data(), out.size(), &got);
    out.resize(got);
    return out;
}
} // namespace

using EngineFile = GameFolderTest;

TEST_F(EngineFile, ModesByNumber) {
    struct Case {
        int mode;
        bool opens;
        const char* readBack; // after writing "new" and rewinding
        const char* onDisk;
    } cases[] = {
        {0, true, "new", "new"},          // wb+
        {1, true, "old!", "old!"},        // rb: the write moves nothing
        {2, true, "", "new"},             // wb: nothing to read back
        {3, true, "old!new", "old!new"},  // ab+: keeps the content, writes at the end
        {4, true, "new!", "new!"},        // rb+: overwrites in place
        {5, false, "", "old!"},
        {-1, false, "", "old!"},
    };
    for (const Case& c : cases) {
        // Restores "old!" for each mode, since the round before may have truncated or changed the
        // file.
        const std::string host = dir.Write("Data/Mode.bin", "old!");
        File file;
        ASSERT_EQ(file.Open(".\\DATA\\mode.BIN", c.mode), c.opens) << c.mode;
        // The path is stored as the caller spelled it, even when the mode is refused.
        EXPECT_EQ(file.GetPath(), ".\\DATA\\mode.BIN");
        // A value no case expects, so a count of 0 must really have been set by Write.
        std::size_t written = 99;
        // Success means that the file was open, not that bytes were written: mode 1 returns true
        // with a count of 0.
        EXPECT_EQ(file.Write("new", 3, &written), c.opens);
        if (c.opens) {
            EXPECT_EQ(written, c.mode == 1 ? 0u : 3u) << c.mode;
            // Moving the position is required as well as useful: C streams opened for update need
            // it between writing and reading.
            EXPECT_TRUE(file.Rewind());
            EXPECT_EQ(ReadAll(file), c.readBack) << c.mode;
        }
        // Closing flushes what is still buffered; the disk content is compared after that.
        file.Close();
        EXPECT_EQ(Text(host), c.onDisk) << c.mode;
    }
}

TEST_F(EngineFile, ReadModesNeedAnExistingFileWriteModesCreateOne) {
    for (int mode : {1, 4}) {
        File file;
        EXPECT_FALSE(file.Open("missing.bin", mode)) << mode;
    }
    for (int mode : {0, 2, 3}) {
        // A separate name for each mode, so none of them finds a file that an earlier one created.
        const std::string name = "new" + std::to_string(mode) + ".bin";
        File file;
        EXPECT_TRUE(file.Open(name, mode)) << mode;
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << mode;
    }
}

TEST_F(EngineFile, ClosedFileAnswers) {
    File file;
    // A closed file reports the largest size_t, so callers must test for kInvalidSize before using
    // the size as a length.
    EXPECT_EQ(file.GetSize(), File::kInvalidSize);
    EXPECT_EQ(file.GetSize(), static_cast<std::size_t>(-1));
    char buf[4];
    std::size_t count = 7;
    EXPECT_FALSE(file.Read(buf, 4, &count));
    EXPECT_FALSE(file.Write(buf, 4, &count));
    // A closed file counts as being at its end, so a loop that reads until AtEnd stops at once.
    EXPECT_TRUE(file.AtEnd());
    EXPECT_FALSE(file.Rewind());
    EXPECT_FALSE(file.Close());

    // A failed open leaves the file closed with the path stored.
    EXPECT_FALSE(file.Open("nowhere/x.bin", File::kRead));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetPath(), "nowhere/x.bin");
}

TEST_F(EngineFile, SizeKeepsThePositionAndShortReadsStillSucceed) {
    dir.Write("s.bin", "0123456789");
    File file;
    ASSERT_TRUE(file.Open("s.bin", File::kRead));
    char buf[16] = {};
    std::size_t got = 0;
    ASSERT_TRUE(file.Read(buf, 4, &got));
    // Asking for the size must leave the position at 4: the next read gets the remaining 10 - 4 =
    // 6 bytes, beginning with '4'.
    EXPECT_EQ(file.GetSize(), 10u);
    ASSERT_TRUE(file.Read(buf, 16, &got)); // short read: still true
    EXPECT_EQ(got, 6u);
    EXPECT_EQ(std::string(buf, got), "456789");
    EXPECT_TRUE(file.AtEnd());
    EXPECT_TRUE(file.Close());
}

TEST_F(EngineFile, FoldersDoNotOpenAsFiles) {
    std::filesystem::create_directories(dir / "folder");
    File file;
    // On Linux fopen can open a folder for reading and fail just at the first read, so the refusal
    // has to come at the open.
    EXPECT_FALSE(file.Open("folder", File::kRead));
    EXPECT_FALSE(File::Exists("folder"));
}

TEST_F(EngineFile, ExistsAndDelete) {
    dir.Write("Gone.txt", "x");
    EXPECT_TRUE(File::Exists("gone.TXT"));
    EXPECT_TRUE(File::Delete("GONE.txt"));
    EXPECT_FALSE(File::Exists("gone.txt"));
    EXPECT_FALSE(File::Delete("gone.txt"));
}

TEST_F(EngineFile, ReplacingWriteLeavesNoTemporaryAndKeepsOldContentOnFailure) {
    const std::string host = dir.Write("save.bin", "old");
    // The name differs in case from the file on disk, and that file must be replaced, not joined
    // by a second one.
    ASSERT_TRUE(Magic::IO::WriteFileReplacing("SAVE.BIN", "newer", 5));
    EXPECT_EQ(Text(host), "newer");
    EXPECT_FALSE(std::filesystem::exists(host + ".replacing.tmp"));

    // A target that cannot be replaced (a folder) fails without leftovers.
    std::filesystem::create_directories(dir / "taken");
    EXPECT_FALSE(Magic::IO::WriteFileReplacing("taken", "x", 1));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
    EXPECT_FALSE(std::filesystem::exists(dir / "taken.replacing.tmp"));
    // No folder for the temporary: nothing is written.
    EXPECT_FALSE(Magic::IO::WriteFileReplacing("no/such/folder/x.bin", "x", 1));
}

TEST(EngineMemoryBuffer, GrowsByHalfAgainAndReadsWithinWhatWasWritten) {
    MemoryBuffer buffer;
    // A small request is rounded up to 512 bytes, so the first few appends do not reallocate.
    ASSERT_TRUE(buffer.Reserve(10));
    EXPECT_EQ(buffer.GetCapacity(), 512u);
    EXPECT_TRUE(buffer.Advance(512));
    EXPECT_FALSE(buffer.Advance(1)); // past the capacity: refused
    EXPECT_EQ(buffer.GetSize(), 512u);
    ASSERT_TRUE(buffer.Reserve(0));
    EXPECT_EQ(buffer.GetCapacity(), 512u);
    // The buffer is full at 512, so 513 bytes are needed; 513 plus half of it, rounded down to
    // 256, gives 769.
    ASSERT_TRUE(buffer.Reserve(1));
    EXPECT_EQ(buffer.GetCapacity(), 769u);

    MemoryBuffer small;
    ASSERT_TRUE(small.Reserve(3));
    // Bytes are written at End first and counted by Advance afterwards; space must be reserved
    // before either.
    std::memcpy(small.End(), "abc", 3);
    small.Advance(3);
    char out[8] = {};
    std::size_t count = 0;
    EXPECT_FALSE(small.Read(out, 0, &count));
    EXPECT_TRUE(small.Read(out, 2, &count));
    EXPECT_EQ(count, 2u);
    // Unlike File::Read, a short read returns false here, but it still delivers the remaining byte
    // and sets the count.
    EXPECT_FALSE(small.Read(out, 5, &count)); // only one byte remains
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(out[0], 'c');
    EXPECT_FALSE(small.Read(out, 1, &count));
    EXPECT_EQ(count, 0u);
}

using EngineFileLoader = GameFolderTest;

TEST_F(EngineFileLoader, LoadsWholeFilesAndEmptyOnes) {
    FileLoader loader;
    EXPECT_FALSE(loader.Load(""));
    EXPECT_FALSE(loader.Load("missing.bin"));

    dir.Write("empty.bin", "");
    // An empty file loads successfully with size 0 and a buffer that is not null, which sets it
    // apart from a failed load.
    ASSERT_TRUE(loader.Load("EMPTY.bin"));
    EXPECT_EQ(loader.GetSize(), 0u);
    ASSERT_NE(loader.GetBuffer(), nullptr);

    dir.Write("data.bin", "hello");
    ASSERT_TRUE(loader.Load("data.bin"));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(loader.GetData()), loader.GetSize()), "hello");
    loader.Reset();
    EXPECT_EQ(loader.GetData(), nullptr);
    EXPECT_EQ(loader.GetSize(), 0u);
    EXPECT_TRUE(loader.GetPath().empty());
}

namespace {
std::vector<std::size_t> g_progress;
std::size_t g_stopAt = 0;
bool RecordProgress(const std::string&, int phase, std::size_t loaded, std::size_t total) {
    EXPECT_EQ(phase, 1);
    EXPECT_EQ(total, 1000u);
    g_progress.push_back(loaded);
    // The current call is already recorded, so a limit of 2 lets the first call continue and makes
    // the second return false.
    return g_progress.size() < g_stopAt;
}
} // namespace

TEST_F(EngineFileLoader, ChunkedLoadReportsProgressAndMayBeStopped) {
    std::vector<unsigned char> bytes(1000);
    // The pattern repeats every 256 bytes, which does not divide the chunk of 300. A chunk in the
    // wrong place shows: byte 300 is 2100 mod 256 = 52, not 0.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
    dir.Write("big.bin", bytes);

    FileLoader loader;
    loader.SetChunkSize(300);
    loader.SetProgressCallback(RecordProgress);
    g_progress.clear();
    g_stopAt = 100;
    ASSERT_TRUE(loader.Load("big.bin"));
    // The callback runs before each read with the bytes loaded so far. The fourth read brings the
    // last 100 bytes, and no call follows at 1000.
    EXPECT_EQ(g_progress, (std::vector<std::size_t>{0, 300, 600, 900}));
    EXPECT_EQ(std::vector<unsigned char>(loader.GetData(), loader.GetData() + loader.GetSize()), bytes);

    g_progress.clear();
    g_stopAt = 2; // stop before the second read: what was read stays
    // A stopped load reports failure, yet the first chunk of 300 bytes stays in the loader, so the
    // result and not the size tells whether the file is complete.
    EXPECT_FALSE(loader.Load("big.bin"));
    EXPECT_EQ(loader.GetSize(), 300u);
}

// A crash mid-save leaves the writer's temporary behind; the first save into
// the folder sweeps such leftovers, and only the writer's own.
TEST_F(EngineFile, TheFirstReplacingWriteIntoAFolderRemovesStaleTemporaries) {
    const std::string stale = dir.Write("Save/game.sav.replacing.tmp", std::string(64, 'x'));
    const std::string staleOther = dir.Write("Save/options.ini.replacing.tmp", "half");
    // Each of these misses one condition: the full ".replacing.tmp" ending, a file name in front
    // of it, or lying directly in the folder being saved to.
    const std::string notOurs[] = {dir.Write("Save/notes.tmp", "keep"), dir.Write("Save/game.sav.tmp", "keep"),
                                   dir.Write("Save/.replacing.tmp", "keep"),
                                   dir.Write("Save/inner/deep.bin.replacing.tmp", "keep")};
    const std::string elsewhere = dir.Write("Other/x.bin.replacing.tmp", "keep");
    // The sweep covers the target's own folder and goes beyond the target: options.ini's leftover
    // disappears although record.bin is being written.
    ASSERT_TRUE(Magic::IO::WriteFileReplacing("Save\\record.bin", "new", 3));
    EXPECT_EQ(Text(dir / "Save/record.bin"), "new");
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_FALSE(std::filesystem::exists(staleOther));
    for (const std::string& path : notOurs) EXPECT_EQ(Text(path), "keep") << path;
    EXPECT_TRUE(std::filesystem::exists(elsewhere)); // a folder not yet used is left alone
}
