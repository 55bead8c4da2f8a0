// The treasure hunters' movement per action: which acceleration step runs,
// then the apply, collision and local-speed steps of the player layer, with
// the family's own extras (glide walls, climbing, punch speeds, swimming
// sounds, the drowned body's float).
#include "src/figure/brawlkin/brawlkin_common.h"

#include "port/sound/se_manager.h"
#include "src/collision/c_colli_vec.h"
#include "src/figure/characters.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_action.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/pl_interact.h"
#include "src/player/pl_motion.h"
#include "src/player/pl_path.h"

#include <cmath>

using namespace brawlkin;

namespace {

// Moves a hunter for one frame by dispatching on its action, with the three work pointers bundled
// so that the helpers can share them. The usual path is alignment or turning, an acceleration
// step, applying it, collision, then the local speed; later steps use what earlier ones wrote, so
// their order matters. Some actions replace the apply or collision step with a path, carry, glide
// or climb version. Motion rows are read to pick a branch and are requested again once the
// movement is known.
struct Step {
    EntityData* e;
    PlayerMoveWork* move;
    PlayerWork* w;
};

// For callers that have already applied their acceleration by another route, such as
// PlayerCarryMove or the minimum-speed version. Using Tail there would apply it a second time.
void Tail2(Step& s) {
    PlayerUpdateCollision(s.e, s.move, s.w);
    PlayerUpdateLocalSpeed(s.e, s.move, s.w);
}
void Tail(Step& s) {
    PlayerApplyAccel(s.e, s.move, s.w);
    Tail2(s);
}
void Align(Step& s) { PlayerAlignUpInAir(s.e, s.w); }
void Turn(Step& s) { PlayerTurnToInput(s.e, s.move, s.w); }
void Target(Step& s, int range) { PlayerTurnToNearestTarget(s.w, s.e, s.move, range); }
int Requested(const Step& s) { return s.w->motion.requestedEntry; }

// Leaving a turn row adds the walk speed once.
void TurnBoost(Step& s, int row) {
    // The row changes from previous to current on one frame only, which is what keeps the boost
    // from being added again.
    if (s.w->motion.previousEntry == row && s.w->motion.currentEntry != row) s.w->speed.x += s.w->physics.walkSpeed;
}

void AirStep(Step& s) {
    if (!PlayerSelectFrontTarget(s.e, s.move, s.w)) PlayerCalcAirAccel(s.e, s.move, s.w);
    Tail(s);
}

void Run(Step& s) {
    TurnBoost(s, 27);
    PlayerCalcRunAccel(s.e, s.move, s.w);
    PlayerApplyAccel(s.e, s.move, s.w);
    // Taken after the acceleration is applied but before the collision step, so result 2 can undo
    // what that step did to the position.
    const qzVector before = s.e->pos;
    if (PlayerUpdateCollision(s.e, s.move, s.w) == 2) {
        // A wall met head-on: bounce back without moving this frame.
        s.e->pos = before;
        Go(s.e, s.w, 16, 24);
        CrashSound(s.e, s.w);
        Vibrate(s.w, 3);
        CreateCrashStar(s.w->playerIndex);
        // Only the horizontal local speed is reversed; y is kept. The early return then skips the
        // local-speed and run-motion steps, which could otherwise replace the reversed speed and
        // the crash row.
        s.w->speed.x = -s.w->speed.x;
        s.w->speed.z = -s.w->speed.z;
        return;
    }
    PlayerUpdateLocalSpeed(s.e, s.move, s.w);
    PlayerSetRunMotion(s.e, s.w);
}

bool IronBreaker(const PlayerWork* w) { return (w->upgradeBits & ((1u << 12) | (1u << 27))) != 0; }
void Spark(PlayerWork* w, int point) { CreateClawSparkEffect(&w->nodePoints[point], w->playerIndex); }

void Punch(Step& s) {
    Target(s, 6);
    PlayerCalcFreeAccel(s.e, s.move, s.w);
    const int row = Requested(s);
    // Set between the acceleration and apply steps so that the punch's fixed forward speed
    // overrides the calculated one. Rows 112 and 113 lunge at 3.125, row 110 creeps at about 0.417
    // and other rows use 0.625.
    s.w->speed.x = (row == 112 || row == 113) ? 3.125f : row == 110 ? 0.41666666f : 0.625f;
    PlayerApplyAccel(s.e, s.move, s.w);
    // Any nonzero collision result puts the hunter back at a position from its history and stops
    // its motion, so the fixed punch speed cannot keep pressing into the obstacle.
    if (PlayerUpdateCollision(s.e, s.move, s.w)) {
        PlayerGetHistory(s.w->playerIndex, 1, &s.e->pos, nullptr);
        PlayerStopMotion(s.w, s.move);
    }
    PlayerUpdateLocalSpeed(s.e, s.move, s.w);
    if (!IronBreaker(s.w)) return;
    const int action = s.e->action;
    // Character 4 sparks at node points 1 and 2, character 5 at 3 and 4; the action tells which
    // fist is striking. Other characters get no spark here.
    if (s.w->characterId == 4)
        Spark(s.w, action == 72 ? 2 : 1);
    else if (s.w->characterId == 5)
        Spark(s.w, action == 72 || action == 75 ? 3 : 4);
}

void LastPunchSparks(Step& s) {
    if (!IronBreaker(s.w)) return;
    const int first = s.w->characterId == 4 ? 1 : 3;
    Spark(s.w, first);
    Spark(s.w, first + 1);
}

void LastPunch(Step& s) {
    Target(s, 12);
    const PlayerTarget* t = s.w->targets && s.w->targetCount > 0 ? &s.w->targets[0] : nullptr;
    if (t) {
        const float dx = t->position.x - s.e->pos.x, dz = t->position.z - s.e->pos.z;
        // Forward speed is capped by the horizontal distance, so a close target is not overshot:
        // one 0.9 away gives 0.9, one 10 away gives 1.4705882. Height is ignored. With no target
        // the ordinary air acceleration is used instead.
        s.w->speed.x = std::fmin(std::sqrt(dx * dx + dz * dz), 1.4705882f);
        PlayerCalcFreeAccel(s.e, s.move, s.w);
    } else {
        PlayerCalcAirAccel(s.e, s.move, s.w);
    }
    Tail(s);
    LastPunchSparks(s);
}

void Glide(Step& s) {
    Align(s);
    // While still rising the hunter moves as in a normal jump; the glide acceleration and its
    // minimum-speed apply step take over once the vertical speed is zero or less.
    if (s.w->speed.y > 0.0f) {
        PlayerCalcAirAccel(s.e, s.move, s.w);
        PlayerApplyAccel(s.e, s.move, s.w);
    } else {
        PlayerCalcGlideAccel(s.e, s.move, s.w);
        PlayerApplyAccelMinSpeed(s.e, s.move, s.w);
    }
    BrawlkinWork* f = Family(s.w);
    // The wall test stands in for the ordinary collision step when it reports a wall, so only the
    // default branch runs Tail2. Result 1 is a bump that keeps gliding, 2 begins a climb and 3
    // leaves the glide for action 12.
    switch (BrawlkinGlideWallTest(s.e, s.move, s.w)) {
    case 1:
        PlayerUpdateLocalSpeed(s.e, s.move, s.w);
        Vibrate(s.w, 3);
        f->glideBumps = static_cast<std::uint8_t>(f->glideBumps + 12);
        break;
    case 2:
        BrawlkinClimbStart(s.e, s.move, s.w);
        Vibrate(s.w, 3);
        break;
    case 3:
        ClearFlags(s.e, 0x500);
        Go(s.e, s.w, 12, 107);
        break;
    default: Tail2(s); break;
    }
}

float WaterHeight(const PlayerWork* w) { return w->footProbe.aboveHeight; }
// The lift counts the head as out of the water slightly early. With water at 10 and the head point
// at 8.5, a lift of 0 gives false and a lift of 2 gives true.
bool HeadAbove(const PlayerWork* w, float lift) { return w->nodePoints[6].y + lift > WaterHeight(w); }
void UnderwaterSound(const EntityData* e) {
    const float at[3] = {e->pos.x, e->pos.y, e->pos.z};
    SePlayTimedAt(0x7007, e, at, 0, 127, 4);
}

void Float(Step& s) {
    BrawlkinBuoyancy(s.e, s.move, s.w);
    Align(s);
    Turn(s);
    PlayerCalcAirAccel(s.e, s.move, s.w);
    Tail(s);
    const int row = Requested(s);
    if (HeadAbove(s.w, 0.0f)) {
        // The surfacing sound and vibration need row 121 current and row 122 not yet requested.
        // The request for 122 below closes that condition, so they do not repeat while the hunter
        // floats.
        if (s.w->motion.currentEntry == 121 && row != 122) {
            switch (s.w->physicsKind) {
            case 15: SoundAt(0x3026, s.e); break;
            case 4: SoundAt(0x3009, s.e); break;
            case 5: SoundAt(0x301A, s.e); break;
            default: break;
            }
            Vibrate(s.w, 6);
        }
        Motion(s.w, 122);
    } else if (row != 120 && row != 121) {
        Motion(s.w, 120);
    }
}

void Swim(Step& s) {
    BrawlkinBuoyancy(s.e, s.move, s.w);
    Align(s);
    PlayerCalcAirAccel(s.e, s.move, s.w);
    Tail(s);
    if (!HeadAbove(s.w, 2.0f)) {
        UnderwaterSound(s.e);
    } else if (s.w->motion.currentEntry == 117 && s.w->motion.frameCounter % 16 == 0) {
        const float at[3] = {s.e->pos.x, s.e->pos.y, s.e->pos.z};
        SePlayTimedAt(0x7004, s.e, at, 0, 40, 8);
    }
}

void Drowned(Step& s) {
    float rise = 0.0f;
    const float centre = BodyCentre(s.e).y;
    // The body rises only after its motion has ended, in water, and with its centre below the
    // surface. The rise shrinks near the top: a gap of 5 gives 0.4, a gap of 0.2 gives 0.2, so it
    // settles instead of jumping out.
    if ((s.w->motion.flags & kMotionFlagEnd) && (s.w->surfaceFlags & kSurfaceWater) && centre < WaterHeight(s.w))
        rise = std::fmin(WaterHeight(s.w) - centre, 0.4f);
    s.w->speed.y = rise;
    Align(s);
    PlayerCalcBrakeAccel(s.e, s.move, s.w);
    Tail(s);
}

} // namespace

// Runs the movement step for the current action. An action without a case is left unmoved, so a
// new action needs one here. Handlers may change the action themselves, as the head-on crash and
// the glide do, and the new action's own step then waits for the next call.
void BrawlkinActionMove(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    Step s{entity, move, work};
    EntityData* e = entity;
    PlayerWork* w = work;
    switch (e->action) {
    case 0:
        Turn(s);
        PlayerCalcRunAccel(e, move, w);
        Tail(s);
        // Standing on an object whose entity mode is 25 uses row 211 in place of the normal
        // standing motion. The ground flag is tested after Tail, so it reflects this frame's
        // collision.
        if ((e->flags & kEntityOnGround) && w->supportTask && w->supportTask->entity &&
            w->supportTask->entity->mode == 25)
            Motion(w, 211);
        else
            PlayerSetStandingMotion(e, move, w);
        break;
    case 1: Run(s); break;
    case 2:
        // Losing control only stops the path acceleration; the path speed update and the move
        // still run, so the hunter keeps travelling along the path.
        if (!(e->flags & kPlayerNoControl)) PlayerCalcPathAccel(e, w);
        PlayerPathSpeedUpdate(e, w, move);
        PlayerPathMoveA(w, e, move);
        PlayerSetRunMotion(e, w);
        break;
    case 5:
        PlayerCalcDragAccel(e, move, w);
        PlayerPathSpeedUpdate(e, w, move);
        PlayerPathMoveA(w, e, move);
        break;
    case 6: case 28: case 29:
        Align(s);
        AirStep(s);
        break;
    case 7: case 30:
        PlayerCalcAirAccel(e, move, w);
        Tail(s);
        break;
    case 8: case 31:
        // At or above the air-control speed the hunter brakes; below it the stick steers again.
        if (w->physics.airControlSpeed <= w->speed.y)
            PlayerCalcBrakeAccel2(e, move, w);
        else
            PlayerCalcAirAccel(e, move, w);
        Tail(s);
        break;
    case 10:
        Align(s);
        if (Requested(s) == 74) {
            PlayerCalcFreeAccel(e, move, w);
            Tail(s);
        } else {
            AirStep(s);
        }
        break;
    case 12:
        PlayerCalcBrakeAccel(e, move, w);
        Tail(s);
        // Once braking has used up the forward speed and the stick points backwards, the hunter
        // starts running with turn row 27. Turn is called first, and its wanted rotation is then
        // copied so the hunter faces the new way at once. Run adds the walk speed when that row
        // ends.
        if (w->speed.x <= 0.0f && PlayerInputIsBackward(e, w)) {
            Go(e, w, 1, 27);
            Turn(s);
            e->rot.y = move->wantedRotation.y;
        }
        break;
    case 14:
        if (Requested(s) == 19) {
            PlayerCalcBrakeAccel(e, move, w);
        } else {
            PlayerCalcAccelByInputClass(e, move, w);
            PlayerGetObjectInteraction(w, e);
            // Row 19 holds the hunter still while lifting; leaving it is the moment the lift sound
            // belongs to, so the previous row is tested.
            if (w->motion.previousEntry == 19) {
                if (w->physicsKind == 4)
                    SoundAt(0x3006, e);
                else if (w->physicsKind == 5)
                    SoundAt(0x3017, e);
            }
        }
        PlayerCarryMove(e, move, w);
        Tail2(s);
        break;
    case 15:
        Align(s);
        PlayerCalcRunAccel(e, move, w);
        Tail(s);
        break;
    case 16:
        if (Requested(s) == 124) w->motion.nextEntry = 0;
        PlayerCalcBrakeAccel(e, move, w);
        Tail(s);
        break;
    case 17:
        PlayerTurnAlongSlope(e, move, w);
        PlayerCalcBrakeAccel2(e, move, w);
        Tail(s);
        break;
    case 19:
        Turn(s);
        PlayerCalcRunAccel(e, move, w);
        Tail(s);
        break;
    case 20: case 41: case 43: case 49:
        PlayerCalcBrakeAccel2(e, move, w);
        Tail(s);
        break;
    case 21:
        Turn(s);
        PlayerCalcRunAccel(e, move, w);
        Tail(s);
        if (Requested(s) != 33) PlayerSetCarryStandMotion(e, move, w);
        break;
    case 22: case 23:
        PlayerAlignToFrontObject(move, e, w);
        PlayerCalcAccelByInputClass(e, move, w);
        PlayerCarryMove(e, move, w);
        Tail2(s);
        break;
    case 25:
        TurnBoost(s, 34);
        PlayerCalcRunAccel(e, move, w);
        Tail(s);
        PlayerSetRunMotion(e, w);
        break;
    case 26:
        Target(s, 1);
        PlayerCalcBrakeAccel2(e, move, w);
        Tail(s);
        break;
    case 27: case 38: case 42: case 53:
        PlayerCalcBrakeAccel(e, move, w);
        Tail(s);
        break;
    case 32:
        PlayerCalcAccelByInputClass(e, move, w);
        PlayerCarryMove(e, move, w);
        Tail2(s);
        break;
    case 33:
        Align(s);
        Target(s, 1);
        PlayerCalcBrakeAccel2(e, move, w);
        Tail(s);
        break;
    case 34:
        // The search runs only when no object is faced yet, so an object already held is kept.
        // Only one with entity mode 13 is pushed.
        if (!w->facedTask) PlayerFindFrontObject(w, e);
        if (w->facedTask && w->facedTask->entity && w->facedTask->entity->mode == 13) PlayerPushFrontObject(e, w);
        break;
    case 35: {
        if (Task* touched = w->touchedTask; touched && touched->work2) {
            const float f = w->motion.frame * 0.01f;
            // The touched object's force follows the motion frame equally on all three axes: frame
            // 25 gives 0.25.
            static_cast<PlayerMoveWork*>(touched->work2)->force = {f, f, f};
        }
        PlayerCalcBrakeAccel2(e, move, w);
        Tail(s);
        break;
    }
    case 36: case 37:
        PlayerPathAdvance(w, e, &move->velocity);
        BrawlkinPathHangStep(e, w);
        break;
    case 44:
        PlayerFaceTouchedObject(e, move, w);
        PlayerCalcBrakeAccel2(e, move, w);
        Tail(s);
        break;
    case 52:
        Align(s);
        if (w->noControlTimer > 0)
            PlayerCalcFreeAccel(e, move, w);
        else
            PlayerCalcAirAccel(e, move, w);
        Tail(s);
        break;
    case 55: Drowned(s); break;
    case 57:
        if (Grounded(e)) Motion(w, 59);
        Align(s);
        PlayerCalcBrakeAccel(e, move, w);
        Tail(s);
        break;
    case 59: Glide(s); break;
    case 60:
        Align(s);
        // The turn is added once, when the timer reads exactly 30. The mask wraps the angle:
        // 0xFE00 plus 0x400 becomes 0x200.
        if (Family(w)->turnTimer == 30) e->rot.y = (e->rot.y + 0x400) & 0xFFFF;
        if (move->velocity.y > 0.0f) {
            Tail(s);
        } else {
            PlayerApplyAccelMinSpeed(e, move, w);
            Tail2(s);
        }
        break;
    case 69:
        // During the climb's start (106) and its climb over the top (104) no climb input or
        // collision is applied, so the hunter stays in place until the row has finished.
        if (w->motion.currentEntry != 104 && w->motion.currentEntry != 106) {
            if (!(e->flags & kPlayerNoControl)) PlayerCalcClimbAccel(e, move, w);
            PlayerSetSpeedFromAccel(e, move, w);
            PlayerHunterCollision(e, move, w);
        }
        PlayerUpdateLocalSpeed(e, move, w);
        break;
    case 70:
        BrawlkinClimbOverCollision(e, move, w);
        PlayerUpdateLocalSpeed(e, move, w);
        break;
    case 71: case 72: case 74: case 75: Punch(s); break;
    case 73: LastPunch(s); break;
    case 76:
        Target(s, 6);
        PlayerCalcFreeAccel(e, move, w);
        Tail(s);
        LastPunchSparks(s);
        break;
    case 77:
        PlayerCalcFreeAccel(e, move, w);
        Tail(s);
        // An after-image on every fourth motion frame spaces them out; the dive below makes one on
        // each step.
        if (w->motion.frameCounter % 4 == 0) BrawlkinSpinAfterImage(e, w);
        break;
    case 78:
        SoundAtIfIdle(0x2016, e, 30);
        Align(s);
        PlayerCalcAirAccel(e, move, w);
        Tail(s);
        BrawlkinDiveAfterImage(e, w);
        break;
    case 79: Float(s); break;
    case 80: Swim(s); break;
    case 81:
        Align(s);
        PlayerCalcAirAccel(e, move, w);
        Tail(s);
        if (w->nodePoints[6].y < WaterHeight(w)) UnderwaterSound(e);
        break;
    default: break;
    }
}
