// The kart race module: the object list, the course kind by stage and
// character, the set data read against its buffer (an oversize file, a count
// the bytes do not hold and an oversize extra-course set are refused), the
// racers' start
// records for one and two players.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "src/Cart/ModeMain/cart.h"
#include "src/core/game_state.h"
#include "src/world/set.h"
#include "tests/game/file_fixture.h"
#include "tools/demodata/stage_data_writer.h"

namespace cart_module_test {

// The count is asserted first, so a list of another length ends the test before any row is read.
// The loop runs to kCartObjectRows while names holds 13 entries, so that constant and names have
// to grow together.
TEST(CartObjectList, ThirteenRowsOfTheRace) {
    ASSERT_EQ(CartObjectList.count, 13u);
    const char* const names[] = {"DMYOBJ", "JUMP PANEL", "DASH PANEL", "GATE",     "GATE2",    "KANBAN", "RESTART_OBJ",
                                 "LIGHT SW", "CART RING", "BALOON",    "HIKOUSEN", "KAKUSI", "G RING"};
    for (int i = 0; i < kCartObjectRows; ++i) {
        const ObjectListEntry& r = CartObjectList.rows[i];
        EXPECT_STREQ(r.name, names[i]);
        EXPECT_EQ(r.workFlags, 2);
        EXPECT_EQ(r.level, 2);
        EXPECT_EQ(r.flags, 2);
        EXPECT_EQ(r.rangeSq, 0.0f);
        EXPECT_NE(r.exec, nullptr);
    }
}

TEST(CartCourseKind, ByStageCharacterAndSelection) {
    struct Case {
        int stage, character, selection;
        CartCourse kind;
    };
    // At stage 70 the character decides: Sorla gets one course, the two others the Kitso course,
    // whatever the selection. At stage 71 the selection decides: 0, 1 and 2 give the three mini
    // courses, and 200 ends at the extra course just as 3 does.
    const Case cases[] = {
        {70, kCharSorla, 2, kCartCourseSorla}, {70, kCharKitsoWalker, 0, kCartCourseKitso},
        {70, kCharVexon, 3, kCartCourseKitso}, {71, kCharSorla, 0, kCartCourseMini1},
        {71, kCharVexon, 1, kCartCourseMini2}, {71, kCharVexon, 2, kCartCourseMini3},
        {71, kCharVexon, 3, kCartCourseExtra}, {71, kCharVexon, 200, kCartCourseExtra},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CartCourseKindFor(c.stage, c.character, c.selection), c.kind) << c.stage << " " << c.selection;
    // The second argument picks the _hd file at 4 and the plain one at 3, but Mini2 keeps its
    // plain name even at 4. The extra course has no set file and yields null, so a caller must
    // test the result before opening it.
    EXPECT_STREQ(CartSetFileName(kCartCourseKitso, 4), "setCartKitso_hd.bin");
    EXPECT_STREQ(CartSetFileName(kCartCourseKitso, 3), "setCartKitso.bin");
    EXPECT_STREQ(CartSetFileName(kCartCourseSorla, 4), "setCartSorla_hd.bin");
    EXPECT_STREQ(CartSetFileName(kCartCourseMini2, 4), "setCartMini2.bin");
    EXPECT_EQ(CartSetFileName(kCartCourseExtra, 0), nullptr);
}

// A set file of `rows` empty rows claiming `claimed` entries, from the demo
// set's own writer.
std::vector<unsigned char> SetFile(std::uint32_t claimed, std::size_t rows) {
    // The row count and the claimed count are passed separately so that the header can disagree
    // with the rows that follow it.
    return demodata::SetFile(std::vector<demodata::SetRow>(rows), claimed);
}

TEST(CartSetData, CountMustFitTheBytesRead) {
    struct Case {
        std::uint32_t claimed;
        std::size_t rows;
        int result;
    };
    // Claiming fewer entries than the bytes hold is accepted: 2 of 3 rows gives 2. Claiming more
    // is refused, by one entry or by millions.
    const Case cases[] = {{0, 0, 0}, {3, 3, 3}, {4, 3, -1}, {0x01000000u, 3, -1}, {2, 3, 2}};
    for (const Case& c : cases) {
        std::vector<unsigned char> b = SetFile(c.claimed, c.rows);
        // The spare 64 bytes would have room for a fourth 32-byte entry, so the refusal of 4
        // claimed over 3 rows shows that the bytes read set the limit, not the buffer's size.
        b.resize(b.size() + 64, 0);
        EXPECT_EQ(CartSetDataPrepare(b.data(), b.size(), kCartSetHeader + c.rows * kCartSetEntry), c.result)
            << c.claimed;
        // A refusal also writes 0 into the count at the head of the buffer, so code that walks the
        // set afterwards finds no entries.
        std::uint32_t count;
        std::memcpy(&count, b.data(), 4);
        EXPECT_EQ(count, c.result < 0 ? 0u : static_cast<std::uint32_t>(c.result));
    }
    // Fewer bytes than the header: nothing.
    std::vector<unsigned char> shortFile = SetFile(1, 1);
    EXPECT_EQ(CartSetDataPrepare(shortFile.data(), shortFile.size(), 16), -1);
}

TEST(CartSetData, ExtraCourseSetIsCopiedOnlyWhenItFits) {
    std::vector<unsigned char> buffer(96, 0xAB);
    const std::vector<unsigned char> set = SetFile(1, 1);
    // A one-row set is 64 bytes, exactly the capacity given, so it is copied whole and its size
    // returned. Byte 64 is the first one past the capacity.
    EXPECT_EQ(CartSetDataCopy(buffer.data(), 64, set.data(), set.size()), 64);
    EXPECT_EQ(buffer[64], 0xAB);
    const std::vector<unsigned char> big = SetFile(2, 2);
    std::fill(buffer.begin(), buffer.end(), 0xAB);
    // Two rows make 96 bytes. The vector could hold them, but the capacity argument says 64, and
    // the untouched first byte shows that the size is checked before anything is copied.
    EXPECT_EQ(CartSetDataCopy(buffer.data(), 64, big.data(), big.size()), -1);
    EXPECT_EQ(buffer[0], 0xAB);
    EXPECT_EQ(buffer[64], 0xAB);
    EXPECT_EQ(CartSetDataCopy(buffer.data(), 64, nullptr, 0), -1);
}

class CartSetFile : public FileFixture {};

TEST_F(CartSetFile, OversizeFileIsRefusedAndTheBufferKept) {
    // The buffer's capacity is 64 bytes; behind it a guard the read must not touch.
    std::vector<unsigned char> buffer(64 + 64, 0xCD);
    Put("setCartMini1.bin", SetFile(1, 1));
    EXPECT_EQ(CartSetFileRead("setCartMini1.bin", buffer.data(), 64), 1);
    Put("setCartMini2.bin", SetFile(2, 2)); // 96 bytes
    std::fill(buffer.begin(), buffer.end(), 0xCD);
    EXPECT_EQ(CartSetFileRead("setCartMini2.bin", buffer.data(), 64), -1);
    for (std::size_t i = 64; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xCD) << i;
    // Nine entries claimed over two rows: the 96 bytes fit the capacity of 128, so this file
    // passes the size check and is refused by its count, which must then read 0.
    Put("setCartMini3.bin", SetFile(9, 2));
    std::fill(buffer.begin(), buffer.end(), 0);
    EXPECT_EQ(CartSetFileRead("setCartMini3.bin", buffer.data(), 128), -1);
    EXPECT_EQ(buffer[0] | buffer[1] | buffer[2] | buffer[3], 0);
    EXPECT_EQ(CartSetFileRead("missing.bin", buffer.data(), 128), -1);
}

TEST(CartRacerStarts, PlacesAndKindsForOneAndTwoPlayers) {
    // The character globals outlive this test, so they are saved here and put back at the end.
    const int p1 = Player1Character, p2 = Player2Character;
    Player1Character = kCharKitso;  // kind 4
    Player2Character = kCharKitsoWalker; // also kind 4
    bool taken[kCartKartKinds] = {};
    struct Row {
        int kind;
        float x, z;
        int player;
    };
    // Even racers stand at x 30, odd ones at -50, and z is -100 - 40 x i, except that the second
    // player moves up from -140 to -100 beside the first. Both players keep kind 4 although it is
    // the same kart. The computer's racers take the lowest free kind from 2 on, so they get 2, 3,
    // 5 and 6.
    const Row two[] = {{4, 30, -100, 1}, {4, -50, -100, 1}, {2, 30, -180, 0},
                       {3, -50, -220, 0}, {5, 30, -260, 0}, {6, -50, -300, 0}};
    for (int i = 0; i < 6; ++i) {
        // The taken array carries the used kinds from one call to the next, so the racers have to
        // be asked for in order, with one array that starts out cleared for each race.
        const CartRacerStart s = CartRacerStartFor(i, 2, kCartCourseMini1, taken);
        EXPECT_EQ(s.kartKind, two[i].kind) << i;
        EXPECT_FLOAT_EQ(s.pos.x, two[i].x) << i;
        EXPECT_FLOAT_EQ(s.pos.y, 6.0f);
        EXPECT_FLOAT_EQ(s.pos.z, two[i].z) << i;
        EXPECT_EQ(s.isPlayer, two[i].player) << i;
        EXPECT_EQ(s.racerIndex, i);
    }
    bool taken1[kCartKartKinds] = {};
    const int one[] = {4, 2, 3, 5, 6, 7};
    for (int i = 0; i < 6; ++i) {
        const CartRacerStart s = CartRacerStartFor(i, 1, kCartCourseMini3, taken1);
        EXPECT_EQ(s.kartKind, one[i]) << i;
        EXPECT_FLOAT_EQ(s.pos.z, -100.0f - 40.0f * static_cast<float>(i)) << i;
    }
    bool taken2[kCartKartKinds] = {};
    // The two story courses fix the kart themselves: kinds 0 and 1 come out although player 1's
    // character would give kind 4.
    EXPECT_EQ(CartRacerStartFor(0, 1, kCartCourseKitso, taken2).kartKind, 0);
    EXPECT_EQ(CartRacerStartFor(0, 1, kCartCourseSorla, taken2).kartKind, 1);
    Player1Character = p1;
    Player2Character = p2;
}

} // namespace cart_module_test
