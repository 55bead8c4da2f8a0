// The behaviours the race sets on its racers at the course's stations:
// waiting, cheering, hopping, joy, calling out, being startled, running to a
// course object, the answer panel, holding, and the borrowing game (choosing
// the wanted toy, searching it, carrying it to the delivery point, waiting
// there, delivering). None of them asks for a decision.
#pragma once

struct Task;

int AL_RaceWait(Task* task);
int AL_RaceCheer(Task* task);
int AL_RaceHop(Task* task);
int AL_RaceJoy(Task* task);
int AL_RaceCallOut(Task* task);
int AL_RaceStartled(Task* task);
int AL_RaceRunToObject(Task* task);
int AL_RaceAtPanel(Task* task);
int AL_RaceHoldObject(Task* task);
int AL_RaceChooseWanted(Task* task);
int AL_RaceSearchToy(Task* task);
int AL_RaceCarryToy(Task* task);
int AL_RaceWaitAtPoint(Task* task);
int AL_RaceDeliver(Task* task);

// The main motion row of a racer's gait for its scaled ability-2 points.
int AL_RaceGaitMotion(int skill);

// What the behaviours read of the course.
inline constexpr int kRaceKeyAnswerField = 170;
inline constexpr int kRaceKeyCallOut = 175;
inline constexpr int kRaceKeyFalling = 195;
inline constexpr int kRaceKeyPanel = 200;
inline constexpr float kRaceArrival = 4.0f;
inline constexpr float kRaceNearPoint = 15.0f;
// The borrowing game's pick-up ends when the racer is nearer its toy than
// the arrival distance (measured across the ground); the hold then lasts as
// long as the race's other fixed-length steps (the hop, a search pass).
inline constexpr float kRaceToyReach = kRaceArrival;
inline constexpr int kRaceToyHoldFrames = 61;

// The distance across the ground from a racer to an object.
float AL_RaceReachOf(const Task* task, const Task* object);
