// Blazer, the flying guard robot of module "boss_blazer": its task
// "BossBlazerExec" (engine sounds, movement, hits and hit points, collision
// shapes, jets, drawing with node capture and a projected shadow) and its
// state machine, one handler table by state.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/BossGuardRobo/GroboLib/grobo_body.h"
#include "src/BossGuardRobo/GroboLib/grobo_flight_states.h"
#include "src/BossGuardRobo/grobo_work.h"

#include <cstdint>

struct Task;
struct qzObject;
struct MotionTableEntry;

// States (entity byte 0). 7, 11 and 13 have no handler and are never entered;
// the flying states keep the numbers the family's shared handlers go on by.
enum BlazerState : std::uint8_t {
    kBlazerIntro = kGroboFlightIntro,
    kBlazerTakeOff = kGroboFlightTakeOff,
    kBlazerStrafe = kGroboFlightStrafe,
    kBlazerTurnBack = kGroboFlightTurnBack,
    kBlazerLand = kGroboFlightLand,
    kBlazerGroundTurn = kGroboFlightGroundTurn,
    kBlazerMissileVolleys = kGroboFlightMissileVolleys,
    kBlazerLockOnAttack = 9,
    kBlazerGroundHit = 10,
    kBlazerGroundDefeat = 12,
    kBlazerAirHit = 14,
    kBlazerAirDefeat = 15,
    kBlazerStateCount = 16,
};

// The boss work's extra block.
struct BlazerWork {
    GroboBossWork grobo;
    GroboDrawWork draw;
};

inline constexpr int kBlazerShapes = 9;
inline constexpr float kBlazerPower = 4.0f;
extern const MotionTableEntry BlazerMotionTable[17];

// Node points captured by the display, world space unless said.
extern qzVector BlazerBodyPoint;
extern qzVector BlazerPodPoints[2][4]; // the +z pod, the -z pod
extern qzVector BlazerJetPoints[3];
extern qzVector BlazerArmPoints[2]; // arm A, arm B
extern qzVector BlazerGunPoints[2]; // turret 1's and turret 2's muzzles
extern qzVector BlazerBarrelPoint;  // where the machine gun fires from
// In the boss's own frame, for the collision shapes.
extern qzVector BlazerBodyLocal;
extern qzVector BlazerArmLocal[2];
// Set while a capture has filled the points above since the boss was made.
extern bool BlazerPointsCaptured;

// The boss task, or null.
extern Task* BlazerTask;

int BlazerCreate(const qzVector* position);
void BossBlazerExec(Task* task);
void BlazerReset(Task* task);
void BlazerDestroy(Task* task);
void BlazerDisplay(Task* task);
void BlazerShadowPass(Task* task);
void BlazerNodeCapture(const qzObject* node);
void BlazerCollisionUpdate(Task* task);
void BlazerPitPose(Task* task);
void BlazerShapesNormal(Task* task);
// scale: null for the jets' own length.
void BlazerBurnJets(Task* task, const qzVector* scale);
void BlazerSway(Task* task, float gain);

BlazerWork* BlazerWorkOf(Task* task);

// The machine: a handler a state (null where a state has none).
using BlazerStateFunc = void (*)(Task* boss);
extern const BlazerStateFunc BlazerStateTable[kBlazerStateCount];
// The state change every handler makes: sub-state, blink counter and timer
// cleared (the blink counter kept when asked).
void BlazerGo(Task* boss, int state, bool keepBlink = false);
