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
// The basin's animated water surface (late display pass).
void PoolWaterDisplay(Task* task);

// The lagoon's lens flare "EFLENSF0": the common flare, not drawn while
// camera 0 sees the shore, the lagoon or the pool (view-mask bits 0x700000).
inline constexpr unsigned kLagoonFlareHiddenMask = 0x700000u;
void EfLensF0Display(Task* task);
