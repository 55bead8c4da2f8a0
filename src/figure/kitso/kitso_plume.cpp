// What sets the fox apart: flight with its propeller loop and acceleration,
// the body's tilt in flight, the swipe's plume points, the damaging shapes
// those moves switch on, and the per-frame control of the two plume
// deformers (waving, propeller, swipe, settling).
#include "src/figure/kitso/kitso.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/effect/model_deformer.h"
#include "src/figure/figure_draw.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"

#include <algorithm>
#include <cmath>

namespace {

// Drives the fox's flight and swipe and the two plumes that go with them. The start functions only
// set action 59 or 60; the routines run afterwards read that action and shape acceleration, tilt,
// collision shapes and plume modes from it. KitsoFlightAccel leaves the acceleration that
// KitsoFlightTilt reads, and KitsoUpdateBodyShape leaves the plume points that
// KitsoUpdateAttackShapes copies, so each pair has to run in that order. KitsoPlumeControl ends by
// storing position and yaw, from which the next call measures his movement.
KitsoWork* Family(PlayerWork* work) { return reinterpret_cast<KitsoWork*>(work); }
int Index(const PlayerWork* work) { return work->playerIndex & 7; }
// Reads the low 16 bits as a signed angle, so a turn across the wrap stays small: yaw 0x0100 after
// 0xFF00 gives 0x0200, not -0xFE00.
std::int32_t Signed16(std::int32_t a) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(a)); }
// An angle moved toward a target by at most `step` (16-bit wrap).
std::int32_t Toward(std::int32_t current, std::int32_t target, int step) { return AngleApproach(target, step, current); }
// A plain integer moved toward a target by at most `step`.
std::int32_t StepTo(std::int32_t current, std::int32_t target, std::int32_t step) {
    if (current < target) return std::min(current + step, target);
    return std::max(current - step, target);
}
float HeightAboveFloor(const EntityData* e, const PlayerWork* work) { return e->pos.y - work->footProbe.floorHeight; }

void SetDrive(ModelDeformer* d, float x, float y, float z) {
    d->drive[0] = x;
    d->drive[1] = y;
    d->drive[2] = z;
}

// The chain's tip height: a plume that has sagged below 8 is given a kick
// when he lands.
float TipHeight(const ModelDeformer* d) { return d->chainPoints[kDeformerChainJoints - 1][1]; }

bool WavesByItself(int action) {
    switch (action) {
    case 0: case 11: case 14: case 19: case 20: case 21: case 22: case 23: case 24: case 32: case 34: case 35:
    case 39: case 43:
        return true;
    default:
        return false;
    }
}

// Standing still, a plume draws a fresh step every frame and swings on its
// own phase; the second slows while the two swing close together.
void WaveAlone(ModelDeformer* d, const ModelDeformer* other) {
    if (--d->phase <= 0) {
        d->phase = 0;
        const float r = static_cast<float>(platform::crt::Rand()) / 32768.0f;
        // Gives a step of 448 to 575 for a random value below 32768. At 512 a full swing takes 128
        // calls.
        d->phaseStep = 448 + static_cast<std::int32_t>(r * 128.0f);
    }
    // Closer than 0x6000, three eighths of a turn, the step loses 2 percent, such as 500 to 490.
    // This lets the two swings drift apart.
    if (other && AngleDiffAbs(d->frequency, other->frequency) < 0x6000)
        d->phaseStep = static_cast<std::int32_t>(static_cast<float>(d->phaseStep) * 0.98f);
    // Despite its name this field is the running angle given to the sine, and the step is added to
    // it on each call.
    d->frequency += d->phaseStep;
    d->drive[1] = -0.08f * qzSinAng(d->frequency);
}

void Waving(EntityData* e, KitsoWork* f) {
    ModelDeformer* plumes[2] = {f->plume1, f->plume2};
    qzVector d = {e->pos.x - f->previousPosition.x, e->pos.y - f->previousPosition.y,
                  e->pos.z - f->previousPosition.z};
    // The movement is turned into his own frame, so the plumes trail the same way whichever way he
    // faces.
    PlayerVecToLocal(&d, e);
    const std::int32_t turn = Signed16(e->rot.y - f->previousYaw);
    const bool alone = WavesByItself(e->action) && qzVecLength(&d) < 0.01f;
    for (int i = 0; i < 2; ++i) {
        SetDrive(plumes[i], d.x, d.y, d.z);
        plumes[i]->driveYaw = turn;
        // The first plume has already moved on in this call when the second compares itself with
        // it.
        if (alone) WaveAlone(plumes[i], i == 1 ? plumes[0] : nullptr);
    }
    const bool ground = (e->flags & 0x3) != 0;
    for (ModelDeformer* p : plumes) {
        // The mode is tested before it is set, so the push of 10 comes only on the first ground
        // call. Plumes that have just settled into mode 6 on the ground get it too.
        if (ground && p->mode != 7) SetDrive(p, 10.0f, 0.0f, 0.0f);
        p->mode = ground ? 7 : 6;
    }
    const int row = f->head.motion.currentEntry;
    // Comes last and so replaces any drive set above, including the landing push.
    if (row == 1 || row == 16 || row == 17)
        for (ModelDeformer* p : plumes)
            if (TipHeight(p) < 8.0f) SetDrive(p, 2.0f, 0.4f, 0.0f);
}

void SetAngles(KitsoWork* f, std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2, int step) {
    qzObject* c1 = f->plume1->copy;
    qzObject* c2 = f->plume2->copy;
    if (c1) {
        c1->ang[0] = Toward(c1->ang[0], x1, step);
        c1->ang[1] = Toward(c1->ang[1], y1, step);
    }
    if (c2) {
        c2->ang[0] = Toward(c2->ang[0], x2, step);
        c2->ang[1] = Toward(c2->ang[1], y2, step);
    }
}

// The mask keeps the angle in 0 to 0xFFFF, which the settling test against exactly 0 relies on.
void SpinOn(KitsoWork* f) { f->plumeSpinAngle = (f->plumeSpinAngle + f->plumeSpinSpeed) & 0xFFFF; }

} // namespace

void KitsoStartFlight(EntityData* entity, PlayerWork* work) {
    // Flight starts without the vertical speed of the jump or fall before it.
    work->speed.y = 0.0f;
    entity->action = 59;
    entity->flags &= static_cast<std::uint16_t>(~0x2500);
    work->motion.requestedEntry = 90;
    VoicePlay(2, 1629);
}

void KitsoStartSwipe(EntityData* entity, PlayerWork* work) {
    entity->action = 60;
    work->motion.requestedEntry = 94;
    work->motion.nextEntry = 0;
    SePlay(0x200A);
    VoicePlay(2, 1733);
}

void KitsoFlightAccel(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    KitsoWork* f = Family(work);
    // The flag makes the loop start once instead of on each call. This stands before the control
    // test, so the sound starts even when he cannot be steered.
    if (!f->flightSoundOn) {
        const float at[3] = {e->pos.x, e->pos.y, e->pos.z};
        SePlayLoopAt(0x2009, e, at, 60);
        f->flightSoundOn = 1;
    }
    // Leaves the acceleration of the previous step as it was.
    if (e->flags & kPlayerNoControl) return;
    const PlayerPhysics& p = work->physics;
    qzVector force = {move->force.x + GravityDirection.x * p.weight, move->force.y + GravityDirection.y * p.weight,
                      move->force.z + GravityDirection.z * p.weight};
    const float v = work->speed.y;
    const float h = HeightAboveFloor(e, work);
    // Slows a fall near the floor, more softly the higher he is. At height 30 and speed -5 the
    // push is (-3 + 5) * 0.25 = 0.5; at height 10 and speed -2 it is 1.7 * 0.25 = 0.425.
    if (v < -3.0f && h >= 25.0f && h < 50.0f) force.y += (-3.0f - v) * 0.25f;
    else if (v < -0.3f && h > 0.0f && h < 25.0f) force.y += (-0.3f - v) * 0.25f;
    const int n = Index(work);
    // A held button wipes gravity and the cushion together, so he keeps his height. It must act
    // before the force is turned into his own frame, while y is still the world's vertical.
    if (ButtonAHeld[n] || ButtonBXHeld[n]) force.y = 0.0f;
    else if (v < -2.0f) force.y += (-2.0f - v) * 0.1f;
    PlayerVecToLocal(&force, e);
    // Drag is added, not subtracted, so these factors slow him only when they are negative.
    force.x += p.airDrag * work->speed.x;
    force.y += p.verticalDrag * work->speed.y;
    force.z += p.sideDrag * work->speed.z;
    float thrust = 0.0f;
    std::int32_t angle = 0;
    float magnitude = 0.0f;
    if (!PlayerGetInputAngle(e, work, &angle, &magnitude)) {
        move->wantedRotation.y = e->rot.y;
    } else {
        const int off = AngleDiffAbs(angle, e->rot.y);
        // Stick pulled more than 0x6000 (135 degrees) away at speed: he brakes, and the wanted yaw
        // stays as it was instead of swinging round.
        if (work->speed.x > p.jogSpeed && off > 0x6000) {
            thrust = p.airBrake * magnitude;
        } else {
            move->wantedRotation.y = angle;
            // Thrust comes only within 0x1000 (22.5 degrees) of the stick. A magnitude of 1 at
            // 0x0800 off gives 0.044; at 0x2000 off he only turns.
            thrust = off <= 0x1000 ? 0.044f * magnitude : 0.0f;
        }
        PlayerTurnToward(e, work, move->wantedRotation.y);
    }
    work->accel = {force.x + thrust, force.y, force.z};
}

void KitsoFlightTilt(EntityData* entity, PlayerWork* work) {
    KitsoWork* f = Family(work);
    if (entity->action != 59) {
        // Out of flight the tilt is eased out rather than dropped: a pitch of 0x2000 is gone after
        // 8 calls.
        f->flightPitchAngle = Signed16(Toward(f->flightPitchAngle, 0, 0x400));
        f->flightBankAngle = Signed16(Toward(f->flightBankAngle, 0, 0x300));
        return;
    }
    auto target = [](float value) {
        const std::int32_t t = Signed16(static_cast<std::int32_t>(value));
        return std::abs(t) > 0x2000 ? Signed16(Toward(t, 0, 0x2000)) : t;
    };
    // Forward acceleration sets the pitch and sideways speed the bank. An acceleration of 0.02
    // asks for 3850, which steps of 0x250 reach in 7 calls from level.
    const std::int32_t pitch = target(work->accel.x * 192512.0f);
    const std::int32_t bank = target(work->speed.z * 50176.0f);
    f->flightPitchAngle = Signed16(Toward(f->flightPitchAngle, pitch, 0x250));
    f->flightBankAngle = Signed16(Toward(f->flightBankAngle, bank, 0x190));
}

void KitsoUpdateBodyShape(EntityData* entity, PlayerWork* work) {
    CollisionInfo* info = entity->colli;
    if (info && info->shapes && info->shapeCount > 0) {
        // The centre is raised along his own up direction, so the shape stays on the body when he
        // stands on a slope.
        qzVector up = {0.0f, work->physics.centreHeight, 0.0f};
        PlayerVecToWorld(&up, entity);
        info->shapes[0].centre = {entity->pos.x + up.x, entity->pos.y + up.y, entity->pos.z + up.z};
    }
    if (entity->action != 60) return;
    // One turn of the plume tips a play of the swipe motion.
    const qzMotion* swipe = FigureMotionById(94);
    const float frames = swipe ? static_cast<float>(swipe->frameCount) : 0.0f;
    // Frame 10 of 20 gives 32768, half a turn. A missing or empty motion gives 0 and avoids the
    // division.
    const std::int32_t s = frames > 0.0f ? static_cast<std::int32_t>(work->motion.frame / frames * 65536.0f) : 0;
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, entity->pos.x, entity->pos.y, entity->pos.z);
    // Same order of turns as the drawn body, so the points follow what is seen; the swipe's own
    // turn comes last, about his upright axis.
    qzMtxRotZ(&m, entity->rot.z);
    qzMtxRotX(&m, entity->rot.x);
    qzMtxRotY(&m, 0x8000 - entity->rot.y);
    qzMtxRotY(&m, s);
    KitsoWork* f = Family(work);
    // The tips lie opposite each other, 6 to either side and 3 up.
    const qzVector a = {0.0f, 3.0f, 6.0f}, b = {0.0f, 3.0f, -6.0f};
    qzPointTransform(&m, &a, &f->plumePointA, 0);
    qzPointTransform(&m, &b, &f->plumePointB, 0);
}

void KitsoUpdateAttackShapes(EntityData* entity, PlayerWork* work) {
    CollisionInfo* info = entity->colli;
    // Shape 0 is the body, 1 and 2 the plume tips, 3 the flight shape; with fewer than four, none
    // is touched.
    if (!info || !info->shapes || info->shapeCount < 4) return;
    CollisionShape* s = info->shapes;
    // Everything is first put back to the resting state, so a shape switched on for one action
    // does not outlast it. Only the low four bits of the damage are reset.
    s[0].a = 4.0f;
    s[0].damage &= 0xF0;
    for (int i = 1; i < 4; ++i) s[i].flags |= kShapeDisabled;
    if (entity->flags & 0x100) s[0].damage |= 0x05;
    if (entity->action == 59) {
        s[0].a = 2.25f;
        s[3].flags &= ~kShapeDisabled;
        // Placed 2 against his heading and 8.25 above his position: at yaw 0 that is x - 2.
        s[3].centre = {entity->pos.x - 2.0f * qzCosAng(entity->rot.y), entity->pos.y + 8.25f,
                       entity->pos.z - 2.0f * qzSinAng(entity->rot.y)};
    } else if (entity->action == 60) {
        const KitsoWork* f = Family(work);
        s[1].flags &= ~kShapeDisabled;
        s[2].flags &= ~kShapeDisabled;
        s[1].centre = f->plumePointA;
        s[2].centre = f->plumePointB;
    }
}

void KitsoPlumeControl(EntityData* entity, PlayerWork* work) {
    KitsoWork* f = Family(work);
    if (!f->plume1 || !f->plume2) return;
    ModelDeformer* plumes[2] = {f->plume1, f->plume2};
    // Height over the floor under the plumes plus 2.5, never negative: position 10 over floor 8
    // gives 4.5.
    const float amplitude = std::max(0.0f, entity->pos.y + 2.5f - f->plumeProbe.floorHeight);
    for (ModelDeformer* p : plumes) p->amplitude = amplitude;
    // A run above jog speed uses the propeller as flight does.
    const bool propeller =
        entity->action == 59 || (entity->action == 1 && work->speed.x > work->physics.jogSpeed);
    if (propeller) {
        for (ModelDeformer* p : plumes) p->mode = 8;
        // From rest, full spin takes 32 calls; at 0x1000 a call the plumes then go round once in
        // 16.
        f->plumeSpinSpeed = StepTo(f->plumeSpinSpeed, 0x1000, 0x80);
        SpinOn(f);
        // The first angles are half a turn apart and the second ones mirror each other, which
        // spreads the plumes to opposite sides.
        SetAngles(f, 0xC000, 0x4000, 0x4800, 0xB800, 0x800);
        f->plumeRollAngle = Toward(f->plumeRollAngle, 0xB000, 0x800);
    } else if (entity->action == 60) {
        for (ModelDeformer* p : plumes) p->mode = 9;
        // The swipe does not change the spin speed, so the plumes go on at whatever speed they
        // had.
        SpinOn(f);
        SetAngles(f, 0xC000, 0x4000, 0, 0, 0x1000);
        f->plumeRollAngle = Toward(f->plumeRollAngle, 0x1000, 0x2000);
    } else {
        // First call after propeller or swipe: mode 12 marks the settling, and the drives are
        // emptied so that no old push carries over.
        if (f->plume1->mode == 8 || f->plume1->mode == 9) {
            for (ModelDeformer* p : plumes) {
                p->mode = 12;
                p->phase = 0;
                SetDrive(p, 0.0f, 0.0f, 0.0f);
                p->driveYaw = 0;
            }
        } else if (f->plume2->mode == 12) {
            // Settling ends only when the spin angle has come back to exactly 0; after that the
            // plumes wave again from a fresh phase.
            if (f->plumeSpinAngle == 0)
                for (ModelDeformer* p : plumes) {
                    p->mode = 6;
                    p->phaseStep = 0;
                    p->phase = 0;
                    p->frequency = 0;
                }
        } else {
            Waving(entity, f);
        }
        f->plumeSpinSpeed = StepTo(f->plumeSpinSpeed, 0, 0x800);
        SpinOn(f);
        // The angle is led home only once the spin has stopped, at most 0x800 a call; earlier, the
        // spin would carry it away again.
        if (f->plumeSpinSpeed == 0) f->plumeSpinAngle = Toward(f->plumeSpinAngle, 0, 0x800);
        // Set outright rather than eased; 0xEE00 is the mirror of 0x1200.
        if (f->plume1->copy) f->plume1->copy->ang[0] = 0xEE00;
        if (f->plume2->copy) f->plume2->copy->ang[0] = 0x1200;
        for (ModelDeformer* p : plumes)
            if (p->copy) p->copy->ang[1] = 0;
        f->plumeRollAngle = Toward(f->plumeRollAngle, 0, 0x800);
    }
    // Runs after the modes, drives and angles are set, so the deformers work with this call's
    // values.
    for (ModelDeformer* p : plumes) ModelDeformerExec(p);
    // Stored in every mode, so the first waving call after a flight measures one step and not the
    // whole flight.
    f->previousPosition = entity->pos;
    f->previousYaw = entity->rot.y;
}
