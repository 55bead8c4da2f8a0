// The speed characters' command handlers: the mailbox of the player command
// interface read inside the action machine, in the ordinary actions and in
// the actions where the character carries an object. A handler that takes a
// command answers 1, which ends the machine's frame.
#include "src/figure/vexon/vexon_action.h"

#include "graphics/math/qz_matrix.h"
#include "platform/crt/crt_rand.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/figure/characters.h"
#include "src/figure/vexon/vexon.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_action.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_collision.h"
#include "src/player/player.h"
#include "src/world/path.h"

#include <cmath>

namespace {

// The cast holds only while the PlayerWork is the first member of a VexonWork, so the handlers
// must be given a work record of this family.
VexonWork* Family(PlayerWork* work) { return reinterpret_cast<VexonWork*>(work); }
// This only files a request. currentEntry is left alone, so a handler that tests it afterwards
// still sees the motion that was playing when the command came.
void Motion(PlayerWork* work, int row) { work->motion.requestedEntry = static_cast<std::int16_t>(row); }
void Action(EntityData* e, int action) { e->action = static_cast<std::uint8_t>(action); }
void SetFlags(EntityData* e, unsigned bits) { e->flags = static_cast<std::uint16_t>(e->flags | bits); }
void ClearFlags(EntityData* e, unsigned bits) { e->flags = static_cast<std::uint16_t>(e->flags & ~bits); }
std::int32_t ToAngle(float radians) { return static_cast<std::int32_t>(radians * kRadiansToAngle); }

// Clearing 0x2500 takes the character off the path and out of the ball.
constexpr unsigned kOffPathAndBall = kEntityOnPath | kVexonBallFlags;

// Slot 86 of the motion table may be empty: the motion row then falls back to 0.
int MotionParameter(PlayerWork* work) {
    // The fallback is written back into commandParam, so later readers of the parameter get row 0
    // too.
    if (work->commandParam == 86 && !PlayerMotionTable[86].motion) work->commandParam = 0;
    return static_cast<int>(work->commandParam);
}

// The caller passes the voices for kinds 0 and 1; kind 8 has one voice for both stun commands. A
// result of 0 means silence, which PlayVoice filters out.
int StunVoice(const PlayerWork* w, int lead, int rival) {
    switch (w->physicsKind) {
    case 0: return lead;
    case 1: return rival;
    case 8: return 0xA6A;
    default: return 0;
    }
}

int MissVoice(const PlayerWork* w) {
    switch (w->physicsKind) {
    case 0: return 0x61F;
    case 1: return 0x61C;
    case 8: return 0xA6B;
    default: return 0;
    }
}

int HitSound(const PlayerWork* w) {
    if (w->physicsKind == 0) return 0x300C;
    if (w->physicsKind == 1) return 0x301E;
    return 0;
}

void PlayVoice(int voice) {
    if (voice) VoicePlay(2, voice);
}

void PlayMotion(EntityData* e, PlayerMoveWork* move, PlayerWork* w) {
    Action(e, 18);
    Motion(w, MotionParameter(w));
    PlayerStopMotion(w, move);
    ClearFlags(e, kOffPathAndBall);
}

void CurlUp(EntityData* e, PlayerMoveWork* move, PlayerWork* w) {
    Action(e, 18);
    Motion(w, 11);
    // Pitch and roll are levelled while the heading in rot.y stays, so the ball starts upright but
    // still faces the same way.
    e->rot.x = 0;
    e->rot.z = 0;
    PlayerStopMotion(w, move);
    w->motionSpeedParam = 5.0f;
    SetFlags(e, kVexonBallFlags);
    SePlay(0x200E, e, 0, 0);
    // Only the path bit may go here: clearing kOffPathAndBall, as PlayMotion does, would wipe the
    // ball flags set just above.
    ClearFlags(e, kEntityOnPath);
}

// The caller names the flags to clear, because the ordinary handler drops path and ball and the
// carrying handler only the path. The code picks the voice pair: command 23 with physicsKind 1
// gives 0x61A, command 22 gives 0x618.
void Stun(EntityData* e, PlayerMoveWork* move, PlayerWork* w, int code, unsigned cleared) {
    Action(e, 38);
    Motion(w, 55);
    Family(w)->moveCounter = 180;
    PlayerStopMotion(w, move);
    ClearFlags(e, cleared);
    PlayVoice(code == 22 ? StunVoice(w, 0x61B, 0x618) : StunVoice(w, 0x61D, 0x61A));
}

// The entity flags are left to the caller, since the two handlers clear different sets after the
// hit.
void KnockBack(EntityData* e, PlayerWork* w) {
    Action(e, 16);
    Motion(w, 24);
    VexonVoiceAt(HitSound(w), e);
    Family(w)->lightDashTimer = 0;
    CreateCrashStar(w->playerIndex & 7);
}

void TakeHeld(EntityData* e, PlayerWork* w) {
    Action(e, 21);
    w->carriedTask = w->heldRequestTask;
    // The request moves into carriedTask and is emptied, so the same object cannot be picked up a
    // second time from a stale request.
    w->heldRequestTask = nullptr;
    Motion(w, 35);
    if (w->carriedTask && w->carriedTask->entity) SetFlags(w->carriedTask->entity, 0x8000);
    ClearFlags(e, 0x2508);
    SetFlags(e, kEntityCarrying);
}

void Restart(EntityData* e, PlayerWork* w) {
    ClearFlags(e, 0x3C);
    // Barriers, invincibility and the missed mark must not outlive the restart; the other power-up
    // bits are kept.
    w->powerUpFlags = static_cast<std::uint16_t>(w->powerUpFlags & ~(kPowerBarrier | kPowerThunderBarrier |
                                                                       kPowerMissed | kPowerInvincible));
    PlayerStand(e, w);
    ClearFlags(e, kOffPathAndBall);
}

void Miss(EntityData* e, PlayerWork* w, unsigned cleared) {
    Action(e, 57);
    // Row 202 is the motion command 35 starts. If it is already playing it runs on, and only the
    // action changes to 57.
    if (w->motion.currentEntry != 202) Motion(w, 59);
    ClearFlags(e, cleared);
    PlayVoice(MissVoice(w));
}

void FallDeath(EntityData* e, PlayerMoveWork* move, PlayerWork* w) {
    Action(e, 56);
    Motion(w, 6);
    PlayerStopMotion(w, move);
    ClearFlags(e, kOffPathAndBall);
    Family(w)->moveCounter = 0;
}

// The rail's entry: clear the ball, take the path, reset the rail counters.
void EnterRail(EntityData* e, PlayerWork* w) {
    ClearFlags(e, kVexonBallFlags);
    SetFlags(e, kEntityOnPath);
    Family(w)->moveCounter = 0;
    Family(w)->ballFrames = 0;
    w->inputAccel = 0.0f;
}

// Puts the character on the rail, or answers 0 if there is no path or no position on it. That test
// comes before EnterRail, so a refused command leaves flags, counters and speed as they were.
int RailGrind(EntityData* e, PlayerWork* w) {
    PathSample sample{};
    sample.distance = w->pathDistance;
    if (!w->ridePath || !PathGetPosition(w->ridePath, &sample)) return 0;
    EnterRail(e, w);
    // The fall turns into speed along the rail by its slope at the entry.
    qzMatrix m;
    VexonMatrixIdentity(&m);
    qzMtxRotY(&m, -e->rot.y);
    qzMtxRotX(&m, sample.a);
    qzMtxRotZ(&m, sample.b);
    const qzVector along = VexonTurnVector(&m, {1.0f, 0.0f, 0.0f});
    // Only the rail's vertical share counts. With speed.y at -4 and along.y at 0.5 the gain is 2,
    // so a speed.x of 3 becomes 5 and one of -3 becomes -5. A level rail adds nothing.
    const float gain = std::fabs(w->speed.y) * std::fabs(along.y);
    if (w->speed.x >= 0.0f) w->speed.x += gain;
    else w->speed.x -= gain;
    Action(e, 71);
    const float r = static_cast<float>(platform::crt::Rand()) / 32768.0f;
    // A Rand of 16384 makes r exactly 0.5 and still picks 108; from 16385 on it is 104.
    Motion(w, r > 0.5f ? 104 : 108);
    VexonSoundAt(StageNumber == 3 ? 6 : StageNumber == 4 ? 2 : 0x1007, e);
    VexonVibrate(w, 6);
    // The fall has been spent on the gain above, so it is zeroed only after that was worked out.
    w->speed.y = 0.0f;
    return 1;
}

int RailHang(EntityData* e, PlayerMoveWork* move, PlayerWork* w) {
    // Without the hang motion the command counts as taken but changes nothing, whereas a missing
    // path below answers 0.
    if (!PlayerMotionTable[200].motion) return 1;
    PathSample sample{};
    sample.distance = w->pathDistance;
    if (!w->ridePath || !PathGetPosition(w->ridePath, &sample)) return 0;
    EnterRail(e, w);
    qzVector up = {0.0f, 1.0f, 0.0f};
    // This direction has to be taken before rot is overwritten below, as it is what the new
    // heading is worked out from.
    PlayerVecToWorld(&up, e);
    qzMatrix m;
    VexonMatrixIdentity(&m);
    qzMtxRotX(&m, sample.a);
    qzMtxRotZ(&m, sample.b);
    const qzVector h = VexonTurnVector(&m, {0.0f, 1.0f, 0.0f});
    // h is the rail's up direction, and the body is turned to point against it. On a level rail h
    // is (0, 1, 0), which gives no pitch and a roll of half a turn: the character hangs upside
    // down.
    e->rot.x = ToAngle(std::asin(-h.z));
    e->rot.z = ToAngle(-std::atan2(-h.x, -h.y));
    qzMatrix undo;
    VexonMatrixIdentity(&undo);
    // X is undone before Z, the reverse of the Z-then-X order in which the model is turned. That
    // brings the old direction into the hanging body's frame, where its x and z give the heading.
    qzMtxRotX(&undo, -e->rot.x);
    qzMtxRotZ(&undo, -e->rot.z);
    const qzVector facing = VexonTurnVector(&undo, up);
    e->rot.y = ToAngle(std::atan2(facing.z, facing.x));
    // The wanted heading is set to match, or it would still hold the one from before the hang.
    move->wantedRotation.y = e->rot.y;
    Action(e, 72);
    Motion(w, 200);
    w->speed.y = 0.0f;
    return 1;
}

bool Pending(const EntityData* e) { return (e->flags & kEntityCommandPending) != 0; }

} // namespace

int VexonCommandControl(EntityData* e, PlayerMoveWork* move, PlayerWork* w) {
    if (!Pending(e)) return 0;
    switch (e->command) {
    case 1:
        Action(e, 2);
        Motion(w, 8);
        ClearFlags(e, kVexonBallFlags);
        SetFlags(e, kEntityOnPath);
        return 1;
    case 2:
        Action(e, 5);
        Motion(w, 12);
        w->pathDistance = 0.0f;
        // Despite its name the constant is used here to set the bits: the character goes onto the
        // path and into the ball, from distance 0.
        SetFlags(e, kOffPathAndBall);
        return 1;
    case 3:
        // What happens depends on the current action: 61 to 68 go over to running and stay on the
        // path, while the grind of action 71 falls off it. In any other action, the hang of 72
        // included, the command is taken without effect.
        if (e->action >= 61 && e->action <= 68) {
            Action(e, 1);
            PlayerSetRunMotion(e, w);
            ClearFlags(e, kVexonBallFlags);
        } else if (e->action == 71) {
            Action(e, 10);
            Motion(w, 15);
            ClearFlags(e, kEntityOnPath);
        }
        return 1;
    case 4: Action(e, 7); Motion(w, 13); ClearFlags(e, kOffPathAndBall); return 1;
    case 5: Action(e, 10); Motion(w, 74); ClearFlags(e, kOffPathAndBall); return 1;
    case 6: Action(e, 8); Motion(w, 13); ClearFlags(e, kOffPathAndBall); return 1;
    case 7: Action(e, 9); Motion(w, 13); ClearFlags(e, kOffPathAndBall); return 1;
    case 8: Action(e, 10); Motion(w, 23); ClearFlags(e, kOffPathAndBall); return 1;
    case 9: PlayMotion(e, move, w); return 1;
    case 10: CurlUp(e, move, w); return 1;
    case 15:
        // A parameter of 0 means the plain stand; any other value is the motion row to play in
        // action 0.
        if (w->commandParam != 0) {
            Action(e, 0);
            w->actionCounter = 0;
            Motion(w, static_cast<int>(w->commandParam));
        } else {
            PlayerStand(e, w);
        }
        ClearFlags(e, kOffPathAndBall);
        return 1;
    case 16:
        Action(e, 4);
        Motion(w, 12);
        SetFlags(e, kVexonBallFlags);
        SePlay(0x200B, e, 0, 0);
        return 1;
    case 17:
        // Command 17 only sets the path flag and answers 0, so the current action still runs this
        // frame. A speed of exactly jogSpeed is not enough.
        if (e->action == 1 || e->action == 4 || w->speed.x > w->physics.jogSpeed) SetFlags(e, kEntityOnPath);
        return 0;
    case 20:
        // In action 51 the display places the model by the first collision shape instead of the
        // entity's position.
        Action(e, 51);
        Motion(w, static_cast<int>(w->commandParam));
        PlayerStopMotion(w, move);
        ClearFlags(e, kOffPathAndBall);
        return 1;
    case 22:
    case 23: Stun(e, move, w, e->command, kOffPathAndBall); return 1;
    case 24:
        KnockBack(e, w);
        ClearFlags(e, kOffPathAndBall);
        return 1;
    case 25:
        Action(e, 53);
        Motion(w, 56);
        w->breathCount = 0;
        ClearFlags(e, kOffPathAndBall);
        return 1;
    case 26: TakeHeld(e, w); return 1;
    case 27: Action(e, 55); Motion(w, 57); ClearFlags(e, kOffPathAndBall); return 1;
    case 28: FallDeath(e, move, w); return 1;
    case 31: return RailGrind(e, w);
    case 32: return RailHang(e, move, w);
    case 33:
        Action(e, 53);
        Motion(w, static_cast<int>(w->commandParam));
        ClearFlags(e, kOffPathAndBall);
        return 1;
    case 34:
        Action(e, 79);
        Motion(w, 129);
        ClearFlags(e, kVexonBall | kEntityOnPath);
        w->inputAccel = 0.0f;
        return 1;
    case 35:
        Action(e, 52);
        Motion(w, 202);
        ClearFlags(e, kVexonBallFlags);
        SetFlags(e, kEntityOnPath);
        return 1;
    case 36: Restart(e, w); return 1;
    case 37: Miss(e, w, kOffPathAndBall); return 1;
    default: return 0;
    }
}

// Works in two steps: the first switch decides whether the object is dropped, the second picks the
// action. Commands that neither switch names, such as the rail commands 31 and 32, answer 0 and
// leave the object in hand.
int VexonCheckCommand(EntityData* e, PlayerMoveWork* move, PlayerWork* w) {
    if (!Pending(e)) return 0;
    const int code = e->command;
    switch (code) {
    // After the drop these are the ordinary commands.
    case 2: case 9: case 10: case 16: case 20: case 28: case 33: case 35: case 36:
        // The drop comes first because the ordinary handler chooses actions that do not carry.
        // That handler tests the pending flag and reads the command again for itself.
        PlayerDropCarried(e, w);
        return VexonCommandControl(e, move, w);
    case 1: case 22: case 23: case 24: case 27: case 37:
        PlayerDropCarried(e, w);
        break;
    default: break;
    }
    switch (code) {
    case 1:
        Action(e, 2);
        Motion(w, 8);
        SetFlags(e, kEntityOnPath);
        return 1;
    // The carrying actions have their own numbers: commands 4, 6 and 8 start 30, 31 and 28 where
    // the ordinary handler starts 7, 8 and 10. Only the path bit needs clearing, as TakeHeld
    // already cleared the ball bits at the pick-up.
    case 4: Action(e, 30); Motion(w, 45); ClearFlags(e, kEntityOnPath); return 1;
    case 6: Action(e, 31); Motion(w, 45); ClearFlags(e, kEntityOnPath); return 1;
    case 8: Action(e, 28); Motion(w, 47); ClearFlags(e, kEntityOnPath); return 1;
    // The parameter is ignored here: the character returns to the action and motion that TakeHeld
    // starts.
    case 15: Action(e, 21); Motion(w, 35); ClearFlags(e, kEntityOnPath); return 1;
    case 17:
        if (e->action == 25 || w->speed.x > w->physics.jogSpeed) SetFlags(e, kEntityOnPath);
        return 0;
    case 22:
    // The object has been dropped by the first switch, so the stun itself is the same as the
    // ordinary one.
    case 23: Stun(e, move, w, code, kEntityOnPath); return 1;
    case 24:
        KnockBack(e, w);
        VibrationStart(w->playerIndex & 7, 3, 7, 0);
        ClearFlags(e, kEntityOnPath);
        return 1;
    case 26: TakeHeld(e, w); return 1;
    case 27: Action(e, 55); Motion(w, 57); ClearFlags(e, kEntityOnPath); return 1;
    case 37: Miss(e, w, kEntityOnPath); return 1;
    default: return 0;
    }
}
