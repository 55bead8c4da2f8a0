// The race's fruit trees and their pairing table: a tree that a creature's
// shake field touches sways for a while and drops a race fruit, which the
// table pairs with the tree so that the creature that picked the tree finds
// its fruit. The table has room for eight trees a course.
#pragma once

struct Task;

inline constexpr int kRaceTreeSlots = 8;

struct RaceTreePair {
    Task* tree;  // null: no tree registered here
    Task* fruit; // the fruit the tree dropped, null before
    int taken;   // 1 once a creature picked the tree
};
struct RaceTreePairing {
    RaceTreePair entry[kRaceTreeSlots];
    int count;
};
extern RaceTreePairing AL_RaceTreePairs;

// The table is cleared by AL_RaceClearTreePairs and a tree picked by
// AL_RacePickTree (al_race_course_calls.h).
// Registers a tree in the next entry: its index, or -1 when the table is full
// (the tree stands but drops no paired fruit).
int AL_RacePairTree(Task* tree);
// The fruit paired with the tree the racing creature walks to; null when
// none.
Task* AL_RaceFruitOfTree(Task* creature);

// The object-list entry "OBJ TREE" (its first exec).
void AL_RaceTreeCreate(Task* task);
void AL_RaceTreeExec(Task* task);
void AL_RaceTreeDisplay(Task* task);
// Frames a creature of that power shakes a tree before its fruit drops:
// (13000 - power) / 18, at least 1.
int AL_RaceTreeShakeFrames(int power);

// The tree's work (its fourth work area).
struct RaceTreeWork {
    int state;
    int counter;
    int shake; // frames left to shake
    int crownAngle;
    float crownSway;
    int fruitAngle;
    float fruitSway;
    int rustle;
    float sway;
    int shakeAngle;
    float fruitSize[3];
    int pair; // pairing entry, -1 none
    Task* field; // the fruit-dropped field it made last
};
RaceTreeWork* AL_RaceTreeWork(Task* tree);
