// The common enemy layer as objects see it: the enemy work that objects taking
// damage like enemies carry in work slot 2, and the calls they make of it.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

struct EnemyWork {
    std::uint8_t marker[2]; // 255 after EnemyInit
    std::uint8_t attacker;  // the player whose attack last hit the object; 0xFF none
    std::uint8_t tag;
    std::uint32_t flags;
    qzVector home;
};

// A zeroed EnemyWork in work slot 2 with the markers 255, no attacker and the
// entity's position as home. 0 when it cannot be had.
int EnemyInit(Task* task);
// Destructor of tasks with an EnemyWork.
void EnemyWorkRelease(Task* task);
// After a player hit something like an enemy.
void PlayerRecoilFromEnemy(int player);

// Enemy damage asks it (when set) whether a point is inside an explosion.
extern int (*ExplosionHitHook)(const qzVector* position);
