// Power-ups: the item speed-up, the barrier, the thunder barrier and
// invincibility, with their aura tasks, jingles and voice lines.
//
// Physics values under speed-ups are derived from one base copy per player
// and the speed-ups active on it, so overlapping or mixed speed-ups always
// end at the values from before the first.
#pragma once

struct Task;

// An index above 7 (or below 0), or 1-7 with an empty slot, gives it to player 1.
void CreatePlayerSpeedUp(int n);
void PlayerGiveBarrier(int n);
void PlayerGiveThunderBarrier(int n);
void PlayerGiveInvincibility(int n);

// The speed-up's first run and the 600-frame timer that both speed-ups run.
void PlayerSpeedUp(Task* task);
void Vexon2PSpeedUpMan(Task* task);

// The speed-up kinds: the item's doubles physics values 15, 4 and 26; the
// two-player special's multiplies them by 4, 2.5 and 2.5.
inline constexpr int kSpeedUpItem = 0;
inline constexpr int kSpeedUpTwoPlayer = 1;
// A speed-up of a kind begins or ends on player n; nothing when the player
// has no work, and an end for a player that is gone restores nothing.
void PlayerSpeedUpBegin(int n, int kind);
void PlayerSpeedUpEnd(int n, int kind);
