// The city chase's invisible zones: the board zone that gives each player a
// one-shot command as he passes, and the guidance zone that turns running
// players toward a point.
#pragma once

struct Task;

inline constexpr int kCeBoardCommandOn = 34;  // rotation x bit 0 set
inline constexpr int kCeBoardCommandOff = 15; // clear

void CeBoardColExec(Task* task);
void CeGuidanceExec(Task* task);
