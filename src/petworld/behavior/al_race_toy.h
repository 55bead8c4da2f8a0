// The race toys of the borrowing game ("ALO_RaceKariToy"): small carriable
// objects the race lays on the course; a racer takes the one it wants and
// carries it to its delivery point.
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;

// The toy's modes.
enum : int {
    kRaceToyFalling = 0,
    kRaceToyHeld = 1,
    kRaceToyPlaced = 2,
    kRaceToyTaken = 3,
};
inline constexpr int kRaceToyKinds = 4;
inline constexpr int kRaceToySettleFrames = 11;

// A toy at `position` facing `facing`, moving at *velocity when given; its
// kind is most often the race's current item kind. Null when no task is made.
Task* AL_CreateRaceKariToy(int index, const qzVector* position, int facing, const qzVector* velocity);
void ALO_RaceKariToyExecutor(Task* task);
// The toy's kind (0..3), its index, its mode; -1 for a task that is no toy.
int AL_RaceToyKind(const Task* toy);
int AL_RaceToyIndex(const Task* toy);
int AL_RaceToyMode(const Task* toy);
// Sets the toy's mode (the race's held and placed steps move it on).
void AL_RaceToySetMode(Task* toy, int mode);
// 1 while a creature's world entry links to the toy.
int AL_RaceToyLinked(const Task* toy);
