// Stage 25's warp holes: what their tests share.
#pragma once

struct Task;

// The hole's size by its rotation x: 60, 50, 40 for trunc(|x|) mod 3.
int TrapWarpSize(int rotationX);
// Whether player 1 touching a floor hole starts it: action 61, 62, 63 or 78
// with his motion frame at 0.5 or more.
bool Warp2Starts(int action, float motionFrame);
void Warp2Exec(Task* task);
void WarpDraw(Task* task);
void Warp2Draw(Task* task);
