// The trooper robot ("E AI", "E AI_F", "E AI_N"): a humanoid robot with a
// gun, a laser or a capture gun. Fixed troopers crouch until a player comes
// near, stand up and shoot; moving troopers hover on back jets and shoot
// while they follow; the shield trooper blocks hits from the front with its
// shield and lowers it to fire its laser; the EX troopers drop from above
// and fight where they land; one variant only stands, and once destroyed it
// never comes back.
#pragma once
#include "src/world/enemy_work.h"

#include <cstdint>

struct Task;
struct EnemyTexSlot;
struct qzObject;

// States (the entity's action byte).
enum AiState : std::uint8_t {
    kAiCreate = 0,
    kAiCrouch = 1,
    kAiFight = 2,
    kAiHoverPatrol = 3,
    kAiIdle = 4,
    kAiHoverFight = 5,
    kAiHidden = 6,  // waiting above (EX)
    kAiFalling = 7, // dropping to the ground (EX)
    kAiShieldRecoil = 8,
    kAiStandOnly = 9,
    kAiDying = 10,
    kAiRetire = 11,
};

// Variants (placement parameter 1), kept in the work's auxB0.
enum AiVariant : std::uint8_t {
    kAiGunFixed = 0,
    kAiGunMoving = 1,
    kAiLaserFixed = 2,
    kAiLaserMoving = 3,
    kAiCaptFixed = 4,
    kAiShielder = 5,
    kAiGunFixedEx = 6,
    kAiLaserFixedEx = 7,
    kAiCaptFixedEx = 8,
    kAiOnlyStand = 9,
};
inline constexpr int kAiVariants = 10;
extern const char* const AiVariantNames[kAiVariants];

// Entity bits: the shield (mode byte, 8 up, 0 down), the shot counter
// (index byte) and these flags.
inline constexpr std::uint8_t kAiShieldUp = 8;
inline constexpr std::uint16_t kAiAwayFromHome = 0x1000;
inline constexpr std::uint16_t kAiPlayerInSight = 0x2000;
// The placement flag of an only-stand trooper that was destroyed.
inline constexpr std::uint16_t kAiOnlyStandGone = 0x20;

// The motion table (17 rows) and the names of the models and motions in
// the data library: gun, laser, shield; each model's eye is its root's
// first child.
inline constexpr int kAiMotions = 17;
extern EnemyMotionEntry AiMotionTable[kAiMotions];
inline constexpr const char* kAiModelSymbols[3] = {"object_e_ai_gun", "object_e_ai_laser", "object_e_ai_shield"};
extern const qzObject* AiModels[3];

extern EnemyTexSlot AiTexSlot; // "E_AITEX"

// Muzzles in the trooper's own frame.
inline constexpr qzVector kAiBulletMuzzleMover = {22.6f, 23.1f, 3.0f};
inline constexpr qzVector kAiBulletMuzzle = {20.0f, 26.5f, 4.7f};
inline constexpr qzVector kAiLaserMuzzleMover = {20.4f, 20.4f, 3.6f};
inline constexpr qzVector kAiLaserMuzzle = {20.4f, 22.4f, 4.8f};

// The entry of the three rows, and the trooper's drawing (which also finds
// its eye point for the light).
void EnemyAiExec(Task* task);
void EnemyAiDisplay(Task* task);
