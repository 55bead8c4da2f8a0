// Chunk files: tags, "POF0" relocation, motion chunks, and files whose sizes,
// offsets or pointers do not fit their chunk.
#include "src/core/nuBinary.h"

#include "platform/arena/ptr32.h"
#include "platform/memory/game_alloc.h"
#include "src/core/swap_once.h"
#include "tools/demodata/chunk_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

using demodata::Bytes;
using demodata::Chunk;

namespace {

// Copies the bytes, so any offset works without an aligned pointer. The result is in the machine's
// order.
std::uint32_t Word(const void* data, std::size_t offset) {
    std::uint32_t v;
    std::memcpy(&v, static_cast<const unsigned char*>(data) + offset, 4);
    return v;
}

// The 32-bit form of an address inside a block, which is what a relocated pointer word must hold.
std::uint32_t Addr(const void* p, std::size_t offset = 0) {
    return platform::ToPtr32(static_cast<const unsigned char*>(p) + offset);
}

// A raw chunk: tag, size word and data, then a "POF0" list of the given code bytes.
Bytes RawChunk(const char (&tag)[5], const Bytes& data, const Bytes& codes, std::uint32_t sizeWord,
               std::uint32_t countWord) {
    // Copies four characters and leaves out the terminator. The size and count words are passed
    // apart from the data, so a test can make them disagree with what really follows.
    Bytes out(tag, tag + 4);
    demodata::PutLE32(out, sizeWord);
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), {'P', 'O', 'F', '0'});
    demodata::PutLE32(out, countWord);
    out.insert(out.end(), codes.begin(), codes.end());
    return out;
}

// The well-formed case: both words give the true lengths.
Bytes RawChunk(const char (&tag)[5], const Bytes& data, const Bytes& codes) {
    return RawChunk(tag, data, codes, static_cast<std::uint32_t>(data.size()),
                    static_cast<std::uint32_t>(codes.size()));
}

class ChunkRead : public ::testing::Test {
protected:
    // Frees what Read collected and closes the mark scopes a test left open, since SwapScopeDepth
    // is global and would carry over into the next test.
    void TearDown() override {
        for (void* b : blocks_) GAME_FREE(b, "test");
        DeferredReleaseTick(1);
        while (SwapScopeDepth > 0) QXVSwapMarksClose();
    }
    struct Result {
        void* data;
        int position;
        std::uint32_t tag;
    };
    // Reads the chunk at the start of `file`; the block is freed after the test.
    Result Read(const Bytes& file) {
        Result r{nullptr, 0, 0};
        r.data = qzBinaryChunkRead(file.data(), &r.position, &r.tag, file.size());
        if (r.data) blocks_.push_back(r.data);
        return r;
    }
    std::vector<void*> blocks_;
};

} // namespace

TEST_F(ChunkRead, TagsAreMappedToTheirPlainForm) {
    // A leading G is reported as Q, both in "GZCM" and in "GLIM"; tags that already start with Q
    // stay as they are.
    struct Case {
        const char tag[5];
        std::uint32_t reported;
    } cases[] = {
        {"QZCM", QzTag("QZCM")}, {"GZCM", QzTag("QZCM")}, {"GZBM", QzTag("QZBM")}, {"QZTL", QzTag("QZTL")},
        {"GZTL", QzTag("QZTL")}, {"QMDM", QzTag("QMDM")}, {"GMDM", QzTag("QMDM")}, {"QSSM", QzTag("QSSM")},
        {"GSSM", QzTag("QSSM")}, {"GLIM", QzTag("QLIM")}, {"GCAM", QzTag("QCAM")}, {"QZCA", QzTag("QZCA")},
        {"QZIN", QzTag("QZIN")}, {"QZLI", QzTag("QZLI")}, {"ABCD", QzTag("****")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const Bytes file = Chunk(c.tag, Bytes(16, 0), {});
        const auto [data, position, tag] = Read(file);
        EXPECT_EQ(tag, c.reported);
        if (c.reported == kTagRejected) {
            EXPECT_EQ(data, nullptr);
            // Reading stops behind the tag and size word, so only those 8 bytes are counted.
            EXPECT_EQ(position, 8);
        } else {
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(MemBlockMark(data), kBlockMarkLive);
            // Tag and size word, 16 bytes of data, "POF0" and its count word; the empty list adds
            // nothing.
            EXPECT_EQ(position, 8 + 16 + 4 + 4);
        }
    }
}

TEST_F(ChunkRead, ListedWordsAreSwappedAndRelocated) {
    // Pointers at 0, 4 and 8 (codes 0x40 0x41 0x41), the last one zero.
    const Bytes data = demodata::BigEndianWords({12, 4, 0, 0xAABBCCDD});
    // The low six bits of a code in the 0x40 form are a step in words from the last position: 0x40
    // stays at 0, and each 0x41 moves on 4 bytes. The closing 0x00 names no word.
    const Bytes file = RawChunk("QZCM", data, {0x40, 0x41, 0x41, 0x00});
    const auto [out, position, tag] = Read(file);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Word(out, 0), Addr(out, 12));
    EXPECT_EQ(Word(out, 4), Addr(out, 4));
    EXPECT_EQ(Word(out, 8), 0u); // zero: swapped, not relocated
    EXPECT_EQ(Word(out, 12), 0xDDCCBBAAu); // not listed: still as stored
    EXPECT_EQ(position, static_cast<int>(file.size()));
}

TEST_F(ChunkRead, MotionChunksCountTheirUnitSteps) {
    const Bytes data = demodata::BigEndianWords({12, 12, 0, 0});
    const Bytes file = RawChunk("GMDM", data, {0x40, 0x41, 0x41, 0x00});
    const auto [out, position, tag] = Read(file);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(tag, kTagMotion);
    // The two 0x41 codes are the unit steps. Their count goes into the upper four bits of byte 11,
    // the last byte of the third word, hence 2 * 16.
    EXPECT_EQ(static_cast<unsigned char*>(out)[11], 2 * 16);
}

TEST_F(ChunkRead, LongCodeFormsStepFarAndCountAllTheirBytes) {
    // Both codes step 256 words, or 1024 bytes. 0x81 0x00 keeps 14 bits after the two form bits
    // and 0xC0 0x00 0x01 0x00 keeps 30, and each leaves 0x100. The zeros after the two-byte code
    // only fill the list.
    struct Case {
        const char* name;
        Bytes codes;
    } cases[] = {
        {"two-byte code", {0x81, 0x00, 0x00, 0x00}},
        {"four-byte code", {0xC0, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data(1032, 0);
        demodata::Bytes word;
        demodata::PutBE32(word, 8);
        std::copy(word.begin(), word.end(), data.begin() + 1024);
        const Bytes file = RawChunk("QZCM", data, c.codes);
        const auto [out, position, tag] = Read(file);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(Word(out, 1024), Addr(out, 8));
        EXPECT_EQ(position, static_cast<int>(8 + data.size() + 8 + c.codes.size()));
    }
}

TEST_F(ChunkRead, AChunkWithoutAListIsReturnedAsStored) {
    const Bytes data = demodata::BigEndianWords({4, 8});
    Bytes file = Chunk("QZTL", data, {}, false);
    file.resize(file.size() + 12, 0xEE); // whatever follows is not a list
    const auto [out, position, tag] = Read(file);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::memcmp(out, data.data(), data.size()), 0);
    // Header, 8 bytes of data and the 4 bytes where "POF0" would stand; no count word is read.
    EXPECT_EQ(position, 8 + 8 + 4);
}

TEST_F(ChunkRead, AWordNamedTwiceIsRelocatedOnce) {
    // Step 0 after the first pointer names the same word again.
    const Bytes data = demodata::BigEndianWords({8, 0, 0});
    for (const bool scope : {false, true}) {
        SCOPED_TRACE(scope);
        if (scope) QXVSwapMarksClear();
        // All three codes name the word at 0. A second swap would garble the finished address, so
        // repeats must be skipped whether a mark scope is open or not.
        const Bytes file = RawChunk("QZCM", data, {0x40, 0x40, 0x40, 0x00});
        const auto [out, position, tag] = Read(file);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(Word(out, 0), Addr(out, 8));
    }
}

TEST_F(ChunkRead, ReadingAgainInAScopeRelocatesEachFreshCopy) {
    // A block released and handed out again must not keep the marks of the
    // data it held before: its pointers would stay high byte first.
    const Bytes file = RawChunk("QZCM", demodata::BigEndianWords({4, 0}), {0x40, 0x00, 0x00, 0x00});
    QXVSwapMarksClear();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        int position = 0;
        std::uint32_t tag = 0;
        // Calls the reader directly, because Read would keep the block until the test ends and it
        // has to be released in each round.
        void* out = qzBinaryChunkRead(file.data(), &position, &tag, file.size());
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(Word(out, 0), Addr(out, 4));
        GAME_FREE(out, "test");
        DeferredReleaseTick(1);
    }
}

TEST_F(ChunkRead, SizesAndOffsetsOutsideTheChunkAreRejected) {
    // Two words, so only offsets 0 and 4 lie inside the chunk. 0x42 steps to offset 8, just past
    // the end, and a code of 0x80 needs a second byte that a count of 2 leaves out.
    const Bytes data = demodata::BigEndianWords({4, 0});
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"header cut short", Bytes{'Q', 'Z', 'C', 'M', 8}},
        {"chunk larger than the file", RawChunk("QZCM", data, {0x40, 0, 0, 0}, 4096, 4)},
        {"list larger than the file", RawChunk("QZCM", data, {0x40, 0, 0, 0}, 8, 400)},
        {"list cut inside a code", RawChunk("QZCM", data, {0x40, 0x80}, 8, 2)},
        {"pointer word past the chunk", RawChunk("QZCM", data, {0x42, 0, 0, 0})},
        {"far step past the chunk", RawChunk("QZCM", data, {0xC0, 0x10, 0x00, 0x00})},
        {"pointer into nowhere", RawChunk("QZCM", demodata::BigEndianWords({4096, 0}), {0x40, 0, 0, 0})},
        {"list count cut off", [] {
             Bytes f = Chunk("QZCM", demodata::BigEndianWords({4, 0}), {});
             // Keeps "POF0" but only two of the count word's four bytes.
             f.resize(8 + 8 + 6);
             return f;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Read(c.file);
        EXPECT_EQ(r.data, nullptr);
        // The tag itself is a known one; a damaged chunk is still reported as rejected, so callers
        // can test the tag alone.
        EXPECT_EQ(r.tag, kTagRejected);
    }
}

TEST(ChunkValues, SwapAndBigEndianFloatToShort) {
    EXPECT_EQ(qzSwap32(0x11223344u), 0x44332211u);
    const auto be = [](float f) { return qzSwap32(std::bit_cast<std::uint32_t>(f)); };
    // 3.0 becomes 0x0003, and its two bytes are then swapped. The fraction of -2.5 below is cut
    // toward zero before the swap.
    EXPECT_EQ(qzFloatBEToShort(be(3.0f)), 0x0300);
    EXPECT_EQ(qzFloatBEToShort(be(-2.5f)), 0xFEFF); // -2 as 0xFFFE, swapped
    EXPECT_EQ(qzFloatBEToShort(be(1e20f)), 0xFFFF);  // saturates, no undefined cast
}
