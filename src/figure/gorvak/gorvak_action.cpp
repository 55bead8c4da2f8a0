// The villain on foot's action machine: once a frame, before the movement,
// the damage check, the context actions the action button offers, and the
// current action's checks in their order; the first check that acts ends the
// frame's checks.
#include "src/figure/foot_machine.h"
#include "src/figure/gorvak/gorvak.h"

#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_action.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/pl_motion.h"

#include <cmath>

namespace {

// Picks the villain's action once a frame by setting the action byte and the motion row.
// GorvakActionControl settles damage, lists the context actions on offer, then calls the function
// at the current action's index in kRows. The rows written here ask for a pending command first
// and stop at the first check that acts, so a later check can count on the earlier ones having
// declined. With an object in hand, the carry rows use the carrying command handler and their own
// landing, run and fall actions.
constexpr std::uint16_t kBallFlags = 0x0500; // ball attack and ball
constexpr std::uint16_t kBall = 0x0100;
constexpr std::uint16_t kNoContact = 0x0003;

// The cast holds because head is the first member of GorvakWork, so work must be the head of one
// and not a bare PlayerWork.
GorvakWork* Family(PlayerWork* work) { return reinterpret_cast<GorvakWork*>(work); }
int Index(const PlayerWork* work) { return work->playerIndex & 7; }
bool OnGround(const EntityData* e) { return (e->flags & kNoContact) != 0; }
bool Carrying(const EntityData* e) { return (e->flags & kEntityCarrying) != 0; }
void Motion(PlayerWork* work, int row) { work->motion.requestedEntry = static_cast<std::int16_t>(row); }
bool Requested(const PlayerWork* work, int row) { return work->motion.requestedEntry == row; }
constexpr auto& Act = FootAct;
constexpr auto& TakeMoveRotation = FootUpright;
constexpr auto& Stick = FootStickFree;
constexpr auto& Falling = FootFalling;
constexpr auto& Length = FootLength;
void Clear(EntityData* e, std::uint16_t bits) { e->flags = static_cast<std::uint16_t>(e->flags & ~bits); }

// Command checks: the carrying handler while carrying, else the plain one.
int Cmd(EntityData* e, PlayerWork* w) { return GorvakCheckCommand(e, w); }
int Cmd2(EntityData* e, PlayerWork* w) { return GorvakCheckCommandCarrying(e, w); }
int CmdAny(EntityData* e, PlayerWork* w) { return Carrying(e) ? Cmd2(e, w) : Cmd(e, w); }

// The whole velocity counts, sideways as well as down: a length of 0.8 asks for row 1, 1.8 for row
// 16, and 2.5 or more for row 17.
void LandingMotionByVelocity(PlayerWork* work, const PlayerMoveWork* move) {
    const float v = Length(move->velocity);
    Motion(work, v < 1.0f ? 1 : v < 2.5f ? 16 : 17);
}

void PlayLandSound() { SePlay(0x2003); }

// The airborne actions' landing.
void Landing(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    PlayLandSound();
    if (PlayerInputIsBackward(e, work) && work->speed.x > 0.0f) {
        Act(e, work, 12, 18);
    } else if (PlayerCheckStandStill(e, work)) {
        TakeMoveRotation(e, move);
        // The landing row is written after PlayerCheckStandStill has run, so that nothing the
        // check requests can replace it.
        LandingMotionByVelocity(work, move);
    } else {
        e->action = 1;
        PlayerSetRunMotion(e, work);
    }
}

void CarryLandingStill(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    TakeMoveRotation(e, move);
    Motion(work, move->velocity.y > -5.0f ? 35 : 48);
}

void CarryLanding(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    PlayLandSound();
    if (PlayerInputIsBackward(e, work) && work->speed.x > 0.0f) {
        Act(e, work, 27, 33);
    } else if (PlayerCheckStandStill(e, work)) {
        CarryLandingStill(e, move, work);
    } else {
        e->action = 25;
        PlayerSetRunMotion(e, work);
    }
}

void Stand(EntityData* e, PlayerWork* work) { PlayerStand(e, work); }

constexpr auto& LedgeCheck = FootLedgeCheck;

void StopPushSound() { SeStopById(0x000F); }

// --- The preamble ---

void ContextActions(EntityData* e, PlayerWork* work) {
    // The order of the pushes is a ranking: the starter takes the preferred code when it is listed
    // and otherwise the first, so later codes give way to earlier ones.
    if (e->action == 0) PlayerAddFluteContextAction(e, work);
    if (OnGround(e) && (e->action == 0 || e->action == 1) && work->currentAction == 50)
        PlayerPushContextAction(work, 50);
    PlayerAddObjectContextActions(e, work);
    PlayerAddCarryContextAction(e, work);
    if ((e->action == 22 || e->action == 23) && (PlayerGetObjectInteraction(work, e) & 0xC00))
        PlayerPushContextAction(work, 24);
    if (!Carrying(e) && OnGround(e) && (e->action == 0 || e->action == 1)) PlayerPushContextAction(work, 60);
    if (e->action == 0) {
        // Code 3 goes in only when the list is still empty. Standing on the ground with empty
        // hands he already has the shot listed, so 3 stays out; 42 is added either way, at the
        // end.
        if (work->contextActionCount == 0) PlayerPushContextAction(work, 3);
        PlayerPushContextAction(work, 42);
    }
}

// --- The rows ---


void Row1Run(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    // A taken command returns before the path flag is cleared below, because command 1 has just
    // set that flag for the path ride.
    if (Cmd(e, work)) return;
    if (GorvakDoContextAction(e, work) || PlayerLeaveGround(e, move, work) || GorvakCheckJump(e, work) ||
        PlayerCheckStandStill(e, work)) {
        Clear(e, kEntityOnPath);
        return;
    }
    FootRunEnd(e, move, work, 0x2007);
}


void Row6Jump(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd(e, work) || GorvakDoContextAction(e, work)) return;
    if (OnGround(e)) {
        Landing(e, move, work);
        Clear(e, kBallFlags);
        return;
    }
    // Each frame of an active hold adds 0.8 of the lift to the upward speed; the carry jump adds
    // half of that.
    if (!(e->flags & kPlayerNoControl) && PlayerJumpHoldActive(work))
        work->speed.y += work->physics.jumpHoldLift * 0.8f;
    if (work->speed.y <= 0.0f && (Requested(work, 65) || Requested(work, 66))) Motion(work, 67);
    LedgeCheck(e, move, work);
}


void Row9LaunchedFree(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd(e, work)) return;
    if (OnGround(e)) Landing(e, move, work);
}

void Row10Fall(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd(e, work)) return;
    if (OnGround(e)) Landing(e, move, work);
    else LedgeCheck(e, move, work);
}



// The push rows' shared start: the checks that leave the push, each
// stopping its sound.
bool PushLeaves(EntityData* e, PlayerMoveWork* move, PlayerWork* work, bool standStill) {
    // Once one check acts, the ones after it are not called, so a frame makes one change of
    // action. With standStill false, as action 32 passes it, the stick is left to the slope
    // classification.
    if (Cmd(e, work) || GorvakDoContextAction(e, work) || GorvakCheckJump(e, work) ||
        PlayerLeaveGround(e, move, work) || (standStill && PlayerCheckStandStill(e, work))) {
        StopPushSound();
        return true;
    }
    return false;
}

void PushLost(EntityData* e, PlayerWork* work) {
    // The object must go before action 1 starts, since the run uses the plain command handler,
    // which never drops one.
    PlayerDropCarried(e, work);
    Act(e, work, 1, 6);
    StopPushSound();
}

void Row14Push(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (PushLeaves(e, move, work, true)) return;
    if (!PlayerPushTouchValid(e)) {
        PushLost(e, work);
        return;
    }
    // Result 4 leaves the push as it is. Otherwise empty hands lead to the run, while a carrier
    // stays in 14 on result 3 and goes to the carry push 32 on the rest; Row32CarryPush returns
    // him to 14 on result 4.
    switch (PlayerClassifyInputOnSlope(e, work)) {
    case 3:
        if (!Carrying(e)) Act(e, work, 1, 6);
        break;
    case 4: break;
    default:
        if (Carrying(e)) Act(e, work, 32, 40);
        else Act(e, work, 1, 6);
        StopPushSound();
        break;
    }
}








void Row21CarryStand(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd2(e, work) || PlayerReleaseObject(e, work) || PlayerLeaveGround(e, move, work)) return;
    // Tested before the context action and the jump, so the squeeze wins when several would start
    // in the same frame.
    if (PlayerPushHoldCount(e, work)) {
        Act(e, work, 35, 42);
        VoicePlay(2, 0x6C0);
        PlayerStopMotion(work, move);
        return;
    }
    if (GorvakDoContextAction(e, work) || GorvakCheckJump(e, work)) return;
    if (Stick(e, work)) Act(e, work, 25, 38);
}


void Row25CarryRun(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd2(e, work)) return;
    if (PlayerLeaveGround(e, move, work) || GorvakDoContextAction(e, work) || GorvakCheckJump(e, work) ||
        PlayerReleaseObject(e, work) || PlayerCheckStandStill(e, work)) {
        Clear(e, kEntityOnPath);
        return;
    }
    FootSkidOnTurn(e, work, 27, 33, 0x2007);
}


void Row28CarryFall(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd2(e, work) || GorvakDoContextAction(e, work)) return;
    if (OnGround(e)) CarryLanding(e, move, work);
    else if (PlayerReleaseObject(e, work)) Clear(e, kEntityOnPath);
}

void Row29CarryJump(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd2(e, work)) return;
    if (OnGround(e)) {
        CarryLanding(e, move, work);
        Clear(e, kBall);
        return;
    }
    if (!(e->flags & kPlayerNoControl) && PlayerJumpHoldActive(work))
        work->speed.y += work->physics.jumpHoldLift * 0.4f;
    if (PlayerReleaseObject(e, work) || GorvakDoContextAction(e, work)) return;
    // The fall waits until the velocity turns along gravity, and comes after the release check so
    // that action 28 does not overwrite a drop made in mid-air.
    if (Falling(move)) Act(e, work, 28, 46);
}


void Row32CarryPush(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (PushLeaves(e, move, work, false)) return;
    if (!PlayerPushTouchValid(e)) {
        PushLost(e, work);
        return;
    }
    switch (PlayerClassifyInputOnSlope(e, work)) {
    // For a carrier, result 0 leads to action 23 and 4 back to 14, while any other result asks for
    // 32 again and leaves the sound alone.
    case 0:
        if (Carrying(e)) {
            Act(e, work, 23, 44);
            StopPushSound();
        }
        break;
    case 4: PlayerEnterAction14(e, move, work); break;
    default:
        if (Carrying(e)) {
            Act(e, work, 32, 40);
        } else {
            Act(e, work, 1, 6);
            StopPushSound();
        }
        break;
    }
}

void Row33AirThrow(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    // The object may or may not have left his hands by now, so the command handler, the still
    // landing and the run action are each chosen by the carrying flag.
    if (CmdAny(e, work)) return;
    if (OnGround(e)) {
        PlayLandSound();
        if (PlayerInputIsBackward(e, work) && work->speed.x > 0.0f) {
            Act(e, work, 27, 33);
        } else if (PlayerCheckStandStill(e, work)) {
            if (Carrying(e)) {
                CarryLandingStill(e, move, work);
            } else {
                TakeMoveRotation(e, move);
                LandingMotionByVelocity(work, move);
            }
        } else {
            e->action = Carrying(e) ? 25 : 1;
            PlayerSetRunMotion(e, work);
        }
        return;
    }
    // He stays in this action on the frame the throw step acts and for as long as an air throw row
    // is requested; after that he falls in action 10.
    if (GorvakThrowStep(e, work) || Requested(work, 51) || Requested(work, 52)) return;
    Act(e, work, 10, 15);
}



void Row38Stunned(EntityData* e, PlayerMoveWork*, PlayerWork* work) {
    if (Cmd(e, work)) return;
    // A frame with a fresh press takes off 20, however many buttons went down. From the 180 that
    // command 22 sets, nine such frames reach 0 and he stands.
    GorvakWork* family = Family(work);
    // The pad layer has no extra press of its own: only the buttons count.
    if (GamePads[Index(work)].pressed & 0x306FEu) family->stunCounter = static_cast<std::int16_t>(family->stunCounter - 20);
    if (family->stunCounter <= 0) Stand(e, work);
}











void Row60Shot(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd(e, work) || PlayerLeaveGround(e, move, work)) return;
    const PlayerMotionRecord& m = work->motion;
    // Either field naming a shot row keeps the action alive. GorvakStartShot writes only the
    // requested row, so the current one may not show the shot yet.
    if (m.requestedEntry == 162 || m.requestedEntry == 163 || m.currentEntry == 162 || m.currentEntry == 163)
        return;
    Stand(e, work);
}

using Row = void (*)(EntityData*, PlayerMoveWork*, PlayerWork*);

// The action byte is the index into the table, so entries must keep their places and an action 61
// would need this raised to 62. A null entry means no checks: commands 27 and 37 lead to actions
// 55 and 57, where no row takes a further command.
constexpr int kActions = 61;
constexpr Row kRows[kActions] = {
    FootRow0Stand, Row1Run, FootRow2PathRide, nullptr, nullptr, nullptr, Row6Jump, FootRow7Launched,
    FootRow7Launched, Row9LaunchedFree,
    // 10
    Row10Fall, FootRow11Wall, FootRow12Skid, nullptr, Row14Push, FootRow15KnockBack, FootRow16Bump, FootRow17Slide,
    FootRowCommandsOnly, FootRow19Lift,
    // 20
    FootRow20Throw, Row21CarryStand, FootRow22Take, FootRow22Take, nullptr, Row25CarryRun, FootRow20Throw,
    FootRow27CarrySkid, Row28CarryFall, Row29CarryJump,
    // 30
    FootRow30CarryLaunched, FootRow30CarryLaunched, Row32CarryPush, Row33AirThrow, FootRow34WorkObject,
    FootRow35Squeeze, nullptr, nullptr, Row38Stunned, FootRow39LedgeGrab,
    // 40
    FootRow40LedgeHang, FootRow41Rest, FootRowPose, FootRow43Pet, FootRow44HandOver, nullptr, nullptr, nullptr,
    nullptr, FootRow49PickUp,
    // 50
    FootRow50, nullptr, nullptr, FootRowPose, FootRow54Held, nullptr, nullptr, nullptr, FootRow58FreeMove, nullptr,
    // 60
    Row60Shot,
};

} // namespace

// Damage can take the object out of his hands, which changes the codes offered, and the row's
// context check reads the list just built, so the three steps must keep this order. An action
// without a row still gets the first two.
void GorvakActionControl(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    FootDamageCheck(entity, work);
    ContextActions(entity, work);
    if (entity->action < kActions) {
        if (const Row row = kRows[entity->action]) row(entity, move, work);
    }
}
