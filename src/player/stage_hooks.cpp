// The stage flow's hooks: null until the stage flow registers them.
#include "src/player/stage_hooks.h"

int (*PlayerStartPositionGetHook)(int player, qzVector* position, qzAngle3* rotation);
void (*PlayerPlaceAtStartHook)(int player);
void (*PlayerPlaceAtTwoPlayerStartHook)(int player);
void (*StageClearHook)(int player);
void (*StageEndMissionGoalHook)(int player);
void (*PlayersLoadHook)();
