// The pad shake task "TaVibExec" that the engine core, the capsule bombs and
// the tanks start.
#pragma once

struct Task;

// The pad shake for player 1: power, repeats, interval (frames) and time.
void TaVibStart(int power, int repeats, int interval, int time);
// The task's exec: at the interval's start a vibration, then a countdown,
// `repeats` times in all.
void TaVibExec(Task* task);
