// The classroom's rules on a creature's record and on the garden save's
// classroom area.
#include "src/petworld/stg_kinder/kinder_lessons.h"

#include "src/core/task.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/stg_kinder/kinder_record.h"
#include "src/save/save_record.h"

#include <cstring>

// Maps lessons to bits in a creature's record and keeps the class seats in step with the save. A
// lesson number and step become one byte and bit through LessonBit, and in the save they are
// packed into a single code. Enrolling fills the next free seat in both the class and the save;
// removing one shifts the later seats down in both. The live seats and the save arrays share one
// index and one count, so a change to either side must be made to the other.
const std::int8_t AL_LessonSchedule[kLessonSchedule] = {20, 0, 30, 5, 8, 20, 1, 12, 30, 3, 11,
                                                        20, 10, 2, 30, 6, 9, 20, 4, 7, 30};

namespace {

VobiRecord* RecordOf(Task* creature) {
    const VobiWork* w = AL_GetVobiWork(creature);
    // A task without creature work yields a null record, which AL_RecordHasLesson answers with 0
    // and AL_RecordLearnLesson ignores.
    return w ? w->record : nullptr;
}

// The record byte and bit of a lesson (of a series: of its step); false for
// a number that is no lesson or a step outside the series.
bool LessonBit(int lesson, int step, int* byte, int* bit) {
    // Lesson 7, for example, is bit 2 of byte kLessonsSecond, since that byte starts at lesson 5.
    // Numbers 13 to 19 have no bit and give false.
    if (lesson >= 0 && lesson <= 4) {
        *byte = kLessonsFirst;
        *bit = lesson;
    } else if (lesson >= 5 && lesson <= 12) {
        *byte = kLessonsSecond;
        *bit = lesson - 5;
    } else if (lesson == kLessonSeriesA || lesson == kLessonSeriesB) {
        if (step < 0 || step >= kLessonSteps) return false;
        *byte = lesson == kLessonSeriesA ? kLessonsSeriesA : kLessonsSeriesB;
        *bit = step;
    } else {
        return false;
    }
    return true;
}

} // namespace

int AL_LessonOfTheDay(std::int32_t playTime) {
    // Whole days index the table and wrap after 21: day 23 reads entry 2, lesson 30. Division and
    // remainder round toward zero, so day -1 stays -1 until the correction makes it 20.
    int day = playTime / kLessonDayFrames % kLessonSchedule;
    // A play time below 0 (a damaged save) still names a lesson of the table.
    if (day < 0) day += kLessonSchedule;
    return AL_LessonSchedule[day];
}

std::int32_t AL_PlayTimeFrames() {
    std::uint32_t t = 0;
    // The total is copied as bytes because the save is a byte area, with no promise of alignment
    // for a direct 32-bit read.
    std::memcpy(&t, SaveRecordData + kSaveRecordPlayTimeTotal, sizeof t);
    return static_cast<std::int32_t>(t);
}

int AL_RecordHasLesson(const VobiRecord* r, int lesson, int* step) {
    if (step) *step = 0;
    if (!r) return 0;
    if (lesson == kLessonSeriesA || lesson == kLessonSeriesB) {
        const std::uint8_t bits = r->bytes[lesson == kLessonSeriesA ? kLessonsSeriesA : kLessonsSeriesB];
        // The lowest clear bit is the next step, whatever is set above it: bits 0, 1 and 3 set
        // give step 2.
        for (int s = 0; s < kLessonSteps; ++s)
            if (!(bits & (1u << s))) {
                if (step) *step = s;
                return 0;
            }
        return 1;
    }
    int byte = 0, bit = 0;
    if (!LessonBit(lesson, 0, &byte, &bit)) return 0;
    return (r->bytes[byte] >> bit) & 1;
}

void AL_RecordLearnLesson(VobiRecord* r, int lesson, int step) {
    int byte = 0, bit = 0;
    if (!r || !LessonBit(lesson, step, &byte, &bit)) return;
    // The bit is OR-ed in, so the byte's other lessons survive and learning one twice changes
    // nothing.
    r->bytes[byte] = static_cast<std::uint8_t>(r->bytes[byte] | (1u << bit));
}

int AL_VobiHasLesson(Task* creature, int lesson, int* step) {
    return AL_RecordHasLesson(RecordOf(creature), lesson, step);
}

void AL_VobiLearnLesson(Task* creature, int lesson, int step) {
    AL_RecordLearnLesson(RecordOf(creature), lesson, step);
}

std::uint8_t AL_LessonCode(int lesson, int step) {
    if (lesson == kLessonSeriesA || lesson == kLessonSeriesB) return static_cast<std::uint8_t>(lesson + step);
    return static_cast<std::uint8_t>(lesson);
}

void AL_LessonFromCode(int code, int* lesson, int* step) {
    // Tens are the series and units the step: step 3 of series 20 is stored as 23 and read back as
    // 20 and 3. Codes below 20 are plain lessons.
    if (code < 20) {
        *lesson = code;
        *step = 0;
    } else {
        *lesson = code / 10 * 10;
        *step = code % 10;
    }
}

bool AL_ClassStayOver(AL_ClassroomSave* save, int k, std::int32_t now) {
    if (save->flags[k] & 1) return true;
    // The difference is taken in 64 bits so that a start later than now comes out negative instead
    // of wrapping. A stay of exactly 36000 frames is not yet over; 36001 is.
    const std::int64_t passed = static_cast<std::int64_t>(now) - save->start[k];
    if (passed < 0) {
        save->start[k] = static_cast<std::uint32_t>(now);
        return false;
    }
    if (passed <= kClassStayFrames) return false;
    save->flags[k] = static_cast<std::uint8_t>(save->flags[k] | 1);
    return true;
}

void AL_ClassroomSeatLoad(AL_ClassroomClass* c, int k, Task* creature, std::int32_t now) {
    AL_ClassroomSeat& seat = c->seats[k];
    seat = {-1, -1, 0, creature};
    // The save's arrays are read only below the count; a creature past it keeps an empty seat with
    // lesson -1.
    if (!creature || k >= c->count) return;
    int lesson = 0, step = 0;
    AL_LessonFromCode(c->save->code[k], &lesson, &step);
    seat.lesson = lesson;
    seat.step = step;
    seat.finished = AL_ClassStayOver(c->save, k, now) ? 1 : 0;
}

int AL_ClassroomEnrol(AL_ClassroomClass* c, Task* creature, int lesson, std::int32_t now) {
    const int s = c->count;
    if (s < 0 || s >= kClassroomSeats) return -1;
    int step = 0;
    // For a series this sets step to the first one not learned; for a plain lesson, or a completed
    // series, it stays 0.
    AL_VobiHasLesson(creature, lesson, &step);
    c->seats[s] = {lesson, step, 0, creature};
    c->save->code[s] = AL_LessonCode(lesson, step);
    c->save->start[s] = static_cast<std::uint32_t>(now);
    c->save->flags[s] = 0;
    AL_KinderSetRoomKey(creature, s);
    c->count = s + 1;
    c->save->count = static_cast<std::uint8_t>(c->count);
    return s;
}

void AL_ClassroomRemoveSeat(AL_ClassroomClass* c, int n) {
    if (n < 0 || n >= kClassroomSeats || c->count <= 0) return;
    --c->count;
    AL_ClassroomSave* save = c->save;
    // Copying upward from n reads each seat before it is overwritten. Removing seat 1 of four
    // moves 2 to 1 and 3 to 2, and then the last seat is cleared below.
    for (int k = n; k + 1 < kClassroomSeats; ++k) {
        c->seats[k] = c->seats[k + 1];
        if (c->seats[k].creature) AL_KinderSetRoomKey(c->seats[k].creature, k);
        save->code[k] = save->code[k + 1];
        save->start[k] = save->start[k + 1];
        save->flags[k] = save->flags[k + 1];
    }
    const int last = kClassroomSeats - 1;
    c->seats[last] = {-1, -1, 0, nullptr};
    save->code[last] = 255;
    save->start[last] = 0;
    save->flags[last] = 0;
    save->count = static_cast<std::uint8_t>(c->count);
}
