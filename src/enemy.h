// The common enemy work as the player layer and the characters read it: the
// work of enemies and lockable objects, held in their task's second work area.
#pragma once
#include <cstdint>

struct Task;

struct EnemyWork {
    Task* lockSlot;              // the walker lock marker that holds it; null when free
    std::uint32_t flags;         // kEnemy... below
    std::uint8_t lastHitPlayer;  // the walker whose laser hit it last
    float damage;                // what a walker takes when this enemy touched it last
};

inline constexpr std::uint32_t kEnemyLaserKillCounts = 0x800;
inline constexpr std::uint32_t kEnemyNotLockable = 0x1000;
