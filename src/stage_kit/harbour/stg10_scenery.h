// The slots of the harbour's radar and invisible trigger.
#pragma once

struct Task;

// The radar's dish turns by the low 16 bits of its placement yaw a frame
// (its angle in the task's first spare word).
void RaderExec(Task* task);
void RaderDisplay(Task* task);
// While untouched, a player within scale x + 10 fires it: with rotation x bit
// 0 command 34 and the trigger retires for good, else command 15. With the
// bit set it also ends the stage's rocket launch.
void BcolExec(Task* task);
