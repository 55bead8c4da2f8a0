// The warp pads "WARP" and "WARP_N" and the fan "FAN" of the canyon.
#pragma once

#include "src/stage_kit/sand/warp_step.h"

struct Task;

// The player a touched pad carries (player 2 when both qualify); -1: none.
int CanyonWarpPlayer();

void CanyonWarpExec(Task* task);
void CanyonWarpDisplay(Task* task);
void CanyonFanExec(Task* task);
// The fan's destructor: its hum stops with it.
void CanyonFanRelease(Task* task);
void CanyonFanDisplay(Task* task);
void CanyonFanBladeDisplay(Task* task);
