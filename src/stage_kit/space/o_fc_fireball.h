// The fire ball "FIREBALL", a family stages 40 and 44 share: what differs
// by stage is its row.
#pragma once
#include <cstdint>

struct Task;
using TaskFunc = void (*)(Task*);

struct FireBallRow {
    int fuseEnd;                   // bursts once the fuse passes this
    std::int32_t spinX, spinY;     // a frame
    bool heldByTimeStop;           // the fuse and fire wait while time stands
    int burstSe, burstVolume;
    bool sePerPiece;               // the burst sound with each piece, else once
    const char* ball;
    const char* ballList;
    const char* debris[2];
    const char* debrisLists[2];
};
extern const FireBallRow FcFireBallRow;
// The family's entry, exec and display for a row.
void FireBallStart(Task* task, const FireBallRow& row, TaskFunc exec, TaskFunc display);
void FireBallExec(Task* task, const FireBallRow& row);
void FireBallDisplay(Task* task, const FireBallRow& row);
void ObjectFcFireBall(Task* task);
void FcFireBallExec(Task* task);
// The flash colour of a burning fuse at `timer`.
std::uint32_t FcFireBallFlash(int timer);
