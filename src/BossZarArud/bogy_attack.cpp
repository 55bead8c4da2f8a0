// The ghost boss's attack cycle, states 0 to 7: intro, rise, drift, swoop,
// fire-bowl volley, spin, fire breath and lunge.
#include <cmath>
#include <initializer_list>

#include "graphics/motion/motion_ctrl.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/BossZarArud/bogy_arena.h"
#include "src/BossZarArud/bogy_attack.h"
#include "src/BossZarArud/bogy_camera.h"
#include "src/BossZarArud/bogy_eye.h"
#include "src/BossZarArud/bogy_fire.h"
#include "src/BossZarArud/bogy_scout.h"
#include "src/BossZarArud/zararud.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/player_control.h"

using platform::crt::Rand01;

namespace {

// Drives the boss through rise, drift, volley and breath, with lunge, swoop and spin as
// interruptions. Each state function uses the entity's command as its step, with 0 as the set-up,
// and the entity's counter as a frame timer. The main states record themselves in routeKind as 1
// to 4, which lets BogyNextAttack pick up the round after an interruption. A helper that reports a
// state change has already called BogySetState, so the rest of the old state's work for that frame
// is normally skipped.
BogyWork& W(Task* t) { return *BogyWorkOf(t); }
BogyMotionState& M(Task* t) { return BogyWorkOf(t)->m; }

float HSpeed(const BogyMotionState& m) { return std::sqrt(m.velocity.x * m.velocity.x + m.velocity.z * m.velocity.z); }

// Halves the horizontal velocity; a component below 0.1 in size becomes 0.
// True once both are 0.
bool Brake(BogyMotionState& m, float factor) {
    for (float* c : {&m.velocity.x, &m.velocity.z}) {
        *c *= factor;
        // Scaling alone would never reach 0, so small values are cut off: with factor 0.5 a speed
        // of 1.0 goes 0.5, 0.25, 0.125 and then 0.
        if (std::fabs(*c) < 0.1f) *c = 0.0f;
    }
    return m.velocity.x == 0.0f && m.velocity.z == 0.0f;
}

// Tests before it counts, so a counter of 60 gives 60 false results and then true. It stays true
// at 0 and never wraps.
bool TimerFell(EntityData* e) {
    if (e->counter == 0) return true;
    --e->counter;
    return false;
}

// The near check: true when it switched to the lunge.
bool NearCheck(Task* t) {
    // Besides testing the distance this does the turning for the frame: toward the player when
    // near, otherwise back to the orbit. A lunge starts only below 100 units.
    float d = 1e9f;
    if (BogyPlayerNear(t, &d)) {
        BogyTurnTowardPlayer(t, 256, 0x3000);
        if (d < 100.0f) {
            BogySetState(t, kBogyLunge);
            return true;
        }
    } else {
        BogyTurnToOrbit(t, 256);
    }
    return false;
}

void StartVolley(Task* t) {
    // The shot count is loaded only here, so a volley resumed through BogyNextAttack fires just
    // the bowls that were left.
    W(t).shots = static_cast<std::uint8_t>(BogyPowerRowOf(BogyBoss(t)->power).shots);
    BogySetState(t, kBogyVolley);
}

void StartDrift(Task* t) {
    const BogyPowerRow& row = BogyPowerRowOf(BogyBoss(t)->power);
    BogyMotionSet(t, 19);
    // Seconds become frames at 60 a second, so 2 gives 120. BogyDriftState does not load the timer
    // itself; whoever enters it must have done so.
    t->entity->counter = static_cast<std::uint16_t>(row.driftSeconds * 60);
    W(t).movementMode = kBogyMoveFloat;
    W(t).routeKind = 2;
    BogySetState(t, kBogyDrift);
}

} // namespace

int BogyCheckScout(Task* t) {
    const int verdict = BogyScoutVerdict(W(t).scout);
    if (verdict == 1) BogySetState(t, kBogySwoop);
    else if (verdict == 0xFF) BogySetState(t, kBogyReveal);
    // Nonzero means the state was changed, and a caller with more work to do must return at once.
    // Other verdicts change nothing.
    return verdict == 1 || verdict == 0xFF;
}

int BogyNextAttackState(int route, int shots, int step) {
    switch (route) {
    case 1:
    case 2:
        return kBogyDrift;
    case 3:
        if (shots > 0) return kBogyVolley;
        [[fallthrough]];
    case 4:
        // The step is the command of the state that is ending. A swoop ends at 2 and goes to the
        // breath, while a lunge ends at 3 and goes to the rise.
        return step <= 2 ? kBogyBreath : kBogyRise;
    default:
        return kBogyRise;
    }
}

void BogyNextAttack(Task* t) {
    BogyWork& w = W(t);
    // Chosen first, because the route is rewritten below and the command belongs to the state
    // being left.
    const int next = BogyNextAttackState(w.routeKind, w.shots, t->entity->command);
    if (w.routeKind == 1) {
        BogyMotionSet(t, 18);
        w.movementMode = kBogyMoveFloat;
        // An interrupted rise is not repeated but counted as done, so the drift gets its full time
        // here. An interrupted drift (route 2) keeps its remaining counter instead.
        w.routeKind = 2;
        t->entity->counter = static_cast<std::uint16_t>(BogyPowerRowOf(BogyBoss(t)->power).driftSeconds * 60);
    } else if (w.routeKind == 2) {
        BogyMotionSet(t, 18);
    }
    BogySetState(t, next);
}

void BogyAfterRise(Task* t) {
    // A power row with no drift time skips the drift and goes straight to the volley.
    if (BogyPowerRowOf(BogyBoss(t)->power).driftSeconds != 0) StartDrift(t);
    else StartVolley(t);
}

void BogyIntroState(Task* t) {
    EntityData* e = t->entity;
    BogyWork& w = W(t);
    BossWork* b = BogyBoss(t);
    if (e->command == 0) {
        w.movementMode = kBogyMoveFloat;
        e->counter = 360;
        BossPowerGuageCreate(t, &b->power);
        const qzVector off = {0.0f, 60.0f, 0.0f};
        // The point, 60 above the boss, is set before its address goes to the intro camera, and
        // later to the boss camera record.
        BossWorkSetPoint(&off, &e->pos, b);
        Task* ghost = w.scout ? w.scout->firstChild : nullptr;
        const BogyIntroDesc desc = {1, 20, 50, ghost ? &ghost->entity->pos : nullptr, e->rot.y + 0x8000, 1.0f,
                                    e->rot.y - 0xA000, &b->point, 220.0f, 130.0f, 0x6000};
        w.camera = BogyCameraIntroCreate(t, &desc);
        VoicePlayNormal(2190);
        e->command = 1;
    } else {
        for (int i : {8, 9, 10}) CollisionShapeDisable(t, i);
        // The 360 loaded in the set-up must run out before the intro camera is deleted, the player
        // gets control back and the boss camera takes over.
        if (TimerFell(e)) {
            if (w.camera) TaskDelete(w.camera), w.camera = nullptr;
            PlayerControlEnable(0);
            CameraBossRecord r{};
            r.boss = &b->point;
            r.distance = 60.0f;
            r.height = 0.0f;
            r.adjust = 10;
            r.collision = 1;
            r.autoFlag = 1;
            r.weight = 1.0f;
            CameraPushBossPoint(0, &r);
            BossHintCreate(3, 0, t);
            BogySetState(t, kBogyRise);
        }
    }
    BogyHoverSound(t);
    BogyBob(t, 0.02f, 0.1f);
    BogyWobble(t);
}

void BogyRiseState(Task* t) {
    EntityData* e = t->entity;
    BogyMotionState& m = M(t);
    if (e->command == 0) {
        m.speedLimit = BogyPlayerSpeed() * 0.8f;
        m.gravity = -0.05f;
        BogyMotionSet(t, 11);
        e->counter = 180;
        W(t).routeKind = 1;
        VoicePlayNormal(2179);
        e->command = 1;
    }
    if (e->command <= 1) {
        if (e->counter > 0) {
            // After the 180 frames the rise still waits for horizontal speed above nine tenths of
            // its limit. With a player speed of 2 the limit is 1.6 and the mark 1.44.
            --e->counter;
        } else if (HSpeed(m) > 0.9f * m.speedLimit) {
            BogyMotionSetNow(t, 12);
            e->command = 2;
        }
    } else if (e->command == 2 && BogyMotionEnded(t)) {
        BogyAfterRise(t);
        return;
    }
    BogyFollowHeight(t);
    BogySetAccel(t, 0.09f);
    BogyBob(t, 0.7f, 0.3f);
    if (NearCheck(t)) return;
    BogyWobble(t);
    BogyCheckScout(t);
}

void BogyDriftState(Task* t) {
    EntityData* e = t->entity;
    BogyMotionState& m = M(t);
    if (e->command == 0) {
        m.speedLimit = BogyPlayerSpeed() * 1.5f;
        m.gravity = -0.05f;
        e->command = 1;
    }
    BogyBob(t, 0.7f, 0.4f);
    BogySetAccel(t, 0.18f);
    if (NearCheck(t)) return;
    BogyFollowHeight(t);
    BogyWobble(t);
    // Reached only when no lunge began, so the timer does not fall in the frame that breaks off
    // the drift.
    if (TimerFell(e)) {
        StartVolley(t);
        return;
    }
    BogyHoverSound(t);
    // With motion 19 the sound plays on every fifteenth frame, and on multiples of 7 only if the
    // random test passes. A drift resumed with motion 18 is silent here.
    if (BogyMotionRow(t) == 19 && (StageFrameCounter % 15 == 0 || (StageFrameCounter % 7 == 0 && Rand01() < 0.2f)))
        SePlayAt(10, &e->pos.x, nullptr, 0, 30);
    BogyCheckScout(t);
}

void BogyVolleyState(Task* t) {
    EntityData* e = t->entity;
    BogyWork& w = W(t);
    BogyMotionState& m = w.m;
    switch (e->command) {
    case 0:
        m.speedLimit = BogyPlayerSpeed() * 1.2f;
        w.routeKind = 3;
        e->command = 1;
        break;
    case 1:
        BogyMotionSetBlend(t, 3, 30);
        m.gravity = -0.02f;
        m.vAccel += 1.15f;
        // Drops the current climb or fall, so that the push just added to vAccel starts from no
        // vertical speed.
        m.velocity.y = 0.0f;
        e->command = 2;
        break;
    case 2:
        m.velocity.x *= 0.96f;
        m.velocity.z *= 0.96f;
        BogySetAccel(t, 0.14f);
        BogyBob(t, 0.4f, 0.2f);
        if (BogyMotionHeld(t)) {
            // Counted when the bowl is made, not when it is launched, and guarded because the
            // unsigned count would wrap below 0.
            if (w.shots) --w.shots;
            w.attack = BogyFireBowlCreate(t, &w.nodePoints[kBogyBowlPoint]);
            BogyMotionSet(t, 5);
            m.gravity = -0.06f;
            e->command = 3;
        }
        break;
    default:
        if (BogyScoutVerdict(w.scout) == 1) {
            BogySetState(t, kBogySwoop);
            return;
        }
        BogySetAccel(t, 0.14f);
        BogyLowerHover(t, 0.05f);
        BogyBob(t, 0.08f, 0.05f);
        // The bowl is held until the throwing motion passes frame 11. Clearing the pointer after
        // the launch keeps it from being launched again.
        if (w.attack && BogyMotionFrame(t) > 11.0f) {
            BogyFireBowlLaunch(w.attack);
            VoicePlayNormal(2176);
            w.attack = nullptr;
        }
        if (BogyMotionHeld(t)) {
            if (w.shots) {
                // Goes back to step 1, not 0, so the speed limit taken at the start serves the
                // whole volley. Three shots make three passes before the breath.
                e->command = 1;
            } else {
                // Lets the coming breath state consult the scout again.
                e->flags &= static_cast<std::uint16_t>(~kBogyScoutTested);
                BogySetState(t, kBogyBreath);
                return;
            }
        }
        break;
    }
    BogyFollowHeight(t);
    BogyWobble(t);
    if (NearCheck(t)) return;
    BogyHoverSound(t);
    BogyCheckScout(t);
}

void BogyBreathState(Task* t) {
    EntityData* e = t->entity;
    BogyWork& w = W(t);
    BogyMotionState& m = w.m;
    const float power = BogyBoss(t)->power;
    switch (e->command) {
    case 0:
        m.gravity = -0.05f;
        w.routeKind = 4;
        e->command = 1;
        break;
    case 1: {
        const bool still = Brake(m, 0.5f);
        BogyWobbleDecay(t, 256);
        // Below power 4 the scout is asked each frame until it causes a state change. The flag
        // then stops a resumed breath from being interrupted the same way.
        bool consult = power < 4.0f && !(e->flags & kBogyScoutTested);
        if (consult && BogyCheckScout(t)) {
            e->flags |= kBogyScoutTested;
            return;
        }
        BogyHoverSound(t);
        // The order matters: the boss turns to the orbit only once it has stopped and sunk below
        // its hover centre, and the breath begins when no turn is left.
        if (still && e->pos.y < m.centre.y && BogyTurnToOrbit(t, 256) == 0) {
            e->pos.y = m.floor;
            // The hover centre moves to the floor along with the boss, so that both agree while it
            // breathes.
            m.centre.y = m.floor;
            BogyWobbleReset(t);
            BogyMotionSet(t, 6);
            VoicePlayNormal(2188);
            e->command = 2;
        }
        break;
    }
    case 2:
        SePlayTimed(13, t, 1, 0, 5);
        SeSetVolumeOwned(t, 13, 20);
        // Row 7 is not set in this function; its arrival shows that motion 6 has run on, and only
        // then is the breath controller created.
        if (BogyMotionRow(t) == 7) {
            w.attack = BogyBreathController(t, &w.nodePoints[kBogyBreathPoint]);
            VoicePlayNormal(2189);
            VibrationStartPulse(0, 2, 10, 5);
            e->command = 3;
        } else if (power < 4.0f && !(e->flags & kBogyScoutTested)) {
            if (BogyCheckScout(t)) {
                e->flags |= kBogyScoutTested;
                return;
            }
        }
        break;
    case 3:
        SePlayTimed(14, t, 1, 0, 5);
        SeSetVolumeOwned(t, 14, 20);
        if (BogyMotionHeld(t)) {
            e->counter = static_cast<std::uint16_t>(BogyPowerRowOf(power).breathSeconds * 60);
            BogyMotionSet(t, 21);
            // The index serves as a 30-frame fade counter here. The volume index * 2 - 40 starts
            // at 20, matching the step before, passes 0 at index 20 and ends at -38.
            e->index = 30;
            e->command = 4;
        }
        break;
    default:
        if (e->index > 0) {
            SePlayTimed(14, t, 1, 0, 5);
            SeSetVolumeOwned(t, 14, e->index * 2 - 40);
            --e->index;
        }
        if (TimerFell(e)) {
            if (w.attack) TaskDelete(w.attack), w.attack = nullptr;
            BogySetState(t, kBogyRise);
            w.routeKind = 1;
        }
        break;
    }
}

void BogyLungeState(Task* t) {
    EntityData* e = t->entity;
    BogyMotionState& m = M(t);
    BogyFollowHeight(t);
    BogyTurnTowardPlayer(t, 256, 0);
    // Stays huge if no distance is filled in, which counts as far away and lets the lunge end.
    float d = 1e9f;
    BogyPlayerInfo(t, &d, nullptr);
    switch (e->command) {
    case 0:
        m.speedLimit = BogyPlayerSpeed() * 1.7f;
        m.gravity = -0.05f;
        BogyWobbleReset(t);
        BogyMotionSet(t, 16);
        e->flags |= kBogyWaypointMode;
        e->command = 1;
        break;
    case 1: {
        BogySetAccel(t, 0.18f);
        // The target follows the player for as long as the motion plays, and is then replaced by a
        // wall point an eighth of a turn (0x2000) along.
        if (PlayerEntities[0]) m.waypoint = PlayerEntities[0]->pos;
        const float f = BogyMotionFrame(t);
        if (BogyMotionRow(t) == 16 && f > 8.0f && f < 10.0f) {
            SePlayTimed(10, t, 1, 0, 60);
            SeSetVolumeOwned(t, 10, 100);
            VibrationStart(0, 3, 5, 0);
        }
        if (BogyMotionHeld(t)) {
            BogyWallPointAhead(BogyClockwiseOf(t), e->pos, 0x2000, &m.waypoint);
            e->command = 2;
        }
        break;
    }
    case 2:
        BogySetAccel(t, 0.18f);
        if (BogyHorizontalDistance(e->pos, m.waypoint) < 50.0f) {
            m.hAccel = 0.0f;
            e->command = 3;
        }
        break;
    default:
        if (Brake(m, 0.5f)) {
            // Uses the same 100 units as NearCheck. A player still that close gets another lunge
            // from step 0; otherwise the interrupted round goes on.
            if (d > 100.0f) {
                BogyMotionSet(t, 0);
                BogyNextAttack(t);
                return;
            }
            BogyMotionSet(t, 16);
            e->command = 0;
        }
        break;
    }
    BogyHoverSound(t);
}

void BogySpinState(Task* t) {
    EntityData* e = t->entity;
    BogyWork& w = W(t);
    BogyMotionState& m = w.m;
    m.orbit = BogyTangentAngle(t);
    if (e->command == 0) {
        e->counter = 180;
        e->flags |= kBogyWaypointMode;
        m.gravity = -0.05f;
        BogyMotionSetNow(t, 20);
        BogyWallPointAhead(BogyClockwiseOf(t), e->pos, 0x1800, &m.waypoint);
        m.vAccel += 0.1f;
        BogyWobble(t);
        VoicePlayNormal(2186);
        VoicePlayNormal(2187);
        e->command = 1;
    }
    if (e->command == 1) {
        m.hAccel = 0.13f;
        m.velocity.x *= 0.9f;
        m.velocity.z *= 0.9f;
        if (BogyHorizontalDistance(e->pos, m.waypoint) < 5.0f) e->command = 2;
    } else {
        Brake(m, 0.8f);
    }
    BogyTurnToOrbit(t, 256);
    BogyFollowHeight(t);
    // Tested before the timer is lowered, so the value 60 is seen in one frame only, and the
    // closing motion and eyes start once.
    if (e->counter == 60) {
        BogyMotionSet(t, 22);
        for (Task* eye : w.eye) BogyEyesClose(eye);
    }
    // The timer stands first so that it runs every frame; after it reaches 0 the state still waits
    // for motion row 0.
    if (TimerFell(e) && BogyMotionRow(t) == 0) {
        BogyNextAttack(t);
        return;
    }
    BogyHoverSound(t);
    // The scout can break off the spin only from the frame in which the eyes close.
    if (e->counter <= 59) BogyCheckScout(t);
}

void BogySwoopState(Task* t) {
    EntityData* e = t->entity;
    BogyWork& w = W(t);
    BogyMotionState& m = w.m;
    const EntityData* p = PlayerEntities[0];
    if (e->command == 0) {
        Task* ghost = BogyScoutGhost(w.scout);
        if (!ghost) {
            BogySetState(t, kBogyReveal);
            return;
        }
        m.velocity.y = 0.0f;
        m.vAccel = 5.9f;
        m.gravity = -0.08f;
        m.speedLimit = BogyPlayerSpeed() * 1.2f;
        BogyCircle(t);
        const qzVector& g = ghost->entity->pos;
        qzVector target = g;
        if (p) {
            // The target lies between ghost and player: 100 units apart it is 80 from the ghost,
            // 20 apart it is 10. Without a player it stays on the ghost.
            const float k = BogyHorizontalDistance(p->pos, g) < 25.0f ? 0.5f : 0.8f;
            target.x += (p->pos.x - g.x) * k;
            target.z += (p->pos.z - g.z) * k;
        }
        // Only the target's direction from the room's centre counts, since the point is moved out
        // to the wall circle.
        BogyWallPoint(target, &m.waypoint);
        m.waypoint.y = m.centre.y;
        m.facing = BogyRadialAngle(m.waypoint);
        BogyMotionSet(t, 0);
        e->command = 1;
    }
    if (e->command == 1) {
        BogyMoveTurnToPlayer(t, 512);
        BogySetAccel(t, 0.15f);
        // Within 6 units of the floor and falling, the boss is pushed up again by a partly random
        // amount, so the bounces differ.
        if (e->pos.y < -34.0f && m.velocity.y < 0.0f) {
            m.vAccel += 0.8f + Rand01() * 0.5f;
            m.velocity.y = 0.0f;
        }
        if (BogyHorizontalDistance(e->pos, m.waypoint) < 100.0f) e->command = 2;
    } else {
        const bool still = Brake(m, 0.5f);
        BogyMoveTurnToPlayer(t, 1024);
        if (still) {
            m.gravity = -0.05f;
            BogyBob(t, 0.7f, 0.4f);
        } else if (e->pos.y < -34.0f && m.velocity.y < 0.0f) {
            m.vAccel += 0.5f + Rand01() * 0.5f;
            m.velocity.y = 0.0f;
        }
        // The swoop ends only below the hover centre and with the scout idle; until then the boss
        // goes on bobbing in place.
        if (m.centre.y > e->pos.y && BogyScoutIsIdle(w.scout)) {
            BogyNextAttack(t);
            return;
        }
    }
    if (e->pos.y > 0.0f) e->pos.y = 0.0f;
    BogyWobble(t);
    float d = 1e9f;
    if (BogyPlayerInfo(t, &d, nullptr) && d < 100.0f) {
        BogySetState(t, kBogyLunge);
        return;
    }
    BogyHoverSound(t);
    // A swoop that broke into a drift still uses up the drift's time, so the drift resumes with
    // less left.
    if (w.routeKind == 2 && e->counter > 0) --e->counter;
}
