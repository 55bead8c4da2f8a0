// ZovOzez's fight: one handler a state, stepping its sub-state byte and its
// timer word. Take-off, three strafing passes (all but the first firing the
// one turret), turning back, landing for volleys of missiles (more the more it
// is hurt), turning on the ground, the hits and the two defeats. No lock-on
// attack.
#include "src/BossGuardRobo/ZovOzez/zovozez.h"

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
#include <limits>

namespace {

using platform::crt::Rand01;
// Every shared step: this machine does them all the family's way.
using namespace grobo_step;

void Jets(Task* t) { ZovOzezBurnJets(t, nullptr); }
void CameraPoint(Task* t) { grobo_step::CameraPointAt(t, ZovOzezBodyPoint.y); }

// What the shared walker handlers take from ZovOzez: its own sixteen missile
// slots, defeats on rows 12 and 13, halted as the ground defeat starts with a
// rumble of its own, and the nose down first in the air.
// Its missiles: // more the more it is hurt, fired at 120.
int MissileCount(Task* t) { return ZovOzezMissileCount(Boss(t)->power); }
std::span<Task*> Missiles(Task* t) { return ZovOzezWorkOf(t)->missiles; }
const GroboWalkerLook kLook = {&ZovOzezBodyPoint, ZovOzezArmPoints, ZovOzezBurnJets, Missiles, 12, 13, 14.0f, true, true, -0x1000, false, ZovOzezPodPoints, MissileCount, 120.0f};

// Player 1 faces the boss across the middle; the creator has already taken
// its control away.
void IntroStart(Task* t) {
    if (PlayerEntities[0]) PlayerEntities[0]->pos = {-E(t).pos.x, 0.0f, 0.0f};
    Motion(t, 6);
}

// Airborne: three passes, the first plain.
void Airborne(Task* t) {
    G(t).passes = 3;
    ZovOzezGo(t, kZovOzezStrafe);
}

// Hit in the air: the aim cursor goes.
void AirHitDrop(Task* t) { Delete(G(t).aimCursor); }

constexpr float kIntroHeight = 38.0f;
constexpr float kUnbounded = std::numeric_limits<float>::infinity();

// What the shared flying handlers take from ZovOzez: the narrow arena's
// numbers, the pass run on only near player 1 (no edge), the turn toward
// player 1's z unclamped, the rising flag, a level hold
// before landing, slower missiles left in their slots at the volleys' end.
const GroboFlightLook kFlight = {
    .walker = &kLook,
    .kind = kGroboZovOzez,
    .sway = ZovOzezSway,
    .shapesNormal = ZovOzezShapesNormal,
    .introHeight = &kIntroHeight,
    .titleY = 280.0f,
    .introStart = IntroStart,
    .risingFlag = kZovOzezRising,
    .introHum = false,
    .climbEndsAtRest = true,
    .airborne = Airborne,
    .muzzle = &ZovOzezGunPoint,
    .passZ = 90.0f,
    .passNear = 10.0f,
    .passEdge = kUnbounded,
    .passTarget = 120.0f,
    .passOut = 120.0f,
    .firing = {0.1f, 0.94f, 0.07f},
    .plain = {0.1f, 0.96f, 0.081f},
    .turnEdge = 48.0f,
    .turnInward = 0.9f,
    .turnZ = kUnbounded,
    .turnCentreLast = false,
    .turnX = 150.0f,
    .turn = {0.09f, 0.92f, 0.081f},
    .landThrust = 0.1f,
    .landSway = 0.07f,
    .landOpenX = 170.0f,
    .landSlowX = 90.0f,
    .dipStep = 192,
    .landHold = 90,
    .landHoldLift = 0.05f,
    .landHoldLevels = true,
    .landLowerAt = 45,
    .missileSpeed = 1.8f,
    .shotGap = 15,
    .volleyGap = 45,
    .volleyEnd = 60,
    .volleyDropsUnfired = false,
    .groundHitPostureRow = 12,
    .groundHitRow = 14,
    .hitRumbleRepeats = true,
    .hitRestTurret = -1,
    .airHitRow = 15,
    .airHitKeepsFlyingRow = false,
    .airHitDrop = AirHitDrop,
    .airHitTurrets = nullptr,
};

// --- States 1 to 6 and 8 ---

void ZovOzezIntro(Task* t) { GroboFlightIntro(t, kFlight); }
void ZovOzezTakeOff(Task* t) { GroboFlightTakeOff(t, kFlight); }
void ZovOzezStrafe(Task* t) { GroboFlightStrafe(t, kFlight); }
void ZovOzezTurnBack(Task* t) { GroboFlightTurnBack(t, kFlight); }
void ZovOzezLand(Task* t) { GroboFlightLand(t, kFlight); }
void ZovOzezMissileVolleys(Task* t) { GroboFlightMissileVolleys(t, kFlight); }
void ZovOzezGroundTurn(Task* t) { GroboFlightGroundTurn(t, kFlight); }

// --- State 9 ---

void ZovOzezGroundHit(Task* t) { GroboFlightGroundHit(t, kFlight); }

// --- State 12 ---

// The firing passes after an air hit: four with one point left, two at full
// power, else three.
int AirHitPasses(float power) {
    if (power <= 1.0f) return 4;
    return power >= 4.0f ? 2 : 3;
}

void ZovOzezAirHit(Task* t) {
    EntityData& e = E(t);
    GroboBossWork& g = G(t);
    if (g.turret[0]) GroboGunRest(g.turret[0]);
    switch (SubOf(t)) {
    case 0:
    case 1:
    case 2:
        GroboFlightAirKnock(t, kFlight);
        break;
    case 3:
        Thrust(t, 0.1f, 0.94f);
        ZovOzezSway(t, 0.081f);
        Jets(t);
        if (std::fabs(e.pos.x) > 120.0f) {
            e.flags &= ~kGroboInvulnerable;
            Target(t, PlayerPos().x, GroboFlightTurnZ(kFlight, e.pos.z, PlayerPos().z));
            Sub(t, 4);
        }
        break;
    case 4:
    case 5:
        Thrust(t, 0.09f, 0.92f);
        ZovOzezSway(t, 0.081f);
        Jets(t);
        if (SubOf(t) == 4) {
            if (TowardMiddle(t)) Sub(t, 5);
        } else if (std::fabs(e.pos.x) < 200.0f) {
            g.passes = static_cast<std::uint8_t>(AirHitPasses(Boss(t)->power));
            e.flags &= ~kGroboSecondHalf;
            e.flags |= kGroboFiringPass;
            ZovOzezGo(t, kZovOzezStrafe);
        }
        break;
    default:
        break;
    }
    Hover(t);
    CameraPoint(t);
}

// --- States 10 and 13 ---

void ZovOzezGroundDefeat(Task* t) { GroboWalkerGroundDefeat(t, kLook); }

void ZovOzezAirDefeat(Task* t) { GroboWalkerAirDefeat(t, kLook); }

} // namespace

const ZovOzezStateFunc ZovOzezStateTable[kZovOzezStateCount] = {
    nullptr,          ZovOzezIntro,        ZovOzezTakeOff,         ZovOzezStrafe,
    ZovOzezTurnBack,  ZovOzezLand,         ZovOzezGroundTurn,      nullptr,
    ZovOzezMissileVolleys, ZovOzezGroundHit, ZovOzezGroundDefeat,  nullptr,
    ZovOzezAirHit,    ZovOzezAirDefeat,
};
