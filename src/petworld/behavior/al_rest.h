// Rest: the sit, drowse and sleep candidates of the decision and their
// behaviours, which drive conditions 8 and 9 and end when the creature is
// rested; lying awake; the once-a-period sleep update.
#pragma once

struct Task;

inline constexpr int kSitCooldown = 15;
inline constexpr int kDrowseThreshold = 500;
inline constexpr int kSleepThreshold = 8000;

void AL_DecideSit(Task* task, float* best);
void AL_DecideDrowse(Task* task, float* best);
void AL_DecideSleep(Task* task, float* best);

int AL_BehaviorSit(Task* task);
int AL_BehaviorDrowse(Task* task);
int AL_BehaviorSleepEntry(Task* task);
int AL_BehaviorSleep(Task* task);
int AL_BehaviorRest(Task* task);

// Condition 8 below 1,000 and condition 9 below 2,000.
bool AL_IsRested(Task* task);
// The sleep update's step (once per period; its stage in the sub-step).
void AL_SleepUpdate(Task* task);

// Lying down beside the partner: turned the partner's way by at most
// kLieBesideTurn a frame, over when it faces that way or after
// kLieBesideFrames frames.
inline constexpr int kLieBesideTurn = 0x400;
inline constexpr int kLieBesideFrames = 120;
int AL_BehaviorLieBeside(Task* task);
