// Calls into the stage flow made from below it: the players' start places,
// the stage clear and the goal ring's mission end, and the loading of the
// players at a stage switch. The stage flow (src/stage/stage_setup.cpp)
// registers them when the program starts; the player layer, the characters,
// the HUD, the objects and the stage switch may not include it. Null: nothing
// to do (and the out values of PlayerStartPositionGetHook stay as given).
#pragma once

struct qzVector;
struct qzAngle3;

extern int (*PlayerStartPositionGetHook)(int player, qzVector* position, qzAngle3* rotation);
extern void (*PlayerPlaceAtStartHook)(int player);
extern void (*PlayerPlaceAtTwoPlayerStartHook)(int player);
extern void (*StageClearHook)(int player);
extern void (*StageEndMissionGoalHook)(int player);
extern void (*PlayersLoadHook)();
