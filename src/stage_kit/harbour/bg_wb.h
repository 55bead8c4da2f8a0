// The weapons yard's background task "BgExec": the sky and the sea about the
// camera, started by stage 12 with its own models and by the yard's battle
// stages (15, 51) with theirs.
#pragma once

struct Task;
struct qzTexList;

// "BgExec" with a stage's sky object and sea model (by name).
Task* Stage12BgStartWith(const char* skyName, const char* seaName);
void Stage12BgExec(Task* task);
void Stage12SkyDisplay(Task* task);
// The sea pass of the two-player yard, which stage 12 uses as its
// depth-sorted background pass: fog off, the sea about the camera, fog back.
void Stage20SeaPass(Task* task);
void Stage12SeaDraw();
// Releases the sea's vertex buffer (the release of every stage that draws
// the sea).
void Stage12SeaFree();
// The sky's and the sea's texture lists: parts of the background list.
extern qzTexList Stage12SkyTex, Stage12SeaTex;

