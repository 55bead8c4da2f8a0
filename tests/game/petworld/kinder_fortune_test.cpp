// The fortune teller: the name board (moves and their wraps, writing, the
// voiced and semi-voiced marks, erasing, the arrows, end and cancel), the
// glyph cells, the texts' one placeholder filled without a format, the name
// list read within its bounds, storing the name, the talk's turns by the
// choices, and the camera closing in.
#include "src/petworld/stg_kinder/fortune_board.h"
#include "src/petworld/stg_kinder/kinder_fortune.h"

#include "src/petworld/objects/al_egg_task.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/world/land.h"
#include "tests/game/petworld/creature_rig.h"
#include "tests/game/petworld/kinder_file_fixture.h"
#include "tools/demodata/kinder_rooms_set.h"
#include "tools/demodata/message_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The direction bits go in the second argument of AL_FortuneBoardStep, the confirm and cancel bits
// in the third. Tests pass 0 for the side they are not exercising.
constexpr std::uint32_t kUpKey = 0x10, kDownKey = 0x20, kLeftKey = 0x40, kRightKey = 0x80;
constexpr std::uint32_t kConfirmKey = 0x4, kCancelKey = 0x2;

// A board on a name given in plain letters, the cursor at its end.
AL_FortuneBoard BoardOn(const std::string& plain) {
    AL_FortuneBoard b;
    // A seven-character name fills this array and leaves no terminator, as in a creature's record.
    // The copy is cut at 7, and a shorter name keeps the zeros behind it: "AB" becomes two codes
    // and five zeros, and the board opens with length 2.
    std::uint8_t name[7] = {};
    const std::string bytes = demodata::KinderNameBytes(plain);
    std::memcpy(name, bytes.data(), std::min<std::size_t>(bytes.size(), 7));
    AL_FortuneBoardOpen(&b, name);
    return b;
}

// Puts the board's cursor on the grid cell holding `code`.
void Aim(AL_FortuneBoard* b, int code) {
    // Scans row by row and takes the first match, so code 95, which several cells hold, resolves
    // to the earliest one. Setting gridColumn also takes the cursor off button column 16, where
    // opening leaves it, so that a confirm writes a character and does not press a button.
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardColumns; ++c)
            if (AL_FortuneBoardCode(r, c) == code) {
                b->gridRow = static_cast<std::int16_t>(r);
                b->gridColumn = static_cast<std::int16_t>(c);
                return;
            }
    // FAIL returns from this helper alone. The calling test goes on with the cursor where it was,
    // so later failures in the same test may follow from this one.
    FAIL() << "no cell holds " << code;
}

TEST(FortuneBoard, OpensOnTheCreaturesName) {
    // There is no zero in these seven bytes, so the open has to stop counting at 7 and write its
    // own terminator at index 7.
    const std::uint8_t seven[7] = {1, 2, 3, 4, 5, 6, 7};
    AL_FortuneBoard b;
    AL_FortuneBoardOpen(&b, seven);
    EXPECT_EQ(b.length, 7);
    EXPECT_EQ(b.cursor, 7);
    EXPECT_EQ(b.name[7], 0) << "a full name is terminated";
    EXPECT_TRUE(b.active);
    // The cursor starts in the button column on row 2, the cancel button. gridRow is kept apart
    // from buttonRow and says where the cursor lands when it leaves the buttons sideways.
    EXPECT_EQ(b.buttonRow, 2);
    EXPECT_EQ(b.gridRow, 7);
    EXPECT_EQ(b.gridColumn, 16);
    // Reopening the same board with no name must also drop the seven characters it held: length
    // falls from 7 to 0 and the first byte becomes 0.
    AL_FortuneBoardOpen(&b, nullptr);
    EXPECT_EQ(b.length, 0);
    EXPECT_EQ(b.name[0], 0);
}

TEST(FortuneBoard, TheGrid) {
    struct Row {
        int row, column, code;
    };
    // From row 5 down the code is (row - 5) * 16 + column: (6, 0) gives 16 and (14, 15) gives 9 *
    // 16 + 15 = 159. Cell (5, 0) would come out as 0, which ends a name, and holds 95 instead. The
    // last two rows lie just outside the 15 by 16 grid and give 0.
    const Row rows[] = {{0, 0, 161}, {0, 15, 252}, {1, 7, 95},  {3, 10, 240}, {4, 10, 239}, {4, 15, 95},
                        {5, 0, 95},  {5, 1, 1},    {5, 15, 15}, {6, 0, 16},   {14, 15, 159}, {15, 0, 0}, {0, 16, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row * 100 + r.column);
        EXPECT_EQ(AL_FortuneBoardCode(r.row, r.column), r.code);
    }
}

TEST(FortuneBoard, MovesWrapAndTheButtonColumnKeepsItsRow) {
    struct Row {
        const char* what;
        int buttonRow, gridRow, column;
        std::uint32_t press;
        int wantButtonRow, wantGridRow, wantColumn;
    };
    // Columns 0 to 15 are the grid, 16 and 17 the buttons. Up and down wrap over 15 grid rows or 3
    // button rows and leave the other row counter alone. Button row 0 holds two arrows, one per
    // column. Rows 1 and 2 hold one wide button across both columns, so a sideways move skips its
    // other half: left from 17 on row 2 goes to 15, and right from 16 goes to 0.
    const Row rows[] = {
        {"up from the top row", 0, 0, 3, kUpKey, 0, 14, 3},
        {"down from the bottom row", 0, 14, 3, kDownKey, 0, 0, 3},
        {"down in the grid", 1, 5, 3, kDownKey, 1, 6, 3},
        {"up among the buttons", 0, 5, 16, kUpKey, 2, 5, 16},
        {"down among the buttons", 2, 5, 17, kDownKey, 0, 5, 17},
        {"down to the end button", 0, 5, 16, kDownKey, 1, 5, 16},
        {"left from the first column", 0, 5, 0, kLeftKey, 0, 5, 17},
        {"left onto the arrows", 0, 5, 17, kLeftKey, 0, 5, 16},
        {"left off a wide button", 1, 5, 16, kLeftKey, 1, 5, 15},
        {"left from the right arrow, row 2", 2, 5, 17, kLeftKey, 2, 5, 15},
        {"right onto the buttons", 2, 5, 15, kRightKey, 2, 5, 16},
        {"right off a wide button", 2, 5, 16, kRightKey, 2, 5, 0},
        {"right to the right arrow", 0, 5, 16, kRightKey, 0, 5, 17},
        {"right from the last column", 0, 5, 17, kRightKey, 0, 5, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        AL_FortuneBoard b = BoardOn("AB");
        b.buttonRow = static_cast<std::int16_t>(r.buttonRow);
        b.gridRow = static_cast<std::int16_t>(r.gridRow);
        b.gridColumn = static_cast<std::int16_t>(r.column);
        // Starts away from 0 so that the restart by a move shows; a step without a move would only
        // count it on to 13.
        b.cursorBlink = 12;
        const AL_FortuneBoardSounds s = AL_FortuneBoardStep(&b, r.press, 0);
        EXPECT_EQ(b.buttonRow, r.wantButtonRow);
        EXPECT_EQ(b.gridRow, r.wantGridRow);
        EXPECT_EQ(b.gridColumn, r.wantColumn);
        EXPECT_EQ(b.cursorBlink, 0);
        // Moves and actions report their sounds in separate fields, and with no action key pressed
        // the second one stays 0.
        EXPECT_EQ(s.move, kBoardSeCursor);
        EXPECT_EQ(s.action, 0);
    }
}

TEST(FortuneBoard, BlinkCountersWrapAt40) {
    AL_FortuneBoard b = BoardOn("");
    // One counter is set one step short of the wrap and the other on its last value, so a single
    // step shows both the plain count, 38 to 39, and the wrap, 39 to 0.
    b.cursorBlink = 38;
    b.caretBlink = 39;
    AL_FortuneBoardStep(&b, 0, 0);
    EXPECT_EQ(b.cursorBlink, 39);
    EXPECT_EQ(b.caretBlink, 0);
    b.active = false;
    AL_FortuneBoardStep(&b, kDownKey, kConfirmKey);
    EXPECT_EQ(b.cursorBlink, 39) << "a closed board does nothing";
}

TEST(FortuneBoard, WritingStopsAtSevenCharacters) {
    AL_FortuneBoard b = BoardOn("");
    const std::string seven = demodata::KinderNameBytes("ABCDEFG");
    for (const char c : seven) {
        // The cast comes before the widening to int. Codes above 127 would otherwise turn negative
        // where char is signed, and no cell would match them.
        Aim(&b, static_cast<std::uint8_t>(c));
        EXPECT_EQ(AL_FortuneBoardStep(&b, 0, kConfirmKey).action, kBoardSeConfirm);
    }
    EXPECT_EQ(std::string(b.name), seven);
    Aim(&b, demodata::KinderNameBytes("H")[0]);
    // A full name still answers with the confirm sound, not the refused one, so the sound does not
    // tell whether a character was written.
    EXPECT_EQ(AL_FortuneBoardStep(&b, 0, kConfirmKey).action, kBoardSeConfirm);
    EXPECT_EQ(std::string(b.name), seven) << "an eighth character changes nothing";
    EXPECT_EQ(b.cursor, 7);
    EXPECT_EQ(b.length, 7);
    // Writing over a character inside the name keeps the length.
    b.cursor = 2;
    Aim(&b, 1);
    AL_FortuneBoardStep(&b, 0, kConfirmKey);
    // The new code replaces index 2 instead of pushing the rest along, and the cursor steps on to
    // 3. A full name can therefore still be changed once the cursor is inside it.
    EXPECT_EQ(b.name[2], 1);
    EXPECT_EQ(b.cursor, 3);
    EXPECT_EQ(b.length, 7);
}

TEST(FortuneBoard, TheMarksChangeTheCharacterBeforeTheCursor) {
    struct Row {
        int before, mark, after, sound;
    };
    // The marked form is not at a fixed distance: the voiced mark takes 206 to 207, 194 to 196 and
    // 165 to 254. Some characters take one mark only, as 170 does, others neither, as 1. A
    // character already marked, such as 207 or 196, is refused a second mark and stays as it is.
    const Row rows[] = {
        {206, kVoicedMark, 207, kBoardSeConfirm},     {206, kSemiVoicedMark, 208, kBoardSeConfirm},
        {1, kVoicedMark, 1, kBoardSeRefused},         {1, kSemiVoicedMark, 1, kBoardSeRefused},
        {165, kVoicedMark, 254, kBoardSeConfirm},     {194, kVoicedMark, 196, kBoardSeConfirm},
        {170, kVoicedMark, 171, kBoardSeConfirm},     {218, kVoicedMark, 219, kBoardSeConfirm},
        {218, kSemiVoicedMark, 220, kBoardSeConfirm}, {170, kSemiVoicedMark, 170, kBoardSeRefused},
        {207, kVoicedMark, 207, kBoardSeRefused},     {196, kVoicedMark, 196, kBoardSeRefused},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.before * 1000 + r.mark);
        AL_FortuneBoard b = BoardOn("A");
        // The code is put straight into the name because BoardOn takes plain letters. The
        // terminator, cursor and length are set with it, since the step works from all of them.
        b.name[1] = static_cast<char>(r.before);
        b.name[2] = 0;
        b.cursor = b.length = 2;
        Aim(&b, r.mark);
        EXPECT_EQ(AL_FortuneBoardStep(&b, 0, kConfirmKey).action, r.sound);
        EXPECT_EQ(static_cast<std::uint8_t>(b.name[1]), r.after);
        EXPECT_EQ(b.name[0], 0x21) << "the character before it is left alone";
        EXPECT_EQ(b.cursor, 2);
        EXPECT_EQ(b.length, 2);
    }
    // With the cursor at 0 there is no character for the mark to change, so the step must refuse
    // without looking before the start of the name.
    AL_FortuneBoard empty = BoardOn("");
    Aim(&empty, kVoicedMark);
    EXPECT_EQ(AL_FortuneBoardStep(&empty, 0, kConfirmKey).action, kBoardSeRefused);
    EXPECT_EQ(empty.length, 0) << "a mark is never written";
}

TEST(FortuneBoard, EraseRemovesTheCharacterBeforeTheCursor) {
    struct Row {
        const char* name;
        int cursor;
        const char* after;
        int cursorAfter, sound;
    };
    // The character at cursor - 1 goes and the rest closes up: "ABCDE" with the cursor at 3 loses
    // C, and the cursor follows to 2. At cursor 0 the first character goes instead and the cursor
    // stays, so "ABC" becomes "BC". Only an empty name is refused.
    const Row rows[] = {
        {"ABCDE", 3, "ABDE", 2, kBoardSeErase}, {"ABCDE", 5, "ABCD", 4, kBoardSeErase},
        {"ABCDE", 1, "BCDE", 0, kBoardSeErase}, {"ABC", 0, "BC", 0, kBoardSeErase},
        {"A", 1, "", 0, kBoardSeErase},         {"", 0, "", 0, kBoardSeRefused},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.cursor));
        AL_FortuneBoard b = BoardOn(r.name);
        b.cursor = static_cast<std::int8_t>(r.cursor);
        b.gridColumn = 3; // the cancel erases wherever the cursor is
        EXPECT_EQ(AL_FortuneBoardStep(&b, 0, kCancelKey).action, r.sound);
        // The comparison reads up to the first zero, so it also shows that the terminator moved
        // down with the characters behind the erased one.
        EXPECT_EQ(std::string(b.name), demodata::KinderNameBytes(r.after));
        EXPECT_EQ(b.length, static_cast<int>(std::strlen(r.after)));
        EXPECT_EQ(b.cursor, r.cursorAfter);
        // The cancel key only erases, even on an empty name. Closing the board takes a confirm on
        // the end or the cancel button.
        EXPECT_TRUE(b.active);
    }
}

TEST(FortuneBoard, TheButtons) {
    struct Row {
        const char* what;
        const char* name;
        int cursor, buttonRow, column;
        const char* after;
        int cursorAfter, result;
        bool active;
    };
    // The result is 0 while the board is open, 1 for a name accepted and 2 for a cancel; the talk
    // reads it in state 14. The end button trims trailing blanks first, so three blanks shrink to
    // nothing and count as a cancel. The right arrow at the end of "AB" appends a blank, giving
    // length 3, so the cursor never stands beyond the text, and it stops at seven characters.
    const Row rows[] = {
        {"end", "AB", 2, 1, 16, "AB", 2, 1, false},
        {"end cuts trailing blanks", "AB  ", 4, 1, 16, "AB", 2, 1, false},
        {"end keeps inner blanks", "A B", 3, 1, 16, "A B", 3, 1, false},
        {"end with blanks only is a cancel", "   ", 3, 1, 16, "", 0, 2, false},
        {"end with nothing is a cancel", "", 0, 1, 16, "", 0, 2, false},
        {"cancel keeps the name", "AB", 2, 2, 16, "AB", 2, 2, false},
        {"left arrow", "AB", 2, 0, 16, "AB", 1, 0, true},
        {"left arrow at the start", "AB", 0, 0, 16, "AB", 0, 0, true},
        {"right arrow inside", "AB", 0, 0, 17, "AB", 1, 0, true},
        {"right arrow past the end pads a blank", "AB", 2, 0, 17, "AB ", 3, 0, true},
        {"right arrow at seven", "ABCDEFG", 7, 0, 17, "ABCDEFG", 7, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        AL_FortuneBoard b = BoardOn(r.name);
        b.cursor = static_cast<std::int8_t>(r.cursor);
        b.buttonRow = static_cast<std::int16_t>(r.buttonRow);
        b.gridColumn = static_cast<std::int16_t>(r.column);
        // Set in mid-cycle so that the restart made by an arrow is visible. The other buttons
        // promise nothing about this counter, hence the check on row 0 alone.
        b.caretBlink = 30;
        EXPECT_EQ(AL_FortuneBoardStep(&b, 0, kConfirmKey).action, kBoardSeConfirm);
        EXPECT_EQ(std::string(b.name), demodata::KinderNameBytes(r.after));
        EXPECT_EQ(b.length, static_cast<int>(std::strlen(r.after)));
        EXPECT_EQ(b.cursor, r.cursorAfter);
        EXPECT_EQ(b.result, r.result);
        EXPECT_EQ(b.active, r.active);
        if (r.buttonRow == 0) {
            EXPECT_EQ(b.caretBlink, 0);
        }
    }
}

TEST(FortuneBoard, GlyphCells) {
    struct Row {
        int code;
        bool drawn;
        AL_GlyphCell cell;
    };
    // Glyphs lie 23 to a row. With n = code - 1 below 95 and code - 2 above it, u0 = 4 + 176 * (n
    // % 23) and v0 = 8 + 352 * (n / 23); a cell is 168 wide and 336 high. Code 254 gives n = 252,
    // column 22 of row 10, so u0 = 3876 and v0 = 3528. Codes 0, 95, 255 and negative ones draw
    // nothing.
    const Row rows[] = {
        {0, false, {}},   {-1, false, {}}, {95, false, {}}, {255, false, {}},
        {1, true, {4, 172, 8, 344}},
        {23, true, {3876, 4044, 8, 344}},
        {24, true, {4, 172, 360, 696}},
        {94, true, {180, 348, 1416, 1752}}, // n 93: column 1 of row 4
        {96, true, {356, 524, 1416, 1752}}, // 95 has no glyph: n 94
        {254, true, {3876, 4044, 3528, 3864}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        AL_GlyphCell cell{-1, -1, -1, -1};
        EXPECT_EQ(AL_FortuneGlyphCell(r.code, &cell), r.drawn);
        // For a code that is not drawn only the return value is checked, so callers must not count
        // on what the cell then holds.
        if (!r.drawn) continue;
        EXPECT_EQ(cell.u0, r.cell.u0);
        EXPECT_EQ(cell.u1, r.cell.u1);
        EXPECT_EQ(cell.v0, r.cell.v0);
        EXPECT_EQ(cell.v1, r.cell.v1);
    }
}

TEST(FortuneTexts, TheNameFillsTheOnePlaceholderAndNothingIsAFormat) {
    struct Row {
        const char* text;
        const char* out;
    };
    // The first "%s" takes the name and a later one stays as text. "%%" shrinks to one percent
    // sign. Other percent pairs, and a lone sign at the end, are copied unchanged: "%n%s" becomes
    // "%nPip", because the scan passes over "%n" and still finds the placeholder behind it.
    const Row rows[] = {
        {"Its name is %s.", "Its name is Pip."},
        {"%s", "Pip"},
        {"%s and %s", "Pip and %s"},
        {"100%% sure: %s", "100% sure: Pip"},
        {"%d %n %x %", "%d %n %x %"},
        {"%n%s", "%nPip"},
        {"no name here", "no name here"},
        {"", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(AL_FortuneFormat(r.text, "Pip"), r.out);
    }
    EXPECT_EQ(AL_FortuneFormat(nullptr, "Pip"), "");
    // A null name fills the placeholder with nothing, and the blanks on both sides of it remain.
    EXPECT_EQ(AL_FortuneFormat("a %s b", nullptr), "a  b");
    // With 0 the name stands between two bare control pairs; with the other values tried, each
    // pair is itself enclosed in 0x0E and 0x0F. A hex escape swallows the hex digits that follow
    // it, so these literals work because "Pip" starts with a P; a name starting with a digit or A
    // to F would need the literal split.
    EXPECT_EQ(AL_FortuneNameText("Pip", 0), "\xFF\x11Pip\xFF\x10");
    EXPECT_EQ(AL_FortuneNameText("Pip", 1), "\x0E\xFF\x11\x0FPip\x0E\xFF\x10\x0F");
    EXPECT_EQ(AL_FortuneNameText("Pip", 5), AL_FortuneNameText("Pip", 2));
}

// MessageFileOf takes its block from the game allocator, so the name list tests run on a task
// fixture and not as plain TESTs.
class FortuneNamesTest : public tasktest::TaskTest {};

TEST_F(FortuneNamesTest, ANameIsCopiedWithinItsEightBytes) {
    AL_MsgFile names = kindertest::MessageFileOf({demodata::KinderNameBytes("Pip"), demodata::KinderNameBytes("Bartholomew"),
                                    std::string()});
    ASSERT_NE(names.data, nullptr);
    EXPECT_EQ(AL_FortuneNameCount(&names), 3);
    // Two char arrays in one struct lie next to each other without padding, so a copy that ran
    // past the eight bytes of the name would land in guard and change its 0x77.
    struct {
        char name[8];
        char guard[8];
    } out;
    std::memset(&out, 0x77, sizeof out);
    EXPECT_TRUE(AL_FortuneCopyName(&names, 0, out.name));
    EXPECT_EQ(std::string(out.name), demodata::KinderNameBytes("Pip"));
    EXPECT_TRUE(AL_FortuneCopyName(&names, 1, out.name));
    // "Bartholomew" has eleven letters; seven are kept and the eighth byte is the terminator.
    EXPECT_EQ(std::string(out.name), demodata::KinderNameBytes("Barthol")) << "a long name keeps 7 bytes";
    for (const char g : out.guard)
        EXPECT_EQ(g, 0x77) << "nothing is written past the name";
    struct Row {
        int index;
    };
    // Index 2 is a listed but empty name, so it is counted and still cannot be copied. Index 3
    // equals the count, and 4 and -1 lie outside the list.
    for (const Row r : {Row{2}, Row{3}, Row{4}, Row{-1}}) {
        SCOPED_TRACE(r.index);
        // Refilled before each call, so the zero found afterwards was written by the failing call
        // and not left by an earlier one.
        std::memset(out.name, 0x55, sizeof out.name);
        EXPECT_FALSE(AL_FortuneCopyName(&names, r.index, out.name));
        EXPECT_EQ(out.name[0], 0);
    }
    AL_MsgFileFree(&names);
    AL_MsgFile none{nullptr, 0};
    EXPECT_EQ(AL_FortuneNameCount(&none), 0);
    EXPECT_FALSE(AL_FortuneCopyName(&none, 0, out.name));
    // A list of no texts still has a block, unlike the null file above, so the count of 0 has to
    // come from its contents and not from a missing pointer.
    AL_MsgFile empty = kindertest::MessageFileOf({});
    ASSERT_NE(empty.data, nullptr);
    EXPECT_EQ(AL_FortuneNameCount(&empty), 0);
    EXPECT_FALSE(AL_FortuneCopyName(&empty, 0, out.name)) << "the end word is no name";
    AL_MsgFileFree(&empty);
}

TEST(FortuneTexts, StoringANameClearsTheWholeSevenBytes) {
    std::uint8_t record[12];
    // The filler shows what a store touches. The name field is bytes 2 to 8: "Pip" must zero the
    // four bytes behind it, while bytes 0, 1 and 9 to 11 keep 0x41.
    std::memset(record, 0x41, sizeof record);
    AL_FortuneStoreNameIn(record + 2, "Pip");
    const std::uint8_t want[12] = {0x41, 0x41, 'P', 'i', 'p', 0, 0, 0, 0, 0x41, 0x41, 0x41};
    EXPECT_EQ(std::memcmp(record, want, sizeof want), 0);
    AL_FortuneStoreNameIn(record + 2, "ABCDEFGHI");
    EXPECT_EQ(std::memcmp(record + 2, "ABCDEFG", 7), 0);
    // A name of seven or more letters fills the field and gets no terminator, since a zero at
    // record[9] would overwrite the byte behind it. Whoever reads the field has to stop at seven.
    EXPECT_EQ(record[9], 0x41);
}

// Gives the talk a room task, a creature with a garden record and a work struct with an open
// message window. A test sets w_.state by hand and calls AL_FortuneStateStep, so it reaches a
// state without playing through those before it. Release followed by Fresh starts a new case
// within one test.
class FortuneTalkTest : public creaturetest::CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        room_ = TaskCreateWithWork(kTaskEntity, 2, nullptr, "fortune");
        VobiRecord& r = AL_GetGardenBlock()->records[0];
        r.bytes[vobi::kType] = 2;
        pet_ = Spawn({0.0f, 0.0f, 0.0f}, 0, &r);
        Fresh();
    }
    void TearDown() override {
        // Window and names are given back before the base class tears down, so nothing held by w_
        // outlives the rig.
        Release();
        CreatureRig::TearDown();
    }
    void Fresh() {
        // This overwrites w_ without freeing anything, so Release must come first whenever w_
        // already holds a window or names; otherwise they would be lost. SetUp can skip it because
        // nothing is held yet.
        w_ = {};
        w_.room = room_;
        w_.creature = pet_;
        // Counts as an answered choice. With 0 here the states that ask a question would hold
        // instead of stepping on.
        w_.choiceMade = 1;
        AL_MsgWinInit(&w_.window);
        w_.windowMade = true;
        w_.windowActive = true;
    }
    void Release() {
        // The flag lets Release run twice in a row, as happens when a test calls it before
        // TearDown does, or when a test has cleared w_ itself.
        if (w_.windowMade) AL_MsgWinRelease(&w_.window);
        w_.windowMade = false;
        AL_MsgFileFree(&w_.names);
    }
    // The name field is the seven bytes from offset 18 of the creature's record. A zero first byte
    // means the creature has no name.
    std::uint8_t* Name() { return Record(pet_)->bytes + 18; }
    AL_FortuneWork w_{};
    Task* room_ = nullptr;
    Task* pet_ = nullptr;
};

TEST_F(FortuneTalkTest, TheChoicesTurnTheTalk) {
    struct Row {
        int state, choice, boardResult;
        int next;
        bool stored;
    };
    // Choice 0 accepts and choice 1 turns away. Accepting in state 8 or 15 is what writes the
    // board's name into the record before going to 16; no other row may touch the record. State 14
    // goes by the board's result instead: 1 leads to the question in 15, 2 back to 9, and 0 waits.
    const Row rows[] = {
        {3, 0, 0, 4, false},   {3, 1, 0, 18, false},  // named: divine again, or goodbye
        {8, 0, 0, 16, true},   {8, 1, 0, 9, false},   // the divined name
        {10, 0, 0, 4, false},  {10, 1, 0, 11, false}, // another divination, or the board
        {12, 0, 0, 13, false}, {12, 1, 0, 18, false},
        {14, 0, 1, 15, false}, {14, 0, 2, 9, false},  {14, 0, 0, 14, false},
        {15, 0, 0, 16, true},  {15, 1, 0, 9, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.state * 10 + r.choice);
        Release();
        Fresh();
        // Clears what an earlier row stored, so a row that should not store cannot pass or fail on
        // old bytes.
        std::memset(Name(), 0, 7);
        // Four bytes, so the terminator goes along. The letters are plain and not board codes, and
        // must reach the record unchanged, followed by four zeros.
        std::memcpy(w_.board.name, "Pip", 4);
        w_.state = r.state;
        w_.choice = static_cast<std::int8_t>(r.choice);
        w_.board.result = static_cast<std::int8_t>(r.boardResult);
        AL_FortuneStateStep(&w_);
        EXPECT_EQ(w_.state, r.next);
        EXPECT_EQ(std::memcmp(Name(), "Pip\0\0\0\0", 7) == 0, r.stored);
        if (r.state == 14 && r.boardResult == 1) {
            // With the answer marked as open again, state 15 holds until the player chooses. Left
            // at 1, the old choice would be taken at once.
            EXPECT_EQ(w_.choiceMade, 0) << "the written name is asked about";
        }
    }
    // A choice still open holds the talk.
    Release();
    Fresh();
    // Choice is 0 here, which in state 8 would store the name and go to 16; only the open answer
    // stops it.
    w_.state = 8;
    w_.choiceMade = 0;
    AL_FortuneStateStep(&w_);
    EXPECT_EQ(w_.state, 8);
}

TEST_F(FortuneTalkTest, DiviningDrawsFromTheListAndWithoutNamesOffersTheBoard) {
    w_.names = kindertest::MessageFileOf(demodata::KinderFortuneNames());
    // The test enters at state 4 directly, so it has to supply both the list and its count.
    w_.nameCount = AL_FortuneNameCount(&w_.names);
    ASSERT_EQ(w_.nameCount, 7);
    w_.state = 4;
    AL_FortuneStateStep(&w_);
    EXPECT_EQ(w_.state, 5);
    // The draw may pick any entry, so the test asks only that the name is one of the list.
    bool listed = false;
    for (const auto& n : demodata::KinderFortuneNames())
        listed = listed || std::string(w_.board.name) == *n;
    EXPECT_TRUE(listed) << w_.board.name;

    // No names (a missing or empty list): nothing to divine.
    Release();
    Fresh();
    // Filled with a non-zero byte so that the cleared name can be told from one that was merely
    // never written. The count is 0 after Fresh, and state 4 goes to 11 instead of 5.
    std::memset(w_.board.name, 0x33, sizeof w_.board.name);
    w_.state = 4;
    AL_FortuneStateStep(&w_);
    EXPECT_EQ(w_.state, 11);
    EXPECT_EQ(w_.board.name[0], 0);
}

TEST_F(FortuneTalkTest, TheGreetingSortsTheCreatures) {
    struct Row {
        const char* what;
        bool creature;
        int type;
        std::uint8_t nameByte;
        int next;
    };
    // The egg check comes before the name check: an egg goes to 17 even with a name byte set, a
    // named creature to 2, and an unnamed one to 4. Type -1 is a marker for this table, asking for
    // a real egg task in place of the spawned creature.
    const Row rows[] = {{"no creature", false, 0, 0, 17},    {"an egg", true, 1, 0, 17},
                        {"named", true, 2, 0x21, 2},         {"a child", true, 2, 0, 4},
                        {"an adult", true, 5, 0, 4},          {"a named egg is still an egg", true, 1, 0x21, 17},
                        {"an egg's own task", true, -1, 0x21, 17}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Release();
        Fresh();
        Record(pet_)->bytes[vobi::kType] = static_cast<std::uint8_t>(r.type);
        Name()[0] = r.nameByte;
        if (!r.creature) w_.creature = nullptr;
        if (r.type < 0) {
            // The egg carried in is an egg task, whose work is not a
            // creature's.
            VobiRecord& egg = AL_GetGardenBlock()->records[1];
            egg.bytes[vobi::kType] = 1;
            egg.bytes[18] = 0x21;
            const qzVector at = {0.0f, 0.0f, 0.0f};
            w_.creature = CreateVobi(&egg, 0, nullptr, &at, 0);
            ASSERT_NE(w_.creature, nullptr);
            // Confirms that the row really tests an egg task. The greeting has to recognise it
            // before reading its work, which has a different layout from a creature's.
            ASSERT_EQ(w_.creature->exec, AL_EggExec);
        }
        w_.state = 1;
        AL_FortuneStateStep(&w_);
        EXPECT_EQ(w_.state, r.next);
        // Whatever branch is taken, the greeting must have put a message in the window's queue.
        EXPECT_GT(w_.window.queuedCount, 0);
    }
}

TEST_F(FortuneTalkTest, LeavingPutsTheLandsLitModeBack) {
    Release();
    w_ = {};
    w_.room = room_;
    // LandLitMode is a global shared with other tests, so its value is kept and put back at the
    // end. The checks in between are EXPECTs, which let the test run on to that line even when
    // they fail.
    const int saved = LandLitMode;
    LandLitMode = 0;
    // The step from state 0 sets up the talk and notes the lit mode, here 0. It must run before
    // the mode changes to 1, since the release puts back what was noted.
    AL_FortuneStateStep(&w_);
    EXPECT_EQ(w_.state, 1);
    EXPECT_EQ(w_.choiceMade, 1);
    LandLitMode = 1; // as the room's land lit it
    AL_FortuneRelease(&w_);
    EXPECT_EQ(LandLitMode, 0) << "the corridor after it is not drawn lit";
    LandLitMode = saved;
    AL_Kinder = {};
}

TEST(FortuneMotions, BlendsFallByThePairAndTheDiviningSwings) {
    struct Blend {
        int from, to;
        float weight;
    };
    // Each weight is what one step leaves of 1.0. Most pairs fall by 0.2, 2 to 3 by 0.1 and 3 to 0
    // by 0.05. The pairs 3 to 2 and 1 to 3 have no fall, so their weight stays at 1.0.
    const Blend blends[] = {{0, 1, 0.8f}, {0, 2, 0.8f}, {1, 0, 0.8f}, {1, 2, 0.8f}, {2, 0, 0.8f},
                            {2, 3, 0.9f}, {3, 0, 0.95f}, {3, 2, 1.0f}, {1, 3, 1.0f}};
    for (const Blend& b : blends) {
        SCOPED_TRACE(b.from * 10 + b.to);
        AL_FortuneWork w{};
        w.blending = true;
        w.previousMotion = static_cast<std::int8_t>(b.from);
        w.motion = static_cast<std::int8_t>(b.to);
        w.weight = 1.0f;
        w.frame = 3.0f;
        // State 5 would call for motion 2 if no blend were running. That the motion and frame stay
        // put shows that the blend is dealt with first.
        w.state = 5;
        AL_FortuneMotionStep(&w);
        EXPECT_FLOAT_EQ(w.weight, b.weight);
        EXPECT_FLOAT_EQ(w.frame, 3.0f) << "nothing else moves while blending";
        EXPECT_EQ(w.motion, b.to);
    }
    // Divining: into motion 2, whose frame swings between 2 and 11.
    AL_FortuneWork w{};
    w.state = 5;
    w.frame = 7.0f;
    // The first step only makes the change: the old motion and its frame 7 are kept for mixing,
    // and the new motion starts at frame 0.
    AL_FortuneMotionStep(&w);
    EXPECT_EQ(w.motion, 2);
    EXPECT_EQ(w.previousMotion, 0);
    EXPECT_FLOAT_EQ(w.previousFrame, 7.0f);
    EXPECT_FLOAT_EQ(w.frame, 0.0f);
    EXPECT_TRUE(w.blending);
    int frames = 0;
    // The bound of 100 turns a blend that never ends into a failed check instead of an endless
    // loop.
    while (w.blending && frames < 100) {
        AL_FortuneMotionStep(&w);
        ++frames;
    }
    // Five falls of 0.2 in single precision leave a little above 0.
    EXPECT_EQ(frames, 6);
    struct Swing {
        float frame;
        std::uint16_t phase;
        float after;
        std::uint16_t phaseAfter;
    };
    // The frame moves 0.15 a step, upward in phase 0 and downward in phase 1. The turn comes after
    // the limit is passed, and the overshoot is kept: 10.9 goes to 11.05 and flips to phase 1,
    // while 10.8 reaches 10.95 and climbs on. At the lower end 2.1 goes to 1.95 and flips back.
    const Swing swings[] = {{10.8f, 0, 10.95f, 0}, {10.9f, 0, 11.05f, 1}, {2.1f, 1, 1.95f, 0}, {2.2f, 1, 2.05f, 1}};
    for (const Swing& sw : swings) {
        SCOPED_TRACE(sw.frame);
        w.frame = sw.frame;
        w.phase = sw.phase;
        AL_FortuneMotionStep(&w);
        EXPECT_NEAR(w.frame, sw.after, 1e-4f);
        EXPECT_EQ(w.phase, sw.phaseAfter);
    }
    // Showing the name: motion 3 from frame 12.
    w.state = 6;
    AL_FortuneMotionStep(&w);
    EXPECT_EQ(w.motion, 3);
    EXPECT_FLOAT_EQ(w.frame, 12.0f);
}

TEST(FortuneMotions, TheFigureIsPosedByItsMotionAndMixesInTheOneItLeavesByTheWeight) {
    struct Row {
        const char* what;
        bool blending;
        int previous, motion;
        float weight;
        bool blend;
        int a, b;
        float factor;
    };
    // Slot a is the current motion and slot b the one being left. A mix needs both the blending
    // flag and a previous motion, so -1 there gives a plain pose even while blending. Motion 4 is
    // beyond the four that exist and gives a = -1. Without a mix the factor is 0, whatever the
    // weight says.
    const Row rows[] = {
        {"alone", false, 0, 1, 0.6f, false, 1, 0, 0.0f},
        {"blending", true, 0, 2, 0.6f, true, 2, 0, 0.6f},
        {"just begun", true, 2, 3, 1.0f, true, 3, 2, 1.0f},
        {"nothing left to mix", true, -1, 0, 0.6f, false, 0, -1, 0.0f},
        {"no such motion", false, 0, 4, 0.0f, false, -1, 0, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        AL_FortuneWork w{};
        w.blending = r.blending;
        w.previousMotion = static_cast<std::int8_t>(r.previous);
        w.motion = static_cast<std::int8_t>(r.motion);
        w.weight = r.weight;
        w.frame = 4.5f;
        w.previousFrame = 9.25f;
        const AL_FortunePose pose = AL_FortunePoseOf(w);
        EXPECT_EQ(pose.blend, r.blend);
        EXPECT_EQ(pose.a, r.a);
        EXPECT_FLOAT_EQ(pose.frameA, 4.5f);
        // Slot b is looked at only in a mix; in the other rows its column is a filler.
        if (r.blend) {
            EXPECT_EQ(pose.b, r.b);
            EXPECT_FLOAT_EQ(pose.frameB, 9.25f);
        }
        EXPECT_FLOAT_EQ(pose.factor, r.factor);
    }
    // Into the divining from the idle motion at frame 7: the idle pose is
    // mixed in at 0.8 after the first fall, and once the weight is spent the
    // divining motion is drawn alone.
    AL_FortuneWork w{};
    w.state = 5;
    w.frame = 7.0f;
    // The first call starts the blend at full weight and the second makes the first fall, from 1.0
    // to 0.8.
    AL_FortuneMotionStep(&w);
    AL_FortuneMotionStep(&w);
    AL_FortunePose pose = AL_FortunePoseOf(w);
    EXPECT_TRUE(pose.blend);
    EXPECT_EQ(pose.a, 2);
    EXPECT_EQ(pose.b, 0);
    EXPECT_FLOAT_EQ(pose.frameB, 7.0f);
    EXPECT_FLOAT_EQ(pose.factor, 0.8f);
    // Together with the fall above these make six, the number the blend out of the idle motion
    // needs to end.
    for (int n = 0; n < 5; ++n) AL_FortuneMotionStep(&w);
    pose = AL_FortunePoseOf(w);
    EXPECT_FALSE(pose.blend);
    EXPECT_EQ(pose.a, 2);
    EXPECT_FLOAT_EQ(pose.factor, 0.0f);
}

// --- The board's pieces ---

struct BoardPieces {
    AL_FortuneBoardPiece pieces[kBoardPiecesMax];
    int count;
    int Count(int texture, std::uint32_t rgba, float depth) const {
        int n = 0;
        // Depths are compared exactly, so callers must pass float literals such as 0.52f; the
        // double 0.52 is a different value and would match nothing.
        for (int i = 0; i < count; ++i)
            if (pieces[i].texture == texture && pieces[i].rgba == rgba && pieces[i].depth == depth) ++n;
        return n;
    }
    int CountTexture(int texture) const {
        int n = 0;
        for (int i = 0; i < count; ++i)
            if (pieces[i].texture == texture) ++n;
        return n;
    }
    // The pointer leads into this object's own array, so the BoardPieces must outlive it.
    const AL_FortuneBoardPiece* First(int texture, std::uint32_t rgba, float depth) const {
        for (int i = 0; i < count; ++i)
            if (pieces[i].texture == texture && pieces[i].rgba == rgba && pieces[i].depth == depth) return &pieces[i];
        return nullptr;
    }
    // The piece whose rectangle starts at (left, top), or null.
    const AL_FortuneBoardPiece* At(int left, int top, float depth) const {
        for (int i = 0; i < count; ++i)
            if (pieces[i].rect.left == left && pieces[i].rect.top == top && pieces[i].depth == depth) return &pieces[i];
        return nullptr;
    }
};

BoardPieces PiecesOf(const AL_FortuneBoard& b, int width, int height, int language) {
    BoardPieces p{};
    p.count = AL_FortuneBoardPieces(b, width, height, language, p.pieces);
    return p;
}

AL_FortuneBoard OpenBoard() {
    AL_FortuneBoard b{};
    const std::uint8_t empty[7] = {};
    // Seven zeros open a board without a name, with the cursor on the cancel button; tests that
    // need it elsewhere move it themselves.
    AL_FortuneBoardOpen(&b, empty);
    return b;
}

TEST(FortuneBoardPieces, TheFrameGroundAndSideStripByTheWindowsShape) {
    AL_FortuneBoard closed{};
    EXPECT_EQ(PiecesOf(closed, 640, 480, 1).count, 0);

    const AL_FortuneBoard b = OpenBoard();
    struct Row {
        int width, height;
        int strips;
        // 700 by 500 is exactly 1.4 and keeps one strip; 701 by 500 is 1.402 and gets three. At
        // 1280 by 720 the aspect over 4/3 is 1.333, so the left edge is -320 * 0.333, about
        // -106.7; the check allows one unit for rounding.
        int left;
    };
    // The strip is cut in three above 1.4 to 1; it starts at the screen's
    // left edge, -320 x (aspect / (4 / 3) - 1).
    const Row rows[] = {{640, 480, 1, 0}, {700, 500, 1, -16}, {701, 500, 3, -16}, {1280, 720, 3, -106}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.width * 10000 + r.height);
        const BoardPieces p = PiecesOf(b, r.width, r.height, 1);
        EXPECT_EQ(p.Count(1, 0x20204080u, 0.52f), r.strips);
        const AL_FortuneBoardPiece* strip = p.First(1, 0x20204080u, 0.52f);
        ASSERT_NE(strip, nullptr);
        EXPECT_NEAR(strip->rect.left, r.left, 1);
        EXPECT_EQ(strip->rect.top, 60);
        EXPECT_EQ(strip->rect.right, 40);
        // One strip spans the height from 60 to 420. Cut in three, the first piece is 120 high and
        // ends at 180.
        EXPECT_EQ(strip->rect.bottom, r.strips == 1 ? 420 : 180);
        // The frame: 48 white pieces round (40, 60)-(616, 420), 8 thick.
        EXPECT_EQ(p.Count(1, 0xFFFFFFFFu, 0.53f), kBoardFramePieces);
        // The bounds start inside out, so the first frame piece replaces all four and an empty
        // frame could not pass the checks below.
        int x0 = 1000, x1 = -1000, y0 = 1000, y1 = -1000, area = 0;
        for (int i = 0; i < p.count; ++i) {
            const AL_FortuneBoardPiece& q = p.pieces[i];
            if (q.texture != 1 || q.rgba != 0xFFFFFFFFu || q.depth != 0.53f) continue;
            x0 = std::min<int>(x0, q.rect.left);
            x1 = std::max<int>(x1, q.rect.right);
            y0 = std::min<int>(y0, q.rect.top);
            y1 = std::max<int>(y1, q.rect.bottom);
            area += (q.rect.right - q.rect.left) * (q.rect.bottom - q.rect.top);
        }
        EXPECT_EQ(x0, 40);
        EXPECT_EQ(x1, 616);
        EXPECT_EQ(y0, 60);
        EXPECT_EQ(y1, 420);
        // Two long sides of 576 x 8 and two short ones of 8 x 360.
        EXPECT_EQ(area, 2 * 576 * 8 + 2 * 8 * 360);
        // The ground: 16 x 8 checked tiles of texture 0 inside the frame.
        EXPECT_EQ(p.CountTexture(0), 128);
        EXPECT_NE(p.At(48, 68, 0.52f), nullptr);
        // The frame leaves 560 by 344 inside, so a tile is 35 by 43. The last one starts at (573,
        // 369) and must end exactly on the inner edge at (608, 412), leaving no gap.
        const AL_FortuneBoardPiece* last = p.At(48 + 35 * 15, 68 + 43 * 7, 0.52f);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->rect.right, 608);
        EXPECT_EQ(last->rect.bottom, 412);
    }
}

TEST(FortuneBoardPieces, CaptionsByLanguageCursorBoxAndLitButtons) {
    AL_FortuneBoard b = OpenBoard();
    // The captions: the title, two arrows, end and cancel; texture 4 in
    // Japanese, 5 in the others.
    for (const int language : {0, 1, 5}) {
        SCOPED_TRACE(language);
        const BoardPieces p = PiecesOf(b, 640, 480, language);
        EXPECT_EQ(p.CountTexture(language == 0 ? 4 : 5), 5);
        EXPECT_EQ(p.CountTexture(language == 0 ? 5 : 4), 0);
    }
    // The cursor box on the grid: the single texel (1160, 1416) of texture 1
    // over cell (column 5, row 3), while the blink counter is below 20.
    b.gridRow = 3;
    b.gridColumn = 5;
    // The two values on either side of the switch. Cells are 22 apart and the box is 21 wide, so
    // column 5, row 3 puts it from (167, 142) to (188, 163).
    for (const int blink : {19, 20}) {
        b.cursorBlink = static_cast<std::int16_t>(blink);
        const BoardPieces p = PiecesOf(b, 640, 480, 1);
        const AL_FortuneBoardPiece* box = p.At(57 + 22 * 5, 76 + 22 * 3, 0.54f);
        if (blink == 20) {
            EXPECT_EQ(box, nullptr);
            continue;
        }
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->texture, 1);
        EXPECT_EQ(box->rect.right, 57 + 22 * 5 + 21);
        EXPECT_EQ(box->rect.bottom, 76 + 22 * 3 + 21);
        EXPECT_EQ(box->rect.leftU, 1160);
        EXPECT_EQ(box->rect.rightU, 1160);
        EXPECT_EQ(box->rect.topV, 1416);
        EXPECT_EQ(box->rect.bottomV, 1416);
    }
    // The buttons: the one under the cursor lit, the others not; in the
    // button column no cursor box is drawn.
    struct Row {
        int column, buttonRow;
        int litLeft, litTop; // -1: none lit
    };
    // The arrows have a button each, at left 433 and 485. Rows 1 and 2 light the same wide button
    // from either column, so column 17 on row 2 expects left 433. Four buttons are drawn in all:
    // one lit and three unlit, or four unlit when the cursor is on the grid.
    const Row rows[] = {{16, 0, 433, 184}, {17, 0, 485, 184}, {16, 1, 433, 232}, {17, 2, 433, 280}, {15, 1, -1, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.column * 10 + r.buttonRow);
        b.gridColumn = static_cast<std::int16_t>(r.column);
        b.buttonRow = static_cast<std::int16_t>(r.buttonRow);
        b.gridRow = 0;
        b.cursorBlink = 0;
        const BoardPieces p = PiecesOf(b, 640, 480, 1);
        EXPECT_EQ(p.Count(1, 0xFFEE64FFu, 0.54f), r.litLeft < 0 ? 0 : 1);
        EXPECT_EQ(p.Count(1, 0x8090C0FFu, 0.54f), r.litLeft < 0 ? 4 : 3);
        if (r.litLeft >= 0) {
            const AL_FortuneBoardPiece* lit = p.At(r.litLeft, r.litTop, 0.54f);
            ASSERT_NE(lit, nullptr);
            EXPECT_EQ(lit->rgba, 0xFFEE64FFu);
            // The remainder turns columns 16 and 17 into 0 and 1, the cells where a box would
            // appear if the button column were wrapped onto the grid.
            EXPECT_EQ(p.At(57 + 22 * (r.column % 16), 76, 0.54f), nullptr);
        }
    }
}

TEST(FortuneCamera, ClosesInWhileDivining) {
    AL_FortuneWork w{};
    w.distance = 18.0f;
    w.state = 5;
    // The step itself changes by 0.01 a call, so the camera gathers speed gradually; negative
    // steps bring it from 18 toward the target at 14.
    const float steps[] = {-0.01f, -0.02f, -0.03f};
    for (const float s : steps) {
        AL_FortuneCameraStep(&w);
        EXPECT_NEAR(w.distanceStep, s, 1e-6f);
    }
    // From here on each target is reached within a unit and held, the step
    // never beyond half a unit.
    struct Row {
        int state;
        float target;
    };
    // The distance carries over from one row to the next, so the camera is tried closing in from
    // 14 to 10, backing out to 18 and closing in again.
    for (const Row r : {Row{5, 14.0f}, Row{6, 10.0f}, Row{7, 18.0f}, Row{5, 14.0f}}) {
        SCOPED_TRACE(r.state);
        w.state = r.state;
        for (int i = 0; i < 1000; ++i) {
            AL_FortuneCameraStep(&w);
            ASSERT_LE(std::fabs(w.distanceStep), 0.5f);
        }
        // The camera settles near the target and not exactly on it: coming within one unit is
        // enough, provided the step has died down to 0.
        EXPECT_LT(std::fabs(w.distance - r.target), 1.0f);
        EXPECT_NEAR(w.distanceStep, 0.0f, 1e-6f);
    }
}

} // namespace
