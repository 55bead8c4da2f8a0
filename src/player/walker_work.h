// The walkers' work record (one task type for the four walkers) and their
// health, kept in the player layer: the player's miss and effect points and
// the smoke effect read a walker's work, and may not include the figures.
#pragma once
#include "src/player/player.h"

#include <cstdint>

struct qzTexList;

// Its fields stand in the game's order; its pointers are the machine's width,
// so the record (allocated by its own size) is longer than the game's 1108
// bytes.
struct WalkerWork {
    PlayerWork head;  // its walkerHealth is the walker's health
    qzVector nodePoints[11];      // kWalkerPoint... below
    qzVector nodeDirections[13];  // kWalkerDir... below
    PlayerShadowLight shadowLight;
    void* shadowTexture;
    PlayerShadowProjection shadowProjection;
    std::uint8_t aiming;     // the sight is on this frame
    std::uint8_t laserTick;  // the next laser of a volley may go
    std::uint8_t locked;     // the sight ends on the last lock point
    std::uint8_t busy;       // locks or volley lasers outstanding
    std::int8_t fireCooldown;
    std::uint8_t spareByte;
    std::int16_t specialCount;  // the special-3 laser's frames; the struggle count while held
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
    Task* lockChain;  // the first lock marker
    const void* bookkeeping[2];  // the first marker's target's name and exec
    Task* lockSlot;   // the marker that locked this walker; null when free
    qzVector lockPoint;
    qzVector* aimPoint;  // the point the turret turns toward; consumed every frame
    qzVector effectVectors[11];  // six launch points, the launch direction, two effect points, two directions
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

// Where the display pass records the node points and directions.
enum : int {
    kWalkerPointPunch = 0,
    kWalkerPointBody = 3,
    kWalkerPointGunBase = 5,
    kWalkerPointMuzzle = 6,
    kWalkerPointSightStart = 7,
    kWalkerPointJetNozzle = 8,
};
enum : int {
    kWalkerDirPunch = 0,
    kWalkerDirBody = 3,
    kWalkerDirGunForward = 4,
    kWalkerDirShot = 5,
    kWalkerDirSight = 6,
    kWalkerDirJet = 7,
};
// The effect vectors: launch points 0-5, the launch direction, the two
// landing effect points and their directions.
enum : int {
    kWalkerLaunchDirection = 6,
    kWalkerLandingPoint = 7,
    kWalkerLandingDirection = 9,
};

// Full health: 10.0, 12.0 for the villain's walker with its armour and for the
// rival of stage 29.
void WalkerResetHealth(WalkerWork* work);
// The health a reset gives; -1 for a character other than 6 and 7.
float WalkerFullHealth(const WalkerWork* work);
