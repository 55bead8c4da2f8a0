// The common enemy work: what enemies and objects that take damage like
// enemies carry in work slot 2, as the player layer, the characters and the
// objects read it, and the calls they make of it.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

struct EnemyWork {
    std::uint8_t marker[2];     // 255 after EnemyInit
    std::uint8_t attacker;      // the player whose attack (or walker laser) hit it last; 0xFF none
    std::uint8_t tag;           // its tag, or the capturing player's index
    std::uint32_t flags;        // kEnemy... below
    qzVector home;
    Task* lockSlot;             // the walker lock marker that holds it; null when free
    float damage;               // what a walker takes when this enemy touched it last
    // The land probes' settings, as shots set them after EnemyInit.
    qzVector velocity;
    qzVector probeOffset;
    float ceilingHeight;
    float wallRadius;
    float groundOffset;
    float wallReflect;
    float bounce;
    float landing;
    std::int32_t wallTurn;
    float extra[2];
};

inline constexpr std::uint32_t kEnemyLanded = 0x80;     // set by the ground probe
inline constexpr std::uint32_t kEnemyWallTouch = 0x100; // set by the wall probe
inline constexpr std::uint32_t kEnemyCaptured = 0x400;
inline constexpr std::uint32_t kEnemyLaserKillCounts = 0x800;
inline constexpr std::uint32_t kEnemyNotLockable = 0x1000;

// A zeroed EnemyWork in work slot 2 with the markers 255, no attacker and the
// entity's position as home. 0 when it cannot be had.
int EnemyInit(Task* task);
// The land probes at the enemy's position, run in this order: the ground
// probe point, the ceiling, the ground (kEnemyLanded), the walls (kEnemyWallTouch).
void EnemyGroundProbe(Task* task);
void EnemyCeilingProbe(Task* task);
void EnemyGroundContact(Task* task);
void EnemyWallProbe(Task* task);
// Destructor of tasks with an EnemyWork.
void EnemyWorkRelease(Task* task);
// Marks an enemy as captured by player n: bit 0x400 of its flags word and n
// in its tag byte.
void EnemyWorkMarkCaptured(Task* enemy, int player);
// The enemy explosion at a point, of a kind (6 for dynamite).
void EnemyExplosionCreate(const qzVector* position, int kind);
// After a player hit something like an enemy.
void PlayerRecoilFromEnemy(int player);

// Enemy damage asks it (when set) whether a point is inside an explosion.
extern int (*ExplosionHitHook)(const qzVector* position);
