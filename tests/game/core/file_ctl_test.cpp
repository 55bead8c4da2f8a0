// The game's file loaders on files in a temporary resource folder: plain and
// PRS files, the room each loader reads into, damaged streams, and conversion
// marks of reloaded buffers.
#include "src/core/file_ctl.h"

#include "src/core/swap_once.h"
#include "tests/game/file_fixture.h"
#include "tools/demodata/prs_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using demodata::Bytes;
using demodata::PrsCompress;

namespace {

// Writes small files into the fixture's folder and runs them through the loaders that return a new
// block and those that fill a caller's buffer. Blocks are checked by contents, padding and mark.
// Buffers are mostly wrapped in Guarded, so that writing past the given room shows up even when
// the loader reports failure. The last test ties the loaders to SwapOnce32, whose marks must not
// outlive the data they describe.
class FileCtlTest : public FileFixture {};

// A buffer with guard bytes after its usable part.
struct Guarded {
    // The usable part starts as 0xCD as well, which lets a test see that a refused read left it
    // untouched.
    explicit Guarded(std::size_t n) : bytes(n + 64, 0xCD), size(n) {}
    unsigned char* data() { return bytes.data(); }
    // Checks only the 64 bytes behind the usable part; what a loader wrote inside its room does
    // not matter here.
    bool Intact() const {
        for (std::size_t i = size; i < bytes.size(); ++i)
            if (bytes[i] != 0xCD) return false;
        return true;
    }
    Bytes bytes;
    // The room to pass to a loader, 64 less than bytes.size().
    std::size_t size;
};

} // namespace

// --- Plain files ---

TEST_F(FileCtlTest, ReadToBufferChecksTheFileAgainstTheBuffer) {
    Put("five.bin", Pattern(5));
    Put("big.bin", Pattern(100));
    Put("empty.bin", {});
    struct Case {
        const char* name;
        std::size_t capacity;
        int result, read;
    } cases[] = {
        {"five.bin", 8, 0, 5},
        {"big.bin", 100, 0, 100},
        {"big.bin", 99, -1, 0}, // one byte short: nothing is read
        {"missing.bin", 64, -1, 0},
        {"empty.bin", 64, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " into " + std::to_string(c.capacity));
        Guarded buf(c.capacity);
        // A value no loader would report, so the failing cases prove that the count is set to 0.
        int read = -7;
        EXPECT_EQ(FileReadToBuffer(c.name, buf.data(), c.capacity, &read), c.result);
        EXPECT_EQ(read, c.read);
        EXPECT_TRUE(buf.Intact());
        if (c.result == 0) EXPECT_EQ(Bytes(buf.data(), buf.data() + read), Pattern(static_cast<std::size_t>(read)));
        else EXPECT_TRUE(buf.bytes[0] == 0xCD);
    }
}

TEST_F(FileCtlTest, LoadGivesAPaddedTaggedBlock) {
    Put("seven.bin", Pattern(7));
    auto* block = static_cast<unsigned char*>(Keep(FileLoad("seven.bin")));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(MemBlockMark(block), kBlockMarkLive);
    EXPECT_EQ(Bytes(block, block + 7), Pattern(7));
    EXPECT_EQ(block[7], 0); // padded to whole words
    EXPECT_EQ(FileLoad("missing.bin"), nullptr);

    // Four bytes more than the scratch area holds, so the load must be refused.
    Put("huge.bin", Bytes(kFileScratchSize + 4, 1));
    EXPECT_EQ(FileLoad("huge.bin"), nullptr);

    void* freed = FileLoad("seven.bin");
    FileFree(freed);
    // FileFree changes the block's mark; the pointer was not given to Keep, so the block is
    // released only here.
    EXPECT_EQ(MemBlockMark(freed), kBlockMarkFreed);
}

// --- PRS files ---

TEST_F(FileCtlTest, PrsLoadsExpandIntoABlockOrABuffer) {
    // 3001 is one more than a multiple of 4, which gives the longest padding, three bytes.
    const Bytes data = Pattern(3001);
    Put("data.prs", PrsCompress(data));
    auto* block = static_cast<unsigned char*>(Keep(FileLoadPrs("data.prs")));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Bytes(block, block + data.size()), data);
    EXPECT_TRUE(AllZero(block + data.size(), 3)); // rounded up to 3004

    // Exactly as large as the data: unlike the block, a caller's buffer has no room for padding,
    // and writing any would break the guard.
    Guarded buf(data.size());
    EXPECT_EQ(FileLoadPrsInto("data.prs", buf.data(), buf.size), 0);
    EXPECT_EQ(Bytes(buf.data(), buf.data() + data.size()), data);
    EXPECT_TRUE(buf.Intact());

    EXPECT_EQ(FileLoadPrs("missing.prs"), nullptr);
    EXPECT_EQ(FileLoadPrsInto("missing.prs", buf.data(), buf.size), -1);
}

TEST_F(FileCtlTest, DamagedOrOversizedStreamsFailWithoutWritingPastTheirRoom) {
    const Bytes data = Pattern(2000);
    const Bytes stream = PrsCompress(data);
    demodata::PrsWriter hostile;
    hostile.Literal('a');
    // Only one byte has been output, so going back 4000 would start 3999 bytes before the output.
    hostile.LongCopyCounted(4000, 256); // reaches before the output start
    hostile.End();
    Put("truncated.prs", Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(stream.size() / 2)));
    Put("hostile.prs", hostile.bytes());
    Put("data.prs", stream);
    // Expands to more than the scratch area can hold below the stream.
    Put("bomb.prs", PrsCompress(Bytes(kFileScratchSize, 0)));

    for (const char* name : {"truncated.prs", "hostile.prs", "bomb.prs"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FileLoadPrs(name), nullptr);
        // 4096 bytes would hold the 2000 of the truncated file's data, so that case fails because
        // of its stream and not for lack of room.
        Guarded buf(4096);
        EXPECT_EQ(FileLoadPrsInto(name, buf.data(), buf.size), -1);
        EXPECT_TRUE(buf.Intact());
    }
    // An intact stream with room for 1999 of its 2000 bytes. The contents after the failure are
    // left open; only the guard is checked.
    Guarded small(data.size() - 1);
    EXPECT_EQ(FileLoadPrsInto("data.prs", small.data(), small.size), -1);
    EXPECT_TRUE(small.Intact());
}

// --- Conversion marks of reloaded buffers ---

TEST_F(FileCtlTest, DataReadAgainIntoTheSameBufferIsConvertedAgain) {
    Put("word.bin", demodata::BigEndianWords({0x11223344, 0x55667788}));
    Put("word.prs", PrsCompress(demodata::BigEndianWords({0x11223344, 0x55667788})));
    using Loader = int (*)(const char*, void*);
    // Gives both loaders one signature, with a room of 8 bytes for the two words.
    const struct {
        const char* name;
        Loader load;
    } loaders[] = {
        {"word.bin", [](const char* n, void* b) { return FileReadToBuffer(n, b, 8); }},
        {"word.prs", [](const char* n, void* b) { return FileLoadPrsInto(n, b, 8); }},
    };
    std::uint32_t buffer[2];
    for (const auto& l : loaders) {
        SCOPED_TRACE(l.name);
        QXVSwapMarksClear();
        for (int load = 0; load < 2; ++load) { // the next stage reloads the same buffer
            ASSERT_EQ(l.load(l.name, buffer), 0);
            // The scope stays open across both loads, so the loader itself must drop the marks on
            // the memory it fills. Otherwise the second pass would find buffer[0] marked, and the
            // word would stay 0x44332211 on a low-byte-first machine.
            EXPECT_TRUE(SwapOnce32(&buffer[0])) << load;
            EXPECT_FALSE(SwapOnce32(&buffer[0])) << load; // shared within one load: once
            EXPECT_EQ(buffer[0], 0x11223344u);
        }
        QXVSwapMarksClose();
    }
}
