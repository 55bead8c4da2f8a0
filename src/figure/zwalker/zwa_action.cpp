// The walkers' action machine and per-action movement: damage and
// invulnerability, the context offers, one step per action (the command
// handler first), landing, hovering, jumping, punches, walking with its jets
// and footsteps, and the movement routine each action runs after the weapons.
#include "src/figure/zwalker/zwalker.h"

#include "graphics/motion/qz_motion.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/figure/characters.h"
#include "src/figure/zwalker/zwa_eff.h"
#include "src/figure/zwalker/zwa_lockon.h"
#include "src/figure/zwalker/zwa_special.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_action.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_command.h"
#include "src/player/pl_input.h"
#include "src/player/pl_interact.h"
#include "src/player/pl_land_collision.h"
#include "src/player/pl_motion.h"
#include "src/player/pl_path.h"
#include "src/player/stage_hooks.h"

#include <cmath>

namespace {

// Marks hoverCeiling as unused. HoverMove tests for it with exact equality, so it must be stored
// as this constant and never computed.
constexpr float kHoverOff = -1000000.0f;

// The mask allows 0 to 7, but the pad arrays are read only below 2, so each reader tests the index
// first and a higher one counts as no input.
int Index(const WalkerWork* w) { return w->head.playerIndex & 7; }
bool NoControl(const EntityData* e) { return (e->flags & kPlayerNoControl) != 0; }
bool Grounded(const EntityData* e) { return (e->flags & 3) != 0; }
bool Missed(const WalkerWork* w) { return (w->head.powerUpFlags & kPowerMissed) != 0; }
bool JumpPressed(const WalkerWork* w) { return Index(w) < 2 && ButtonAPressed[Index(w)]; }
bool JumpHeld(const WalkerWork* w) { return Index(w) < 2 && ButtonAHeld[Index(w)]; }
bool ActionPressed(const WalkerWork* w) { return Index(w) < 2 && ButtonBXPressed[Index(w)]; }

// Leaves nextEntry and the flags alone; a caller that must also drop mode bits does so itself.
void Set(EntityData* e, WalkerWork* w, int action, int row) {
    e->action = static_cast<std::uint8_t>(action);
    w->head.motion.requestedEntry = static_cast<std::int16_t>(row);
}
void Row(WalkerWork* w, int row, int next) {
    w->head.motion.requestedEntry = static_cast<std::int16_t>(row);
    w->head.motion.nextEntry = static_cast<std::int16_t>(next);
}
void Lose(EntityData* e, std::uint16_t bits) { e->flags &= static_cast<std::uint16_t>(~bits); }
void Stand(EntityData* e, WalkerWork* w) { PlayerStand(e, &w->head); }
// Yaw is left out on purpose: only the lean is taken back from the wanted rotation, and the
// heading stays.
void RestoreTilt(EntityData* e, const PlayerMoveWork* move) {
    e->rot.x = move->wantedRotation.x;
    e->rot.z = move->wantedRotation.z;
}
float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
qzVector Scale(const qzVector& v, float k) { return {v.x * k, v.y * k, v.z * k}; }
qzVector Add(const qzVector& a, const qzVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

int Command(EntityData* e, PlayerMoveWork* move, WalkerWork* w) { return WalkerCheckCommand(e, w, move); }

// Does nothing once an earlier check has changed the action, so one step can't both leave the
// ground and jump.
void JumpIfPressed(EntityData* e, PlayerMoveWork* move, WalkerWork* w, int* changed) {
    if (!*changed && !NoControl(e) && JumpPressed(w)) *changed = WalkerJump(e, move, w);
}

// Hovering needs the right character together with its own upgrade bit. Without them the action
// stays as it is, though the callers still end their step.
void HoverStart(EntityData* e, WalkerWork* w, float ceiling) {
    const PlayerWork& h = w->head;
    if (h.characterId == 7 && (h.upgradeBits & 0x100000u)) {
        Set(e, w, 60, 127);
        Lose(e, 0x500);
    } else if (h.characterId == 6 && (h.upgradeBits & 0x40u)) {
        Set(e, w, 60, 179);
        Lose(e, 0x500);
    }
    w->hoverCeiling = ceiling;
}

// Turns a touchdown into a skid, a walk or a standing landing. When PlayerCheckStandStill reports
// a stop, only the landing row is chosen here.
void Landing(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    if (PlayerInputIsBackward(e, &w->head) && w->head.speed.x > 0.0f) {
        e->action = 12;
        Row(w, 18, 6);
        return;
    }
    const int stood = PlayerCheckStandStill(e, &w->head);
    RestoreTilt(e, move);
    if (!stood) {
        Set(e, w, 1, 6);
        return;
    }
    // Velocity (0, -2, 1) has length 2.24 and lands softly on row 16; (0, -3, 1) has 3.16 and
    // takes row 17 with vibration. Aiming forces the soft row except for physics kind 14.
    const bool soft = Length(move->velocity) < 3.0f || (w->aiming && w->head.physicsKind != 14);
    if (soft) {
        Row(w, 16, 0);
    } else {
        Row(w, 17, 0);
        VibrationStart(Index(w), 6, 15, 0);
    }
}

// Point i and direction i belong together, so both offsets must advance in step.
void LandingEffects(WalkerWork* w) {
    for (int i = 0; i < 2; ++i)
        WalkerPuffPair(Index(w), &w->effectVectors[kWalkerLandingPoint + i],
                       &w->effectVectors[kWalkerLandingDirection + i]);
    SePlay(0x2003);
}

// The id must match the loop that HoverMove keeps playing. Every way out of HoverStep has to come
// through here, or the loop would outlast the hover.
void StopHoverSound(EntityData* e) { SeStopOwned(e, 0x2009); }

// Context offers of every frame.
void Offers(EntityData* e, WalkerWork* w) {
    // The order of the pushes matters, because WalkerContextAction falls back to slot 0 when the
    // context object is not among the offers.
    PlayerWork& h = w->head;
    WalkerOfferSpecial(w, e);
    if (e->action == 0) PlayerAddFluteContextAction(e, &h);
    if (Grounded(e) && (e->action == 0 || e->action == 1) && h.contextObject == 50) PlayerPushContextAction(&h, 50);
    if (w->lockCount > 0) PlayerPushContextAction(&h, 66);
    // The code offered is also the action number Punch sets. Physics kind 14 is tested first, so
    // it gets 62 even for character 7.
    if (WalkerPunchCheck(e, w)) PlayerPushContextAction(&h, h.physicsKind == 14 ? 62 : h.characterId == 7 ? 61 : 62);
    if (e->action == 0) {
        // Has to be tested before 42 is pushed, since that push would leave the count above zero.
        if (h.contextActionCount == 0) PlayerPushContextAction(&h, 3);
        PlayerPushContextAction(&h, 42);
    }
}

// Three cases: the invincible power keeps 0x8000 set and the counter at 0, a running counter
// ignores damage, and only a counter of 0 lets PlayerCheckDamage run.
void Invulnerability(EntityData* e, WalkerWork* w) {
    PlayerWork& h = w->head;
    if (h.powerUpFlags & kPowerInvincible) {
        e->flags |= 0x8000;
        e->counter = 0;
    } else if (e->counter == 0) {
        if (PlayerCheckDamage(e, &h)) {
            // A hit clears 0x3900 and raises 0x8000, so flags of 0x3903 become 0x8003. Both
            // barrier powers are lost with it.
            e->flags = static_cast<std::uint16_t>((e->flags & ~0x3900) | 0x8000);
            h.powerUpFlags &= static_cast<std::uint16_t>(~(kPowerBarrier | kPowerThunderBarrier));
        } else {
            Lose(e, 0x8000);
        }
    } else {
        // The countdown stands still while an event hold is set, but the hurt flag is dropped
        // either way. When the counter reaches 0 here, 0x8000 stays until the next call finds no
        // damage.
        if (!EventHoldMask) --e->counter;
        Lose(e, kEntityHurt);
    }
}

bool StickIn(const EntityData* e, const WalkerWork* w) { return PlayerHasInput(e, &w->head); }

void StickToWalk(EntityData* e, WalkerWork* w, int* changed) {
    if (*changed || NoControl(e) || !StickIn(e, w)) return;
    // On a path the stick works at once; elsewhere noControlTimer must have run out.
    if ((e->flags & kEntityOnPath) || w->head.noControlTimer == 0) {
        Set(e, w, 1, 6);
        *changed = 1;
    }
}

// The checks run in order of priority and the first that acts ends the step, so a command beats a
// context action, and leaving the ground beats a jump.
int StandStep(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    if (Command(e, move, w) || WalkerContextAction(e, move, w) || PlayerLeaveGround(e, move, &w->head)) return 1;
    int changed = 0;
    JumpIfPressed(e, move, w, &changed);
    StickToWalk(e, w, &changed);
    if (changed) return 1;
    // Read as a cosine, 0.77 is a slope of about 40 degrees. Action 17 ends only above 0.98, about
    // 11 degrees, or when nearly still, and the gap keeps the walker from flickering between
    // standing and sliding.
    if (w->head.groundCos < 0.77f && std::fabs(w->head.speed.x) > w->head.physics.stillSpeed) {
        Set(e, w, 17, PlayerTurnAlongSlope(e, move, &w->head) < 0.0f ? 29 : 28);
        return 1;
    }
    return 0;
}

int SkidSound(const WalkerWork* w) {
    return w->head.physicsKind == 13 ? 0x201A : w->head.physicsKind == 14 ? 0x201D : 0x2002;
}

int WalkStep(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    if (Command(e, move, w) || WalkerContextAction(e, move, w) || PlayerLeaveGround(e, move, &w->head)) return 1;
    int changed = 0;
    JumpIfPressed(e, move, w, &changed);
    if (changed || PlayerCheckStandStill(e, &w->head)) return 1;
    // A skid from walking needs at least walkSpeed, while Landing accepts any forward speed above
    // zero.
    if (PlayerInputIsBackward(e, &w->head) && w->head.speed.x >= w->head.physics.walkSpeed) {
        e->action = 12;
        Row(w, 18, 6);
        SePlay(SkidSound(w));
        return 1;
    }
    return 0;
}

// Context actions are not read on a path. Each exit taken here drops kEntityOnPath, while a
// command returns first because its handler sets the flags it wants.
void PathStep(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    if (Command(e, move, w)) return;
    // The result seeds the flag, so a jump press is ignored on the frame the walker runs off the
    // ground.
    int changed = PlayerLeaveGround(e, move, &w->head);
    JumpIfPressed(e, move, w, &changed);
    if (changed) {
        Lose(e, kEntityOnPath);
        return;
    }
    if (w->head.speed.x < w->head.physics.walkSpeed) {
        Set(e, w, 1, 6);
        Lose(e, kEntityOnPath);
    } else if (PlayerCheckStandStill(e, &w->head)) {
        Lose(e, kEntityOnPath);
    }
}

// Touching ground is tested before the hover press, so a press on the landing frame lands.
void JumpStep(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    if (Command(e, move, w)) return;
    if (Grounded(e)) {
        Landing(e, move, w);
        Lose(e, 0x500);
        LandingEffects(w);
        return;
    }
    if (!Missed(w) && !NoControl(e) && JumpPressed(w)) {
        // The current height goes in as the reference for the assisted climb in HoverMove;
        // FallStep and HurtStep pass kHoverOff and get none.
        HoverStart(e, w, e->pos.y);
        return;
    }
    // Holding the button adds four fifths of the lift each frame: a jumpHoldLift of 0.1 gives
    // 0.08.
    if (!NoControl(e) && PlayerJumpHoldActive(&w->head)) w->head.speed.y += w->head.physics.jumpHoldLift * 0.8f;
    const int row = w->head.motion.requestedEntry;
    // These rows belong to the rise. Row 67 is not among them, so the switch at the top of the
    // jump happens once.
    const bool jumpRow = row == 65 || row == 66 || row == 121 || row == 122 || row == 173 || row == 174;
    if (jumpRow && w->head.speed.y <= 0.0f) w->head.motion.requestedEntry = 67;
}

void FallStep(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    if (Command(e, move, w)) return;
    if (Grounded(e)) {
        Landing(e, move, w);
        LandingEffects(w);
    } else if (!Missed(w) && !NoControl(e) && JumpPressed(w)) {
        HoverStart(e, w, kHoverOff);
    }
}

void EdgeStopStep(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    if (Command(e, move, w)) return;
    // Keeps the value before the increment. From a counter of 0, steps reading 0 to 180 wait for
    // input and the one reading 181 ends the stop by itself.
    const int before = w->head.actionCounter++;
    const int n = Index(w);
    const bool input = n < 2 && (StickPushed[n] || ButtonAPressed[n] || ButtonBXPressed[n]);
    if (before <= 180 && !input) return;
    if (Grounded(e)) {
        RestoreTilt(e, move);
        Stand(e, w);
    } else {
        Set(e, w, 10, 15);
    }
}

// The timer is the counter that Invulnerability has already lowered this frame, so recovery is
// measured in the invulnerable time that is left.
void HurtStep(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    if (Command(e, move, w)) return;
    const int timer = e->counter;
    // In mode 3 any value but 120 will do, so a counter starting at 120 recovers on its first
    // grounded frame after that. Other modes wait until 90, or 65 on stage 29.
    const bool recovered = Grounded(e) && ((e->mode == 3 && timer != 120) || timer <= (StageNumber == 29 ? 65 : 90));
    if (recovered) {
        const int stood = PlayerCheckStandStill(e, &w->head);
        RestoreTilt(e, move);
        if (stood)
            w->head.motion.requestedEntry = 22;
        else
            Set(e, w, 1, 6);
    } else if (timer <= 90 && !Grounded(e) && !NoControl(e) && !Missed(w) && JumpHeld(w)) {
        // Reads the held button, not a new press, so one kept down through the hit starts the
        // hover as soon as the timer allows.
        HoverStart(e, w, kHoverOff);
    }
}

void HoverStep(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    if (Command(e, move, w)) {
        StopHoverSound(e);
        return;
    }
    if (Grounded(e)) {
        Landing(e, move, w);
        LandingEffects(w);
        StopHoverSound(e);
    } else if (JumpHeld(w) && !Missed(w)) {
        // Carries 85 percent of the weight, so the walker still sinks slowly. The climb in
        // HoverMove assigns force.y and so replaces this share instead of adding to it.
        move->force.y += w->head.physics.weight * 0.85f;
    } else {
        // Letting go returns to the fall, where a new press can start another hover, this time
        // without the climb.
        Set(e, w, 10, 15);
        StopHoverSound(e);
    }
}

} // namespace

// Invulnerability and Offers run before the switch because the steps read this frame's counter and
// offers. Most cases let a command win first; 54, 58 and 67 don't call the command handler.
void WalkerActionControl(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    PlayerWork& h = w->head;
    Invulnerability(e, w);
    Offers(e, w);
    const int n = Index(w);
    int changed = 0;
    switch (e->action) {
    case 0:
        StandStep(e, move, w);
        break;
    case 1:
        WalkStep(e, move, w);
        break;
    case 2:
        PathStep(e, move, w);
        break;
    case 6:
        JumpStep(e, move, w);
        break;
    case 7:
    case 8:
        if (Command(e, move, w)) break;
        // The dot product turns non-negative once the motion no longer goes against gravity. With
        // gravity (0, -1, 0), an upward speed of 2 gives -2 and stays; a downward 0.1 gives 0.1
        // and becomes a fall.
        if (GravityDirection.x * move->velocity.x + GravityDirection.y * move->velocity.y +
                GravityDirection.z * move->velocity.z >= 0.0f)
            Set(e, w, 10, 14);
        break;
    case 10:
        FallStep(e, move, w);
        break;
    case 11:
        EdgeStopStep(e, move, w);
        break;
    case 12:
        if (Command(e, move, w) || PlayerLeaveGround(e, move, &h)) break;
        JumpIfPressed(e, move, w, &changed);
        // The skid lasts as long as row 18 is still the requested one.
        if (!changed && h.motion.requestedEntry != 18) Stand(e, w);
        break;
    case 15:
        HurtStep(e, move, w);
        break;
    case 16:
        // Row 24 is tested before PlayerLeaveGround, so the first part of the crash can't turn
        // into a fall, while row 25 can.
        if (Command(e, move, w) || h.motion.requestedEntry == 24 || PlayerLeaveGround(e, move, &h) ||
            h.motion.requestedEntry == 25)
            break;
        Stand(e, w);
        break;
    case 17:
        if (Command(e, move, w) || WalkerContextAction(e, move, w) || PlayerLeaveGround(e, move, &h)) break;
        JumpIfPressed(e, move, w, &changed);
        StickToWalk(e, w, &changed);
        if (changed) break;
        if (Length(move->velocity) < h.physics.stillSpeed || h.groundCos > 0.98f) {
            Set(e, w, 0, 1);
            h.actionCounter = 0;
        }
        break;
    case 18:
    case 56:
        Command(e, move, w);
        break;
    case 38:
        if (Command(e, move, w)) break;
        // Input takes 20 off the count, once per frame however many buttons are used. From 50,
        // three such frames give -10 and the walker stands up in the same step.
        if (n < 2 && (StickPushed[n] || (GamePads[n].pressed & 0x306FEu))) w->specialCount -= 20;
        if (w->specialCount <= 0) Stand(e, w);
        break;
    case 42:
    case 53:
        if (Command(e, move, w)) break;
        if (h.motion.flags & kMotionFlagEnd) Stand(e, w);
        break;
    case 45:
    case 48:
        if (Command(e, move, w)) break;
        // Lasts one step: if the motion is still running, action 53 takes over and waits for the
        // same end flag.
        if (h.motion.flags & kMotionFlagEnd)
            Stand(e, w);
        else
            e->action = 53;
        break;
    case 46:
    case 47:
        if (Command(e, move, w)) break;
        // Goes by the row that is playing, not the requested one; anything other than 82 or 83
        // ends the action.
        if (h.motion.currentEntry == 82 || h.motion.currentEntry == 83)
            e->action = 47;
        else
            Stand(e, w);
        break;
    case 50:
        if (!Command(e, move, w)) Stand(e, w);
        break;
    case 51:
        if (Command(e, move, w)) break;
        JumpIfPressed(e, move, w, &changed);
        break;
    case 54:
        // Reads the mailbox directly, so the stop command is the only one that gets the walker out
        // of here.
        if ((e->flags & kEntityCommandPending) && e->command == kCommandStop) {
            Stand(e, w);
            Lose(e, 0x2500);
        }
        break;
    case 58:
        if (n < 2 && (GamePads[n].pressed & 4u)) Set(e, w, 1, 6);
        break;
    case 60:
        HoverStep(e, move, w);
        break;
    case 61:
    case 62:
        if (Command(e, move, w)) break;
        // Punch requested this row, so a different request means the swing is over. Bit 0x400,
        // which Punch raised, has to be dropped here.
        if (h.motion.requestedEntry != (e->action == 61 ? 128 : 180)) {
            Stand(e, w);
            Lose(e, 0x400);
        }
        break;
    case 63:
        if (Command(e, move, w)) break;
        // Waits for row 131 to become the previous entry, that is, until the motion has moved past
        // it; action 64 does the same with 132.
        if (h.motion.previousEntry == 131) Stand(e, w);
        break;
    case 64:
        if (Command(e, move, w)) break;
        if (h.motion.previousEntry == 132) Stand(e, w);
        break;
    case 65:
        if (Command(e, move, w)) break;
        // The count is compared before it is raised, so from 0 the action ends on the 162nd step,
        // or the 222nd for physics kind 14.
        if (w->specialCount++ > (h.physicsKind == 14 ? 220 : 160))
            Stand(e, w);
        else if (h.physicsKind == 7)
            w->special3Frame = static_cast<float>(WalkerCannonFrames() + 2);
        break;
    case 67:
        if (h.motion.requestedEntry != 24 && h.motion.requestedEntry != 25) Stand(e, w);
        break;
    default:
        break;
    }
}

// The row follows speed and character, the sounds follow the physics kind. It always returns 1,
// which JumpIfPressed passes on as a changed action.
int WalkerJump(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    PlayerWork& h = w->head;
    if (h.speed.x < h.physics.jogSpeed)
        h.motion.requestedEntry = 65;
    else
        h.motion.requestedEntry = h.characterId == 7 ? 121 : 173;
    // Off moving land the jump carries the land's motion: the translation of
    // this player's ride record.
    if (const Task* land = h.standingLand; land && land->work3 && move) {
        // Player 0 uses the first ride record and any other player the second, kRideRecordWords
        // further on.
        const TaskWord* ride =
            static_cast<const TaskWork3*>(land->work3)->w + (h.playerIndex == 0 ? 0 : kRideRecordWords);
        move->force = {ride[4].f, ride[5].f, ride[6].f};
    }
    // Assigned, not added, so earlier vertical speed doesn't alter the jump.
    h.speed.y = h.physics.jumpSpeed;
    e->action = 6;
    // Drops the mode bits 0x2000, 0x400 and 0x100, and bit 2, one of the two that Grounded reads.
    Lose(e, 0x2502);
    h.jumpHoldCount = 0;
    int se = 0x2001, voice = 0x300A;
    switch (h.physicsKind) {
    case 13: se = 0x2019, voice = 0x3012; break;
    case 14: se = 0x201C, voice = 0x3018; break;
    case 6: se = 0x2000, voice = 0x3000; break;
    default: break;
    }
    SePlay(se, e);
    SePlayAt(voice, &e->pos.x, e, 0, 127);
    return 1;
}

namespace {

// Both the local speed and the world velocity are zeroed, since clearing just one would leave the
// other holding the old motion. The steps for 61 and 62 watch for the row set here to be replaced.
void Punch(EntityData* e, PlayerMoveWork* move, WalkerWork* w, int action) {
    PlayerWork& h = w->head;
    Set(e, w, action, action == 61 ? 128 : 180);
    h.motion.nextEntry = 0;
    e->flags |= 0x400;
    h.speed = {0.0f, 0.0f, 0.0f};
    if (move) move->velocity = {0.0f, 0.0f, 0.0f};
    VibrationStartPulse(Index(w), 3, 30, 32);
    if (action == 61) {
        SePlay(0x200A, e);
        if (h.physicsKind == 7) SePlayAt(0x300E, &e->pos.x, e, 0, 127);
        return;
    }
    if (h.physicsKind == 13) {
        SePlay(0x2016, e);
        SePlayAt(0x3016, &e->pos.x, e, 0, 127);
    } else if (h.physicsKind == 14) {
        SePlayAt(0x301C, &e->pos.x, e, 0, 127);
    } else if (h.physicsKind == 6) {
        SePlayAt(0x3004, &e->pos.x, e, 0, 127);
    }
}

bool RingHolds(const PlayerWork& h, int code) {
    // The scan stops at eight entries even if the count is higher.
    const int count = h.contextActionCount < 8 ? h.contextActionCount : 8;
    for (int i = 0; i < count; ++i)
        if (h.contextActions[i] == code) return true;
    return false;
}

} // namespace

// Returns 1 when an action was started, which ends the caller's step, and 0 when the button is up,
// nothing is offered or the code has no case here.
int WalkerContextAction(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    PlayerWork& h = w->head;
    if (!ActionPressed(w) || h.contextActionCount == 0) return 0;
    // The nearby object's code wins only if it was offered. With offers 62 and 42, an object of 42
    // gives 42, while an object of 50 gives 62 from slot 0.
    const int code = RingHolds(h, h.contextObject) ? h.contextObject : h.contextActions[0];
    h.currentAction = static_cast<std::uint8_t>(code);
    switch (code) {
    case 10: PlayerStartFalling(e, &h); return 1;
    case 42: PlayerEnterAction42(e, &h); return 1;
    case 45: PlayerStartFlute(e, &h); return 1;
    case 46: PlayerStartFlute2(e, &h); return 1;
    case 48:
        Set(e, w, 48, 84);
        h.motion.nextEntry = 0;
        Lose(e, 0x2500);
        return 1;
    case 50:
        Set(e, w, 50, 0);
        Lose(e, 0x2500);
        return 1;
    case 61:
    case 62: Punch(e, move, w, code); return 1;
    case 63: WalkerSpecial1Start(e, move, w); return 1;
    case 64: WalkerSpecial2Start(e, move, w); return 1;
    case 65: WalkerSpecial3Start(e, move, w); return 1;
    default: return 0;
    }
}

// Answers whether something stands within punching reach, and only from actions 0, 1 and 17.
// Offers calls it each frame to decide on the punch offer.
int WalkerPunchCheck(EntityData* e, WalkerWork* w) {
    if (e->action != 0 && e->action != 1 && e->action != 17) return 0;
    qzVector ahead = {1.0f, 0.0f, 0.0f};
    PlayerVecToWorld(&ahead, e);
    const qzVector& body = w->nodePoints[kWalkerPointBody];
    const int other = FindOtherPlayer(Index(w));
    if (WalkerWork* ow = other >= 0 ? WalkerOwner(other) : nullptr) {
        // The other player is looked for around a point 20 ahead, the listed targets around one 30
        // ahead. With a radius of 15 that reaches from 5 to 35 and from 15 to 45 straight in
        // front.
        const qzVector at = Add(body, Scale(ahead, 20.0f));
        if (qzVecDistance(&ow->nodePoints[kWalkerPointBody], &at) < 15.0f) return 1;
    }
    const qzVector at = Add(body, Scale(ahead, 30.0f));
    for (int list = 0; list < 2; ++list) {
        Task* const* tasks = CollisionLists.tasks[2 + list];
        for (int i = 0; i < CollisionPrevEnemyCounts[list]; ++i) {
            Task* t = tasks[i];
            // A listed slot may be empty or its task may have lost its entity or collision data,
            // so each pointer is tested. Only the first shape counts, and attribute 12 is passed
            // over.
            if (!t || !t->entity || !t->entity->colli) continue;
            const CollisionInfo* info = t->entity->colli;
            if (!info->owner || !info->owner->entity || info->shapeCount == 0 || info->shapes[0].attribute == 12)
                continue;
            qzVector c;
            CollisionShapeWorldCenter(t->entity, &info->shapes[0], &c);
            if (qzVecDistance(&c, &at) < 15.0f) return 1;
        }
    }
    return 0;
}

// The limits are exclusive. With jogSpeed 2 and topSpeed 5, speeds of 1, 3 and 6 give rows 6, 8
// and 10, and exactly 5 still gives 8.
void WalkerSetRunMotion(WalkerWork* w) {
    PlayerWork& h = w->head;
    if (h.speed.x > h.physics.topSpeed)
        h.motion.requestedEntry = 10;
    else if (h.speed.x > h.physics.jogSpeed)
        h.motion.requestedEntry = 8;
    else
        h.motion.requestedEntry = 6;
    h.motionSpeedParam = h.speed.x;
}

// --- Movement ---

namespace {

// Acceleration comes first, collision then corrects the result, and the local speed is brought up
// to date last. WalkMove makes these calls itself because it needs the collision result.
void Apply(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    PlayerApplyAccel(e, move, &w->head);
    PlayerUpdateCollision(e, move, &w->head);
    PlayerUpdateLocalSpeed(e, move, &w->head);
}

// The fox's walker in its two-player costume is pushed along the stick.
void StickPush(WalkerWork* w, PlayerMoveWork* move) {
    const PlayerWork& h = w->head;
    const int n = Index(w);
    if (h.physicsKind != 6 || h.costume != 1 || n >= 2 || StickMagnitude[n] <= 0.97f) return;
    // A full turn is 65536 units. A stick angle of 16384 gives minus a quarter turn, so the push
    // is (0, 0, 0.25).
    const float a = static_cast<float>(-StickAngle[n]) * (6.2831855f / 65536.0f);
    const qzVector push = {0.25f * std::cos(a), 0.0f, -0.25f * std::sin(a)};
    qzVector v = Add(move->velocity, push);
    const float len = Length(v);
    // Above dragFreeSpeed the whole velocity loses 2 percent, which keeps the steady push from
    // building up without limit.
    if (len > h.physics.dragFreeSpeed) v = Scale(v, 0.98f);
    PlayerSetVelocity(n, &v);
}

void Footsteps(EntityData* e, WalkerWork* w) {
    PlayerWork& h = w->head;
    if (!(e->flags & kEntityOnGround) || h.speed.x < 0.1f || !h.motion.table) return;
    const PlayerMotionEntry& row = h.motion.table[h.motion.currentEntry];
    const qzMotion* motion = PlayerMotionTable[row.motionId].motion;
    if (!motion) return;
    const float p = h.motion.frame;
    // The frames the motion advances per step, used as the window width so that a step can't jump
    // over a footfall. Without a speed source the factor is 1.
    const float s = (h.motion.speedSource ? *h.motion.speedSource : 1.0f) * row.frameStep;
    const float half = static_cast<float>(motion->frameCount) * 0.5f;
    const float o = h.characterId == 7 ? 24.0f : 12.0f;
    // Two footfalls per cycle, half a motion apart. With 40 frames, an offset of 12 and a step of
    // 1.5, the windows are 12 to 13.5 and 30.5 to 32.
    const bool inWindow = (p >= o && p < o + s) || (p >= o + half - s && p < o + half);
    if (!inWindow) {
        w->footstepLatch = 0;
        return;
    }
    // The latch allows one sound per window and is released on a frame outside both.
    if (w->footstepLatch) return;
    SePlay(h.physicsKind == 13 ? 0x201B : h.physicsKind == 14 ? 0x201E : 0x2007, e);
    w->footstepLatch = 1;
}

void WalkMove(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    PlayerWork& h = w->head;
    // Taken before any acceleration, so that the burst further down can tell the frame on which
    // topSpeed is crossed.
    const float before = Length(move->velocity);
    // The turn after a skid has just finished, so the walker sets off at walking pace instead of
    // from rest.
    if (h.motion.previousEntry == 27 && h.motion.currentEntry != 27) h.speed.x += h.physics.walkSpeed;
    StickPush(w, move);
    PlayerCalcRunAccel(e, move, &h);
    PlayerApplyAccel(e, move, &h);
    // Result 2 is treated as a crash: forward and sideways speed are reversed, and the local speed
    // update is skipped.
    if (PlayerUpdateCollision(e, move, &h) == 2) {
        Set(e, w, 16, 24);
        CreateCrashStar(Index(w));
        h.speed.x = -h.speed.x;
        h.speed.z = -h.speed.z;
    } else {
        PlayerUpdateLocalSpeed(e, move, &h);
    }
    // Row 27 is left to play out; a run row requested now would cut the turn short.
    if (h.motion.requestedEntry != 27) WalkerSetRunMotion(w);
    if (h.physicsKind == 6) {
        const float len = Length(h.speed);
        if (len >= h.physics.jogSpeed) {
            const qzVector& jet = w->nodeDirections[kWalkerDirJet];
            // The exhaust leaves against the jet direction at half the walker's speed: 4 gives a
            // length of 2.
            const qzVector v = Scale(jet, -0.5f * len);
            const qzVector at = Add(w->nodePoints[kWalkerPointJetNozzle], Scale(jet, 7.5f));
            WalkerJetCreate(Index(w), len > h.physics.topSpeed ? 1 : 0, &v, &at, -0.5f * len);
            if (before < h.physics.topSpeed && Length(move->velocity) > h.physics.topSpeed) {
                const qzVector burst = Scale(jet, -4.0f);
                CreatePowderExecute(32, &at, Index(w), &burst);
                WalkerMuzzleSmokeB(Index(w), &v, &at);
            }
        }
        // Outside the speed test, so the flame timer grows even when the walker is too slow for a
        // jet.
        w->jetFlameTimer = static_cast<std::int16_t>(w->jetFlameTimer + 6);
    }
    Footsteps(e, w);
}

void HoverMove(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    PlayerWork& h = w->head;
    if ((StageNumber == 43 || StageNumber == 53) && w->hoverCeiling != kHoverOff) {
        // Despite its name the field holds the height where the hover began. From 50, the climb
        // goes on up to 170, with thrust only while the rise is slower than 1.5.
        if (e->pos.y - w->hoverCeiling <= 120.0f) {
            if (h.speed.y < 1.5f) {
                move->force.y = h.physics.weight * 1.15f;
                SePlayTimedAt(9, e, &e->pos.x, 0, 0, 2);
            }
        } else {
            // Passing the limit ends the climb for the rest of this hover, so sinking back below
            // it doesn't start it again.
            w->hoverCeiling = kHoverOff;
        }
    }
    StickPush(w, move);
    PlayerAlignUpInAir(e, &h);
    PlayerCalcAirAccel(e, move, &h);
    // Limits the sink rate, and has to come before Apply so that this frame's movement uses it.
    if (h.speed.y < -0.35f) h.speed.y = -0.35f;
    Apply(e, move, w);
    WalkerGroundDust(Index(w), &h.footProbe, &e->pos);
    if (h.physicsKind == 6) w->jetFlameTimer = static_cast<std::int16_t>(w->jetFlameTimer + 8);
    SePlayLoop(0x2009, e, 0);
}

// Writes the position directly, with no acceleration or collision. Stick values within 14 of
// centre on both axes are ignored, and holding 0x400 turns the vertical axis into height, where a
// positive value lowers the walker.
void FreeMove(EntityData* e, WalkerWork* w) {
    const int n = Index(w);
    if (n >= 2) return;
    const GamePad& pad = GamePads[n];
    if ((pad.pressed & 2u) && PlayerPlaceAtStartHook) PlayerPlaceAtStartHook(n);
    const int sx = pad.stickX, sy = pad.stickY;
    if (sx >= -14 && sx <= 14 && sy >= -14 && sy <= 14) return;
    if (pad.held & 0x400u) {
        e->pos.y -= 5.0f * static_cast<float>((sy > 0) - (sy < 0));
        return;
    }
    // The view index is checked before use; without a view the yaw is 0 and the stick works in
    // world directions.
    const CameraView* view = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    const int yaw = view ? view->angles.y : 0;
    const float a = static_cast<float>(-yaw - StickAngle[n]) * (6.2831855f / 65536.0f);
    e->pos.x += 5.0f * std::cos(a);
    e->pos.z += 5.0f * std::sin(a);
}

} // namespace

// Actions without a case, such as 50, 51 and 54, get neither acceleration nor collision from here.
void WalkerActionMove(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    PlayerWork& h = w->head;
    switch (e->action) {
    case 0:
        PlayerCalcRunAccel(e, move, &h);
        Apply(e, move, w);
        if (h.physicsKind != 14 && w->aiming && h.motion.requestedEntry == 17) h.motion.requestedEntry = 0;
        PlayerSetStandingMotion(e, move, &h);
        break;
    case 1:
        WalkMove(e, move, w);
        break;
    case 2:
        if (!NoControl(e)) PlayerCalcPathAccel(e, &h);
        PlayerPathSpeedUpdate(e, &h, move);
        PlayerPathMoveA(&h, e, move);
        break;
    case 6:
    case 10:
        PlayerAlignUpInAir(e, &h);
        // Row 74 comes from command 5 and gets free acceleration. Otherwise normal air steering is
        // used only if no front target was selected.
        if (e->action == 10 && h.motion.requestedEntry == 74)
            PlayerCalcFreeAccel(e, move, &h);
        else if (!PlayerSelectFrontTarget(e, move, &h))
            PlayerCalcAirAccel(e, move, &h);
        Apply(e, move, w);
        break;
    case 7:
        PlayerCalcAirAccel(e, move, &h);
        Apply(e, move, w);
        break;
    case 8:
        if (h.speed.y >= h.physics.airControlSpeed)
            PlayerCalcBrakeAccel2(e, move, &h);
        else
            PlayerCalcAirAccel(e, move, &h);
        Apply(e, move, w);
        break;
    case 12: {
        PlayerCalcBrakeAccel(e, move, &h);
        Apply(e, move, w);
        // Physics kind 14 has to come to a full stop before turning round; the others may turn
        // once below walkSpeed.
        const bool slow = h.physicsKind == 14 ? h.speed.x <= 0.0f : h.speed.x < h.physics.walkSpeed;
        if (slow && PlayerInputIsBackward(e, &h)) {
            Set(e, w, 1, 27);
            PlayerTurnToInput(e, move, &h);
            // The heading is snapped to the wanted one while row 27 shows the turn, and WalkMove
            // adds the starting speed when that row ends.
            e->rot.y = move->wantedRotation.y;
        }
        break;
    }
    case 15:
    case 57:
        if (e->action == 57 && Grounded(e)) h.motion.requestedEntry = 60;
        PlayerAlignUpInAir(e, &h);
        PlayerCalcBrakeAccel(e, move, &h);
        Apply(e, move, w);
        break;
    case 16:
    case 38:
    case 42:
    case 53:
    case 61:
    case 62:
    case 63:
    case 64:
        PlayerCalcBrakeAccel(e, move, &h);
        Apply(e, move, w);
        break;
    case 17:
        PlayerTurnAlongSlope(e, move, &h);
        PlayerCalcBrakeAccel2(e, move, &h);
        Apply(e, move, w);
        break;
    case 55: {
        const CollisionInfo* info = e->colli;
        float vy = 0.0f;
        if ((h.motion.flags & kMotionFlagEnd) && (h.footProbe.aboveFlags & 2u) && info && info->shapeCount) {
            const float centre = info->shapes[0].centre.y;
            if (centre < h.footProbe.aboveHeight) {
                // The rise closes the gap to the surface above by at most 0.4 per frame: a gap of
                // 0.3 gives 0.3, a gap of 5 gives 0.4, and with no gap the speed is 0.
                vy = h.footProbe.aboveHeight - centre;
                if (vy > 0.4f) vy = 0.4f;
            }
        }
        h.speed.y = vy;
        PlayerAlignUpInAir(e, &h);
        PlayerCalcBrakeAccel(e, move, &h);
        Apply(e, move, w);
        break;
    }
    case 56:
        PlayerAlignUpInAir(e, &h);
        if (h.motion.currentEntry == 138 || h.motion.currentEntry == 189)
            PlayerTurnToInputAngle(e, move, &h);
        else
            PlayerCalcAirAccelSimple(e, move, &h);
        // Forward speed is held within half a unit either way before it moves the walker and
        // drives the motion.
        if (h.speed.x < -0.5f) h.speed.x = -0.5f;
        if (h.speed.x > 0.5f) h.speed.x = 0.5f;
        Apply(e, move, w);
        h.motionSpeedParam = h.speed.x;
        break;
    case 58:
        FreeMove(e, w);
        break;
    case 60:
        HoverMove(e, move, w);
        break;
    case 65:
        if (!NoControl(e) && PlayerHasInput(e, &h)) PlayerTurnToInputAngle(e, move, &h);
        PlayerCalcBrakeAccel2(e, move, &h);
        Apply(e, move, w);
        break;
    case 67:
        PlayerCalcDragAccel(e, move, &h);
        Apply(e, move, w);
        break;
    default:
        break;
    }
}
