// The entrance menus: which races are open, the cursor rules of the race
// select and the three kinds of course select, the entered courses, the
// manager's start of the race, and the message bar's scrolling and joining.
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/petworld/stg_entrance/al_entrance.h"
#include "src/petworld/stg_entrance/al_entrance_menu.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/stage/pause_menu.h"
#include "tests/game/petworld/creature_rig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Menu rules, the message bar and the info windows are first run as plain functions on small
// structs, mostly from tables of rows, then the real manager task is run in the creature rig. The
// task tests set the manager's action number, a close request or a pad button by hand and call
// exec once for each frame, so the number and order of those calls is part of what is checked.
// AL_EntranceMenu, the race work block, the scene kinds and EndReason are globals shared between
// tests; the fixtures delete the tasks first and then put the race block back.
RaceSaveState NewGardenSave() {
    RaceSaveState s{};
    const std::int8_t states[6] = {1, 0, 0, 0, 0, 1};
    std::memcpy(s.entrance, states, 6);
    // The thirteen bytes after the six category states belong to groups 0 to 12, at index 6 +
    // group. 0xFF reads as -1 through a signed byte: no course entered yet.
    std::memset(s.entrance + 6, 0xFF, 13);
    std::memset(s.progress, 0xFF, sizeof s.progress);
    return s;
}

TEST(EntranceMenuRules, RacesOpenWithTheBeginnerWinsAndTheGardenMasks) {
    struct Row {
        const char* what;
        // Progress is the highest course won, -1 for none. These groups have three courses, so 2
        // means finished; the row with a single 1 shows that one unfinished group keeps the other
        // categories closed.
        std::int8_t beginner[4]; // progress of groups 0-3
        // The two masks count only together: with one of them the states stay as they are with
        // none.
        bool dark, hero;
        int entryMode;
        int count;
        std::int8_t states[6];
    };
    const Row rows[] = {
        {"new garden", {-1, -1, -1, -1}, true, true, 0, 1, {1, 0, 0, 0, 0, 1}},
        {"one group short", {2, 2, 2, 1}, true, true, 0, 1, {1, 0, 0, 0, 0, 1}},
        {"all won", {2, 2, 2, 2}, false, false, 0, 3, {1, 2, 2, 0, 0, 1}},
        {"all won, one mask", {2, 2, 2, 2}, true, false, 0, 3, {1, 2, 2, 0, 0, 1}},
        {"all won, both masks", {2, 2, 2, 2}, true, true, 0, 5, {1, 2, 2, 2, 2, 1}},
        {"multiplayer entry", {2, 2, 2, 2}, true, true, 1, 1, {1, 2, 2, 2, 2, 1}},
    };
    for (const Row& r : rows) {
        RaceSaveState s = NewGardenSave();
        std::memcpy(s.progress, r.beginner, 4);
        // The rules write the states into the save, so they run before the count is taken. They
        // are not told the entry mode, which is why the multiplayer row has the same open states
        // as the row above it and differs only in its count of 1.
        AL_EntranceOpeningRules(s, r.dark, r.hero);
        EXPECT_EQ(AL_EntranceRaceCount(s, r.entryMode), r.count) << r.what;
        EXPECT_EQ(std::memcmp(s.entrance, r.states, 6), 0) << r.what;
    }
    // A category already entered keeps its state.
    RaceSaveState s = NewGardenSave();
    std::memset(s.progress, 2, 4);
    // State 3 is what the manager stores once a category has been entered. The same call raises
    // entrance[2] to 2, which shows that the opening did run and passed over this byte.
    s.entrance[1] = 3;
    AL_EntranceOpeningRules(s, false, false);
    EXPECT_EQ(s.entrance[1], 3);
    EXPECT_EQ(s.entrance[2], 2);
}

// A byte changes when the course exists in its group and is above the byte's value. Course 2 lifts
// group 0 from 1 to 2, course 3 is refused there because the group has courses 0 to 2, and course
// 1 does not lower a 2.
TEST(EntranceMenuRules, EnteredByteRisesOnlyWithinTheGroup) {
    struct Row {
        int course, group;
        std::int8_t before, after;
    };
    const Row rows[] = {
        {0, 0, -1, 0}, {2, 0, 1, 2}, {3, 0, 1, 1},   {1, 0, 2, 2},   {4, 4, 3, 4},
        {5, 4, 3, 3},  {11, 10, 0, 11}, {12, 10, 0, 0}, {3, 12, -1, 3}, {4, 11, -1, -1},
    };
    // AL_RaceEnteredRaise works on the global save and takes no save of its own, so the test keeps
    // a copy and puts it back below. EXPECT failures do not leave the function, so the copy is
    // restored after them too.
    RaceSaveState& save = AL_RaceWorkBlock().save;
    const RaceSaveState kept = save;
    for (const Row& r : rows) {
        save.entrance[6 + r.group] = static_cast<std::uint8_t>(r.before);
        AL_RaceEnteredRaise(r.course, r.group);
        EXPECT_EQ(static_cast<std::int8_t>(save.entrance[6 + r.group]), r.after) << r.course << " " << r.group;
    }
    const RaceSaveState before = save;
    // Groups one past each end. Unrefused, group -1 would hit entrance[5], the last category
    // state, and group 13 would hit entrance[19], just past the entered bytes; comparing the whole
    // save catches a write to either.
    AL_RaceEnteredRaise(1, 13);
    AL_RaceEnteredRaise(1, -1);
    EXPECT_EQ(std::memcmp(&before, &save, sizeof save), 0);
    save = kept;
    EXPECT_EQ(AL_RaceCourseCount(3), 3);
    EXPECT_EQ(AL_RaceCourseCount(9), 5);
    EXPECT_EQ(AL_RaceCourseCount(10), 12);
    EXPECT_EQ(AL_RaceCourseCount(12), 4);
    EXPECT_EQ(AL_RaceCourseCount(13), 0);
}

constexpr std::uint32_t kEntUpKey = 0x10, kEntDownKey = 0x20, kEntLeftKey = 0x40, kEntRightKey = 0x80;
constexpr std::uint32_t kEntOkKey = 0x4, kEntBackKey = 0x2;

TEST(EntranceMenuInput, RaceSelectWrapsThroughTheExitAndCancelLeavesFromIt) {
    struct Row {
        const char* what;
        int row;
        // The first field carries the direction bits, the second the confirm and cancel bits.
        EntranceMenuInput in;
        int rowAfter;
        unsigned act;
        int close;
    };
    const Row rows[] = {
        {"up from the first race", 0, {kEntUpKey, 0}, 2, kEntMenuMoved, 0},
        {"down from the exit", 2, {kEntDownKey, 0}, 0, kEntMenuMoved, 0},
        {"down to the exit", 1, {kEntDownKey, 0}, 2, kEntMenuMoved, 0},
        {"cancel on a race", 1, {0, kEntBackKey}, 2, kEntMenuMoved, 0},
        {"cancel on the exit", 2, {0, kEntBackKey}, 2, kEntMenuLeave, 0},
        {"confirm on the exit", 2, {0, kEntOkKey}, 2, kEntMenuLeave, 0},
        {"confirm on a race", 1, {0, kEntOkKey}, 1, kEntMenuConfirm, 1},
    };
    for (const Row& r : rows) {
        AL_EntranceMenuWork w{};
        // Two races take rows 0 and 1, and the row equal to raceCount is the exit. The cursor
        // therefore wraps over three rows: up from 0 gives 2, down from 2 gives 0.
        w.raceCount = 2;
        w.row = r.row;
        EXPECT_EQ(AL_EntranceRaceSelectInput(w, r.in), r.act) << r.what;
        EXPECT_EQ(w.row, r.rowAfter) << r.what;
        EXPECT_EQ(w.closeRequest, r.close) << r.what;
        // Confirming a race sets the close request and the busy flag together; moving, or leaving
        // by the exit, sets neither.
        EXPECT_EQ(w.busy, r.close) << r.what;
    }
}

// The column may go as far as progress + 1, the next course to win, but not past the group's last
// course. With progress 1 that is column 2; with progress 2 in a group of three it is still 2.
// After a change of row the column is pulled back to the new group's limit.
TEST(EntranceMenuInput, CourseListStopsAtTheGroupsProgressAndWrapsItsRows) {
    struct Row {
        const char* what;
        bool jewel;
        int column, row;
        std::uint32_t menu;
        // The group is the row itself in the plain list and row + 4 in the jewel list, so it is
        // checked apart from the row.
        int columnAfter, rowAfter, group;
    };
    // Progress: group 0 nothing won, group 1 course 1 won, group 2 all, Jewel 4 course 3.
    std::int8_t progress[kRaceGroups];
    // Groups not named below stay at -1. The wrapping rows rely on it: going up from row 0 lands
    // on group 3, where column 2 falls back to 0.
    std::memset(progress, 0xFF, sizeof progress);
    progress[1] = 1;
    progress[2] = 2;
    progress[4] = 3;
    const Row rows[] = {
        {"nothing won: only course 0", false, 0, 0, kEntRightKey, 0, 0, 0},
        {"course 1 won: up to course 2", false, 1, 1, kEntRightKey, 2, 1, 1},
        {"not past the last course", false, 2, 2, kEntRightKey, 2, 2, 2},
        {"left stops at 0", false, 0, 2, kEntLeftKey, 0, 2, 2},
        {"up from the first row wraps (to a group with nothing won)", false, 2, 0, kEntUpKey, 0, 3, 3},
        {"down from the last row wraps", false, 1, 3, kEntDownKey, 0, 0, 0},
        {"moving to a group with less won pulls back", false, 2, 2, kEntDownKey, 0, 3, 3},
        {"jewel groups from 4", true, 3, 0, kEntRightKey, 4, 0, 4},
    };
    for (const Row& r : rows) {
        AL_EntranceMenuWork w{};
        w.groupRows = 4;
        w.coursesPerGroup = r.jewel ? 5 : 3;
        w.column = r.column;
        w.row = r.row;
        RaceSelection sel{};
        // The moved result comes back even when a limit holds the cursor where it was, as in the
        // first row.
        EXPECT_EQ(AL_EntranceCourseListInput(w, {r.menu, 0}, r.jewel, progress, sel), kEntMenuMoved) << r.what;
        EXPECT_EQ(w.column, r.columnAfter) << r.what;
        EXPECT_EQ(w.row, r.rowAfter) << r.what;
        EXPECT_EQ(sel.group, r.group) << r.what;
        EXPECT_EQ(sel.course, r.columnAfter) << r.what;
    }
}

// The grid is four columns wide and a course is row * 4 + column. Progress 5 offers courses 0 to
// 6, so row 1 ends at column 2, and going down from column 3 of row 0 would reach course 7 and is
// refused.
TEST(EntranceMenuInput, CourseGridOffersOnlyTheCoursesUpToTheNextOne) {
    struct Row {
        const char* what;
        int group, progress, lastRow;
        int column, row;
        std::uint32_t menu;
        int columnAfter, rowAfter;
    };
    const Row rows[] = {
        {"progress 5: down from row 0 column 3 stays", 10, 5, 2, 3, 0, kEntDownKey, 3, 0},
        {"progress 5: down from row 0 column 2", 10, 5, 2, 2, 0, kEntDownKey, 2, 1},
        {"progress 5: right on row 1 stops at 2", 10, 5, 2, 2, 1, kEntRightKey, 2, 1},
        {"progress 5: right on row 0 to 3", 10, 5, 2, 2, 0, kEntRightKey, 3, 0},
        {"progress 5: down from row 1 stays", 10, 5, 2, 1, 1, kEntDownKey, 1, 1},
        {"dark all won: down wraps to row 0", 11, 3, 1, 0, 0, kEntDownKey, 0, 0},
        {"dark all won: right stops at 3", 11, 3, 1, 3, 0, kEntRightKey, 3, 0},
        {"nothing won: only course 0", 12, -1, 1, 0, 0, kEntRightKey, 0, 0},
        {"up stops at row 0", 10, 11, 3, 1, 0, kEntUpKey, 1, 0},
    };
    for (const Row& r : rows) {
        AL_EntranceMenuWork w{};
        // In these rows lastRow is one past the last row with a course on offer: progress 5 fills
        // rows 0 and 1 and gives 2. With the four Dark courses won, progress + 1 would be course 4
        // on row 1, but lastRow 1 keeps the cursor on row 0.
        w.lastRow = r.lastRow;
        w.column = r.column;
        w.row = r.row;
        RaceSelection sel{};
        AL_EntranceCourseGridInput(w, {r.menu, 0}, r.group, r.progress, sel);
        EXPECT_EQ(w.column, r.columnAfter) << r.what;
        EXPECT_EQ(w.row, r.rowAfter) << r.what;
        EXPECT_EQ(sel.course, r.rowAfter * 4 + r.columnAfter) << r.what;
        EXPECT_EQ(sel.group, r.group) << r.what;
    }
    AL_EntranceMenuWork w{};
    RaceSelection sel{};
    // One work block takes both presses, so the cancel must replace the request 1 left by the
    // confirm with its own 2. The manager tells going on from going back by this number.
    EXPECT_EQ(AL_EntranceCourseGridInput(w, {0, kEntOkKey}, 10, 3, sel), kEntMenuConfirm);
    EXPECT_EQ(w.closeRequest, 1);
    EXPECT_EQ(AL_EntranceCourseGridInput(w, {0, kEntBackKey}, 10, 3, sel), kEntMenuCancel);
    EXPECT_EQ(w.closeRequest, 2);
    EXPECT_EQ(w.busy, 1);
}

TEST(EntranceMenuInput, MultiplayerColumnsKeepTheCursorOnAPlate) {
    struct Row {
        const char* what;
        int left, right;
        int column, row;
        std::uint32_t menu;
        int columnAfter, rowAfter;
        // The moved bit is set even when the cursor is held. In these rows the short bit comes
        // with sideways presses, and with up or down only while the cursor is in the left column.
        unsigned act;
    };
    const Row rows[] = {
        {"right onto a row the right column has", 4, 6, 0, 3, kEntRightKey, 1, 3, kEntMenuMoved | kEntMenuShort},
        {"left from a row only the right column has", 4, 6, 1, 5, kEntLeftKey, 1, 5, kEntMenuMoved | kEntMenuShort},
        {"left with an empty left column", 0, 6, 1, 0, kEntLeftKey, 1, 0, kEntMenuMoved | kEntMenuShort},
        {"right with an empty right column", 4, 0, 0, 1, kEntRightKey, 0, 1, kEntMenuMoved | kEntMenuShort},
        {"down stops at the column's end (left: short sound)", 4, 6, 0, 3, kEntDownKey, 0, 3, kEntMenuMoved | kEntMenuShort},
        {"up stops at 0 (right: long sound)", 4, 6, 1, 0, kEntUpKey, 1, 0, kEntMenuMoved},
        {"down in the right column", 4, 6, 1, 4, kEntDownKey, 1, 5, kEntMenuMoved},
    };
    for (const Row& r : rows) {
        AL_EntranceMenuWork w{};
        // Each column has its own length. From row 5 on the right, a left column of four has no
        // plate at that height, so the crossing is refused and the row is not pulled up; a count
        // of 0 means a column cannot be entered.
        w.leftCount = r.left;
        w.rightCount = r.right;
        w.column = r.column;
        w.row = r.row;
        RaceSelection sel{};
        EXPECT_EQ(AL_EntranceCourseColumnsInput(w, {r.menu, 0}, sel), r.act) << r.what;
        EXPECT_EQ(w.column, r.columnAfter) << r.what;
        EXPECT_EQ(w.row, r.rowAfter) << r.what;
    }
}

// --- The message bar ---

const char* Texts(int n) {
    // Messages 4 to 6 are missing from the file.
    static const std::string kTexts[] = {"alpha ", "beta ", std::string(10, 'x'), "", "", "", "",
                                         std::string(1023, 'y')};
    // Null stands for a missing message. Message 3 is different: it exists and is empty, so it is
    // joined and adds no characters.
    if (n < 0 || n >= 8 || (n >= 4 && n <= 6)) return nullptr;
    return kTexts[n].c_str();
}

TEST(EntranceMsgBar, JoinedMessagesStayInsideTheirBuffer) {
    struct Row {
        const char* what;
        int first, count;
        // The size includes the terminator: "alpha beta " is 11 characters and needs 12 bytes.
        // With 11 bytes the second message is dropped whole, not cut.
        std::size_t size;
        const char* text;
        // False once a message was left out for lack of room. A missing message does not make it
        // false.
        bool whole;
    };
    const Row rows[] = {
        {"two fit", 0, 2, 16, "alpha beta ", true},
        {"exactly full", 0, 2, 12, "alpha beta ", true},
        {"one byte short: the second is left out", 0, 2, 11, "alpha ", false},
        {"a missing message is skipped", 1, 5, 64, "beta xxxxxxxxxx", true},
        {"the third does not fit", 0, 3, 20, "alpha beta ", false},
    };
    for (const Row& r : rows) {
        char buffer[96];
        // The filler shows any write past the size handed to the join, which is smaller than the
        // real array.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(AL_EntranceMsgJoin(buffer, r.size, r.first, r.count, Texts), r.whole) << r.what;
        EXPECT_STREQ(buffer, r.text) << r.what;
        for (std::size_t i = r.size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << r.what << " byte " << i;
    }
    char big[kMsgBarTextBytes];
    EXPECT_TRUE(AL_EntranceMsgJoin(big, sizeof big, 7, 1, Texts));
    EXPECT_EQ(std::strlen(big), 1023u);
    // Messages 3 to 7 are one empty text, three missing ones and the 1023 characters, so the long
    // text still fits with its terminator.
    EXPECT_TRUE(AL_EntranceMsgJoin(big, sizeof big, 3, 5, Texts));
    // From message 0, 21 characters come before the long text; 21 + 1023 + 1 bytes is more than
    // the buffer holds, so the join stops after the third text.
    EXPECT_FALSE(AL_EntranceMsgJoin(big, sizeof big, 0, 8, Texts));
    EXPECT_STREQ(big, "alpha beta xxxxxxxxxx");
}

// Steps a fresh bar and counts the requests it returns, so that a test can check how often a text
// is made or freed without any drawing.
struct Bar {
    EntranceMsgBar bar = AL_EntranceMsgBarFresh();
    int makes = 0, frees = 0, busy = 0;
    void Run(int frames, float width = 100.0f) {
        for (int n = 0; n < frames; ++n) {
            const unsigned act = AL_EntranceMsgBarStep(bar, width, 640.0f);
            makes += (act & kMsgBarMakeText) != 0;
            frees += (act & kMsgBarFreeText) != 0;
            busy += (act & kMsgBarBusy) != 0;
        }
    }
    // Frames until the state is `state`, at most `limit`.
    int Until(int state, int limit = 1000) {
        // On reaching the limit this returns the limit with the state not reached, so a caller
        // that ignores the number has to check the state itself.
        int n = 0;
        while (bar.state != state && n < limit) {
            Run(1);
            ++n;
        }
        return n;
    }
};

TEST(EntranceMsgBar, FadesInThenScrollsAlternatingMessagesAndFadesOutForANewOne) {
    Bar b;
    EXPECT_EQ(b.Until(1), 150);
    EXPECT_EQ(b.Until(2), 37);
    // Out of the 187 frames so far only the 37 of the fade were busy: the wait before it does not
    // hold up the menu.
    EXPECT_EQ(b.busy, 37);
    EXPECT_EQ(b.bar.alpha, 255);
    b.Run(20);
    EXPECT_EQ(b.bar.state, 2);
    EXPECT_EQ(b.makes, 0);

    // Setting starts a new list and appending adds to it, so the order of these two calls decides
    // which message gets slot 0.
    AL_EntranceMsgBarSetOn(b.bar, 53);
    AL_EntranceMsgBarAppendOn(b.bar, 54);
    EXPECT_EQ(AL_EntranceMsgScroll, 2.5f);
    b.Run(2); // to 3, then the first text
    EXPECT_EQ(b.makes, 1);
    EXPECT_EQ(b.bar.slot, 0);
    // The text has already moved one step of 2.5 in the frame that made it.
    EXPECT_EQ(b.bar.textX, 640.0f - 2.5f);
    // Off the left edge: past -(100 + 30) after 770 / 2.5 frames.
    const int scroll = b.Until(3);
    // From 637.5, 307 frames bring the text to exactly -130, which is not yet past the edge, and
    // 308 to -132.5. The change of state is seen on the frame after that.
    EXPECT_EQ(scroll, 309);
    b.Run(1);
    EXPECT_EQ(b.bar.slot, 1);
    EXPECT_EQ(b.bar.textX, 640.0f - 2.5f);
    b.Until(3);
    b.Run(1);
    EXPECT_EQ(b.bar.slot, 0);
    // One text is made for each start: slot 0, slot 1, then slot 0 again.
    EXPECT_EQ(b.makes, 3);

    // A new message fades the old text out, 20 a frame, then starts anew.
    b.Run(40);
    AL_EntranceMsgBarSetOn(b.bar, 27);
    b.Run(1);
    EXPECT_EQ(b.bar.state, 5);
    // Thirteen steps of 20 are needed to cover a full 255, since twelve give only 240.
    EXPECT_EQ(b.Until(3), 13);
    b.Run(1);
    EXPECT_EQ(b.bar.slot, 0);
    EXPECT_EQ(b.bar.slots[0].first, 27);
    EXPECT_EQ(b.bar.count, 1);
    EXPECT_EQ(b.bar.textX, 640.0f - 2.5f);

    // A negative message empties the bar.
    AL_EntranceMsgBarSetOn(b.bar, -1);
    // Read after the set call and before the next step, so the one free expected below comes from
    // stepping the bar.
    const int freesBefore = b.frees;
    b.Until(2, 100);
    EXPECT_EQ(b.bar.state, 2);
    EXPECT_EQ(b.frees, freesBefore + 1);
    b.Run(30);
    EXPECT_EQ(b.bar.state, 2);
}

// Message 1 is set and 2 to 6 are appended, which makes six for four slots. The late ones are
// dropped and do not push out earlier ones, so the last slot holds 4.
TEST(EntranceMsgBar, AtMostFourMessagesAreAppended) {
    EntranceMsgBar bar = AL_EntranceMsgBarFresh();
    AL_EntranceMsgBarSetOn(bar, 1);
    for (int m = 2; m <= 6; ++m) AL_EntranceMsgBarAppendOn(bar, m);
    EXPECT_EQ(bar.count, 4);
    EXPECT_EQ(bar.slots[3].first, 4);
}

// --- The manager ---

class EntranceMenuManagerTest : public creaturetest::CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        // Kind 5 stands for the entrance here and replaces the kind 1 set by the rig, so it has to
        // follow the rig's SetUp.
        AL_CurrentKind() = AL_NextKind() = 5;
        AL_PreviousKind() = 1;
        EndReason = kEndNone;
        saved_ = AL_RaceWorkBlock();
        AL_RaceWorkBlock().save = NewGardenSave();
        AL_EntranceDone = 0;
    }
    void TearDown() override {
        // The tasks go first, so their clean-up still finds the race block they were working with.
        TaskDeleteAll();
        AL_RaceWorkBlock() = saved_;
        GamePads[0].pressed = 0;
        EndReason = kEndNone;
        AL_PreviousKind() = -1;
        AL_EntranceDone = 0;
        CreatureRig::TearDown();
    }
    RaceWorkBlock saved_{};
};

TEST_F(EntranceMenuManagerTest, OneManagerAndTheRaceStartsOnlyAfterThirtyOneFramesOfTheStartMessages) {
    AL_EntranceMenuManagerCreate();
    ASSERT_NE(AL_EntranceMenu, nullptr);
    AL_EntranceMenuWork* first = AL_EntranceMenu;
    AL_EntranceMenuManagerCreate();
    EXPECT_EQ(AL_EntranceMenu, first);
    EXPECT_EQ(tasktest::CountTasksNamed("AL_EntranceMenuManagerExecutor"), 1);
    EXPECT_EQ(first->raceCount, 1);
    Task* manager = first->manager;
    manager->exec(manager);
    ASSERT_NE(first->msgBar, nullptr);

    // The course is chosen: the children have settled.
    manager->entity->action = 21;
    first->closeRequest = 1;
    manager->exec(manager);
    EXPECT_EQ(manager->entity->action, 22);
    // The manager turns the course select's 1 into 4, the request for leaving to the race. The
    // info frame stays open on 4, while 2 shrinks it away.
    EXPECT_EQ(first->closeRequest, 4);
    EXPECT_EQ(AL_EntranceDone, 1);
    const EntranceMsgBar* bar = static_cast<EntranceMsgBar*>(first->msgBar->work2);
    EXPECT_EQ(bar->count, 2);
    EXPECT_EQ(bar->slots[0].first, 53);
    EXPECT_EQ(bar->slots[1].first, 54);
    // Confirm stays pressed through the whole wait and must not shorten it: 31 frames keep the
    // next kind at 5 and the 32nd changes it to 4.
    GamePads[0].pressed = kEntOkKey;
    for (int n = 1; n <= 31; ++n) {
        manager->exec(manager);
        ASSERT_EQ(AL_NextKind(), 5) << n;
    }
    manager->exec(manager);
    EXPECT_EQ(AL_NextKind(), 4);
    EXPECT_EQ(AL_PreviousKind(), 5);
    EXPECT_EQ(EndReason, kEndRestartPoint);
    // With the reason cleared, one more frame shows that the manager asks for the end of the scene
    // once and does not repeat it.
    EndReason = kEndNone;
    manager->exec(manager);
    EXPECT_EQ(EndReason, kEndNone);
}

TEST_F(EntranceMenuManagerTest, TheMessageBarHoldsTheStageMenuSwitchOffForItsLife) {
    const std::int32_t saved = StageMenuSwitch;
    StageMenuSwitch = 1;
    AL_EntranceMenuManagerCreate();
    ASSERT_NE(AL_EntranceMenu, nullptr);
    EXPECT_EQ(StageMenuSwitch, 1); // nothing of the bar yet
    Task* manager = AL_EntranceMenu->manager;
    manager->exec(manager);
    Task* bar = AL_EntranceMenu->msgBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(StageMenuSwitch, 0);
    // A second call while the bar lives makes no second bar.
    AL_EntranceMsgBarCreate(manager);
    EXPECT_EQ(AL_EntranceMenu->msgBar, bar);
    TaskDelete(bar);
    EXPECT_EQ(AL_EntranceMenu->msgBar, nullptr);
    EXPECT_EQ(StageMenuSwitch, 1);
    StageMenuSwitch = saved;
}

TEST_F(EntranceMenuManagerTest, BackFromTheCourseSelectReopensTheCreatureSelect) {
    AL_EntranceMenuManagerCreate();
    ASSERT_NE(AL_EntranceMenu, nullptr);
    Task* manager = AL_EntranceMenu->manager;
    manager->entity->action = 21;
    AL_EntranceMenu->closeRequest = 2;
    // A busy flag left by a child delays the change by one frame. The test does not touch the flag
    // again, yet the second exec moves on and uses up the close request.
    AL_EntranceMenu->busy = 1;
    manager->exec(manager);
    EXPECT_EQ(manager->entity->action, 21); // a child was still moving
    manager->exec(manager);
    EXPECT_EQ(manager->entity->action, 5);
    EXPECT_EQ(AL_EntranceMenu->closeRequest, 0);
    EXPECT_EQ(AL_EntranceDone, 0);
}

TEST_F(EntranceMenuManagerTest, EnteringARaceMarksItsCategoryEntered) {
    AL_EntranceMenuManagerCreate();
    ASSERT_NE(AL_EntranceMenu, nullptr);
    Task* manager = AL_EntranceMenu->manager;
    AL_RaceWorkBlock().selection.category = kRaceBeginner;
    AL_RaceWorkBlock().selection.group = 0;
    // Entering takes two frames. The first raises the group's entered byte from -1 to 0 and moves
    // to action 20; the second sets the category's state from 1 to 3 and reaches the course select
    // at 21.
    manager->entity->action = 18;
    GamePads[0].pressed = kEntOkKey;
    manager->exec(manager);
    EXPECT_EQ(manager->entity->action, 20);
    EXPECT_EQ(static_cast<std::int8_t>(AL_RaceWorkBlock().save.entrance[6]), 0);
    manager->exec(manager);
    EXPECT_EQ(AL_RaceWorkBlock().save.entrance[0], 3);
    EXPECT_EQ(manager->entity->action, 21);
}

} // namespace

namespace {

TEST(EntranceInfo, TimesShowMinutesSecondsAndHundredths) {
    struct Row {
        // The third number counts sixtieths of a second and is shown as hundredths, rounded down:
        // 30 gives 50, 59 gives 98 and 1 gives 01. A time of all zeros is shown as dashes.
        RaceTime t;
        const char* text;
    };
    const Row rows[] = {
        {{1, 2, 30}, "01:02:50"}, {{0, 0, 0}, "--:--:--"}, {{0, 0, 1}, "00:00:01"},
        {{0, 0, 59}, "00:00:98"}, {{99, 59, 59}, "99:59:98"}, {{10, 0, 0}, "10:00:00"},
    };
    for (const Row& r : rows) {
        // Eight characters and the terminator.
        char text[9];
        AL_EntranceTimeText(r.t, text);
        EXPECT_STREQ(text, r.text);
    }
}

TEST(EntranceInfo, EachCategoryHasItsColumnOfWindows) {
    using K = EntranceInfoKind;
    struct Row {
        int category;
        float height;
        K kinds[3];
        float ys[3];
    };
    const Row rows[] = {
        {kRaceBeginner, 280.0f, {K::Chosen, K::Holder, K::Map}, {138.0f, 215.0f, 313.0f}},
        {kRaceJewel, 280.0f, {K::Chosen, K::Holder, K::Map}, {138.0f, 215.0f, 313.0f}},
        {kRaceDark, 280.0f, {K::ChosenRival, K::Rival, K::Map}, {138.0f, 215.0f, 313.0f}},
        {kRaceMulti, 208.0f, {K::None, K::Holder, K::Map}, {0.0f, 176.0f, 276.0f}},
    };
    for (const Row& r : rows) {
        const EntranceInfoLayout l = AL_EntranceInfoLayoutOf(r.category);
        EXPECT_EQ(l.frameHeight, r.height) << r.category;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(l.kind[i], r.kinds[i]) << r.category << " " << i;
            // A slot without a window has no meaningful height, so its 0 in the table is not
            // compared.
            if (r.kinds[i] != K::None) {
                EXPECT_EQ(l.y[i], r.ys[i]) << r.category << " " << i;
            }
        }
    }
}

TEST(EntranceInfo, FrameGrowsAfterItsDelayAndShrinksAwayOnClose) {
    EntranceInfoFrame f = AL_EntranceInfoFrameFresh(280);
    int busy = 0;
    while (AL_EntranceInfoFrameStep(f, 0) & kInfoBusy) ++busy;
    // The 280 is reached in 14 steps of 20 after 39 frames of delay.
    EXPECT_EQ(busy, 39 + 13); // the 14th growth opens it, a frame without busy
    EXPECT_EQ(f.height, 280);
    EXPECT_EQ(f.state, 2);
    EXPECT_EQ(AL_EntranceInfoFrameStep(f, 4), 0u); // leaving for the race does not close it
    int closing = 0;
    unsigned act = 0;
    do {
        act = AL_EntranceInfoFrameStep(f, 2);
        ++closing;
        ASSERT_TRUE(act & kInfoBusy);
    } while (!(act & kInfoGone) && closing < 100);
    // One frame to begin closing, 20 of waiting and 14 of shrinking. The frame that reports gone
    // is still busy, hence the do loop, which counts it too.
    EXPECT_EQ(closing, 1 + 20 + 14);
}

TEST(EntranceInfo, WindowFadesInMakesItsModelOnceAndFadesOutOnClose) {
    EntranceInfoWindow w = AL_EntranceInfoWindowFresh();
    int busy = 0, makes = 0;
    unsigned act = 0;
    for (int n = 0; n < 100; ++n) {
        act = AL_EntranceInfoWindowStep(w, 0);
        busy += (act & kInfoBusy) != 0;
        makes += (act & kInfoMakeModel) != 0;
    }
    EXPECT_EQ(makes, 1);
    // 50 frames of delay, then ten steps of 0.1 (the tenth passes 1 in
    // single precision and opens it, a frame without busy).
    EXPECT_EQ(busy, 59);
    EXPECT_EQ(w.alpha, 1.0f);
    act = AL_EntranceInfoWindowStep(w, 1);
    // The model is given up on the first closing frame, before the window has faded; the loop
    // below checks that it is not asked for again.
    EXPECT_EQ(act, kInfoBusy | kInfoDeleteModel);
    int closing = 0;
    do {
        act = AL_EntranceInfoWindowStep(w, 1);
        ++closing;
        ASSERT_FALSE(act & kInfoDeleteModel);
    } while (!(act & kInfoGone) && closing < 100);
    // The bounds allow ten or eleven fade steps, because 0.1 is not exact in single precision and
    // the tenth step may end just above zero.
    EXPECT_GE(closing, 9 + 10);
    EXPECT_LE(closing, 9 + 11);
}

} // namespace

namespace {

class EntranceInfoTaskTest : public creaturetest::CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        saved_ = AL_RaceWorkBlock();
        vobi::Set<std::uint8_t>(&record_, vobi::kType, 2);
        AL_RaceEntrants[0] = &record_;
    }
    void TearDown() override {
        TaskDeleteAll();
        // The entrant is a member of this fixture, so the global pointer to it must be cleared
        // before the fixture ends, but after the tasks that may read it are gone.
        AL_RaceEntrants[0] = nullptr;
        AL_RaceWorkBlock() = saved_;
        CreatureRig::TearDown();
    }
    // Frames of the manager's children; how many of them left the busy flag.
    static int RunChildren(Task* manager, int frames) {
        // Only the children run, not the manager, so no menu step gets in between. The flag is
        // cleared before each frame, so the sum is the number of frames in which some child was
        // busy.
        int busy = 0;
        for (int n = 0; n < frames; ++n) {
            AL_EntranceMenu->busy = 0;
            TaskRunChildren(manager);
            busy += AL_EntranceMenu->busy;
        }
        return busy;
    }
    static int Children(Task* manager) {
        int n = 0;
        if (Task* c = manager->firstChild) {
            // The children form a ring, so the walk ends on coming back to the first one; a null
            // firstChild means there are none.
            do {
                ++n;
                c = c->next;
            } while (c != manager->firstChild);
        }
        return n;
    }
    RaceWorkBlock saved_{};
    VobiRecord record_{};
};

TEST_F(EntranceInfoTaskTest, ChosenCreatureBesideTheRivalAppearsOnceOpenAndGoesOnClose) {
    AL_RaceWorkBlock().selection.category = kRaceDark;
    AL_EntranceMenuManagerCreate();
    ASSERT_NE(AL_EntranceMenu, nullptr);
    Task* manager = AL_EntranceMenu->manager;
    AL_EntranceInfoWindowsCreate(manager);
    // The frame and its three windows.
    EXPECT_EQ(Children(manager), 4);
    EXPECT_EQ(RunChildren(manager, 59), 59);
    EXPECT_EQ(AL_EntranceMenu->chosenModel, nullptr);
    RunChildren(manager, 1);
    Task* model = AL_EntranceMenu->chosenModel;
    ASSERT_NE(model, nullptr);
    // Next to a rival the chosen creature stands 75 to the right of the window's centre: (496 -
    // 320 + 75) * 0.06 = 15.06.
    EXPECT_NEAR(model->entity->pos.x, (496.0f - 320.0f + 75.0f) * 0.06f, 1e-4f);
    EXPECT_NEAR(model->entity->pos.y, 11.5f - (138.0f - 222.0f) * 0.06f - 1.5f, 1e-4f);
    EXPECT_EQ(model->entity->pos.z, -60.0f);
    EXPECT_EQ(AL_GetVobiWork(model)->flags & (0x2u | 0x8u | 0x10u | 0x20u | 0x80000u), 0u);
    EXPECT_EQ(RunChildren(manager, 30), 0); // all open
    AL_EntranceMenu->closeRequest = 2;
    RunChildren(manager, 1);
    EXPECT_EQ(AL_EntranceMenu->chosenModel, nullptr);
    // Enough for the slowest child: the frame needs 35 frames to close and a window at most 21.
    RunChildren(manager, 60);
    EXPECT_EQ(Children(manager), 0);
}

} // namespace

namespace {

TEST_F(EntranceMenuManagerTest, TheExitGoesBackToTheGardenOrEndsAMultiplayerEntry) {
    struct Row {
        const char* what;
        std::uint8_t entry;
        int nextKind;
        std::int16_t endReason;
    };
    const Row rows[] = {
        {"entered from the garden", 0, 1, kEndRestartPoint},
        {"entered for a multiplayer race", 1, 5, kEndCleared},
    };
    const std::uint8_t savedEntry = PetEntry;
    for (const Row& r : rows) {
        // The first row leaves the next kind at 1, so the kinds are set again for each row. The
        // multiplayer row expects 5 to stay, which would prove nothing without this.
        AL_CurrentKind() = AL_NextKind() = 5;
        EndReason = kEndNone;
        PetEntry = r.entry;
        AL_EntranceMenuManagerCreate();
        ASSERT_NE(AL_EntranceMenu, nullptr) << r.what;
        Task* manager = AL_EntranceMenu->manager;
        EXPECT_EQ(AL_EntranceMenu->raceCount, 1) << r.what;
        manager->entity->action = 3;
        // The row equal to raceCount is the exit.
        AL_EntranceMenu->row = AL_EntranceMenu->raceCount;
        GamePads[0].pressed = kEntOkKey;
        manager->exec(manager);
        GamePads[0].pressed = 0;
        // The manager does not delete itself inside its own frame: it puts TaskDelete in place of
        // its exec, to be run on its next turn. The test makes that call itself and then expects
        // the global pointer to be null.
        EXPECT_EQ(manager->exec, &TaskDelete) << r.what;
        EXPECT_EQ(AL_NextKind(), r.nextKind) << r.what;
        EXPECT_EQ(EndReason, r.endReason) << r.what;
        TaskDelete(manager);
        EXPECT_EQ(AL_EntranceMenu, nullptr) << r.what;
    }
    PetEntry = savedEntry;
}

} // namespace
