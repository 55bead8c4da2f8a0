// The speed characters' button checks and move starters: the jump (plain,
// carrying, off a ramp), the action button's context actions, the ground
// attack combo with the spin charge, the robot double's boost, the light dash,
// the light-speed attack, the enemy capture and the offers of the two-player
// specials. Each check answers 1 when it changed the action.
#include "src/figure/vexon/vexon_action.h"

#include "graphics/math/qz_matrix.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/figure/characters.h"
#include "src/figure/vexon/vexon.h"
#include "src/figure/vexon/vexon_move.h"
#include "src/hud/score.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_action.h"
#include "src/player/pl_command.h"
#include "src/player/pl_input.h"
#include "src/player/playersub.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// The mask keeps table reads within slots 0 to 7, whatever the player number holds.
int Index(const PlayerWork* work) { return work->playerIndex & 7; }
bool HasControl(const EntityData* e) { return !(e->flags & kPlayerNoControl); }
bool Carrying(const EntityData* e) { return (e->flags & kEntityCarrying) != 0; }
bool InAir(const EntityData* e) { return !(e->flags & (kEntityOnGround | kEntityOnObject)); }
// Asks for a motion row at once; motion.nextEntry, which some starters also set, is a separate
// field.
void Motion(PlayerWork* work, int row) { work->motion.requestedEntry = static_cast<std::int16_t>(row); }
void Action(EntityData* e, int action) { e->action = static_cast<std::uint8_t>(action); }
void SetFlags(EntityData* e, unsigned bits) { e->flags = static_cast<std::uint16_t>(e->flags | bits); }
void ClearFlags(EntityData* e, unsigned bits) { e->flags = static_cast<std::uint16_t>(e->flags & ~bits); }
bool JumpPressed(const PlayerWork* w) { return ButtonAPressed[Index(w)] != 0; }
bool ActionPressed(const PlayerWork* w) { return ButtonBXPressed[Index(w)] != 0; }
bool ActionHeld(const PlayerWork* w) { return ButtonBXHeld[Index(w)] != 0; }
// A running no-control timer silences the stick except on a path, where the stick counts
// regardless.
bool StickInput(const EntityData* e, const PlayerWork* w) {
    return StickMagnitude[Index(w)] != 0.0f && ((e->flags & kEntityOnPath) || w->noControlTimer == 0);
}
// Either of two bits grants the upgrade, bit 0 or bit 16; the test below does the same with bits 1
// and 17.
bool LightDashUpgrade(const PlayerWork* w) { return (w->upgradeBits & 0x10001u) != 0; }
bool LightChargeUpgrade(const PlayerWork* w) { return (w->upgradeBits & 0x20002u) != 0; }
std::int32_t ToAngle(float radians) { return static_cast<std::int32_t>(radians * kRadiansToAngle); }

// A surface above the character that is not water, at most 5 above its feet.
bool LowCeiling(const EntityData* e, const PlayerWork* w) {
    return !(w->footProbe.aboveFlags & 0x2002u) && w->footProbe.aboveHeight <= e->pos.y + 5.0f;
}

// Kinds 0 and 1 take the line the caller chose for the speed band, kind 8 has one line for all
// bands, and 0 means silence.
int TrickVoice(const PlayerWork* w, int leadVoice, int rivalVoice) {
    switch (w->physicsKind) {
    case 0: return leadVoice;
    case 1: return rivalVoice;
    case 8: return 0xA72;
    default: return 0;
    }
}

// The ramp jump: launched along the ramp object the character stands on.
void TrickJump(EntityData* e, PlayerWork* w, VexonWork* vw, Task* ramp) {
    const int n = Index(w);
    const float s = w->speed.x;
    const float top = w->physics.topSpeed;
    Action(e, 75);
    qzVector launch = {0.0f, 0.7f, 0.0f};
    int voice;
    // The forward part depends on the speed against topSpeed. With a top of 3, a speed of 2 gives
    // 2.4, a speed of 4 gives 1.0, and from 5.4 on it is 0, leaving only the upward 0.7.
    if (s < top) {
        launch.z = 2.4f;
        voice = TrickVoice(w, 0x609, 0x608);
    } else if (s < top + 2.4f) {
        launch.z = s - top;
        voice = TrickVoice(w, 0x607, 0x606);
    } else {
        launch.z = 0.0f;
        voice = TrickVoice(w, 0x605, 0x604);
    }
    if (voice) VoicePlay(2, voice);
    // The launch is written in the ramp's own axes and turned by its rotation, so the ramp decides
    // the direction and not the way the character faces.
    const EntityData* r = ramp->entity;
    qzMatrix m;
    VexonMatrixIdentity(&m);
    qzMtxRotZYX(&m, r->rot.z, r->rot.y, r->rot.x);
    const qzVector force = VexonTurnVector(&m, launch);
    const qzVector forward = VexonTurnVector(&m, {0.0f, 0.0f, 1.0f});
    const qzVector up = VexonTurnVector(&m, {0.0f, 1.0f, 0.0f});
    // Aligns the character with the ramp: the yaw comes from its turned forward axis, the two
    // tilts from its turned up axis. A level ramp has an up axis of 0, 1, 0, so both tilts are 0.
    PlayerSetRotation(n, ToAngle(std::asin(up.z)), ToAngle(std::atan2(forward.x, forward.z)),
                      ToAngle(-std::asin(up.x)));
    PlayerSetForceRaw(n, &force);
    w->motion.nextEntry = 15;
    Motion(w, 117);
    // A ramp without a placement entry scores as a rank-2 trick.
    vw->trickRank = (ramp->setEntry && ramp->setEntry->user != 0) ? 255 : 2;
    ClearFlags(e, 0x2502);
    SePlay(VexonJumpSound(w), e, 0, 0);
    w->jumpHoldCount = 0;
}

} // namespace

// --- Small shared operations ---

void VexonMatrixIdentity(qzMatrix* m) {
    *m = qzMatrix{};
    // Elements other than these three stay 0, so the matrix carries no translation and a vector is
    // only turned by it.
    m->m[0] = m->m[5] = m->m[10] = 1.0f;
}

qzVector VexonTurnVector(const qzMatrix* m, qzVector v) {
    qzVector out{};
    qzPointTransform(m, &v, &out, 1);
    return out;
}

void VexonTakeObjectForce(PlayerWork* work, Task* object, int row) {
    // The third work area holds the rows of players 1 and 2 only.
    if (!object || !object->work3 || row < 0 || row > 1) return;
    // A row is seven words long with the force in its words 1 to 3: row 0 reads words 1 to 3, row
    // 1 reads words 8 to 10.
    const TaskWord* r = static_cast<const TaskWork3*>(object->work3)->w + row * 7;
    const qzVector force = {r[1].f, r[2].f, r[3].f};
    PlayerSetForceRaw(Index(work), &force);
}

// --- Sounds and voices ---

int VexonJumpSound(const PlayerWork* work) {
    if (work->physicsKind == 8) return 0x2014;
    if (work->physicsKind == 12) return 0x2017;
    // Kinds 8 and 12 are settled above, so the character number decides only for the remaining
    // kinds.
    return work->characterId == 0 ? 0x2001 : 0x2000;
}

int VexonLandingSound(const PlayerWork* work) {
    if (work->physicsKind == 8) return 0x2016;
    if (work->physicsKind == 12) return 0x201A;
    return 0x2003;
}

int VexonBrakeSound(const PlayerWork* work) {
    if (work->physicsKind == 8) return 0x2015;
    if (work->physicsKind == 12) return 0x2018;
    return 0x2002;
}

// Answers 0 for a kind without a voice, which VexonVoiceAt takes as silence.
int VexonAttackVoice(const PlayerWork* work) {
    switch (work->physicsKind) {
    case 8: return 0x3021;
    case 0: return 0x3000;
    case 1: return 0x3012;
    default: return 0;
    }
}

// Passes a copy of the position and no owner, so SeStopOwned on the entity is not the way to end
// this sound.
void VexonSoundAt(int id, const EntityData* entity) {
    const float at[3] = {entity->pos.x, entity->pos.y, entity->pos.z};
    SePlayAt(id, at, nullptr, 0, 127);
}

void VexonVoiceAt(int id, const EntityData* entity) {
    if (id == 0 || StageNumber == 31) return;
    VexonSoundAt(id, entity);
}

void VexonVibrate(const PlayerWork* work, int power) { VibrationStart(Index(work), power, 15, 0); }

// Puts code 3 in front when the list is empty. VexonCheckContextAction falls back on the first
// entry and has no case for 3, so the pushed code then runs only when the object signal names it.
// The answer is that of the second push.
int VexonPushContextWithBase(PlayerWork* work, int code) {
    if (work->contextActionCount == 0) PlayerPushContextAction(work, 3);
    return PlayerPushContextAction(work, code);
}

// --- Jump ---

int VexonCheckJump(EntityData* entity, PlayerWork* work, VexonWork* vw) {
    // Answers 1 for a throw, a ramp jump or a plain jump. A carried object that cannot be thrown
    // here is dropped, and the same press goes on to a normal jump.
    if (!HasControl(entity) || !JumpPressed(work)) return 0;
    if (Carrying(entity)) {
        if (static_cast<unsigned>(PlayerGetObjectInteraction(work, entity)) & kInteractThrow) {
            Action(entity, 29);
            work->speed.y = work->physics.jumpSpeed;
            Motion(work, 45);
            ClearFlags(entity, kEntityOnObject);
            work->jumpHoldCount = 0;
            SePlay(VexonJumpSound(work), entity, 0, 0);
            VexonVoiceAt(VexonAttackVoice(work), entity);
            return 1;
        }
        PlayerDropCarried(entity, work);
    }
    Task* stand = work->standingLand;
    const bool onObject = stand && stand->entity;
    // The ramp jump needs a character out of the ball, faster than runSpeed and standing on an
    // object of mode 24; otherwise the plain jump below follows.
    if (!(entity->flags & kVexonBall) && work->speed.x > work->physics.runSpeed && onObject &&
        stand->entity->mode == 24) {
        TrickJump(entity, work, vw, stand);
        return 1;
    }
    Action(entity, 6);
    work->speed.y = work->physics.jumpSpeed;
    // Leaving an object hands its stored force to the jump, except for modes 27 to 33.
    if (onObject && (stand->entity->mode < 27 || stand->entity->mode > 33)) VexonTakeObjectForce(work, stand, 0);
    Motion(work, 65);
    ClearFlags(entity, 0x2100);
    SetFlags(entity, kVexonBallAttack);
    // A new jump starts a new homing chain.
    vw->homingChain = 0;
    ClearFlags(entity, kEntityOnObject);
    work->jumpHoldCount = 0;
    SePlay(VexonJumpSound(work), entity, 0, 0);
    return 1;
}

// --- Context actions ---

namespace {
// The context poses: off the path and out of the ball.
int EnterPose(EntityData* entity, PlayerWork* work, int action, int row) {
    Action(entity, action);
    Motion(work, row);
    ClearFlags(entity, 0x2500);
    return 1;
}
} // namespace

int VexonCheckContextAction(EntityData* entity, PlayerWork* work, VexonWork* vw) {
    const int n = Index(work);
    if (!ActionPressed(work)) {
        // The light attack fires on letting go: VexonAddLightAttackContext still offers 60 on the
        // frame the button comes up, and this branch takes it if it is the first entry.
        if (!ActionHeld(work) && work->contextActionCount > 0 && work->contextActions[0] == 60) {
            VexonStartLightAttack(entity, work, vw);
            return 1;
        }
        return 0;
    }
    // Caps the scan at eight entries, whatever the count says.
    const int count = work->contextActionCount < 8 ? work->contextActionCount : 8;
    if (count == 0) return 0;
    // The first entry is the default, but an entry equal to the object signal wins. With 59 and 22
    // in the list and a signal of 22, the result is 22.
    int code = work->contextActions[0];
    for (int i = 0; i < count; ++i)
        if (work->contextActions[i] == work->objectSignal) code = work->objectSignal;
    // The last context code is the byte after the object signal.
    work->contextObject = static_cast<std::uint8_t>(code);
    PlayerMoveWork* move = PlayerMoveWorks[n];
    // These three codes are handled before the spin counter is touched, so they leave a hold in
    // progress as it was.
    switch (code) {
    case 10: PlayerStartFalling(entity, work); return 1;
    case 33: PlayerEnterAction33(entity, work); return 1;
    case 59: VexonStartLightDash(entity, work, vw); return 1;
    default: break;
    }
    // The counter is zeroed so that the press answered here does not also build up a ground
    // attack. The old value is kept for the default case, where nothing happens and the hold must
    // go on counting.
    const std::int16_t spin = vw->spinCounter;
    vw->spinCounter = 0;
    switch (code) {
    case 19: PlayerEnterAction19(entity, work); return 1;
    case 20: PlayerEnterAction20(entity, move, work); return 1;
    case 22: PlayerStartCarrying(entity, work); return 1;
    case 23: return EnterPose(entity, work, 23, 43);
    case 24: PlayerDropAndStand(entity, work); return 1;
    case 26: PlayerEnterAction26(entity, work); return 1;
    case 41: PlayerEnterAction41(entity, work); return 1;
    case 42: PlayerEnterAction42(entity, work); return 1;
    case 43: PlayerStartPetting(entity, work); return 1;
    case 44: return EnterPose(entity, work, 44, 73);
    case 45: PlayerStartFlute(entity, work); return 1;
    case 46: PlayerStartFlute2(entity, work); return 1;
    case 48: PlayerEnterAction48(entity, work); return 1;
    case 49: PlayerEnterAction49(entity, work); return 1;
    case 50: return EnterPose(entity, work, 50, 0);
    case 74: VexonStartCapture(entity, work, vw); return 1;
    case 83:
        Action(entity, 83);
        Motion(work, 201);
        vw->moveCounter = 0;
        return 1;
    // The specials answer 2 instead of 1: their starters do not set the entity's action.
    case 84: VexonStartSpeedUp(work, entity); return 2;
    case 85: VexonStartWindCutter(work); return 2;
    // Both specials share one code and one offer; kind 8 gets the flash, the others the time stop.
    case 86:
        if (work->physicsKind == 8) YuzStartFlash(work);
        else VexonStartTimeStop(work);
        return 2;
    default:
        // A code no action answers changes nothing.
        vw->spinCounter = spin;
        return 0;
    }
}

// --- Ground attacks and the spin charge ---

namespace {

// Steps 3 and 4 of the attack check: the first hit of the combo.
int StartGroundAttack(EntityData* entity, PlayerWork* work, VexonWork* vw) {
    // Above jogSpeed the combo opens with the slide, step 66; at or below it, with step 61.
    if (work->speed.x > work->physics.jogSpeed) {
        VexonStartSlideAttack(entity, work, vw);
    } else {
        Action(entity, 61);
        Motion(work, 91);
        SetFlags(entity, kVexonBallAttack);
        vw->moveCounter = 0;
        // Step 3, the spin charge, is queued in advance. Holding the button leaves it there, a
        // release changes it to 64, the end, and a new press changes it to the next hit.
        vw->queuedAttack = 3;
        work->speed.x = 1.875f;
    }
    VexonVoiceAt(VexonAttackVoice(work), entity);
    VexonVibrate(work, 6);
    vw->spinCounter = 0;
    return 1;
}

int SecondHitVoice(const PlayerWork* w) {
    if (w->physicsKind == 0) return 0x300A;
    if (w->physicsKind == 1) return 0x301C;
    return 0;
}

void SecondHitSound(EntityData* entity, PlayerWork* work) {
    SePlay(0x2009, entity, 0, 0);
    VexonVoiceAt(SecondHitVoice(work), entity);
}

// The button memory of a combo step: a press queues `next`; without the
// button the combo ends after this step unless `next` is already queued.
void RememberButton(PlayerWork* work, VexonWork* vw, int next) {
    if (ActionPressed(work)) vw->queuedAttack = static_cast<std::uint8_t>(next);
    else if (!ActionHeld(work) && vw->queuedAttack != next) vw->queuedAttack = 64;
}

// Under a low ceiling the step repeats: the character keeps rolling.
int RepeatUnderCeiling(EntityData* entity, PlayerWork* work, VexonWork* vw, int row, int counter) {
    Motion(work, row);
    vw->moveCounter = static_cast<std::int16_t>(counter);
    vw->queuedAttack = 64;
    work->speed.x = 1.875f;
    VexonAttackFeedback(entity, work);
    return 0;
}

// The end of steps 61 and 66: the queued step follows.
int FollowQueued(EntityData* entity, PlayerWork* work, VexonWork* vw, float comboSpeed) {
    // Reads the queue before anything resets it. The action set here is final only for a next hit;
    // the spin charge and the end of the attack set their own.
    const int queued = vw->queuedAttack;
    Action(entity, queued);
    if (queued == 3) {
        VexonStartSpinCharge(entity, work, vw);
    } else if (queued == 64) {
        VexonEndAttack(entity, work, vw);
    } else {
        work->speed.x = comboSpeed;
        // The new step starts with the end queued, so a further hit needs a further press.
        vw->queuedAttack = 64;
        vw->moveCounter = 0;
        VexonAttackFeedback(entity, work);
    }
    return 1;
}

// The end of steps 62 and 67: the third hit when it was queued.
int FollowThirdHit(EntityData* entity, PlayerWork* work, VexonWork* vw, int third, float speed) {
    const int queued = vw->queuedAttack;
    Action(entity, queued);
    // Anything but the expected third hit ends the combo, and VexonEndAttack replaces the action
    // just set.
    if (queued != third) {
        VexonEndAttack(entity, work, vw);
        return 1;
    }
    work->speed.x = speed;
    SecondHitSound(entity, work);
    if (third == 63) {
        vw->queuedAttack = 64;
        vw->moveCounter = 0;
        VexonVibrate(work, 6);
    }
    return 1;
}

// Advances the combo by one frame and answers 1 only when the step is left. A jump press comes
// first and cuts any step short; otherwise nothing changes before the motion reports its end, or
// for steps 62, 63, 67 and 68 its near end.
int AttackStep(EntityData* entity, PlayerWork* work, VexonWork* vw) {
    ++vw->moveCounter;
    const CollisionInfo* info = entity->colli;
    const CollisionInfo* last = info ? info->lastOther : nullptr;
    // Contact with an entity of mode 21 stops the forward movement of the attack.
    if (last && last->owner && last->owner->entity && last->owner->entity->mode == 21) work->speed.x = 0.0f;
    if (JumpPressed(work)) {
        VexonAttackJump(entity, work, vw);
        return 1;
    }
    const std::uint16_t flags = work->motion.flags;
    const bool ended = (flags & 0x1) != 0;
    const bool nearEnd = (flags & 0x2) != 0;
    const bool ceiling = LowCeiling(entity, work);
    switch (entity->action) {
    case 61:
        RememberButton(work, vw, 62);
        if (!ended) return 0;
        return ceiling ? RepeatUnderCeiling(entity, work, vw, 91, 0) : FollowQueued(entity, work, vw, 2.5f);
    case 62:
        RememberButton(work, vw, 63);
        if (!nearEnd) return 0;
        return ceiling ? RepeatUnderCeiling(entity, work, vw, 91, 0) : FollowThirdHit(entity, work, vw, 63, 2.5f);
    // The last hit keeps no button memory, so a press during it queues nothing.
    case 63:
        if (!nearEnd) return 0;
        if (ceiling) return RepeatUnderCeiling(entity, work, vw, 91, 0);
        VexonEndAttack2(entity, work, vw);
        return 1;
    case 66:
        RememberButton(work, vw, 67);
        if (!ended) return 0;
        // Restarts the counter at 40 and not at 0, because the test below needs more than 41: a
        // repeated slide passes it two frames later, a fresh one only after 42.
        if (ceiling) return RepeatUnderCeiling(entity, work, vw, 96, 40);
        if (vw->moveCounter <= 41) return 0;
        return FollowQueued(entity, work, vw, 3.125f);
    case 67:
        RememberButton(work, vw, 68);
        if (!nearEnd) return 0;
        return ceiling ? RepeatUnderCeiling(entity, work, vw, 91, 0) : FollowThirdHit(entity, work, vw, 68, 3.0f);
    case 68:
        if (!nearEnd || work->motion.requestedEntry != 99) return 0;
        if (ceiling) return RepeatUnderCeiling(entity, work, vw, 91, 0);
        VexonEndAttack2(entity, work, vw);
        return 1;
    default: return 0;
    }
}

} // namespace

// Turns the action button into attacks by counting in spinCounter. A press sets it to 1, each held
// frame adds 1, a release strikes and a long hold becomes the spin charge. Steps 61 to 68 go to
// AttackStep before the button is looked at here, so a press during a combo does not restart the
// count.
int VexonCheckAttack(EntityData* entity, PlayerWork* work, VexonWork* vw) {
    // Losing the ground or picking something up drops a hold in progress, so it cannot strike
    // later.
    if (Carrying(entity) || InAir(entity) || StageNumber == 90) {
        vw->spinCounter = 0;
        return 0;
    }
    const int action = entity->action;
    if (action >= 61 && action <= 68) return AttackStep(entity, work, vw);
    if (ActionPressed(work)) {
        vw->spinCounter = 1;
        return 0;
    }
    if (ActionHeld(work) && vw->spinCounter >= 1) {
        ++vw->spinCounter;
        // Counts 2 to 24 only mark the character as attacking; the 24th held frame after the press
        // makes 25 and ends the hold.
        if (vw->spinCounter <= 24) {
            SetFlags(entity, kVexonBallAttack);
            return 0;
        }
        if (work->physicsKind == 0 || work->physicsKind == 1) VexonStartSpinCharge(entity, work, vw);
        vw->spinCounter = 0;
        return 1;
    }
    // Only a release (or a hold that began elsewhere) can strike: a character
    // idling under a low ceiling with the button up does not attack.
    const bool released = ButtonBXReleased[Index(work)] != 0 || ActionHeld(work);
    // A release needs a count above 2: a press and two held frames make 3 and strike, while one
    // held frame makes 2 and falls through to the ceiling test.
    if (released && vw->spinCounter > 2) return StartGroundAttack(entity, work, vw);
    // A short press can still strike in a tight gap: a low ceiling, no more than 5 between floor
    // and ceiling, and a groundCos above 0.99. If one of these fails, the ground counts as open.
    const bool openGround = !LowCeiling(entity, work) ||
                            work->footProbe.floorHeight < work->footProbe.aboveHeight - 5.0f ||
                            work->groundCos <= 0.99f;
    if (!released || openGround) {
        vw->spinCounter = 0;
        // In action 64 the attack flag set during the hold is taken back when no strike follows.
        if (action == 64) ClearFlags(entity, kVexonBallAttack);
        return 0;
    }
    return StartGroundAttack(entity, work, vw);
}

void VexonStartSpinCharge(EntityData* entity, PlayerWork* work, VexonWork* vw) {
    Action(entity, 3);
    Motion(work, 11);
    SetFlags(entity, kVexonBallFlags);
    vw->ballFrames = 0;
    // motionSpeedParam holds the launch speed during the charge. It starts at the current speed
    // but at least at walkSpeed, so a charge from standing also launches.
    work->motionSpeedParam = std::fmax(work->speed.x, work->physics.walkSpeed);
    SePlayTimed(0x200E, entity, 0, 0, 2);
    vw->moveCounter = 0;
}

void VexonStartSlideAttack(EntityData* entity, PlayerWork* work, VexonWork* vw) {
    Action(entity, 66);
    Motion(work, 96);
    SetFlags(entity, kVexonBallAttack);
    vw->moveCounter = 0;
    // As in step 61, holding the button through the slide leads to the spin charge.
    vw->queuedAttack = 3;
    work->speed.x = 1.875f;
    VexonAttackFeedback(entity, work);
}

void VexonAttackFeedback(EntityData* entity, PlayerWork* work) {
    SePlay(0x2008, entity, 0, 0);
    VibrationStart(Index(work), 4, 20, 0);
}

void VexonEndAttack2(EntityData* entity, PlayerWork* work, VexonWork* vw) {
    // The end of an attack only ever lowers the speed to jogSpeed; a slower character keeps its
    // own.
    if (work->speed.x > work->physics.jogSpeed) work->speed.x = work->physics.jogSpeed;
    // A classification below 3 settles into action 64; from 3 on the character runs straight on.
    if (PlayerClassifyInputTurn(work, entity) < 3) {
        Action(entity, 64);
        work->motion.nextEntry = 0;
    } else {
        Action(entity, 1);
        PlayerSetRunMotion(entity, work);
    }
    ClearFlags(entity, kVexonBallAttack);
    vw->moveCounter = 0;
}

void VexonEndAttack(EntityData* entity, PlayerWork* work, VexonWork* vw) {
    VexonEndAttack2(entity, work, vw);
    // The extra motion belongs to the settling case alone; asking for it after a change to running
    // would replace the run motion just set.
    if (entity->action == 64) Motion(work, 94);
}

int VexonAttackJump(EntityData* entity, PlayerWork* work, VexonWork* vw) {
    // VexonCheckJump has to stand last, because it carries out the jump itself. Motion 103 then
    // replaces the row that the jump asked for.
    if (HasControl(entity) && StickInput(entity, work) && VexonCheckJump(entity, work, vw)) {
        Motion(work, 103);
        return 1;
    }
    // Without control, stick input or a jump the character hops backwards instead, so the caller's
    // step ends in either case.
    work->speed = {-4.0f, 0.0f, 0.0f};
    Action(entity, 65);
    Motion(work, 95);
    work->motion.nextEntry = 0;
    ClearFlags(entity, kVexonBallAttack);
    vw->moveCounter = 0;
    return 1;
}

// --- The robot double's boost ---

int MetalvCheckBoost(EntityData* entity, PlayerWork* work, VexonWork* vw) {
    if (work->physicsKind != 12) return 0;
    if (Carrying(entity)) {
        vw->spinCounter = 0;
        return 0;
    }
    switch (entity->action) {
    case 0:
    case 1:
        // On the ground the boost shares the hold count of VexonCheckAttack. That count stands at
        // 24 only until the next attack check raises it to 25 and zeroes it, so this test has to
        // run in between.
        if (ActionHeld(work) && vw->spinCounter >= 24) {
            MetalvStartBoost(entity, work, vw);
            vw->boostInputCounter = 0;
            return 1;
        }
        return 0;
    case 6:
    case 7:
    case 9:
    case 10:
    case 17:
        if (ActionPressed(work)) {
            vw->boostInputCounter = 1;
            return 0;
        }
        if (ActionHeld(work) && vw->boostInputCounter >= 1) {
            // In the air a short hold is enough: the press sets 1, the first held frame makes 2
            // and the second makes 3, which starts the boost.
            if (++vw->boostInputCounter > 2) {
                MetalvStartBoost(entity, work, vw);
                vw->boostInputCounter = 0;
                return 1;
            }
        }
        return 0;
    // Any other action forgets the press, so a boost cannot start from a hold begun before it.
    default: vw->boostInputCounter = 0; return 0;
    }
}

void MetalvStartBoost(EntityData* entity, PlayerWork* work, VexonWork* vw) {
    Action(entity, 87);
    Motion(work, 243);
    SetFlags(entity, kVexonBallAttack);
    vw->moveCounter = 0;
    CreateLoopSECallForTheMode(0x201B, Index(work), 87);
    // Entering the boost caps the speed at dragFreeSpeed and does not raise a lower one.
    if (work->speed.x > work->physics.dragFreeSpeed) work->speed.x = work->physics.dragFreeSpeed;
}

// --- Spin charge ---

namespace {

// The charge hums with one of two sounds depending on the upgrade, and both are stopped so that
// the caller need not know which one ran.
void StopChargeSounds(EntityData* entity) {
    SeStopOwned(entity, 0x200E);
    SeStopOwned(entity, 0x2011);
}

// The charge ends by itself: standing or running on.
void ChargeOver(EntityData* entity, PlayerWork* work, VexonWork* vw) {
    vw->ballFrames = 0;
    if (work->speed.x > 0.0f) {
        Action(entity, 1);
    } else {
        Action(entity, 0);
        work->actionCounter = 0;
    }
    Motion(work, 26);
    ClearFlags(entity, kVexonBallFlags);
    StopChargeSounds(entity);
}

int ChargeVoice(const PlayerWork* w) {
    switch (w->physicsKind) {
    case 8: return 0x3023;
    case 0: return 0x3007;
    case 1: return 0x3019;
    default: return 0;
    }
}

} // namespace

// Runs one frame of the charge and answers 1 when it ends. The order counts: with the upgrade,
// reaching 120 completes the light charge even if the button comes up on that frame; without it
// the charge lapses at 300, and before that a release launches.
int VexonSpinChargeStep(EntityData* entity, PlayerWork* work, VexonWork* vw) {
    if (vw->ballFrames >= 120 && LightChargeUpgrade(work)) {
        // This flag outlives the charge and is what VexonAddLightAttackContext looks for.
        SetFlags(entity, kVexonLightCharge);
        VexonStartLightSpinCharge(entity, work);
        ChargeOver(entity, work, vw);
        VexonVoiceAt(ChargeVoice(work), entity);
        return 1;
    }
    if (vw->ballFrames >= 300) {
        ChargeOver(entity, work, vw);
        return 1;
    }
    if (!ActionHeld(work)) {
        Action(entity, 4);
        // The stored charge becomes the real speed only at the release, and is cleared below so
        // that it does not linger.
        work->speed.x = work->motionSpeedParam;
        Motion(work, 12);
        SePlay(0x200B, entity, 0, 0);
        StopChargeSounds(entity);
        vw->ballFrames = 0;
        work->motionSpeedParam = 0.0f;
        return 1;
    }
    // Adds 0.4 per frame while below 10, so the value can end slightly above it: from 3.0, 18
    // frames give 10.2. A charge begun above 10 keeps its speed.
    if (work->motionSpeedParam < 10.0f) work->motionSpeedParam += 0.4f;
    SePlayTimed(LightDashUpgrade(work) ? 0x2011 : 0x200E, entity, 0, 0, 2);
    if (LightChargeUpgrade(work) && (StageFrameCounter & 1)) VexonChargeSparks(Index(work));
    return 0;
}

// --- Light-speed attack and light dash ---

int VexonAddLightAttackContext(EntityData* entity, PlayerWork* work) {
    if (!(entity->flags & kVexonLightCharge)) return 0;
    // Letting go withdraws the flag, but this call still goes on to offer the attack. The release
    // therefore gives one chance, and without a target the charge is lost.
    if (!ActionHeld(work)) ClearFlags(entity, kVexonLightCharge);
    if (!VexonFindHomingTarget(entity, work)) return 0;
    return PlayerPushContextAction(work, 60);
}

void VexonStartLightAttack(EntityData* entity, PlayerWork* work, VexonWork* vw) {
    ClearFlags(entity, kVexonLightCharge);
    Action(entity, 60);
    work->speed.y = 16.0f;
    Motion(work, 12);
    SetFlags(entity, kVexonBallFlags);
    SePlay(0x2008, entity, 0, 0);
    VexonVoiceAt(VexonAttackVoice(work), entity);
    vw->ballFrames = 0;
    // Raises the low four bits of the first shape's damage to 15 and keeps the high four, so 0x32
    // becomes 0x3F. An entity without shapes is left as it is.
    CollisionInfo* info = entity->colli;
    if (info && info->shapes && info->shapeCount > 0)
        info->shapes[0].damage = static_cast<std::uint8_t>((info->shapes[0].damage & ~0x0Fu) | 0x0Fu);
}

int VexonAddLightDashContext(EntityData* entity, PlayerWork* work) {
    // Actions from 59 up are shut out, the dash itself among them, so a running dash is not
    // offered again from here.
    if (!LightDashUpgrade(work) || Carrying(entity) || entity->action >= 59) return 0;
    if (!VexonFindLightDashTarget(entity, work, 32.0f)) return 0;
    return PlayerPushContextAction(work, 59);
}

void VexonStartLightDash(EntityData* entity, PlayerWork* work, VexonWork* vw) {
    Action(entity, 59);
    Motion(work, 87);
    // A fresh dash resets its timer and both counters, so nothing of an earlier dash carries over.
    vw->lightDashTimer = 10;
    vw->moveCounter = 0;
    vw->lightDashCount = 0;
    work->speed.x = 16.0f;
    ClearFlags(entity, kVexonBall);
    SetFlags(entity, kVexonBallAttack);
    SePlay(0x2012, entity, 0, 0);
}

// --- Enemy capture ---

Task* VexonFindCaptureTarget(EntityData*, PlayerWork* work) {
    if (StageNumber == 90) return nullptr;
    const CollisionProximityEntry* list = CollisionProximityOther[Index(work) == 0 ? 0 : 1];
    Task* best = nullptr;
    // The search starts from 160000, the square of 400, so only enemies closer than 400 qualify.
    float bestDistance = 160000.0f;
    // The list ends at the first entry without an entity or at its full length.
    for (int i = 0; i < kProximityOthers && list[i].entity; ++i) {
        const EntityData* e = list[i].entity;
        const CollisionInfo* info = e->colli;
        // The test is strict, so of two enemies at the same distance the earlier one stays. Only
        // type 3 with at least one shape counts.
        if (list[i].distanceSq >= bestDistance || !info || info->type != 3 || !info->shapes || info->shapeCount == 0)
            continue;
        if (info->shapes[0].flags & 0x10) continue;
        Task* task = info->owner;
        if (!task || !task->work2) continue;
        best = task;
        bestDistance = list[i].distanceSq;
    }
    return best;
}

void VexonStartCapture(EntityData* entity, PlayerWork* work, VexonWork* vw) {
    // Looks the target up again at the moment of capture, because the offer stores none. If it is
    // gone by now, the action and the motion stay unchanged.
    Task* target = VexonFindCaptureTarget(entity, work);
    if (!target) return;
    Action(entity, 74);
    Motion(work, 35);
    if (target->entity) SetFlags(target->entity, kEntityHurt);
    EnemyWorkMarkCaptured(target, Index(work));
    vw->moveCounter = 0;
}

// --- Two-player specials ---

int VexonAddTwoPlayerSpecials(EntityData* entity, PlayerWork* work) {
    const int n = Index(work);
    if (!TwoPlayerMode && StageNumber != 42) return 0;
    if (work->physicsKind == 12 || n > 1) return 0;
    if (LagHoldCounter[n] > 0 || StageOver) return 0;
    if (entity->action != 0 && entity->action != 1) return 0;
    if (LagFlags[n][2]) {
        // Leaves out the player's own bit, so being frozen does not count as a stop on somebody
        // else.
        const unsigned others = TimeStopMask & ~(1u << n);
        // While a stop or, for kind 8, a flash is running, the answer is 1 without an offer. The
        // flag stays set for later, and the lower specials are not offered in its place.
        if (others || (work->physicsKind == 8 && YuzFlashLock)) return 1;
        return PlayerPushContextAction(work, 86);
    }
    if (LagFlags[n][1]) return PlayerPushContextAction(work, 85);
    if (LagFlags[n][0]) return PlayerPushContextAction(work, 84);
    return 0;
}
