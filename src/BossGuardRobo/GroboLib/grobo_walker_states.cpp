// The state handlers the two walkers run alike: ground turn and both defeats.
#include "src/BossGuardRobo/GroboLib/grobo_walker_states.h"

#include "graphics/motion/motion_ctrl.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"
#include "src/BossGuardRobo/GroboLib/grobo_steps.h"
#include "src/BossGuardRobo/grobo_shared.h"
#include "src/BossGuardRobo/grobo_work.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/world/move.h"

#include <algorithm>

using platform::crt::Rand01;
using namespace grobo_step;

void GroboWalkerCamera(Task* t, const GroboWalkerLook& look) { CameraPointAt(t, look.body->y); }

// Waits until the player is off to the side, walks while turning, lets the walk finish, then
// stands for a count of 40. Sub-state 4 is not left here, so `done` has to move the walker on or
// it will be called again.
void GroboWalkerGroundTurn(Task* t, const GroboWalkerLook& look, void (*done)(Task*)) {
    EntityData& e = E(t);
    switch (SubOf(t)) {
    case 0:
        e.counter = 120;
        Sub(t, 1);
        break;
    case 1: {
        const int a = MoveAngleToPlayer(t, 0) + 0x4000;
        // Within 256 units, about 1.4 degrees either way, the walker stays in this step; the count
        // of 120 starts to run only once it begins to turn.
        if (a < -256 || a > 256) {
            Motion(t, 7);
            Sub(t, 2);
        }
        break;
    }
    case 2:
        Footsteps(t);
        MoveTurnToPlayer(t, 0, 128);
        // The walk ends when the count runs out, whether or not the player is faced by then.
        if (TimerDown(t)) Sub(t, 3);
        break;
    case 3:
        Footsteps(t);
        if (MotionEnded(t) || Boss(t)->motion->current.frame >= Boss(t)->motion->current.end) {
            e.counter = 40;
            Motion(t, 6);
            Sub(t, 4);
        }
        break;
    case 4:
        if (TimerDown(t)) done(t);
        break;
    default:
        break;
    }
    GroboWalkerCamera(t, look);
}

namespace {
// The pod and point of missile i, repeated from the ninth on.
constexpr int kMissilePod[8] = {0, 0, 1, 1, 0, 0, 1, 1};
// Read with the row above, missiles 0 to 7 each get a different pod and point: missile 1 goes to
// pod 0, point 2, and missile 4 to pod 0, point 1. Missile 8 shares the place of missile 0.
constexpr int kMissilePoint[8] = {0, 2, 0, 2, 1, 3, 1, 3};
} // namespace

void GroboWalkerSettle(Task* t, const GroboWalkerLook& look) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    Hover(t);
    Turn(&e.rot.x, 0, 256);
    Turn(&e.rot.z, 0, 256);
    Turn(&e.rot.y, g.targetAngle, 256);
    g.jetScale = 0.8f;
    const qzVector scale = {0.8f, 0.8f, 0.8f};
    look.jets(t, &scale);
    // The fall is braked until it is slower than 0.1, then stopped dead. The walker hangs there
    // until all three angles have arrived, and only then readies its missiles.
    if (m->velocity.y < -0.1f) {
        m->acceleration.y += 0.005f;
    } else {
        m->velocity.y = 0.0f;
        if (At(e.rot.y, g.targetAngle) && At(e.rot.x, 0) && At(e.rot.z, 0)) {
            SePlayAt(11, &e.pos.x, nullptr, 0, 10);
            Motion(t, 5);
            e.flags |= kGroboMissilePosture;
            // The count must fit both the slots the walker hands over and the 8 bits of `shots`;
            // neither is checked here.
            const int count = look.missileCount(t);
            g.shots = static_cast<std::uint8_t>(count);
            const std::span<Task*> slots = look.missiles(t);
            for (int i = 0; i < count; ++i)
                slots[i] = GroboMissileCreate(t, &look.pods[kMissilePod[i % 8]][kMissilePoint[i % 8]], &e.rot,
                                              look.missileSpeed);
            CollisionShapeDisable(t, 8);
            // The flag goes up while the walker is still in the air, so a ground defeat starting
            // from here on already takes its grounded path.
            e.flags |= kGroboOnGround;
            Sub(t, 7);
        }
    }
}

void GroboWalkerTouchDown(Task* t, const GroboWalkerLook& look) {
    EntityData& e = E(t);
    GroboBossWork& g = G(t);
    // From the 0.8 that GroboWalkerSettle leaves, the jets die out in 16 calls.
    g.jetScale = std::max(g.jetScale - 0.05f, 0.0f);
    const qzVector scale = {g.jetScale, g.jetScale, g.jetScale};
    look.jets(t, &scale);
    if (e.pos.y <= 0.0f) {
        e.rot.x = e.rot.z = 0;
        // The sway speeds are cleared along with the angles, or the next sway would carry on with
        // the motion left over from the flight.
        g.sway.pitchSpeed = g.sway.yawSpeed = g.sway.rollSpeed = 0.0f;
        e.pos.y = 0.0f;
        Ring(e.pos, 16, 10.0f, 10.0f, {0.1f, 0.02f, 0.1f});
        GroboQuake(&e.pos);
        if (look.ownRumble) VibrationStart(0, 2, 45, 1);
        SePlayAt(7, &e.pos.x, nullptr, 0, 100);
        SeSetAutoPanOwned(nullptr, 7);
        Sub(t, 8);
    }
}

void GroboWalkerGroundDefeat(Task* t, const GroboWalkerLook& look) {
    EntityData& e = E(t);
    BossWork* b = Boss(t);
    GroboBossWork& g = G(t);
    const qzVector& body = *look.body;
    const int sub = SubOf(t);
    switch (sub) {
    case 0: {
        // The work still points at children deleted here, so the pointers and the missile slots
        // are cleared at once, before anything can follow them.
        TaskDeleteChildren(t);
        g.cockpit = g.lockCursor = g.aimCursor = g.egun = nullptr;
        const std::span<Task*> slots = look.missiles(t);
        std::fill(slots.begin(), slots.end(), nullptr);
        Motion(t, look.fallRow);
        if (look.haltOnGroundDefeat) Move(t)->velocity = Move(t)->acceleration = {0.0f, 0.0f, 0.0f};
        if (e.colli && e.colli->shapes) e.colli->shapes[0].a = 35.0f;
        e.counter = 90;
        Sub(t, 1);
        break;
    }
    case 1: {
        // Counting down from 90, the shakes come at 90, 75, 60 and 45.
        if (look.ownRumble && e.counter > 30 && e.counter % 15 == 0) VibrationStart(0, 1, 25, 1);
        if (e.counter % 5 == 0) {
            // The same number picks the offset and the point it is added to, so each spread
            // belongs to its own part of the body. The three draws are made whichever row is
            // chosen.
            const int k = static_cast<int>(Rand01() * 5.0f);
            const float u0 = Rand01(), u1 = Rand01(), u2 = Rand01();
            const qzVector rows[5] = {{5 - 10 * u0, 5 - 15 * u1, 15 - u2},
                                      {15 - 10 * u0, 15 - 10 * u1, -5 - 10 * u2},
                                      {-5 - 10 * u0, 15 - 10 * u1, -5 - 10 * u2},
                                      {3 - 1.5f * u0, 10 * u1, 0.0f},
                                      {3 - 1.5f * u0, 10 * u1, 0.0f}};
            const qzVector bases[5] = {g.cockpitPosition, body, body, look.arms[1], look.arms[0]};
            Bomb(Plus(bases[k], rows[k]), {0.0f, 0.5f, 0.0f});
        }
        if (TimerDown(t)) {
            // Only a walker on the ground changes to the collapse row. It starts at speed zero,
            // and g.counter, cleared here, becomes its playing speed in the next step.
            if (e.flags & kGroboOnGround) {
                Motion(t, look.collapseRow);
                b->motion->current.speed = 0.0f;
                g.counter = 0.0f;
            }
            e.counter = 240;
            Sub(t, 2);
        }
        break;
    }
    case 2: {
        if (b->motion->index == look.collapseRow && b->motion->current.frame >= look.collapseSoundFrame) {
            SePlayTimed(16, t, 1, 0, 50);
            SeSetVolumeOwned(t, 16, 127);
        }
        // The collapse gathers speed by 0.006 a call and reaches full speed after about 167 calls,
        // within the 240 this step lasts.
        g.counter = std::min(g.counter + 0.006f, 1.0f);
        if (b->motion->index == look.collapseRow) b->motion->current.speed = g.counter;
        if (e.counter % 3 == 0) {
            const int k = static_cast<int>(Rand01() * 5.0f);
            const float u0 = Rand01(), u1 = Rand01(), u2 = Rand01();
            const qzVector rows[5] = {{5 * u0 - 20, 6 - 10 * u1, 4 - 2 * u2},
                                      {-5 - 10 * u0, 15 - 10 * u1, 15 - 10 * u2},
                                      {-5 - 10 * u0, 15 - 10 * u1, -5 - 10 * u2},
                                      {3 - 1.5f * u0, 10 * u1, 5 + 5 * u2},
                                      {3 - 1.5f * u0, 5 * u1, 5 + 5 * u2}};
            const qzVector bases[5] = {body, body, body, look.arms[1], look.arms[0]};
            qzMatrix turn;
            qzMtxTranslationMake(&turn, 0.0f, 0.0f, 0.0f);
            // Unlike in the step before, the offsets are turned with the body's heading, so the
            // blasts stay on the same side of it however it stands.
            qzMtxRotY(&turn, e.rot.y + 0x4000);
            Bomb(Plus(bases[k], qzMtxApply(turn, rows[k], false)), {0.0f, 0.5f, 0.0f});
            SmallDust(t, body);
        }
        if (TimerDown(t)) {
            Cleared();
            Sub(t, 3);
        }
        break;
    }
    case 3: {
        // The count now runs upward from zero and serves only to space out the dust.
        ++e.counter;
        const qzVector at = {0.0f, e.pos.y, 40.0f};
        if (GroboPlaceForResult(t, &at)) e.rot.y = 0xA000;
        if (e.counter % 5 == 0) LargeDust(t);
        break;
    }
    default:
        break;
    }
    // A walker beaten before it came down gets an upward push of 0.0497 a call and keeps its jets
    // burning, in whichever step it is.
    if (!(e.flags & kGroboOnGround)) {
        Phases(t, 0x420, 0x500, 0x600);
        Move(t)->acceleration.y += 0.05f - 0.0003f;
        look.jets(t, nullptr);
    }
    // `sub` was read on entry, so the call that moves to the next step still counts as the step it
    // came from.
    if (sub <= 2) DefeatNoise(t, !look.ownRumble && sub <= 1);
    BothTurretsRest(t);
    GroboWalkerCamera(t, look);
}

void GroboWalkerAirDefeat(Task* t, const GroboWalkerLook& look) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    GroboBossWork& g = G(t);
    const qzVector& body = *look.body;
    const int sub = SubOf(t);
    switch (sub) {
    case 0: {
        m->velocity = m->acceleration = {0.0f, 0.0f, 0.0f};
        // The flag marks in the next step that the nose has reached its angle. Left set from an
        // earlier use, it would skip that turn.
        e.flags &= ~kGroboSecondHalf;
        if (e.colli && e.colli->shapes) e.colli->shapes[0].a = 30.0f;
        TaskDeleteChildren(t);
        g.cockpit = g.lockCursor = g.aimCursor = g.egun = nullptr;
        const std::span<Task*> slots = look.missiles(t);
        std::fill(slots.begin(), slots.end(), nullptr);
        e.counter = 240;
        Sub(t, 1);
        break;
    }
    case 1: {
        // The nose turns to its angle first, then the body settles level.
        if (!(e.flags & kGroboSecondHalf) && AngleTurnToward(&e.rot.x, look.airNoseAngle, 256))
            e.flags |= kGroboSecondHalf;
        Turn(&e.rot.z, 0, 256);
        // The extra sinking starts once 30 of the 240 counts have passed.
        if (e.counter < 210) m->acceleration.y -= 0.0125f;
        if (look.tipWhenLow && body.y < 20.0f) Turn(&e.rot.x, -0x1000, 128);
        // Over the last counts the wobble phases are led back to rest rather than stopped short.
        if (e.counter < 30) PhasesToRest(t, 128);
        else Phases(t, 0x420, 0x500, 0x600);
        if (e.counter == 0) {
            Cleared();
            Sub(t, 2);
        } else {
            --e.counter;
        }
        break;
    }
    case 2: {
        ++e.counter;
        const qzVector at = {0.0f, e.pos.y, 40.0f};
        if (GroboPlaceForResult(t, &at)) e.rot.y = 0xA000;
        break;
    }
    default:
        break;
    }
    if (e.counter % 5 == 0) {
        // The sub-state is read afresh here, so on the call that finishes the defeat the blasts
        // have already ended, although the noise below still runs once more.
        if (SubOf(t) != 2) {
            const qzVector r = {10 - 20 * Rand01(), 10 - 20 * Rand01(), 10 - 20 * Rand01()};
            Bomb(Plus(body, r), {0.0f, 1.0f, 0.0f});
        }
        SmallDust(t, body);
    }
    Hover(t);
    if (sub <= 1) DefeatNoise(t, !(e.flags & kGroboOnGround));
    BothTurretsRest(t);
    // The body point is what must stay at 11.5, but only the position can be moved, so it is
    // raised by the gap: a body at 10 and a position at 3 give a position of 4.5.
    if (body.y < 11.5f && m->velocity.y < 0.0f) {
        e.pos.y = e.pos.y - body.y + 11.5f;
        m->velocity.y = 0.0f;
        // The flag limits the ring, quake, thud and shake to the first touch, while the height
        // above is corrected on each later one.
        if (!(e.flags & kGroboOnGround)) {
            Ring({e.pos.x, 0.0f, e.pos.z}, 16, 10.0f, 15.0f, {0.1f, 0.02f, 0.1f});
            e.flags |= kGroboOnGround;
            GroboQuake(&e.pos);
            SePlayTimed(15, t, 1, 0, 120);
            SeSetVolumeOwned(t, 15, 120);
            VibrationStart(0, 4, 45, 2);
        }
    }
    GroboWalkerCamera(t, look);
}
