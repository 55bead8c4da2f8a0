// The gunner flyer "E BEETON": it waits unseen at a hidden start point; when
// a player comes into the watch area it flies in along a straight line to
// its station, hovers there bobbing, turns toward the nearest player and
// fires bursts of bullets down at it; once no player is near the station it
// turns to its flight direction and flies off.
#pragma once
#include "src/enemy/enemy_tex.h"
#include "src/world/enemy_work.h"

#include <cstdint>

struct Task;
struct EntityData;
struct qzObject;
struct qzMotion;

// States on the entity's action byte.
enum BeetonState : std::uint8_t {
    kBeetonCreate = 0,
    kBeetonWait = 1,
    kBeetonFlyIn = 2,
    kBeetonHover = 3,
    kBeetonLeave = 4,
    kBeetonDestroyed = 5,
    kBeetonRetire = 6,
};
// Entity flag: a player is in the watch area (waiting) or near the station.
inline constexpr std::uint16_t kBeetonPlayerNear = 0x1000;
inline constexpr int kBeetonScore = 100;
inline constexpr float kBeetonTopSpeed = 2.0f;
inline constexpr float kBeetonAccel = 0.1f;
// The fewest frames between bursts, and the frames between the shots of one.
inline constexpr int kBeetonShortestInterval = 60;
inline constexpr int kBeetonShotDelay = 40;
inline constexpr std::int32_t kBeetonTurnStep = 2048;
inline constexpr std::int32_t kBeetonBobStep = 768;
// The muzzle in the flyer's own frame.
inline constexpr qzVector kBeetonMuzzle = {4.0f, -13.4f, 0.0f};

// The work's fields this kind gives a meaning: velocity.x the forward speed
// along the flight direction, accel.x its increase a frame, auxI1 the flight
// direction, auxI7 the bob phase, auxV1.x the bullet speed, auxV1.y the
// attack radius, param the shots of a burst, timer the frames between bursts.
// The entity: command byte the frames to the next shot of a burst, index
// byte the shots fired in it, scale x the length of the flight in, scale y
// the bob amplitude, scale z the watch radius.
inline float& BeetonSpeed(EnemyWork* w) { return w->velocity.x; }

// The kind's own record (work slot 4): the jet nozzles and their directions
// in the world, refreshed while the body is drawn.
struct BeetonRecord {
    qzVector nozzles[2];
    qzVector jets[2];
};
// The nozzles in the body's frame.
inline constexpr qzVector kBeetonNozzles[2] = {{4.9f, -3.3f, -3.9f}, {-4.9f, -3.3f, -3.9f}};
// The nozzles and jet directions in the world for the flyer as it stands:
// the body's frame is the flyer's turned a quarter on (its z along the
// facing); the jets run along the body's z, 0.5 x speed - 0.4 long. The
// body node's own pose in the motion is left out: the puffs started there
// are never drawn, so only their count and life show.
void BeetonNozzlesUpdate(const EntityData* entity, const EnemyWork* work, BeetonRecord* record);

// Its motions: fly (loop), ready (once, then aim), aim (loop), away
// (backward, then fly), filled in from the data library at creation.
inline constexpr int kBeetonMotions = 4;
enum BeetonMotion : std::int8_t { kBeetonFly = 0, kBeetonReady = 1, kBeetonAim = 2, kBeetonAway = 3 };
extern EnemyMotionEntry BeetonMotionTable[kBeetonMotions];
extern const qzObject* BeetonModel;
extern const qzMotion* BeetonMotions[kBeetonMotions];
inline constexpr const char* kBeetonModelSymbol = "object_e_beeton";
inline constexpr const char* kBeetonMotionSymbols[kBeetonMotions] = {"motion_e_beeton_0", "motion_e_beeton_1",
                                                                     "motion_e_beeton_2", "motion_e_beeton_3"};
void BeetonModelsLoad();

extern EnemyTexSlot BeetonTexSlot;
inline constexpr const char* kBeetonTexArchive = "E_BEETONTEX";

// The shot vector from the muzzle toward a target point at the facing:
// pitch and yaw toward the target (straight down when they meet), the pitch
// only level or downward (0x6000 to 0xBFFF: straight down; 1 to 0x5FFF:
// level), the yaw at most the turn step off the facing; `speed` long.
qzVector BeetonShotVector(const qzVector& muzzle, const qzVector& target, std::int32_t facing, float speed);

// The entry function of the row "E BEETON", also the flyer's exec.
void EnemyBeeton(Task* task);
void BeetonDisplay(Task* task);
// EnemyDestructor, and the sounds the task owns stop too.
void BeetonDestructor(Task* task);
