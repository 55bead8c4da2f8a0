// The race standings the race reads: places from the finishers and each
// racer's progress, and a shown place that changes at most every 20 frames.
#pragma once
#include <cstdint>

struct Task;

struct RaceStanding {
    std::int32_t place;
    std::int32_t finished;
    std::int32_t shownPlace;
    std::int32_t hold;
    Task* racer;
};
struct RaceStandingsTable {
    RaceStanding entry[8];
    std::int32_t finishCount;
    std::int32_t running;
    std::int32_t playerTime;
    std::int32_t winnerTime;
};
extern RaceStandingsTable AL_Race;
// The race clock as the activities keep it (16-bit word and 8-bit byte, one
// number here); the progress of a racer (larger is further ahead).
extern std::int32_t (*AL_RaceClockHook)();
extern float (*AL_RaceProgressHook)(Task* racer);
extern int (*AL_RaceManagerStateHook)();
extern int (*AL_RaceTypeHook)();
void AL_RaceGoal(Task* task);
void AL_RaceUpdateStandings();
