// The race's surprise box "OBJ BOX": a creature's shake field opens it, and
// one time in three or so a jack pops out and startles whoever stands in
// front. Once opened its side shape stays off, so creatures no longer stop
// at it.
#pragma once

struct Task;

struct RaceBoxWork {
    int state;
    int fired; // the jack's surprise field was made
    int counter;
    int pops;  // a jack pops this time
    float lid; // the opening motion's frame, 0-24
    float popHeight;
    float popSpeed;
    int wobbleA;
    int wobbleB;
};

// The object-list entry (its first exec).
void AL_RaceBoxCreate(Task* task);
void AL_RaceBoxExec(Task* task);
void AL_RaceBoxDisplay(Task* task);
RaceBoxWork* AL_RaceBoxWork(Task* box);
