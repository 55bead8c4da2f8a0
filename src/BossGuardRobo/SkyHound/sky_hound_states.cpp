// SkyHound's fight: one handler a state, stepping its sub-state byte and its
// timer word. Series of strafing passes (all but the first firing), the
// missile run over the middle with three volleys, the hover turn toward
// player 1, the lock-on attack once hurt, the hit's flight out and back, and
// the defeat. The exec hovers and fires the jets around every handler.
#include "src/BossGuardRobo/SkyHound/sky_hound.h"

#include "graphics/motion/motion_ctrl.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"
#include "src/BossGuardRobo/GroboLib/grobo_steps.h"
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
using grobo_step::Boss;
using grobo_step::Damp;
using grobo_step::Delete;
using grobo_step::DeleteUnfiredMissiles;
using grobo_step::E;
using grobo_step::G;
using grobo_step::Motion;
using grobo_step::Move;
using grobo_step::Owner;
using grobo_step::Player;
using grobo_step::PlayerPos;
using grobo_step::Sub;
using grobo_step::SubOf;
using grobo_step::Target;
using grobo_step::Thrust;
using grobo_step::TimerDown;
using grobo_step::TowardMiddle;

// Flight step for the moving sub-states. It has to be called on every frame the boss should be
// driven, because a sub-state that skips it gets neither thrust nor body sway from the handler.
void Fly(Task* t, float thrust, float friction, float sway) {
    Thrust(t, thrust, friction);
    SkyHoundBodySway(t, sway);
}
void CameraPoint(Task* t) { grobo_step::CameraPointAt(t, 5.0f); }
// Shape 3 stays as last set across state changes. The missile run enables it and the volleys
// disable it at their end, while a hit disables it whatever state was interrupted. A new way out
// of those states must keep this pairing.
void ShapeUnder(Task* t, bool on) {
    if (on) CollisionShapeEnable(t, 3);
    else CollisionShapeDisable(t, 3);
}
void DeleteLockCursor(Task* t) {
    GroboBossWork& g = G(t);
    // The shared pointer is cleared first, and only if it refers to this boss's cursor, so it is
    // not left pointing at a deleted task and another owner's cursor stays published.
    if (GroboLockCursor == g.lockCursor) GroboLockCursor = nullptr;
    Delete(g.lockCursor);
}
void PassSound(Task* t) { SePlayTimedAt(6, Owner(t, 1), &E(t).pos.x, 1, 40, 5); }
void ReleaseGlideCamera(Task* t) {
    // The flag records that a glide level was pushed. Without this test the release below would
    // take whatever level is on top, such as the boss camera. The glide level must still be the
    // top one when this runs.
    if (!(E(t).flags & kSkyHoundGlideCamera)) return;
    CameraReleaseLevel(0, CameraGetTopLevel(0));
    E(t).flags &= ~kSkyHoundGlideCamera;
}
// The two-step pitch: to the pitch target by 256, then back to 0; true once
// the second half has arrived.
bool PitchDip(Task* t) {
    EntityData& e = E(t);
    GroboBossWork& g = G(t);
    // Callers must clear kGroboSecondHalf and set pitchTarget before the first call, since neither
    // is reset here on completion. The call that ends the first half still returns false, so the
    // way back starts on the next call.
    if (!(e.flags & kGroboSecondHalf)) {
        if (AngleTurnToward(&e.rot.x, g.pitchTarget, 256)) {
            g.pitchTarget = 0;
            e.flags |= kGroboSecondHalf;
        }
        return false;
    }
    return AngleTurnToward(&e.rot.x, 0, 256) != 0;
}

// --- State 1 ---

void SkyHoundIntro(Task* t) {
    EntityData& e = E(t);
    BossWork* b = Boss(t);
    GroboBossWork& g = G(t);
    CameraPoint(t);
    switch (SubOf(t)) {
    case 0: {
        // The fields by meaning: the swing's step, its start angle, the
        // target, the start and end distances, the turn over the swing.
        const CameraBossInitRecord r = {0.6666f, e.rot.y + 0x9000, &b->point, 100.0f, 60.0f, 0x38E3};
        // The angles are 16-bit, 0x10000 to a full turn: the camera starts 0x9000 (202.5 degrees)
        // from the boss's yaw and swings through 0x38E3, about 80 degrees.
        CameraPushBossInit(&r, 0);
        g.gauge = BossPowerGuageCreate(nullptr, &b->power);
        // Control is taken away here and given back when the timer runs out in sub-state 1. The
        // player is also placed at the origin, if there is one.
        PlayerControlEnabled[0] = 0;
        if (PlayerEntities[0]) PlayerEntities[0]->pos = {0.0f, 0.0f, 0.0f};
        static const qzVector kTitleAt = {350.0f, 250.0f, -1.5f};
        g.title = GroboTitleCreate(t, &kTitleAt, kGroboSkyHound);
        e.counter = 450;
        GroboAdxCreate(kGroboSkyHound, &b->power);
        Sub(t, 1);
        break;
    }
    case 1:
        if (TimerDown(t)) {
            // The swing's level must go first. The top level is then asked for again, so the two
            // adjustments reach the level that lay beneath it and not the one just released.
            CameraReleaseLevel(0, CameraGetTopLevel(0));
            CameraSetAdjust(0, CameraGetTopLevel(0), 0);
            CameraSetAdjust(0, CameraGetTopLevel(0), 9);
            CameraBossRecord r{};
            r.boss = &b->point;
            r.distance = 30.0f;
            r.height = 15.0f;
            r.adjust = 10;
            r.weight = 0.5f;
            r.lift = 10.0f;
            CameraPushBossPoint(0, &r);
            Delete(g.title);
            BossHintCreate(3, 0, t);
            PlayerControlEnabled[0] = 1;
            SkyHoundGo(t, kSkyHoundChooseAttack);
        }
        break;
    default:
        break;
    }
    // The sound repeats while the counter is between 116 and 419, so it starts about 30 frames
    // into the 450 and stops well before the end. On the frame that leaves the state the counter
    // has already been cleared, so nothing plays.
    if (e.counter > 115 && e.counter < 420) SePlayRepeat19(t, 115);
    CameraPoint(t);
}

// --- State 2 ---

void SkyHoundChooseAttack(Task* t) {
    EntityData& e = E(t);
    GroboBossWork& g = G(t);
    // The power is truncated, so 3.9 counts as 3. Below 2.0 the series has five passes, from 2.0
    // to under 4.0 it has four, and both begin with the lock-on attack. From 4.0 up there is no
    // lock-on, with three passes right after the first hit and four otherwise.
    const int n = static_cast<int>(Boss(t)->power);
    if (n <= 1) {
        g.passes = 5;
        g.shots = 3;
    } else if (n <= 3) {
        g.passes = 4;
        g.shots = 1;
    } else {
        g.shots = 0;
        g.passes = (e.flags & kSkyHoundFirstHit) ? 3 : 4;
    }
    // Normally the firing flag is cleared, which makes the first pass of a series an unarmed one.
    // After the first hit the flag is left as it was, so that series may open with a firing pass.
    if (e.flags & kSkyHoundFirstHit) e.flags &= ~kSkyHoundFirstHit;
    else e.flags &= ~kGroboFiringPass;
    // Here shots only selects the state, because the lock-on attack sets its own count. At power
    // 1.5 this method stores 3, but the lock-on then fires once. The passes are kept through the
    // lock-on and used by the strafing after it.
    SkyHoundGo(t, g.shots == 0 ? kSkyHoundStrafe : kSkyHoundLockOnAttack, false);
}

// --- State 3 ---

void SkyHoundStrafe(Task* t) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    const bool firing = (e.flags & kGroboFiringPass) != 0;
    const qzVector p = PlayerPos();
    // Setup runs on into sub-state 1 in the same frame, so the target is set before the first Fly
    // call.
    if (SubOf(t) == 0) {
        if (firing) {
            const GroboCursorParams params = {40.0f, 32, {0, 0x1400, 0x1800}, {0, -0x1400, -0xC00}, &SkyHoundFirePoint};
            g.aimCursor = GroboCursorCreate(&params, t);
            // The burst needs the cursor both as its aim point and as its owner argument, so
            // without a cursor the pass goes on with no gunfire.
            if (g.aimCursor) {
                const GroboGunFireBurstParams burst = {&SkyHoundFirePoint, &g.aimCursor->entity->pos, m};
                GroboGunFireBurst(&burst, g.aimCursor);
                g.aimCursor->entity->action = kGroboCursorTrack;
                g.aimCursor->entity->command = 0;
            }
        }
        Sub(t, 1);
    }
    switch (SubOf(t)) {
    case 1:
        // The target follows the player every frame, with z held within 145 of the middle line.
        // For a player at z 160 the boss flies toward z 145.
        Target(t, p.x, std::clamp(p.z, -145.0f, 145.0f));
        // Within 40 units along x the chase ends. From then on the target's z stays 0 and the boss
        // flies straight through, whatever the player does.
        if (std::fabs(p.x - e.pos.x) < 40.0f) {
            m->targetPoint.z = 0.0f;
            Sub(t, 2);
        }
        break;
    case 2: {
        // The side is read again each frame from the velocity, and a velocity of exactly zero
        // counts as the minus side.
        const bool plus = m->velocity.x > 0.0f;
        m->targetPoint.x = plus ? 200.0f : -200.0f;
        // Once the boss has flown past the player the cursor is put to rest, so it no longer
        // tracks a target behind the boss.
        const bool behind = plus ? p.x < e.pos.x : p.x > e.pos.x;
        if (firing && behind && g.aimCursor) {
            g.aimCursor->entity->action = kGroboCursorRest;
            g.aimCursor->entity->command = 0;
        }
        // The pass ends beyond 200 on the side being flown to. With passes at 4, the count falls
        // to 3, 2, 1 and 0 over four strafes, and the turn back that finds 0 starts the missile
        // run.
        if (plus ? e.pos.x > 200.0f : e.pos.x < -200.0f) {
            if (firing) Delete(g.aimCursor);
            if (g.turret[0]) GroboGunSnapRest(g.turret[0]);
            if (g.passes > 0) --g.passes;
            SkyHoundGo(t, kSkyHoundTurnBack, false);
        }
        break;
    }
    default:
        break;
    }
    PassSound(t);
    if (firing) {
        // Turret 1 copies the cursor's angles, with 0x1000 (22.5 degrees) added to z.
        if (g.aimCursor && g.turret[0]) {
            const qzAngle3& r = g.aimCursor->entity->rot;
            const qzAngle3 angles = {r.x, r.y, r.z + 0x1000};
            GroboGunSetAngles(g.turret[0], &angles);
        }
        Fly(t, 0.1f, 0.96f, 0.068f);
    } else {
        Fly(t, 0.12f, 0.97f, 0.075f);
    }
    CameraPoint(t);
    const float dx = p.x - e.pos.x, dz = p.z - e.pos.z;
    const bool grounded = Player() && (Player()->flags & 0x1);
    // The near flag needs a horizontal distance under 100, height ignored, and bit 0x1 of the
    // player's flags. No other handler here writes it, so they leave the value of the last strafe
    // frame in place.
    if (CameraBossLevel* level = CameraBossRecordTable[0])
        level->record.nearFlag = std::sqrt(dx * dx + dz * dz) < 100.0f && grounded ? 1 : 0;
}

// --- State 4 ---

void SkyHoundTurnBack(Task* t) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    const qzVector p = PlayerPos();
    switch (SubOf(t)) {
    case 0:
        m->targetPoint.x = p.x;
        // Between passes the target changes to the other side of the middle line, 50 units off it.
        // When no passes are left it goes 105 units out on the player's side, to line up the
        // missile run.
        if (g.passes > 0) m->targetPoint.z = e.pos.z > 0.0f ? -50.0f : 50.0f;
        else m->targetPoint.z = p.z > 0.0f ? 105.0f : -105.0f;
        // The target is set once and not updated during the turn. If the boss already heads for
        // the middle, the waiting sub-state is skipped.
        Sub(t, TowardMiddle(t) ? 2 : 1);
        break;
    case 1:
        if (TowardMiddle(t)) Sub(t, 2);
        break;
    case 2:
        if (std::fabs(e.pos.x) < 260.0f) {
            SeStopOwned(t, 4);
            if (g.passes > 0) {
                // Setting the flag here is what makes every pass after a turn back a firing one.
                e.flags |= kGroboFiringPass;
                SkyHoundGo(t, kSkyHoundStrafe, false);
            } else {
                SkyHoundGo(t, kSkyHoundMissileRun, false);
            }
        }
        break;
    default:
        break;
    }
    Fly(t, 0.11f, 0.94f, 0.075f);
    CameraPoint(t);
}

// --- State 5 ---

// The pod (0 the +z pod) and point of missile i.
constexpr int kMissilePod[kGroboMissileSlots] = {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1};
// Read with the pod table, slots 0 to 3 use points 0 and 2 of both pods, 4 to 7 use points 1 and
// 3, and 8 to 11 use 0 and 2 again. Firing counts down from slot 11, so each volley of four takes
// two missiles from the -z pod and then two from the +z pod.
constexpr int kMissilePoint[kGroboMissileSlots] = {0, 2, 0, 2, 1, 3, 1, 3, 0, 2, 0, 2};

void SkyHoundMissileRun(Task* t) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    const float power = Boss(t)->power;
    if (SubOf(t) == 0) {
        const qzVector p = PlayerPos();
        // The target is on the side the boss is coming from, so it stops at about 170 there and
        // does not cross the middle.
        Target(t, e.pos.x > 0.0f ? 170.0f : -170.0f, std::clamp(p.z, -105.0f, 105.0f));
        e.flags &= ~kGroboSecondHalf;
        Sub(t, 1);
    }
    switch (SubOf(t)) {
    case 1:
        Fly(t, 0.12f, 0.97f, 0.068f);
        if (std::fabs(e.pos.x) < 250.0f) {
            ShapeUnder(t, true);
            Sub(t, 2);
        }
        break;
    case 2:
        Fly(t, 0.07f, 0.96f, 0.068f);
        // The drive is cut in two stages, weaker thrust from 250 inward and none from 170. The
        // acceleration must be zeroed because Fly is no longer called, and Damp then works on the
        // speed that is left.
        if (std::fabs(e.pos.x) < 170.0f) {
            m->acceleration.x = m->acceleration.z = 0.0f;
            e.flags &= ~kGroboSecondHalf;
            // The dip is relative to the current pitch, 768 units or about 4.2 degrees, and
            // PitchDip then returns to level, not to the starting pitch.
            g.pitchTarget = e.rot.x - 768;
            Sub(t, 3);
        }
        break;
    case 3:
        Damp(m);
        if (PitchDip(t)) {
            // With power at 1 or less no missiles are made. The short counter just passes through
            // sub-state 4 and on to the next choice of attack.
            if (power > 1.0f) {
                g.shots = kGroboMissileSlots;
                for (int i = 0; i < kGroboMissileSlots; ++i)
                    g.missiles[i] = GroboMissileCreate(t, &SkyHoundPodPoints[kMissilePod[i]][kMissilePoint[i]], &e.rot,
                                                       200.0f);
                Motion(t, 1);
                SePlayAt(11, &e.pos.x, nullptr, 0, 10);
                // This flag tells the hit handler that the missile motion is still in place and
                // has to be undone with motion 2.
                e.flags |= kGroboMissilePosture;
                e.counter = 60;
            } else {
                e.counter = 1;
            }
            Sub(t, 4);
        }
        break;
    case 4:
        AngleTurnToward(&e.rot.x, 0, 256);
        AngleTurnToward(&e.rot.z, 0, 256);
        if (TimerDown(t)) {
            e.rot.z = 0;
            if (power > 1.0f) {
                SkyHoundGo(t, kSkyHoundMissileVolleys);
            } else {
                g.shots = 3;
                SkyHoundGo(t, kSkyHoundChooseAttack);
            }
        }
        break;
    default:
        break;
    }
    CameraPoint(t);
}

// --- State 8 ---

void SkyHoundMissileVolleys(Task* t) {
    EntityData& e = E(t);
    GroboBossWork& g = G(t);
    if (SubOf(t) == 0) Sub(t, 1);
    switch (SubOf(t)) {
    case 1:
        e.counter = 1;
        ShapeUnder(t, true);
        Sub(t, 2);
        break;
    case 2:
        if (TimerDown(t)) {
            if (g.shots > 0) {
                // The count is lowered before it is used as an index, so 12 shots fire slots 11
                // down to 0.
                --g.shots;
                Task*& missile = g.missiles[g.shots];
                const qzVector p = PlayerPos();
                // The yaw difference is wrapped to 16 bits with a sign before the random part is
                // added. Yaw 0xF000 against a player angle of 0x1000 gives -0x2000, not a large
                // positive bend. The random part adds up to 2048 units, about 11 degrees, either
                // way.
                const auto bend = static_cast<std::int32_t>(static_cast<std::int16_t>(e.rot.y - MoveAngleToPlayer(t, 0))) +
                                  static_cast<std::int32_t>(2048.0f - Rand01() * 4096.0f);
                if (missile) GroboMissileFire(missile, p.x, p.y, p.z, bend, 2.6f);
                // A fired missile leaves its slot, so the cleanup after a hit deletes only those
                // still waiting on the pods.
                missile = nullptr;
            }
            // Starting from 12, the long pause comes when 8, 4 and 0 are left, which makes three
            // volleys of four. Within a volley the shots are 12 frames apart.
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
                Motion(t, 2);
                e.flags &= ~kGroboMissilePosture;
                e.counter = 60;
                SePlayAt(11, &e.pos.x, nullptr, 0, 10);
                Sub(t, 4);
            } else {
                Sub(t, 1);
            }
        }
        break;
    case 4:
        MoveTurnToPlayer(t, 0, 512);
        if (TimerDown(t)) {
            ShapeUnder(t, false);
            SkyHoundGo(t, kSkyHoundHoverTurn);
        }
        break;
    default:
        break;
    }
    CameraPoint(t);
}

// --- State 6 ---

void SkyHoundHoverTurn(Task* t) {
    EntityData& e = E(t);
    switch (SubOf(t)) {
    case 0:
        // Above 3 power the boss turns after the player for 300 frames, otherwise for 60. The
        // countdown does not run in sub-state 1, which waits until the player's angle plus 0x4000
        // is more than 256 units from zero.
        e.counter = Boss(t)->power > 3.0f ? 300 : 60;
        ShapeUnder(t, true);
        Sub(t, 1);
        break;
    case 1: {
        const int a = MoveAngleToPlayer(t, 0) + 0x4000;
        if (a < -256 || a > 256) Sub(t, 2);
        break;
    }
    case 2:
        MoveTurnToPlayer(t, 0, 128);
        if (TimerDown(t)) Sub(t, 3);
        break;
    case 3:
        if (MotionCtrlIsEnd(Boss(t)->motion)) {
            e.counter = 40;
            Sub(t, 4);
        }
        break;
    case 4:
        if (TimerDown(t)) {
            ShapeUnder(t, false);
            SkyHoundGo(t, kSkyHoundChooseAttack);
        }
        break;
    default:
        break;
    }
    CameraPoint(t);
}

// --- State 9 ---

void SkyHoundLockOnAttack(Task* t) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    if (SubOf(t) == 0) {
        // The count from the choice of attack is replaced: one shot above 1 power, three at 1 or
        // less.
        g.shots = Boss(t)->power > 1.0f ? 1 : 3;
        e.counter = 300;
        // A glide level must be released before the far camera is set up, while it is still the
        // top level.
        ReleaseGlideCamera(t);
        GroboCameraFar();
        // Without a player the cursor starts at the boss's own position, so the target pointer is
        // never null.
        const qzVector* target = PlayerEntities[0] ? &PlayerEntities[0]->pos : &e.pos;
        g.lockCursor = Grobo3DCursorCreate(t, target, 1.0f);
        GroboLockCursor = g.lockCursor;
        g.egun = GroboEGunCreate(t, &SkyHoundGunPoints[1], &e.rot);
        ShapeUnder(t, true);
        Sub(t, 1);
    }
    switch (SubOf(t)) {
    case 1:
        if (g.lockCursor) {
            // Fly is not called in this state, so the target point only serves MoveTurnToTarget.
            // The boss turns on the spot after the cursor while turret 2 aims at it.
            m->targetPoint = g.lockCursor->entity->pos;
            MoveTurnToTarget(t, 512);
            if (g.turret[1]) GroboGunAim(&g.lockCursor->entity->pos, g.turret[1], t, 150.0f);
        }
        if (TimerDown(t)) Sub(t, 2);
        break;
    case 2:
        // At the lock cursor (the target left to its default, the live lock
        // cursor, which is this attack's); its fire flag holds it until the
        // shot has landed.
        if (g.egun && g.lockCursor) GroboEGunFire(g.egun, &Grobo3DCursorWork(g.lockCursor)->fireFlag);
        Sub(t, 3);
        break;
    case 3:
        // With three shots the count goes 2, 1, 0. The first two reload and aim for another 300
        // frames, the last goes on to the clean-up.
        if (g.shots > 0) --g.shots;
        if (g.shots == 0) {
            e.counter = 30;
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
        // The turret rests and the cursor is hidden for 30 frames before the gun and cursor are
        // deleted. The strafing that follows uses the passes set by the choice of attack.
        if (TimerDown(t)) {
            Delete(g.egun);
            DeleteLockCursor(t);
            ReleaseGlideCamera(t);
            GroboCameraNear();
            if (g.turret[1]) GroboGunSnapRest(g.turret[1]);
            ShapeUnder(t, false);
            SkyHoundGo(t, kSkyHoundStrafe);
        }
        break;
    default:
        break;
    }
}

// --- State 10 ---

void SkyHoundHit(Task* t) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    const qzVector p = PlayerPos();
    if (SubOf(t) == 0) {
        Motion(t, 3);
        e.flags |= kGroboInvulnerable;
        e.counter = 90;
        e.index = 0;
        VibrationStart(0, 1, 25, 1);
        // This must be read before the velocity is zeroed. The boss is knocked on in its flight
        // direction, or across the middle if it was still along x: at x -80 it goes toward plus.
        const bool plus = m->velocity.x != 0.0f ? m->velocity.x > 0.0f : e.pos.x <= 0.0f;
        if (plus) e.flags |= kGroboKnockPlusX;
        else e.flags &= ~kGroboKnockPlusX;
        m->velocity.x = m->velocity.z = 0.0f;
        m->acceleration.x = m->acceleration.z = 0.0f;
        // A hit can break off a strafe or a lock-on attack, so whatever they created is removed
        // here, since their own endings will not run.
        Delete(g.aimCursor);
        DeleteLockCursor(t);
        Delete(g.egun);
        SePlay(0, nullptr, 0, 0);
        SeSetVolumeOwned(nullptr, 0, 120);
        ShapeUnder(t, false);
        Sub(t, 1);
    }
    const auto sideZ = [&] { return p.z > 0.0f ? 105.0f : -105.0f; };
    switch (SubOf(t)) {
    case 1:
        // The timer is only counted once the motion is held, so the 90 frames start after the hit
        // motion has played and not with the hit.
        if (MotionCtrlIsHeld(Boss(t)->motion) && TimerDown(t)) {
            if (e.flags & kGroboMissilePosture) {
                e.counter = 60;
                Motion(t, 2);
                e.flags &= ~kGroboMissilePosture;
            } else {
                e.counter = 1;
            }
            Sub(t, 2);
        }
        break;
    case 2:
        if (TimerDown(t)) {
            // The missiles go only after the wait for motion 2 is over, so they stay on the pods
            // while that motion plays. The boss can be hurt again from this point.
            DeleteUnfiredMissiles(G(t).missiles);
            SkyHoundShapesNormal(t);
            e.flags &= ~kGroboInvulnerable;
            Target(t, (e.flags & kGroboKnockPlusX) ? 200.0f : -200.0f, 0.0f);
            Sub(t, 3);
        }
        break;
    case 3:
        PassSound(t);
        Fly(t, 0.12f, 0.97f, 0.075f);
        if (std::fabs(e.pos.x) > 200.0f) {
            Target(t, p.x, sideZ());
            Sub(t, 4);
        }
        break;
    case 4:
        if (TowardMiddle(t)) Sub(t, 5);
        Fly(t, 0.115f, 0.94f, 0.075f);
        break;
    case 5:
        // Unless the first-hit branch below breaks out, each frame here runs on into case 6 and
        // gets its Fly call as well. Changing either call changes the return flight.
        Fly(t, 0.115f, 0.96f, 0.075f);
        if (std::fabs(e.pos.x) < 260.0f) {
            const float z = sideZ();
            // This puts the target on a circle of radius 160 about the middle. With z at 105 or
            // -105, x is the root of 25600 - 11025, about 120.7, on the boss's own side.
            const float x = std::sqrt(std::max(0.0f, 160.0f * 160.0f - z * z));
            Target(t, e.pos.x > 0.0f ? x : -x, z);
            e.flags &= ~kGroboSecondHalf;
            // Power of 4 or more after the hit is taken as the first hit. The boss then skips the
            // nose dip and the next choice of attack gives it a three-pass series.
            if (Boss(t)->power >= 4.0f) {
                e.flags |= kSkyHoundFirstHit;
                SkyHoundGo(t, kSkyHoundChooseAttack);
                break;
            }
            Sub(t, 6);
        }
        // The return flight of a later hit goes on into the nose dip in the
        // same frame.
        [[fallthrough]];
    case 6:
        Fly(t, 0.12f, 0.97f, 0.068f);
        if (std::fabs(e.pos.x) < 250.0f) {
            ShapeUnder(t, false);
            if (SubOf(t) == 6) Sub(t, 7);
        }
        break;
    case 7:
        Fly(t, 0.07f, 0.96f, 0.068f);
        if (std::fabs(e.pos.x) < 170.0f) {
            m->acceleration.x = m->acceleration.z = 0.0f;
            e.flags &= ~kGroboSecondHalf;
            g.pitchTarget = e.rot.x - 1024;
            Sub(t, 8);
        }
        break;
    case 8:
        Damp(m);
        AngleTurnToward(&e.rot.z, 0, 256);
        if (PitchDip(t)) {
            e.rot.z = 0;
            SkyHoundGo(t, kSkyHoundChooseAttack);
        }
        break;
    default:
        break;
    }
    // A state change also clears the sub-state to 0, so the action is tested too. Otherwise the
    // frame that leaves for the next attack would shake the boss once more.
    if (SubOf(t) <= 1 && e.action == kSkyHoundHit) {
        std::int32_t* ph = g.sway.phase;
        ph[0] += 0x420;
        ph[1] += 0x500;
        ph[2] += 0x600;
    }
    for (GroboGun* gun : g.turret)
        if (gun) GroboGunRest(gun);
    CameraPoint(t);
}

// --- State 11 ---

void SkyHoundDefeat(Task* t) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    if (SubOf(t) == 0) {
        Motion(t, 4);
        m->velocity = m->acceleration = {0.0f, 0.0f, 0.0f};
        TaskDeleteChildren(t);
        // The child tasks were just deleted, so the pointers to them are dropped before anything
        // later in the fight's code can use them.
        g.cockpit = g.lockCursor = g.aimCursor = g.egun = nullptr;
        std::fill(std::begin(g.missiles), std::end(g.missiles), nullptr);
        e.counter = 240;
        if (e.colli && e.colli->shapes) e.colli->shapes[0].a = 30.0f;
        e.flags &= ~kGroboSecondHalf;
        Sub(t, 1);
    }
    switch (SubOf(t)) {
    case 1: {
        // The flag ends the levelling once the pitch has reached 0. Without it, the 256-unit turn
        // to level would overpower the 128-unit nose-down turn that starts below height 30.
        if (!(e.flags & kGroboSecondHalf) && AngleTurnToward(&e.rot.x, 0, 256)) e.flags |= kGroboSecondHalf;
        AngleTurnToward(&e.rot.z, 0, 256);
        // Together with the 0.03 added at the end of the handler, this sub-state adds a net 0.0225
        // per call, and sub-state 2 adds the full 0.03.
        m->acceleration.y -= 0.0075f;
        if (e.pos.y < 30.0f) AngleTurnToward(&e.rot.x, -0x1000, 128);
        // The sway shakes at twice the hit's phase steps until the last 60 frames, which turn the
        // phases back to 0 so the body settles.
        if (e.counter < 60) {
            for (std::int32_t& p : g.sway.phase) AngleTurnToward(&p, 0, 128);
        } else {
            g.sway.phase[0] += 0x840;
            g.sway.phase[1] += 0xA00;
            g.sway.phase[2] += 0xC00;
        }
        if (StageFrameCounter % 35 == 0) {
            SePlay(1, nullptr, 0, 0);
            // Each blast is varied: pitch from -1536 to 3072, volume from 60 to 120, pan from -32
            // to 32. Vibration stops once the boss is on the ground.
            SeSetPitchOwned(nullptr, 1, static_cast<int>(Rand01() * 4608.0f - 1536.0f));
            SeSetVolumeOwned(nullptr, 1, static_cast<int>(60.0f + Rand01() * 60.0f));
            SeSetPanOwned(nullptr, 1, static_cast<int>(Rand01() * 64.0f - 32.0f));
            if (!(e.flags & kGroboOnGround)) VibrationStart(0, 1, 25, 1);
        }
        // Zero is tested before the decrement, so a counter of 240 reaches 0 after 240 calls and
        // the stage is cleared on the next one, while the counter stays at 0.
        const bool wasZero = e.counter == 0;
        if (!wasZero) --e.counter;
        if (wasZero) {
            if (StageClearHook) StageClearHook(0);
            PlayerControlEnabled[0] = 0;
            Sub(t, 2);
        }
        break;
    }
    case 2: {
        // Counting up again keeps the every-fifth-frame effects below going. The bombs stop in
        // this sub-state and the dust chain continues.
        ++e.counter;
        const qzVector at = {-85.0f, e.pos.y, -40.0f};
        if (GroboPlaceForResult(t, &at)) e.rot.y = 0xA000;
        break;
    }
    default:
        break;
    }
    if (e.counter % 5 == 0) {
        if (SubOf(t) != 2) {
            const float r1 = Rand01(), r2 = Rand01(), r3 = Rand01();
            // Each blast lies within 10 units of the body point in x and z and within 20 in
            // height; a random value of 0.5 gives no offset.
            const qzVector at = {SkyHoundBodyPoint.x + 10 - 20 * r1, SkyHoundBodyPoint.y + 20 - 40 * r2,
                                 SkyHoundBodyPoint.z + 10 - 20 * r3};
            const qzVector up = {0.0f, 1.0f, 0.0f};
            EffSpawnBomb(&at, &up, 5.0f);
        }
        static const qzVector kOffsets[3] = {{-15.0f, 10.0f, -10.0f}, {15.0f, 10.0f, -10.0f}, {0.0f, 5.0f, 10.0f}};
        const GroboDustChainDesc chain = {3, e.rot, SkyHoundBodyPoint};
        GroboDustChain(&chain, kOffsets);
    }
    m->acceleration.y += 0.03f;
    for (GroboGun* gun : g.turret)
        if (gun) GroboGunRest(gun);
    CameraPoint(t);
}

} // namespace

// The index is the state value, so the order must match SkyHoundState. Entries 0 and 7 are null
// and must not be called.
const SkyHoundStateFunc SkyHoundStateTable[kSkyHoundStateCount] = {
    nullptr,           SkyHoundIntro,          SkyHoundChooseAttack,   SkyHoundStrafe,
    SkyHoundTurnBack,  SkyHoundMissileRun,     SkyHoundHoverTurn,      nullptr,
    SkyHoundMissileVolleys, SkyHoundLockOnAttack, SkyHoundHit,         SkyHoundDefeat,
};
