// The canyon's small objects: the crate "BOX" that a striking treasure hunter
// smashes and that stays broken, the bone "BONE" that may free a small
// animal, the signs "BOARD" and "BOARD2", the pole "POLE", the flags "FLAG"
// and "FLAGLOW" and the lens flare "EFLENSF0".
#pragma once

struct Task;

// The small animal a bone with placement byte b frees on its first pick-up:
// with chance 0.1 n + 0.05 (n the high nibble; none when n is 0, and no
// random draw then) the kind (b & 15) mod 3, else -1.
int CanyonBoneAnimal(int b);
void CanyonBoxBreak(Task* task);
// The frame a flag shows: (start + frame counter) mod 24.
int CanyonFlagFrame(int start, unsigned frame);

// 0 when a flare of the shared registry is strictly nearer to the current
// camera.
int LensFlareIsNearest(Task* task);

void CanyonBoxExec(Task* task);
void CanyonBoxWholeExec(Task* task);
void CanyonBoxDisplay(Task* task);
void CanyonBoneExec(Task* task);
void CanyonBoneDisplay(Task* task);
void CanyonBoardDisplay(Task* task);
void CanyonBoard2Exec(Task* task);
void CanyonBoard2Display(Task* task);
void CanyonPoleExec(Task* task);
void CanyonPoleDisplay(Task* task);
void CanyonFlagDisplay(Task* task);
void CanyonFlagLowDisplay(Task* task);
void LensFlareObjectDisplay(Task* task);
void LensFlareObjectDestroy(Task* task);
