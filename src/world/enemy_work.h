// The common enemy work: the record every enemy kind, most enemy shots and the
// objects that take damage like enemies keep in work slot 2, its creation and
// release, the per-tag enemy counters, and the land probe with its ceiling,
// floor and wall responses (the walkers' shots run those too). The rest of the
// common enemy movement is in src/enemy/enemy_move.h.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/world/land.h"

#include <cstdint>

struct Task;
struct EntityData;
struct qzMotion;
struct qzObject;

// One row of an enemy's motion table.
struct EnemyMotionEntry {
    const qzMotion* motion; // its frame count is used
    std::int16_t playMode;  // 3 to 10
    std::uint8_t following; // entry played after this one
    float blendStep;        // added to the blend progress each frame; 1.0 switches at once
    float speed;            // frames advanced per frame
};

// The enemy motion controller (EnemyMotionUpdate in src/enemy/enemy_motion.h).
struct EnemyMotionCtrl {
    float frame; // current frame, or the blend progress 0..1 while blending
    float unused;
    float startFrame; // frame at which the next motion starts
    float speedScale; // speed factor of play modes 8 and 9
    std::uint8_t mode;   // 0 start, 1 switch, 2 blending, 3..10 play mode, 11+ stopped
    std::uint8_t events; // bit 0 ended this frame, bit 1 ends within one more step
    std::int8_t current;
    std::int8_t request; // written by the enemy to change motion
    std::int8_t previous;
    std::int8_t following;
    std::int16_t framesInMotion;
    const EnemyMotionEntry* table;
    qzObject* object; // the object tree drawn with this motion
    // The blend pose; the motions are null when not blending.
    const qzMotion* motionA;
    const qzMotion* motionB;
    float frameA;
    float frameB;
};

struct EnemyWork {
    qzVector velocity;
    qzVector accel;
    std::int32_t auxI0, auxI1, auxI2, auxI3, auxI4;
    std::uint8_t auxBytes[20];
    Task* lockOnMarker;   // the walker lock-on marker that holds it; null when free
    std::uint8_t catcher; // the player who caught or last hit it; 0xFF none
    std::uint8_t tag;     // treasure-piece tag from the placement; 0xFF none
    std::uint8_t auxB0;
    std::uint8_t param;
    std::int16_t timer;
    std::int16_t auxS0;
    std::uint16_t flags; // kEnemy... below
    std::int16_t timer2, timer3;
    std::int16_t auxS1;
    float auxF0; // also what a walker takes when this enemy touched it last
    qzVector home;
    qzVector target;
    qzVector homeOffset;
    qzVector prevPos;
    qzVector auxV0;
    qzVector auxV1;
    qzVector floorNormal;
    float auxF1, auxF2, auxF3, auxF4;
    qzVector probeOffset; // land-probe point in the enemy's own frame
    float headHeight;     // ceiling test height above the probe point
    float wallRadius;
    float footOffset; // foot height relative to the probe point
    float ledgeDrop;
    float wallBounce;
    float floorBounce;
    float floorFriction;
    float gravity;
    std::int32_t wallTurn;
    float auxF5, auxF6;
    LandSixAxisQuery probe; // world probe point and the six nearest-surface hits
    float squashSpeed;
    std::int32_t auxI7;
    std::int32_t turnStep;
    std::int32_t auxI8;
    std::int32_t aimAngle;
    std::int32_t sightAngle;
    float sightRange2;
    float nearRange2;
    EnemyMotionCtrl motion;
};

// The probe's six hits, in the order the land probe fills them.
enum EnemyProbeHit { kProbeWallMinusX, kProbeWallPlusX, kProbeFloor, kProbeCeiling, kProbeWallMinusZ, kProbeWallPlusZ };

inline constexpr std::uint16_t kEnemyLedgeGuard = 0x1;
inline constexpr std::uint16_t kEnemyTiltToFloor = 0x2;
inline constexpr std::uint16_t kEnemyDeathBomb = 0x4;
inline constexpr std::uint16_t kEnemyDeathAnimal = 0x8;
inline constexpr std::uint16_t kEnemyDeathDrive = 0x10;
inline constexpr std::uint16_t kEnemyCounted = 0x20;
inline constexpr std::uint16_t kEnemyCeilingTouch = 0x40;
inline constexpr std::uint16_t kEnemyLanded = 0x80;
inline constexpr std::uint16_t kEnemyWallTouch = 0x100;
inline constexpr std::uint16_t kEnemyLedgeSuspended = 0x200;
inline constexpr std::uint16_t kEnemyCaptured = 0x400;
inline constexpr std::uint16_t kEnemyLaserKillCounts = 0x800;
inline constexpr std::uint16_t kEnemyDamaged = 0x1000;
inline constexpr std::uint16_t kEnemyWaterFloor = 0x2000;
inline constexpr std::uint16_t kEnemyOnWater = 0x4000;

// One counter per tag (255 counts the untagged); stage start clears them.
inline constexpr int kEnemyTags = 256;
extern std::uint8_t EnemyTagCounters[kEnemyTags];

// The zeroed work with its defaults in work slot 2; home is the entity's
// position. Null, with the task's exec set to delete it, when it cannot be had.
EnemyWork* EnemyInit(Task* task);
// The destructor slot of tasks with an enemy work: releases a walker's lock-on
// marker, uncounts a counted enemy and stops the entity's sounds.
void EnemyDestructor(Task* task);
// The land probe at probeOffset turned by the entity's rotation, then the
// responses; each sets its flag (0x40, 0x80, 0x100) on contact.
void EnemyGroundProbe(EnemyWork* work, EntityData* entity);
void EnemyCeilingResponse(EnemyWork* work, EntityData* entity);
void EnemyFloorResponse(EnemyWork* work, EntityData* entity);
void EnemyWallResponse(EntityData* entity, EnemyWork* work);
// The catch of the speed characters and the walkers' lock-on shots: the
// damaged flag, work flag 0x400 and the catcher.
void EnemyWorkMarkCaptured(Task* enemy, int player);

// After a player hit something like an enemy (src/player/pl_recoil.cpp).
void PlayerRecoilFromEnemy(int player);

// Hooks the enemy layer registers, for the folders below it.
// Enemy damage asks it (when set) whether a point is inside an explosion.
extern int (*ExplosionHitHook)(const qzVector* position);
// The walkers' lock-on: the marker forgets its target (EnemyDestructor).
extern void (*EnemyLockOnReleaseHook)(EnemyWork* work);
// The enemy explosion at a point, of a kind (6 for dynamite).
extern Task* (*EnemyExplosionHook)(const qzVector* position, int kind);
