// Stage 28's stone blocks "BLOCK": any size and angle, stood on as moving
// land near the players.
#pragma once

#include "graphics/math/qz_matrix.h"

struct EntityData;
struct LandObjectRecord;
struct Task;

// The size (1 + p1, 1 + p2, 1 + p3).
qzVector BlockSize(const EntityData* e);
// The distance within which a player makes the land active.
float BlockReach(const EntityData* e);
// The land's angles for the placement's rotation (z, then x, then y).
qzAngle3 BlockLandAngles(const qzAngle3& rotation);
// The block's moving land from its template (the task's fourth work slot);
// none when the pool is exhausted.
void BlockLandStart(Task* task, const LandObjectRecord* record);
void PcBlockExec(Task* task);
void PcBlockDisplay(Task* task);
