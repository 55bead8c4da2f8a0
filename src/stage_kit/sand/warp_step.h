// The warp pads' run, written once for the canyon's pads, the lagoon's warp
// holes and the trap chamber's: the size of a pad, the moves that start it and
// the fade-out, move and fade-in of the player it carries.
#pragma once

struct Task;

// The pad's size by its rotation x (bits 0-3 mod 3: 60, 50 or 40).
int CanyonWarpSize(int rotationX);
// Whether a player touching the pad starts it: action 65, 66 or 67 with his
// motion frame at 10.0 or more.
bool CanyonWarpStarts(int action, float motionFrame);
// One frame of a running warp (counter 1 to 116): fade out, sparkle rings at
// the destination at 59 and 67, the move at 75, fade in, and the release at
// 116 (counter back to 0).
void CanyonWarpStep(Task* task);

inline constexpr int kCanyonWarpMove = 75;
inline constexpr int kCanyonWarpEnd = 116;
