// The hero garden's rocking horse: a creature's touch (attribute 175) sets it
// rocking for up to 1,800 frames while the creature rides it (a mutual link
// in the world entity table); it stops at once when the rider leaves.
#pragma once

struct Task;
struct EntityData;
struct qzVector;

inline constexpr int kHorseRockFrames = 1800;

// What a step asks: the motion row to play now (-1 none) and the link to go.
struct HorseAct {
    int row;
    bool clearLink;
};
// One frame of the horse's state (action 0 standing, 1 rocking; counter).
HorseAct AL_HorseStep(EntityData* e, bool touched, bool ridden);
Task* ALO_CreateHorse(const qzVector* position);
void ALO_HorseExec(Task* task);
void ALO_HorseDisplay(Task* task);
