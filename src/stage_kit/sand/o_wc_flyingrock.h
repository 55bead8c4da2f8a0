// The canyon updraft's flying rocks: records (not tasks) in a list that the
// wind owns. Rocks of five size classes are born below the column, rise on
// the lift of their class, tumble and fade out above the column; on screen
// the large ones now and then shatter or chip off a piece with a puff of
// dust, and the smaller trail dust.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

struct FlyingRock {
    std::int32_t rockClass; // 1 (largest) to 5
    float alpha;            // 1.0; falls above the wind's height
    qzVector position;
    qzVector velocity;
    qzVector acceleration;
    std::int32_t rotation[3];
    std::int32_t spin[3];
    qzVector scale;
    std::int32_t piece;         // 1 for a piece of a shatter or chip
    std::int32_t matricesValid;
    qzMatrix* current;          // this frame's world matrix
    qzMatrix* previous;         // the frame before's
    FlyingRock* prev;           // the wind's list, new rocks at the head
    FlyingRock* next;
    Task* wind;
};

// The classes' rows (row 0 belongs to no class).
struct FlyingRockClass {
    float maxSpeed;
    float spinFactor;
    float surface;
    float volume;
};
inline constexpr int kFlyingRockClasses = 6;
extern const FlyingRockClass FlyingRockClassTable[kFlyingRockClasses];
// The upward acceleration of a class: 0.06 S / V - 0.08.
float FlyingRockLift(int rockClass);

// The class of a new rock for the draw u (0 to 1): below 0.4 class 5, 0.7
// class 4, 0.85 class 3, 0.9 class 2, else class 1; *size = its size d
// (class 1: 0.965 below 0.95, else 1.2).
int FlyingRockClassFor(float u, float* size);

// The shatter's pieces in the rock's scaled frame, and their classes.
struct FlyingRockShatterRow {
    qzVector offset;
    std::int32_t rockClass;
};
inline constexpr int kFlyingRockShatterRows = 5;
extern const FlyingRockShatterRow FlyingRockShatterTable[kFlyingRockShatterRows];

// What a wind holds at most: rocks in all, pieces among them, and whole rocks
// before it stops adding more.
inline constexpr int kFlyingRocksMax = 250;
inline constexpr int kFlyingRockPiecesMax = 150;
inline constexpr int kFlyingRocksWholeMax = 100;
// Events happen only to rocks above this height.
inline constexpr float kFlyingRockEventHeight = 35.0f;

// The wind's counts: rocks (entity halfword at byte 6) and pieces (the task's
// spare word); the list's head is the task's third work slot.
int FlyingRockCount(const Task* wind);
int FlyingRockPieceCount(const Task* wind);
FlyingRock* FlyingRockHead(const Task* wind);
// Rocks born since the program started (diagnostics and tests).
extern long FlyingRocksBorn;

FlyingRock* FlyingRockAlloc(Task* wind);
void FlyingRockFree(FlyingRock* rock);
FlyingRock* FlyingRockSpawn(const qzVector* point, Task* wind);
void FlyingRockExec(FlyingRock* rock);
void FlyingRockMatrices(FlyingRock* rock);
void FlyingRockShatter(FlyingRock* rock);
void FlyingRockChip(FlyingRock* rock);
void FlyingRockPuff(const qzVector* origin, const qzVector* velocity, float distance, float scale);
void FlyingRockDraw(FlyingRock* rock);
// The wind's display and destructor.
void FlyingRocksDisplay(Task* wind);
void FlyingRocksFreeAll(Task* wind);
