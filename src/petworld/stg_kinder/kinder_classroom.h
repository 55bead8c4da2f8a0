// The classroom, room 3 of the kindergarten: the player enrols the creature
// carried in for the lesson of the day and picks it up again once its class
// stay is over; four classmates at their desks, the board, the menu, the
// student list, the message panels and the message bar.
#pragma once
#include "src/petworld/stg_kinder/kinder_lessons.h"

#include <cstdint>
#include <string>

struct Task;

struct AL_ClassroomWork {
    std::uint8_t exitSignal; // 6 asks the room to leave
    std::int8_t state, previous, returnState;
    std::int8_t menuCursor, menuChoice; // 0 take the lesson, 1 the students, 2 exit
    std::int8_t lesson;                 // of the day
    std::int8_t button;                 // panel: 0 YES, 1 NO
    std::int8_t listCursor;             // seat; -1 none highlighted
    std::uint16_t wait;
    std::int32_t entryTime;
    std::int32_t pending; // 85 after an enrolment
    AL_ClassroomClass cls;
    Task* task;
    Task* carried; // the creature in the player's arms, brought in or taken out
    Task* panel;
    Task* list;
    Task* classmates[4];
    std::int8_t songCounter; // negative: no songs
};
// The one classroom (null when none).
extern AL_ClassroomWork* AL_ClassroomNow;

inline constexpr int kClassroomPanelText = 0;
inline constexpr int kClassroomPanelYesNo = 1;
inline constexpr int kClassroomPanelOk = 2;

// The panel window's height for a text h pixels high.
int AL_ClassroomPanelHeight(int kind, int h);
// The entry of the panel that refuses a lesson already learned.
int AL_ClassroomLearnedEntry(int lesson);
// The entry of a lesson's name.
int AL_ClassroomLessonNameEntry(int lesson);
// The graduation words: the chain from entry 95 with the lesson's name in
// place of its placeholder; empty when either text is missing.
std::string AL_ClassroomGraduationText(int lesson);

Task* AL_ClassroomSetup(Task* room);
void AL_ClassroomExec(Task* task);
void AL_ClassroomRelease(Task* task);
// One frame of the states (after the songs, unless the stage is frozen).
void AL_ClassroomStep(AL_ClassroomWork* w);
// A message panel of an entry (text null) or of a literal text.
Task* AL_ClassroomPanel(Task* parent, int entry, const char* text, int kind, std::int8_t* selection, int opening);
void AL_ClassroomPanelClose(Task* panel);
Task* AL_ClassroomListOpen(Task* parent, AL_ClassroomSeat* seats, int count, const std::int8_t* cursor);
