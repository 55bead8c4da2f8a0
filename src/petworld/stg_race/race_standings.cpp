// The race standings the race reads: places from the finishers and each
// racer's progress, and a shown place that changes at most every 20 frames.
#include "src/petworld/stg_race/race_standings.h"

#include "src/core/task.h"

// Keeps the finishing order and works out a place for the eight entries. AL_RaceGoal fixes a
// finisher's place once, while AL_RaceUpdateStandings ranks the rest behind the finishers by
// progress. Clock, progress, race type and manager state come through hooks, and an unset hook
// reads as 0.
RaceStandingsTable AL_Race;
std::int32_t (*AL_RaceClockHook)();
float (*AL_RaceProgressHook)(Task* racer);
int (*AL_RaceManagerStateHook)();
int (*AL_RaceTypeHook)();

namespace {

std::int32_t Clock() {
    return AL_RaceClockHook ? AL_RaceClockHook() : 0;
}
float Progress(Task* racer) {
    return AL_RaceProgressHook ? AL_RaceProgressHook(racer) : 0.0f;
}

} // namespace

void AL_RaceGoal(Task* task) {
    const int managerState = AL_RaceManagerStateHook ? AL_RaceManagerStateHook() : 0;
    if (managerState >= 4 || AL_Race.running == 0) return;
    int n = -1;
    for (int i = 0; i < 8; ++i)
        if (AL_Race.entry[i].racer == task) {
            n = i;
            break;
        }
    if (n < 0) return;
    AL_Race.entry[n].finished = 1;
    // Entry 0 reaching the goal stops the race, except in race type 5.
    if (n == 0) {
        AL_Race.playerTime = Clock();
        if ((AL_RaceTypeHook ? AL_RaceTypeHook() : 0) != 5) AL_Race.running = 0;
    }
    // Must precede the increment below, since a count of 0 marks the first finisher.
    if (AL_Race.finishCount == 0) AL_Race.winnerTime = Clock();
    AL_Race.entry[n].place = ++AL_Race.finishCount;
}

void AL_RaceUpdateStandings() {
    RaceStanding* e = AL_Race.entry;
    int finished = 0;
    for (int i = 0; i < 8; ++i)
        if (e[i].racer && e[i].finished) ++finished;
    for (int i = 0; i < 8; ++i)
        if (!e[i].finished) e[i].place = finished + 1;
    // Each pair is compared once and the one behind drops a place; on a tie the later entry drops.
    // With two finishers, progress 50, 30 and 40 gives places 3, 5 and 4.
    for (int i = 0; i < 8; ++i) {
        if (!e[i].racer || e[i].finished) continue;
        for (int j = i + 1; j < 8; ++j) {
            if (!e[j].racer || e[j].finished) continue;
            if (Progress(e[j].racer) > Progress(e[i].racer))
                ++e[i].place;
            else
                ++e[j].place;
        }
    }
    for (int i = 0; i < 8; ++i) {
        // A place that changes and reverts during the hold is never shown.
        if (e[i].hold > 0) --e[i].hold;
        if (e[i].shownPlace != e[i].place && e[i].hold <= 0) {
            e[i].shownPlace = e[i].place;
            e[i].hold = 20;
        }
    }
}
