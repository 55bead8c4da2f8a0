// The race fruit "ALO_RaceFruit" that a shaken tree drops: it falls, lies,
// is picked up and held, and is eaten in four bites. Its held and lying
// steps are shared with the borrowing game's toys.
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;

// The fruit's states.
enum : int { kRaceFruitDropping = 0, kRaceFruitHeld = 1, kRaceFruitLying = 2, kRaceFruitEaten = 3 };
inline constexpr int kRaceFruitBites = 4;
// Frames of biting that use up one bite.
inline constexpr int kRaceFruitBiteFrames = 61;

struct RaceFruitWork {
    int state;
    int subState;
    int counter;
    int bites;
    int glow; // an object of attribute 150 touches its second shape
};

// A fruit at `position`, moving at *velocity when given; null when no task
// could be made.
Task* AL_RaceFruitCreate(const qzVector* position, const qzVector* velocity);
void AL_RaceFruitExec(Task* task);
void AL_RaceFruitDisplay(Task* task);
RaceFruitWork* AL_RaceFruitWork(Task* fruit);

// The steps of a carried course object, each returning its next state: held
// (stays 1, 2 when its holder let go, 3 when it is being eaten) and lying
// (moves with land collision; stays 2, 1 when picked up, 3 when being eaten).
int AL_RaceHeldStep(Task* object);
int AL_RaceLyingStep(Task* object);
