// The Tutvobi figures "OBJ TUT" that stand on the courses holding flags,
// arrows, crosses or the starting pistol; the starter's motions follow the
// race's start.
#pragma once

struct Task;
struct qzObject;

inline constexpr int kRaceFigureKinds = 6;

// The figure kind of a placement's angle X: angle X mod 6, a negative value v
// giving (10 - (-v mod 6)) mod 6.
int AL_RaceFigureKind(int angleX);
// The object-list entry "OBJ TUT" (its first exec).
void AL_RaceFigureCreate(Task* task);
void AL_RaceFigureExec(Task* task);

struct RaceFigureWork {
    int state; // starts as the kind
    int counter;
    int motion;
    qzObject* tree;      // the figure's own copy
    qzObject* hands[2];  // nodes 6 and 8 of the copy
    void* handModels[2]; // what those nodes held before the items
};
RaceFigureWork* AL_RaceFigureWork(Task* figure);
// Node n of a tree counted depth first from 0; null past its end.
qzObject* AL_RaceTreeNode(qzObject* root, int n);
