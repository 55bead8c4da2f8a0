// The race entrance's menu manager "AL_EntranceMenuManagerExecutor": the race
// select, the creature select and the course select in turn, then the start
// of the race; the rules of what is open, the entered and won courses, and
// the message bar along the bottom of its screens.
#pragma once
#include <cstdint>

struct Task;
struct RaceSaveState;

// The manager's work, zeroed at creation, reached through AL_EntranceMenu.
struct AL_EntranceMenuWork {
    std::int32_t busy;         // set by any child still animating; cleared every frame
    std::int32_t closeRequest; // 0 none, 1 forward, 2 back, 4 leaving for the race
    std::int32_t page;         // 0 race select, 1 creature select, 2 course select
    std::int32_t raceCount;    // race plates; the exit plate has this index
    std::int32_t groupRows;
    std::int32_t coursesPerGroup;
    std::int32_t leftCount, rightCount;
    std::int32_t column, row;
    std::int32_t prevColumn, prevRow;
    std::int32_t lastRow;
    Task* chosenModel;
    Task* secondModel;
    Task* manager;
    Task* msgBar;
    Task* backdrop;
    Task* titlePlate;
    Task* subTitlePlate;
};
extern AL_EntranceMenuWork* AL_EntranceMenu;
// Set when the race has been chosen (hides the bar's button help); the next
// pet stage load clears it.
extern std::uint8_t AL_EntranceDone;

void AL_EntranceMenuManagerCreate();
