// What the stage modules share: the stage motion rows that a stage lends the
// player motion table while it is loaded, and hooks that a stage installs only
// into empty slots and clears only while they still hold its own function.
#pragma once
#include <cstdint>

struct qzMotion;

// One stage motion row; a list ends with the id -1.
struct StageMotionRow {
    std::int16_t id;    // slot of the player motion table
    std::int16_t nodes; // object-tree nodes the motion animates
    qzMotion* motion;
};

// Fills each empty slot a row names; a row never replaces a motion, and ids
// outside the table are skipped. Null installs nothing.
void StageMotionsInstall(const StageMotionRow* rows);
// Puts the present players back on their standing motion (those held by an
// event keep theirs) and empties the slots that still hold the rows' motions.
void StageMotionsRemove(const StageMotionRow* rows);

template <class F>
void StageHookInstall(F*& slot, F* function) {
    if (!slot) slot = function;
}
template <class F>
void StageHookClear(F*& slot, F* function) {
    if (slot == function) slot = nullptr;
}

struct Task;

// The two-player music starter "BgmStart" of stages 03, 04 and 06: the stage's
// track begins at a set moment of the two-player start pose instead of at
// load. A level-0 task with entity data; null when it cannot be made.
Task* BgmStartCreate();
void BgmStartExec(Task* task);
