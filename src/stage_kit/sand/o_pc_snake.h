// Stage 28's snake stonework that players walk on: the body pieces
// "SNEAKRAIL" and the statues "SNAKESTATUE" (two shapes by placement
// parameter 3). Both are land, active while a player is near.
#pragma once

struct EntityData;
struct Task;

int SnakeStatueKind(const EntityData* e);
void SnakeLandExec(Task* task);
void SnakeRailDisplay(Task* task);
void SnakeStatueDisplay(Task* task);
