// The state handlers of the two walkers' flying half: intro, take-off,
// strafing passes, turn back, landing, missile volleys, ground turn and hits.
#include "src/BossGuardRobo/GroboLib/grobo_flight_states.h"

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
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/world/move.h"

#include <algorithm>
#include <cmath>

using platform::crt::Rand01;
using namespace grobo_step;

namespace {

// Drives the flying half of both walkers as states, each called once per frame and stepping
// through its own numbered sub-states. The round goes from take-off through strafing passes and
// turns back to landing, missile volleys, a ground turn and take-off again; a ground hit leads
// back to take-off as well. What differs between the robots comes from GroboFlightLook as figures,
// switches and callbacks. State that spans several functions, such as passes, shots, jet scale and
// flags, lives in the boss work and the entity.
void Jets(Task* t, const GroboFlightLook& look) { look.walker->jets(t, nullptr); }

void Fly(Task* t, const GroboFlightLook& look, const GroboFlightPace& pace) {
    Thrust(t, pace.thrust, pace.friction);
    look.sway(t, pace.sway);
}

} // namespace

// --- The intro ---

void GroboFlightIntro(Task* t, const GroboFlightLook& look) {
    EntityData& e = E(t);
    BossWork* b = Boss(t);
    GroboBossWork& g = G(t);
    // Refreshed before the switch on every frame, because the camera records keep a pointer to
    // this point.
    b->point = {e.pos.x, e.pos.y + *look.introHeight, e.pos.z};
    switch (SubOf(t)) {
    case 0: {
        const CameraBossInitRecord r = {0.6666f, e.rot.y + 0xA000, &b->point, 100.0f, 60.0f, 0x471C};
        CameraPushBossInit(&r, 0);
        look.introStart(t);
        e.flags |= kGroboOnGround;
        g.gauge = BossPowerGuageCreate(nullptr, &b->power);
        const qzVector titleAt = {370.0f, look.titleY, -1.5f};
        g.title = GroboTitleCreate(t, &titleAt, look.kind);
        e.counter = 450;
        GroboAdxCreate(look.kind, &b->power);
        Sub(t, 1);
        break;
    }
    case 1:
        if (TimerDown(t)) {
            // The intro's camera level has to go first, so that the adjustment applies to the
            // level beneath it, now on top.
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
            // Stays set until GroboFlightTakeOff has lifted the walker above height 5.
            e.flags |= look.risingFlag;
            GroboGo(t, kGroboFlightTakeOff, false);
        }
        break;
    default:
        break;
    }
    // The counter runs down from 450, so the hum begins about 30 frames in and stops 115 before
    // the end.
    if (look.introHum && e.counter > 115 && e.counter < 420) SePlayRepeat19(t, 115);
}

// --- The take-off ---

void GroboFlightTakeOff(Task* t, const GroboFlightLook& look) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    switch (SubOf(t)) {
    case 0:
        m->targetPoint.y = 40.0f;
        m->targetPoint.z = 0.0f;
        // Sway phases and jet scale are left over from the last flight and start again from zero.
        std::fill(std::begin(g.sway.phase), std::end(g.sway.phase), 0);
        g.jetScale = 0.0f;
        g.counter = 0.0f;
        CollisionShapeEnable(t, 8);
        GroboEngineSoundStart(t);
        Motion(t, 0);
        Sub(t, 1);
        break;
    case 1:
        // Full size after 30 frames.
        g.jetScale = std::min(g.jetScale + 0.05f, 1.5f);
        {
            const qzVector scale = {g.jetScale, g.jetScale, g.jetScale};
            look.walker->jets(t, &scale);
        }
        if (MotionEnded(t)) {
            m->acceleration.y = 0.8f;
            // Acts on the whine started in sub-state 0, turning it from rising to fading as the
            // walker leaves the ground.
            GroboEngineSoundRise();
            Motion(t, 1);
            Ring(e.pos, 8, 5.0f, 10.0f, {0.2f, 0.05f, 0.2f});
            // Invulnerable here means the take-off follows a hit, so the normal shapes have to be
            // put back.
            if (e.flags & kGroboInvulnerable) look.shapesNormal(t);
            g.counter = 1.0f;
            Sub(t, 2);
        }
        break;
    case 2:
    // The two climbing sub-states share the entry motion's end, which may fall in either one; that
    // moment clears the ground flag and so lets Hover begin.
    case 3:
        if (SubOf(t) == 2) {
            // By this line alone the push falls from 0.8 and turns negative after about 60 frames,
            // once the steady 0.002 outweighs what is left. That brings the climb to the end
            // tested below.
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
            Jets(t, look);
            // climbEndsAtRest decides whether a speed of exactly zero already ends the climb or
            // the walker must be sinking.
            if (look.climbEndsAtRest ? m->velocity.y <= 0.0f : m->velocity.y < 0.0f) Sub(t, 3);
            break;
        }
        MoveTurnToPlayer(t, 0, 64);
        Jets(t, look);
        if (ClimbToTen(t)) {
            e.counter = 30;
            Sub(t, 4);
        }
        break;
    case 4:
        Phases(t);
        // A slight drift towards the middle; x = 0 counts as the left side and drifts right.
        m->velocity.x = e.pos.x > 0.0f ? -0.01f : 0.01f;
        Jets(t, look);
        if (MotionEnded(t)) {
            Motion(t, 3);
            look.airborne(t);
            // Cleared after the callback, so the first pass after a take-off is flown without the
            // gun. GroboFlightTurnBack sets it for later ones.
            e.flags &= ~kGroboFiringPass;
        }
        break;
    default:
        break;
    }
    // After the sub-state: the climb's settling clears the acceleration and
    // the hover then holds the height.
    if (!(e.flags & kGroboOnGround)) Hover(t);
    if ((e.flags & look.risingFlag) && e.pos.y > 5.0f) e.flags &= ~look.risingFlag;
    TakeOffDust(t);
    GroboWalkerCamera(t, *look.walker);
}

// --- The strafing pass ---

void GroboFlightStrafe(Task* t, const GroboFlightLook& look) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    // Read once per call; it selects the cursor, the turret aiming and the flight pace together.
    const bool firing = (e.flags & kGroboFiringPass) != 0;
    const qzVector p = PlayerPos();
    switch (SubOf(t)) {
    case 0:
        if (firing) {
            const GroboCursorParams params = {40.0f, 32, {0, 0x1400, 0x1800}, {0, -0x1400, -0xC00}, look.muzzle};
            g.aimCursor = GroboCursorCreate(&params, t);
            if (g.aimCursor) {
                // The burst gets the address of the cursor's position, so its aim moves with the
                // cursor.
                const GroboGunFireBurstParams burst = {look.muzzle, &g.aimCursor->entity->pos, m};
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
        // Follows the player in x but keeps z within passZ, even if the player stands further out.
        Target(t, p.x, std::clamp(p.z, -look.passZ, look.passZ));
        // The chase ends close to the player in x, or past an edge while still flying outward. The
        // sign of the velocity keeps a walker coming in from beyond the edge from ending it at
        // once.
        if (std::fabs(p.x - e.pos.x) < look.passNear || (m->velocity.x > 0.0f && e.pos.x > look.passEdge) ||
            (m->velocity.x < 0.0f && e.pos.x < -look.passEdge)) {
            m->targetPoint.z = 0.0f;
            Sub(t, 2);
        }
        break;
    case 2: {
        const bool plus = m->velocity.x > 0.0f;
        // From here on the pass runs straight out on the side it is already flying to.
        m->targetPoint.x = plus ? look.passTarget : -look.passTarget;
        const bool behind = plus ? p.x < e.pos.x : p.x > e.pos.x;
        // Once the walker has flown past the player, the cursor stops tracking.
        if (firing && behind && g.aimCursor) {
            g.aimCursor->entity->action = kGroboCursorRest;
            g.aimCursor->entity->command = 0;
        }
        if (plus ? e.pos.x > look.passOut : e.pos.x < -look.passOut) {
            if (firing && g.aimCursor) {
                Delete(g.aimCursor);
                if (g.turret[0]) GroboGunSnapRest(g.turret[0]);
            }
            // Counted when a pass is complete, and kept from going below zero.
            if (g.passes > 0) --g.passes;
            GroboGo(t, kGroboFlightTurnBack, false);
        }
        break;
    }
    default:
        break;
    }
    // The turret copies the cursor's angles, with z raised by 0x1000.
    if (firing && g.aimCursor && g.turret[0]) {
        const qzAngle3& r = g.aimCursor->entity->rot;
        const qzAngle3 angles = {r.x, r.y, r.z + 0x1000};
        GroboGunSetAngles(g.turret[0], &angles);
    }
    Fly(t, look, firing ? look.firing : look.plain);
    Hover(t);
    Jets(t, look);
    const float dx = p.x - e.pos.x, dz = p.z - e.pos.z;
    const bool grounded = Player() && (Player()->flags & 0x1);
    // Height is ignored, and the limit is strict: dx = 60 and dz = 80 make exactly 100, which is
    // not close.
    SetCloseFlag(std::sqrt(dx * dx + dz * dz) < 100.0f && grounded ? 1 : 0);
    GroboWalkerCamera(t, *look.walker);
}

// --- The turn back ---

float GroboFlightTurnZ(const GroboFlightLook& look, float bz, float pz) {
    // When the boss is beyond turnEdge and the player is further out on the same side, it heads
    // for a fraction of its own z instead of being drawn outward. With turnEdge at 50, say, a boss
    // at 60 and a player at 80 give turnInward * 60. Otherwise the player's z is taken, limited to
    // turnZ.
    if ((bz > look.turnEdge && bz < pz) || (bz < -look.turnEdge && bz > pz)) return look.turnInward * bz;
    return std::clamp(pz, -look.turnZ, look.turnZ);
}

void GroboFlightTurnBack(Task* t, const GroboFlightLook& look) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    const qzVector p = PlayerPos();
    switch (SubOf(t)) {
    case 0: {
        m->targetPoint.x = p.x;
        // With no passes left, turnCentreLast steers to z = 0, the line the landing aims for.
        m->targetPoint.z = g.passes > 0 || !look.turnCentreLast ? GroboFlightTurnZ(look, e.pos.z, p.z) : 0.0f;
        // Sub-state 1 waits until the flight has turned inward, and is skipped if it already has.
        Sub(t, TowardMiddle(t) ? 2 : 1);
        break;
    }
    case 1:
        if (TowardMiddle(t)) Sub(t, 2);
        break;
    case 2:
        if (std::fabs(e.pos.x) < look.turnX) {
            // Entering a strafe with passes at 2, the first ends at 1 and leads to a firing pass,
            // which ends at 0 and leads to the landing.
            if (g.passes > 0) {
                e.flags |= kGroboFiringPass;
                GroboGo(t, kGroboFlightStrafe, false);
            } else {
                GroboGo(t, kGroboFlightLand, false);
            }
        }
        break;
    default:
        break;
    }
    Fly(t, look, look.turn);
    Hover(t);
    Jets(t, look);
    GroboWalkerCamera(t, *look.walker);
}

// --- The landing ---

void GroboFlightLand(Task* t, const GroboFlightLook& look) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    switch (SubOf(t)) {
    case 0:
        Target(t, 0.0f, 0.0f);
        e.flags &= ~kGroboSecondHalf;
        Sub(t, 1);
        // Falls through so that the approach thrust already works in the frame that sets the
        // target.
        [[fallthrough]];
    case 1:
        Thrust(t, look.landThrust, 0.93f);
        Hover(t);
        Jets(t, look);
        look.sway(t, look.landSway);
        if (std::fabs(e.pos.x) < look.landOpenX) {
            // The strafing pass switched this shape off; it comes back for the landing.
            CollisionShapeEnable(t, 7);
            Sub(t, 2);
        }
        break;
    case 2:
        // Second braking stage, with its own thrust and friction until landSlowX is reached.
        Thrust(t, 0.07f, 0.96f);
        Phases(t);
        Hover(t);
        Jets(t, look);
        look.sway(t, look.landSway);
        if (std::fabs(e.pos.x) < look.landSlowX) {
            m->acceleration.x = m->acceleration.z = 0.0f;
            // The heading is fixed now, so the walker turns to where the player was at this
            // moment, not to where they go next.
            g.targetAngle = MoveAngleToPlayer(t, 0);
            // The goal for PitchDip in the next sub-state, 1024 below the present pitch.
            g.pitchTarget = e.rot.x - 1024;
            e.flags &= ~kGroboSecondHalf;
            Sub(t, 3);
        }
        break;
    case 3:
        Phases(t);
        Damp(m);
        if (PitchDip(t, look.dipStep)) {
            Motion(t, 4);
            e.counter = look.landHold;
            Sub(t, 4);
        }
        Hover(t);
        Jets(t, look);
        break;
    case 4:
        if (look.landHoldLevels) Phases(t);
        Turn(&e.rot.y, g.targetAngle, 128);
        Turn(&e.rot.z, 0, 128);
        if (look.landHoldLevels) Turn(&e.rot.x, 0, 128);
        m->acceleration.y += look.landHoldLift;
        Jets(t, look);
        // The result is ignored because the count carries on through sub-state 5: landLowerAt
        // splits landHold into a lifting part and a lowering part.
        TimerDown(t);
        if (e.counter < look.landLowerAt) Sub(t, 5);
        break;
    case 5:
        m->acceleration.y -= 0.0015f;
        PhasesToRest(t, 128);
        Turn(&e.rot.x, 0, 256);
        Turn(&e.rot.z, 0, 256);
        Turn(&e.rot.y, g.targetAngle, 256);
        Hover(t);
        Jets(t, look);
        if (TimerDown(t)) Sub(t, 6);
        break;
    // Nothing in this function moves on from 6 or 7, so the two walker helpers must set the next
    // sub-state themselves.
    case 6:
        GroboWalkerSettle(t, *look.walker);
        break;
    case 7:
        GroboWalkerTouchDown(t, *look.walker);
        break;
    case 8:
        if (MotionEnded(t)) GroboGo(t, kGroboFlightMissileVolleys, false);
        break;
    default:
        break;
    }
    GroboWalkerCamera(t, *look.walker);
}

// --- The missile volleys ---

void GroboFlightMissileVolleys(Task* t, const GroboFlightLook& look) {
    EntityData& e = E(t);
    GroboBossWork& g = G(t);
    switch (SubOf(t)) {
    case 0:
    case 1:
        // A count of 1 lets the first shot go in this same frame by way of the fall-through.
        e.counter = 1;
        Sub(t, 2);
        [[fallthrough]];
    case 2:
        if (TimerDown(t)) {
            if (g.shots > 0) {
                // Missiles are taken from the highest slot down, so shots is both the number left
                // and one past the next slot.
                Task*& missile = look.walker->missiles(t)[g.shots - 1];
                const qzVector p = PlayerPos();
                const int toPlayer = MoveAngleToPlayer(t, 0);
                // Up to 2048 either way at random, plus the boss's angle off the player. The
                // 16-bit cast wraps that difference to the short way round: 61440 becomes -4096.
                const auto bend = static_cast<std::int32_t>(2048.0f - Rand01() * 4096.0f) +
                                  static_cast<std::int16_t>(e.rot.y - toPlayer);
                if (missile) GroboMissileFire(missile, p.x, p.y, p.z, bend, look.missileSpeed);
                // An emptied slot marks the missile as fired, which keeps DeleteUnfiredMissiles
                // from removing one in flight.
                missile = nullptr;
                --g.shots;
            }
            // Pauses whenever the number left is a multiple of four. Ten missiles go as 2, 4 and
            // 4; entering with none goes straight to the pause and then ends.
            if (g.shots % 4 == 0) {
                e.counter = look.volleyGap;
                Sub(t, 3);
            } else {
                e.counter = look.shotGap;
            }
        }
        break;
    case 3:
        if (TimerDown(t)) {
            if (g.shots == 0) {
                SePlayAt(11, &e.pos.x, nullptr, 0, 10);
                Motion(t, 10);
                e.flags &= ~kGroboMissilePosture;
                e.counter = look.volleyEnd;
                Sub(t, 4);
            } else {
                Sub(t, 1);
            }
        }
        break;
    case 4:
        if (TimerDown(t)) {
            if (look.volleyDropsUnfired) DeleteUnfiredMissiles(look.walker->missiles(t));
            GroboGo(t, kGroboFlightGroundTurn, false);
        }
        break;
    default:
        break;
    }
    GroboWalkerCamera(t, *look.walker);
}

void GroboFlightGroundTurn(Task* t, const GroboFlightLook& look) {
    // The ground turn is shared walker code; the function passed in is its way out, here back to
    // take-off.
    GroboWalkerGroundTurn(t, *look.walker, [](Task* task) { GroboGo(task, kGroboFlightTakeOff, false); });
}

// --- The hits ---

void GroboFlightGroundHit(Task* t, const GroboFlightLook& look) {
    EntityData& e = E(t);
    GroboBossWork& g = G(t);
    // A negative index means this robot has no turret to bring to rest.
    GroboGun* const turret = look.hitRestTurret >= 0 ? g.turret[look.hitRestTurret] : nullptr;
    switch (SubOf(t)) {
    case 0:
        Motion(t, (e.flags & kGroboMissilePosture) ? look.groundHitPostureRow : look.groundHitRow);
        e.flags |= kGroboInvulnerable;
        e.index = 0;
        e.counter = 60;
        SoundLoud(0, nullptr, 120);
        if (!look.hitRumbleRepeats) VibrationStart(0, 1, 25, 1);
        // Deleting the whine runs its destructor, which clears the global. Otherwise the take-off
        // after the hit could find the old task and start no new whine.
        if (GroboEngineSound) TaskSetDeleted(GroboEngineSound);
        Sub(t, 1);
        break;
    case 1:
        // The repeated rumble follows the stage's frame count, so its first pulse need not fall on
        // the frame of the hit.
        if (look.hitRumbleRepeats && StageFrameCounter % 25 == 0) VibrationStart(0, 1, 25, 1);
        // TimerDown is reached only when the motion has ended, so the 60 frames are counted after
        // it and not alongside.
        if (MotionEnded(t) && TimerDown(t)) {
            if (e.flags & kGroboMissilePosture) {
                // Leaving the missile posture takes a motion of its own and gets 30 frames;
                // otherwise the next sub-state moves on at once.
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
        if (turret) GroboGunRest(turret);
        if (TimerDown(t)) {
            // The volleys were cut short, so missiles still in their slots are cleared before the
            // next flight.
            DeleteUnfiredMissiles(look.walker->missiles(t));
            if (turret) GroboGunSnapRest(turret);
            GroboGo(t, kGroboFlightTakeOff, true);
        }
        break;
    default:
        break;
    }
    GroboWalkerCamera(t, *look.walker);
}

void GroboFlightAirKnock(Task* t, const GroboFlightLook& look) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    // The flying row 3 stays where the walker keeps it.
    const auto knockRow = [&] {
        if (!look.airHitKeepsFlyingRow || Boss(t)->motion->index != 3) Motion(t, look.airHitRow);
    };
    switch (SubOf(t)) {
    case 0: {
        // The side comes from the direction of flight or, with no x speed, from the position: at
        // or left of the middle counts as plus. Sub-state 2 uses the flag to choose the side to
        // fly out to, since the velocity is reversed just below.
        const bool plus = m->velocity.x != 0.0f ? m->velocity.x > 0.0f : e.pos.x <= 0.0f;
        if (plus) e.flags |= kGroboKnockPlusX;
        else e.flags &= ~kGroboKnockPlusX;
        qzVector v = m->velocity;
        const float length = qzVecLength(&v);
        if (length > 1.0f) qzVecNormalize(&v);
        // Thrown back against the flight, at a horizontal speed of at most about 1: (3, 0, 4)
        // becomes (-0.6, -0.03, -0.8). Slower flight keeps its speed, and below 0.01 there is no
        // clear direction, so it only drops.
        m->velocity = length > 0.01f ? qzVector{-v.x, -0.03f, -v.z} : qzVector{0.0f, -0.03f, 0.0f};
        knockRow();
        look.airHitDrop(t);
        SoundLoud(0, nullptr, 120);
        VibrationStart(0, 1, 25, 1);
        e.flags |= kGroboInvulnerable;
        e.counter = 120;
        Sub(t, 1);
        break;
    }
    case 1:
        Phases(t, 0x420, 0x500, 0x600);
        // About 9 percent of the sideways speed is left after the 120 frames.
        m->velocity = {m->velocity.x * 0.98f, m->velocity.y * 0.98f, m->velocity.z * 0.98f};
        {
            const qzVector half = {0.5f, 0.5f, 0.5f};
            look.walker->jets(t, &half);
        }
        if (m->velocity.y < 0.005f) m->velocity.y = 0.0f;
        Turn(&e.rot.x, 0, 128);
        Turn(&e.rot.z, 0, 128);
        if (look.airHitTurrets) look.airHitTurrets(t);
        // Tested before the decrement, so 120 frames of drifting pass and the next one stops the
        // walker and starts the climb.
        if (e.counter == 0) {
            m->velocity = {0.0f, 0.0f, 0.0f};
            m->acceleration.y = 0.5f;
            if (look.airHitKeepsFlyingRow) knockRow();
            Sub(t, 2);
        } else {
            --e.counter;
        }
        break;
    case 2:
        Phases(t, 0x300, 0x370, 0x400);
        Jets(t, look);
        if (ClimbToTen(t)) {
            Target(t, (e.flags & kGroboKnockPlusX) ? look.passTarget : -look.passTarget, 0.0f);
            look.shapesNormal(t);
            // Must follow shapesNormal, so that shape 7 ends up off, as it is during a strafing
            // pass, whatever that callback sets.
            CollisionShapeDisable(t, 7);
            Sub(t, 3);
        }
        break;
    default:
        break;
    }
}
