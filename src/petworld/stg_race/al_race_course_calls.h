// What the race's set-up and flow call of its camera, its course objects and
// the borrowing race's panels.
#pragma once

struct ObjectList;
struct Task;

// The race's object list (12 types) for the placement task; null: nothing is
// placed.
const ObjectList* AL_RaceObjectList();
// The race camera manager for a camera set (the course kind); its intro
// director sets race state 2 and creates the HUD when the intro ends.
void AL_RaceCreateCameraManager(int cameraSet);
// Camera slot 0 shows the results, from the start of its path.
void AL_RaceSetResultCamera();
// The tree-fruit pairing table cleared; a random free tree of the course
// (null when none is free).
void AL_RaceClearTreePairs();
Task* AL_RacePickTree();
// The pitfall sensors (land 0) and the borrowing race's panels (kinds 8, 9).
void AL_RaceCreatePitfalls();
void AL_RaceCreatePanels();
