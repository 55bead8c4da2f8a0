// The bats and the bug statues of the trap chamber: what their tests share.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct Task;

enum : std::int32_t { kBatResting = 0, kBatTakingOff = 1, kBatFlitting = 2, kBatReturning = 3 };

// One bat of a flock (a list in the flock's fourth work area, newest first).
struct BatRecord {
    std::int32_t state;
    std::int32_t pending; // -1 none
    std::int32_t flapPhase;
    qzVector pos;
    std::int32_t pitch, yaw, roll;
    float scale;
    std::int32_t rollSpeed;
    std::int32_t speedA, speedB, speedC;
    std::int32_t angleA, angleB, angleD;
    std::int32_t domePhase;
    std::int32_t flightCount;
    qzVector rest;
    qzVector target;
    BatRecord* next;
    BatRecord* prev;
    Task* owner;
};

void BatEntry(Task* task);
void BatExec(Task* task);
void BatDraw(Task* task);
void BatDestroy(Task* task);
BatRecord* BatFirst(Task* flock);
int BatCount(Task* flock);
// The flock's flight speed a frame: (H x 256) / 8192 x R x 0.0333.
float BatSpeed(int h, int radius);
// One bat's frame (its pending state, its state's step, the squeak).
void BatUpdate(Task* flock, BatRecord* bat);
// The flap picture of frame f (0..7): 0 1 2 3 4 3 2 1.
int BatFlapPicture(int f);

void BugEntry(Task* task);
void BugExec(Task* task);
void BugDraw(Task* task);
