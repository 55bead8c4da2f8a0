// The treasure hunters' action machine: each frame the invulnerability and
// damage check, the context actions the action button offers, then the checks
// of the current action, which may switch the action and request a motion.
// Every check that takes over ends the frame's checks (the early returns).
#include "src/figure/brawlkin/brawlkin_common.h"

#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/collision/c_colli_vec.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_action.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/pl_motion.h"
#include "src/player/playersub.h"
#include "src/world/path.h"

#include <cmath>

using namespace brawlkin;
using namespace colli;

namespace {

// Offers tests the upgrade bits against this mask for a non-zero result, so either bit alone is
// enough to bring up the dig offer.
constexpr std::uint32_t kDigBits = (1u << 10) | (1u << 25);
constexpr float kTwoPi = 6.2831853f;

// Borrowed pointers for one run of BrawlkinActionControl. The struct lives on that call's stack,
// so a value that must last to the next frame has to be written through one of the pointers.
struct Frame {
    EntityData* e;
    PlayerMoveWork* move;
    PlayerWork* w;
    BrawlkinWork* f;
};

// These wrappers turn the shared checks into plain bools that mean "took over". The actions chain
// them with ||, so the first one that takes over stops the rest, and their order in a chain is
// their priority.
bool Cmd(Frame& s) { return BrawlkinCommandControl(s.e, s.move, s.w) != 0; }
bool Cmd2(Frame& s) { return BrawlkinCheckCommand(s.e, s.move, s.w) != 0; }
// The carrying flag is read at the time of the call, so one action can serve both loaded and empty
// hands.
bool CmdAny(Frame& s) { return (s.e->flags & kEntityCarrying) ? Cmd2(s) : Cmd(s); }
bool Ctx(Frame& s) { return BrawlkinDoContextAction(s.w, s.move, s.e) != 0; }
bool Wat(Frame& s) { return BrawlkinWaterEntry(s.e, s.w) != 0; }
bool Jmp(Frame& s) { return BrawlkinCheckJump(s.e, s.w) != 0; }
bool Leave(Frame& s) { return PlayerLeaveGround(s.e, s.move, s.w) != 0; }
// LEAVE that also clears the action counter when it took over.
bool LeaveCounted(Frame& s) {
    if (!Leave(s)) return false;
    s.f->actionCounter = 0;
    return true;
}
bool Stick(const Frame& s) { return StickCounts(s.e, s.w); }
// The sign of the dot product decides, which also works when gravity does not point straight down.
// With gravity (0, -1, 0) a velocity of y = -2 gives 2, falling; y = 2 gives -2, rising. Zero
// velocity counts as falling.
bool Falling(const Frame& s) { return Dot(s.move->velocity, GravityDirection) >= 0.0f; }
bool NoControl(const Frame& s) { return (s.e->flags & kPlayerNoControl) != 0; }
bool Carrying(const Frame& s) { return (s.e->flags & kEntityCarrying) != 0; }
int Requested(const Frame& s) { return s.w->motion.requestedEntry; }
bool AtEnd(const Frame& s) { return (s.w->motion.flags & kMotionFlagEnd) != 0; }
std::uint32_t PadPressed(const Frame& s) { return GamePads[s.w->playerIndex & 7].pressed; }

// Takes over pitch and roll and leaves y alone, so the hunter keeps its heading when it is set
// upright on the ground.
void RotationFromMove(Frame& s) {
    s.e->rot.x = s.move->wantedRotation.x;
    s.e->rot.z = s.move->wantedRotation.z;
}
void Stand(Frame& s) { PlayerStand(s.e, s.w); }
void StandDropping(Frame& s) {
    PlayerDropCarried(s.e, s.w);
    PlayerStand(s.e, s.w);
}

// Clearing glideBumps matters here: Glide59 gives up the glide at 60, and a count left over from
// an earlier glide would end the new one early.
void GlideStart(Frame& s) {
    Go(s.e, s.w, 59, 105);
    BrawlkinGlideStart(s.w, s.e);
    SetFlags(s.e, 0x400);
    s.f->glideBumps = 0;
}

void LandingSound(Frame& s) { SoundAt(s.w->physicsKind == 16 ? 0x2018 : 0x2003, s.e); }

// Touching down from the air; `carry` picks the carrying actions, `quiet`
// (the diver on the bottom) skips the vibration and the landing sound.
void Landing(Frame& s, bool carry, bool quiet = false) {
    // Saved before a branch below overwrites the action, because the flag clearing at the end is
    // meant for a landing out of action 6 alone.
    const int from = s.e->action;
    // A stick held against remaining forward speed wins over standing and running and leads into
    // the brake, or its carrying form.
    if (PlayerInputIsBackward(s.e, s.w) && s.w->speed.x > 0.0f) {
        Go(s.e, s.w, carry ? 27 : 12, carry ? 33 : 18);
        s.w->motion.nextEntry = 0;
    } else if (PlayerCheckStandStill(s.e, s.w)) {
        RotationFromMove(s);
        // Speed at touchdown picks the motion. With empty hands 0.6 gives row 1, 1.8 gives row 16
        // and 3.0 gives row 17 with a vibration. A carrying hunter skips the first step, so 0.6
        // and 1.8 both give row 35, and 3.0 gives row 48.
        const float v = Length(s.move->velocity);
        if (!carry && v < 1.0f) {
            Motion(s.w, 1);
        } else if (v < 2.5f) {
            Motion(s.w, carry ? 35 : 16);
        } else {
            Motion(s.w, carry ? 48 : 17);
            if (!quiet) Vibrate(s.w, 6);
        }
    } else {
        s.e->action = carry ? 25 : 1;
        PlayerSetRunMotion(s.e, s.w);
    }
    // Actions that land through here with other flags in use, such as 81, clear them themselves
    // after the call.
    if (from == 6) ClearFlags(s.e, 0x400 | 0x100);
    if (!quiet) LandingSound(s);
}

// A ring of dirt thrown up around the digger, and one piece straight up.
void DirtRing(Frame& s, float rise, float extra) {
    // Leaves before the first random draw, so without a hook no random numbers are used up.
    if (!DirtHook) return;
    const auto r = [] { return static_cast<float>(platform::crt::Rand()) / 32768.0f; };
    // The start is a random angle below one step of 0x800, and a full turn is 0x10000, so there
    // are 32 pieces whatever the start. From 500 they lie at 500, 2548 and so on up to 63988.
    for (std::int32_t a = static_cast<std::int32_t>(r() * 2048.0f); a < 0x10000; a += 0x800) {
        const float rad = static_cast<float>(a) * (kTwoPi / 65536.0f);
        const float r1 = r();
        const float r2 = r();
        const float r3 = r();
        // x and z are scaled by separate random numbers, which scatters the pieces inside the
        // circle instead of along its edge. The upward part lies between 0 and rise.
        const qzVector v = {std::sin(rad) * r1, r2 * rise, std::cos(rad) * r3};
        DirtHook(&s.e->pos, &v, 1.0f);
    }
    // This piece starts as the hunter's own up and is turned into the world, so it follows a
    // tilted body; the ring above is laid out in world axes.
    qzVector up = {0.0f, extra, 0.0f};
    PlayerVecToWorld(&up, s.e);
    DirtHook(&s.e->pos, &up, 1.0f);
}

// --- Preamble ---

void Invulnerability(Frame& s) {
    EntityData* e = s.e;
    // Holding the counter at 0 while the power lasts means the ordinary damage check starts again
    // on the first frame after it ends.
    if (s.w->powerUpFlags & kPowerInvincible) {
        SetFlags(e, 0x8000);
        e->counter = 0;
        return;
    }
    // The counter is the time left without a damage check. At 0 a hit can land; any other value
    // skips the check, and 0x7FF0 is a standing value that is not counted down either.
    if (e->counter == 0) {
        if (PlayerCheckDamage(e, s.w)) {
            SetFlags(e, 0x8000);
            if (Carrying(s)) PlayerDropCarried(e, s.w);
            // Clears bits 0x2000, 0x1000, 0x0800 and 0x0100 and keeps the others. The two barrier
            // powers are lost with the same hit.
            e->flags &= 0xC6FF;
            s.w->powerUpFlags &= static_cast<std::uint16_t>(~(kPowerBarrier | kPowerThunderBarrier));
        } else {
            ClearFlags(e, 0x8000);
        }
    } else if (e->counter != 0x7FF0) {
        // An event hold freezes the countdown, so the protection does not run out while the player
        // can't act.
        if (!EventHoldMask) --e->counter;
        ClearFlags(e, kEntityHurt);
    }
}

// Fills the offers for the action the hunter holds at the start of the frame. It has to run before
// the checks, which may start a context action and change that state.
void Offers(Frame& s) {
    EntityData* e = s.e;
    PlayerWork* w = s.w;
    BrawlkinAdd2PSpecialContext(w, e);
    BrawlkinAddBatContexts(w, e);
    if (e->action == 0) PlayerAddFluteContextAction(e, w);
    // Keeps action 50 on offer only while it is already the current one and the hunter stands or
    // runs on the ground.
    if (Grounded(e) && (e->action == 0 || e->action == 1) && w->currentAction == 50) PlayerPushContextAction(w, 50);
    PlayerAddObjectContextActions(e, w);
    PlayerAddCarryContextAction(e, w);
    BrawlkinAddPunchContext(e, w);
    if (w->upgradeBits & kDigBits) BrawlkinAddDigContext(w, e);
    BrawlkinAddDiveContext(w, e);
    if ((e->action == 22 || e->action == 23) && (PlayerGetObjectInteraction(w, e) & (kInteractPush | kInteractLift)))
        PlayerPushContextAction(w, 24);
    if (e->action == 0) {
        // The count must be tested before 42 is pushed: action 3 is the fallback for an otherwise
        // empty list, and with 42 already in it the fallback would not appear.
        if (w->contextActionCount == 0) PlayerPushContextAction(w, 3);
        PlayerPushContextAction(w, 42);
        BrawlkinAddSunglassesContext(w);
    }
}

// --- The actions ---

void Stand0(Frame& s) {
    // Commands from outside come first, then the action button, then water, losing the ground and
    // the jump. The stick and the slope matter only when none of these took over.
    if (Cmd(s) || Ctx(s) || Wat(s) || Leave(s) || Jmp(s)) return;
    if (Stick(s)) {
        Go(s.e, s.w, 1, 6);
        return;
    }
    // A normal below 0.77 is ground steeper than about 40 degrees. The speed test keeps a hunter
    // that is at rest there from starting to slide. Slide17 ends at 0.98, about 11 degrees, so the
    // two limits lie far apart and the action does not flicker between them.
    if (s.w->groundNormal.y < 0.77f && Length(s.w->speed) > s.w->physics.stillSpeed) {
        const float c = PlayerTurnAlongSlope(s.e, s.move, s.w);
        Go(s.e, s.w, 17, c < 0.0f ? 29 : 28);
    }
}

void Run1(Frame& s) {
    if (Cmd(s) || Ctx(s) || Wat(s) || Leave(s) || Jmp(s)) return;
    if (PlayerCheckStandStill(s.e, s.w)) return;
    // Touching a solid object ends the checks whether or not a push begins, so the brake below
    // can't start against a wall. A push needs the facing class 4.
    if (FindSolidHitTask(s.e)) {
        if (PlayerClassifyFacingVsObject(s.w, s.e) == 4) PlayerEnterAction14(s.e, s.move, s.w);
        return;
    }
    // Below walking speed a backward stick does not brake here.
    if (PlayerInputIsBackward(s.e, s.w) && s.w->speed.x >= s.w->physics.walkSpeed) {
        Go(s.e, s.w, 12, 18);
        s.w->motion.nextEntry = 0;
        SoundAt(0x2002, s.e);
    }
}

void PathRide2(Frame& s) {
    // These two bits are dropped on each frame of the ride, ahead of the checks, while 0x2000
    // stays set until one of the exits below clears it.
    ClearFlags(s.e, 0x400 | 0x100);
    if (Cmd(s) || LeaveCounted(s)) return;
    if (Ctx(s) || Jmp(s)) {
        ClearFlags(s.e, 0x2000);
        return;
    }
    if (s.w->speed.x < s.w->physics.walkSpeed) {
        Go(s.e, s.w, 1, 6);
        ClearFlags(s.e, 0x2000);
    } else if (PlayerCheckStandStill(s.e, s.w)) {
        ClearFlags(s.e, 0x2000);
    }
}

void RollingLaunch5(Frame& s) {
    if (Cmd(s)) return;
    // The result is kept because it is needed twice: losing the ground launches at any speed, and
    // it also restarts the counter at the end. On the ground the roll goes on while speed.x is at
    // least 1.85.
    const bool left = Leave(s);
    if (!left && s.w->speed.x >= 1.85f) return;
    // Written after Leave, so action 5 stands even where the ground check has just chosen another
    // one.
    s.e->action = 5;
    s.w->motionSpeedParam = 2.0f;
    Motion(s.w, 11);
    s.e->rot.x = s.e->rot.z = 0;
    ClearFlags(s.e, 0x2000);
    SetFlags(s.e, 0x500);
    if (left) s.f->actionCounter = 0;
}

void Jump6(Frame& s) {
    if (Cmd(s) || Ctx(s) || BrawlkinStage33HitTest(s.move, s.e, s.w) || Wat(s)) return;
    if (Grounded(s.e)) {
        Landing(s, false);
        return;
    }
    PlayerWork* w = s.w;
    // Deep water rules out the glide, the ledge grab and the climb further down, but not the
    // landing or the held jump.
    const bool deep = BrawlkinInDeepWater(w);
    if (Requested(s) != 108 && !deep && !NoControl(s) && JumpPressed(w)) {
        GlideStart(s);
        return;
    }
    // Returning here means that ledges and walls are not looked for while a held jump still lifts.
    // The lift is 0.8 of the tuned value, against 0.4 in CarryJump29, so a loaded jump gains half
    // as much per frame.
    if (!NoControl(s) && PlayerJumpHoldActive(w)) {
        w->speed.y += w->physics.jumpHoldLift * 0.8f;
        return;
    }
    // At the top of the jump the rising rows give way to their falling ones. The new rows are not
    // among those tested, so the swap happens once.
    if (w->speed.y <= 0.0f) {
        const int row = Requested(s);
        if (row == 65 || row == 66) Motion(w, 67);
        else if (row == 92) Motion(w, 93);
    }
    if (deep) return;
    if (PlayerCanGrabLedge(s.e, s.move, w)) {
        PlayerFaceWall(s.e, s.move, w);
        ClearFlags(s.e, 0x500);
        return;
    }
    // Climbing starts only on the way down or at the peak, and only for a probe result of 2; other
    // results leave the jump running.
    if (s.move->velocity.y <= 0.0f && BrawlkinClimbProbeAhead(s.e, s.move, w) == 2) {
        ClearFlags(s.e, 0x100);
        BrawlkinClimbStart(s.e, s.move, w);
    }
}

void Launched7(Frame& s, bool high) {
    if (Cmd(s) || Wat(s)) return;
    // Nothing but a command or water can break the launch until the hunter starts to fall. `high`
    // affects just the row: 93 if row 92 was still requested, otherwise 14.
    if (!Falling(s)) return;
    Go(s.e, s.w, 10, high && Requested(s) == 92 ? 93 : 14);
    // Fall10 counts held jump frames in this field, so it has to start from zero.
    s.f->actionCounter = 0;
}

void Fall10(Frame& s) {
    if (Cmd(s) || Wat(s)) return;
    if (Grounded(s.e)) {
        Landing(s, false);
        return;
    }
    if (JumpPressed(s.w)) {
        BrawlkinJumpStart(s.e, s.w);
        return;
    }
    // The counter moves only on frames with the button held and no new press, and letting go does
    // not reset it. From 0 the glide starts on the 62nd such frame, when the value tested is 61.
    if (JumpHeld(s.w) && s.f->actionCounter++ > 60) GlideStart(s);
}

void EdgeStop11(Frame& s) {
    if (Cmd(s) || LeaveCounted(s) || Jmp(s)) return;
    // Waits until row 18 is no longer the requested one, then stands.
    if (Requested(s) != 18) Stand(s);
}

// The pad layer keeps no extra press of its own: only the buttons end the
// brake and shorten the stun.
void Brake12(Frame& s) {
    if (Cmd(s) || Ctx(s)) return;
    // Counted inside the test, so it advances on frames that end in a button press too. From 0 the
    // brake runs out when the value tested reaches 181.
    const bool timeUp = s.w->actionCounter++ > 180;
    if (!timeUp && !JumpPressed(s.w) && !ActionPressed(s.w)) return;
    if (Grounded(s.e)) {
        RotationFromMove(s);
        Stand(s);
    } else {
        Fall(s.e, s.w);
    }
}

// The last touched shape lets the push go on (it is not soft, or the player carries).
bool ValidPush(const Frame& s) {
    const CollisionInfo* c = s.e->colli;
    if (!c || !(c->flags & kColliAccepted) || (s.e->flags & kEntityHurt) || !(c->flags & kColliSide)) return false;
    const CollisionInfo* other = c->lastOther;
    bool soft = false;
    // The shape index is checked against the count before the array is read. With no touched shape
    // on record, `soft` stays false and the push may go on.
    if (other && other->shapes && c->lastOtherShape >= 0 && c->lastOtherShape < other->shapeCount)
        soft = (other->shapes[c->lastOtherShape].flags & 0x2000) != 0;
    return !soft || Carrying(s);
}

void Push14(Frame& s) {
    // The push sound must stop on each way out of this action. The one return that leaves it
    // playing is the one where the push continues.
    const auto out = [&] { StopSound(s.e, 0x000F); };
    if (Cmd(s) || Ctx(s) || Jmp(s) || LeaveCounted(s) || PlayerCheckStandStill(s.e, s.w)) {
        out();
        return;
    }
    if (ValidPush(s)) {
        // Class 4 keeps pushing, and so does class 3 with a load. Another class changes to the
        // loaded push 32 when carrying, and to running when not.
        const int c = PlayerClassifyInputOnSlope(s.e, s.w);
        if (c == 4 || (c == 3 && Carrying(s))) return;
        if (c != 3 && Carrying(s))
            Go(s.e, s.w, 32, 40);
        else
            Go(s.e, s.w, 1, 6);
        out();
        return;
    }
    // The contact is gone or soft, so the load is given up before the hunter runs on.
    PlayerDropCarried(s.e, s.w);
    Go(s.e, s.w, 1, 6);
    out();
}

void Hurt15(Frame& s) {
    // Invulnerability has already counted this frame, so 120 is the value after its step. While an
    // event hold keeps the counter at 120, the hunter stays in this action.
    if (Cmd(s) || s.e->counter == 120 || Wat(s)) return;
    if (Grounded(s.e)) {
        RotationFromMove(s);
        if (PlayerCheckStandStill(s.e, s.w)) {
            Motion(s.w, 22);
        } else {
            s.e->action = 1;
            PlayerSetRunMotion(s.e, s.w);
        }
        return;
    }
    if (JumpPressed(s.w)) BrawlkinJumpStart(s.e, s.w);
}

void KnockBack16(Frame& s) {
    if (Cmd(s)) return;
    // In rows 24 and 123 losing the ground is not even tested. Rows 25 and 124 allow it, and a
    // later row ends the knock-back.
    if (Requested(s) == 24 || Requested(s) == 123) return;
    if (LeaveCounted(s)) return;
    if (Requested(s) == 25 || Requested(s) == 124) return;
    Stand(s);
}

void Slide17(Frame& s) {
    if (Cmd(s) || Ctx(s) || Wat(s) || LeaveCounted(s) || Jmp(s)) return;
    if (Stick(s)) {
        Go(s.e, s.w, 1, 6);
        return;
    }
    // Either a nearly stopped slide or nearly level ground is enough to end it.
    if (Length(s.move->velocity) < s.w->physics.stillSpeed || s.w->groundNormal.y > 0.98f) {
        Go(s.e, s.w, 0, 1);
        s.w->actionCounter = 0;
    }
}

void Throw20(Frame& s) {
    // The throw step reports the frame on which the object leaves the hands. After that the action
    // waits for rows 49, 50 and 53 to finish.
    if (CmdAny(s) || BrawlkinThrowStep(s.e, s.w)) return;
    const int row = Requested(s);
    if (row == 49 || row == 50 || row == 53) return;
    Stand(s);
}

void CarryStand21(Frame& s) {
    if (Cmd2(s) || PlayerReleaseObject(s.e, s.w) || Leave(s)) return;
    // Pushing against something is tested before the context actions and the jump, so on that
    // frame it wins over both.
    if (PlayerPushHoldCount(s.e, s.w)) {
        Go(s.e, s.w, 35, 42);
        PlayerStopMotion(s.w, s.move);
        return;
    }
    if (Ctx(s) || Jmp(s)) return;
    // The angle itself is not needed, only whether there is input, hence the null outputs.
    if (PlayerGetInputAngle(s.e, s.w, nullptr, nullptr)) Go(s.e, s.w, 25, 38);
}

void ObjectStand22(Frame& s) {
    if (Ctx(s)) return;
    // A fresh press of one of the 0x602 buttons skips the object action for this frame and leaves
    // the way open for the jump check.
    if (!(PadPressed(s) & 0x602u) && PlayerStartObjectAction(s.e, s.w)) return;
    Jmp(s);
}

void CarryRun25(Frame& s) {
    if (Cmd2(s)) return;
    if (PlayerReleaseObject(s.e, s.w) || Ctx(s) || Leave(s) || Jmp(s) || PlayerCheckStandStill(s.e, s.w)) {
        ClearFlags(s.e, 0x2000);
        return;
    }
    if (PlayerInputIsBackward(s.e, s.w) && s.w->speed.x >= s.w->physics.walkSpeed) {
        Go(s.e, s.w, 27, 33);
        SoundAt(0x2002, s.e);
        ClearFlags(s.e, 0x2000);
    }
}

void CarryBrake27(Frame& s) {
    if (Cmd2(s) || Leave(s) || Jmp(s)) return;
    // The turn waits until forward speed is used up with the stick still held back. Copying the
    // wanted heading into rot.y makes the hunter face the new way at once.
    if (s.w->speed.x <= 0.0f && PlayerInputIsBackward(s.e, s.w)) {
        Go(s.e, s.w, 25, 34);
        PlayerTurnToInput(s.e, s.move, s.w);
        s.e->rot.y = s.move->wantedRotation.y;
    } else if (Requested(s) != 33) {
        Go(s.e, s.w, 21, 35);
    }
}

void CarryFall28(Frame& s) {
    if (Cmd2(s) || Ctx(s)) return;
    if (Grounded(s.e)) Landing(s, true);
}

void CarryJump29(Frame& s) {
    if (Cmd2(s)) return;
    if (Grounded(s.e)) {
        Landing(s, true);
        return;
    }
    // The lift is added before the context check, so the frame that starts a context action still
    // gets it.
    if (!NoControl(s) && PlayerJumpHoldActive(s.w)) s.w->speed.y += s.w->physics.jumpHoldLift * 0.4f;
    if (Ctx(s)) return;
    if (Falling(s)) Go(s.e, s.w, 28, 46);
}

void CarryLaunched30(Frame& s, bool command) {
    // Action 31 passes false and ignores commands until the fall begins; action 30 obeys them
    // throughout.
    if (command && Cmd2(s)) return;
    if (Falling(s)) Go(s.e, s.w, 28, 46);
}

void CarryPush32(Frame& s) {
    if (Cmd(s) || Ctx(s) || Jmp(s) || Leave(s)) return;
    if (!ValidPush(s)) {
        PlayerDropCarried(s.e, s.w);
        Go(s.e, s.w, 1, 6);
        return;
    }
    const int c = PlayerClassifyInputOnSlope(s.e, s.w);
    // Class 0 leads to action 23 only with a load; without one the hunter stays in this action.
    // Class 4 enters action 14.
    if (c == 0) {
        if (Carrying(s)) Go(s.e, s.w, 23, 44);
    } else if (c == 4) {
        PlayerEnterAction14(s.e, s.move, s.w);
    } else if (Carrying(s)) {
        Go(s.e, s.w, 32, 40);
    } else {
        Go(s.e, s.w, 1, 6);
    }
}

void AirThrow33(Frame& s) {
    if (CmdAny(s)) return;
    // Landing is tested before the throw step, so a hunter that touches down before the release
    // frame still holds the object. The speed limits are those of Landing, traced there.
    if (Grounded(s.e)) {
        const bool carry = Carrying(s);
        if (PlayerInputIsBackward(s.e, s.w) && s.w->speed.x > 0.0f) {
            Go(s.e, s.w, 27, 33);
        } else if (PlayerCheckStandStill(s.e, s.w)) {
            const float v = Length(s.move->velocity);
            if (carry) {
                Motion(s.w, v < 2.5f ? 35 : 48);
            } else if (v < 1.0f) {
                Motion(s.w, 1);
            } else if (v < 2.5f) {
                Motion(s.w, 16);
            } else {
                Motion(s.w, 17);
                Vibrate(s.w, 6);
            }
        } else {
            s.e->action = carry ? 25 : 1;
            PlayerSetRunMotion(s.e, s.w);
        }
        LandingSound(s);
        return;
    }
    // After the release the action lasts as long as rows 51 and 52 are requested, then becomes an
    // ordinary fall.
    if (BrawlkinThrowStep(s.e, s.w)) return;
    if (Requested(s) == 51 || Requested(s) == 52) return;
    Fall(s.e, s.w);
}

void ObjectHold34(Frame& s) {
    if (Cmd2(s) || Leave(s) || Jmp(s)) return;
    if (PlayerFrontObjectIsKind13(s.w, s.e)) {
        // With the object still in front, the hold lasts while the stick is used and falls back to
        // action 23 when it is let go.
        if (!PlayerGetInputAngle(s.e, s.w, nullptr, nullptr)) Go(s.e, s.w, 23, 44);
        return;
    }
    StandDropping(s);
}

void ObjectHold35(Frame& s) {
    if (Cmd2(s) || Leave(s) || Jmp(s)) return;
    const Task* touched = s.w->touchedTask;
    // Mode 10 is what Take gives an object picked up with flag 0x200. The task and its entity may
    // both be missing and are tested first.
    if (touched && touched->entity && touched->entity->mode == 10 && Carrying(s)) {
        if (PlayerReleaseCountdown(s.e, s.w)) Go(s.e, s.w, 21, 35);
        return;
    }
    StandDropping(s);
}

void Rail36(Frame& s, bool grind) {
    if (Cmd(s)) return;
    if (Jmp(s)) {
        ClearFlags(s.e, 0x2000);
        return;
    }
    // The path has ended: the hunter drops into action 10 without its motion, and the counter is
    // cleared for the held-jump count there.
    if (!(s.e->flags & kEntityOnPath)) {
        Go(s.e, s.w, 10, 15);
        PlayerStopMotion(s.w, s.move);
        ClearFlags(s.e, 0x2000);
        s.f->actionCounter = 0;
        return;
    }
    std::int32_t stick = 0;
    if (!grind || !PlayerGetInputAngle(s.e, s.w, &stick, nullptr)) return;
    // `along` stays 0 when there is no path or no position on it.
    std::int32_t along = 0;
    PathSample sample{};
    sample.distance = s.w->pathDistance;
    if (s.w->ridePath && PathGetPosition(s.w->ridePath, &sample)) along = GravityPlaneYaw(&sample.direction);
    // The cast wraps the angle into a signed half turn. With the path at 0x4000 and the stick at
    // 0x8000 the sum wraps to 0, inside the quarter turn, so speed is 0.375. With the stick at 0
    // it becomes -0x8000 and the hunter goes the other way.
    const std::int32_t d = static_cast<std::int16_t>(along + stick + 0x4000);
    s.w->speed.x = std::abs(d) < 0x4000 ? 0.375f : -0.375f;
}

void Stunned38(Frame& s) {
    if (Cmd(s)) return;
    // One frame with a press takes off 20, however many buttons went down. From 50, three presses
    // give 30, 10 and -10, and the last one ends the stun on the same frame.
    if (PadPressed(s) & 0x306FEu) s.f->actionCounter = static_cast<std::int16_t>(s.f->actionCounter - 20);
    if (s.f->actionCounter <= 0) Stand(s);
}

void Ledge39(Frame& s, bool hang) {
    if (Cmd(s)) return;
    // The ledge is looked up again each frame, so one that moves away or vanishes drops the
    // hunter.
    if (!PlayerFindLedge(s.e, s.w)) {
        Fall(s.e, s.w);
        return;
    }
    if (PlayerStartLedgeHang(s.e, s.w)) {
        s.f->actionCounter = 0;
        return;
    }
    if (!hang) {
        Jmp(s);
    } else if (s.w->motion.flags & kMotionFlagNearEnd) {
        PlayerSnapToLedge(s.e, s.w);
        s.e->action = 0;
    }
}

void ObjectLaunch52(Frame& s) {
    if (Cmd(s)) return;
    if (Jmp(s)) {
        ClearFlags(s.e, 0x2000);
        return;
    }
    // Returns even if the ledge can't be grabbed: while such a surface is overhead, neither
    // landing nor falling is decided.
    if (!EventHoldMask && (s.w->footProbe.aboveFlags & 0x2002u)) {
        if (PlayerCanGrabLedge(s.e, s.move, s.w)) {
            PlayerFaceWall(s.e, s.move, s.w);
            ClearFlags(s.e, 0x2000);
        }
        return;
    }
    if (Grounded(s.e)) {
        RotationFromMove(s);
        if (PlayerCheckStandStill(s.e, s.w)) {
            Motion(s.w, 17);
        } else {
            s.e->action = 1;
            PlayerSetRunMotion(s.e, s.w);
        }
    } else {
        Go(s.e, s.w, 10, 15);
    }
    ClearFlags(s.e, 0x2000);
}

// --- Gliding ---

void Glide59(Frame& s) {
    if (Cmd(s) || Ctx(s)) return;
    if (BrawlkinAllowedAreaTest(s.e, s.w)) {
        // Half a turn, kept in 16 bits: 0x3000 becomes 0xB000 and 0xC000 becomes 0x4000. Action 60
        // then holds for the turn.
        s.move->wantedRotation.y = (s.e->rot.y + 0x8000) & 0xFFFF;
        s.f->turnTimer = 30;
        s.e->action = 60;
        return;
    }
    if (BrawlkinStage33HitTest(s.move, s.e, s.w) || Wat(s)) return;
    if (Task* self = PlayerTasks[s.w->playerIndex & 7]) {
        CollisionQueryReset();
        while (Task* other = CollisionHitByObjectTask(self)) {
            const CollisionInfo* c = other->entity ? other->entity->colli : nullptr;
            if (c && c->shapes && c->shapeCount > 0 && (c->shapes[0].flags & kShapeSoft)) {
                ClearFlags(s.e, 0x400);
                Fall(s.e, s.w);
            }
        }
    }
    if (Grounded(s.e)) {
        ClearFlags(s.e, 0x500);
        if (PlayerInputIsBackward(s.e, s.w) && s.w->speed.x > 0.0f) {
            Go(s.e, s.w, 12, 107);
            RotationFromMove(s);
        } else if (PlayerCheckStandStill(s.e, s.w)) {
            RotationFromMove(s);
            Motion(s.w, 107);
        } else {
            s.e->action = 1;
            PlayerSetRunMotion(s.e, s.w);
        }
        return;
    }
    if (!JumpHeld(s.w)) {
        BrawlkinJumpStart(s.e, s.w);
    } else if (s.f->glideBumps >= 60) {
        ClearFlags(s.e, 0x400);
        Fall(s.e, s.w);
    } else {
        // The count loses one per glide frame, so only bumps that come faster than that can reach
        // the limit of 60.
        if (s.f->glideBumps > 0) --s.f->glideBumps;
        SePlayTimed(0x2015, s.e, 0, 0, 2);
    }
}

void Turn60(Frame& s) {
    if (BrawlkinAllowedAreaTest(s.e, s.w)) {
        // The timer is held at 30 inside the area and runs only outside it, so the glide resumes
        // on the 30th frame in a row out of it. A new touch starts the wait again.
        if (s.f->turnTimer != 30) s.f->turnTimer = 30;
        return;
    }
    if (--s.f->turnTimer <= 0) {
        s.e->action = 59;
        s.f->glideBumps = 0;
    }
}

// --- Digging ---

void DigIn61(Frame& s) {
    if (Cmd(s)) return;
    BrawlkinWork* f = s.f;
    ++f->digFrames;
    // Dirt, sound and vibration share this beat of eight frames. The first ring comes at frame 8.
    const bool eighth = f->digFrames % 8 == 0;
    if (f->digFrames > 3 && eighth) DirtRing(s, 1.0f, 1.0f);
    const int row = Requested(s);
    // The opening rows hold the hunter at its depth until frame 6. Sound and vibration wait too,
    // though the dirt above does not.
    if ((row == 90 || row == 95) && s.w->motion.frame < 6.0f) return;
    f->digDepth -= 0.4f;
    // At 0.4 a frame, passing -20 takes about fifty frames from the surface. The find is decided
    // while the action is still 61 or 65, before it moves on to 62 or 66.
    if (f->digDepth < -20.0f) {
        BrawlkinDigFind(s.e, s.w, f);
        s.e->action = s.e->action == 61 ? 62 : 66;
    }
    if (eighth) {
        if (StageNumber != 8) SoundAt(0x200A, s.e);
        Vibrate(s.w, 2);
    }
}

void DigOut62(Frame& s) {
    if (Cmd(s)) return;
    BrawlkinWork* f = s.f;
    const bool ground = s.e->action == 62;
    if (ground) {
        // Coming out of the ground at 2.0 a frame takes about eleven frames; out of a wall it is
        // as slow as going in.
        f->digDepth += 2.0f;
    } else {
        if (Requested(s) == 96 && f->digDepth > -12.0f) Motion(s.w, 98);
        f->digDepth += 0.4f;
    }
    if (f->digDepth >= 0.0f) {
        f->lastDigPosition = s.e->pos;
        if (ground) {
            // The ground dig ends as a jump: action 6 with row 92, which Jump6 changes to 93 at
            // the peak. The wall dig returns to climbing instead.
            s.w->speed.y = 2.0f;
            s.w->jumpHoldCount = static_cast<std::uint16_t>(s.w->physics.jumpHoldFrames);
            Motion(s.w, 92);
            SoundAt(0x2010, s.e);
            s.e->action = 6;
        } else {
            s.e->action = 69;
        }
        return;
    }
    if (++f->digFrames % 8 == 0) DirtRing(s, ground ? 3.5f : 1.0f, ground ? 2.0f : 1.0f);
}

void Refused64(Frame& s) {
    if (Cmd(s) || Ctx(s) || LeaveCounted(s)) return;
    const int row = Requested(s);
    // These rows are left to finish before the hunter is given back its freedom.
    if (row == 94 || row == 99 || row == 138 || row == 178) return;
    // Action 68 is the climbing form, so it goes back to the wall and not to standing.
    if (s.e->action == 68) {
        s.e->action = 69;
        return;
    }
    if (Jmp(s) || PlayerAddObjectContextActions(s.e, s.w)) return;
    if (Stick(s) || s.w->speed.x != 0.0f)
        Go(s.e, s.w, 1, 6);
    else
        s.e->action = 0;
}

// --- Climbing ---

void Climb69(Frame& s) {
    if (Cmd(s) || Ctx(s)) return;
    EntityData* e = s.e;
    PlayerWork* w = s.w;
    // Without land work the normal is zero. Its y then fails both 0.86 tests, and stepOff moves
    // the hunter nowhere.
    const qzVector n = w->landWork ? w->landWork->contactNormal : qzVector{};
    const float vy = s.move->velocity.y;
    // Speed is cleared before standing, so no climbing motion is carried onto the ground. The push
    // off the wall is 0.3 of the height: a height of 10 moves the hunter 3 units along the normal.
    const auto stepOff = [&] {
        s.move->velocity = {};
        w->speed = {};
        const float d = w->physics.height * 0.3f;
        e->pos.x += n.x * d;
        e->pos.z += n.z * d;
        Stand(s);
    };
    if (e->flags & 0x22) {
        stepOff();
        return;
    }
    // A normal of 0.86 or more is ground within about 31 degrees of level. Climbing down onto it
    // steps off; climbing up onto it pulls the hunter over the edge, if the surface above is more
    // than 20 units higher than its position.
    if (vy < 0.0f) {
        if (n.y >= 0.86f) {
            stepOff();
            return;
        }
    } else if (n.y >= 0.86f && e->pos.y + 20.0f < w->footProbe.aboveHeight) {
        qzVector down = {0.0f, -1.0f, 0.0f};
        PlayerVecToWorld(&down, e);
        const float h = w->physics.height;
        // Scaled by body height. At a height of 10 this gives 0.3125 upward and 0.1 times the
        // turned down vector sideways.
        s.move->velocity = {down.x * 0.01f * h, h * 0.03125f, down.z * 0.01f * h};
        Go(e, w, 70, 104);
        return;
    }
    if (BrawlkinWallKick(e, w)) return;
    if (!BrawlkinClimbProbeWall(w, e)) {
        // The probe may miss for a few frames, for instance at a seam. Each contact refills the
        // grace to 6, so the sixth miss in a row lets go.
        if (--s.f->climbGrace <= 0) {
            Fall(e, w);
            return;
        }
    } else {
        s.f->climbGrace = 6;
    }
    const int row = Requested(s);
    const float frame = w->motion.frame;
    // The sound belongs to two short windows of the climbing rows, one near the start and one
    // after frame 15.
    if ((row == 100 || row == 101 || row == 102) &&
        ((frame > 0.0f && frame <= 1.6f) || (frame > 15.0f && frame <= 16.6f)))
        SePlayTimed(StageNumber == 62 ? 0x0012 : 0x2009, e, 0, 0, 10);
    BrawlkinChooseClimbMotion(w, e);
}

void ClimbOver70(Frame& s) {
    if (!(s.w->motion.flags & kMotionFlagNearEnd)) return;
    s.e->action = 10;
    // Tilt is removed from both the present and the wanted rotation; clearing just one would leave
    // the two apart.
    s.e->rot.x = s.e->rot.z = 0;
    s.move->wantedRotation.x = s.move->wantedRotation.z = 0;
    s.f->actionCounter = 0;
}

// --- Punches and the spin rise ---

void Punch71(Frame& s, bool last) {
    if (Cmd(s) || BrawlkinStage33HitTest(s.move, s.e, s.w)) return;
    if (BrawlkinComboStep(s.e, s.w) || last) return;
    Motion(s.w, 15);
    ClearFlags(s.e, 0x500);
    s.f->actionCounter = 0;
}

void SpinRise77(Frame& s) {
    if (Cmd(s) || BrawlkinStage33HitTest(s.move, s.e, s.w)) return;
    if (!Falling(s)) return;
    Go(s.e, s.w, 10, 15);
    // Ends the attack state that BrawlkinStartSpinRise switched on.
    ClearFlags(s.e, 0x400);
    s.f->actionCounter = 0;
}

// --- Diving and swimming ---

void Dive78(Frame& s) {
    // BrawlkinStartDive starts this sound, so each branch that leaves the dive has to stop it.
    const auto out = [&] { StopSound(s.e, 0x2016); };
    if (Cmd(s) || Ctx(s)) {
        out();
        return;
    }
    if (StageNumber != 90 && BrawlkinInDeepWater(s.w)) {
        Go(s.e, s.w, 79, 122);
        ClearFlags(s.e, 0x400);
        out();
        return;
    }
    if (Grounded(s.e)) {
        Stand(s);
        ClearFlags(s.e, 0x400);
        // Comes after Stand so that row 116 replaces the standing row; physics kind 5 keeps the
        // latter.
        if (s.w->physicsKind != 5) Motion(s.w, 116);
        out();
        return;
    }
    if (Requested(s) != 108 && !NoControl(s) && JumpPressed(s.w)) {
        GlideStart(s);
        out();
    }
}

void ToDive(Frame& s) {
    Go(s.e, s.w, 81, 118);
    SoundAtIfIdle(0x7003, s.e, 60);
}

void Float79(Frame& s) {
    if (Cmd(s)) return;
    if (!BrawlkinInDeepWater(s.w)) {
        Stand(s);
        SoundAt(0x7002, s.e);
        return;
    }
    if (Ctx(s) || Jmp(s)) return;
    // The stick wins over the button. With both held the hunter first swims, and Swim80 starts the
    // dive on the next frame.
    if (Stick(s))
        Go(s.e, s.w, 80, 117);
    else if (ActionHeld(s.w))
        ToDive(s);
}

void Swim80(Frame& s) {
    if (Cmd(s)) return;
    // Losing the deep water is tested before the context actions and the jump, so the hunter is
    // set running on the same frame.
    if (!BrawlkinInDeepWater(s.w)) {
        s.e->action = 1;
        PlayerSetRunMotion(s.e, s.w);
        SoundAt(0x7002, s.e);
        return;
    }
    if (Ctx(s) || Jmp(s)) return;
    if (Stick(s)) {
        if (ActionHeld(s.w)) ToDive(s);
        return;
    }
    Go(s.e, s.w, 79, 120);
}

void SwimDive81(Frame& s) {
    if (Cmd(s)) return;
    if (BrawlkinDiveSurfaced(s.e, s.w)) {
        Go(s.e, s.w, 79, 120);
        return;
    }
    // On the bottom the quiet landing is used, and its own sound follows only if that one is idle.
    if (Grounded(s.e)) {
        Landing(s, false, true);
        SoundAtIfIdle(0x7005, s.e, 45);
        ClearFlags(s.e, 0x500);
        return;
    }
    // Holding the button keeps the hunter under. Once it is let go, the stick decides between
    // swimming and floating.
    if (Ctx(s) || ActionHeld(s.w)) return;
    if (Stick(s))
        Go(s.e, s.w, 80, 117);
    else
        Go(s.e, s.w, 79, 120);
}

void Checks(Frame& s) {
    EntityData* e = s.e;
    // The action is read once, so an action chosen by a check gets its own checks on the next
    // frame. Actions without a case change nothing here.
    switch (e->action) {
    case 0: Stand0(s); break;
    case 1: Run1(s); break;
    case 2: PathRide2(s); break;
    case 5: RollingLaunch5(s); break;
    case 6: Jump6(s); break;
    case 7: Launched7(s, false); break;
    case 8: Launched7(s, true); break;
    case 10: Fall10(s); break;
    case 11: EdgeStop11(s); break;
    case 12: Brake12(s); break;
    case 14: Push14(s); break;
    case 15: Hurt15(s); break;
    case 16: KnockBack16(s); break;
    case 17: Slide17(s); break;
    case 18: CmdAny(s); break;
    case 19:
        if (CmdAny(s) || LeaveCounted(s)) break;
        BrawlkinLiftStep(e, s.w);
        break;
    case 20: case 26: Throw20(s); break;
    case 21: CarryStand21(s); break;
    case 22: case 23: ObjectStand22(s); break;
    case 25: CarryRun25(s); break;
    case 27: CarryBrake27(s); break;
    case 28: CarryFall28(s); break;
    case 29: CarryJump29(s); break;
    case 30: CarryLaunched30(s, true); break;
    case 31: CarryLaunched30(s, false); break;
    case 32: CarryPush32(s); break;
    case 33: AirThrow33(s); break;
    case 34: ObjectHold34(s); break;
    case 35: ObjectHold35(s); break;
    case 36: Rail36(s, true); break;
    case 37: Rail36(s, false); break;
    case 38: Stunned38(s); break;
    case 39: Ledge39(s, false); break;
    case 40: Ledge39(s, true); break;
    case 41:
        if (Cmd(s) || LeaveCounted(s)) break;
        PlayerUpdateRestMotion(e, s.move, s.w);
        break;
    case 42: case 45: case 53:
        if (!Cmd(s) && AtEnd(s)) Stand(s);
        break;
    case 43:
        if (Cmd(s) || Leave(s) || Jmp(s) || PlayerApproachFrontObject(e, s.move, s.w)) break;
        Stand(s);
        break;
    case 44:
        if (CmdAny(s) || BrawlkinTossStep(e, s.w)) break;
        if (Requested(s) != 73) Stand(s);
        break;
    case 46: case 47:
        if (Cmd(s)) break;
        // The row that is playing decides, not the requested one: 82 and 83 lead on to 47, another
        // one ends in standing.
        if (s.w->motion.currentEntry == 82 || s.w->motion.currentEntry == 83)
            e->action = 47;
        else
            Stand(s);
        break;
    case 48:
        if (Cmd(s)) break;
        if (AtEnd(s))
            Stand(s);
        else
            e->action = 53;
        break;
    case 49:
        if (CmdAny(s) || Leave(s)) break;
        BrawlkinObjectActionStep(e, s.w);
        break;
    case 50:
        if (!Cmd(s)) Stand(s);
        break;
    case 51:
        if (!Cmd(s)) Jmp(s);
        break;
    case 52: ObjectLaunch52(s); break;
    case 54:
        // Nothing but command 15 releases this action. The mask clears 0x2000, 0x400 and 0x100
        // together.
        if ((e->flags & kEntityCommandPending) && e->command == 15) {
            Stand(s);
            ClearFlags(e, 0x2500);
        }
        break;
    case 58:
        if (PadPressed(s) & kPadA) Go(e, s.w, 1, 6);
        break;
    case 59: Glide59(s); break;
    case 60: Turn60(s); break;
    case 61: case 65: DigIn61(s); break;
    case 62: case 66: DigOut62(s); break;
    case 64: case 68: Refused64(s); break;
    case 69: Climb69(s); break;
    case 70: ClimbOver70(s); break;
    case 71: case 72: case 74: case 75: Punch71(s, false); break;
    case 73: case 76: Punch71(s, true); break;
    case 77: SpinRise77(s); break;
    case 78: Dive78(s); break;
    case 79: Float79(s); break;
    case 80: Swim80(s); break;
    case 81: SwimDive81(s); break;
    case 86: Cmd(s); break;
    case 87:
        if (!Cmd(s) && JumpPressed(s.w)) Go(e, s.w, 80, 117);
        break;
    default: break;
    }
}

} // namespace

// The order matters. The damage check may drop the load and change flags that the offers and
// checks read, and the offers must be in place before a check acts on one. The three pointers are
// used without a test and must not be null.
void BrawlkinActionControl(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    Frame s{entity, move, work, Family(work)};
    Invulnerability(s);
    Offers(s);
    Checks(s);
}
