// The lagoon's warp hole as the trap chamber uses it too: its timer and the
// exec that starts it when player 1 touches it in a set move and then runs it.
#pragma once

struct Task;

inline constexpr int kWarpMoveFrame = 75;
inline constexpr int kWarpEndFrame = 116;

// The warp's timer (0 idle, 1 to 116 while warping).
int& WarpTimer(Task* task);
// A touched warp starts when player 1 is in action 65, 66 or 67 with his
// motion frame at 10.0 or more: HUD hidden, pause locked, timer 1.
void WarpExec(Task* task);
