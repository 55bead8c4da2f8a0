// The classroom's rules: the lesson of the day, what a creature has learned
// (four bytes of its record), the seats' lesson codes and class stays, and
// the seats moved as students enrol and graduate.
#pragma once
#include <cstdint>

struct AL_ClassroomSave;
struct Task;
struct VobiRecord;

// The lesson changes every day of play time; a class stay lasts a third of
// a day.
inline constexpr std::int32_t kLessonDayFrames = 108000;
inline constexpr std::int32_t kClassStayFrames = 36000;
inline constexpr int kLessonSchedule = 21;
extern const std::int8_t AL_LessonSchedule[kLessonSchedule];
// The two series of five steps, one step a class stay.
inline constexpr int kLessonSeriesA = 20;
inline constexpr int kLessonSeriesB = 30;
inline constexpr int kLessonSteps = 5;

// The record bytes that hold the learned lessons.
inline constexpr int kLessonsSeriesB = 352;
inline constexpr int kLessonsFirst = 353; // lessons 0 to 4
inline constexpr int kLessonsSeriesA = 354;
inline constexpr int kLessonsSecond = 355; // lessons 5 to 12
// The record byte holding a creature's seat in class (255: not in class).
inline constexpr int kClassroomSeatByte = 132;
inline constexpr std::uint8_t kClassroomNoSeat = 255;

int AL_LessonOfTheDay(std::int32_t playTime);
// The story's play time in frames, the classroom's clock.
std::int32_t AL_PlayTimeFrames();

// Lessons 0 to 12: whether its bit is set. The series: 1 when all five steps
// are learned, else 0 with *step the first step not learned. *step is 0
// otherwise. A null record has learned nothing.
int AL_RecordHasLesson(const VobiRecord* record, int lesson, int* step);
void AL_RecordLearnLesson(VobiRecord* record, int lesson, int step);
int AL_VobiHasLesson(Task* creature, int lesson, int* step);
void AL_VobiLearnLesson(Task* creature, int lesson, int step);

// A seat's lesson as the garden save keeps it, and back.
std::uint8_t AL_LessonCode(int lesson, int step);
void AL_LessonFromCode(int code, int* lesson, int* step);

// A seat of the class: the lesson (-1 empty), the step of a series, whether
// the class stay is over, and the creature while it is loaded.
struct AL_ClassroomSeat {
    std::int32_t lesson;
    std::int32_t step;
    std::uint8_t finished;
    Task* creature;
};

// The class as the rules see it: the seats, their number and the save area
// that keeps them.
struct AL_ClassroomClass {
    AL_ClassroomSeat seats[4];
    std::int32_t count;
    AL_ClassroomSave* save;
};

// Whether seat k's class stay is over at play time `now`: already marked, or
// more than a stay since its start (then marked). A start in the future
// (play time went back) restarts the stay.
bool AL_ClassStayOver(AL_ClassroomSave* save, int k, std::int32_t now);
// Seat k of a visit's start: from the save's code when the creature is
// there, empty otherwise.
void AL_ClassroomSeatLoad(AL_ClassroomClass* c, int k, Task* creature, std::int32_t now);
// Takes the creature into the next seat for the lesson; the seat, or -1
// when the class is full.
int AL_ClassroomEnrol(AL_ClassroomClass* c, Task* creature, int lesson, std::int32_t now);
// Seat n leaves: the seats after it move down one place (their creatures'
// seat bytes renumbered), the last seat is emptied. The student's own seat
// byte is the caller's.
void AL_ClassroomRemoveSeat(AL_ClassroomClass* c, int n);
