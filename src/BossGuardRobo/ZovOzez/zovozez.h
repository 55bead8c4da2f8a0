// ZovOzez, the guard robot of module "boss_zovozez": a heavy walker on jets in
// a circular arena. Its task "BossZovOzezExec" (engine sounds, movement, hits
// and hit points, collision shapes, jets, drawing with node capture and a
// projected shadow) and its state machine, one handler table by state. It
// has one turret and no lock-on attack.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/BossGuardRobo/GroboLib/grobo_body.h"
#include "src/BossGuardRobo/GroboLib/grobo_flight_states.h"
#include "src/BossGuardRobo/grobo_work.h"

#include <cstdint>

struct Task;
struct qzObject;
struct MotionTableEntry;

// States (entity byte 0). 7 and 11 have no handler and are never entered;
// the flying states keep the numbers the family's shared handlers go on by.
enum ZovOzezState : std::uint8_t {
    kZovOzezIntro = kGroboFlightIntro,
    kZovOzezTakeOff = kGroboFlightTakeOff,
    kZovOzezStrafe = kGroboFlightStrafe,
    kZovOzezTurnBack = kGroboFlightTurnBack,
    kZovOzezLand = kGroboFlightLand,
    kZovOzezGroundTurn = kGroboFlightGroundTurn,
    kZovOzezMissileVolleys = kGroboFlightMissileVolleys,
    kZovOzezGroundHit = 9,
    kZovOzezGroundDefeat = 10,
    kZovOzezAirHit = 12,
    kZovOzezAirDefeat = 13,
    kZovOzezStateCount = 14,
};

// Set when the intro ends, cleared once the boss is higher than 5 in the
// take-off: while it is set a cockpit hit does not count.
inline constexpr std::uint16_t kZovOzezRising = 0x1000;

inline constexpr int kZovOzezMissiles = 16;

// The boss work's extra block. ZovOzez readies up to sixteen missiles, more
// than the family's head holds, so it keeps its own slots.
struct ZovOzezWork {
    GroboBossWork grobo;
    Task* missiles[kZovOzezMissiles];
    GroboDrawWork draw;
};

inline constexpr int kZovOzezShapes = 11;
inline constexpr float kZovOzezPower = 4.0f;
extern const MotionTableEntry ZovOzezMotionTable[16];

// Node points captured by the display, world space unless said.
extern qzVector ZovOzezBodyPoint;
extern qzVector ZovOzezPodPoints[2][4]; // the +z pod, the -z pod
extern qzVector ZovOzezJetPoints[3];
extern qzVector ZovOzezArmPoints[2]; // arm A, arm B
extern qzVector ZovOzezGunPoint;     // the turret's muzzle, where the machine gun fires from
// In the boss's own frame, for the collision shapes.
extern qzVector ZovOzezBodyLocal;
extern qzVector ZovOzezArmLocal[2];
extern bool ZovOzezPointsCaptured;

// The boss task, or null.
extern Task* ZovOzezTask;

// ZovOzez boss: makes the boss task at the position; 1 on success.
int ZovOzezCreate(const qzVector* position);
void BossZovOzezExec(Task* task);
void ZovOzezReset(Task* task);
void ZovOzezDestroy(Task* task);
void ZovOzezDisplay(Task* task);
void ZovOzezShadowPass(Task* task);
void ZovOzezNodeCapture(const qzObject* node);
void ZovOzezCollisionUpdate(Task* task);
void ZovOzezPitPose(Task* task);
void ZovOzezShapesNormal(Task* task);
// scale: null for the jets' own length.
void ZovOzezBurnJets(Task* task, const qzVector* scale);
void ZovOzezSway(Task* task, float gain);
// The missiles a landing readies at the hit points left: 16 at 1, 12 at 2
// or 3, 8 at 4.
int ZovOzezMissileCount(float power);
// The thrust sound's volume at a horizontal speed: it never falls silent.
int ZovOzezThrustVolume(float horizontalSpeed);

ZovOzezWork* ZovOzezWorkOf(Task* task);

// The machine: a handler a state (null where a state has none).
using ZovOzezStateFunc = void (*)(Task* boss);
extern const ZovOzezStateFunc ZovOzezStateTable[kZovOzezStateCount];
// The state change every handler makes: sub-state, blink counter and timer
// cleared (the blink counter kept when asked).
void ZovOzezGo(Task* boss, int state, bool keepBlink = false);
