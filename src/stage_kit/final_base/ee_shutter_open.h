// The open condition of the sliding shutters of the engine room and of the
// later base: a common switch, a group of tagged enemies gone, a group of
// dynamite gone, or a player at the doorway, chosen by the placement.
#pragma once

struct Task;

// The modes of rotation z & 3.
inline constexpr int kShutterBySwitch = 0;
inline constexpr int kShutterByEnemies = 1;
inline constexpr int kShutterByDynamite = 2;
inline constexpr int kShutterByPlayer = 3; // also the shutters that close slowly

// 1 while the shutter's condition holds, else 0. The key is rotation x's low
// byte; a switch key beyond the switch table is an off switch. Mode 3 looks
// for player 1 or 2 strictly inside the doorway box of the shutter's frame
// (x across, y up, z through): -10 < y < 80, |x| < 100, -80 < z < 150. The
// matrix stack is left alone.
int ShutterOpenTest(Task* task);
// The same with the doorway's depth range zNear < z < zFar of a base's own.
int ShutterOpenTest(Task* task, float zNear, float zFar);
