// Stage 43's motion row (motion 86 of 33 nodes), which stage 53 installs
// and releases too.
#pragma once

struct StageMotionRow;

// The stage's motion rows, ended by id -1.
extern StageMotionRow Stage43MotionRows[2];
// Registers the stage's motion row (id 86, 33 nodes) when its slot is empty.
void Stage43RegisterMotions();
// Hands both players back their standing motion and clears the motion row.
void Stage43Release();
