// Toys: a bored creature sits in front of the television or the radio while
// it stays in the device's field, rides a rideable toy for a while, or visits
// other toys it saw; each visit ends with a cooldown of the toy candidate.
#pragma once

struct Task;

inline constexpr int kTVAttribute = 201;
inline constexpr int kRadioAttribute = 202;
// The toy cooldown counter of the behaviour block.
inline constexpr int kToyCooldown = 8;
// Toy kinds in the world entity's value word.
inline constexpr int kToyTV = 2;
inline constexpr int kToyRadio = 3;
inline constexpr int kToyRide = 7;
inline constexpr int kToyVisit = 8;
// The record's small-animal bits (u32) and the one that lets a viewer dance
// in front of the screen.
inline constexpr int kAnimalBits = 280;
inline constexpr unsigned kAnimalViewerDance = 0x200;

void AL_DecideTV(Task* task, float* best);
void AL_DecideRadio(Task* task, float* best);
void AL_DecideToy(Task* task, float* best);

int AL_BehaviorGoToTV(Task* task);
int AL_BehaviorGoToRadio(Task* task);
int AL_BehaviorGoToRide(Task* task);
int AL_BehaviorVisitToy(Task* task);
int AL_BehaviorWatchTV(Task* task);
int AL_BehaviorListenRadio(Task* task);
int AL_BehaviorRide(Task* task);
int AL_BehaviorJumpOff(Task* task);

// Condition 12 for the device candidates: raised by 3,000 when below 7,000.
int AL_BoredUrge(Task* task);
