// The motion profile that the engine room's platforms (the riding platform
// and the moving platforms) share for their up-and-down, slide and swing
// modes: a to-and-fro over a half period of E frames, held w frames at each
// end.
#pragma once

// The hold frames at each end: the integer part of parameter 3 + 0.1.
int EeStepHoldFrames(float p3);
// The half period E of mode 1 (up and down) and mode 2 (slide): the integer
// part of p1 / s + w with s = max(p2 + 0.1, 0.01), at least 1.
int EeStepHalfPeriodLinear(float p1, float p2, int hold);
// The half period of mode 3 (swing of radius p1): with the angular speed
// t = (p2 + 0.1) / (2 x 3.14 x p1) x 360 degrees a frame, at least 0.1, the
// integer part of 90 / t + w, at least 1. A radius of 0 or less swings
// nowhere: 0, and the platform stays still.
int EeStepHalfPeriodSwing(float p1, float p2, int hold);
// P(F) in 0..1 at the frame counter: F = frame mod 2E; rising from 0 after w
// frames over the first half, falling from 1 after w frames over the second.
// A half period below 1 is taken as 1.
float EeStepProfile(unsigned frame, int halfPeriod, int hold);
