// The walkers: the villain's walker, the fox's walker and their two-player
// alternates (the dark walker and the pet-creature walker) on one task type,
// "GorvakWalker".
#pragma once
#include "src/player.h"

#include <array>
#include <cstdint>

struct CollisionShape;
struct qzTexList;

struct WalkerWork {
    PlayerWork head;  // its walkerHealth is the walker's health
    qzVector nodePoints[11];
    qzVector nodeDirections[13];
    PlayerShadowLight shadowLight;
    void* shadowTexture;
    PlayerShadowProjection shadowProjection;
    std::uint8_t aiming;
    std::uint8_t laserTick;
    std::uint8_t locked;
    std::uint8_t busy;
    std::int8_t fireCooldown;
    std::uint8_t spareByte;
    std::int16_t spareWord;
    std::int16_t lockWindow;
    std::int16_t lockSearchTimer;
    std::int16_t lockCount;
    std::int16_t volleyCount;
    std::int16_t volleyTimer;
    std::int16_t jetFlameTimer;
    std::int16_t footstepLatch;
    float special2Blend;
    float special3Frame;
    float hoverCeiling;
    void* lockChain;
    void* bookkeeping[2];
    void* lockSlot;
    qzVector lockPoint;
    void* aimPoint;
    qzVector effectVectors[11];
    std::int32_t gunYaw;
    std::int32_t bodyTurn;
    std::int32_t spinAngle;
    std::int32_t barrelAngle;
    std::int32_t recoilAngle;
    qzVector oppositeNudge;
    qzTexList* walkTexList;
    qzTexList* texList;
    void* modelArchive;
    void* motionArchive;
};

inline constexpr int kZWalkerMotionRows = 139;
inline constexpr int kKWalkerMotionRows = 190;
inline constexpr int kVWalkerMotionRows = 198;
inline constexpr int kDWalkerMotionRows = 202;
extern const std::array<PlayerMotionEntry, kZWalkerMotionRows> GorvakWalkerMotionTable;
extern const std::array<PlayerMotionEntry, kKWalkerMotionRows> KitsoWalkerMotionTable;
extern const std::array<PlayerMotionEntry, kVWalkerMotionRows> VobiWalkerMotionTable;
extern const std::array<PlayerMotionEntry, kDWalkerMotionRows> DarkWalkerMotionTable;
extern const CollisionShape WalkerShapes[5];

// The loaders of the two alternates.
void DarkWalkerLoad(int player);
void VobiWalkerLoad(int player);
// Full health: 10.0, 12.0 for the villain's walker with its armour and for the
// rival of stage 29.
void WalkerResetHealth(WalkerWork* work);

void GorvakWalker(Task* task);
void WalkerDestroy(Task* task);

// --- The walkers' later parts: action machine, weapons, movement, drawing ---

void WalkerActionControl(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void WalkerWeaponStep(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// The per-action movement, chosen by the action byte.
void WalkerActionMove(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void WalkerPlaceShapes(EntityData* entity, PlayerWork* work);
void WalkerSetShapes(EntityData* entity, PlayerWork* work, Task* task);
void WalkerDisplay(Task* task);
void WalkerDisplayEffects(Task* task);
void WalkerDrawShadowTexture(Task* task);
void WalkerHealthGauge(Task* task);
