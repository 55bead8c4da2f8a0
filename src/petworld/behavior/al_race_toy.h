// The race toys of the borrowing game ("ALO_RaceKariToy"): small carriable
// objects the race lays on the course; a racer takes the one it wants and
// carries it to its delivery point.
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;
struct qzObject;

// The toy's modes.
enum : int {
    kRaceToyFalling = 0,
    kRaceToyHeld = 1,
    kRaceToyPlaced = 2,
    kRaceToyTaken = 3,
};
inline constexpr int kRaceToyKinds = 4;
inline constexpr int kRaceToySettleFrames = 11;
// The toy's world entry: size 1.0; the race gives its toys the interest a
// garden item has by default (the fruit's 1.0), since it names no other.
inline constexpr float kRaceToySize = 1.0f;
inline constexpr float kRaceToyInterest = 1.0f;
// Kind 0's model is drawn at this scale (its model is the smallest of the
// four).
inline constexpr float kRaceToyScale = 1.5f;
// The marker shows while a shape of this key (the creature's touch sphere)
// touches the toy and the toy lies lower than the toucher's height plus the
// creature threshold (the height of its touch sphere's centre, 2.0): a toy
// under the creature rather than one held up above it.
inline constexpr int kRaceToyTouchKey = 150;
inline constexpr float kRaceToyCreatureThreshold = 2.0f;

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
// The model of a toy kind from the data library's "AL_RaceToyModelTable"
// (entries 0..3 the kinds, entry 4 the marker); null for another kind or
// when the library lacks it.
const qzObject* AL_RaceToyModel(int kind);
// True while the marker shows under the toy.
bool AL_RaceToyMarked(Task* toy);
// The toy's display: its kind's model at its place and facing (kind 0 at the
// toy scale), the marker 1.85 below while it shows.
void ALO_RaceKariToyDisplayer(Task* task);
