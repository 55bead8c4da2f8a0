// The warp pads "WARP" and "WARP_N" and the fan "FAN" of the canyon.
#pragma once

struct Task;

// The pad's size by its rotation x (bits 0-3 mod 3: 60, 50 or 40).
int CanyonWarpSize(int rotationX);
// Whether a player touching the pad starts it: action 65, 66 or 67 with his
// motion frame at 10.0 or more.
bool CanyonWarpStarts(int action, float motionFrame);
// The player a touched pad carries (player 2 when both qualify); -1: none.
int CanyonWarpPlayer();
// One frame of a running warp (counter 1 to 116): fade out, sparkle rings at
// the destination at 59 and 67, the move at 75, fade in, and the release at
// 116 (counter back to 0).
void CanyonWarpStep(Task* task);

inline constexpr int kCanyonWarpMove = 75;
inline constexpr int kCanyonWarpEnd = 116;

void CanyonWarpExec(Task* task);
void CanyonWarpDisplay(Task* task);
void CanyonFanExec(Task* task);
void CanyonFanDisplay(Task* task);
void CanyonFanBladeDisplay(Task* task);
