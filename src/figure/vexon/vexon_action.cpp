// The speed characters' action machine: once a frame, before the movement,
// damage, the context actions the HUD offers for the action button, then the
// check list of the current action. Every check either leaves the action
// alone or switches it and ends the machine for the frame; the order of the
// checks in each row is the order in which they run.
#include "src/figure/vexon/vexon_action.h"

#include "graphics/math/qz_matrix.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/figure/vexon/vexon.h"
#include "src/figure/vexon/vexon_move.h"
#include "src/hud/hud.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_action.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_command.h"
#include "src/player/pl_input.h"
#include "src/player/pl_motion.h"
#include "src/player/player.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// The push sound the movement starts against a solid.
constexpr int kPushSound = static_cast<int>(0xFFFF000Fu);

// One frame's view of a character, built in VexonActionControl and handed to each check by const
// reference. The const covers only the pointers, so the checks freely change what they point to. w
// and v address the same memory: w sees the common head, v the whole family work.
struct Frame {
    EntityData* e;
    PlayerMoveWork* m;
    PlayerWork* w;
    VexonWork* v;
    int n;
};

// Only files a request. The exec runs PlayerMotionControl after the movement, so for the rest of
// this machine currentEntry can still name the old row while requestedEntry names the new one.
// Checks below pick one or the other on purpose.
void Motion(const Frame& f, int row) { f.w->motion.requestedEntry = static_cast<std::int16_t>(row); }
// Also rewinds the frame counter, for a row that may already be playing and has to begin again.
void MotionFromStart(const Frame& f, int row) {
    Motion(f, row);
    f.w->motion.frame = 0.0f;
}
void Action(const Frame& f, int action) { f.e->action = static_cast<std::uint8_t>(action); }
void Go(const Frame& f, int action, int row) {
    Action(f, action);
    Motion(f, row);
}
// The flags field is 16 bits wide but the arithmetic is done in a wider type, hence the cast back.
// The mask helpers change only the bits they are given.
void SetFlags(const Frame& f, unsigned bits) { f.e->flags = static_cast<std::uint16_t>(f.e->flags | bits); }
void ClearFlags(const Frame& f, unsigned bits) { f.e->flags = static_cast<std::uint16_t>(f.e->flags & ~bits); }
void ClearPath(const Frame& f) { ClearFlags(f, kEntityOnPath); }
// Standing on the land and standing on an object both count, so a row that must tell them apart
// has to test the flags itself.
bool OnGround(const Frame& f) { return (f.e->flags & (kEntityOnGround | kEntityOnObject)) != 0; }
bool Carrying(const Frame& f) { return (f.e->flags & kEntityCarrying) != 0; }
bool HasControl(const Frame& f) { return !(f.e->flags & kPlayerNoControl); }
// The stick counts when it is off centre and either the character follows a path or no
// noControlTimer is running. A running timer therefore mutes the stick only off a path.
bool StickInput(const Frame& f) {
    return StickMagnitude[f.n] != 0.0f && ((f.e->flags & kEntityOnPath) || f.w->noControlTimer == 0);
}
bool JumpPressed(const Frame& f) { return ButtonAPressed[f.n] != 0; }
bool ActionPressed(const Frame& f) { return ButtonBXPressed[f.n] != 0; }
bool ActionHeld(const Frame& f) { return ButtonBXHeld[f.n] != 0; }
bool MotionEnded(const Frame& f) { return (f.w->motion.flags & kMotionFlagEnd) != 0; }
bool MotionNearEnd(const Frame& f) { return (f.w->motion.flags & kMotionFlagNearEnd) != 0; }
int Requested(const Frame& f) { return f.w->motion.requestedEntry; }
float VelocityLength(const Frame& f) { return qzVecLength(&f.m->velocity); }
// Positive when the velocity points along gravity, zero at the top of a jump. Rows that ask
// whether the character has begun to fall use this rather than velocity.y, so they also hold when
// gravity is not vertical.
float FallDot(const Frame& f) { return qzVecDot(&f.m->velocity, &GravityDirection); }

// --- The checks ---

int Command(const Frame& f) { return VexonCommandControl(f.e, f.m, f.w); }
int Carry(const Frame& f) { return VexonCheckCommand(f.e, f.m, f.w); }
// A carrying character has its commands checked by VexonCheckCommand, others by
// VexonCommandControl. Rows whose action can run with or without an object use this pair; rows
// that imply an object call Carry directly.
int CommandOrCarry(const Frame& f) { return Carrying(f) ? Carry(f) : Command(f); }
int Context(const Frame& f) { return VexonCheckContextAction(f.e, f.w, f.v); }
int Leave(const Frame& f) { return PlayerLeaveGround(f.e, f.m, f.w); }
int Still(const Frame& f) { return PlayerCheckStandStill(f.e, f.w); }
int Jump(const Frame& f) { return VexonCheckJump(f.e, f.w, f.v); }
int Attack(const Frame& f) { return VexonCheckAttack(f.e, f.w, f.v); }
// Gives 0 for every physics kind but 12, so rows shared by the whole family can list it without a
// test of their own.
int Boost(const Frame& f) { return f.w->physicsKind == 12 ? MetalvCheckBoost(f.e, f.w, f.v) : 0; }
bool Backward(const Frame& f) { return PlayerInputIsBackward(f.e, f.w) != 0; }
// Returns 1 only on a grab. The character is then turned to the wall and loses the ball flags, as
// it may have arrived curled up from a jump.
int Ledge(const Frame& f) {
    if (!PlayerCanGrabLedge(f.e, f.m, f.w)) return 0;
    PlayerFaceWall(f.e, f.m, f.w);
    ClearFlags(f, kVexonBallFlags);
    return 1;
}

void Stand(const Frame& f) { PlayerStand(f.e, f.w); }
void Run(const Frame& f) {
    Action(f, 1);
    PlayerSetRunMotion(f.e, f.w);
}
// Takes over pitch and roll only. The heading stays as it was; a caller that wants it too copies
// rot.y itself, as the brake and the rail exit do.
void TakeMoveRotation(const Frame& f) {
    f.e->rot.x = f.m->wantedRotation.x;
    f.e->rot.z = f.m->wantedRotation.z;
}
void Sound(const Frame& f, int id) { SePlay(id, f.e, 0, 0); }

// --- Landing and the trick end ---

// Air actions end their flight with one of these variants.
struct LandingVariant {
    bool vibrate;     // power 6 with the hard landing motion 17
    bool spinHold;    // a held action button starts the spin counter
    bool clearBall;   // after every path
    bool homing;      // ball and chain cleared first; the brake also takes the rotation
    bool standAction; // the still landing also sets action 0
    // Tries a ledge grab after the landing is done.
    bool ledge;
    // Ends the camera motion and pays the trick's score.
    bool trickEnd;
};

// The values follow the field order of LandingVariant. Action 10, for example, sets spinHold and
// ledge and nothing else. The default row serves action 75 and would also serve any new air action
// that calls Landing without a case here.
LandingVariant VariantOf(int action) {
    switch (action) {
    case 6: return {true, true, true, false, false, false, false};
    case 9: return {true, false, false, false, false, false, false};
    case 10: return {false, true, false, false, false, true, false};
    case 13: return {false, false, false, true, false, false, false};
    case 70: return {true, false, true, false, false, false, false};
    case 73: return {true, false, false, false, true, false, true};
    default: return {true, false, false, false, false, false, true}; // 75
    }
}

// Ranks 0, 1 and 2 pay 1000, 500 and 200. Rank 3 and the 255 that BoardJump stores both fail the
// test below 3 and pay nothing, which also keeps the index inside the table. Two-player games pay
// no score, but the camera motion ends in either mode.
void TrickEnd(const Frame& f) {
    CameraMotionEnd(f.n);
    static const int kPoints[3] = {1000, 500, 200};
    if (!TwoPlayerMode && f.v->trickRank < 3) DispTechniqueScore(kPoints[f.v->trickRank]);
}

// Shared end of the air actions: sound, then brake, stand or run depending on the stick and the
// speed, then the extras of the variant. The brake path skips the speed-based motion and the spin
// start.
void Landing(const Frame& f) {
    // Looked up before anything below changes the action byte. After the brake's switch to 12 or
    // the run's switch to 1, the lookup would fall to the default row.
    const LandingVariant k = VariantOf(f.e->action);
    if (k.homing) {
        ClearFlags(f, kVexonBallFlags);
        f.v->homingChain = 0;
    }
    Sound(f, VexonLandingSound(f.w));
    if (Backward(f) && f.w->speed.x > 0.0f) {
        Go(f, 12, 18);
        f.w->motion.nextEntry = 0;
        if (k.homing) TakeMoveRotation(f);
    } else {
        if (Still(f)) {
            TakeMoveRotation(f);
            const float speed = VelocityLength(f);
            // The harder the landing, the heavier the motion: a velocity length of 0.6 gives row
            // 1, 1.8 gives row 16, and 2.5 or more gives row 17, the only one that vibrates.
            const int row = speed < 1.0f ? 1 : speed < 2.5f ? 16 : 17;
            Motion(f, row);
            if (row == 17 && k.vibrate) VexonVibrate(f.w, 6);
            if (k.standAction) {
                Action(f, 0);
                f.w->actionCounter = 0;
            }
        } else {
            TakeMoveRotation(f);
            Run(f);
        }
        // Starts the count at 1. The exec shrinks the character from 2 on, so the landing frame
        // itself keeps its full size. A running light charge uses the same held button and blocks
        // the start.
        if (k.spinHold && ActionHeld(f) && !(f.e->flags & kVexonLightCharge)) f.v->spinCounter = 1;
    }
    if (k.clearBall) ClearFlags(f, kVexonBallFlags);
    if (k.ledge) Ledge(f);
    if (k.trickEnd) TrickEnd(f);
}

// --- Homing ---

bool StraightGravity() { return GravityDirection.y == 1.0f || GravityDirection.y == -1.0f; }
// Compares heights along y only, so callers pair it with StraightGravity. The distance counts both
// ways, and exactly 8 units is still near.
bool NearFloor(const Frame& f) { return std::fabs(f.w->footProbe.floorHeight - f.e->pos.y) <= 8.0f; }

int HomingVoice(const PlayerWork* w) {
    switch (w->physicsKind) {
    case 8: return 0x3025;
    case 0: return 0x3009;
    case 1: return 0x301B;
    default: return 0;
    }
}

// Enters action 13 after VexonStartHoming has set homingState. A positive state takes motion 100,
// anything else the ball flags. The jump passes false and keeps the ball flag it has; the bounce
// passes true, so kVexonBall is cleared in the motion 100 case.
void StartHoming(const Frame& f, bool dropBallWithoutTarget) {
    VexonStartHoming(f.e, f.m, f.w, f.v);
    Action(f, 13);
    if (f.v->homingState > 0) {
        Motion(f, 100);
        if (dropBallWithoutTarget) ClearFlags(f, kVexonBall);
    } else {
        SetFlags(f, kVexonBallFlags);
    }
    VexonVoiceAt(HomingVoice(f.w), f.e);
}

// A homing attack or a boost that struck: the bounce off the target.
bool HomingHit(const Frame& f) {
    // Looks for a struck player first, then an enemy, then an object, and an object counts only in
    // mode 9. BoostRow uses the same test, so a change here alters the boost as well as the homing
    // attack.
    Task* self = PlayerTasks[f.n];
    if (!self) return false;
    Task* hit = CollisionHitByPlayerTask(self);
    if (!hit) hit = CollisionHitByEnemyTask(self);
    if (!hit) {
        Task* object = CollisionHitByObjectTask(self);
        if (object && object->entity && object->entity->mode == 9) hit = object;
    }
    if (!hit) return false;
    // The motion is picked before the chain advances: chain 0, 1 and 2 give rows 101, 102 and 103,
    // and after 2 the chain starts again at 0. Swapping the two steps would shift the sequence by
    // one.
    f.v->homingState = -1;
    Go(f, 6, 101 + (f.v->homingChain % 3));
    ClearFlags(f, kVexonBall);
    f.v->homingChain = static_cast<std::uint8_t>(f.v->homingChain >= 2 ? 0 : f.v->homingChain + 1);
    // Against a target whose collision type is 0 the character is thrown back along its flat
    // direction of travel. A velocity of (3, -1, 4) gives the direction (0.6, 0, 0.8) and a
    // rebound of (-2.4, 2.5, -3.2). With no horizontal velocity there is no direction, so rotation
    // and velocity stay as they are.
    if (hit->entity && hit->entity->colli && hit->entity->colli->type == 0) {
        qzVector d = {f.m->velocity.x, 0.0f, f.m->velocity.z};
        if (qzVecNormalize(&d) > 0.0f) {
            PlayerSetRotationFromVector(f.n, d.x, d.y, d.z);
            const qzVector back = {-4.0f * d.x, 2.5f, -4.0f * d.z};
            PlayerSetVelocity(f.n, &back);
        }
    }
    return true;
}

// How far the character moved in its last frame.
float LastStep(const Frame& f) {
    // Without a stored position the step counts as 0, which callers read as standing still: the
    // homing attack then treats itself as stalled and the light dash ends.
    qzVector before{};
    if (!PlayerGetHistory(f.n, 1, &before, nullptr)) return 0.0f;
    return qzVecDistance(&f.e->pos, &before);
}

// The command comes first, then a hit, and only then the limits, so a strike on the last permitted
// frame still bounces. Each way out resets the chain except a hit, which advances it.
void HomingAttack(const Frame& f) {
    if (Command(f)) {
        f.v->homingChain = 0;
        return;
    }
    if (HomingHit(f)) return;
    // A state of 0 that has moved half a unit or less becomes 1. That alone does not end the
    // attack; this function gives up only at 15 or on the frame limit.
    if (LastStep(f) <= 0.5f && f.v->homingState == 0) f.v->homingState = 1;
    // Keeps the value from before the increment, so starting from 0 the attack has 360 frames, 0
    // to 359, before it is dropped.
    const int before = f.v->moveCounter++;
    if (f.v->homingState < 15 && before < 360) {
        // A second press of the action button calls the attack off and lets the character fall,
        // even on the frame in which it touches the ground.
        if (ActionPressed(f)) {
            f.v->homingState = 0;
            Go(f, 10, 15);
            ClearFlags(f, kVexonBallFlags);
            f.v->homingChain = 0;
        } else if (OnGround(f)) {
            Landing(f);
        }
        return;
    }
    f.v->homingState = 0;
    Action(f, 10);
    // Only the motion that StartHoming chose for a positive state is replaced; any other request
    // plays on into the fall.
    if (Requested(f) == 100) Motion(f, 15);
    ClearFlags(f, kVexonBallFlags);
    f.v->homingChain = 0;
}

// --- Pushing ---

bool TouchHolds(const Frame& f) {
    // Both 0x10 and 0x4 must be set in the collision flags and the character must not be hurt. A
    // partner shape with flag 0x2000 then holds the touch only while carrying; other shapes hold
    // it either way.
    const CollisionInfo* info = f.e->colli;
    if (!info || !(info->flags & 0x10) || (f.e->flags & kEntityHurt) || !(info->flags & 0x4)) return false;
    const CollisionInfo* other = info->lastOther;
    const int shape = info->lastOtherShape;
    // The index is checked against the partner's shape count because the exec resets it to -1, and
    // the partner to null, for held poses. An unknown shape is treated as one without the 0x2000
    // flag.
    const bool solidShape = other && other->shapes && shape >= 0 && shape < other->shapeCount &&
                            (other->shapes[shape].flags & 0x2000);
    return !solidShape || Carrying(f);
}

void StopPush() { SeStopById(kPushSound); }

// The checks of the two push actions (any acting ends the push), then the
// touch: without it the character lets go and runs.
bool PushEnds(const Frame& f, bool solid) {
    // The checks run left to right and stop at the first that acts, since that one has already
    // switched the action. Only the push against a solid also listens for an attack and for
    // standing still.
    const bool acted = solid ? (Command(f) || Context(f) || Attack(f) || Jump(f) || Leave(f) || Still(f))
                             : (Command(f) || Context(f) || Jump(f) || Leave(f));
    if (!acted && TouchHolds(f)) return false;
    // When nothing acted but the touch is gone, the object is dropped before the run starts. When
    // a check did act, its new action is left alone and only the sound is stopped.
    if (!acted) {
        PlayerDropCarried(f.e, f.w);
        Go(f, 1, 6);
    }
    StopPush();
    return true;
}

// Class 4 keeps pushing, and class 3 does so while carrying; both return early so that the sound
// goes on. In the other classes a carrying character moves to action 32 and an empty-handed one
// runs, and either change silences the sound.
void PushSolid(const Frame& f) {
    if (PushEnds(f, true)) return;
    switch (PlayerClassifyInputOnSlope(f.e, f.w)) {
    case 3:
        if (Carrying(f)) return;
        Go(f, 1, 6);
        break;
    case 4: return;
    default:
        if (Carrying(f)) Go(f, 32, 40);
        else Go(f, 1, 6);
        break;
    }
    StopPush();
}

// Here the sound continues across the change to action 14 and while action 32 is requested again.
// It stops when a carried object comes to rest in action 22 or the character goes back to running.
void PushObject(const Frame& f) {
    if (PushEnds(f, false)) return;
    switch (PlayerClassifyInputOnSlope(f.e, f.w)) {
    case 0:
        if (!Carrying(f)) return;
        Go(f, 22, 44);
        StopPush();
        return;
    case 4: PlayerEnterAction14(f.e, f.m, f.w); return;
    default:
        if (Carrying(f)) {
            Go(f, 32, 40);
            return;
        }
        Go(f, 1, 6);
        StopPush();
        return;
    }
}

// --- Carrying in the air ---

// The landing of the carrying air actions (28, 29) and of the throw in the air.
void CarryLanding(const Frame& f, bool throwing) {
    // With throwing false the carrying motions are used whatever the flag says; after a throw they
    // are used only if the object is still held. A still landing at speed 1.5 gives row 35 with
    // the object and row 16 without it.
    Sound(f, VexonLandingSound(f.w));
    if (Backward(f) && f.w->speed.x > 0.0f) {
        Go(f, 27, 33);
        return;
    }
    if (Still(f)) {
        TakeMoveRotation(f);
        const float speed = VelocityLength(f);
        if (Carrying(f) || !throwing) {
            if (speed < 2.5f) {
                Motion(f, 35);
            } else {
                Motion(f, 48);
                VexonVibrate(f.w, 6);
            }
        } else if (speed < 1.0f) {
            PlayerSetStandingMotion(f.e, f.m, f.w);
        } else if (speed < 2.5f) {
            Motion(f, 16);
        } else {
            Motion(f, 17);
            VexonVibrate(f.w, 6);
        }
        return;
    }
    TakeMoveRotation(f);
    Action(f, (Carrying(f) || !throwing) ? 25 : 1);
    PlayerSetRunMotion(f.e, f.w);
}

// --- Rails ---

void HangOffset(const Frame& f) {
    // The offset is 10 units down in the character's own frame and is turned to world coordinates
    // before it is added, so on a tilted rail it moves x and z as well.
    qzVector offset = {0.0f, -10.0f, 0.0f};
    PlayerVecToWorld(&offset, f.e);
    f.e->pos.x += offset.x;
    f.e->pos.y += offset.y;
    f.e->pos.z += offset.z;
}

// Wraps an angle difference to the shorter way round. Stick 0x1000 against heading 0xF000 differs
// by -57344, which becomes 8192, a small positive turn instead of most of a circle backwards.
std::int32_t Signed16(std::int32_t a) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(a)); }

// The order matters: losing the path comes before any jump, the rail trick before the side jump,
// and the side jump before the plain one, because the last three answer to overlapping input. A
// character that does none of these is offered action 71.
void RailGrind(const Frame& f) {
    if (Command(f)) return;
    if (!(f.e->flags & kEntityOnPath)) {
        Go(f, 10, 15);
        return;
    }
    if (VexonRailTrickJump(f.e, f.w, f.v)) return;
    const int cls = PlayerClassifyInputTurn(f.w, f.e);
    // Turn classes 1 to 3 make the jump a side jump off the rail. Other classes fall through to
    // the ordinary jump below.
    if (HasControl(f) && JumpPressed(f) && cls >= 1 && cls <= 3) {
        const float length = qzVecLength(&f.w->speed);
        ClearPath(f);
        Action(f, 10);
        Sound(f, VexonJumpSound(f.w));
        const std::int32_t diff = Signed16(StickAngle[f.n] - f.e->rot.y);
        // The faster the grind, the flatter the exit: a speed of 2 turns by 10688 and adds 0.398
        // of lift, a speed of 5 turns by 8288 and adds 0.32. A stick exactly along the heading
        // turns nothing.
        const std::int32_t turn = static_cast<std::int32_t>(12288.0f - 800.0f * length);
        if (diff > 0) f.e->rot.y += turn;
        else if (diff < 0) f.e->rot.y -= turn;
        if (f.w->speed.x < f.w->physics.jogSpeed) f.w->speed.x = f.w->physics.jogSpeed;
        f.w->speed.y += 0.45f - 0.026f * length;
        // With the path flag gone StickInput honours this timer, so the stick cannot undo the side
        // jump for at least 12 frames. A longer timer already running is kept.
        if (f.w->noControlTimer < 12) f.w->noControlTimer = 12;
        Motion(f, 15);
        return;
    }
    if (Jump(f)) {
        ClearPath(f);
        return;
    }
    // The exec counts ballFrames up while flag 0x100 is set. Past 120 the character leaves the
    // rail by itself.
    if (f.v->ballFrames > 120) {
        // Rows 112 and 113 have the heading a quarter turn to either side, so it is turned back
        // before the character falls forward. wantedRotation is set to match, or the two headings
        // would disagree.
        if (f.w->motion.currentEntry == 112) f.e->rot.y -= 0x4000;
        else if (f.w->motion.currentEntry == 113) f.e->rot.y += 0x4000;
        f.m->wantedRotation.y = f.e->rot.y;
        if (f.w->speed.x < f.w->physics.jogSpeed) f.w->speed.x = f.w->physics.jogSpeed;
        Go(f, 10, 15);
        ClearPath(f);
        return;
    }
    if (!ActionHeld(f)) PlayerPushContextAction(f.w, 71);
}

// Both ways off the rail move the character 10 units down, since it hangs below the point it is
// attached to. A jump press lets go downwards, with a vertical speed of -1.5, instead of leaping.
void RailHang(const Frame& f) {
    if (Command(f)) return;
    if (!(f.e->flags & kEntityOnPath)) {
        Go(f, 10, 15);
        HangOffset(f);
        return;
    }
    if (!HasControl(f) || !JumpPressed(f)) return;
    ClearPath(f);
    Action(f, 10);
    Sound(f, VexonJumpSound(f.w));
    if (f.w->speed.x < f.w->physics.jogSpeed) f.w->speed.x = f.w->physics.jogSpeed;
    Motion(f, 15);
    f.w->speed.y = -1.5f;
    HangOffset(f);
}

// --- The board ---

std::int32_t ToAngle(float radians) { return static_cast<std::int32_t>(radians * kQzAngPerRad); }

bool BoardStep(const Frame& f) { return VexonBoardCommandStep(f.e, f.w, f.m) != 0; }
// Whatever action PlayerLeaveGround chose is replaced by the board's own fall, because the action
// it sets belongs to a character on foot.
bool BoardLeave(const Frame& f) {
    if (!Leave(f)) return false;
    Go(f, 79, 129);
    return true;
}

void BoardTurn(const Frame& f) {
    Action(f, 78);
    // A stick to the positive side takes row 126. A difference of exactly 0 falls in with the
    // negative side and takes 125.
    Motion(f, Signed16(StickAngle[f.n] - f.e->rot.y) > 0 ? 126 : 125);
}

// Builds the facing from the turned axes: pitch and roll from the up vector, yaw from the forward
// vector. An up of (0, 1, 0) gives no pitch or roll, and a forward of (0, 0, 1) gives yaw 0. A
// fast jump faces along its launch instead of the matrix's forward axis.
void BoardTrickFacing(const Frame& f, const qzMatrix* m, const qzVector& launch, bool fromFast) {
    const qzVector forward = fromFast ? launch : VexonTurnVector(m, {0.0f, 0.0f, 1.0f});
    const qzVector up = VexonTurnVector(m, {0.0f, 1.0f, 0.0f});
    PlayerSetRotation(f.n, ToAngle(std::asin(up.z)), ToAngle(std::atan2(forward.x, forward.z)),
                      ToAngle(-std::asin(up.x)));
}

// Starts as a plain jump in action 80 and becomes a trick, action 81, only when the object
// underfoot has the matching mode: 20 for a jump from the crouch of action 77, 24 for one from
// action 76.
void BoardJump(const Frame& f, bool fromFast) {
    Action(f, 80);
    f.w->speed.y = f.w->physics.jumpSpeed;
    Motion(f, 127);
    // The push is added only below runSpeed, so repeated jumps cannot build up speed without end.
    if (f.w->speed.x < f.w->physics.runSpeed) f.w->speed.x += f.w->physics.walkSpeed;
    Task* object = f.w->standingLand;
    if (object && object->entity) {
        VexonTakeObjectForce(f.w, f.w->standingLand, f.n);
        const int trickKind = fromFast ? 20 : 24;
        if (object->entity->mode == trickKind) {
            Action(f, 81);
            const EntityData* r = object->entity;
            qzMatrix m;
    // The rotation below is applied on top of what the matrix holds, so it has to start as the
    // identity.
    VexonMatrixIdentity(&m);
            qzMtxRotZYX(&m, r->rot.z, r->rot.y, r->rot.x);
            // Half a turn about y, which sends the fast launch's forward part of 3.0 against the
            // object's own z direction.
            if (fromFast) qzMtxRotY(&m, 0x8000);
            const float s = f.w->speed.x;
            const float top = f.w->physics.topSpeed;
            qzVector launch = {0.0f, 1.7f, 3.0f};
            // The forward part shrinks as the rider's speed grows. If topSpeed were 3, a speed of
            // 2 would add 2.4, a speed of 4 would add 1, and from 5.4 on nothing is added.
            if (!fromFast) launch = {0.0f, 0.7f, s < top ? 2.4f : s < top + 2.4f ? s - top : 0.0f};
            const qzVector force = VexonTurnVector(&m, launch);
            PlayerSetForceRaw(f.n, &force);
            BoardTrickFacing(f, &m, force, fromFast);
            struct Rank {
                float above;
                int motions[4];
                int voices[4];
            };
            // Ordered from fastest to slowest, and the search takes the first row that is beaten,
            // so the order has to stay. A speed of 6 misses 6.854 and beats 5.06, which is rank 1;
            // physics kind 1 then gets motion 134 and voice 0x606. A voice of 0 plays nothing.
            static const Rank kRanks[3] = {
                {6.854f, {142, 135, 141, 138}, {0x609, 0x608, 0xA72, 0}},
                {5.06f, {143, 134, 140, 137}, {0x607, 0x606, 0xA72, 0}},
                {3.22f, {144, 133, 139, 136}, {0x605, 0x604, 0xA72, 0}},
            };
            const int kind = f.w->physicsKind;
            const int column = kind == 0 ? 0 : kind == 1 ? 1 : kind == 8 ? 2 : kind == 12 ? 3 : -1;
            int rank = 3;
            for (int i = 0; i < 3; ++i)
                if (s > kRanks[i].above) {
                    rank = i;
                    break;
                }
            if (rank < 3 && column >= 0) {
                Motion(f, kRanks[rank].motions[column]);
                if (kRanks[rank].voices[column]) VoicePlay(2, kRanks[rank].voices[column]);
            } else if (rank == 3) {
                // Too slow for any rank: the action goes back to the plain jump, though the launch
                // force stays. BoardLanding then pays nothing, as it scores only action 81.
                Go(f, 80, 127);
            }
            f.v->trickRank = static_cast<std::uint8_t>(rank);
            // An object whose set entry has a non-zero user keeps the trick's motion and voice,
            // but 255 makes the landing pay no points.
            if (object->setEntry && object->setEntry->user != 0) f.v->trickRank = 255;
        }
    }
    ClearFlags(f, kEntityOnObject);
    f.w->jumpHoldCount = 0;
}

void BoardLanding(const Frame& f) {
    // Kept because the action is overwritten two lines on, while the landing sound, the score and
    // the positional sound all depend on which air action has ended.
    const int was = f.e->action;
    if (was == 79) Sound(f, VexonLandingSound(f.w));
    Action(f, 76);
    MotionFromStart(f, 121);
    // A landing at 0.3 or less is raised to 1.0, so the board rolls on.
    if (f.w->speed.x <= 0.3f) f.w->speed.x = 1.0f;
    TakeMoveRotation(f);
    if (was == 81 && !TwoPlayerMode && f.v->trickRank < 3) {
        static const int kPoints[3] = {1000, 500, 200};
        DispTechniqueScore(kPoints[f.v->trickRank]);
    }
    if (StageNumber == 13 || StageNumber == 52) {
        const float at[3] = {f.e->pos.x, f.e->pos.y, f.e->pos.z};
        SePlayAt(0, at, nullptr, 0, was == 80 ? -10 : 0);
    }
    VexonVibrate(f.w, 6);
}

void Board(const Frame& f) {
    if (BoardStep(f)) return;
    switch (f.e->action) {
    case 76:
        if (BoardLeave(f)) return;
        // From action 76 the press itself jumps. In actions 77 and 78 the jump waits for the
        // release of the button, and the one from 77 is the fast kind.
        if (JumpPressed(f)) BoardJump(f, false);
        else if (ActionHeld(f)) BoardTurn(f);
        else PlayerPushContextAction(f.w, 78);
        return;
    case 77:
        if (BoardLeave(f)) return;
        if (ButtonAReleased[f.n]) BoardJump(f, true);
        else if (!ButtonAHeld[f.n] && !ActionHeld(f)) Action(f, 76);
        else if (Backward(f) && f.w->speed.x >= f.w->physics.walkSpeed) BoardTurn(f);
        return;
    case 78:
        if (BoardLeave(f)) return;
        // This jump takes over the object's force like the others but never looks at its mode, so
        // no trick can start out of a turn.
        if (ButtonAReleased[f.n]) {
            Action(f, 80);
            f.w->speed.y = f.w->physics.jumpSpeed;
            if (f.w->speed.x < f.w->physics.runSpeed) f.w->speed.x += f.w->physics.walkSpeed;
            if (f.w->standingLand && f.w->standingLand->entity) VexonTakeObjectForce(f.w, f.w->standingLand, f.n);
            Motion(f, 127);
            ClearFlags(f, kEntityOnObject);
            f.w->jumpHoldCount = 0;
            Sound(f, VexonJumpSound(f.w));
        } else if (!ActionHeld(f)) {
            Action(f, 76);
            MotionFromStart(f, 121);
        }
        return;
    case 79:
    case 81:
        if (OnGround(f)) BoardLanding(f);
        return;
    case 80:
        // Row 127 covers the rise and 128 the fall. The test on currentEntry leaves other motions
        // alone and lets the change be requested only once 127 is really playing.
        if (OnGround(f)) BoardLanding(f);
        else if (f.w->speed.y <= 0.0f && f.w->motion.currentEntry == 127) Motion(f, 128);
        return;
    default: // 82
        // Action 82 lasts as long as rows 131 or 132 are requested, and the motion moving on is
        // what ends it.
        if (Requested(f) != 131 && Requested(f) != 132) {
            Action(f, 76);
            MotionFromStart(f, 121);
        }
        return;
    }
}

// --- The light dash and the light-speed attack ---

void EndLightDash(const Frame& f) {
    f.v->lightDashTimer = 0;
    ClearFlags(f, kVexonBallAttack);
    SeStopOwned(f.e, 0x2012);
}

void CapSpeed(const Frame& f, float cap) {
    if (f.w->speed.x > cap) f.w->speed.x = cap;
}

// Scales all three parts alike, so the direction is kept: (3, 4, 0) scaled to 2 becomes (1.2, 1.6,
// 0). A zero speed has no direction and would divide by zero, so it is left at zero.
void ScaleSpeedTo(const Frame& f, float length) {
    const float now = qzVecLength(&f.w->speed);
    if (now == 0.0f) return;
    const float k = length / now;
    f.w->speed.x *= k;
    f.w->speed.y *= k;
    f.w->speed.z *= k;
}

// Each way out goes through EndLightDash, which clears the timer and the attack flag and stops the
// sound. A new exit must do the same or the body would keep its attack level.
void LightDash(const Frame& f) {
    if (Command(f)) {
        CapSpeed(f, 2.0f);
        EndLightDash(f);
        return;
    }
    // Read before the decrement, so a timer of 1 still buys this frame. At 0 it is not lowered
    // further, because the field is unsigned and would wrap.
    const int left = f.v->lightDashTimer;
    if (left > 0) --f.v->lightDashTimer;
    const int counter = ++f.v->moveCounter;
    if (left > 0 && counter <= 360) {
        const CollisionInfo* info = f.e->colli;
        Task* hit = (info && info->hitCount > 0) ? info->hits[0].other : nullptr;
        const EntityData* object = hit ? hit->entity : nullptr;
        // Touching an object of mode 21 stops the dash dead and lets the character fall without
        // forward speed.
        if (object && object->mode == 21) {
            Go(f, 10, 15);
            f.w->speed.x = 0.0f;
            EndLightDash(f);
            return;
        }
        if (object && object->mode == 17) {
            // Each touch of a mode 17 object restarts the 360-frame limit, so a long row of them
            // does not run into it.
            f.v->moveCounter = 0;
            // The same object can be touched for several frames, so it is counted only if it lies
            // more than 0.5 from the last one counted. The first is taken regardless, as the
            // stored point may date from an earlier dash.
            if (f.v->lightDashCount < 1 || qzVecDistance(&object->pos, &f.v->lightDashPoint) > 0.5f) {
                f.v->lightDashPoint = object->pos;
                ++f.v->lightDashCount;
            }
        }
        // More than 1.5 units in the last frame means the dash is still moving. A slower one has
        // been blocked and ends in the brake with its speed capped at 2.
        if (LastStep(f) > 1.5f) return;
        Go(f, 12, 18);
        f.w->motion.nextEntry = 0;
        CapSpeed(f, 2.0f);
        EndLightDash(f);
        return;
    }
    Go(f, 10, 15);
    // After at least two counted objects and a turn class of 2 or more the dash leaves at top
    // speed; otherwise it is slowed to a length of 2. speed.x is set first so that the scaling has
    // a length to work with even from rest.
    if (PlayerClassifyInputTurn(f.w, f.e) >= 2 && f.v->lightDashCount >= 2) {
        f.w->speed.x = f.w->physics.topSpeed;
        ScaleSpeedTo(f, f.w->physics.topSpeed);
    } else if (qzVecLength(&f.w->speed) > 2.0f) {
        ScaleSpeedTo(f, 2.0f);
    }
    EndLightDash(f);
}

void LightAttack(const Frame& f) {
    const int counter = ++f.v->moveCounter;
    if (VexonFindHomingTarget(f.e, f.w) && !ActionPressed(f) && counter <= 360) return;
    Go(f, 10, 15);
    ClearFlags(f, kVexonBallFlags);
    const float up = f.w->physics.jumpSpeed;
    f.m->velocity = {GravityDirection.x * up, GravityDirection.y * up, GravityDirection.z * up};
    f.w->speed = {0.0f, up, 0.0f};
}

// --- The rows ---

void Stand0(const Frame& f) {
    // The first check that acts ends the row and drops a spin count begun at landing. Attack and
    // Boost are tested apart because they must leave that count as they set it.
    if (Command(f) || Context(f) || Leave(f) || Jump(f)) {
        f.v->spinCounter = 0;
        return;
    }
    if (Attack(f) || Boost(f)) return;
    if (HasControl(f) && StickInput(f)) {
        Go(f, 1, 6);
        return;
    }
    // On a slope steeper than about 39.6 degrees, taking groundCos as its cosine, a character that
    // is still moving starts to slide. The sign of the turn along the slope picks the motion.
    if (f.w->groundCos < 0.77f && qzVecLength(&f.w->speed) > f.w->physics.stillSpeed) {
        Action(f, 17);
        Motion(f, PlayerTurnAlongSlope(f.e, f.m, f.w) >= 0.0f ? 28 : 29);
    }
}

void Run1(const Frame& f) {
    if (Command(f)) return;
    const int context = Context(f);
    if (context || Leave(f) || Jump(f) || Attack(f) || Boost(f) || Still(f)) {
        // A context result of 2 keeps the character on its path; each other action that ends the
        // run takes it off.
        if (context != 2) ClearPath(f);
        // Coming to a stand keeps the spin count so that action 0 can carry it on. Any other
        // change loses it.
        if (f.e->action != 0) f.v->spinCounter = 0;
        return;
    }
    // While a solid is touched the brake test below is not reached. Only input class 4 turns the
    // contact into a push.
    if (FindSolidHitTask(f.e)) {
        if (PlayerClassifyInputOnSlope(f.e, f.w) == 4) {
            PlayerEnterAction14(f.e, f.m, f.w);
            f.v->spinCounter = 0;
        }
        return;
    }
    if (Backward(f) && f.w->speed.x >= f.w->physics.walkSpeed) {
        Go(f, 12, 18);
        f.w->motion.nextEntry = 0;
        Sound(f, VexonBrakeSound(f.w));
        ClearPath(f);
    }
}

void StopChargeSounds(const Frame& f) {
    SeStopOwned(f.e, 0x200E);
    SeStopOwned(f.e, 0x2011);
}

// Sets the motion and the ball flags but not the action, which is left to the caller or to the
// check that just acted.
void Curl(const Frame& f) {
    f.w->motionSpeedParam = 5.0f;
    Motion(f, 11);
    SetFlags(f, kVexonBallFlags);
}

void Jump6(const Frame& f) {
    if (Command(f) || Context(f) || Boost(f)) return;
    if (OnGround(f)) {
        Landing(f);
        return;
    }
    // Within 8 units of the floor a second press does not start a homing attack, and the row goes
    // on as if nothing had been pressed. Stage 64 and tilted gravity lift this limit.
    const bool lowJump = StraightGravity() && NearFloor(f) && StageNumber != 64;
    if (HasControl(f) && JumpPressed(f) && !lowJump) {
        StartHoming(f, false);
        return;
    }
    if (VexonBounceCheck(f.w, f.e, f.v)) return;
    // Holding the button adds lift each frame while the hold is active; the jump with a carried
    // object adds half as much.
    if (HasControl(f) && PlayerJumpHoldActive(f.w)) f.w->speed.y += f.w->physics.jumpHoldLift * 0.8f;
    const int row = Requested(f);
    // Row 66 may give way to the falling motion only in its last fifth. If it had 40 frames, that
    // would be after frame 32. Row 65 can change as soon as the rise is over.
    const bool late = row == 66 && f.w->motion.frame > 0.8f * PlayerMotionFrames(&f.w->motion.table[66]);
    if ((row == 65 || late) && f.w->speed.y <= 0.0f) Motion(f, 67);
    Ledge(f);
}

void EdgeStop(const Frame& f) {
    if (Command(f) || Context(f)) return;
    // Counts the frames spent at the edge. Any input ends the pose early; without input it ends
    // once the old value has passed 180.
    const int before = f.w->actionCounter++;
    if (before > 180 || StickPushed[f.n] || JumpPressed(f) || ActionPressed(f)) {
        if (OnGround(f)) {
            TakeMoveRotation(f);
            Stand(f);
        } else {
            Go(f, 10, 15);
        }
    }
}

void Brake(const Frame& f) {
    if (Command(f) || Context(f) || Leave(f) || Jump(f)) {
        f.v->spinCounter = 0;
        return;
    }
    if (Attack(f)) return;
    // When the brake has used up the speed and the stick still points back, the character runs off
    // the other way. The heading is set at once, without a gradual turn.
    if (f.w->speed.x <= 0.0f && Backward(f)) {
        Go(f, 1, 27);
        PlayerTurnToInput(f.e, f.m, f.w);
        f.e->rot.y = f.m->wantedRotation.y;
    } else if (Requested(f) != 18) {
        Stand(f);
    }
}

void Hurt(const Frame& f) {
    if (Command(f)) return;
    const int row = Requested(f);
    // Rows 21 and 22 are the hurt motions. Once another row is requested the reaction is over,
    // even if the counter has not run out.
    if (row != 21 && row != 22) {
        if (!Still(f)) Run(f);
        return;
    }
    if (f.e->counter == 0) {
        if (OnGround(f)) {
            TakeMoveRotation(f);
            Run(f);
        } else {
            Go(f, 10, 15);
        }
        return;
    }
    // A counter of 61 still holds the character and 60 lets go, provided it has control and the
    // stick is pushed. Until then it can only settle into row 22 on the ground, and not on the
    // frame where the counter is 120.
    const bool held = f.e->counter > 60 || !HasControl(f) || StickMagnitude[f.n] == 0.0f ||
                      (!(f.e->flags & kEntityOnPath) && f.w->noControlTimer != 0);
    if (held) {
        if (f.e->counter == 120 || !OnGround(f)) return;
        TakeMoveRotation(f);
        Motion(f, 22);
        return;
    }
    if (Jump(f)) return;
    if (OnGround(f)) {
        TakeMoveRotation(f);
        Run(f);
    }
}

void Slide17(const Frame& f) {
    if (Command(f) || Context(f) || Boost(f) || Leave(f) || Jump(f) || Attack(f)) {
        f.v->spinCounter = 0;
        return;
    }
    if (HasControl(f) && StickInput(f)) {
        Go(f, 1, 6);
        return;
    }
    // The slide ends at a groundCos above 0.98 but begins only below 0.77. The gap keeps a
    // middling slope from switching between the two every frame.
    if (VelocityLength(f) < f.w->physics.stillSpeed || f.w->groundCos > 0.98f) {
        Action(f, 0);
        f.w->actionCounter = 0;
        Motion(f, 1);
    }
}

void CarryJump(const Frame& f) {
    if (Carry(f)) return;
    if (OnGround(f)) {
        CarryLanding(f, false);
        ClearFlags(f, kVexonBallFlags);
        return;
    }
    if (HasControl(f) && PlayerJumpHoldActive(f.w)) f.w->speed.y += f.w->physics.jumpHoldLift * 0.4f;
    if (PlayerReleaseObject(f.e, f.w) || Context(f)) return;
    if (FallDot(f) >= 0.0f) Go(f, 28, 46);
}

void ThrowInAir(const Frame& f) {
    if (CommandOrCarry(f)) return;
    if (!OnGround(f)) {
        VexonThrowStep(f.e, f.w);
        if (Requested(f) != 51 && Requested(f) != 52) Go(f, 10, 15);
        return;
    }
    CarryLanding(f, true);
}

void PathObject(const Frame& f) {
    if (Command(f)) return;
    if (Jump(f)) {
        ClearPath(f);
        return;
    }
    // With one of these bits set above the foot probe the character stays in the action and on its
    // path unless it gets hold of a ledge, and the landing checks wait.
    if (TimeStopMask == 0 && (f.w->footProbe.aboveFlags & 0x2002u)) {
        if (Ledge(f)) ClearPath(f);
        return;
    }
    if (OnGround(f)) {
        if (Still(f)) {
            TakeMoveRotation(f);
            Motion(f, 17);
        } else {
            TakeMoveRotation(f);
            Run(f);
        }
    } else {
        Go(f, 10, 15);
    }
    ClearPath(f);
}

void FallDeath(const Frame& f) {
    if (Command(f)) return;
    const int current = f.w->motion.currentEntry;
    if (current != 199 && Requested(f) != 199 && Jump(f)) {
        // The longer the fall, the weaker the jump out of it. After 40 frames the factor is 0.8
        // times 0.8, or 0.64; at 100 it has reached 0.4 and stays there.
        f.w->speed.y *= 0.8f;
        f.w->jumpHoldCount = static_cast<std::uint16_t>(f.w->physics.jumpHoldFrames);
        if (f.v->moveCounter > 100) f.w->speed.y *= 0.5f;
        else f.w->speed.y *= 1.0f - 0.005f * static_cast<float>(f.v->moveCounter);
    }
    ++f.v->moveCounter;
}

void Bounce(const Frame& f) {
    if (Command(f) || Context(f)) return;
    const bool highEnough = !StraightGravity() || !NearFloor(f);
    if (f.e->action == 69) {
        if (OnGround(f)) {
            Action(f, 70);
            TakeMoveRotation(f);
            // The first bounce rises at 2.9 and later ones at 3.6. moveCounter only records
            // whether there has been one.
            f.w->speed.y = f.v->moveCounter == 0 ? 2.9f : 3.6f;
            if (f.v->moveCounter == 0) f.v->moveCounter = 1;
            VexonVibrate(f.w, 7);
        } else if (HasControl(f) && JumpPressed(f) && highEnough) {
            StartHoming(f, true);
        }
        return;
    }
    if (OnGround(f)) {
        Landing(f);
        return;
    }
    if (HasControl(f) && JumpPressed(f) && highEnough) {
        StartHoming(f, true);
        return;
    }
    if (VexonBounceCheck2(f.w, f.e, f.v)) return;
    // Row 30 covers the rise. At the top the character uncurls into the falling motion, and the
    // ball flag goes with it.
    if (Requested(f) == 30 && f.w->speed.y <= 0.0f) {
        Motion(f, 67);
        ClearFlags(f, kVexonBall);
    }
    Ledge(f);
}

void GroundAttack(const Frame& f) {
    if (Command(f)) return;
    if (Leave(f)) {
        // Row 61 may play on in the air; the others change to the falling motion.
        if (Requested(f) != 61) Motion(f, 15);
        ClearFlags(f, kVexonBallFlags);
        return;
    }
    Attack(f);
}

void BoostRow(const Frame& f) {
    if (Command(f) || HomingHit(f)) return;
    if (!ActionHeld(f)) {
        Stand(f);
        ClearFlags(f, kVexonBallAttack);
    }
}

// Runs one row per frame, chosen by the action at entry. A switch made here already steers
// VexonActionMove in the same frame, but the new action's own checks first run in the next one.
void RunRow(const Frame& f) {
    switch (f.e->action) {
    case 0: Stand0(f); return;
    case 1: Run1(f); return;
    case 2:
        ClearFlags(f, kVexonBallFlags);
        if (Command(f)) return;
        if (Context(f) || Leave(f) || Jump(f)) {
            ClearPath(f);
            return;
        }
        if (f.w->speed.x < f.w->physics.walkSpeed) {
            Go(f, 1, 6);
            ClearPath(f);
        } else if (Still(f)) {
            ClearPath(f);
        }
        return;
    case 3:
        if (Command(f)) {
            StopChargeSounds(f);
            return;
        }
        if (Leave(f)) {
            Curl(f);
            StopChargeSounds(f);
            return;
        }
        VexonSpinChargeStep(f.e, f.w, f.v);
        return;
    case 4:
        if (Command(f)) return;
        if (Leave(f)) {
            Curl(f);
            ClearPath(f);
            return;
        }
        if (Jump(f)) {
            ClearPath(f);
            return;
        }
        if (f.w->speed.x < f.w->physics.walkSpeed) {
            if (PlayerEnterMotion26(f.e, f.w)) ClearFlags(f, kVexonBallFlags);
        } else if (ActionPressed(f)) {
            Go(f, 1, 26);
            ClearFlags(f, kVexonBallFlags);
        }
        return;
    case 5:
        if (Command(f)) return;
        // Below 1.85 the action ends as if the ground were lost: the character curls up, stands
        // upright again in pitch and roll, and leaves the path.
        if (Leave(f) || f.w->speed.x < 1.85f) {
            Curl(f);
            f.e->rot.x = 0;
            f.e->rot.z = 0;
            ClearPath(f);
        }
        return;
    case 6: Jump6(f); return;
    case 7:
    case 8:
        if (Command(f) || Context(f)) return;
        if (f.e->action == 7 && Boost(f)) return;
        if (FallDot(f) >= 0.0f) Go(f, 10, 14);
        return;
    case 9:
        if (Command(f) || Context(f) || Boost(f)) return;
        if (OnGround(f)) Landing(f);
        return;
    case 10:
        if (Command(f) || Context(f) || Boost(f)) return;
        if (OnGround(f)) Landing(f);
        else Ledge(f);
        return;
    case 11: EdgeStop(f); return;
    case 12: Brake(f); return;
    case 13: HomingAttack(f); return;
    case 14: PushSolid(f); return;
    case 15: Hurt(f); return;
    case 16:
        // The tests are ordered: row 24 holds the action without testing for lost ground, while
        // row 25 tests for it first.
        if (Command(f) || Requested(f) == 24 || Leave(f) || Requested(f) == 25) return;
        Stand(f);
        return;
    case 17: Slide17(f); return;
    case 18: CommandOrCarry(f); return;
    case 19:
        if (CommandOrCarry(f) || Leave(f)) return;
        VexonLiftStep(f.e, f.w);
        return;
    case 20:
    case 26:
        if (CommandOrCarry(f)) return;
        VexonThrowStep(f.e, f.w);
        if (Requested(f) != 49 && Requested(f) != 50 && Requested(f) != 53) Stand(f);
        return;
    case 21:
        if (Carry(f) || PlayerReleaseObject(f.e, f.w) || Leave(f)) return;
        if (PlayerPushHoldCount(f.e, f.w) == 1) {
            Go(f, 35, 42);
            PlayerStopMotion(f.w, f.m);
            return;
        }
        if (Context(f) || Jump(f)) return;
        if (PlayerGetInputAngle(f.e, f.w, nullptr, nullptr)) Go(f, 25, 38);
        return;
    case 22:
    case 23:
        if (Context(f)) return;
        // A fresh press of one of these pad bits keeps the object action from starting, so that
        // the jump check gets the press.
        if (!(GamePads[f.n].pressed & 0x602u) && PlayerStartObjectAction(f.e, f.w)) return;
        Jump(f);
        return;
    case 25:
        if (Carry(f)) return;
        if (PlayerReleaseObject(f.e, f.w) || Context(f) || Leave(f) || Jump(f) || Still(f)) {
            ClearPath(f);
            return;
        }
        if (Backward(f) && f.w->speed.x >= f.w->physics.walkSpeed) {
            Go(f, 27, 33);
            Sound(f, VexonBrakeSound(f.w));
            ClearPath(f);
        }
        return;
    case 27:
        if (Carry(f) || Leave(f) || Jump(f)) return;
        if (f.w->speed.x <= 0.0f && Backward(f)) {
            Go(f, 25, 34);
            PlayerTurnToInput(f.e, f.m, f.w);
            f.e->rot.y = f.m->wantedRotation.y;
        } else if (MotionEnded(f)) {
            Go(f, 21, 35);
        }
        return;
    case 28:
        if (Carry(f) || Context(f)) return;
        if (OnGround(f)) CarryLanding(f, false);
        return;
    case 29: CarryJump(f); return;
    case 30:
    case 31:
        if (FallDot(f) >= 0.0f) Go(f, 28, 46);
        return;
    case 32: PushObject(f); return;
    case 33: ThrowInAir(f); return;
    case 34:
        if (Carry(f) || Leave(f) || Jump(f)) return;
        if (!PlayerFrontObjectIsKind13(f.w, f.e)) {
            Stand(f);
            PlayerDropCarried(f.e, f.w);
        } else if (PlayerReleaseCountdown(f.e, f.w)) {
            Go(f, 23, 44);
        }
        return;
    case 35: {
        if (Carry(f) || Leave(f) || Jump(f)) return;
        const Task* carried = f.w->carriedTask;
        if (!(carried && carried->entity && carried->entity->mode == 10 && Carrying(f))) {
            Stand(f);
            PlayerDropCarried(f.e, f.w);
        } else if (PlayerReleaseCountdown(f.e, f.w)) {
            Go(f, 21, 35);
        }
        return;
    }
    case 38:
        if (Command(f) || Context(f)) return;
        // Each frame with a new stick push or button press takes 20 off the wait; both together
        // still count once. From 100, five such frames set the character free.
        if (StickPushed[f.n] || (GamePads[f.n].pressed & 0x306FEu)) f.v->moveCounter -= 20;
        if (f.v->moveCounter <= 0) Stand(f);
        return;
    case 39:
        if (Command(f)) return;
        if (PlayerFindLedge(f.e, f.w)) PlayerStartLedgeHang(f.e, f.w);
        else Go(f, 10, 15);
        return;
    case 40:
        if (Command(f)) return;
        if (!PlayerFindLedge(f.e, f.w)) {
            Go(f, 10, 15);
            return;
        }
        if (PlayerStartLedgeHang(f.e, f.w)) return;
        if (MotionNearEnd(f)) {
            PlayerSnapToLedge(f.e, f.w);
            Action(f, 0);
        }
        return;
    case 41:
        if (Command(f) || Leave(f)) return;
        PlayerUpdateRestMotion(f.e, f.m, f.w);
        return;
    case 42:
    case 53:
        if (Command(f)) return;
        if (MotionEnded(f)) Stand(f);
        return;
    case 43:
        if (Command(f) || Leave(f) || Jump(f)) return;
        if (PlayerApproachFrontObject(f.e, f.m, f.w) == 0) Stand(f);
        return;
    case 44:
        if (CommandOrCarry(f)) return;
        VexonPullStep(f.e, f.w);
        if (Requested(f) != 73) Stand(f);
        return;
    case 45:
    case 48:
        if (Command(f)) return;
        if (MotionEnded(f)) Stand(f);
        else Action(f, 53);
        // Action 53 waits for the same motion end, so the rest of the motion plays there.
        return;
    case 46:
    case 47:
        if (Command(f)) return;
        if (f.w->motion.currentEntry == 82 || f.w->motion.currentEntry == 83) Action(f, 47);
        else Stand(f);
        return;
    case 49:
        if (CommandOrCarry(f) || Leave(f)) return;
        VexonObjectActionStep(f.e, f.w);
        return;
    case 50:
        if (!Command(f)) Stand(f);
        return;
    case 51:
        if (!Command(f)) Jump(f);
        return;
    case 52: PathObject(f); return;
    case 54:
        // Nothing but command 15 ends this hold, and it is read straight from the entity because
        // the row does not call the command check.
        if ((f.e->flags & kEntityCommandPending) && f.e->command == 15) {
            Stand(f);
            ClearFlags(f, kEntityOnPath | kVexonBallFlags);
        }
        return;
    case 56: FallDeath(f); return;
    case 58:
        if (JumpPressed(f)) {
            Go(f, 1, 6);
            ClearFlags(f, kEntityOnPath | kVexonBallFlags);
        }
        return;
    case 59: LightDash(f); return;
    case 60: LightAttack(f); return;
    case 61:
    case 62:
    case 63:
    case 66:
    case 67:
    case 68: GroundAttack(f); return;
    case 64:
        if (Command(f) || Leave(f) || Attack(f)) return;
        if (Requested(f) != 94 && Requested(f) != 16) Stand(f);
        return;
    case 65:
        if (Command(f) || Leave(f)) return;
        if (Requested(f) != 95) Stand(f);
        return;
    case 69:
    case 70: Bounce(f); return;
    case 71: RailGrind(f); return;
    case 72: RailHang(f); return;
    case 73:
    case 75:
        // A command takes the character out before Landing can call TrickEnd, so the camera motion
        // has to be ended here.
        if (Command(f)) {
            CameraMotionEnd(f.n);
            return;
        }
        if (OnGround(f)) Landing(f);
        return;
    case 74:
        if (Command(f)) return;
        if (++f.v->moveCounter > 20) Stand(f);
        return;
    case 76:
    case 77:
    case 78:
    case 79:
    case 80:
    case 81:
    case 82: Board(f); return;
    case 83: Command(f); return;
    case 87: BoostRow(f); return;
    default: return; // 24, 36, 37, 55, 57, 84-86: held states
    }
}

int HitSound(const PlayerWork* w) {
    if (w->physicsKind == 0) return 0x300B;
    if (w->physicsKind == 1) return 0x301D;
    return 0;
}

// The entity's counter is the time of protection after a hit: at 0 damage is tested, above 0 it
// only counts down. Invincibility keeps it at 0 and sets the hit flag each frame without testing
// for damage.
void Damage(const Frame& f) {
    if (f.w->powerUpFlags & kPowerInvincible) {
        SetFlags(f, kVexonHitThisFrame);
        f.e->counter = 0;
        return;
    }
    if (f.e->counter == 0) {
        if (PlayerCheckDamage(f.e, f.w)) {
            VexonVoiceAt(HitSound(f.w), f.e);
            f.v->spinCounter = 0;
            SetFlags(f, kVexonHitThisFrame);
            PlayerDropCarried(f.e, f.w);
            ClearFlags(f, 0x3F00);
            // A hit takes both barriers at once, whichever was held.
            f.w->powerUpFlags = static_cast<std::uint16_t>(f.w->powerUpFlags & ~(kPowerBarrier | kPowerThunderBarrier));
        } else {
            ClearFlags(f, kVexonHitThisFrame);
        }
        return;
    }
    // An event hold freezes the countdown, so protection does not run out while play is stopped.
    // The hurt flag is cleared regardless.
    if (EventHoldMask == 0) --f.e->counter;
    ClearFlags(f, kEntityHurt);
}

// Fills the offers before RunRow, so that a row's Context check can act on them in the same frame.
// Actions 71 and 78 are the exception: the rail and board rows push those themselves.
void OfferContextActions(const Frame& f) {
    VexonAddLightAttackContext(f.e, f.w);
    VexonAddTwoPlayerSpecials(f.e, f.w);
    VexonAddLightDashContext(f.e, f.w);
    const int action = f.e->action;
    if (action == 0) PlayerAddFluteContextAction(f.e, f.w);
    const bool standing = OnGround(f) && (action == 0 || action == 1);
    if (standing && f.w->objectSignal == 50) PlayerPushContextAction(f.w, 50);
    if (standing && f.w->objectSignal == 83) PlayerPushContextAction(f.w, 83);
    if ((action == 0 || action == 1 || action == 10) && (f.w->upgradeBits & 0x4) && VexonFindCaptureTarget(f.e, f.w))
        VexonPushContextWithBase(f.w, 74);
    PlayerAddObjectContextActions(f.e, f.w);
    PlayerAddCarryContextAction(f.e, f.w);
    if ((action == 22 || action == 23) &&
        (static_cast<unsigned>(PlayerGetObjectInteraction(f.w, f.e)) & (kInteractPush | kInteractLift)))
        PlayerPushContextAction(f.w, 24);
    if (action == 0) VexonPushContextWithBase(f.w, 42);
}

} // namespace

void VexonActionControl(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    // The cast is valid because head is the first member of VexonWork, so work must always be the
    // head of one. The mask keeps the index within 0 to 7 for the per-player arrays.
    const Frame f = {entity, move, work, reinterpret_cast<VexonWork*>(work), work->playerIndex & 7};
    // Damage runs first so that the hit flag and the counter are up to date when the rows read
    // them.
    Damage(f);
    OfferContextActions(f);
    RunRow(f);
}
