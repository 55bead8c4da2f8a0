// The fox on foot's action machine: once a frame, before the physics, the
// hit check, the context actions the action button offers, and the current
// action's checks in their order; the first check that acts ends the frame's
// checks.
#include "src/figure/foot_machine.h"
#include "src/figure/kitso/kitso.h"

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

// Includes kBall and one more bit. The plain jump clears both on landing, the carry jump only
// kBall.
constexpr std::uint16_t kBallFlags = 0x0500;
constexpr std::uint16_t kBall = 0x0100;
// OnGround is true when either of these two bits is set.
constexpr std::uint16_t kNoContact = 0x0003;

// The cast holds only while the PlayerWork is the first member of KitsoWork; a field put before it
// would shift every access made through here.
KitsoWork* Family(PlayerWork* work) { return reinterpret_cast<KitsoWork*>(work); }
int Index(const PlayerWork* work) { return work->playerIndex & 7; }
bool OnGround(const EntityData* e) { return (e->flags & kNoContact) != 0; }
bool Carrying(const EntityData* e) { return (e->flags & kEntityCarrying) != 0; }
bool Controlled(const EntityData* e) { return !(e->flags & kPlayerNoControl); }
// Only files the request. The exec calls PlayerMotionControl after the action's move, so
// currentEntry can still name the old row while requestedEntry names the new one.
void Motion(PlayerWork* work, int row) { work->motion.requestedEntry = static_cast<std::int16_t>(row); }
bool Requested(const PlayerWork* work, int row) { return work->motion.requestedEntry == row; }
constexpr auto& Act = FootAct;
constexpr auto& Upright = FootUpright;
constexpr auto& Stick = FootStickFree;
constexpr auto& Falling = FootFalling;
constexpr auto& Length = FootLength;
// nextEntry is written after Act, so the 0 stands whatever Act leaves in the motion record.
void Skid(EntityData* e, PlayerWork* work, int action, int row) {
    Act(e, work, action, row);
    work->motion.nextEntry = 0;
}
void Clear(EntityData* e, std::uint16_t bits) { e->flags = static_cast<std::uint16_t>(e->flags & ~bits); }

int Cmd(EntityData* e, PlayerWork* w) { return KitsoCheckCommand(e, w); }
int Cmd2(EntityData* e, PlayerWork* w) { return KitsoCheckCarryCommand(e, w); }
int CmdAny(EntityData* e, PlayerWork* w) { return Carrying(e) ? Cmd2(e, w) : Cmd(e, w); }
int Ctx(EntityData* e, PlayerWork* w) { return KitsoDoContextAction(e, w); }
int Wall(EntityData* e, PlayerMoveWork* m, PlayerWork* w) { return PlayerLeaveGround(e, m, w); }
int Jump(EntityData* e, PlayerWork* w) { return KitsoCheckJump(e, w); }

// A landing close above a floor that allows it stands the fox on it.
void FloorSnap(EntityData* e, const PlayerWork* work) {
    const SurfaceProbeRecord& floor = work->footProbe;
    if (floor.floorFlags & 0x2002u) return;
    const float above = e->pos.y - floor.floorHeight;
    // With the floor at 10, a fox at 10.6 is set to 10, while one at 11.5 or 9.9 stays where he
    // is. Floors with either 0x2002 bit are left alone altogether.
    if (above >= 0.0f && above <= 1.0f) e->pos.y = floor.floorHeight;
}

// The landing of the airborne actions; `carrying` picks the carrying rows.
void Landing(EntityData* e, PlayerMoveWork* move, PlayerWork* work, bool carrying) {
    SePlay(0x2003);
    // The three outcomes are tried in order: stick held against forward speed skids, a standstill
    // picks a standing row, and anything else runs on. The skid comes first so that a reversed
    // stick is not taken for running.
    if (PlayerInputIsBackward(e, work) && work->speed.x > 0.0f) {
        if (carrying) Act(e, work, 27, 33);
        else Skid(e, work, 12, 18);
    } else if (PlayerCheckStandStill(e, work)) {
        Upright(e, move);
        // Speed is measured after Upright has run. Below 2.5 the landing is soft: row 1, or 35
        // with an object; from 2.5 up it is row 16, or 48. No action is set in this branch, only a
        // row.
        const bool soft = Length(move->velocity) < 2.5f;
        Motion(work, carrying ? (soft ? 35 : 48) : (soft ? 1 : 16));
    } else {
        Upright(e, move);
        // The action is set before PlayerSetRunMotion is called, so that call already sees the
        // walk or run he landed in.
        e->action = carrying ? 25 : 1;
        PlayerSetRunMotion(e, work);
    }
}

constexpr auto& LedgeCheck = FootLedgeCheck;

bool JumpPressed(const EntityData* e, const PlayerWork* work) {
    return Controlled(e) && ButtonAPressed[Index(work)];
}

// --- The preamble ---

void ContextOffers(EntityData* e, PlayerWork* work) {
    if (OnGround(e) && (e->action == 0 || e->action == 1) && work->currentAction == 50)
        PlayerPushContextAction(work, 50);
    PlayerAddObjectContextActions(e, work);
    PlayerAddCarryContextAction(e, work);
    if ((e->action == 22 || e->action == 23) && (PlayerGetObjectInteraction(work, e) & 0xC00))
        PlayerPushContextAction(work, 24);
    if (e->action == 0) {
        // The fallback 3 is pushed only when nothing above made an offer, so it has to follow the
        // object and carry offers. Action 42 is offered to a standing fox in either case.
        if (work->contextActionCount == 0) PlayerPushContextAction(work, 3);
        PlayerPushContextAction(work, 42);
    }
    // The swipe needs ground contact, empty hands and no path, and is offered only from actions 0,
    // 1 and 17.
    if (OnGround(e) && !(e->flags & (kEntityCarrying | kEntityOnPath)) &&
        (e->action == 0 || e->action == 1 || e->action == 17))
        PlayerPushContextAction(work, 60);
}

// --- The handlers ---


void Row1Run(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    // A taken command returns with the path flag untouched; each of the other exits below that
    // leaves the run clears it first.
    if (Cmd(e, work)) return;
    if (Ctx(e, work) || Wall(e, move, work) || Jump(e, work)) {
        Clear(e, kEntityOnPath);
        return;
    }
    if (PlayerCheckStandStill(e, work)) {
        Clear(e, kEntityOnPath);
        return;
    }
    // His skid row has no row to go on to.
    if (FootRunEnd(e, move, work, 0x2002)) work->motion.nextEntry = 0;
}


void Row6Jump(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd(e, work) || Ctx(e, work)) return;
    // Landing is tested before the button, so a press on the frame he touches down does not start
    // flight.
    if (OnGround(e)) {
        Landing(e, move, work, false);
        Clear(e, kBallFlags);
        FloorSnap(e, work);
        return;
    }
    if (JumpPressed(e, work)) {
        KitsoStartFlight(e, work);
        return;
    }
    // Each frame the hold lasts adds 0.8 of the lift; the carry jump adds 0.4, half as much.
    if (Controlled(e) && PlayerJumpHoldActive(work)) work->speed.y += work->physics.jumpHoldLift * 0.8f;
    // At the top of the jump rows 65 and 66 give way to 67. Once 67 is requested the test fails,
    // so the row is not asked for again on the way down.
    if (work->speed.y <= 0.0f && (Requested(work, 65) || Requested(work, 66))) Motion(work, 67);
    LedgeCheck(e, move, work);
}


void Row9LaunchedToward(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd(e, work)) return;
    if (OnGround(e)) Landing(e, move, work, false);
}

void Row10Fall(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd(e, work)) return;
    if (OnGround(e)) {
        Landing(e, move, work, false);
        FloorSnap(e, work);
    } else if (JumpPressed(e, work)) {
        KitsoStartFlight(e, work);
    } else {
        LedgeCheck(e, move, work);
    }
}



void PushLost(EntityData* e, PlayerWork* work) {
    // The object is dropped first, so he enters the run with nothing held.
    PlayerDropCarried(e, work);
    Act(e, work, 1, 6);
}

void Row14Push(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd(e, work) || Ctx(e, work) || Jump(e, work) || Wall(e, move, work) || PlayerCheckStandStill(e, work))
        return;
    if (!PlayerPushTouchValid(e)) {
        PushLost(e, work);
        return;
    }
    // Class 4 keeps the push as it is, and class 3 does so only while he carries. Otherwise a
    // carrying fox changes to action 32 and one with empty hands goes back to running;
    // Row32CarryPush returns to 14 on class 4.
    switch (PlayerClassifyInputOnSlope(e, work)) {
    case 4: break;
    case 3:
        if (!Carrying(e)) Act(e, work, 1, 6);
        break;
    default:
        if (Carrying(e)) Act(e, work, 32, 40);
        else Act(e, work, 1, 6);
        break;
    }
}

void RunOut(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    Upright(e, move);
    e->action = 1;
    PlayerSetRunMotion(e, work);
}







void Row21CarryStand(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd2(e, work) || PlayerReleaseObject(e, work) || Wall(e, move, work)) return;
    // Only a count of exactly 1 starts action 35, and it does so ahead of the context action and
    // the jump, which are then not tried in that frame.
    if (PlayerPushHoldCount(e, work) == 1) {
        Act(e, work, 35, 42);
        VoicePlay(2, 1731);
        PlayerStopMotion(work, move);
        return;
    }
    if (Ctx(e, work) || Jump(e, work)) return;
    if (Stick(e, work)) Act(e, work, 25, 38);
}


void Row25CarryWalk(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd2(e, work)) return;
    // The chain stops at the first check that acts, so one frame cannot both jump and release the
    // object. Whichever it was, he leaves the path.
    if (Wall(e, move, work) || Ctx(e, work) || Jump(e, work) || PlayerReleaseObject(e, work) ||
        PlayerCheckStandStill(e, work)) {
        Clear(e, kEntityOnPath);
        return;
    }
    FootSkidOnTurn(e, work, 27, 33, 0x2002);
}


void Row28CarryFall(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    // The context action is tried before the ground test, so one that starts on the landing frame
    // replaces the landing.
    if (Cmd2(e, work) || Ctx(e, work)) return;
    if (OnGround(e)) {
        Landing(e, move, work, true);
        FloorSnap(e, work);
    } else if (PlayerReleaseObject(e, work)) {
        Clear(e, kEntityOnPath);
    }
}

void Row29CarryJump(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd2(e, work)) return;
    if (OnGround(e)) {
        Landing(e, move, work, true);
        Clear(e, kBall);
        FloorSnap(e, work);
        return;
    }
    // The lift is added before the release and context checks, so a frame in which he lets go of
    // the object still gets its share of the hold.
    if (Controlled(e) && PlayerJumpHoldActive(work)) work->speed.y += work->physics.jumpHoldLift * 0.4f;
    if (PlayerReleaseObject(e, work) || Ctx(e, work)) return;
    if (Falling(move)) Act(e, work, 28, 46);
}


void Row32CarryPush(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd(e, work) || Ctx(e, work) || Jump(e, work) || Wall(e, move, work)) return;
    if (!PlayerPushTouchValid(e)) {
        PushLost(e, work);
        return;
    }
    switch (PlayerClassifyInputOnSlope(e, work)) {
    // Class 0 moves a carrying fox on to action 23; with empty hands it changes nothing and he
    // stays in 32.
    case 0:
        if (Carrying(e)) Act(e, work, 23, 44);
        break;
    case 4: PlayerEnterAction14(e, move, work); break;
    default:
        if (Carrying(e)) Act(e, work, 32, 40);
        else Act(e, work, 1, 6);
        break;
    }
}

void Row33AirThrow(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (CmdAny(e, work)) return;
    if (OnGround(e)) {
        SePlay(0x2003);
        // Read once, before the calls below can change the entity's flags, so the motion row and
        // the action agree about the object.
        const bool carrying = Carrying(e);
        if (PlayerInputIsBackward(e, work) && work->speed.x > 0.0f) {
            Act(e, work, 27, 33);
        } else if (PlayerCheckStandStill(e, work)) {
            Upright(e, move);
            const bool soft = Length(move->velocity) < 2.5f;
            if (carrying) Motion(work, soft ? 35 : 48);
            else if (soft) PlayerSetStandingMotion(e, move, work);
            else Motion(work, 16);
        } else {
            Upright(e, move);
            e->action = carrying ? 25 : 1;
            PlayerSetRunMotion(e, work);
        }
        FloorSnap(e, work);
        return;
    }
    // He stays in the throw while the check reports a release or row 51 or 52 is still requested.
    // The motion table sends both rows on to 15, and then he drops into the fall, action 10.
    if (KitsoThrowCheck(e, work) || Requested(work, 51) || Requested(work, 52)) return;
    Act(e, work, 10, 15);
}



void Row38Caught(EntityData* e, PlayerMoveWork*, PlayerWork* work) {
    if (Cmd(e, work)) return;
    const int n = Index(work);
    KitsoWork* fox = Family(work);
    // Stick and buttons together still take off only one 20 a frame, so a counter of 180 needs
    // nine frames with input to reach 0 and free him.
    if (StickPushed[n] || (GamePads[n].pressed & 0x306FEu))
        fox->struggleCounter = static_cast<std::int16_t>(fox->struggleCounter - 20);
    if (fox->struggleCounter <= 0) PlayerStand(e, work);
}











using Handler = void (*)(EntityData*, PlayerMoveWork*, PlayerWork*);

constexpr int kActions = 62;
// The position in the list is the action number, so an entry added or removed in the middle shifts
// every handler after it. A null entry means the action has no checks beyond the damage check and
// the context offers.
constexpr Handler kHandlers[kActions] = {
    FootRow0Stand, Row1Run, FootRow2PathRide, nullptr, nullptr, nullptr, Row6Jump, FootRow7Launched,
    FootRow7Launched, Row9LaunchedToward,
    // 10
    Row10Fall, FootRow11Wall, FootRow12Skid, nullptr, Row14Push, FootRow15KnockBack, FootRow16Bump, FootRow17Slide,
    FootRowCommandsOnly, FootRow19Lift,
    // 20
    FootRow20Throw, Row21CarryStand, FootRow22Take, FootRow22Take, nullptr, Row25CarryWalk, FootRow20Throw,
    FootRow27CarrySkid, Row28CarryFall, Row29CarryJump,
    // 30
    FootRow30CarryLaunched, FootRow30CarryLaunched, Row32CarryPush, Row33AirThrow, FootRow34WorkObject,
    FootRow35Squeeze, nullptr, nullptr, Row38Caught, FootRow39LedgeGrab,
    // 40
    FootRow40LedgeHang, FootRow41Rest, FootRowPose, FootRow43Pet, FootRow44HandOver, nullptr, nullptr, nullptr,
    nullptr, FootRow49PickUp,
    // 50
    FootRow50, nullptr, nullptr, FootRowPose, FootRow54Held, nullptr, nullptr, nullptr, FootRow58FreeMove,
    KitsoFlightControl,
    // 60
    KitsoSwipeControl, FootRowCommandsOnly,
};

} // namespace

void KitsoFlightControl(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd(e, work) || Ctx(e, work)) return;
    if (OnGround(e)) {
        SePlay(0x2003);
        if (PlayerInputIsBackward(e, work) && work->speed.x > 0.0f) {
            Skid(e, work, 12, 18);
        } else if (PlayerCheckStandStill(e, work)) {
            Upright(e, move);
            // Unlike Landing, flight has no hard variant: a standstill asks for row 1 at any
            // speed.
            Motion(work, 1);
        } else {
            RunOut(e, move, work);
        }
        FloorSnap(e, work);
        return;
    }
    // Close above the floor while sinking he flies low; rising or hovering
    // he flies; sinking higher up the descending row runs on into its loop.
    const float v = work->speed.y;
    const int row = work->motion.currentEntry;
    // Sinking at 10 above the floor gives row 93; sinking at 40 in row 90 gives 91. Sinking at 40
    // in row 93 requests nothing, so he keeps the low row until his speed is no longer negative.
    if (v < 0.0f && e->pos.y - work->footProbe.floorHeight < 15.0f) Motion(work, 93);
    else if (v >= 0.0f && row != 90) Motion(work, 90);
    else if (v < 0.0f && row == 90) Motion(work, 91);
}

void KitsoSwipeControl(EntityData* e, PlayerMoveWork*, PlayerWork* work) {
    if (Cmd(e, work)) return;
    // The swipe has no timer here: it ends once row 0 has become the requested row, and the action
    // then follows the motion back to standing.
    if (Requested(work, 0)) Act(e, work, 0, 0);
}

void KitsoActionControl(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    // Damage and offers come before the handler, and the action is read only after them, so if the
    // hit check changes the action the new action's handler runs in the same frame.
    FootDamageCheck(entity, work);
    ContextOffers(entity, work);
    // Action numbers of 62 and above lie past the table and get no handler.
    if (entity->action < kActions) {
        if (const Handler h = kHandlers[entity->action]) h(entity, move, work);
    }
}
