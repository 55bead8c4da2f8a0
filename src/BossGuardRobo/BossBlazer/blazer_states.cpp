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
void JetsAt(Task* t, float s) {
    const qzVector scale = {s, s, s};
    BlazerBurnJets(t, &scale);
}
void CameraPoint(Task* t) { grobo_step::CameraPointAt(t, BlazerBodyPoint.y); }

// What the shared walker handlers take from Blazer: its defeats fall on rows
// 13 and 14, the nose level first and tipped down once low.
// Its missiles: // every slot at each landing, fired at 300.
int MissileCount(Task*) { return kGroboMissileSlots; }
std::span<Task*> Missiles(Task* t) { return G(t).missiles; }
const GroboWalkerLook kLook = {&BlazerBodyPoint, BlazerArmPoints, BlazerBurnJets, Missiles, 13, 14, 30.0f, false, false, 0, true, BlazerPodPoints, MissileCount, 300.0f};

// --- State 1 ---

void BlazerIntro(Task* t) {
    EntityData& e = E(t);
    BossWork* b = Boss(t);
    GroboBossWork& g = G(t);
    b->point = {e.pos.x, e.pos.y + BlazerBodyPoint.y, e.pos.z};
    switch (SubOf(t)) {
    case 0: {
        const CameraBossInitRecord r = {0.6666f, e.rot.y + 0xA000, &b->point, 100.0f, 60.0f, 0x471C};
        CameraPushBossInit(&r, 0);
        e.flags |= kGroboOnGround;
        PlayerControlEnabled[0] = 0;
        if (PlayerEntities[0]) PlayerEntities[0]->pos = {0.0f, 0.0f, 0.0f};
        g.gauge = BossPowerGuageCreate(nullptr, &b->power);
        static const qzVector kTitleAt = {370.0f, 240.0f, -1.5f};
        g.title = GroboTitleCreate(t, &kTitleAt, kGroboBlazer);
        e.counter = 450;
        GroboAdxCreate(kGroboBlazer, &b->power);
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
            BlazerGo(t, kBlazerTakeOff);
        }
        break;
    default:
        break;
    }
    if (e.counter > 115 && e.counter < 420) SePlayRepeat19(t, 115);
}

// --- State 2 ---

void BlazerTakeOff(Task* t) {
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
            Motion(t, 1);
            Ring(e.pos, 8, 5.0f, 10.0f, {0.2f, 0.05f, 0.2f});
            if (e.flags & kGroboInvulnerable) BlazerShapesNormal(t);
            GroboEngineSoundRise();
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
            if (m->velocity.y < 0.0f) Sub(t, 3);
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
            if (Boss(t)->power < kBlazerPower) {
                BlazerGo(t, kBlazerLockOnAttack);
            } else {
                g.passes = 2;
                BlazerGo(t, kBlazerStrafe);
            }
            e.flags &= ~kGroboFiringPass;
        }
        break;
    default:
        break;
    }
    // After the sub-state: the climb's settling clears the acceleration and
    // the hover then holds the height.
    if (!(e.flags & kGroboOnGround)) Hover(t);
    TakeOffDust(t);
    CameraPoint(t);
}

// --- State 3 ---

void BlazerStrafe(Task* t) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    const bool firing = (e.flags & kGroboFiringPass) != 0;
    const qzVector p = PlayerPos();
    switch (SubOf(t)) {
    case 0:
        if (firing) {
            const GroboCursorParams params = {40.0f, 32, {0, 0x1400, 0x1800}, {0, -0x1400, -0xC00}, &BlazerBarrelPoint};
            g.aimCursor = GroboCursorCreate(&params, t);
            if (g.aimCursor) {
                const GroboGunFireBurstParams burst = {&BlazerBarrelPoint, &g.aimCursor->entity->pos, m};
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
        Target(t, p.x, std::clamp(p.z, -125.0f, 125.0f));
        if (std::fabs(p.x - e.pos.x) < 40.0f || (m->velocity.x > 0.0f && e.pos.x > 160.0f) ||
            (m->velocity.x < 0.0f && e.pos.x < -160.0f)) {
            m->targetPoint.z = 0.0f;
            Sub(t, 2);
        }
        break;
    case 2: {
        const bool plus = m->velocity.x > 0.0f;
        m->targetPoint.x = plus ? 250.0f : -250.0f;
        const bool behind = plus ? p.x < e.pos.x : p.x > e.pos.x;
        if (firing && behind && g.aimCursor) {
            g.aimCursor->entity->action = kGroboCursorRest;
            g.aimCursor->entity->command = 0;
        }
        if (plus ? e.pos.x > 200.0f : e.pos.x < -200.0f) {
            if (firing && g.aimCursor) {
                Delete(g.aimCursor);
                if (g.turret[0]) GroboGunSnapRest(g.turret[0]);
            }
            if (g.passes > 0) --g.passes;
            BlazerGo(t, kBlazerTurnBack);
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
        Thrust(t, 0.11f, 0.96f);
        BlazerSway(t, 0.068f);
    } else {
        Thrust(t, 0.12f, 0.965f);
        BlazerSway(t, 0.072f);
    }
    Hover(t);
    Jets(t);
    const float dx = p.x - e.pos.x, dz = p.z - e.pos.z;
    const bool grounded = Player() && (Player()->flags & 0x1);
    SetCloseFlag(std::sqrt(dx * dx + dz * dz) < 100.0f && grounded ? 1 : 0);
    CameraPoint(t);
}

// --- State 4 ---

void BlazerTurnBack(Task* t) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    const qzVector p = PlayerPos();
    switch (SubOf(t)) {
    case 0: {
        m->targetPoint.x = p.x;
        float z = 0.0f;
        if (g.passes > 0) {
            const float bz = e.pos.z;
            if ((bz > 87.5f && bz < p.z) || (bz < -87.5f && bz > p.z)) z = 0.8f * bz;
            else z = std::clamp(p.z, -125.0f, 125.0f);
        }
        m->targetPoint.z = z;
        Sub(t, TowardMiddle(t) ? 2 : 1);
        break;
    }
    case 1:
        if (TowardMiddle(t)) Sub(t, 2);
        break;
    case 2:
        if (std::fabs(e.pos.x) < 270.0f) {
            if (g.passes > 0) {
                e.flags |= kGroboFiringPass;
                BlazerGo(t, kBlazerStrafe);
            } else {
                BlazerGo(t, kBlazerLand);
            }
        }
        break;
    default:
        break;
    }
    Thrust(t, 0.11f, 0.94f);
    BlazerSway(t, 0.072f);
    Hover(t);
    Jets(t);
    CameraPoint(t);
}

// --- State 5 ---

// The landing's pitch step (angle units a frame), also the air hit's.
constexpr int kDipStep = 224;

void BlazerLand(Task* t) {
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
        Thrust(t, 0.11f, 0.93f);
        Hover(t);
        Jets(t);
        BlazerSway(t, 0.072f);
        if (std::fabs(e.pos.x) < 250.0f) {
            CollisionShapeEnable(t, 7);
            Sub(t, 2);
        }
        break;
    case 2:
        Thrust(t, 0.07f, 0.96f);
        Phases(t);
        Hover(t);
        Jets(t);
        BlazerSway(t, 0.072f);
        if (std::fabs(e.pos.x) < 170.0f) {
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
            e.counter = 60;
            Sub(t, 4);
        }
        Hover(t);
        Jets(t);
        break;
    case 4:
        Turn(&e.rot.y, g.targetAngle, 128);
        Turn(&e.rot.z, 0, 128);
        m->acceleration.y += 0.05f - 0.0004f;
        Jets(t);
        TimerDown(t);
        if (e.counter < 30) Sub(t, 5);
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
        if (MotionEnded(t)) BlazerGo(t, kBlazerMissileVolleys);
        break;
    default:
        break;
    }
    CameraPoint(t);
}

// --- State 8 ---

void BlazerMissileVolleys(Task* t) {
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
                Task*& missile = g.missiles[g.shots - 1];
                const qzVector p = PlayerPos();
                const int toPlayer = MoveAngleToPlayer(t, 0);
                const auto bend = static_cast<std::int32_t>(2048.0f - Rand01() * 4096.0f) +
                                  static_cast<std::int16_t>(e.rot.y - toPlayer);
                if (missile) GroboMissileFire(missile, p.x, p.y, p.z, bend, 2.6f);
                missile = nullptr;
                --g.shots;
            }
            if (g.shots % 4 == 0) {
                e.counter = 35;
                Sub(t, 3);
            } else {
                e.counter = 12;
            }
        }
        break;
    case 3:
        if (TimerDown(t)) {
            if (g.shots == 0) {
                SePlayAt(11, &e.pos.x, nullptr, 0, 10);
                Motion(t, 10);
                e.flags &= ~kGroboMissilePosture;
                e.counter = 30;
                Sub(t, 4);
            } else {
                Sub(t, 1);
            }
        }
        break;
    case 4:
        if (TimerDown(t)) {
            DeleteUnfiredMissiles(G(t).missiles);
            BlazerGo(t, kBlazerGroundTurn);
        }
        break;
    default:
        break;
    }
    CameraPoint(t);
}

// --- State 6 ---

void BlazerGroundTurn(Task* t) {
    GroboWalkerGroundTurn(t, kLook, [](Task* task) { BlazerGo(task, kBlazerTakeOff); });
}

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

// --- State 10 ---

void HitNoise(Task* t) {
    SoundLoud(0, nullptr, 120);
    VibrationStart(0, 1, 25, 1);
    (void)t;
}

void BlazerGroundHit(Task* t) {
    EntityData& e = E(t);
    GroboBossWork& g = G(t);
    switch (SubOf(t)) {
    case 0:
        Motion(t, (e.flags & kGroboMissilePosture) ? 13 : 15);
        e.flags |= kGroboInvulnerable;
        e.index = 0;
        e.counter = 60;
        HitNoise(t);
        if (GroboEngineSound) TaskSetDeleted(GroboEngineSound);
        Sub(t, 1);
        break;
    case 1:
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
        if (g.turret[1]) GroboGunRest(g.turret[1]);
        if (TimerDown(t)) {
            DeleteUnfiredMissiles(G(t).missiles);
            if (g.turret[1]) GroboGunSnapRest(g.turret[1]);
            BlazerGo(t, kBlazerTakeOff, true);
        }
        break;
    default:
        break;
    }
    CameraPoint(t);
}

// --- State 14 ---

void BlazerAirHit(Task* t) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    BothTurretsRest(t);
    switch (SubOf(t)) {
    case 0: {
        const bool plus = m->velocity.x != 0.0f ? m->velocity.x > 0.0f : e.pos.x <= 0.0f;
        if (plus) e.flags |= kGroboKnockPlusX;
        else e.flags &= ~kGroboKnockPlusX;
        qzVector v = m->velocity;
        const float length = qzVecLength(&v);
        if (length > 1.0f) qzVecNormalize(&v);
        m->velocity = length > 0.01f ? qzVector{-v.x, -0.03f, -v.z} : qzVector{0.0f, -0.03f, 0.0f};
        if (Boss(t)->motion->index != 3) Motion(t, 16);
        if (GroboLockCursor == g.lockCursor) GroboLockCursor = nullptr;
        Delete(g.lockCursor);
        Delete(g.aimCursor);
        Delete(g.egun);
        HitNoise(t);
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
        BothTurretsRest(t);
        if (e.counter == 0) {
            m->velocity = {0.0f, 0.0f, 0.0f};
            m->acceleration.y = 0.5f;
            if (Boss(t)->motion->index != 3) Motion(t, 16);
            Sub(t, 2);
        } else {
            --e.counter;
        }
        break;
    case 2: {
        Phases(t, 0x300, 0x370, 0x400);
        Jets(t);
        if (ClimbToTen(t)) {
            Target(t, (e.flags & kGroboKnockPlusX) ? 250.0f : -250.0f, 0.0f);
            BlazerShapesNormal(t);
            CollisionShapeDisable(t, 7);
            Sub(t, 3);
        }
        break;
    }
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
