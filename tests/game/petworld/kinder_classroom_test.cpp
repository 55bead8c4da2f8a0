// The classroom: the lesson schedule, the learned-lesson bits, the seats'
// codes and class stays, enrolment and graduation moving the seats (on
// creatures living in the garden save's records), the panel heights, the
// graduation words from the demo texts, and the menu's answers.
#include "src/petworld/stg_kinder/kinder_classroom.h"
#include "src/petworld/stg_kinder/kinder_lessons.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/petworld/stg_kinder/kinder_messages.h"

#include "port/console_pad.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/save/save_record.h"
#include "tests/game/petworld/creature_rig.h"
#include "tests/game/petworld/kinder_file_fixture.h"
#include "tools/demodata/kinder_set.h"
#include "tools/demodata/message_writer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The lesson comes from a table of 21 entries indexed by play time / 108000 % 21, so it changes
// every 108000 frames of play and repeats after 21 changes. For example 3 * 108000 + 5 falls in
// slot 3, lesson 5, and 21 * 108000 is slot 0 again, lesson 20.
TEST(KinderLessons, TheLessonOfTheDay) {
    struct Row {
        std::int32_t playTime;
        int lesson;
    };
    // The rows sit on both sides of a change: 107999 is still slot 0 and 108000 is slot 1. The
    // near-maximum time lands in slot 18 and reads its expectation from the table itself. For
    // -108000 the answer is 30, which is the lesson of slot 20, so a negative slot wraps round
    // from the end; slot 1 would give 0.
    const Row rows[] = {
        {0, 20},
        {107999, 20},
        {108000, 0},
        {2 * 108000, 30},
        {3 * 108000 + 5, 5},
        {20 * 108000, 30},
        {21 * 108000 - 1, 30},
        {21 * 108000, 20},
        {22 * 108000, 0},
        {0x7FFFFF00, AL_LessonSchedule[0x7FFFFF00 / 108000 % 21]},
        // A damaged save's negative time still names a lesson of the table.
        {-1, 20},
        {-108000, 30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.playTime);
        EXPECT_EQ(AL_LessonOfTheDay(r.playTime), r.lesson);
    }
}

// Lessons 0 to 4 use bits 0 to 4 of byte 353, lessons 5 to 12 use bits 0 to 7 of byte 355, and the
// steps of series 20 and 30 use the low bits of bytes 354 and 352. Lesson 12 is therefore bit 12 -
// 5 = 7, the value 0x80.
TEST(KinderLessons, EachLessonHasItsOwnBit) {
    struct Row {
        int lesson, step;
        int byte;
        std::uint8_t bit;
    };
    const Row rows[] = {{0, 0, 353, 0x01},  {4, 0, 353, 0x10},  {5, 0, 355, 0x01}, {12, 0, 355, 0x80},
                        {20, 0, 354, 0x01}, {20, 4, 354, 0x10}, {30, 0, 352, 0x01}, {30, 3, 352, 0x08}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lesson * 10 + r.step);
        VobiRecord record{};
        AL_RecordLearnLesson(&record, r.lesson, r.step);
        // The scan runs well past the four lesson bytes 352 to 355, so a bit written into a
        // neighbouring part of the record fails too.
        for (int at = 340; at < 360; ++at)
            EXPECT_EQ(record.bytes[at], at == r.byte ? r.bit : 0) << at;
        // The series are left out because one learned step does not make AL_RecordHasLesson answer
        // 1 for them; the next test covers that.
        if (r.lesson < 20) {
            // Starting from 9 shows that the call itself writes the step 0.
            int step = 9;
            EXPECT_EQ(AL_RecordHasLesson(&record, r.lesson, &step), 1);
            EXPECT_EQ(step, 0);
            // Its neighbours are not learned.
            if (r.lesson > 0) {
                EXPECT_EQ(AL_RecordHasLesson(&record, r.lesson - 1, nullptr), 0);
            }
            // Lesson 12 is the last single lesson, so it has no upper neighbour to ask about.
            if (r.lesson < 12) {
                EXPECT_EQ(AL_RecordHasLesson(&record, r.lesson + 1, nullptr), 0);
            }
        }
    }
    // Numbers outside the table must be ignored and not turned into a shift: step 5 of series 20
    // would otherwise set 0x20 in byte 354.
    VobiRecord record{};
    AL_RecordLearnLesson(&record, 20, 5); // no sixth step
    AL_RecordLearnLesson(&record, 13, 0); // no such lesson
    AL_RecordLearnLesson(&record, 25, 0);
    for (int at = 352; at <= 355; ++at)
        EXPECT_EQ(record.bytes[at], 0) << at;
}

// For an unfinished series the step handed back is the lowest one not yet learned, which is the
// one to teach next. A finished series hands back step 0 with the answer 1.
TEST(KinderLessons, ASeriesIsLearnedWhenAllFiveStepsAre) {
    struct Row {
        std::uint8_t bits;
        int has, step;
    };
    // 0x0B is binary 01011, so steps 0, 1 and 3 are learned and the first gap is step 2. 0x1E
    // lacks only step 0, so the answer is 0 again. Bits 5 to 7 do not count: 0xE0 is an empty
    // series and 0xFF a complete one.
    const Row rows[] = {{0x00, 0, 0}, {0x01, 0, 1}, {0x0B, 0, 2}, {0x0F, 0, 4},
                        {0x1E, 0, 0}, {0xE0, 0, 0}, {0x1F, 1, 0}, {0xFF, 1, 0}};
    for (const int lesson : {20, 30}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(lesson * 1000 + r.bits);
            VobiRecord record{};
            record.bytes[lesson == 20 ? 354 : 352] = r.bits;
            int step = 7;
            EXPECT_EQ(AL_RecordHasLesson(&record, lesson, &step), r.has);
            EXPECT_EQ(step, r.step);
        }
    }
    // All five steps of series 30: refused with its own panel.
    EXPECT_EQ(AL_ClassroomLearnedEntry(30), 74);
    // Lessons 4 and 5 get different entries, as they also lie in different record bytes, and each
    // series has its own.
    EXPECT_EQ(AL_ClassroomLearnedEntry(20), 78);
    EXPECT_EQ(AL_ClassroomLearnedEntry(4), 72);
    EXPECT_EQ(AL_ClassroomLearnedEntry(5), 76);
    // No record counts as nothing learned, and the step pointer may be null when the caller does
    // not want it.
    EXPECT_EQ(AL_RecordHasLesson(nullptr, 3, nullptr), 0);
}

// A seat is saved as one byte, lesson plus step. Only the two series have steps, so 23 reads back
// as series 20 step 3 and 34 as series 30 step 4, while a single lesson is its own code.
TEST(KinderLessons, SeatCodesBothWays) {
    struct Row {
        int lesson, step, code;
    };
    const Row rows[] = {{0, 0, 0}, {12, 0, 12}, {20, 0, 20}, {20, 3, 23}, {30, 4, 34}, {5, 0, 5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(AL_LessonCode(r.lesson, r.step), r.code);
        int lesson = -5, step = -5;
        AL_LessonFromCode(r.code, &lesson, &step);
        EXPECT_EQ(lesson, r.lesson);
        EXPECT_EQ(step, r.step);
    }
    // 19 is the last code below the series, so it must come back whole with step 0, even though no
    // lesson has that number.
    int lesson = 0, step = 0;
    AL_LessonFromCode(19, &lesson, &step);
    EXPECT_EQ(lesson, 19);
    EXPECT_EQ(step, 0);
}

// The check also writes to the save: bit 0 of the seat's flags is set once the stay is over and
// then decides every later answer, and a start later than the present time is replaced by the
// present time.
TEST(KinderLessons, AClassStayEndsMoreThan36000FramesAfterItsStart) {
    constexpr std::uint32_t T = 5000;
    struct Row {
        const char* what;
        std::uint8_t flags;
        std::int32_t now;
        bool over;
        std::uint32_t start;
        std::uint8_t flagsAfter;
    };
    // With a start of 5000 the stay is still running at 41000 and over at 41001. In the row that
    // is already over, the time 100 lies before the start, yet the start is kept, so the flag has
    // to be looked at before the future-start rule.
    const Row rows[] = {
        {"at the start", 0, 5000, false, T, 0},
        {"a stay exactly", 0, 5000 + 36000, false, T, 0},
        {"one frame more", 0, 5000 + 36001, true, T, 1},
        {"long after", 0, 900000, true, T, 1},
        {"a start in the future restarts", 0, 4999, false, 4999, 0},
        {"already over stays over", 1, 100, true, T, 1},
        {"other flag bits are kept", 0x80, 5000 + 36001, true, T, 0x81},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        AL_ClassroomSave save{};
        save.start[2] = T;
        save.flags[2] = r.flags;
        EXPECT_EQ(AL_ClassStayOver(&save, 2, r.now), r.over);
        EXPECT_EQ(save.start[2], r.start);
        EXPECT_EQ(save.flags[2], r.flagsAfter);
    }
}

// The rows agree with text height plus a margin, rounded up to a step, with a least height. Kind 0
// adds 16 in steps of 8 from 112, kind 1 adds 64 in steps of 8 from 128, and kind 2 adds 112 in
// steps of 64 from 128. So kind 2 at height 17 needs 129 and becomes 192.
TEST(KinderClassroomPanel, HeightsByKind) {
    struct Row {
        int kind, h, height;
    };
    const Row rows[] = {{0, 0, 112},   {0, 88, 112},  {0, 89, 112},  {0, 96, 112},  {0, 97, 120},
                        {1, 0, 128},   {1, 64, 128},  {1, 65, 136},  {1, 72, 136},  {1, 73, 144},
                        {2, 0, 128},   {2, 16, 128},  {2, 17, 192},  {2, 80, 192},  {2, 81, 256}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind * 1000 + r.h);
        EXPECT_EQ(AL_ClassroomPanelHeight(r.kind, r.h), r.height);
    }
}

// The common message file as the demo data writes it, in slot 0.
void InstallCommonFile() {
    const AL_MsgFile file = kindertest::MessageFileOf(demodata::KinderWholeMessages('e'));
    // A fatal assertion in a helper ends only the helper, so the calling test runs on after a
    // failure here.
    ASSERT_NE(file.data, nullptr);
    // Slot 0 is the one the fixture's TearDown frees, so a file installed in another slot would
    // outlive the test.
    AL_KinderMsgInstall(0, file, AL_KinderEntryTable.data(), kKinderEntries);
}

class KinderClassroomTest : public creaturetest::CreatureRig {
  protected:
    // The play time, pad source and menu presses are globals shared with other tests, so each is
    // saved here before it is changed and put back in TearDown.
    void SetUp() override {
        CreatureRig::SetUp();
        std::memcpy(savedPlayTime_, SaveRecordData + kSaveRecordPlayTimeTotal, 4);
        SetPlayTime(0);
        savedPad_ = PadSource[0];
        PadSource[0] = &pad_;
        savedPress_ = MenuPress[0];
        AL_Kinder = {};
        // This points into the garden block itself, so what the class writes through cls_.save can
        // be read both here and as raw bytes of the block.
        save_ = &AL_GetGardenBlock()->classroom;
        cls_.save = save_;
        for (AL_ClassroomSeat& s : cls_.seats)
            s = {-1, -1, 0, nullptr};
    }
    void TearDown() override {
        AL_KinderMsgFree(0);
        TaskDeleteAll();
        AL_Kinder = {};
        // The global pointed at pad_, a member of this fixture, and would dangle once the fixture
        // is gone.
        PadSource[0] = savedPad_;
        MenuPress[0] = savedPress_;
        std::memcpy(SaveRecordData + kSaveRecordPlayTimeTotal, savedPlayTime_, 4);
        CreatureRig::TearDown();
    }
    static void SetPlayTime(std::uint32_t t) { std::memcpy(SaveRecordData + kSaveRecordPlayTimeTotal, &t, 4); }
    // A creature of type `type` living in record n of the garden block (an
    // egg record makes an egg task).
    Task* Student(int n, int type = 2) {
        VobiRecord& r = AL_GetGardenBlock()->records[n];
        r.bytes[vobi::kType] = static_cast<std::uint8_t>(type);
        // Byte value 0 means seat 0, so a student without a seat must carry the explicit no-seat
        // mark.
        r.bytes[kClassroomSeatByte] = kClassroomNoSeat;
        const qzVector at = {0.0f, 0.0f, 0.0f};
        return type == 1 ? CreateVobi(&r, 0, nullptr, &at, 0) : Spawn(at, 0, &r);
    }
    static int SeatByte(Task* t) { return Record(t)->bytes[kClassroomSeatByte]; }
    // The press stays in force until the next call, so a test that steps through several frames
    // has to call Press(0) first unless it wants the button on every step.
    void Press(std::uint32_t pressed, std::uint32_t menu = 0) {
        pad_.pressed = pressed;
        MenuPress[0] = menu;
    }

    AL_ClassroomSave* save_ = nullptr;
    AL_ClassroomClass cls_{};
    ConsolePadRecord pad_{};
    const ConsolePadRecord* savedPad_ = nullptr;
    std::uint32_t savedPress_ = 0;
    unsigned char savedPlayTime_[4] = {};
};

// Enrolment changes three things together: the live seat, the saved seat and the creature's own
// seat byte. The step of a series is taken from the creature's record, so bits 0x03 lead to step 2
// and code 20 + 2 = 22.
TEST_F(KinderClassroomTest, EnrolmentTakesTheNextSeatUntilTheClassIsFull) {
    Task* s[5];
    for (int i = 0; i < 5; ++i)
        s[i] = Student(i);
    // Steps 0 and 1 of series 20 learned: the next class teaches step 2.
    Record(s[0])->bytes[354] = 0x03;
    struct Row {
        int lesson;
        std::int32_t now;
        int seat;
        std::uint8_t code;
        int step;
    };
    const Row rows[] = {{20, 5000, 0, 22, 2}, {5, 6000, 1, 5, 0}, {30, 7000, 2, 30, 0}, {0, 8000, 3, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Row& r = rows[i];
        // Enrolment must clear the whole flags byte, or an old finished bit would end the new stay
        // at once.
        save_->flags[i] = 0x5A; // from an earlier student
        EXPECT_EQ(AL_ClassroomEnrol(&cls_, s[i], r.lesson, r.now), r.seat);
        EXPECT_EQ(cls_.count, i + 1);
        EXPECT_EQ(save_->count, i + 1);
        EXPECT_EQ(save_->code[i], r.code);
        EXPECT_EQ(save_->start[i], static_cast<std::uint32_t>(r.now));
        EXPECT_EQ(save_->flags[i], 0);
        EXPECT_EQ(SeatByte(s[i]), i);
        EXPECT_EQ(cls_.seats[i].lesson, r.lesson);
        EXPECT_EQ(cls_.seats[i].step, r.step);
        EXPECT_EQ(cls_.seats[i].creature, s[i]);
    }
    // A fifth: refused, nothing moves.
    const AL_ClassroomSave before = *save_;
    EXPECT_EQ(AL_ClassroomEnrol(&cls_, s[4], 1, 9000), -1);
    EXPECT_EQ(std::memcmp(&before, save_, sizeof before), 0);
    EXPECT_EQ(cls_.count, 4);
    EXPECT_EQ(SeatByte(s[4]), kClassroomNoSeat);
    // The classroom area sits at its place in the block.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(AL_GetGardenBlock());
    // The layout is fixed by offset: four codes from 2544, four starts of four bytes from 2548, so
    // seat 1 starts at 2552, and the count at 2564. Reordering or resizing the fields of
    // AL_ClassroomSave breaks this.
    EXPECT_EQ(bytes[2544], 22);
    std::uint32_t start1 = 0;
    std::memcpy(&start1, bytes + 2552, 4);
    EXPECT_EQ(start1, 6000u);
    EXPECT_EQ(bytes[2564], 4);
}

// Seats stay packed from 0, so every seat after the leaver moves down by one, in the live class
// and in the save, and the last used seat is emptied.
TEST_F(KinderClassroomTest, GraduationMovesTheLaterSeatsDown) {
    // Four students, each seat told apart by its code, start and flags;
    // which seat leaves, and who is left in seats 0 to 3 after.
    struct Row {
        int count, leaves;
        int left[4]; // student index by seat, -1 empty
    };
    // The rows take the leaver from the middle, the front and the back, and last from a class of
    // one, which ends up empty.
    const Row rows[] = {{3, 1, {0, 2, -1, -1}}, {4, 0, {1, 2, 3, -1}}, {4, 3, {0, 1, 2, -1}},
                        {4, 2, {0, 1, 3, -1}},  {1, 0, {-1, -1, -1, -1}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.count * 10 + r.leaves);
        std::memset(save_, 0, sizeof *save_);
        // Code 0 is a real lesson, so zeroed memory would look like four students of lesson 0; 255
        // marks an empty seat.
        std::memset(save_->code, 255, sizeof save_->code); // empty seats
        cls_.count = 0;
        for (AL_ClassroomSeat& seat : cls_.seats)
            seat = {-1, -1, 0, nullptr};
        Task* s[4] = {};
        for (int i = 0; i < r.count; ++i) {
            s[i] = Student(i);
            AL_ClassroomEnrol(&cls_, s[i], i + 1, 1000 * (i + 1));
            // The flags are set after enrolment because enrolment clears them.
            save_->flags[i] = static_cast<std::uint8_t>(0x10 + i);
        }
        AL_ClassroomRemoveSeat(&cls_, r.leaves);
        EXPECT_EQ(cls_.count, r.count - 1);
        EXPECT_EQ(save_->count, r.count - 1);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            const int i = r.left[k];
            if (i < 0) {
                // The vacated seat must be cleared in full, or its old code, start and flags would
                // remain as a copy of the student who moved down.
                EXPECT_EQ(cls_.seats[k].lesson, -1);
                EXPECT_EQ(cls_.seats[k].step, -1);
                EXPECT_EQ(cls_.seats[k].creature, nullptr);
                EXPECT_EQ(save_->code[k], 255);
                EXPECT_EQ(save_->start[k], 0u);
                EXPECT_EQ(save_->flags[k], 0);
                continue;
            }
            EXPECT_EQ(cls_.seats[k].creature, s[i]);
            EXPECT_EQ(cls_.seats[k].lesson, i + 1);
            EXPECT_EQ(save_->code[k], i + 1);
            EXPECT_EQ(save_->start[k], 1000u * (i + 1));
            EXPECT_EQ(save_->flags[k], 0x10 + i);
            EXPECT_EQ(SeatByte(s[i]), k) << "the creature's seat byte follows its seat";
        }
        // The next row makes its students in the same records, so this row's creatures have to go
        // first.
        TaskDeleteAll();
    }
}

TEST_F(KinderClassroomTest, AVisitLoadsTheSeatsFromTheSave) {
    Task* a = Student(0);
    Task* b = Student(1);
    save_->count = 3;
    const std::uint8_t codes[4] = {5, 23, 34, 255};
    std::memcpy(save_->code, codes, 4);
    save_->start[0] = 1000;
    save_->start[1] = 90000;
    save_->start[2] = 1000;
    cls_.count = 3;
    // This is 37001: seat 0, started at 1000, is over by a single frame, while the start of seat
    // 1, 90000, is still ahead.
    const std::int32_t now = 1000 + 36001;
    AL_ClassroomSeatLoad(&cls_, 0, a, now);
    AL_ClassroomSeatLoad(&cls_, 1, b, now);
    AL_ClassroomSeatLoad(&cls_, 2, nullptr, now); // its creature was not found
    AL_ClassroomSeatLoad(&cls_, 3, nullptr, now);
    EXPECT_EQ(cls_.seats[0].lesson, 5);
    EXPECT_EQ(cls_.seats[0].step, 0);
    EXPECT_EQ(cls_.seats[0].finished, 1);
    EXPECT_EQ(save_->flags[0], 1);
    EXPECT_EQ(cls_.seats[1].lesson, 20);
    EXPECT_EQ(cls_.seats[1].step, 3);
    EXPECT_EQ(cls_.seats[1].finished, 0);
    EXPECT_EQ(save_->start[1], static_cast<std::uint32_t>(now)) << "a start in the future restarts";
    EXPECT_EQ(cls_.seats[2].lesson, -1);
    EXPECT_EQ(cls_.seats[2].finished, 0);
    EXPECT_EQ(save_->flags[2], 0) << "no creature, no check";
    EXPECT_EQ(cls_.seats[3].lesson, -1);
}

TEST_F(KinderClassroomTest, AVisitFindsTheStudentsByTheirSeats) {
    GardenSaveBlock* block = AL_GetGardenBlock();
    // All three are children in the garden, but record 7 holds no seat and must not be picked up
    // as a student.
    for (const int n : {3, 5, 7}) {
        block->records[n].bytes[vobi::kType] = 2;
        block->records[n].bytes[kClassroomSeatByte] = kClassroomNoSeat;
    }
    block->records[3].bytes[kClassroomSeatByte] = 1;
    block->records[5].bytes[kClassroomSeatByte] = 0;
    // Code 31 is series 30 at step 1. The seat bytes above put record 5 in seat 0 and record 3 in
    // seat 1, so record order and seat order differ.
    const std::uint8_t codes[4] = {4, 31, 255, 255};
    std::memcpy(save_->code, codes, 4);
    save_->start[0] = 100;
    save_->start[1] = 200;
    save_->count = 9; // damaged: more students than seats
    SetPlayTime(200 + 36001);
    Task* room = TaskCreateWithWork(kTaskEntity, 2, nullptr, "room");
    Task* task = AL_ClassroomSetup(room);
    ASSERT_NE(task, nullptr);
    AL_ClassroomWork* w = AL_ClassroomNow;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cls.count, 4);
    // A play time of 36201 is still within slot 0 of the schedule.
    EXPECT_EQ(w->lesson, 20);
    ASSERT_NE(w->cls.seats[0].creature, nullptr);
    ASSERT_NE(w->cls.seats[1].creature, nullptr);
    EXPECT_EQ(Record(w->cls.seats[0].creature), &block->records[5]);
    EXPECT_EQ(Record(w->cls.seats[1].creature), &block->records[3]);
    EXPECT_EQ(w->cls.seats[0].lesson, 4);
    EXPECT_EQ(w->cls.seats[1].lesson, 30);
    EXPECT_EQ(w->cls.seats[1].step, 1);
    EXPECT_EQ(w->cls.seats[0].finished, 1);
    EXPECT_EQ(w->cls.seats[1].finished, 1);
    // The damaged count is cut to 4, but a seat that no creature claims stays empty whatever the
    // count says.
    EXPECT_EQ(w->cls.seats[2].lesson, -1);
    EXPECT_EQ(w->cls.seats[3].creature, nullptr);
    const Task* seated = w->cls.seats[0].creature;
    EXPECT_FLOAT_EQ(seated->entity->pos.y, 100.0f) << "a student stays out of view";
    EXPECT_EQ(Work(w->cls.seats[0].creature)->flags & (kVobiFlagDraw | kVobiFlagBehave), 0u);
    // The classroom goes with its room, and the global pointer to its work must be cleared with
    // it; the corrected count and the finished flags remain in the save.
    TaskDelete(room);
    EXPECT_EQ(AL_ClassroomNow, nullptr);
    EXPECT_EQ(save_->count, 4);
    EXPECT_EQ(save_->flags[0] & 1, 1);
}

TEST_F(KinderClassroomTest, TheGraduationWordsNameTheLesson) {
    EXPECT_EQ(AL_ClassroomGraduationText(0), "") << "no file, no words";
    // The install comes after the first check, which needs slot 0 to be empty.
    InstallCommonFile();
    EXPECT_EQ(AL_ClassroomGraduationText(0), "Well done! It learned Lesson 0.\nTake it home.");
    EXPECT_EQ(AL_ClassroomGraduationText(12), "Well done! It learned Lesson 12.\nTake it home.");
    // A series is named by its title, a single lesson by its number.
    EXPECT_EQ(AL_ClassroomGraduationText(20), "Well done! It learned Song steps.\nTake it home.");
    EXPECT_EQ(AL_ClassroomGraduationText(30), "Well done! It learned Dance steps.\nTake it home.");
}

// A classroom work as the set-up leaves it, around the rig's creatures.
class KinderClassroomMenuTest : public KinderClassroomTest {
  protected:
    void SetUp() override {
        KinderClassroomTest::SetUp();
        Reset();
    }
    // An empty class in the menu, every task gone.
    void Reset() {
        // The tasks go before the save and the work are wiped, so no creature of an earlier row is
        // left beside the new class.
        TaskDeleteAll();
        std::memset(save_, 0, sizeof *save_);
        std::memset(save_->code, 255, sizeof save_->code);
        w_ = {};
        room_ = TaskCreateWithWork(kTaskEntity, 2, nullptr, "classroom");
        w_.task = room_;
        // This is a copy, so enrolments in w_.cls leave cls_ empty for the next Reset. The copied
        // save pointer still leads to save_, so saved seats do change.
        w_.cls = cls_;
        // In these tests state 1 is the menu, 2 an open panel, 3 the yes or no question, 4 the
        // student list, 5 the wait after enrolment and 7 the way out.
        w_.state = 1;
        w_.previous = -1;
        w_.returnState = 1;
        w_.listCursor = -1;
        w_.lesson = 20;
    }
    AL_ClassroomWork w_{};
    Task* room_ = nullptr;
};

TEST_F(KinderClassroomMenuTest, TakingTheLessonAnswersByTheCreatureAndTheClass) {
    struct Row {
        const char* what;
        int type; // of the carried creature; 0 none
        int students;
        std::uint8_t learned; // series 20 bits
        int state, previous;
    };
    // With no creature or an egg the menu simply stays. A full class and a finished series both
    // open a panel, told apart by the previous state. In the last row 0x0F leaves one step to
    // learn and three students leave one seat, so the question is asked.
    const Row rows[] = {
        {"nothing carried", 0, 0, 0, 1, -1},
        {"an egg", 1, 0, 0, 1, -1},
        {"the class is full", 2, 4, 0, 2, 1},
        {"the lesson is learned", 2, 0, 0x1F, 2, -1},
        {"three students and a seat left", 2, 3, 0x0F, 3, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Reset();
        // The seated students use records from 10 on, apart from record 0 of the carried creature,
        // whose lesson bits the row sets.
        for (int i = 0; i < r.students; ++i)
            AL_ClassroomEnrol(&w_.cls, Student(10 + i), 3, 100);
        const AL_ClassroomSave before = *save_;
        w_.carried = r.type ? Student(0, r.type) : nullptr;
        AL_GetGardenBlock()->records[0].bytes[354] = r.learned;
        w_.menuChoice = 0;
        Press(0x4);
        AL_ClassroomStep(&w_);
        EXPECT_EQ(w_.state, r.state);
        EXPECT_EQ(w_.previous, r.previous);
        EXPECT_EQ(w_.returnState, 1);
        EXPECT_EQ(w_.panel != nullptr, r.state != 1);
        EXPECT_EQ(w_.cls.count, r.students) << "nothing is enrolled yet";
        EXPECT_EQ(std::memcmp(&before, save_, sizeof before), 0);
    }
}

// Nothing is enrolled until YES is confirmed; button 0 is YES and 1 is NO. Step 0 is already
// learned, so the creature joins at step 1 with code 21.
TEST_F(KinderClassroomMenuTest, YesEnrolsThenTheMenuComesBack) {
    Task* pet = Student(0);
    Record(pet)->bytes[354] = 0x01;
    w_.carried = pet;
    w_.menuChoice = 0;
    SetPlayTime(4321);
    Press(0x4);
    AL_ClassroomStep(&w_);
    ASSERT_EQ(w_.state, 3);
    Press(0, 0x80); // NO
    AL_ClassroomStep(&w_);
    EXPECT_EQ(w_.button, 1);
    Press(0, 0x40); // back to YES
    AL_ClassroomStep(&w_);
    EXPECT_EQ(w_.button, 0);
    Press(0x4);
    AL_ClassroomStep(&w_);
    EXPECT_EQ(w_.state, 5);
    EXPECT_EQ(w_.cls.count, 1);
    // The creature now belongs to its seat and must not stay in the arms as well.
    EXPECT_EQ(w_.carried, nullptr);
    EXPECT_EQ(w_.pending, 85);
    EXPECT_EQ(save_->code[0], 21);
    EXPECT_EQ(save_->start[0], 4321u);
    EXPECT_EQ(SeatByte(pet), 0);
    Press(0);
    // Twenty steps leave state 5 as it is, and the next one opens the panel and clears the pending
    // entry.
    for (int i = 0; i < 20; ++i)
        AL_ClassroomStep(&w_);
    EXPECT_EQ(w_.state, 5) << "the wait runs first";
    AL_ClassroomStep(&w_);
    EXPECT_EQ(w_.state, 2);
    EXPECT_EQ(w_.pending, 0);
    for (int i = 0; i < 20; ++i)
        AL_ClassroomStep(&w_);
    Press(0x2);
    AL_ClassroomStep(&w_);
    EXPECT_EQ(w_.state, 1) << "back to the menu";
}

TEST_F(KinderClassroomMenuTest, AFinishedStudentGraduatesIntoTheArms) {
    // The words must be there before the graduation, which is refused without them, as the next
    // test shows.
    InstallCommonFile();
    Task* a = Student(0);
    Task* b = Student(1);
    Task* c = Student(2);
    AL_ClassroomEnrol(&w_.cls, a, 3, 100);
    AL_ClassroomEnrol(&w_.cls, b, 7, 100);
    AL_ClassroomEnrol(&w_.cls, c, 30, 100);
    w_.cls.seats[1].finished = 1;
    w_.state = 4;
    w_.listCursor = -1;
    Press(0x4);
    AL_ClassroomStep(&w_);
    EXPECT_EQ(w_.listCursor, 0) << "the first confirm highlights the first row";
    Press(0, 0x20);
    AL_ClassroomStep(&w_);
    EXPECT_EQ(w_.listCursor, 1);
    // With a row highlighted, this second confirm acts on it: seat 1 is finished, so its student
    // graduates.
    Press(0x4);
    AL_ClassroomStep(&w_);
    EXPECT_EQ(w_.state, 2);
    EXPECT_EQ(w_.carried, b);
    // Lesson 7 is bit 7 - 5 = 2 of byte 355.
    EXPECT_EQ(Record(b)->bytes[355], 0x04) << "lesson 7 learned";
    EXPECT_EQ(SeatByte(b), kClassroomNoSeat);
    // The student of seat 2 has moved down to seat 1 and taken code 30 along.
    EXPECT_EQ(SeatByte(c), 1);
    EXPECT_EQ(w_.cls.count, 2);
    EXPECT_EQ(save_->code[1], 30);
    EXPECT_EQ(save_->code[2], 255);
    // An unfinished student is told to wait.
    w_.state = 4;
    w_.wait = 0;
    // Row 1 is now the student who moved down, whose class is not over. The press of 0x4 from
    // above is still in force, so the next step confirms that row.
    w_.listCursor = 1;
    AL_ClassroomStep(&w_);
    EXPECT_EQ(w_.state, 2);
    EXPECT_EQ(w_.previous, 4);
    EXPECT_EQ(w_.cls.count, 2);
}

// The words are looked up before anything is moved or learned. With no message file the work falls
// back to the menu, and the student keeps the seat and can graduate on a later try.
TEST_F(KinderClassroomMenuTest, GraduationWithoutItsWordsChangesNothing) {
    Task* a = Student(0);
    AL_ClassroomEnrol(&w_.cls, a, 3, 100);
    w_.cls.seats[0].finished = 1;
    w_.state = 4;
    w_.listCursor = 0;
    Press(0x4);
    AL_ClassroomStep(&w_);
    EXPECT_EQ(w_.state, 1);
    EXPECT_EQ(w_.listCursor, -1);
    EXPECT_EQ(w_.wait, 20);
    EXPECT_EQ(w_.cls.count, 1);
    EXPECT_EQ(SeatByte(a), 0);
    // Lesson 3 would have set bit 3 here.
    EXPECT_EQ(Record(a)->bytes[353], 0);
}

TEST_F(KinderClassroomMenuTest, LeavingHandsTheCarriedCreatureToTheMaster) {
    Task* pet = Student(0);
    w_.carried = pet;
    w_.menuChoice = w_.menuCursor = 2;
    Press(0x2);
    AL_ClassroomStep(&w_);
    ASSERT_EQ(w_.state, 7);
    Press(0);
    // Leaving takes 60 steps: 59 without a signal, then the last one raises it, by which time the
    // master holds the creature.
    for (int i = 0; i < 59; ++i)
        AL_ClassroomStep(&w_);
    EXPECT_EQ(w_.state, 7);
    EXPECT_EQ(w_.exitSignal, 0);
    AL_ClassroomStep(&w_);
    EXPECT_EQ(w_.exitSignal, 6);
    EXPECT_EQ(AL_Kinder.vobi, pet);
    // The signal stands for one step only, so whoever waits for it has to look after every step.
    AL_ClassroomStep(&w_);
    EXPECT_EQ(w_.exitSignal, 0) << "the next step clears the signal";
}

} // namespace
