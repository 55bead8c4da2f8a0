// The stage camera files on files in a temporary resource folder: the camera
// package and its demo sections, loose record and line files, damaged
// packages, reloading in a scope, and the line conversion's record count.
#include "src/camera/camera_file.h"

#include "src/core/game_state.h"
#include "src/core/swap_once.h"
#include "tests/game/file_fixture.h"
#include "tools/demodata/camera_writer.h"
#include "tools/demodata/prs_writer.h"

#include <gtest/gtest.h>

#include <cstring>

using demodata::Bytes;
using demodata::PrsCompress;

namespace {

// Writes made-up camera files into the resource folder, loads them with CameraFilesLoad and reads
// the record sets and line tables back from memory. StageNumber and DemoMode choose the file or
// package sections and so have to be set before the load. The files hold their numbers in the
// other byte order, so a value read back shows whether it was converted.
class CameraFileTest : public FileFixture {};

} // namespace

namespace {

// Each word tells its record and place: word 37 of seed 2 is 2037. A record that lands in the
// wrong slot is therefore noticed.
demodata::CameraRecord CameraSample(std::uint32_t seed) {
    demodata::CameraRecord r{};
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = seed * 1000 + static_cast<std::uint32_t>(i);
    return r;
}

// Words count from seed * 100 and halves from seed * 10. The two tail bytes are single bytes,
// which a conversion has to leave in their order.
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
        // Checks the first word and word 37 of each record, so a conversion that stops early
        // inside a record fails.
        const unsigned char* rec = CameraRecordSet(set) + r * kCameraRecordSize;
        EXPECT_EQ(U32(rec, 0), (firstSeed + r) * 1000);
        EXPECT_EQ(U32(rec, 37 * 4), (firstSeed + r) * 1000 + 37);
    }
}

// The first `converted` lines of table t converted, the next one as stored.
void ExpectLines(int table, std::uint32_t seed, int converted) {
    const unsigned char* t = CameraLineTable(table);
    for (int i = 0; i < converted; ++i) {
        // Word 7 is at byte 28, the last of the 8 words. Half 6 follows at 32 + 12 = 44 and the
        // tail at 46. For seed 1 they read 107, 16 and 0x12.
        EXPECT_EQ(U32(t + i * kCameraLineSize, 28), (seed + i) * 100 + 7);
        EXPECT_EQ(U16(t + i * kCameraLineSize, 44), (seed + i) * 10 + 6);
        EXPECT_EQ(t[i * kCameraLineSize + 46], 0x12);
    }
    const unsigned char* last = t + converted * kCameraLineSize;
    EXPECT_EQ(U32(last, 0), ByteSwap32((seed + converted) * 100));
}

bool CameraAreasZero() {
    // The distance from set 0 to set 3 covers sets 0 to 2 in one run; set 3 itself is not looked
    // at. The two line tables are likewise read as one block.
    return AllZero(CameraRecordSet(0), static_cast<std::size_t>(CameraRecordSet(3) - CameraRecordSet(0))) &&
           AllZero(CameraLineTable(0), 2 * kCameraLineTableSize);
}

} // namespace

TEST_F(CameraFileTest, CameraPackageFillsTheStageRecordsAndBothLineTables) {
    StageNumber = 3;
    const Bytes records = demodata::CameraRecordsFile({CameraSample(1), CameraSample(2)});
    const Bytes lines = demodata::CameraLinesFile({Line(1), Line(2), Line(3)});
    Put("stg03cam.prs", demodata::CameraPackagePrs({records, lines, {}}));
    CameraFilesLoad();
    ExpectRecords(0, 1, 2);
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        ExpectLines(t, 1, 2); // the file's last line stays as stored
    }
}

// The third and fourth sections are the demo's. Their seeds and counts differ from the stage's, so
// the values loaded tell which pair was used.
TEST_F(CameraFileTest, DemoPlaybackUsesTheDemoSectionsOfThePackage) {
    StageNumber = 4;
    DemoMode = 1;
    const Bytes stageRecords = demodata::CameraRecordsFile({CameraSample(1)});
    const Bytes stageLines = demodata::CameraLinesFile({Line(1), Line(2)});
    const Bytes demoRecords = demodata::CameraRecordsFile({CameraSample(7), CameraSample(8), CameraSample(9)});
    const Bytes demoLines = demodata::CameraLinesFile({Line(5), Line(6), Line(7), Line(8)});
    Put("stg04cam.prs", demodata::CameraPackagePrs({stageRecords, stageLines, demoRecords, demoLines}));
    CameraFilesLoad();
    ExpectRecords(0, 7, 3);
    ExpectLines(0, 5, 3);
}

TEST_F(CameraFileTest, DamagedCameraPackagesLoadNothing) {
    StageNumber = 6;
    const Bytes records = demodata::CameraRecordsFile({CameraSample(1)});
    const Bytes lines = demodata::CameraLinesFile({Line(1), Line(2)});
    Bytes tooManySections = demodata::CameraPackage({records, lines});
    // Byte 3 is the low byte of the section count at the head of the package.
    tooManySections[3] = 8;
    Bytes sizesPastTheEnd = demodata::CameraPackage({records, lines});
    // The section sizes follow the count, 4 bytes each, so the low byte of the second one is at 4
    // + 4 + 3 = 11.
    sizesPastTheEnd[7 + 4] += 1; // the line section one byte longer than the file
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
        // The set is dirtied before each load, so zeros afterwards mean that the loader cleared it
        // and did not just leave it alone.
        std::memset(CameraRecordSet(0), 0xAB, 64);
        CameraFilesLoad();
        EXPECT_TRUE(CameraAreasZero());
    }
}

TEST_F(CameraFileTest, LooseCameraFilesWithoutAPackage) {
    StageNumber = 5;
    Put("camset0005.bin", demodata::CameraRecordsFile({CameraSample(3), CameraSample(4)}));
    Put("camlin0005.bin", demodata::CameraLinesFile({Line(1), Line(2)})); // 96 bytes
    CameraFilesLoad();
    ExpectRecords(0, 3, 2);
    ExpectLines(0, 1, 1);
    EXPECT_TRUE(AllZero(CameraLineTable(1), kCameraLineTableSize)); // no player 2

    // Demo playback reads the "D" files; a line file of less than two records converts nothing.
    DemoMode = 3;
    Put("camset0005D.bin", demodata::CameraRecordsFile({CameraSample(9)}));
    Bytes shortLines = demodata::CameraLinesFile({Line(4)});
    // A whole line takes 48 bytes. Cut to 40, the data is still loaded, but its first word stays
    // as stored.
    shortLines.resize(40);
    Put("camlin0005D.bin", shortLines);
    CameraFilesLoad();
    ExpectRecords(0, 9, 1);
    EXPECT_EQ(U32(CameraLineTable(0), 0), ByteSwap32(400u));

    // A record file larger than its set is not read at all.
    DemoMode = 0;
    Put("camset0005.bin", Bytes(65536 + 152, 0x11));
    CameraFilesLoad();
    // The set held the demo's record from the load before, so zeros show that it is cleared even
    // when the file is refused.
    EXPECT_TRUE(AllZero(CameraRecordSet(0), 65536));
}

TEST_F(CameraFileTest, CameraFilesReloadedInAScopeAreConvertedAgain) {
    StageNumber = 3;
    Put("stg03cam.prs", demodata::CameraPackagePrs(
                            {demodata::CameraRecordsFile({CameraSample(1)}), demodata::CameraLinesFile({Line(1), Line(2)})}));
    QXVSwapMarksClear(); // a scope left open across stages (a pet race, a kart race...)
    CameraFilesLoad();
    // The second load puts the same stored bytes in the same places, with no clearing of the marks
    // in between. They have to be converted once more, although those places were already
    // converted by the first load.
    CameraFilesLoad();
    ExpectRecords(0, 1, 1);
    ExpectLines(0, 1, 1);
}

TEST_F(CameraFileTest, LineSwapCountsWholeRecordsButTheLast) {
    unsigned char table[kCameraLineSize * 3];
    // The number of lines converted is size / 48 - 1 and never below zero: 47 and 95 give none, 96
    // gives one.
    for (const int size : {-1, 0, 47, 95}) {
        SCOPED_TRACE(size);
        std::memset(table, 0, sizeof table);
        table[0] = 0x01;
        CameraLinesSwap(size, table);
        EXPECT_EQ(table[0], 0x01);
    }
    CameraLinesSwap(96, table);
    // The 0x01 was the first byte of a word, so after the swap it is the fourth.
    EXPECT_EQ(table[3], 0x01);
    EXPECT_EQ(table[kCameraLineSize], 0x00);
}

