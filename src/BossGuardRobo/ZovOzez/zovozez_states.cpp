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

namespace {

using platform::crt::Rand01;
// Every shared step: this machine does them all the family's way.
using namespace grobo_step;

void Jets(Task* t) { ZovOzezBurnJets(t, nullptr); }
void JetsAt(Task* t, float s) {
    const qzVector scale = {s, s, s};
    ZovOzezBurnJets(t, &scale);
}
void CameraPoint(Task* t) { grobo_step::CameraPointAt(t, ZovOzezBodyPoint.y); }

// What the shared walker handlers take from ZovOzez: its own sixteen missile
// slots, defeats on rows 12 and 13, halted as the ground defeat starts with a
// rumble of its own, and the nose down first in the air.
// Its missiles: // more the more it is hurt, fired at 120.
int MissileCount(Task* t) { return ZovOzezMissileCount(Boss(t)->power); }
std::span<Task*> Missiles(Task* t) { return ZovOzezWorkOf(t)->missiles; }
const GroboWalkerLook kLook = {&ZovOzezBodyPoint, ZovOzezArmPoints, ZovOzezBurnJets, Missiles, 12, 13, 14.0f, true, true, -0x1000, false, ZovOzezPodPoints, MissileCount, 120.0f};

// --- State 1 ---

void ZovOzezIntro(Task* t) {
    EntityData& e = E(t);
    BossWork* b = Boss(t);
    GroboBossWork& g = G(t);
    b->point = {e.pos.x, e.pos.y + 38.0f, e.pos.z};
    switch (SubOf(t)) {
    case 0: {
        const CameraBossInitRecord r = {0.6666f, e.rot.y + 0xA000, &b->point, 100.0f, 60.0f, 0x471C};
        CameraPushBossInit(&r, 0);
        // Player 1 faces the boss across the middle; the creator has already
        // taken its control away.
        if (PlayerEntities[0]) PlayerEntities[0]->pos = {-e.pos.x, 0.0f, 0.0f};
        Motion(t, 6);
        e.flags |= kGroboOnGround;
        g.gauge = BossPowerGuageCreate(nullptr, &b->power);
        static const qzVector kTitleAt = {370.0f, 280.0f, -1.5f};
        g.title = GroboTitleCreate(t, &kTitleAt, kGroboZovOzez);
        e.counter = 450;
        GroboAdxCreate(kGroboZovOzez, &b->power);
        Sub(t, 1);
        break;
    }
    case 1:
        if (TimerDown(t)) {
            const int top = CameraGetTopLevel(0);
            CameraReleaseLevel(0, top);
            CameraSetAdjust(0, CameraGetTopLevel(0), 0);
            CameraBossRecord r{};
            r.boss = &b->point;
            r.distance = 30.0f;
            r.height = 15.0f;
            r.adjust = 10;
            r.collision = 1;
            r.autoFlag = 0;
            r.weight = 0.5f;
            r.lift = 10.0f;
            r.nearFlag = 0;
            CameraPushBossPoint(0, &r);
            PlayerControlEnabled[0] = 1;
            Delete(g.title);
            BossHintCreate(3, 0, t);
            e.flags |= kZovOzezRising;
            ZovOzezGo(t, kZovOzezTakeOff);
        }
        break;
    default:
        break;
    }
}

// --- State 2 ---

void ZovOzezTakeOff(Task* t) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    switch (SubOf(t)) {
    case 0:
        m->targetPoint.y = 40.0f;
        m->targetPoint.z = 0.0f;
        std::fill(std::begin(g.sway.phase), std::end(g.sway.phase), 0);
        g.jetScale = 0.0f;
        g.counter = 0.0f;
        CollisionShapeEnable(t, 8);
        GroboEngineSoundStart(t);
        Motion(t, 0);
        Sub(t, 1);
        break;
    case 1:
        g.jetScale = std::min(g.jetScale + 0.05f, 1.5f);
        JetsAt(t, g.jetScale);
        if (MotionEnded(t)) {
            m->acceleration.y = 0.8f;
            GroboEngineSoundRise();
            Motion(t, 1);
            Ring(e.pos, 8, 5.0f, 10.0f, {0.2f, 0.05f, 0.2f});
            if (e.flags & kGroboInvulnerable) ZovOzezShapesNormal(t);
            g.counter = 1.0f;
            Sub(t, 2);
        }
        break;
    case 2:
    case 3:
        if (SubOf(t) == 2) {
            m->acceleration.y = m->acceleration.y * 0.95f - 0.002f;
            m->velocity.y *= 0.9f;
        } else {
            Phases(t, 0x210, 0x250, 0);
        }
        if (EntryEnded(t, 1)) {
            e.flags &= ~kGroboOnGround;
            Motion(t, 2);
        }
        if (SubOf(t) == 2) {
            Jets(t);
            if (m->velocity.y <= 0.0f) Sub(t, 3);
            break;
        }
        MoveTurnToPlayer(t, 0, 64);
        Jets(t);
        if (ClimbToTen(t)) {
            e.counter = 30;
            Sub(t, 4);
        }
        break;
    case 4:
        Phases(t);
        m->velocity.x = e.pos.x > 0.0f ? -0.01f : 0.01f;
        Jets(t);
        if (MotionEnded(t)) {
            Motion(t, 3);
            g.passes = 3;
            e.flags &= ~kGroboFiringPass;
            ZovOzezGo(t, kZovOzezStrafe);
        }
        break;
    default:
        break;
    }
    // After the sub-state: the climb's settling clears the acceleration and
    // the hover then holds the height.
    if (!(e.flags & kGroboOnGround)) Hover(t);
    if ((e.flags & kZovOzezRising) && e.pos.y > 5.0f) e.flags &= ~kZovOzezRising;
    TakeOffDust(t);
    CameraPoint(t);
}

// --- State 3 ---

void ZovOzezStrafe(Task* t) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    const bool firing = (e.flags & kGroboFiringPass) != 0;
    const qzVector p = PlayerPos();
    switch (SubOf(t)) {
    case 0:
        if (firing) {
            const GroboCursorParams params = {40.0f, 32, {0, 0x1400, 0x1800}, {0, -0x1400, -0xC00}, &ZovOzezGunPoint};
            g.aimCursor = GroboCursorCreate(&params, t);
            if (g.aimCursor) {
                const GroboGunFireBurstParams burst = {&ZovOzezGunPoint, &g.aimCursor->entity->pos, m};
                GroboGunFireBurst(&burst, g.aimCursor);
                g.aimCursor->entity->action = kGroboCursorTrack;
                g.aimCursor->entity->command = 0;
            }
        }
        CollisionShapeDisable(t, 7);
        SePlayTimedAt(6, Owner(t, 1), &e.pos.x, 1, 60, 80);
        Sub(t, 1);
        break;
    case 1:
        Target(t, p.x, std::clamp(p.z, -90.0f, 90.0f));
        if (std::fabs(p.x - e.pos.x) < 10.0f) {
            m->targetPoint.z = 0.0f;
            Sub(t, 2);
        }
        break;
    case 2: {
        const bool plus = m->velocity.x > 0.0f;
        m->targetPoint.x = plus ? 120.0f : -120.0f;
        const bool behind = plus ? p.x < e.pos.x : p.x > e.pos.x;
        if (firing && behind && g.aimCursor) {
            g.aimCursor->entity->action = kGroboCursorRest;
            g.aimCursor->entity->command = 0;
        }
        if (plus ? e.pos.x > 120.0f : e.pos.x < -120.0f) {
            if (firing && g.aimCursor) {
                Delete(g.aimCursor);
                if (g.turret[0]) GroboGunSnapRest(g.turret[0]);
            }
            if (g.passes > 0) --g.passes;
            ZovOzezGo(t, kZovOzezTurnBack);
        }
        break;
    }
    default:
        break;
    }
    if (firing && g.aimCursor && g.turret[0]) {
        const qzAngle3& r = g.aimCursor->entity->rot;
        const qzAngle3 angles = {r.x, r.y, r.z + 0x1000};
        GroboGunSetAngles(g.turret[0], &angles);
    }
    if (firing) {
        Thrust(t, 0.1f, 0.94f);
        ZovOzezSway(t, 0.07f);
    } else {
        Thrust(t, 0.1f, 0.96f);
        ZovOzezSway(t, 0.081f);
    }
    Hover(t);
    Jets(t);
    const float dx = p.x - e.pos.x, dz = p.z - e.pos.z;
    const bool grounded = Player() && (Player()->flags & 0x1);
    SetCloseFlag(std::sqrt(dx * dx + dz * dz) < 100.0f && grounded ? 1 : 0);
    CameraPoint(t);
}

// --- State 4 ---

// The z a turn aims at: near the edge and with player 1 further out, a
// little inside the boss's own z; else player 1's.
float TurnBackZ(float bz, float pz) {
    if ((bz > 48.0f && bz < pz) || (bz < -48.0f && bz > pz)) return 0.9f * bz;
    return pz;
}

void ZovOzezTurnBack(Task* t) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    const qzVector p = PlayerPos();
    switch (SubOf(t)) {
    case 0: {
        m->targetPoint.x = p.x;
        m->targetPoint.z = TurnBackZ(e.pos.z, p.z);
        Sub(t, TowardMiddle(t) ? 2 : 1);
        break;
    }
    case 1:
        if (TowardMiddle(t)) Sub(t, 2);
        break;
    case 2:
        if (std::fabs(e.pos.x) < 150.0f) {
            if (g.passes > 0) {
                e.flags |= kGroboFiringPass;
                ZovOzezGo(t, kZovOzezStrafe);
            } else {
                ZovOzezGo(t, kZovOzezLand);
            }
        }
        break;
    default:
        break;
    }
    Thrust(t, 0.09f, 0.92f);
    ZovOzezSway(t, 0.081f);
    Hover(t);
    Jets(t);
    CameraPoint(t);
}

// --- State 5 ---

// The landing's pitch step (angle units a frame), also the air hit's.
constexpr int kDipStep = 192;

void ZovOzezLand(Task* t) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    switch (SubOf(t)) {
    case 0:
        Target(t, 0.0f, 0.0f);
        e.flags &= ~kGroboSecondHalf;
        Sub(t, 1);
        [[fallthrough]];
    case 1:
        Thrust(t, 0.1f, 0.93f);
        Hover(t);
        Jets(t);
        ZovOzezSway(t, 0.07f);
        if (std::fabs(e.pos.x) < 170.0f) {
            CollisionShapeEnable(t, 7);
            Sub(t, 2);
        }
        break;
    case 2:
        Thrust(t, 0.07f, 0.96f);
        Phases(t);
        Hover(t);
        Jets(t);
        ZovOzezSway(t, 0.07f);
        if (std::fabs(e.pos.x) < 90.0f) {
            m->acceleration.x = m->acceleration.z = 0.0f;
            g.targetAngle = MoveAngleToPlayer(t, 0);
            g.pitchTarget = e.rot.x - 1024;
            e.flags &= ~kGroboSecondHalf;
            Sub(t, 3);
        }
        break;
    case 3:
        Phases(t);
        Damp(m);
        if (PitchDip(t, kDipStep)) {
            Motion(t, 4);
            e.counter = 90;
            Sub(t, 4);
        }
        Hover(t);
        Jets(t);
        break;
    case 4:
        Phases(t);
        Turn(&e.rot.y, g.targetAngle, 128);
        Turn(&e.rot.z, 0, 128);
        Turn(&e.rot.x, 0, 128);
        Hover(t);
        Jets(t);
        TimerDown(t);
        if (e.counter < 45) Sub(t, 5);
        break;
    case 5:
        m->acceleration.y -= 0.0015f;
        PhasesToRest(t, 128);
        Turn(&e.rot.x, 0, 256);
        Turn(&e.rot.z, 0, 256);
        Turn(&e.rot.y, g.targetAngle, 256);
        Hover(t);
        Jets(t);
        if (TimerDown(t)) Sub(t, 6);
        break;
    case 6:
        GroboWalkerSettle(t, kLook);
        break;
    case 7:
        GroboWalkerTouchDown(t, kLook);
        break;
    case 8:
        if (MotionEnded(t)) ZovOzezGo(t, kZovOzezMissileVolleys);
        break;
    default:
        break;
    }
    CameraPoint(t);
}

// --- State 8 ---

void ZovOzezMissileVolleys(Task* t) {
    EntityData& e = E(t);
    GroboBossWork& g = G(t);
    switch (SubOf(t)) {
    case 0:
    case 1:
        e.counter = 1;
        Sub(t, 2);
        [[fallthrough]];
    case 2:
        if (TimerDown(t)) {
            if (g.shots > 0) {
                Task*& missile = ZovOzezWorkOf(t)->missiles[g.shots - 1];
                const qzVector p = PlayerPos();
                const int toPlayer = MoveAngleToPlayer(t, 0);
                const auto bend = static_cast<std::int32_t>(2048.0f - Rand01() * 4096.0f) +
                                  static_cast<std::int16_t>(e.rot.y - toPlayer);
                if (missile) GroboMissileFire(missile, p.x, p.y, p.z, bend, 1.8f);
                missile = nullptr;
                --g.shots;
            }
            if (g.shots % 4 == 0) {
                e.counter = 45;
                Sub(t, 3);
            } else {
                e.counter = 15;
            }
        }
        break;
    case 3:
        if (TimerDown(t)) {
            if (g.shots == 0) {
                SePlayAt(11, &e.pos.x, nullptr, 0, 10);
                Motion(t, 10);
                e.flags &= ~kGroboMissilePosture;
                e.counter = 60;
                Sub(t, 4);
            } else {
                Sub(t, 1);
            }
        }
        break;
    case 4:
        if (TimerDown(t)) ZovOzezGo(t, kZovOzezGroundTurn);
        break;
    default:
        break;
    }
    CameraPoint(t);
}

// --- State 6 ---

void ZovOzezGroundTurn(Task* t) {
    GroboWalkerGroundTurn(t, kLook, [](Task* task) { ZovOzezGo(task, kZovOzezTakeOff); });
}

// --- State 9 ---

void ZovOzezGroundHit(Task* t) {
    EntityData& e = E(t);
    switch (SubOf(t)) {
    case 0:
        Motion(t, (e.flags & kGroboMissilePosture) ? 12 : 14);
        e.flags |= kGroboInvulnerable;
        e.index = 0;
        e.counter = 60;
        SoundLoud(0, nullptr, 120);
        if (GroboEngineSound) TaskSetDeleted(GroboEngineSound);
        Sub(t, 1);
        break;
    case 1:
        if (StageFrameCounter % 25 == 0) VibrationStart(0, 1, 25, 1);
        if (MotionEnded(t) && TimerDown(t)) {
            if (e.flags & kGroboMissilePosture) {
                e.counter = 30;
                SePlayAt(11, &e.pos.x, nullptr, 0, 10);
                Motion(t, 10);
                e.flags &= ~kGroboMissilePosture;
            } else {
                e.counter = 1;
            }
            Sub(t, 2);
        }
        break;
    case 2:
        if (TimerDown(t)) {
            DeleteUnfiredMissiles(ZovOzezWorkOf(t)->missiles);
            ZovOzezGo(t, kZovOzezTakeOff, true);
        }
        break;
    default:
        break;
    }
    CameraPoint(t);
}

// --- State 12 ---

// The firing passes after an air hit: four with one point left, two at full
// power, else three.
int AirHitPasses(float power) {
    if (power <= 1.0f) return 4;
    return power >= 4.0f ? 2 : 3;
}

void ZovOzezAirHit(Task* t) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    if (g.turret[0]) GroboGunRest(g.turret[0]);
    switch (SubOf(t)) {
    case 0: {
        const bool plus = m->velocity.x != 0.0f ? m->velocity.x > 0.0f : e.pos.x <= 0.0f;
        if (plus) e.flags |= kGroboKnockPlusX;
        else e.flags &= ~kGroboKnockPlusX;
        qzVector v = m->velocity;
        const float length = qzVecLength(&v);
        if (length > 1.0f) qzVecNormalize(&v);
        m->velocity = length > 0.01f ? qzVector{-v.x, -0.03f, -v.z} : qzVector{0.0f, -0.03f, 0.0f};
        Motion(t, 15);
        Delete(g.aimCursor);
        SoundLoud(0, nullptr, 120);
        VibrationStart(0, 1, 25, 1);
        e.flags |= kGroboInvulnerable;
        e.counter = 120;
        Sub(t, 1);
        break;
    }
    case 1:
        Phases(t, 0x420, 0x500, 0x600);
        m->velocity = {m->velocity.x * 0.98f, m->velocity.y * 0.98f, m->velocity.z * 0.98f};
        JetsAt(t, 0.5f);
        if (m->velocity.y < 0.005f) m->velocity.y = 0.0f;
        Turn(&e.rot.x, 0, 128);
        Turn(&e.rot.z, 0, 128);
        if (e.counter == 0) {
            m->velocity = {0.0f, 0.0f, 0.0f};
            m->acceleration.y = 0.5f;
            Sub(t, 2);
        } else {
            --e.counter;
        }
        break;
    case 2:
        Phases(t, 0x300, 0x370, 0x400);
        Jets(t);
        if (ClimbToTen(t)) {
            Target(t, (e.flags & kGroboKnockPlusX) ? 120.0f : -120.0f, 0.0f);
            ZovOzezShapesNormal(t);
            CollisionShapeDisable(t, 7);
            Sub(t, 3);
        }
        break;
    case 3:
        Thrust(t, 0.1f, 0.94f);
        ZovOzezSway(t, 0.081f);
        Jets(t);
        if (std::fabs(e.pos.x) > 120.0f) {
            e.flags &= ~kGroboInvulnerable;
            Target(t, PlayerPos().x, TurnBackZ(e.pos.z, PlayerPos().z));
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
