// Blazer's fight: one handler a state, stepping its sub-state byte and its
// timer word. Take-off, strafing passes (every second one firing the turret),
// turning back, landing for three volleys of missiles, the lock-on attack once
// hurt, the hits and the two defeats.
#include "src/BossGuardRobo/BossBlazer/boss_blazer.h"

#include "graphics/motion/motion_ctrl.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"
#include "src/BossGuardRobo/GroboLib/grobo_steps.h"
#include "src/BossGuardRobo/GroboLib/grobo_walker_states.h"
#include "src/BossGuardRobo/grobo_shared.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_particle.h"
#include "src/player/stage_hooks.h"
#include "src/world/move.h"

#include <algorithm>
#include <cmath>

namespace {

using platform::crt::Rand01;
// Every shared step: this machine does them all the family's way.
using namespace grobo_step;

void Jets(Task* t) { BlazerBurnJets(t, nullptr); }
void CameraPoint(Task* t) { grobo_step::CameraPointAt(t, BlazerBodyPoint.y); }

// What the shared walker handlers take from Blazer: its defeats fall on rows
// 13 and 14, the nose level first and tipped down once low.
// Its missiles: // every slot at each landing, fired at 300.
int MissileCount(Task*) { return kGroboMissileSlots; }
std::span<Task*> Missiles(Task* t) { return G(t).missiles; }
const GroboWalkerLook kLook = {&BlazerBodyPoint, BlazerArmPoints, BlazerBurnJets, Missiles, 13, 14, 30.0f, false, false, 0, true, BlazerPodPoints, MissileCount, 300.0f};

// The landing's pitch step (angle units a frame), also the air hit's.
constexpr int kDipStep = 224;

// Player 1 at the middle, held until the card has gone.
void IntroStart(Task*) {
    PlayerControlEnabled[0] = 0;
    if (PlayerEntities[0]) PlayerEntities[0]->pos = {0.0f, 0.0f, 0.0f};
}

// Airborne: the lock-on attack once hurt, else two plain passes.
void Airborne(Task* t) {
    if (Boss(t)->power < kBlazerPower) {
        BlazerGo(t, kBlazerLockOnAttack);
    } else {
        G(t).passes = 2;
        BlazerGo(t, kBlazerStrafe);
    }
}

// Hit in the air: the lock-on, the aim cursor and the energy gun go.
void AirHitDrop(Task* t) {
    GroboBossWork& g = G(t);
    if (GroboLockCursor == g.lockCursor) GroboLockCursor = nullptr;
    Delete(g.lockCursor);
    Delete(g.aimCursor);
    Delete(g.egun);
}

// What the shared flying handlers take from Blazer: the wide arena's
// numbers, a turn that keeps to the middle after the last pass, a plain
// lift while it hangs before landing, fast missiles that it forgets at the
// volleys' end.
const GroboFlightLook kFlight = {
    .walker = &kLook,
    .kind = kGroboBlazer,
    .sway = BlazerSway,
    .shapesNormal = BlazerShapesNormal,
    .introHeight = &BlazerBodyPoint.y,
    .titleY = 240.0f,
    .introStart = IntroStart,
    .risingFlag = 0,
    .introHum = true,
    .climbEndsAtRest = false,
    .airborne = Airborne,
    .muzzle = &BlazerBarrelPoint,
    .passZ = 125.0f,
    .passNear = 40.0f,
    .passEdge = 160.0f,
    .passTarget = 250.0f,
    .passOut = 200.0f,
    .firing = {0.11f, 0.96f, 0.068f},
    .plain = {0.12f, 0.965f, 0.072f},
    .turnEdge = 87.5f,
    .turnInward = 0.8f,
    .turnZ = 125.0f,
    .turnCentreLast = true,
    .turnX = 270.0f,
    .turn = {0.11f, 0.94f, 0.072f},
    .landThrust = 0.11f,
    .landSway = 0.072f,
    .landOpenX = 250.0f,
    .landSlowX = 170.0f,
    .dipStep = kDipStep,
    .landHold = 60,
    .landHoldLift = 0.05f - 0.0004f,
    .landHoldLevels = false,
    .landLowerAt = 30,
    .missileSpeed = 2.6f,
    .shotGap = 12,
    .volleyGap = 35,
    .volleyEnd = 30,
    .volleyDropsUnfired = true,
    .groundHitPostureRow = 13,
    .groundHitRow = 15,
    .hitRumbleRepeats = false,
    .hitRestTurret = 1,
    .airHitRow = 16,
    .airHitKeepsFlyingRow = true,
    .airHitDrop = AirHitDrop,
    .airHitTurrets = BothTurretsRest,
};

// --- States 1 to 6 and 8 ---

void BlazerIntro(Task* t) { GroboFlightIntro(t, kFlight); }
void BlazerTakeOff(Task* t) { GroboFlightTakeOff(t, kFlight); }
void BlazerStrafe(Task* t) { GroboFlightStrafe(t, kFlight); }
void BlazerTurnBack(Task* t) { GroboFlightTurnBack(t, kFlight); }
void BlazerLand(Task* t) { GroboFlightLand(t, kFlight); }
void BlazerMissileVolleys(Task* t) { GroboFlightMissileVolleys(t, kFlight); }
void BlazerGroundTurn(Task* t) { GroboFlightGroundTurn(t, kFlight); }

// --- State 9 ---

void BlazerLockOnAttack(Task* t) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    Hover(t);
    Jets(t);
    Phases(t);
    switch (SubOf(t)) {
    case 0: {
        g.shots = Boss(t)->power > 1.0f ? 1 : 3;
        e.counter = 300;
        const qzVector* target = PlayerEntities[0] ? &PlayerEntities[0]->pos : &e.pos;
        g.lockCursor = Grobo3DCursorCreate(t, target, 2.0f);
        GroboLockCursor = g.lockCursor;
        g.egun = GroboEGunCreate(t, &BlazerGunPoints[1], &e.rot);
        GroboCameraFar();
        CollisionShapeEnable(t, 7);
        Sub(t, 1);
        [[fallthrough]];
    }
    case 1:
        if (g.lockCursor) {
            m->targetPoint = g.lockCursor->entity->pos;
            MoveTurnToTarget(t, 512);
            if (g.turret[1]) GroboGunAim(&g.lockCursor->entity->pos, g.turret[1], t, 150.0f);
        }
        Turn(&e.rot.x, 0, 128);
        Turn(&e.rot.z, 0, 128);
        if (TimerDown(t)) Sub(t, 2);
        break;
    case 2:
        if (g.egun && g.lockCursor)
            GroboEGunFire(g.egun, &Grobo3DCursorWork(g.lockCursor)->fireFlag, &g.lockCursor->entity->pos);
        Sub(t, 3);
        break;
    case 3:
        if (g.shots > 0) --g.shots;
        if (g.shots == 0) {
            e.counter = 60;
            Sub(t, 4);
        } else {
            if (g.egun) GroboEGunReload(g.egun);
            e.counter = 300;
            Sub(t, 1);
        }
        break;
    case 4:
        if (g.turret[1]) GroboGunRest(g.turret[1]);
        if (g.lockCursor) Grobo3DCursorHide(g.lockCursor);
        if (TimerDown(t)) {
            g.passes = Boss(t)->power > 1.0f ? 2 : 1;
            GroboCameraNear();
            e.flags &= ~kGroboFiringPass;
            BlazerGo(t, kBlazerStrafe);
            Delete(g.egun);
            if (GroboLockCursor == g.lockCursor) GroboLockCursor = nullptr;
            Delete(g.lockCursor);
            if (g.turret[1]) GroboGunSnapRest(g.turret[1]);
            CollisionShapeDisable(t, 7);
        }
        break;
    default:
        break;
    }
    CameraPoint(t);
}

// --- States 10 and 14 ---

void BlazerGroundHit(Task* t) { GroboFlightGroundHit(t, kFlight); }

void BlazerAirHit(Task* t) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    BothTurretsRest(t);
    switch (SubOf(t)) {
    case 0:
    case 1:
    case 2:
        GroboFlightAirKnock(t, kFlight);
        break;
    case 3:
        Thrust(t, 0.11f, 0.965f);
        BlazerSway(t, 0.072f);
        Jets(t);
        if (std::fabs(e.pos.x) > 200.0f) {
            e.flags &= ~kGroboInvulnerable;
            Target(t, PlayerPos().x, 0.0f);
            Sub(t, 4);
        }
        break;
    case 4:
    case 5:
        Thrust(t, 0.11f, 0.94f);
        Jets(t);
        BlazerSway(t, 0.072f);
        if (SubOf(t) == 4) {
            if (TowardMiddle(t)) Sub(t, 5);
        } else if (std::fabs(e.pos.x) < 280.0f) {
            Target(t, 0.0f, 0.0f);
            e.flags &= ~kGroboSecondHalf;
            Sub(t, 6);
        }
        break;
    case 6:
        Thrust(t, 0.11f, 0.93f);
        Jets(t);
        BlazerSway(t, 0.072f);
        if (std::fabs(e.pos.x) < 250.0f) Sub(t, 7);
        break;
    case 7:
        Thrust(t, 0.07f, 0.96f);
        Phases(t);
        Jets(t);
        BlazerSway(t, 0.068f);
        if (std::fabs(e.pos.x) < 170.0f) {
            m->acceleration.x = m->acceleration.z = 0.0f;
            g.targetAngle = MoveAngleToPlayer(t, 0);
            g.pitchTarget = e.rot.x - 1024;
            e.flags &= ~kGroboSecondHalf;
            Sub(t, 8);
        }
        break;
    case 8:
        Phases(t);
        Damp(m);
        if (PitchDip(t, kDipStep)) {
            g.shots = Boss(t)->power > 1.0f ? 1 : 3;
            GroboCameraFar();
            BlazerGo(t, kBlazerLockOnAttack);
        }
        break;
    default:
        break;
    }
    Hover(t);
    CameraPoint(t);
}

// --- States 12 and 15 ---

void BlazerGroundDefeat(Task* t) { GroboWalkerGroundDefeat(t, kLook); }

void BlazerAirDefeat(Task* t) { GroboWalkerAirDefeat(t, kLook); }

} // namespace

const BlazerStateFunc BlazerStateTable[kBlazerStateCount] = {
    nullptr,          BlazerIntro,        BlazerTakeOff,        BlazerStrafe,
    BlazerTurnBack,   BlazerLand,         BlazerGroundTurn,     nullptr,
    BlazerMissileVolleys, BlazerLockOnAttack, BlazerGroundHit,  nullptr,
    BlazerGroundDefeat, nullptr,          BlazerAirHit,         BlazerAirDefeat,
};
