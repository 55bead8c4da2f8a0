// The speed characters' per-action movement: after the action machine has
// chosen the action, each action runs its list of the player layer's
// acceleration, turning, collision and motion routines, with the family's own
// touches (crashes, speed lines, trails, the board's sounds and spray).
#include "src/figure/vexon/vexon.h"
#include "src/figure/vexon/vexon_action.h"
#include "src/figure/vexon/vexon_move.h"

#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/figure/characters.h"
#include "src/figure/gorvak/gorvak.h"
#include "src/hud/score.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_action.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/pl_interact.h"
#include "src/player/pl_motion.h"
#include "src/player/pl_path.h"

#include <algorithm>
#include <cmath>

namespace {

// Sounds of the family's moves.
constexpr int kCrashSoundLead = 0x300C;
constexpr int kCrashSoundRival = 0x301E;
// The push against an object and the trick-jump and board winds have no
// quoted ids; these are the family's bank entries chosen for them.
constexpr int kPushSoundLead = 0x3005;
constexpr int kPushSoundRival = 0x3017;
constexpr int kTrickWindSound = 9;
constexpr int kBoardWindSound = 9;
constexpr int kBoardSpraySound = 10;
constexpr int kJetSound = 0x2019;

// The common end of most actions. The local speed is updated last so that it follows what the
// collision did to the movement. The collision result is dropped here, so actions that react to a
// crash spell out these steps themselves.
void Tail(EntityData* e, PlayerMoveWork* m, PlayerWork* w) {
    PlayerApplyAccel(e, m, w);
    PlayerUpdateCollision(e, m, w);
    PlayerUpdateLocalSpeed(e, m, w);
}

// The cast holds only if the player work is the start of a VexonWork, so this must not be used on
// another family's work.
VexonWork* Family(PlayerWork* w) { return reinterpret_cast<VexonWork*>(w); }

void RequestMotion(PlayerWork* w, int row) { w->motion.requestedEntry = static_cast<std::int16_t>(row); }

// A sound of the lead or the rival hero at the entity's place, as every
// position sound of the family plays (no owner, volume 127); the other two
// speed characters have none, and stage 31 hears none of them.
void HeroSoundAt(const EntityData* e, const PlayerWork* w, int lead, int rival) {
    // Kinds other than 0 and 1 still make the call, with id 0 standing for no sound.
    const int id = w->physicsKind == 0 ? lead : w->physicsKind == 1 ? rival : 0;
    VexonVoiceAt(id, e);
}

// The crash into a wall of the run and the light dash: sound, rumble, stagger.
void CrashSound(const EntityData* e, const PlayerWork* w) {
    HeroSoundAt(e, w, kCrashSoundLead, kCrashSoundRival);
}

void Vibrate(const PlayerWork* w, int power) { VibrationStart(w->playerIndex, power, 15, 0); }

void RunCrash(EntityData* e, PlayerWork* w) {
    CrashSound(e, w);
    Vibrate(w, 3);
    e->action = 16;
    RequestMotion(w, 24);
    CreateCrashStar(w->playerIndex);
    // The character bounces back with 30% of its speed: 5 forward becomes -1.5. The vertical part
    // stays. RunStep returns right after this without updating the local speed, so the rebound is
    // what the next frame starts from.
    w->speed.x = -0.3f * w->speed.x;
    w->speed.z = -0.3f * w->speed.z;
}

// The forward speed gains the walk speed once, in the frame a turn-around
// motion hands over to another.
void TurnAroundBonus(PlayerWork* w, int row, int row2) {
    // The bonus falls in the frame where the previous row is the turn-around and the current one
    // is not: 27 followed by 6 adds it, 27 followed by 27 does not. A negative row2 switches the
    // second test off.
    const int prev = w->motion.previousEntry;
    const int cur = w->motion.currentEntry;
    if ((prev == row && cur != row) || (row2 >= 0 && prev == row2 && cur != row2)) w->speed.x += w->physics.walkSpeed;
}

// Marks the ball trail in bit 0 of effectHistory. The spin trail is separate because the
// light-speed attack shows the ball trail without it.
void BallTrail(PlayerWork* w, bool spinTrail) {
    VexonBallTrailEffect(w->playerIndex);
    Family(w)->effectHistory |= 1;
    if (spinTrail) VexonSpinTrailEffect(w->playerIndex);
}

void RunStep(EntityData* e, PlayerMoveWork* m, PlayerWork* w) {
    // Comes before the acceleration so that the bonus already counts in this frame's movement.
    TurnAroundBonus(w, 27, 175);
    PlayerCalcRunAccel(e, m, w);
    PlayerApplyAccel(e, m, w);
    // Result 2 is a crash into a wall. The motion RunCrash requested must survive, so the function
    // leaves before PlayerSetRunMotion can choose a running one.
    if (PlayerUpdateCollision(e, m, w) == 2) {
        RunCrash(e, w);
        return;
    }
    PlayerUpdateLocalSpeed(e, m, w);
    PlayerSetRunMotion(e, w);
    if (w->speed.x > w->physics.runSpeed) {
        // The integer scaling gives 0, 1 or 2 lines: a random value of 16384 gives 1, and 32767
        // gives 2.
        const int count = platform::crt::Rand() * 3 / 32768;
        CreateLineExecute(w->playerIndex, count, &w->nodePoints[kNodeHead]);
    }
    // Everything below is the jet of physics kind 12. It needs both a pushed stick and a speed
    // above the jog speed, so sliding on without input shows no flame.
    if (w->physicsKind != 12) return;
    std::int32_t angle = 0;
    float magnitude = 0.0f;
    if (!PlayerGetInputAngle(e, w, &angle, &magnitude)) magnitude = 0.0f;
    if (magnitude > 0.1f && qzVecLength(&w->speed) > w->physics.jogSpeed) {
        MetalvJetFlame(w->playerIndex, magnitude > 0.9f ? 1 : 0, 1.0f);
        Family(w)->jetCounter = static_cast<std::int16_t>(Family(w)->jetCounter + 5);
        SePlayTimed(kJetSound, e, 0, 0, 5);
    }
}

void JumpStep(EntityData* e, PlayerMoveWork* m, PlayerWork* w) {
    PlayerAlignUpInAir(e, w);
    // The target search runs for both actions. In action 6 a found target replaces the air
    // acceleration, while action 69 keeps the acceleration either way.
    const bool targeted = PlayerSelectFrontTarget(e, m, w) != 0;
    if (e->action == 69 || !targeted) PlayerCalcAirAccel(e, m, w);
    Tail(e, m, w);
    if (e->action == 6) {
        // The effect's state word is the second 16-bit word of its work.
        Task* fx = VexonJumpEffect(w->playerIndex, 0);
        // Both the effect task and its work may be null, so each is checked before the state word
        // is cleared.
        if (fx && fx->work4) static_cast<std::uint16_t*>(fx->work4)[1] = 0;
    } else {
        VexonJumpEffect(w->playerIndex, 1);
    }
}

// The homing attack sliding along a wall it has already hit keeps only its
// speed away from it, so it does not grind into the same wall frame after frame.
void HomingStep(EntityData* e, PlayerMoveWork* m, PlayerWork* w) {
    PlayerAlignUpInAir(e, w);
    VexonHomingSteer(e, m, w, Family(w));
    // This has to be a copy made before the collision step, because that step renews pushNormal.
    // The reference taken afterwards reads the new value.
    const qzVector saved = w->pushNormal;
    PlayerUpdateCollision(e, m, w);
    const qzVector& now = w->pushNormal;
    // Both frames must have a push normal, and the two must point roughly the same way. For unit
    // normals the limit is 0x3C00, or 84.4 degrees, which is a dot product of about 0.098. Hitting
    // a wall that faces the other way therefore does not stop the attack.
    if (qzVecLength(&saved) > 0.01f && qzVecLength(&now) > 0.01f &&
        qzVecDot(&saved, &now) > std::cos(static_cast<float>(0x3C00) * kQzRadPerAng)) {
        // Works in the character's own axes: forward and sideways speed are dropped and the
        // vertical part is kept, unless the character is on the ground. The result goes back to
        // both the local speed and the world velocity so that they agree.
        qzVector v = m->velocity;
        PlayerVecToLocal(&v, e);
        v.x = 0.0f;
        v.z = 0.0f;
        if (e->flags & kEntityOnGround) v.y = 0.0f;
        w->speed = v;
        PlayerVecToWorld(&v, e);
        m->velocity = v;
    }
    PlayerUpdateLocalSpeed(e, m, w);
    BallTrail(w, true);
}

void PushStep(EntityData* e, PlayerMoveWork* m, PlayerWork* w) {
    // While row 19 is requested the character brakes. After that the input drives the push, and
    // the sound plays in the frame where row 19 was the previous motion.
    if (w->motion.requestedEntry == 19) {
        PlayerCalcBrakeAccel(e, m, w);
    } else {
        PlayerCalcAccelByInputClass(e, m, w);
        PlayerGetObjectInteraction(w, e);
        if (w->motion.previousEntry == 19) HeroSoundAt(e, w, kPushSoundLead, kPushSoundRival);
    }
    // PlayerCarryMove stands where other actions apply their acceleration, which is why this step
    // can't end in Tail.
    PlayerCarryMove(e, m, w);
    PlayerUpdateCollision(e, m, w);
    PlayerUpdateLocalSpeed(e, m, w);
}

void DrownStep(EntityData* e, PlayerMoveWork* m, PlayerWork* w) {
    float up = 0.0f;
    const CollisionInfo* info = e->colli;
    // The body rises only once the motion has ended and the probe reports a matching surface
    // above. The null tests guard the read of the first shape.
    if ((w->motion.flags & kMotionFlagEnd) && (w->footProbe.aboveFlags & 0x2002) && info && info->shapes) {
        const float centre = info->shapes[0].centre.y;
        // The rise is the gap to the surface, at most 0.4 per frame. A gap of 5 gives 0.4 and a
        // gap of 0.3 gives 0.3, so the centre stops at the surface instead of passing it.
        if (w->footProbe.aboveHeight > centre) up = std::min(w->footProbe.aboveHeight - centre, 0.4f);
    }
    w->speed.y = up;
    PlayerAlignUpInAir(e, w);
    PlayerCalcBrakeAccel(e, m, w);
    Tail(e, m, w);
}

void FallDeathStep(EntityData* e, PlayerMoveWork* m, PlayerWork* w) {
    PlayerAlignUpInAir(e, w);
    if (w->motion.currentEntry == 199)
        PlayerTurnToInputAngle(e, m, w);
    else
        PlayerCalcAirAccelSimple(e, m, w);
    // Limits the forward speed to half a unit either way before it is applied, so the fall stays
    // nearly vertical.
    w->speed.x = std::clamp(w->speed.x, -0.5f, 0.5f);
    Tail(e, m, w);
    // Read after the collision step, so the motion is paced by the speed that is left and not by
    // the one asked for.
    w->motionSpeedParam = w->speed.x;
}

void MissStep(EntityData* e, PlayerMoveWork* m, PlayerWork* w) {
    // Row 202 has its own ride movement with the loose apply step. All other rows brake, and on
    // the ground they request row 59.
    if (w->motion.currentEntry != 202) {
        if (e->flags & kEntityOnGround) RequestMotion(w, 59);
        PlayerAlignUpInAir(e, w);
        PlayerCalcBrakeAccel(e, m, w);
        Tail(e, m, w);
        return;
    }
    PlayerCalcRideAccel(e, m, w);
    PlayerApplyAccelLoose(e, m, w);
    PlayerUpdateCollision(e, m, w);
    PlayerUpdateLocalSpeed(e, m, w);
}

void LightDashStep(EntityData* e, PlayerMoveWork* m, PlayerWork* w) {
    VexonWork* f = Family(w);
    VexonLightDashMove(e, m, w, f);
    // The result decides how the dash goes on: 2 is a crash with stagger, 1 ends it in action 10,
    // and anything else lets it continue.
    const int result = PlayerUpdateCollision(e, m, w);
    if (result == 2) {
        CrashSound(e, w);
        Vibrate(w, 3);
        e->action = 16;
        RequestMotion(w, 24);
        // Both exits clear the same three things, the 0x400 flag, the dash timer and the dash
        // sound, so none of them outlasts the dash. A new way out has to do the same.
        e->flags = static_cast<std::uint16_t>(e->flags & ~0x400);
        f->lightDashTimer = 0;
        SeStopOwned(e, 0x2012);
        CreateCrashStar(w->playerIndex);
    } else if (result == 1) {
        Vibrate(w, 6);
        e->action = 10;
        RequestMotion(w, 15);
        e->flags = static_cast<std::uint16_t>(e->flags & ~0x400);
        f->lightDashTimer = 0;
        SeStopOwned(e, 0x2012);
        // Out of the dash at a walk: twice the direction, or still.
        auto twice = [](qzVector* v) {
            const float len = qzVecLength(v);
            if (len > 2.0f) {
                const float k = 2.0f / len;
                *v = {v->x * k, v->y * k, v->z * k};
            } else {
                *v = {0.0f, 0.0f, 0.0f};
            }
        };
        twice(&m->velocity);
        PlayerUpdateLocalSpeed(e, m, w);
        twice(&w->speed);
    } else {
        PlayerUpdateLocalSpeed(e, m, w);
    }
    VexonLeaveAfterImage(e, w);
}

void LightAttackStep(EntityData* e, PlayerMoveWork* m, PlayerWork* w) {
    PlayerAlignUpInAir(e, w);
    // Losing the target drops the character into action 10 and clears the attack's flags. The
    // collision step and trail below still run in this frame.
    if (!VexonLightAttackMove(e, m, w, Family(w))) {
        e->action = 10;
        RequestMotion(w, 15);
        e->flags = static_cast<std::uint16_t>(e->flags & ~0x500);
    }
    // No acceleration is applied here, since VexonLightAttackMove has already set the velocity or,
    // without a target, applied the run acceleration itself.
    PlayerUpdateCollision(e, m, w);
    PlayerUpdateLocalSpeed(e, m, w);
    BallTrail(w, false);
}

void RailSparks(PlayerMoveWork* m, PlayerWork* w) {
    // The absolute value lets sparks fly when grinding backwards too.
    if (std::fabs(w->speed.x) < 3.68f) return;
    const qzVector v = {m->velocity.x * 0.9f, m->velocity.y * 0.9f, m->velocity.z * 0.9f};
    for (int foot = 0; foot < 2; ++foot) {
        const int count = platform::crt::Rand() * 3 / 32768 + 1;
        // The second pass reads the entry right after kNodeLeftFoot, so the two foot nodes must
        // stay neighbours in nodePoints. The sparks move at 90% of the character's velocity and
        // fall slowly behind.
        CreatePowderExecute(count, &w->nodePoints[kNodeLeftFoot + foot], w->playerIndex, &v);
    }
    CreateWaveExecute(w->playerIndex);
}

void BoardCrash(EntityData* e, PlayerWork* w) {
    CrashSound(e, w);
    Vibrate(w, 3);
    // Leaves the riding action at once, so BoardRide's sound test fails in the crash frame. Unlike
    // RunCrash, this does not turn the speed round.
    e->action = 82;
    const int angle = AngleBetween(nullptr, &w->pushNormal, &w->groundNormal);
    RequestMotion(w, angle <= 0x8000 ? 131 : 132);
    CreateCrashStar(w->playerIndex);
}

void BoardSound(EntityData* e, PlayerWork* w) {
    if (StageNumber != 10 && StageNumber != 13 && StageNumber != 52) return;
    const float s = std::fabs(w->speed.x);
    if (!(s > 0.2f)) return;
    const int id = StageNumber == 10 ? 6 : 8;
    // The volume grows from just above 40 to 120: a speed of 10 gives 90, and from 16 upwards it
    // stays at 120.
    const int volume = 40 + static_cast<int>(std::min(80.0f, 5.0f * s));
    SePlayTimedAt(id, e, &e->pos.x, 0, volume, 2);
    // The pitch rises with speed from far below normal: a speed of 1 gives -3840, and from about
    // 12.3 on it stays at -944.
    SeSetPitchOwned(e, id, static_cast<int>(std::min(3152.0f, 256.0f * s)) - 4096);
}

// The two riding actions differ in the top value handed to the steering, 7.82 for action 76 and
// 13.8 for action 77, and in the sound, which belongs to 76.
void BoardRide(EntityData* e, PlayerMoveWork* m, PlayerWork* w, float top) {
    PlayerCalcSteerAccel(e, m, w, top);
    PlayerApplyAccel(e, m, w);
    if (PlayerUpdateCollision(e, m, w) == 2) {
        // After a crash the local speed update and the board step are skipped, so the board step
        // can't act on a ride that has just ended.
        BoardCrash(e, w);
    } else {
        PlayerUpdateLocalSpeed(e, m, w);
        VexonBoardStep(m, e, w);
    }
    if (e->action == 76) BoardSound(e, w);
}

void BoardSpray(EntityData* e, PlayerMoveWork* m, PlayerWork* w) {
    if (w->surfaceFlags & 0x203E) return;
    const float len = qzVecLength(&w->speed);
    // Above a speed of 2 it sprays every frame. Between 0.2 and 2 it does so on one frame in four,
    // and below that not at all.
    if (!(len > 2.0f || (len > 0.2f && (StageFrameCounter & 3) == 0))) return;
    const bool stage52 = StageNumber == 52;
    const float kv = stage52 ? 0.8f : 0.7f;
    const float kg = stage52 ? 0.34f : 0.4f;
    const qzVector& g = GravityDirection;
    // Subtracting gravity throws the spray upwards: with gravity at (0, -1, 0) it gains 0.4 in
    // height, or 0.34 on stage 52, on top of its share of the velocity.
    const qzVector v = {kv * m->velocity.x - kg * g.x, kv * m->velocity.y - kg * g.y, kv * m->velocity.z - kg * g.z};
    const int bursts = platform::crt::Rand() * 4 / 32768 + 1;
    for (int i = 0; i < bursts; ++i) {
        // Spreads each burst up to 6 units either way in the character's own plane. The turn into
        // world axes that follows makes the patch tilt with the slope.
        auto r = [] { return (static_cast<float>(platform::crt::Rand()) / 32768.0f * 2.0f - 1.0f) * 6.0f; };
        qzVector p = {r(), 0.0f, r()};
        PlayerVecToWorld(&p, e);
        p = {p.x + e->pos.x, p.y + e->pos.y, p.z + e->pos.z};
        CreatePowderExecute(1, &p, w->playerIndex, &v);
    }
    if (StageNumber == 13 || StageNumber == 52) SePlayTimedAt(kBoardSpraySound, e, &e->pos.x, 0, 0, 2);
}

void IronAttackStep(EntityData* e, PlayerMoveWork* m, PlayerWork* w) {
    PlayerTurnToNearestTarget(w, e, m, 6);
    PlayerCalcFreeAccel(e, m, w);
    Tail(e, m, w);
    // Either of the two upgrade bits is enough for the aura.
    if (w->upgradeBits & ((1u << 3) | (1u << 18))) VexonIronAuraEffect(w->playerIndex);
}

} // namespace

// The action is read once. A step that changes it, such as a crash that sets action 16, has its
// new action moved on the next call. Most cases choose an acceleration and finish with Tail, while
// those on a path use the path routines instead.
void VexonActionMove(EntityData* e, PlayerMoveWork* m, PlayerWork* w) {
    const int n = w->playerIndex;
    switch (e->action) {
    case 0:
        PlayerTurnToInput(e, m, w);
        PlayerCalcRunAccel(e, m, w);
        Tail(e, m, w);
        PlayerSetStandingMotion(e, m, w);
        break;
    case 1:
        RunStep(e, m, w);
        break;
    case 2:
        // Without control the character still follows the path and merely gets no acceleration of
        // its own.
        if (!(e->flags & kPlayerNoControl)) PlayerCalcPathAccel(e, w);
        PlayerPathSpeedUpdate(e, w, m);
        PlayerPathMoveB(w, e, m);
        PlayerSetRunMotion(e, w);
        break;
    case 3:
        PlayerTurnToInput(e, m, w);
        PlayerCalcBrakeAccel(e, m, w);
        Tail(e, m, w);
        VexonSpinChargeEffect(n);
        break;
    case 4:
        PlayerTurnToInput(e, m, w);
        PlayerCalcDragAccel(e, m, w);
        Tail(e, m, w);
        // The trail needs forward speed of at least the jog speed, so a slow roll shows none.
        if (w->speed.x >= w->physics.jogSpeed) BallTrail(w, true);
        break;
    case 5:
        PlayerCalcDragAccel(e, m, w);
        PlayerPathSpeedUpdate(e, w, m);
        PlayerPathMoveA(w, e, m);
        VexonSpinTrailEffect(n);
        break;
    case 6: case 69:
        JumpStep(e, m, w);
        break;
    case 7: case 30:
        PlayerCalcAirAccel(e, m, w);
        Tail(e, m, w);
        break;
    case 8: case 31:
        // Air control returns once the vertical speed falls below airControlSpeed. Until then the
        // launch is braked and does not follow the stick.
        if (w->speed.y < w->physics.airControlSpeed)
            PlayerCalcAirAccel(e, m, w);
        else
            PlayerCalcBrakeAccel2(e, m, w);
        Tail(e, m, w);
        break;
    case 9:
        PlayerCalcFreeAccel(e, m, w);
        Tail(e, m, w);
        break;
    case 10:
        PlayerAlignUpInAir(e, w);
        // The check for row 74 comes first, so that motion falls freely and the front target
        // search is not run.
        if (w->motion.requestedEntry == 74)
            PlayerCalcFreeAccel(e, m, w);
        else if (!PlayerSelectFrontTarget(e, m, w))
            PlayerCalcAirAccel(e, m, w);
        Tail(e, m, w);
        break;
    // Includes action 16, the stagger set by the crashes of the run and the light dash, so the
    // rebound is braked away here.
    case 12: case 16: case 27: case 38: case 42: case 53: case 64: case 65:
        PlayerCalcBrakeAccel(e, m, w);
        Tail(e, m, w);
        break;
    case 13:
        HomingStep(e, m, w);
        break;
    case 14:
        PushStep(e, m, w);
        break;
    case 15:
        if (e->flags & kEntityOnGround) PlayerAlignUpInAir(e, w);
        PlayerCalcBrakeAccel(e, m, w);
        Tail(e, m, w);
        break;
    case 17:
        PlayerTurnAlongSlope(e, m, w);
        PlayerCalcBrakeAccel2(e, m, w);
        Tail(e, m, w);
        break;
    case 19: case 20: case 41: case 43: case 49: case 74:
        PlayerCalcBrakeAccel2(e, m, w);
        Tail(e, m, w);
        break;
    case 21:
        PlayerTurnToInput(e, m, w);
        PlayerCalcRunAccel(e, m, w);
        Tail(e, m, w);
        // A requested row 33 is left alone, since choosing a carry-stand motion here could replace
        // it.
        if (w->motion.requestedEntry != 33) PlayerSetCarryStandMotion(e, m, w);
        break;
    case 22: case 23:
        PlayerAlignToFrontObject(m, e, w);
        PlayerCalcAccelByInputClass(e, m, w);
        PlayerCarryMove(e, m, w);
        PlayerUpdateCollision(e, m, w);
        PlayerUpdateLocalSpeed(e, m, w);
        break;
    case 25:
        // Action 25 has a single turn-around row, so -1 switches off the second one.
        TurnAroundBonus(w, 34, -1);
        PlayerCalcRunAccel(e, m, w);
        Tail(e, m, w);
        PlayerSetRunMotion(e, w);
        break;
    case 26:
        PlayerTurnToNearestTarget(w, e, m, 1);
        PlayerCalcBrakeAccel2(e, m, w);
        Tail(e, m, w);
        break;
    case 28: case 29:
        PlayerAlignUpInAir(e, w);
        if (!PlayerSelectFrontTarget(e, m, w)) PlayerCalcAirAccel(e, m, w);
        Tail(e, m, w);
        break;
    case 32:
        PlayerCalcAccelByInputClass(e, m, w);
        PlayerCarryMove(e, m, w);
        PlayerUpdateCollision(e, m, w);
        PlayerUpdateLocalSpeed(e, m, w);
        // The interaction is looked up after the move, from the position the character has just
        // reached, whereas PushStep looks it up before moving.
        PlayerGetObjectInteraction(w, e);
        break;
    case 33:
        PlayerAlignUpInAir(e, w);
        PlayerTurnToNearestTarget(w, e, m, 1);
        PlayerCalcBrakeAccel2(e, m, w);
        Tail(e, m, w);
        break;
    case 34:
        // The search runs only when no faced task is set. The field is read again afterwards,
        // because the search may have filled it, and the push is limited to objects in mode 13.
        if (w->facedTask || PlayerFindFrontObject(w, e)) {
            const Task* faced = w->facedTask;
            if (faced && faced->entity && faced->entity->mode == 13) PlayerPushFrontObject(e, w);
        }
        break;
    case 35:
        if (w->carriedTask && w->carriedTask->work2) {
            auto* words = static_cast<TaskWork2*>(w->carriedTask->work2);
            // Words 3 to 5 of the carried object follow the motion frame together: frame 50 writes
            // 0.5 to all three.
            const float k = w->motion.frame * 0.01f;
            for (int i = 3; i <= 5; ++i) words->w[i].f = k;
        }
        PlayerCalcBrakeAccel2(e, m, w);
        Tail(e, m, w);
        break;
    case 44:
        PlayerFaceTouchedObject(e, m, w);
        PlayerCalcBrakeAccel2(e, m, w);
        Tail(e, m, w);
        break;
    case 52:
        PlayerAlignUpInAir(e, w);
        // Ride steering waits until noControlTimer has run out. Until then the character moves
        // with the free acceleration.
        if (w->noControlTimer == 0)
            PlayerCalcRideAccel(e, m, w);
        else
            PlayerCalcFreeAccel(e, m, w);
        PlayerApplyAccelLoose(e, m, w);
        PlayerUpdateCollision(e, m, w);
        PlayerUpdateLocalSpeed(e, m, w);
        break;
    case 55:
        DrownStep(e, m, w);
        break;
    case 56:
        FallDeathStep(e, m, w);
        break;
    case 57:
        MissStep(e, m, w);
        break;
    case 58:
        GorvakFreeMove(e, w);
        break;
    case 59:
        LightDashStep(e, m, w);
        break;
    case 60:
        LightAttackStep(e, m, w);
        break;
    case 61: case 62: case 63: case 66: case 67: case 68:
        IronAttackStep(e, m, w);
        break;
    case 70: case 73:
        PlayerAlignUpInAir(e, w);
        PlayerCalcAirAccel(e, m, w);
        Tail(e, m, w);
        break;
    case 71:
        VexonRailGrindStep(e, m, w);
        PlayerPathSpeedUpdate(e, w, m);
        PlayerPathMoveA(w, e, m);
        // Comes after the path move, so the sparks use the velocity and foot positions as they
        // stand after this frame's step.
        RailSparks(m, w);
        break;
    case 72:
        VexonRailHangStep(e, m, w);
        PlayerPathSpeedUpdate(e, w, m);
        PlayerPathMoveC(w, e, m);
        break;
    case 75:
        PlayerAlignUpInAir(e, w);
        PlayerCalcFreeAccel(e, m, w);
        Tail(e, m, w);
        // The wind belongs to stages 13 and 14. It is requested anew each frame with a short time,
        // so it dies away soon after the action ends.
        if (StageNumber == 13 || StageNumber == 14) SePlayTimedAt(kTrickWindSound, e, &e->pos.x, 0, 0, 2);
        break;
    case 76:
        BoardRide(e, m, w, 7.82f);
        break;
    case 77:
        BoardRide(e, m, w, 13.8f);
        break;
    case 78:
        PlayerCalcSlideAccel(e, m, w);
        Tail(e, m, w);
        BoardSpray(e, m, w);
        break;
    case 79: case 80:
        PlayerAlignUpInAir(e, w);
        PlayerCalcAirAccelSlope(e, m, w);
        PlayerApplyAccel(e, m, w);
        Tail(e, m, w);
        break;
    case 81:
        PlayerAlignUpInAir(e, w);
        PlayerCalcFallAccel(e, m, w);
        PlayerApplyAccel(e, m, w);
        // Any contact, not just a crash, requests row 129. That is why the steps are written out
        // here instead of using Tail, which drops the result.
        if (PlayerUpdateCollision(e, m, w) != 0) RequestMotion(w, 129);
        PlayerUpdateLocalSpeed(e, m, w);
        if (StageNumber == 13 || StageNumber == 52) SePlayTimedAt(kBoardWindSound, e, &e->pos.x, 0, 0, 2);
        break;
    // The state BoardCrash leads to: the same slide as action 78, but without the spray.
    case 82:
        PlayerCalcSlideAccel(e, m, w);
        Tail(e, m, w);
        break;
    case 87:
        PlayerAlignUpInAir(e, w);
        PlayerCalcFreeAccel(e, m, w);
        Tail(e, m, w);
        break;
    default:
        // The held, posed and event actions keep their place; the motion
        // control still runs.
        break;
    }
}
