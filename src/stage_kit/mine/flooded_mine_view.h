// What the flooded mine's backgrounds share with its two-player twin, stage
// 49: the ambient sound "BgExec", the test whether the view is under water
// and the hiding of the debris cloud.
#pragma once

struct Task;

// "BgExec": the ambient sound around player 1 (level 1, entity data).
void Stage07BgExec(Task* task);
// Whether the view is under water: the camera below the water under it, or,
// over no water piece, player 1 on land with the water bit.
bool Stage07ViewUnderWater();
// Sets the debris cloud's hidden byte, when there is a cloud.
void Stage07DebrisHide(Task* debris, bool hidden);
