// The race's records: the course table by selection, the start lines and
// lanes, the race clock and its time words, the save state's layout and the
// progress raise; the item-selection word forgotten alone, and the pet menus'
// pad input started afresh.
#include "port/console_pad.h"
#include "src/core/pad.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/stg_race/al_race.h"

#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

class RaceDataTest : public ::testing::Test {
  protected:
    void SetUp() override { std::memset(AL_RaceWork, 0, sizeof AL_RaceWork); }
    void TearDown() override { std::memset(AL_RaceWork, 0, sizeof AL_RaceWork); }
};

TEST_F(RaceDataTest, TheSelectionFindsItsCourseInItsCategorysTable) {
    struct Row {
        int category, group, course;
        int id, land, kind, prize;
    };
    const Row rows[] = {
        {0, 0, 0, -1, 0, 0, -1}, {0, 0, 2, -1, 0, 0, 10}, {0, 1, 1, -1, 0, 1, -1}, {0, 3, 2, -1, 0, 3, 1},
        {1, 4, 0, -1, 0, 4, -1}, {1, 4, 4, -1, 0, 4, 4},  {1, 6, 3, -1, 0, 6, -1}, {1, 6, 4, -1, 0, 6, 2},
        {1, 9, 4, -1, 0, 9, 9},  {2, 10, 0, 0, 0, 9, -1}, {2, 10, 3, 3, 0, 6, 3},  {2, 10, 4, 5, 0, 8, -1},
        {2, 10, 5, 4, 0, 6, -1}, {2, 10, 7, 6, 2, 9, 2},  {2, 10, 11, 11, 1, 9, 0}, {3, 11, 0, 0, 2, 6, -1},
        {3, 11, 1, 1, 2, 9, 4},  {3, 11, 3, 3, 2, 9, 6},  {4, 12, 2, 2, 1, 5, -1}, {4, 12, 3, 3, 1, 9, 1},
        // The multiplayer race runs the first course of its group, whatever
        // the course byte says.
        {5, 6, 3, -1, 0, 6, -1}, {5, 1, 2, -1, 0, 1, -1}, {5, 3, 0, -1, 0, 3, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.category << "/" << r.group << "/" << r.course);
        const RaceCourse* c = AL_RaceCourseAt(r.category, r.group, r.course);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->id, r.id);
        EXPECT_EQ(c->land, r.land);
        EXPECT_EQ(c->kind, r.kind);
        EXPECT_EQ(c->cameraSet, r.kind);
        EXPECT_EQ(c->prize, r.prize);
    }
}

TEST_F(RaceDataTest, ASelectionOutsideTheTablesHasNoCourse) {
    EXPECT_EQ(AL_RaceCourseAt(6, 0, 0), nullptr);
    EXPECT_EQ(AL_RaceCourseAt(-1, 0, 0), nullptr);
    EXPECT_EQ(AL_RaceCourseAt(0, 3, 3), nullptr) << "row 12 of 12";
    EXPECT_NE(AL_RaceCourseAt(1, 9, 4), nullptr);
    EXPECT_EQ(AL_RaceCourseAt(1, 9, 5), nullptr) << "row 30 of 30";
    EXPECT_EQ(AL_RaceCourseAt(3, 11, 4), nullptr);
    // The current course is the selection's.
    AL_RaceWorkBlock().selection = {kRaceJewel, 5, 2, 0, 0};
    EXPECT_EQ(AL_GetRaceCourse(), AL_RaceCourseAt(1, 5, 2));
    EXPECT_EQ(AL_GetRaceCourse()->kind, 5);
}

TEST_F(RaceDataTest, EntrantsStandOnTheirCoursesStartLineTurnedByItsYaw) {
    struct Row {
        int kind, slot;
        float x, y, z;
    };
    const Row rows[] = {
        // Kind 3 is a narrow line around (495, 37, 210) turned a quarter:
        // the line's x runs along -z, its 5 ahead along +x.
        {3, 0, 500.0f, 37.0f, 223.0f},
        {3, 7, 500.0f, 37.0f, 196.9f},
        // Kind 0 faces back (0x8000): both offsets change sign.
        {0, 7, 271.9f, -20.0f, -214.0f},
        // Kind 2 is wide and unturned.
        {2, 0, 439.3f, -35.0f, -685.0f},
        {2, 7, 491.1f, -35.0f, -685.0f},
        // Kind 1 (0xC000): the line's x runs along +z, ahead is -x.
        {1, 4, 272.7f, 37.0f, 211.8f},
        // Kind 4 is wide although a swimming course.
        {4, 3, 273.5f, -26.0f, 385.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << r.kind << " slot " << r.slot);
        const qzVector p = AL_RaceStartPosition(r.kind, r.slot);
        EXPECT_NEAR(p.x, r.x, 0.01f);
        EXPECT_NEAR(p.y, r.y, 0.01f);
        EXPECT_NEAR(p.z, r.z, 0.01f);
    }
}

TEST_F(RaceDataTest, LanesNarrowFromTheFirstSlotToTheLast) {
    const float lanes[kRaceSlots] = {0.89f, 0.78f, 0.67f, 0.56f, 0.45f, 0.34f, 0.23f, 0.12f};
    for (int i = 0; i < kRaceSlots; ++i)
        EXPECT_NEAR(AL_RaceStartLane(i), lanes[i], 1e-6f) << i;
}

TEST_F(RaceDataTest, TheClockCarriesFramesIntoSecondsAndMinutesAndStopsAtItsLast) {
    struct Row {
        RaceTime before, after;
    };
    const Row rows[] = {
        {{0, 0, 0}, {0, 0, 1}},     {{0, 0, 58}, {0, 0, 59}},   {{0, 0, 59}, {0, 1, 0}},
        {{0, 59, 59}, {1, 0, 0}},   {{98, 59, 59}, {99, 0, 0}}, {{99, 59, 58}, {99, 59, 59}},
        {{99, 59, 59}, {99, 59, 59}},
    };
    for (const Row& r : rows) {
        AL_RaceWorkBlock().clock = r.before;
        AL_RaceClockTick();
        const RaceTime t = AL_RaceWorkBlock().clock;
        EXPECT_EQ(AL_RaceTimeFrames(t), AL_RaceTimeFrames(r.after))
            << int(r.before.minutes) << ":" << int(r.before.seconds) << ":" << int(r.before.frames);
    }
    AL_RaceClockReset();
    EXPECT_TRUE(AL_RaceTimeZero(AL_RaceWorkBlock().clock));
}

TEST_F(RaceDataTest, ATimeWordKeepsMinutesSecondsAndFrames) {
    const RaceTime t = {12, 34, 56};
    const RaceTime back = AL_RaceTimeFromWord(AL_RaceTimeWord(t));
    EXPECT_EQ(back.minutes, 12);
    EXPECT_EQ(back.seconds, 34);
    EXPECT_EQ(back.frames, 56);
    EXPECT_EQ(AL_RaceTimeFrames(t), 12 * 3600 + 34 * 60 + 56);
}

TEST_F(RaceDataTest, TheSaveStateSitsAtTheStartOfTheRaceWorkByteForByte) {
    EXPECT_EQ(offsetof(RaceSaveState, progress), 19u);
    EXPECT_EQ(offsetof(RaceSaveState, records), 32u);
    EXPECT_EQ(offsetof(RaceWorkBlock, selection), 592u);
    EXPECT_EQ(offsetof(RaceWorkBlock, clock), 597u);
    // The course record of Beginner group 1 is record 1: its time at 32 + 56 + 1.
    AL_RaceWorkBlock().save.records[1].time = {1, 2, 3};
    EXPECT_EQ(AL_RaceWork[32 + 56 + 1], 1);
    EXPECT_EQ(AL_RaceWork[32 + 56 + 3], 3);
    AL_RaceWorkBlock().save.progress[12] = 3;
    EXPECT_EQ(AL_RaceWork[19 + 12], 3);
}

TEST_F(RaceDataTest, ProgressOnlyRisesAndOnlyInItsThirteenGroups) {
    std::int8_t* p = AL_RaceWorkBlock().save.progress;
    std::memset(p, 0xFF, kRaceGroups);
    AL_RaceProgressRaise(2, 0);
    EXPECT_EQ(p[0], 2);
    AL_RaceProgressRaise(1, 0);
    EXPECT_EQ(p[0], 2) << "a lower course keeps the higher progress";
    AL_RaceProgressRaise(0, 12);
    EXPECT_EQ(p[12], 0);
    AL_RaceProgressRaise(4, 13);
    EXPECT_EQ(AL_RaceWork[19 + 13], 0) << "no group 13: the first record stays";
    AL_RaceProgressRaise(4, -1);
    EXPECT_EQ(AL_RaceWork[18], 0);
}

TEST_F(RaceDataTest, ACourseRecordIsCopiedOutOnlyForItsTenGroups) {
    AL_RaceWorkBlock().save.records[9] = {1, {0, 40, 5}, {7}};
    RaceCourseRecord out{};
    AL_RaceCourseRecordCopy(9, &out);
    EXPECT_EQ(out.valid, 1);
    EXPECT_EQ(out.time.seconds, 40);
    EXPECT_EQ(out.holder[0], 7);
    RaceCourseRecord untouched = {5, {9, 9, 9}, {}};
    AL_RaceCourseRecordCopy(10, &untouched);
    EXPECT_EQ(untouched.valid, 5);
}

// The stage switch forgets the menus' item selection and nothing else of
// the race work: the saved progress, the selection and the clock stay.
TEST_F(RaceDataTest, ForgettingTheItemSelectionKeepsTheRestOfTheRaceWork) {
    std::memset(AL_RaceWork, 0x5A, sizeof AL_RaceWork);
    RaceWorkBlock& w = AL_RaceWorkBlock();
    w.itemSelection = 3;
    AL_ForgetItemSelection();
    EXPECT_EQ(w.itemSelection, 0);
    EXPECT_EQ(w.save.progress[0], 0x5A);
    EXPECT_EQ(w.save.records[9].holder[51], 0x5A);
    EXPECT_EQ(w.selection.category, 0x5A);
    EXPECT_EQ(w.clock.frames, 0x5A);
    const std::size_t after = offsetof(RaceWorkBlock, itemSelection) + sizeof w.itemSelection;
    for (std::size_t i = after; i < sizeof AL_RaceWork; ++i) ASSERT_EQ(AL_RaceWork[i], 0x5A) << i;
}

class PetPadInputTest : public tasktest::TaskTest {
  protected:
    void TearDown() override {
        TaskDeleteAll();
        for (RacePadRow& row : AL_RacePadRows) row = {};
        PadSource[0] = saved_[0];
        PadSource[1] = saved_[1];
        TaskTest::TearDown();
    }
    const ConsolePadRecord* saved_[2] = {PadSource[0], PadSource[1]};
};

// The reset clears what an earlier stage left in the rows and starts the
// snapshot task, which copies both controllers each frame and leaves rows 2
// and 3 empty.
TEST_F(PetPadInputTest, TheResetClearsTheRowsAndSnapshotsBothControllers) {
    for (RacePadRow& row : AL_RacePadRows) row = {0x11, 0x22, 0x33};
    AL_JoyInputReset();
    for (const RacePadRow& row : AL_RacePadRows) {
        EXPECT_EQ(row.held, 0u);
        EXPECT_EQ(row.pressed, 0u);
    }
    EXPECT_EQ(tasktest::CountTasksNamed("FExec"), 1);
    ConsolePadRecord one{}, two{};
    one.held = 0x404;
    one.pressed = 0x4;
    two.held = 0x20;
    two.pressed = 0x20;
    PadSource[0] = &one;
    PadSource[1] = &two;
    AL_RacePadRows[2] = {0x7, 0x7, 0x7};
    TaskRunAll();
    EXPECT_EQ(AL_RacePadRows[0].held, 0x404u);
    EXPECT_EQ(AL_RacePadRows[0].pressed, 0x4u);
    EXPECT_EQ(AL_RacePadRows[1].held, 0x20u);
    EXPECT_EQ(AL_RacePadRows[1].pressed, 0x20u);
    EXPECT_EQ(AL_RacePadRows[2].held, 0x7u) << "rows 2 and 3 are not the snapshot's";
}

} // namespace
