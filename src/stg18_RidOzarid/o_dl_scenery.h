// The lagoon's scenery: the solid pieces "CANOE", "CHIN", "CHIN2", "CHIN3"
// and "SHELF" (land while a player is near), the post "STAKE" and the basin
// "POOL" whose rim is land only near player 1's height.
#pragma once

struct Task;

// Whether the pool's rim is solid: a player within its reach and the rim's
// height strictly within 20.0 of player 1's.
bool PoolRimSolid(bool playerNear, float rimY, float player1Y);

void SceneryDisplay(Task* task);
void StakeExec(Task* task);
void StakeDisplay(Task* task);
void PoolExec(Task* task);
void PoolDisplay(Task* task);
void PoolRimExec(Task* task);
