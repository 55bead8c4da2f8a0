// SkyHound, the guard robot of module "boss_shound": a gunship that never
// lands. Its task "BossSkyHoundExec" (engine sounds, hovering, the floor, the
// glide camera, hits and hit points, collision shapes, jets, drawing with
// node capture and a projected shadow) and its state machine, one handler
// table by state.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/BossGuardRobo/GroboLib/grobo_body.h"
#include "src/BossGuardRobo/grobo_work.h"

#include <cstdint>

struct Task;
struct qzObject;
struct MotionTableEntry;

// States (entity byte 0). 7 has no handler and is never entered.
enum SkyHoundState : std::uint8_t {
    kSkyHoundIntro = 1,
    kSkyHoundChooseAttack = 2,
    kSkyHoundStrafe = 3,
    kSkyHoundTurnBack = 4,
    kSkyHoundMissileRun = 5,
    kSkyHoundHoverTurn = 6,
    kSkyHoundMissileVolleys = 8,
    kSkyHoundLockOnAttack = 9,
    kSkyHoundHit = 10,
    kSkyHoundDefeat = 11,
    kSkyHoundStateCount = 12,
};

// Entity flags of SkyHound beside the family's (grobo_work.h): the glide
// camera level is pushed; the first hit has just been taken.
inline constexpr std::uint16_t kSkyHoundGlideCamera = 0x1000;
inline constexpr std::uint16_t kSkyHoundFirstHit = 0x4000;

// The action of player 1 while it glides (the treasure hunters' glide).
inline constexpr std::uint8_t kSkyHoundGlideAction = 59;

// The boss work's extra block.
struct SkyHoundWork {
    GroboBossWork grobo;
    GroboDrawWork draw;
};

inline constexpr int kSkyHoundShapes = 7;
inline constexpr int kSkyHoundJets = 9;
inline constexpr float kSkyHoundPower = 5.0f;
inline constexpr float kSkyHoundHoverHeight = 50.0f;
inline constexpr float kSkyHoundFloor = 8.5f;
extern const MotionTableEntry SkyHoundMotionTable[5];

// Node points captured by the display, world space unless said.
extern qzVector SkyHoundBodyPoint;
extern qzVector SkyHoundPodPoints[2][4]; // the +z pod, the -z pod
extern qzVector SkyHoundJetPoints[kSkyHoundJets];
extern qzVector SkyHoundGunPoints[2]; // turret 1's and turret 2's muzzles
extern qzVector SkyHoundFirePoint;    // where the machine gun fires from
// The body origin in the boss's own frame, where every shape is attached.
extern qzVector SkyHoundBodyLocal;
extern bool SkyHoundPointsCaptured;

// The boss task, or null.
extern Task* SkyHoundTask;

// SkyHound boss task: makes the boss task at the position; 1 on success.
int SkyHoundCreate(const qzVector* position);
void BossSkyHoundExec(Task* task);
void SkyHoundReset(Task* task);
void SkyHoundDestroy(Task* task);
void SkyHoundMiniEvent(Task* task);
void SkyHoundBodySway(Task* task, float gain);
void SkyHoundBurnJets(Task* task);
void SkyHoundPitPose(Task* task);
void SkyHoundCollisionUpdate(Task* task);
void SkyHoundShapesNormal(Task* task);
void SkyHoundDisplay(Task* task);
// The graphics library's control bits the display's passes draw with and
// leaves set (nearest point lights and 0x2000).
inline constexpr std::uint32_t kSkyHoundControlBits = 0x2400;
// The end of the display: the control bits set again and the body's matrix
// (at the body point, turned by yaw and a quarter) pushed and popped.
void SkyHoundBodyMatrix(Task* task);
void SkyHoundShadowPass(Task* task);
void SkyHoundNodeCapture(const qzObject* node);
// The glide camera step of the exec: pushes the glide level while player 1
// glides and releases it after.
void SkyHoundGlideCamera(Task* task);

SkyHoundWork* SkyHoundWorkOf(Task* task);

// The machine: a handler a state (null where a state has none).
using SkyHoundStateFunc = void (*)(Task* boss);
extern const SkyHoundStateFunc SkyHoundStateTable[kSkyHoundStateCount];
// A state change: sub-state cleared; with `clearTimer` the blink counter and
// the timer too.
void SkyHoundGo(Task* boss, int state, bool clearTimer = true);
