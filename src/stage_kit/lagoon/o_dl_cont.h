// The lagoon's container "DLCONT": it may hang raised and drop onto its
// spot, bursts when a player attacks it, may free a small animal and is gone
// for good afterwards.
#pragma once

struct Task;

// One frame of a raised container: h (height above its spot) and v (speed)
// move on; returns the step taken. It never goes below its spot, and stops
// there.
float DlContFall(float* h, float* v);
// Whether a break frees the animal: high nibble n of byte b, with n >= 10
// always, else u below 0.01 n.
bool DlContReleases(int b, float u);

void DlContExec(Task* task);
void DlContDisplay(Task* task);
