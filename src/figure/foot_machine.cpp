// The action rows and physics the characters on foot share (see
// foot_machine.h).
#include "src/figure/foot_machine.h"

#include "graphics/math/qz_matrix.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_action.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/pl_interact.h"
#include "src/player/pl_motion.h"
#include "src/player/pl_path.h"
#include "src/player/stage_hooks.h"

#include <algorithm>
#include <cmath>

namespace {

// Decides and moves the shared actions of the characters on foot. A row function tries commands,
// context actions, leaving the ground and jumping, usually stopping at the first that answers, and
// then tests how its own action ends. FootActionMove and the step functions turn, accelerate and
// collide the body for the current action. The two halves meet in the entity's action and the
// requested motion row, which many rows read back as a sub-state. Calls that differ by family go
// through FootSteps, picked by character id.
constexpr std::uint16_t kCleared = 0x2500;

// Character id 2 gets the Kitso steps; every other id falls to the Gorvak steps.
const FootSteps& Steps(const PlayerWork* work) {
    return work->characterId == 2 ? KitsoFootSteps : GorvakFootSteps;
}
// The mask keeps the index within 0 to 7 for the per-player arrays.
int Index(const PlayerWork* work) { return work->playerIndex & 7; }
bool OnGround(const EntityData* e) { return (e->flags & 0x3) != 0; }
bool Carrying(const EntityData* e) { return (e->flags & kEntityCarrying) != 0; }
void Motion(PlayerWork* work, int row) { work->motion.requestedEntry = static_cast<std::int16_t>(row); }
bool Requested(const PlayerWork* work, int row) { return work->motion.requestedEntry == row; }
void Clear(EntityData* e, std::uint16_t bits) { e->flags = static_cast<std::uint16_t>(e->flags & ~bits); }
constexpr auto& Act = FootAct;
constexpr auto& Upright = FootUpright;
constexpr auto& Stick = FootStickFree;
constexpr auto& Falling = FootFalling;
constexpr auto& Length = FootLength;

int Cmd(EntityData* e, PlayerWork* w) { return Steps(w).command(e, w); }
int Cmd2(EntityData* e, PlayerWork* w) { return Steps(w).carryCommand(e, w); }
// The carrying flag picks the command function, so rows that run both with and without an object
// can share one call.
int CmdAny(EntityData* e, PlayerWork* w) { return Carrying(e) ? Cmd2(e, w) : Cmd(e, w); }
int Ctx(EntityData* e, PlayerWork* w) { return Steps(w).context(e, w); }
int Jump(EntityData* e, PlayerWork* w) { return Steps(w).jump(e, w); }
// A nonzero result ends the calling row, since the action may already have been changed.
int Wall(EntityData* e, PlayerMoveWork* m, PlayerWork* w) { return PlayerLeaveGround(e, m, w); }

void RunOut(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    Upright(e, move);
    e->action = 1;
    PlayerSetRunMotion(e, work);
}

// Back to standing, unless an event holds him in its pose.
void StandBack(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    // Each player has one bit, 0x1 for player 0 and 0x2 for player 1. Returning here keeps both
    // the action and its counter as they are.
    if (e->action == 54 && (EventHoldMask & (1u << Index(work)))) return;
    e->action = 0;
    work->actionCounter = 0;
    PlayerSetStandingMotion(e, move, work);
}

void AirUnlessTarget(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (!PlayerSelectFrontTarget(e, move, work)) PlayerCalcAirAccel(e, move, work);
}

// Drowning: once the motion has ended, a body under the water's surface
// rises toward it at most 0.4 a frame.
void Drowning(EntityData* e, PlayerWork* work) {
    const CollisionInfo* info = e->colli;
    // The first shape's centre stands for the body's height; without shapes the entity's position
    // does.
    const float centre = info && info->shapes && info->shapeCount > 0 ? info->shapes[0].centre.y : e->pos.y;
    const SurfaceProbeRecord& probe = work->footProbe;
    // With the surface at 10, a centre at 9.8 gives a speed of 0.2, so the body does not
    // overshoot, while a centre at 5 is held to 0.4.
    if ((work->motion.flags & kMotionFlagEnd) && centre < probe.aboveHeight && (probe.aboveFlags & 0x2))
        work->speed.y = std::min(probe.aboveHeight - centre, 0.4f);
    else
        work->speed.y = 0.0f;
}

void SinkStep(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    PlayerAlignUpInAir(e, work);
    PlayerCalcBrakeAccel(e, move, work);
    FootMove(e, move, work);
}

} // namespace

// Only the request is written; currentEntry stays as it is, so tests through Requested see the new
// row at once while tests on currentEntry do not.
void FootAct(EntityData* e, PlayerWork* work, int action, int row) {
    e->action = static_cast<std::uint8_t>(action);
    Motion(work, row);
}

// Takes over the wanted tilt in one step and leaves the yaw alone.
void FootUpright(EntityData* e, const PlayerMoveWork* move) {
    e->rot.x = move->wantedRotation.x;
    e->rot.z = move->wantedRotation.z;
}

// On a path the stick counts even while noControlTimer is running; the no-control flag overrules
// both.
bool FootStickFree(const EntityData* e, const PlayerWork* work) {
    if (e->flags & kPlayerNoControl) return false;
    if (StickMagnitude[Index(work)] == 0.0f) return false;
    return (e->flags & kEntityOnPath) || work->noControlTimer == 0;
}

bool FootFalling(const PlayerMoveWork* move) {
    const qzVector& v = move->velocity;
    // The dot product is positive when moving along gravity. With gravity (0, -1, 0), a velocity y
    // of 0.5 gives -0.5 and is still rising; -0.5 gives 0.5 and is falling. Zero, the top of the
    // arc, counts as falling.
    return v.x * GravityDirection.x + v.y * GravityDirection.y + v.z * GravityDirection.z >= 0.0f;
}

float FootLength(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void FootRow0Stand(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    // The order is the priority: the first call that answers ends the row, so a later one cannot
    // overwrite the action it chose.
    if (Cmd(e, work) || Ctx(e, work) || Wall(e, move, work) || Jump(e, work)) return;
    if (Stick(e, work)) {
        Act(e, work, 1, 6);
        return;
    }
    // For a unit normal, 0.77 is a slope of about 40 degrees. The speed test keeps a body at rest
    // from starting to slide, and the sign of the turn along the slope picks row 29 or 28.
    if (work->groundNormal.y < 0.77f && Length(work->speed) > work->physics.stillSpeed)
        Act(e, work, 17, PlayerTurnAlongSlope(e, move, work) < 0.0f ? 29 : 28);
}

void FootRow2PathRide(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    // Cleared before the command call, so the commands already see these bits gone.
    Clear(e, 0x0500);
    if (Cmd(e, work)) return;
    // Whichever of these takes over ends the ride, so the path flag must go too; otherwise the
    // stick test would go on ignoring noControlTimer.
    if (Ctx(e, work) || Wall(e, move, work) || Jump(e, work)) {
        Clear(e, kEntityOnPath);
        return;
    }
    if (work->speed.x < work->physics.walkSpeed) {
        Act(e, work, 1, 6);
        Clear(e, kEntityOnPath);
    } else if (PlayerCheckStandStill(e, work)) {
        Clear(e, kEntityOnPath);
    }
}

void FootRow7Launched(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd(e, work)) return;
    // Stays in the launch while the body still rises, then hands over to the fall, action 10.
    if (Falling(move)) Act(e, work, 10, 14);
}

void FootRow11Wall(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    // As long as row 61 is requested the action goes on; after that the ground flags choose
    // between standing and falling.
    if (Cmd(e, work) || Ctx(e, work) || Requested(work, 61)) return;
    if (OnGround(e)) {
        Upright(e, move);
        PlayerStand(e, work);
    } else {
        Act(e, work, 10, 15);
    }
}

void FootRow12Skid(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd(e, work) || Wall(e, move, work) || Jump(e, work)) return;
    // The turn waits until the forward speed is used up. The yaw is then set to the wanted one in
    // a single step, so the run starts in the new direction.
    if (work->speed.x <= 0.0f && PlayerInputIsBackward(e, work)) {
        Act(e, work, 1, 27);
        PlayerTurnToInput(e, move, work);
        e->rot.y = move->wantedRotation.y;
    } else if (!Requested(work, 18)) {
        PlayerStand(e, work);
    }
}

void FootRow15KnockBack(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd(e, work)) return;
    // Once neither knock-back row is requested any more, something else has ended the motion, and
    // only standing or running is left to choose.
    if (!Requested(work, 21) && !Requested(work, 22)) {
        if (PlayerCheckStandStill(e, work)) {
            PlayerStand(e, work);
        } else {
            e->action = 1;
            PlayerSetRunMotion(e, work);
        }
        return;
    }
    // Counts down in FootDamageCheck. On the ground at 90, row 22 is requested; at 40 with the
    // stick pushed he may jump or run out early, but without the stick he gets row 22. At 0 he
    // runs out, or falls if still in the air.
    const int c = e->counter;
    if (c == 0) {
        if (OnGround(e)) RunOut(e, move, work);
        else Act(e, work, 10, 15);
    } else if (c <= 60 && Stick(e, work)) {
        if (Jump(e, work)) return;
        if (OnGround(e)) RunOut(e, move, work);
    } else if (c != 120 && OnGround(e)) {
        Upright(e, move);
        Motion(work, 22);
    }
}

void FootRow16Bump(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    // Row 25 is tested after the leave-ground call, so a request for it made there also keeps the
    // bump going.
    if (Requested(work, 24) || Wall(e, move, work) || Requested(work, 25)) return;
    PlayerStand(e, work);
}

void FootRow17Slide(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd(e, work) || Wall(e, move, work) || Jump(e, work)) return;
    if (Stick(e, work)) {
        Act(e, work, 1, 6);
        return;
    }
    // The slide ends at a flatter slope than it starts: 0.98 is about 11 degrees against the 40 of
    // FootRow0Stand. The gap keeps him from switching between the two actions on uneven ground.
    if (Length(move->velocity) < work->physics.stillSpeed || work->groundNormal.y > 0.98f) {
        Act(e, work, 0, 1);
        work->actionCounter = 0;
    }
}

void FootRowCommandsOnly(EntityData* e, PlayerMoveWork*, PlayerWork* work) { CmdAny(e, work); }

void FootRow19Lift(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (CmdAny(e, work) || Wall(e, move, work)) return;
    Steps(work).lift(e, move, work);
}

void FootRow20Throw(EntityData* e, PlayerMoveWork*, PlayerWork* work) {
    if (CmdAny(e, work) || Steps(work).release(e, work)) return;
    // Any of these three requested rows means the throw is still playing, so he must not be put
    // back to standing.
    if (Requested(work, 49) || Requested(work, 50) || Requested(work, 53)) return;
    PlayerStand(e, work);
}

void FootRow22Take(EntityData* e, PlayerMoveWork*, PlayerWork* work) {
    if (Ctx(e, work)) return;
    // While one of the 0x602 buttons is newly pressed the object action is not tried, which leaves
    // the press to the jump check.
    if (!(GamePads[Index(work)].pressed & 0x602u) && PlayerStartObjectAction(e, work)) return;
    Jump(e, work);
}

void FootRow27CarrySkid(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd2(e, work) || Wall(e, move, work) || Jump(e, work)) return;
    // The carrying twin of FootRow12Skid: the same test, but it leads to the carrying actions 25
    // and 21, so the object stays in hand.
    if (work->speed.x <= 0.0f && PlayerInputIsBackward(e, work)) {
        Act(e, work, 25, 34);
        PlayerTurnToInput(e, move, work);
        e->rot.y = move->wantedRotation.y;
    } else if (!Requested(work, 33)) {
        Act(e, work, 21, 35);
    }
}

void FootRow30CarryLaunched(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Falling(move)) Act(e, work, 28, 46);
}

void FootRow34WorkObject(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd2(e, work) || Wall(e, move, work) || Jump(e, work)) return;
    // The object in front is looked up again on each call. When it is no longer of that kind, he
    // stands and drops what he carries.
    if (PlayerFrontObjectIsKind13(work, e)) {
        if (PlayerReleaseCountdown(e, work)) Act(e, work, 23, 44);
        return;
    }
    PlayerStand(e, work);
    PlayerDropCarried(e, work);
}

void FootRow35Squeeze(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd2(e, work) || Wall(e, move, work) || Jump(e, work)) return;
    const Task* held = work->carriedTask;
    // Mode 10 is what FootPickUpStep gives an object on taking it. If the object, its entity or
    // that mode is gone, the squeeze is broken off.
    if (Carrying(e) && held && held->entity && held->entity->mode == 10) {
        if (PlayerReleaseCountdown(e, work)) Act(e, work, 21, 35);
        return;
    }
    PlayerStand(e, work);
    PlayerDropCarried(e, work);
}

void FootRow39LedgeGrab(EntityData* e, PlayerMoveWork*, PlayerWork* work) {
    if (Cmd(e, work)) return;
    if (!PlayerFindLedge(e, work)) Act(e, work, 10, 15);
    else PlayerStartLedgeHang(e, work);
}

void FootRow40LedgeHang(EntityData* e, PlayerMoveWork*, PlayerWork* work) {
    if (Cmd(e, work)) return;
    // The ledge is searched again each time, so losing it while hanging turns into a fall.
    if (!PlayerFindLedge(e, work)) {
        Act(e, work, 10, 15);
        return;
    }
    // Climbing up needs both a zero result and a motion near its end. The snap comes first, so
    // that standing begins from the ledge.
    if (PlayerStartLedgeHang(e, work) == 0 && (work->motion.flags & kMotionFlagNearEnd)) {
        PlayerSnapToLedge(e, work);
        e->action = 0;
    }
}

void FootRow41Rest(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd(e, work) || Wall(e, move, work)) return;
    PlayerUpdateRestMotion(e, move, work);
}

void FootRowPose(EntityData* e, PlayerMoveWork*, PlayerWork* work) {
    if (Cmd(e, work)) return;
    if (work->motion.flags & kMotionFlagEnd) PlayerStand(e, work);
}

void FootRow43Pet(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (Cmd(e, work) || Wall(e, move, work) || Jump(e, work)) return;
    if (!PlayerApproachFrontObject(e, move, work)) PlayerStand(e, work);
}

void FootRow44HandOver(EntityData* e, PlayerMoveWork*, PlayerWork* work) {
    if (CmdAny(e, work) || Steps(work).handOver(e, work)) return;
    // Row 73 is requested when context action 44 starts; he stands once something has replaced
    // that request.
    if (!Requested(work, 73)) PlayerStand(e, work);
}

void FootRow49PickUp(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (CmdAny(e, work) || Wall(e, move, work)) return;
    Steps(work).pickUp(e, move, work);
}

void FootRow50(EntityData* e, PlayerMoveWork*, PlayerWork* work) {
    if (Cmd(e, work)) return;
    PlayerStand(e, work);
}

void FootRow54Held(EntityData* e, PlayerMoveWork*, PlayerWork* work) {
    // Only command 15 lets him go. The family's command function is not called here, so other
    // commands leave him held.
    if ((e->flags & kEntityCommandPending) && e->command == 15) {
        PlayerStand(e, work);
        Clear(e, kCleared);
    }
}

void FootRow58FreeMove(EntityData* e, PlayerMoveWork*, PlayerWork* work) {
    if (GamePads[Index(work)].pressed & 0x4u) Act(e, work, 1, 6);
}

// The order matters: the acceleration must be in before the collision step, and the local speed
// comes last because the rows compare it on their next run.
void FootMove(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    PlayerApplyAccel(e, move, work);
    PlayerUpdateCollision(e, move, work);
    PlayerUpdateLocalSpeed(e, move, work);
}

// For actions where PlayerCarryMove has taken the place of PlayerApplyAccel; calling FootMove
// there would apply the acceleration as well.
void FootCollideMove(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    PlayerUpdateCollision(e, move, work);
    PlayerUpdateLocalSpeed(e, move, work);
}

void FootActionMove(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    // Actions without a case are not moved here. Running, the carrying walk and the squeeze have
    // functions of their own, as they need rows, callbacks or rates this one is not given.
    switch (e->action) {
    case 0:
        PlayerTurnToInput(e, move, work);
        PlayerCalcRunAccel(e, move, work);
        FootMove(e, move, work);
        PlayerSetStandingMotion(e, move, work);
        break;
    case 2:
        if (!(e->flags & kPlayerNoControl)) PlayerCalcPathAccel(e, work);
        PlayerPathSpeedUpdate(e, work, move);
        PlayerPathMoveA(work, e, move);
        PlayerSetRunMotion(e, work);
        break;
    case 6: case 28: case 29:
        PlayerAlignUpInAir(e, work);
        AirUnlessTarget(e, move, work);
        FootMove(e, move, work);
        break;
    case 7: case 30:
        PlayerCalcAirAccel(e, move, work);
        FootMove(e, move, work);
        break;
    case 8: case 31:
        // A fast rise is only braked; steering comes back once speed.y has dropped below
        // airControlSpeed.
        if (work->speed.y >= work->physics.airControlSpeed) PlayerCalcBrakeAccel2(e, move, work);
        else PlayerCalcAirAccel(e, move, work);
        FootMove(e, move, work);
        break;
    case 9:
        PlayerCalcFreeAccel(e, move, work);
        FootMove(e, move, work);
        break;
    case 10:
        PlayerAlignUpInAir(e, work);
        // Row 74 marks a fall that uses the free acceleration in place of target search and air
        // control.
        if (work->motion.requestedEntry == 74) PlayerCalcFreeAccel(e, move, work);
        else AirUnlessTarget(e, move, work);
        FootMove(e, move, work);
        break;
    case 12: case 15: case 16: case 27: case 38: case 42: case 53:
        PlayerCalcBrakeAccel(e, move, work);
        FootMove(e, move, work);
        break;
    case 17:
        PlayerTurnToInput(e, move, work);
        PlayerCalcBrakeAccel2(e, move, work);
        FootMove(e, move, work);
        break;
    case 19: case 20: case 41: case 43: case 49:
        PlayerCalcBrakeAccel2(e, move, work);
        FootMove(e, move, work);
        break;
    case 21:
        PlayerTurnToInput(e, move, work);
        PlayerCalcRunAccel(e, move, work);
        FootMove(e, move, work);
        // A request for row 33 is left alone because FootRow27CarrySkid waits on it; the standing
        // motion would replace it.
        if (work->motion.requestedEntry != 33) PlayerSetCarryStandMotion(e, move, work);
        break;
    case 22: case 23:
        PlayerAlignToFrontObject(move, e, work);
        PlayerCalcAccelByInputClass(e, move, work);
        PlayerCarryMove(e, move, work);
        FootCollideMove(e, move, work);
        break;
    case 26:
        PlayerTurnToNearestTarget(work, e, move, 1);
        PlayerCalcBrakeAccel2(e, move, work);
        FootMove(e, move, work);
        break;
    case 32:
        PlayerCalcAccelByInputClass(e, move, work);
        PlayerCarryMove(e, move, work);
        FootCollideMove(e, move, work);
        PlayerGetObjectInteraction(work, e);
        break;
    case 33:
        PlayerAlignUpInAir(e, work);
        PlayerTurnToNearestTarget(work, e, move, 1);
        PlayerCalcBrakeAccel2(e, move, work);
        FootMove(e, move, work);
        break;
    case 34:
        // The search may find nothing, so the task is tested again before its entity is read.
        if (!work->facedTask) PlayerFindFrontObject(work, e);
        if (work->facedTask && work->facedTask->entity && work->facedTask->entity->mode == 13)
            PlayerPushFrontObject(e, work);
        break;
    case 44:
        PlayerFaceTouchedObject(e, move, work);
        PlayerCalcBrakeAccel2(e, move, work);
        FootMove(e, move, work);
        break;
    case 55:
        Drowning(e, work);
        SinkStep(e, move, work);
        break;
    case 57:
        // The same ground bits as OnGround; touching ground asks for row 59, while the action
        // stays 57.
        if (e->flags & 0x3) work->motion.requestedEntry = 59;
        SinkStep(e, move, work);
        break;
    default: break;
    }
}

static bool InList(const PlayerWork* work, int code) {
    // The second bound stops the scan at eight entries, whatever the count says.
    for (int i = 0; i < work->contextActionCount && i < 8; ++i)
        if (work->contextActions[i] == code) return true;
    return false;
}

int FootCheckJump(EntityData* entity, PlayerWork* work, int forceWord, int sound, int voice) {
    if ((entity->flags & kPlayerNoControl) || !ButtonAPressed[Index(work)]) return 0;
    // Bit 0x200 of the interaction lets him jump with the object in hand. Otherwise the object is
    // dropped first and the jump is the plain one, action 6.
    if (Carrying(entity) && (PlayerGetObjectInteraction(work, entity) & 0x200)) {
        entity->action = 29;
        work->speed.y = work->physics.jumpSpeed;
        Motion(work, 35);
    } else {
        PlayerDropCarried(entity, work);
        entity->action = 6;
        work->speed.y = work->physics.jumpSpeed;
        const Task* support = work->supportTask;
        PlayerMoveWork* move = PlayerMoveWorks[Index(work)];
        if (support && support->work3 && move) {
            const auto* w = static_cast<const TaskWork3*>(support->work3);
            // Three floats in a row from the support's work become the force, so the jump keeps
            // the push of what he stood on. A forceWord of 4 reads words 4, 5 and 6.
            move->force = {w->w[forceWord].f, w->w[forceWord + 1].f, w->w[forceWord + 2].f};
        }
        Motion(work, 65);
    }
    // The ground bit must go at take-off, or ground tests would still see it.
    Clear(entity, 0x0002);
    work->jumpHoldCount = 0;
    SePlay(sound);
    VoicePlay(2, voice);
    return 1;
}

// Returns 1 when an action was started. The start60 callback is called without a test, so it must
// not be null.
int FootDoContextAction(EntityData* entity, PlayerWork* work, void (*start60)(EntityData*, PlayerWork*)) {
    if (!ButtonBXPressed[Index(work)] || work->contextActionCount == 0) return 0;
    const int first = work->contextActions[0];
    const bool preferred = InList(work, work->currentAction);
    if (StageNumber == 90 && !preferred && first == 60) return 0;
    // The current action wins if the list offers it, otherwise the first entry does. With the list
    // 22, 41 and current action 41 the code is 41; with current action 5 it is 22.
    const int code = preferred ? work->currentAction : first;
    // Recorded before the switch, so it is also set when the code has no case and 0 is returned.
    work->lastContextAction = static_cast<std::uint8_t>(code);
    PlayerMoveWork* move = PlayerMoveWorks[Index(work)];
    switch (code) {
    case 19: PlayerEnterAction19(entity, work); return 1;
    case 20:
        if (!move) return 0;
        PlayerEnterAction20(entity, move, work);
        return 1;
    case 22: PlayerStartCarrying(entity, work); return 1;
    case 23:
        Act(entity, work, 23, 43);
        Clear(entity, kCleared);
        return 1;
    case 24: PlayerDropAndStand(entity, work); return 1;
    case 26: PlayerEnterAction26(entity, work); return 1;
    case 33: PlayerEnterAction33(entity, work); return 1;
    case 41: PlayerEnterAction41(entity, work); return 1;
    case 42: PlayerEnterAction42(entity, work); return 1;
    case 43: PlayerStartPetting(entity, work); return 1;
    case 44:
        Act(entity, work, 44, 73);
        Clear(entity, kCleared);
        return 1;
    case 49: PlayerEnterAction49(entity, work); return 1;
    case 50:
        Act(entity, work, 50, 0);
        Clear(entity, kCleared);
        return 1;
    case 60: start60(entity, work); return 1;
    default: return 0;
    }
}

// Sets the object's 0x8000 flag together with the carrying flag and pointer; FootPutDown undoes
// all three.
void FootTakeObject(EntityData* e, PlayerWork* work, Task* object) {
    work->carriedTask = object;
    if (object && object->entity) object->entity->flags |= 0x8000;
    Clear(e, 0x0008);
    e->flags |= kEntityCarrying;
}

void FootLiftStep(EntityData* e, PlayerMoveWork* move, PlayerWork* work, float fromFrame, int voice) {
    PlayerAlignToFrontObject(move, e, work);
    // Until this frame he only lines up with the object; the checks that decide the lift come
    // after it.
    if (work->motion.frame < fromFrame) return;
    const int interaction = PlayerGetObjectInteraction(work, e);
    // All three conditions must hold at this moment, or he goes back to standing without the
    // object.
    if (interaction != 0 && PlayerClassifyFacingVsObject(work, e) == 4 && (interaction & 0x200)) {
        e->action = 21;
        SePlay(0x2004);
        FootTakeObject(e, work, work->facedTask);
        VoicePlay(2, voice);
        return;
    }
    StandBack(e, move, work);
}

void FootPickUpStep(EntityData* e, PlayerMoveWork* move, PlayerWork* work, int voice, int sound) {
    PlayerAlignToFrontObject(move, e, work);
    PlayerMotionRecord& m = work->motion;
    // The frame is below one frameStep only at the start of the motion, so the choice falls about
    // once per cycle and not on each frame.
    if (m.currentEntry == 70 && m.table && m.frame < m.table[70].frameStep) {
        // The stick settles it without drawing a random number. Otherwise the chance is about one
        // in ten: a draw of 3276 gives 0.09998 and passes, 3277 does not.
        if (Stick(e, work) || static_cast<float>(platform::crt::Rand()) / 32768.0f < 0.1f) {
            m.requestedEntry = 79;
            m.nextEntry = 35;
        }
        return;
    }
    const int interaction = PlayerGetObjectInteraction(work, e);
    // Row 79 is the taking itself. Before the object is held it needs facing class 4 and bit
    // 0x1000; once held, any nonzero interaction keeps it going, and zero sends him back to
    // standing.
    if (m.currentEntry == 79) {
        if (Carrying(e)) {
            if (interaction != 0) return;
        } else if (interaction != 0 && PlayerClassifyFacingVsObject(work, e) == 4 && (interaction & 0x1000)) {
            VoicePlay(2, voice);
            if (sound) SePlay(sound);
            Task* object = work->facedTask;
            FootTakeObject(e, work, object);
            if (object && object->entity) {
                object->entity->flags |= 0x0200;
                // FootRow35Squeeze tests for this mode to know that the object is still there.
                object->entity->mode = 10;
            }
            return;
        }
        StandBack(e, move, work);
        return;
    }
    if (m.currentEntry == 35 && (interaction & 0x200)) e->action = 21;
}

void FootRunStep(EntityData* e, PlayerMoveWork* move, PlayerWork* work, int startRow,
                 void (*wallCry)(const EntityData*)) {
    const PlayerMotionRecord& m = work->motion;
    // Gives a push of walkSpeed when the start row has just been left. It repeats while
    // previousEntry still names that row, so it relies on the motion record moving on.
    if (m.previousEntry == startRow && m.currentEntry != startRow) work->speed.x += work->physics.walkSpeed;
    PlayerCalcRunAccel(e, move, work);
    PlayerApplyAccel(e, move, work);
    // The steps of FootMove are spelled out here because the collision result is needed. A null
    // wallCry turns the whole bump off, not just the sound.
    if (PlayerUpdateCollision(e, move, work) == 2 && wallCry) {
        wallCry(e);
        e->action = 16;
        work->motion.requestedEntry = 24;
        CreateCrashStar(Index(work));
        // Throws him back at three tenths of the speed: 4.0 becomes -1.2. The vertical speed is
        // kept.
        work->speed.x *= -0.3f;
        work->speed.z *= -0.3f;
        // Leaving here matters, because PlayerSetRunMotion below could replace row 24, which
        // FootRow16Bump waits on.
        return;
    }
    PlayerUpdateLocalSpeed(e, move, work);
    PlayerSetRunMotion(e, work);
}

void FootGrowHeldObject(PlayerWork* work, float perFrame) {
    Task* object = work->carriedTask;
    if (!object || !object->work2) return;
    // The size is worked out anew from the frame and does not add up: at 0.05 per frame, frame 10
    // gives 0.5 on each axis, and frame 0 gives zero size.
    const float s = work->motion.frame * perFrame;
    *static_cast<qzVector*>(object->work2) = {s, s, s};
}

// Reads work2 as TaskWork2, while FootGrowHeldObject takes it for a scale and
// FootSetObjectVelocity for a move work, so the caller must know which kind of object is held.
// Gives 0 when the flag or the object is absent.
std::int32_t FootHeldAngle(const EntityData* e, const PlayerWork* work) {
    if (!e || !work || !(e->flags & 0x800)) return 0;
    const Task* object = work->carriedTask;
    if (!object || !object->work2) return 0;
    return static_cast<const TaskWork2*>(object->work2)->w[kCarryAngleWord].i;
}

void FootFreeMove(EntityData* entity, PlayerWork* work, int stickSign) {
    const int n = Index(work);
    const GamePad& pad = GamePads[n];
    if ((pad.pressed & 0x2u) && PlayerPlaceAtStartHook) PlayerPlaceAtStartHook(n);
    // Both axes must be within the dead zone to stop: 14 is ignored, 15 moves.
    if (pad.stickX >= -14 && pad.stickX <= 14 && pad.stickY >= -14 && pad.stickY <= 14) return;
    // With this button held the stick moves him up or down only; a positive stickY lowers him by
    // 5.
    if (pad.held & 0x400u) {
        entity->pos.y += pad.stickY > 0 ? -5.0f : pad.stickY < 0 ? 5.0f : 0.0f;
        return;
    }
    const CameraView* camera = n < kCameraMax ? CameraViews[n] : nullptr;
    const std::int32_t stick = static_cast<std::int32_t>(
        std::atan2(static_cast<float>(pad.stickY), static_cast<float>(pad.stickX)) * kQzAngPerRad);
    // Subtracting the camera's yaw makes the stick relative to the view. With the camera at 0 and
    // the stick fully to positive x, the angle is 0 and he moves 5 along x. The tilt's strength
    // does not matter.
    const std::int32_t a = stickSign * stick - (camera ? camera->angles.y : 0);
    entity->pos.x += qzCosAng(a) * 5.0f;
    entity->pos.z += qzSinAng(a) * 5.0f;
}

// False only when there is no target or no entity; in that case out is left untouched. A target
// without shapes gives its position.
bool FootTargetCentre(const Task* target, qzVector* out) {
    if (!target || !target->entity) return false;
    const CollisionInfo* info = target->entity->colli;
    if (!info || info->shapeCount == 0 || !info->shapes) {
        *out = target->entity->pos;
        return true;
    }
    CollisionShapeWorldCenter(target->entity, &info->shapes[0], out);
    return true;
}

void FootCarryWalk(EntityData* e, PlayerMoveWork* move, PlayerWork* work, void (*putDown)(const EntityData*)) {
    // While row 19 is requested he is braked and takes no input. The putDown callback runs
    // afterwards, while previousEntry still names row 19.
    if (work->motion.requestedEntry == 19) {
        PlayerCalcBrakeAccel(e, move, work);
    } else {
        PlayerCalcAccelByInputClass(e, move, work);
        PlayerGetObjectInteraction(work, e);
        if (work->motion.previousEntry == 19 && putDown) putDown(e);
    }
    PlayerCarryMove(e, move, work);
    FootCollideMove(e, move, work);
}

void FootSqueeze(EntityData* e, PlayerMoveWork* move, PlayerWork* work, float growth) {
    // The object's size follows the current motion frame, so it is set before the body is moved.
    FootGrowHeldObject(work, growth);
    PlayerCalcBrakeAccel2(e, move, work);
    FootMove(e, move, work);
}

void FootPutDown(EntityData* e, PlayerWork* work) {
    Task* object = work->carriedTask;
    if (object && object->entity) {
        object->entity->flags &= static_cast<std::uint16_t>(~0x8000);
        // Runs while carriedTask still points at the object; the flag and pointer are cleared
        // afterwards.
        PlayerPushObjectAway(object->entity, work, e);
    }
    Clear(e, kEntityCarrying);
    work->carriedTask = nullptr;
}

// --- Checks and release steps both families run alike ---

void FootDamageCheck(EntityData* e, PlayerWork* work) {
    // The order is the rule: invincibility ends a running countdown, and a countdown keeps
    // PlayerCheckDamage from being called. A counter of 3 skips the check for three calls, and the
    // fourth tests again.
    if (work->powerUpFlags & kPowerInvincible) {
        e->flags |= 0x8000;
        e->counter = 0;
    } else if (e->counter != 0) {
        Clear(e, kEntityHurt);
        --e->counter;
    } else if (PlayerCheckDamage(e, work)) {
        e->flags |= 0x8000;
        if (Carrying(e)) PlayerDropCarried(e, work);
        Clear(e, 0x3900);
        // One hit takes both kinds of barrier at once.
        work->powerUpFlags &= static_cast<std::uint16_t>(~(kPowerBarrier | kPowerThunderBarrier));
    } else {
        Clear(e, 0x8000);
    }
}

void FootLedgeCheck(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (PlayerCanGrabLedge(e, move, work)) {
        // He is turned to the wall only after the grab was allowed.
        PlayerFaceWall(e, move, work);
        Clear(e, 0x0500);
    }
}

bool FootSkidOnTurn(EntityData* e, PlayerWork* work, int action, int row, int sound) {
    // Below walkSpeed a reversal is no skid, so the caller goes on with its normal turn.
    if (!PlayerInputIsBackward(e, work) || work->speed.x < work->physics.walkSpeed) return false;
    Act(e, work, action, row);
    SePlay(sound);
    Clear(e, kEntityOnPath);
    return true;
}

bool FootRunEnd(EntityData* e, PlayerMoveWork* move, PlayerWork* work, int skidSound) {
    if (FindSolidHitTask(e) && PlayerClassifyInputOnSlope(e, work) == 4) {
        PlayerEnterAction14(e, move, work);
        // False although the action has changed: the result reports only whether a skid began.
        return false;
    }
    return FootSkidOnTurn(e, work, 12, 18, skidSound);
}

void FootAimedVelocity(const EntityData* e, const qzVector& from, const qzVector& at, qzVector* out) {
    const float dx = at.x - from.x, dy = at.y - from.y, dz = at.z - from.z;
    // The horizontal distance becomes the forward part, so the heading comes from the entity's
    // facing and only the climb from the target. A distance of 4 and a rise of 3 give (0.8, 0.6),
    // then (2.4, 1.8) at speed 3.
    qzVector v = {std::sqrt(dx * dx + dz * dz), dy, 0.0f};
    qzVecNormalize(&v);
    v = {v.x * 3.0f, v.y * 3.0f, 0.0f};
    PlayerVecToWorld(&v, e);
    *out = v;
}

void FootLocalVelocity(const EntityData* e, float forward, float up, qzVector* out) {
    qzVector v = {forward, up, 0.0f};
    PlayerVecToWorld(&v, e);
    *out = v;
}

void FootSetObjectVelocity(Task* object, const qzVector& v) {
    // Objects without work2 are passed over; the object itself must not be null.
    if (auto* move = static_cast<PlayerMoveWork*>(object->work2)) move->velocity = v;
}

// Ends the hold after a throw without touching the object, unlike FootPutDown, which clears its
// flag and pushes it away.
void FootReleaseThrown(EntityData* e, PlayerWork* work, int voice) {
    Clear(e, kEntityCarrying);
    work->carriedTask = nullptr;
    SePlay(0x8007);
    VoicePlay(2, voice);
}

// Returns 1 if the carrying flag was set and has now been cleared; carriedTask is not changed.
int FootNothingCarried(EntityData* e) {
    if (!Carrying(e)) return 0;
    Clear(e, kEntityCarrying);
    return 1;
}
