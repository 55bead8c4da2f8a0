// The throwable pot of the lagoon, the trap chamber and the villain's
// quarters: its exec, and the small animal its first pick-up may release.
#pragma once

struct Task;

// Whether a pot releases its animal on the first pick-up: the high nibble n
// of byte `b` gives the chance 0.1 n + 0.05 against u (0 to 1); n = 0 never.
bool MiniTsuboReleases(int b, float u);
void ThrowablePotExec(Task* task);
