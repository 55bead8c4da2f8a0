// The game's file loaders on files in a temporary resource folder: plain and
// PRS files, the room each loader reads into, damaged streams, the pet world
// image, the camera files, and conversion marks of reloaded buffers.
#include "src/file_ctl.h"

#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/game_state.h"
#include "src/module.h"
#include "src/swap_once.h"
#include "tools/testing/temp_dir.h"
#include "tools/demodata/camera_writer.h"
#include "tools/demodata/prs_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using demodata::Bytes;
using demodata::PrsCompress;

namespace {

class FileCtlTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        StageNumber = 0;
        DemoMode = 0;
        TwoPlayerMode = 0;
        ResetRegistry();
    }
    void TearDown() override {
        // Blocks handed to Keep are freed here, even when an assertion ended the test early. The
        // release tick comes after the frees.
        for (void* b : blocks_) FileFree(b);
        DeferredReleaseTick(1);
        ResetRegistry();
        StageNumber = 0;
        DemoMode = 0;
        platform::fs::SetBaseDirectory(savedBase_);
    }
    static void ResetRegistry() {
        while (SwapScopeDepth > 0) QXVSwapMarksClose();
        QXVSwapMarksClose();
    }
    void Put(const std::string& name, const Bytes& bytes) const { dir_.Write("resource/gd_PC/" + name, bytes); }
    // Hands the block over to TearDown, which frees it. Null passes through unrecorded, so the
    // result can still be checked by the caller. A block that a test frees itself must not be
    // kept, or it would be freed twice.
    void* Keep(void* block) {
        if (block) blocks_.push_back(block);
        return block;
    }

    testsupport::TempDir dir_;
    std::string savedBase_;
    std::vector<void*> blocks_;
};

// The shifted index keeps the bytes from simply repeating every 256: byte 0 is 1, while byte 256
// is 1 ^ 8 = 9. Data that lands 256 bytes off therefore does not compare equal.
Bytes Pattern(std::size_t n, unsigned seed = 1) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>((i * 31 + seed) ^ (i >> 5));
    return b;
}

// Builds file contents in big-endian order, the order that the conversion has to turn round.
Bytes BigEndianWords(std::initializer_list<std::uint32_t> words) {
    Bytes out;
    for (std::uint32_t w : words) demodata::PutBE32(out, w);
    return out;
}

bool AllZero(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

// Reads in the machine's own order, at offsets of any alignment. A converted word compares equal
// to its plain value, an unconverted one to its ByteSwap32.
std::uint32_t U32(const void* p, std::size_t offset = 0) {
    std::uint32_t v;
    std::memcpy(&v, static_cast<const unsigned char*>(p) + offset, 4);
    return v;
}
std::uint16_t U16(const void* p, std::size_t offset) {
    std::uint16_t v;
    std::memcpy(&v, static_cast<const unsigned char*>(p) + offset, 2);
    return v;
}

// A buffer with guard bytes after its usable part.
struct Guarded {
    // The buffer passes as `size` bytes but owns 64 more. All start as 0xCD, so a write past the
    // end shows in Intact, and a first byte still 0xCD shows that a failed load left the start of
    // the buffer alone.
    explicit Guarded(std::size_t n) : bytes(n + 64, 0xCD), size(n) {}
    unsigned char* data() { return bytes.data(); }
    bool Intact() const {
        for (std::size_t i = size; i < bytes.size(); ++i)
            if (bytes[i] != 0xCD) return false;
        return true;
    }
    Bytes bytes;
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
        // A value no load reports, so that the 0 expected after a failure proves that the count
        // was written.
        int read = -7;
        EXPECT_EQ(FileReadToBuffer(c.name, buf.data(), c.capacity, &read), c.result);
        EXPECT_EQ(read, c.read);
        EXPECT_TRUE(buf.Intact());
        // On success the bytes must be the pattern of the length read; on failure the first byte
        // must still hold its fill value.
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

    // One word more than the scratch area holds, so the load has to refuse the file.
    Put("huge.bin", Bytes(kFileScratchSize + 4, 1));
    EXPECT_EQ(FileLoad("huge.bin"), nullptr);

    // Not passed to Keep, since the test frees it itself. The mark is read after FileFree, so it
    // has to outlast that call.
    void* freed = FileLoad("seven.bin");
    FileFree(freed);
    EXPECT_EQ(MemBlockMark(freed), kBlockMarkFreed);
}

// --- PRS files ---

TEST_F(FileCtlTest, PrsLoadsExpandIntoABlockOrABuffer) {
    const Bytes data = Pattern(3001);
    Put("data.prs", PrsCompress(data));
    auto* block = static_cast<unsigned char*>(Keep(FileLoadPrs("data.prs")));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Bytes(block, block + data.size()), data);
    EXPECT_TRUE(AllZero(block + data.size(), 3)); // rounded up to 3004

    // The buffer has exactly 3001 bytes: rounding up to 3004, as the block load does, would run
    // into the guard bytes.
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
    // Only one byte has been written when this copy reaches back 4000, so its source would begin
    // 3999 bytes before the output.
    hostile.LongCopyCounted(4000, 256); // reaches before the output start
    hostile.End();
    // Half the stream is missing, its end mark included, so the expansion runs out of input.
    Put("truncated.prs", Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(stream.size() / 2)));
    Put("hostile.prs", hostile.bytes());
    Put("data.prs", stream);
    // Expands to more than the scratch area can hold below the stream.
    Put("bomb.prs", PrsCompress(Bytes(kFileScratchSize, 0)));

    for (const char* name : {"truncated.prs", "hostile.prs", "bomb.prs"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FileLoadPrs(name), nullptr);
        // 4096 bytes are more than the 2000 of the truncated data, so that failure comes from the
        // stream and not from a lack of room.
        Guarded buf(4096);
        EXPECT_EQ(FileLoadPrsInto(name, buf.data(), buf.size), -1);
        EXPECT_TRUE(buf.Intact());
    }
    // A sound stream with one byte too little room: 1999 for 2000.
    Guarded small(data.size() - 1);
    EXPECT_EQ(FileLoadPrsInto("data.prs", small.data(), small.size), -1);
    EXPECT_TRUE(small.Intact());
}

// --- Conversion marks of reloaded buffers ---

TEST_F(FileCtlTest, DataReadAgainIntoTheSameBufferIsConvertedAgain) {
    Put("word.bin", BigEndianWords({0x11223344, 0x55667788}));
    Put("word.prs", PrsCompress(BigEndianWords({0x11223344, 0x55667788})));
    using Loader = int (*)(const char*, void*);
    const struct {
        const char* name;
        Loader load;
    } loaders[] = {
        {"word.bin", [](const char* n, void* b) { return FileReadToBuffer(n, b, 8); }},
        {"word.prs", [](const char* n, void* b) { return FileLoadPrsInto(n, b, 8); }},
    };
    // Both loaders and both loads use the same addresses. The marks are kept by address, so a mark
    // left by an earlier load would keep the fresh data from being swapped.
    std::uint32_t buffer[2];
    for (const auto& l : loaders) {
        SCOPED_TRACE(l.name);
        QXVSwapMarksClear();
        for (int load = 0; load < 2; ++load) { // the next stage reloads the same buffer
            // Each load has to drop the marks of the range it fills. Otherwise the second round
            // would return false from SwapOnce32 and leave the word as 0x44332211.
            ASSERT_EQ(l.load(l.name, buffer), 0);
            EXPECT_TRUE(SwapOnce32(&buffer[0])) << load;
            EXPECT_FALSE(SwapOnce32(&buffer[0])) << load; // shared within one load: once
            EXPECT_EQ(buffer[0], 0x11223344u);
        }
        QXVSwapMarksClose();
    }
}

// --- Pet world image ---

TEST_F(FileCtlTest, PetWorldImageIsExpandedAndSwitchedIn) {
    Bytes image = Pattern(70);
    demodata::Bytes work;
    demodata::PutLE32(work, 100); // the work size, in the machine's order as stored
    // The work size sits at byte 32 of the image, so an image needs at least 36 bytes to have one.
    std::copy(work.begin(), work.end(), image.begin() + 32);
    Put("VOBIMAIN.prs", PrsCompress(image));
    CurrentModuleEntry = nullptr;
    ASSERT_EQ(PetWorldImageExpand(), 0);
    ASSERT_NE(CurrentModuleEntry, nullptr);
    EXPECT_STREQ(CurrentModuleEntry->name, "VOBIMAIN");
    unsigned char* area = ModuleArea();
    EXPECT_EQ(Bytes(area, area + image.size()), image);
    EXPECT_EQ(ModuleFilePointer, area);
    // The numbers fit rounding up to 32: the 70-byte image ends at 96, where the work area starts,
    // and 96 + 100 = 196 becomes 224, its end.
    EXPECT_EQ(ModuleWorkPointer, area + 96);
    EXPECT_EQ(PetWorldWorkEnd, area + 224);
}

TEST_F(FileCtlTest, PetWorldSwitchIsRefusedWhenTheImageCannotBeRead) {
    Bytes tooShort = Pattern(20);
    Bytes hugeWork = Pattern(64);
    demodata::Bytes size;
    // Near the top of the signed 32-bit range: added to the 64 bytes of the image it gives
    // 0x80000030, so a plain int sum would overflow instead of looking too large.
    demodata::PutLE32(size, 0x7FFFFFF0);
    std::copy(size.begin(), size.end(), hugeWork.begin() + 32);
    const Bytes good = PrsCompress(Pattern(64));
    const struct {
        const char* name;
        Bytes file;
        bool present;
    } cases[] = {
        {"missing", {}, false},
        {"truncated stream", Bytes(good.begin(), good.end() - 3), true},
        {"image without its work size", PrsCompress(tooShort), true},
        {"work area past the module area", PrsCompress(hugeWork), true},
        {"larger than the module area", Bytes(kModuleAreaSize + 4, 0xFF), true},
    };
    // Stands for the module that was current before; a refused switch must leave the pointer on
    // it.
    const ModuleEntry sentinel{"before", nullptr, nullptr};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the case before, so that no case can read a leftover image.
        std::remove((dir_ / "resource/gd_PC/VOBIMAIN.prs").c_str());
        if (c.present) Put("VOBIMAIN.prs", c.file);
        CurrentModuleEntry = &sentinel;
        EXPECT_EQ(PetWorldImageExpand(), -1);
        EXPECT_EQ(CurrentModuleEntry, &sentinel);
    }
    // The sentinel is local to this test, so the global must not keep pointing at it.
    CurrentModuleEntry = nullptr;
}

// --- Camera files ---

namespace {

// Each word tells its record and its place: word 37 of Record(2) is 2037.
demodata::CameraRecord Record(std::uint32_t seed) {
    demodata::CameraRecord r{};
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = seed * 1000 + static_cast<std::uint32_t>(i);
    return r;
}

// Words, halves and tail bytes follow different rules, so a field swapped at the wrong width
// shows. Line(2) has 207 in word 7 and 26 in half 6.
demodata::CameraLine Line(std::uint32_t seed) {
    demodata::CameraLine l;
    for (std::size_t i = 0; i < l.words.size(); ++i) l.words[i] = seed * 100 + static_cast<std::uint32_t>(i);
    for (std::size_t i = 0; i < l.halves.size(); ++i) l.halves[i] = static_cast<std::uint16_t>(seed * 10 + i);
    l.tail = {0x12, 0x34};
    return l;
}

void ExpectRecords(int set, std::uint32_t firstSeed, int count) {
    for (int r = 0; r < count; ++r) {
        SCOPED_TRACE(r);
        // Record r of the set must carry seed firstSeed + r. The first word and word 37, at byte
        // 148, are compared in machine order, so an unconverted record fails.
        const unsigned char* rec = CameraRecordSet(set) + r * kCameraRecordSize;
        EXPECT_EQ(U32(rec, 0), (firstSeed + r) * 1000);
        EXPECT_EQ(U32(rec, 37 * 4), (firstSeed + r) * 1000 + 37);
    }
}

// The first `converted` lines of table t converted, the next one as stored.
void ExpectLines(int table, std::uint32_t seed, int converted) {
    const unsigned char* t = CameraLineTable(table);
    for (int i = 0; i < converted; ++i) {
        // Word 7 lies at byte 28 and half 6 at byte 44, the last of each kind; the tail bytes from
        // 46 on are single bytes and must not be swapped.
        EXPECT_EQ(U32(t + i * kCameraLineSize, 28), (seed + i) * 100 + 7);
        EXPECT_EQ(U16(t + i * kCameraLineSize, 44), (seed + i) * 10 + 6);
        EXPECT_EQ(t[i * kCameraLineSize + 46], 0x12);
    }
    // One line more than `converted` must be in the table, because its first word is checked to be
    // still in file order.
    const unsigned char* last = t + converted * kCameraLineSize;
    EXPECT_EQ(U32(last, 0), ByteSwap32((seed + converted) * 100));
}

bool CameraAreasZero() {
    // Takes record sets 0 to 2 as one run ending where set 3 begins, and the two line tables as
    // lying back to back.
    return AllZero(CameraRecordSet(0), static_cast<std::size_t>(CameraRecordSet(3) - CameraRecordSet(0))) &&
           AllZero(CameraLineTable(0), 2 * kCameraLineTableSize);
}

} // namespace

TEST_F(FileCtlTest, CameraPackageFillsTheStageRecordsAndBothLineTables) {
    StageNumber = 3;
    const Bytes records = demodata::CameraRecordsFile({Record(1), Record(2)});
    const Bytes lines = demodata::CameraLinesFile({Line(1), Line(2), Line(3)});
    // The stage number gives the name with two digits, 3 becoming "stg03cam.prs". The single line
    // section fills both tables, even though TwoPlayerMode is 0.
    Put("stg03cam.prs", demodata::CameraPackagePrs({records, lines, {}}));
    CameraFilesLoad();
    ExpectRecords(0, 1, 2);
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        ExpectLines(t, 1, 2); // the file's last line stays as stored
    }
}

TEST_F(FileCtlTest, DemoPlaybackUsesTheDemoSectionsOfThePackage) {
    StageNumber = 4;
    DemoMode = 1;
    const Bytes stageRecords = demodata::CameraRecordsFile({Record(1)});
    const Bytes stageLines = demodata::CameraLinesFile({Line(1), Line(2)});
    const Bytes demoRecords = demodata::CameraRecordsFile({Record(7), Record(8), Record(9)});
    const Bytes demoLines = demodata::CameraLinesFile({Line(5), Line(6), Line(7), Line(8)});
    // The first two sections are the stage's and the next two the demo's. Their seeds and lengths
    // differ, so taking a section from the wrong pair would show.
    Put("stg04cam.prs", demodata::CameraPackagePrs({stageRecords, stageLines, demoRecords, demoLines}));
    CameraFilesLoad();
    ExpectRecords(0, 7, 3);
    ExpectLines(0, 5, 3);
}

TEST_F(FileCtlTest, DamagedCameraPackagesLoadNothing) {
    StageNumber = 6;
    const Bytes records = demodata::CameraRecordsFile({Record(1)});
    const Bytes lines = demodata::CameraLinesFile({Line(1), Line(2)});
    Bytes tooManySections = demodata::CameraPackage({records, lines});
    // Byte 3 is the low byte of the big-endian section count, which becomes 8.
    tooManySections[3] = 8;
    Bytes sizesPastTheEnd = demodata::CameraPackage({records, lines});
    // Byte 11 is the low byte of the second section's size; the sizes follow the four-byte count.
    sizesPastTheEnd[7 + 4] += 1; // the line section one byte longer than the file
    // At 152 bytes a record, 432 records take 65664 bytes, 128 more than the 65536 of set 0.
    Bytes bigRecords(kCameraRecordSize * 432, 0);
    const Bytes stream = demodata::CameraPackagePrs({records, lines});
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"section count above 7", PrsCompress(tooManySections)},
        {"sections past the expanded size", PrsCompress(sizesPastTheEnd)},
        {"shorter than its header", PrsCompress(Bytes(20, 0))},
        {"record section larger than record set 0", demodata::CameraPackagePrs({bigRecords, lines})},
        {"truncated stream", Bytes(stream.begin(), stream.end() - 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put("stg06cam.prs", c.file);
        // Dirtied before each load, so the zeros expected afterwards show that a failed load
        // leaves cleared areas and not the old contents.
        std::memset(CameraRecordSet(0), 0xAB, 64);
        CameraFilesLoad();
        EXPECT_TRUE(CameraAreasZero());
    }
}

TEST_F(FileCtlTest, LooseCameraFilesWithoutAPackage) {
    StageNumber = 5;
    // With no package for the stage, the loader turns to separate files, named with four digits.
    Put("camset0005.bin", demodata::CameraRecordsFile({Record(3), Record(4)}));
    Put("camlin0005.bin", demodata::CameraLinesFile({Line(1), Line(2)})); // 96 bytes
    CameraFilesLoad();
    ExpectRecords(0, 3, 2);
    // 96 bytes are two lines of 48, and the last is not converted, which leaves one.
    ExpectLines(0, 1, 1);
    EXPECT_TRUE(AllZero(CameraLineTable(1), kCameraLineTableSize)); // no player 2

    // Demo playback reads the "D" files; a line file of less than two records converts nothing.
    DemoMode = 3;
    Put("camset0005D.bin", demodata::CameraRecordsFile({Record(9)}));
    Bytes shortLines = demodata::CameraLinesFile({Line(4)});
    // 40 bytes are less than one line, so the first word, 4 * 100 = 400, stays in file order.
    shortLines.resize(40);
    Put("camlin0005D.bin", shortLines);
    CameraFilesLoad();
    ExpectRecords(0, 9, 1);
    EXPECT_EQ(U32(CameraLineTable(0), 0), ByteSwap32(400u));

    // A record file larger than its set is not read at all.
    DemoMode = 0;
    // One record more than set 0 can hold. The zeros checked below also show that the records of
    // the load before are gone.
    Put("camset0005.bin", Bytes(65536 + 152, 0x11));
    CameraFilesLoad();
    EXPECT_TRUE(AllZero(CameraRecordSet(0), 65536));
}

TEST_F(FileCtlTest, CameraFilesReloadedInAScopeAreConvertedAgain) {
    StageNumber = 3;
    Put("stg03cam.prs", demodata::CameraPackagePrs(
                            {demodata::CameraRecordsFile({Record(1)}), demodata::CameraLinesFile({Line(1), Line(2)})}));
    QXVSwapMarksClear(); // a scope left open across stages (a pet race, a kart race...)
    CameraFilesLoad();
    // The second load writes big-endian data over addresses already marked as converted, so it has
    // to forget those marks for the values to come out right.
    CameraFilesLoad();
    ExpectRecords(0, 1, 1);
    ExpectLines(0, 1, 1);
}

TEST_F(FileCtlTest, LineSwapCountsWholeRecordsButTheLast) {
    unsigned char table[kCameraLineSize * 3];
    // None of these sizes reaches two whole lines: 95 / 48 gives 1, and leaving out the last gives
    // 0. Negative and zero sizes must also do nothing.
    for (const int size : {-1, 0, 47, 95}) {
        SCOPED_TRACE(size);
        std::memset(table, 0, sizeof table);
        table[0] = 0x01;
        CameraLinesSwap(size, table);
        EXPECT_EQ(table[0], 0x01);
    }
    // 96 / 48 gives 2, less the last is 1, so only the first line is swapped: its 0x01 moves from
    // byte 0 to byte 3 of the word.
    CameraLinesSwap(96, table);
    EXPECT_EQ(table[3], 0x01);
    EXPECT_EQ(table[kCameraLineSize], 0x00);
}
