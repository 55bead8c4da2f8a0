// The horizontal wind streams that stage objects share: whether player 1 is
// inside a stream, the push it gives him, and the destructor that lets the
// stream's particle child go.
#pragma once

struct Task;

// A stream task's entity data: position = the origin, rotation y = the
// direction (the current flows along (-sin y, 0, -cos y)), parameter 1
// (scale x) = radius R, parameter 2 (scale y) = length L.
// 1 when player 1's height is within the origin's height +- R and his
// position projects onto the segment of length L along the direction (0 to
// L) at a horizontal distance below R from its line; 0 otherwise or without
// player 1.
int StreamInsideTest(const Task* stream);
// (1.5 - d / L) x 0.3 x ((cos(frame x 1024) + 1) x 0.125 + 0.75): weaker
// farther along, pulsing every 64 frames. A stream without length pushes with
// the pulse alone (1.5 x ...).
float StreamPushForce(const Task* stream, float d);
// A destructor: the particle child kept in the fourth work slot is deleted at
// its next exec; the slot is cleared.
void StreamDestroy(Task* task);
