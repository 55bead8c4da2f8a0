// The slight pad shake that stage objects start as a task "VibSlightExec" (or
// a stage's own name for it): a few short pulses at a fixed period.
#pragma once
#include <cstdint>

struct Task;

// The shake's settings, kept in the task's entity data.
struct VibSlight {
    int player;
    int power;
    int time;   // frames each pulse lasts
    int period; // frames from one pulse to the next (0 counts as 1)
    int pulses;
};
void VibSlightSet(Task* task, const VibSlight& shake);
VibSlight VibSlightGet(const Task* task);

// The exec: a pulse (VibrationStart) whenever the counter (the task's spare
// word) is a multiple of the period; the counter goes up, and the task is
// deleted at its next exec once counter / period reaches the pulses.
void VibSlightExec(Task* task);
