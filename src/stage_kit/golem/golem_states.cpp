// The golems' fight: the state handlers both golems share and the routines
// that read player 1 against the golem, pace its attacks and turn it. Each
// golem keeps its own state table; its `variant` word picks the few rules
// that differ inside a shared routine.
#include "src/stage_kit/golem/golem_states.h"

#include "graphics/motion/motion_ctrl.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/camera/camera.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/player.h"
#include "src/player/stage_hooks.h"
#include "src/stage_kit/golem/golem_arena.h"
#include "src/stage_kit/golem/golem_work.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// There is no null check, so CurrentGolemWork has to point at the running golem's work before a
// state handler or helper that comes through here is called.
GolemWork& W() { return *CurrentGolemWork; }

const GolemArenaCalls kStageGolemArena = {GolemPlatformHit, GolemPlatformBreak, GolemShockWave};
// A golem whose work names no arena calls falls back to the stage arena's platform and shock wave
// routines.
const GolemArenaCalls& Arena() { return W().arena ? *W().arena : kStageGolemArena; }

const EntityData* Player1() { return PlayerEntities[0]; }

// Wraps an angle difference into -0x8000 to 0x7FFF, which gives the shorter way round: 0x0800 -
// 0xF800 is -0xF000 and becomes 0x1000. Yaws here are allowed to run past 16 bits, so compare them
// through this.
int Int16(int v) { return static_cast<std::int16_t>(v); }

// atan2(z, x) of a direction in 16-bit angle units.
int Atan2Ang(float z, float x) { return static_cast<int>(std::atan2(z, x) * kQzAngPerRad); }

// Measured around the world origin, not the golem's position. Subtracting from 0x4000 puts zero on
// +z: a player on +z gives 0, one on +x gives 0x4000.
int PlayerDirection() {
    const EntityData* p = Player1();
    return p ? 0x4000 - Atan2Ang(p->pos.z, p->pos.x) : 0;
}

// Height is left out, so a player far above the axis still counts as near. With no player the huge
// distance makes every nearness test fail.
float PlayerAxisDistance() {
    const EntityData* p = Player1();
    return p ? std::sqrt(p->pos.x * p->pos.x + p->pos.z * p->pos.z) : 1e9f;
}

int Retries() { return RetryCount; }

// The threshold beyond which the near golem may strike.
int NearAttackFrames() {
    // At full power with no retries this is 12 * 60 = 720 frames. Each point of power lost takes
    // off 60 and each retry adds 90.
    const GolemWork& w = W();
    return static_cast<int>((Retries() * 1.5f + 12.0f - (w.powerMax - w.power)) * 60.0f);
}

MotionCtrl* Motion(Task* golem) { return GolemMotionOf(golem); }
// Without a motion controller the entry is -1, which matches no motion, the frame is 0 and the end
// is never reported, so steps that wait on a motion stay where they are.
int MotionEntry(Task* golem) { return Motion(golem) ? Motion(golem)->index : -1; }
float MotionFrame(Task* golem) { return Motion(golem) ? Motion(golem)->current.frame : 0.0f; }
bool MotionEnded(Task* golem) { return Motion(golem) && (Motion(golem)->flags & kMotionCtrlEnd); }
// The one frame on which the motion passes `f` (the controller advances 1.0 a frame).
bool OnceAt(Task* golem, float f) {
    // The half-open window is one frame wide, so 12 matches 12.0 up to but not including 13.0 and
    // a sound tied to it starts once.
    const float frame = MotionFrame(golem);
    return frame >= f && frame < f + 1.0f;
}
void MotionBlend(Task* golem, int entry) {
    if (Motion(golem)) MotionCtrlSet(Motion(golem), entry);
}

// Sounds of the golem keep their voices apart by owner offsets from the task.
enum : int { kSndDefeat = 1, kSndImpact = 4, kSndShock = 5, kSndWindUp = 6, kSndSweep = 9, kSndHead = 10,
       kSndSecondImpact = 8, kSndVariantHead = 9 };
void Sound(Task* golem, int id, int ownerOffset, int volume) {
    // The offset address is only a key that tells voices apart and is not read through here. Two
    // sounds that should overlap need different offsets.
    const void* owner = reinterpret_cast<const char*>(golem) + ownerOffset;
    SePlay(id, owner, 0, volume);
    SeSetVolumeOwned(owner, id, volume);
}
void WindUp(Task* golem) { Sound(golem, kSndWindUp, 0, 25); }

void GoIdle(Task* golem) {
    // GolemCanAttack compares this count with the attack interval, so clearing it makes the golem
    // wait a whole interval again after each attack.
    W().idleFrames = 0;
    W().nextState = kGolemIdle;
    MotionBlend(golem, 1);
}

// A hand's world point, by side (0 right, 1 left).
const qzVector& HandPoint(int side) { return side == 0 ? GolemRightHandPoint : GolemLeftHandPoint; }

float PlayerDistanceTo(const qzVector& point) {
    const EntityData* p = Player1();
    return p ? qzVecDistance(&p->pos, &point) : 1e9f;
}

} // namespace

MotionCtrl* GolemMotionOf(Task* golem) {
    // The controller is looked up through work 4 on each call. A null task or null work gives
    // null, which the motion helpers accept.
    const auto* boss = golem ? static_cast<const BossWork*>(golem->work4) : nullptr;
    return boss ? boss->motion : nullptr;
}
int GolemMotionEntry(Task* golem) { return MotionEntry(golem); }
float GolemMotionFrame(Task* golem) { return MotionFrame(golem); }
bool GolemMotionEnded(Task* golem) { return MotionEnded(golem); }
bool GolemMotionOnceAt(Task* golem, float frame) { return OnceAt(golem, frame); }
void GolemMotionBlend(Task* golem, int entry) { MotionBlend(golem, entry); }
void GolemSound(Task* golem, int id, int ownerOffset, int volume) { Sound(golem, id, ownerOffset, volume); }
void GolemGoIdle(Task* golem) { GoIdle(golem); }
float GolemPlayerDistanceTo(const qzVector& point) { return PlayerDistanceTo(point); }

// --- The states shared by both golems ---

void GolemIntro(Task* golem) {
    GolemWork& w = W();
    const std::uint32_t pressed = PadSource[0] ? PadSource[0]->pressed : 0;
    // The intro ends by itself at camera frame 360, or earlier on a press covered by the mask.
    // Without a pad source only the frame count can end it.
    if (w.camFrames >= 360 || (pressed & 0x606)) {
        w.camNextState = 1;
        w.nextState = kGolemIdle;
        if (Motion(golem)) MotionCtrlSetNow(Motion(golem), 1);
        BossHintCreate(3, 0, golem);
    }
}

// The attack choice shared by idle, tracking and aiming: behind the golem a
// ring sweep (8 to the positive side, else 7).
static bool ChooseSweepBehind(Task* golem, int a) {
    // A quarter turn or more to either side counts as behind. True means the next state is already
    // chosen, so callers must not go on to pick another attack.
    if (std::abs(a) < 0x4000) return false;
    W().nextState = a > 0 ? kGolemRingSweepB : kGolemRingSweepA;
    // The weak-point golem sends no ring first: its sweep starts at once.
    if (W().variant) MotionBlend(golem, a > 0 ? 53 : 44);
    return true;
}

static void ChooseAim() {
    GolemWork& w = W();
    // The turn mode has to match the hand, because setting it also picks the target sector and yaw
    // for that side.
    if (GolemPlayerSide() == 0) {
        w.nextState = kGolemAimRight;
        GolemTurnModeSet(1, 1);
    } else {
        w.nextState = kGolemAimLeft;
        GolemTurnModeSet(2, 2);
    }
    // GolemBobUpdate counts with this same field while tracking and aiming, so it starts from zero
    // here.
    w.count = 0;
}

void GolemIdle(Task* golem) {
    GolemWork& w = W();
    // Choices are made only when the idle motion reports its end. A near player can draw nothing
    // but the sweep behind; otherwise the golem stays idle.
    if (MotionEnded(golem)) {
        if (GolemCanAttack()) {
            const int a = GolemAngleToPlayer();
            if (!ChooseSweepBehind(golem, a) && !GolemPlayerNear()) {
                // 10240 is 56.25 degrees. At power 2 or less it goes to tracking even when already
                // facing the player, since the double sweep is started only from there.
                if (std::abs(a) >= 10240 || w.power <= 2.0f) {
                    w.nextState = kGolemTrack;
                    GolemTurnModeSet(0, 0);
                    w.count = 0;
                } else {
                    ChooseAim();
                }
            }
        } else if (w.idleFrames > w.attackInterval / 2 && !GolemPlayerNear()) {
            w.nextState = kGolemTrack;
            GolemTurnModeSet(0, 0);
            w.count = 0;
        }
    }
    // Runs last so that a defeat replaces whatever next state was picked above. The other fight
    // states end the same way.
    GolemCheckDefeat(golem);
}

void GolemTrack(Task* golem) {
    GolemWork& w = W();
    // Turns before measuring, so the angle tests below see this frame's yaw.
    GolemTurn();
    const int a = GolemAngleToPlayer();
    if (GolemCanAttack()) {
        if (!ChooseSweepBehind(golem, a)) {
            // The double sweep wants the player within 22.5 degrees, while a slam accepts 56.25
            // because aiming goes on turning.
            if (w.power <= 2.0f && std::abs(a) < 4096) {
                GolemTargetSectorSet(0);
                // Reads the sector stored by the call above, so the two must stay in this order.
                w.sweepIndex = GolemSweepIndex(w.sector);
                w.nextState = kGolemDoubleSweep;
                GolemTurnModeSet(3, 3);
                static const int kWindUp[4] = {32, 36, 40, 40};
                // Only the wind-up is started here. GolemDoubleSweep waits for the controller to
                // reach the matching strike entry, 33 after 32 for example.
                MotionBlend(golem, kWindUp[w.sweepIndex & 3]);
            } else if (w.power > 2.0f && std::abs(a) < 10240) {
                ChooseAim();
            }
        }
    } else if (GolemPlayerNear()) {
        w.nextState = kGolemIdle;
        // Mode 4 is one GolemTurn does nothing for, so the yaw holds still.
        w.turnMode = 4;
    }
    GolemCheckDefeat(golem);
}

static void Aim(Task* golem, int side) {
    GolemWork& w = W();
    const int a = GolemAngleToPlayer();
    if (!ChooseSweepBehind(golem, a)) {
        int s = GolemPlayerSector();
        // Above powerLow the first hand goes one sector short of the player and Slam's second
        // strike lands on the player's: with the player in 5 the right hand aims at 4, then 5. At
        // or below powerLow the first strike takes 5 and the second 6. Adding 11 steps back one
        // without going negative, so 0 becomes 11.
        if (w.power > w.powerLow) s = (s + (side == 0 ? 11 : 1)) % 12;
        w.sector = s;
        if (w.power <= w.powerLow) w.targetYaw = s * kGolemSectorAngle;
        else GolemTargetYawOffset(side);
        GolemTurn();
        // The slam may start 22.5 degrees early, as Slam keeps turning until its strike. Until
        // then the sector follows the player each frame; from here it is fixed.
        if (std::abs(Int16(w.targetYaw - w.yaw)) < 4096) {
            // The level is stored because the slam needs it again after the hit, to choose the
            // recovery and the shock wave.
            const int level = GolemPlatformLevel(w.sector) & 3;
            if (side == 0) {
                w.nextState = kGolemSlamRight;
                w.rightLevel = level;
                MotionBlend(golem, GolemRightMotions[level].aim);
            } else {
                w.nextState = kGolemSlamLeft;
                w.leftLevel = level;
                MotionBlend(golem, GolemLeftMotions[level].aim);
            }
        }
    }
    GolemCheckDefeat(golem);
}
void GolemAimRight(Task* golem) { Aim(golem, 0); }
void GolemAimLeft(Task* golem) { Aim(golem, 1); }

// One strike of a slam combo by hand `side` on platform `sector`; true once
// the strike frame has passed.
static bool Strike(Task* golem, int side, int strikeEntry) {
    GolemWork& w = W();
    if (MotionEntry(golem) != strikeEntry) return false;
    // Level 3 means nothing stands there: the hand still swings and the combo moves on, but
    // without sound, shake or hit.
    const bool standing = GolemPlatformLevel(w.sector) != 3;
    if (OnceAt(golem, 12.0f) && standing) Sound(golem, kSndImpact, 1, 125);
    // This holds from frame 17 onwards, not for one frame, so the caller must change step on the
    // first true or the platform is hit again every frame.
    if (MotionFrame(golem) >= 17.0f) {
        if (standing) {
            GolemStrikeShake(&HandPoint(side), 150.0f);
            Arena().platformHit(w.sector);
        }
        return true;
    }
    return false;
}

static void ShockWave(Task* golem, int level) {
    // This is the level read when the motion was chosen, not the platform's level after the
    // strike.
    if (level == 3) return;
    Arena().shockWave(golem, level);
    Sound(golem, kSndShock, 9, 25);
}

// States 5 and 6: first hand `first` (0 right, 1 left), then the other hand
// on the next sector (clockwise after the right hand, anticlockwise after the left).
static void Slam(Task* golem, int first) {
    GolemWork& w = W();
    const GolemLevelMotions* own = first == 0 ? GolemRightMotions : GolemLeftMotions;
    // These are references into the work, so the level written in step 4 is still there for steps
    // 5 and 6 on later frames.
    int& firstLevel = first == 0 ? w.rightLevel : w.leftLevel;
    int& secondLevel = first == 0 ? w.leftLevel : w.rightLevel;
    // The steps run strictly upwards from 0, so the state has to be entered with subState at 0.
    // Waits rest on the motion's end or on count, which is cleared just before each timed hold.
    switch (w.subState) {
    case 0:
        WindUp(golem);
        w.subState = 1;
        break;
    case 1:
        GolemTurn();
        if (Strike(golem, first, own[firstLevel & 3].strike)) w.subState = 2;
        break;
    case 2:
        if (MotionEnded(golem)) {
            w.subState = 3;
            w.count = 0;
            MotionBlend(golem, own[firstLevel & 3].recover);
            ShockWave(golem, firstLevel);
        }
        break;
    case 3:
        w.holdMotion = 1;
        // Increments before comparing, so the hold ends on its 31st frame; the one in step 7 ends
        // on its 121st.
        if (++w.count > 30) {
            WindUp(golem);
            // Wraps at both ends: after the right hand 11 goes to 0, after the left 0 goes to 11.
            w.sector = (w.sector + (first == 0 ? 1 : 11)) % 12;
            if (w.power <= w.powerLow) w.targetYaw = w.sector * kGolemSectorAngle;
            else GolemTargetYawOffset(first == 0 ? 1 : 0);
            w.subState = 4;
        }
        break;
    case 4:
        if (MotionEnded(golem)) {
            // Read only once the recovery has ended, so a change to the platform during the pause
            // is taken into account.
            secondLevel = GolemPlatformLevel(w.sector) & 3;
            MotionBlend(golem, own[secondLevel].second);
            w.subState = 5;
        }
        break;
    case 5:
        GolemTurn();
        // The other hand strikes, yet its motion comes from the first hand's table, which holds
        // the whole combo.
        if (Strike(golem, 1 - first, own[secondLevel & 3].second)) w.subState = 6;
        break;
    case 6:
        if (MotionEnded(golem)) {
            MotionBlend(golem, own[secondLevel & 3].end);
            w.subState = 7;
            w.count = 0;
            ShockWave(golem, secondLevel);
        }
        break;
    case 7:
        w.holdMotion = 1;
        if (++w.count > 120) w.subState = 8;
        break;
    case 8:
        if (MotionEnded(golem)) GoIdle(golem);
        break;
    default:
        break;
    }
    GolemCheckDefeat(golem);
}
void GolemSlamRight(Task* golem) { Slam(golem, 0); }
void GolemSlamLeft(Task* golem) { Slam(golem, 1); }

// One pair of the double sweep: the neighbours `reach` sectors away whose
// level passes `hit`, struck at `frame` with their sound at `soundFrame`.
template <class Pass>
static bool SweepPair(Task* golem, int entry, int reach, int sound, float soundFrame, float frame, Pass pass) {
    GolemWork& w = W();
    if (MotionEntry(golem) != entry) return false;
    const int right = (w.sector + 12 - reach) % 12;
    const int left = (w.sector + reach) % 12;
    // Both levels are read before either platform is hit, so the tests and the shake below agree
    // on what was struck.
    const bool rightHit = pass(GolemPlatformLevel(right));
    const bool leftHit = pass(GolemPlatformLevel(left));
    if (OnceAt(golem, soundFrame) && (rightHit || leftHit)) Sound(golem, sound, 1, 125);
    if (MotionFrame(golem) < frame) return false;
    if (rightHit) Arena().platformHit(right);
    if (leftHit) Arena().platformHit(left);
    if (rightHit || leftHit) {
        // One shake is started, at the hand nearer the player. A hand that struck nothing gets
        // 1e30, above even the 1e9 of a missing player, so it cannot win over one that did.
        const float dr = rightHit ? PlayerDistanceTo(GolemRightHandPoint) : 1e30f;
        const float dl = leftHit ? PlayerDistanceTo(GolemLeftHandPoint) : 1e30f;
        GolemStrikeShake(dr < dl ? &GolemRightHandPoint : &GolemLeftHandPoint, 150.0f);
    }
    // True means the strike frame has passed, even when neither platform qualified, so the sweep
    // never stalls on empty sectors.
    return true;
}

void GolemDoubleSweep(Task* golem) {
    static const int kStrike[4] = {33, 37, 41, 41};
    static const int kHead[4] = {34, 38, 42, 42};
    static const int kEnd[4] = {35, 39, 43, 43};
    GolemWork& w = W();
    // Index 3 shares the motions of index 2, and the mask keeps the lookup inside the tables.
    const int k = w.sweepIndex & 3;
    // The weak-point golem does not hold its end pose: idle on the frame the
    // end motion ends, whatever the step.
    if (w.variant && MotionEntry(golem) == kEnd[k] && MotionEnded(golem)) {
        GoIdle(golem);
        GolemCheckDefeat(golem);
        return;
    }
    switch (w.subState) {
    case 0:
        WindUp(golem);
        w.subState = 1;
        break;
    case 1:
        GolemTurn();
        // The outer pair takes platforms below level k, then from frame 27 of the same motion the
        // inner pair takes those at exactly k. With k at 0 no level is lower, so this step only
        // waits for frame 23.
        if (SweepPair(golem, kStrike[k], 2, kSndImpact, 20.0f, 23.0f, [k](int level) { return level < k; })) w.subState = 2;
        break;
    case 2:
        if (SweepPair(golem, kStrike[k], 1, w.variant ? kSndSecondImpact : kSndImpact, 24.0f, 27.0f, [k](int level) { return level == k; })) w.subState = 3;
        break;
    case 3:
        if (MotionEntry(golem) == kHead[k]) {
            const bool there = GolemPlatformLevel(w.sector) == k;
            const int headSound = w.variant ? kSndVariantHead : kSndHead;
            if (OnceAt(golem, 14.0f) && there) Sound(golem, headSound, 4, 100);
            if (MotionFrame(golem) >= 19.0f) {
                if (there) {
                    if (w.variant) Sound(golem, headSound, 4, 100);
                    // The head breaks an even sector's platform outright, while an odd one only
                    // takes a hit.
                    if (w.sector % 2 == 0) Arena().platformBreak(w.sector);
                    else Arena().platformHit(w.sector);
                    GolemStrikeShake(&GolemHeadPoint, 150.0f);
                }
                w.subState = 4;
            }
        }
        break;
    case 4:
        if (MotionEnded(golem)) {
            MotionBlend(golem, kEnd[k]);
            w.count = 0;
            // The weak-point golem skips the hold of step 5, which otherwise lasts until its 181st
            // frame.
            w.subState = w.variant ? 6 : 5;
        }
        break;
    case 5:
        w.holdMotion = 1;
        if (++w.count > 180) w.subState = 6;
        break;
    case 6:
        if (MotionEnded(golem)) GoIdle(golem);
        break;
    default:
        break;
    }
    GolemCheckDefeat(golem);
}


// One row per platform level. Row 3 repeats row 2, so a swing at an empty sector still has motions
// to play.
const GolemLevelMotions GolemRightMotions[4] = {
    {2, 3, 4, 5, 6}, {7, 8, 9, 10, 11}, {12, 13, 14, 15, 16}, {12, 13, 14, 15, 16}};
const GolemLevelMotions GolemLeftMotions[4] = {
    {17, 18, 19, 20, 21}, {22, 23, 24, 25, 26}, {27, 28, 29, 30, 31}, {27, 28, 29, 30, 31}};

int GolemPlayerNear() { return PlayerAxisDistance() < 165.0f; }
int GolemPlayerVeryNear() { return PlayerAxisDistance() < 82.5f; }

int GolemPlayerLow() {
    const EntityData* p = Player1();
    // A player at height 170 is low for the weak-point golem but not for the other. With no player
    // the answer is not low.
    const float limit = CurrentGolemWork && CurrentGolemWork->variant ? 180.0f : 160.0f;
    return p && p->pos.y < limit;
}

int GolemAngleToPlayer() { return Int16(PlayerDirection() - W().yaw); }

int GolemPlayerSector() {
    const EntityData* p = Player1();
    if (!p) return 0;
    // 0x4AAA is 0x4000 plus half a sector, which centres sector 0 on +z. Multiplying by 3/16384
    // divides the turn into twelve: on +x the angle is 19114, giving 57342 / 16384 = 3, and the
    // largest, 65535, gives 11.
    const int a = (0x4AAA - Atan2Ang(p->pos.z, p->pos.x)) & 0xFFFF;
    return a * 3 / 16384;
}

int GolemPlayerSide() {
    const EntityData* p = Player1();
    if (!p) return 0;
    // Compares the player's heading with their bearing from the axis. A negative wrapped
    // difference gives 1, which ChooseAim takes as the left hand; no player means the right.
    return Int16(p->rot.y - Atan2Ang(p->pos.z, p->pos.x)) < 0 ? 1 : 0;
}

int GolemHighWaitFrames() {
    const GolemWork& w = W();
    // 150 frames at full power with no retries; 4 points of lost power bring it to 90, and each
    // retry adds 30.
    return static_cast<int>((Retries() * 0.5f + 2.5f - (w.powerMax - w.power) * 0.25f) * 60.0f);
}

void GolemAttackIntervalSet() {
    GolemWork& w = W();
    // Power 8 gives 210 frames and power 2 gives 120, with 90 more per retry; the weak-point golem
    // waits half as long. The result is stored, so it follows a change of power only when this is
    // called again.
    int frames = static_cast<int>(w.power * 15.0f + 90.0f) + Retries() * 90;
    if (w.variant) frames /= 2;
    w.attackInterval = frames;
}

int GolemCanAttack() {
    const GolemWork& w = W();
    if (GolemPlayerLow()) return 0;
    // Only the golem with variant 0 also makes the player stay high for a while before it strikes.
    if (w.variant == 0 && w.highFrames < GolemHighWaitFrames()) return 0;
    if (!GolemPlayerNear()) return w.attackInterval < w.idleFrames;
    return NearAttackFrames() < w.idleFrames;
}

void GolemHighFramesUpdate() {
    GolemWork& w = W();
    // A single low frame restarts the count. It counts calls, so it should run once a frame.
    w.highFrames = GolemPlayerLow() ? 0 : w.highFrames + 1;
}

int GolemYawStep(int angle, int target) {
    const int d = Int16(target - angle);
    // Within 256 it lands exactly on the target, which avoids swinging past it: from 1000 towards
    // 1300 it gives 1256, then 1300.
    if (std::abs(d) <= 256) return target;
    return angle + (d > 0 ? 256 : -256);
}

void GolemTurn() {
    GolemWork& w = W();
    // Mode 0 follows the player as they move; modes 1 to 3 head for the stored target yaw; other
    // modes leave the yaw alone.
    if (w.turnMode == 0) w.yaw = GolemYawStep(w.yaw, PlayerDirection());
    else if (w.turnMode >= 1 && w.turnMode <= 3) w.yaw = GolemYawStep(w.yaw, w.targetYaw);
}

void GolemTargetYawOffset(int side) {
    static const qzVector kOffsets[2] = {{-42.0f, 0.0f, 203.0f}, {28.0f, 0.0f, 190.0f}};
    const qzVector& o = kOffsets[side ? 1 : 0];
    GolemWork& w = W();
    // The offset's own bearing is taken off so that this point, not the golem's front, lines up
    // with the sector. Side 0 lies about 11.7 degrees to the -x side, so the yaw goes that much
    // beyond the sector's angle; side 1 stops about 8.4 degrees short. The result may be negative,
    // as its users wrap it.
    w.targetYaw = w.sector * kGolemSectorAngle - (0x4000 - Atan2Ang(o.z, o.x));
}

void GolemTargetSectorSet(int side) {
    GolemWork& w = W();
    int s = GolemPlayerSector();
    // The same choice of sector as in Aim, where side 1 goes one up and side 0 one down. The
    // sector must be stored before the yaw offset is worked out from it.
    if (w.power > w.powerLow) s = (s + (side == 1 ? 1 : 11)) % 12;
    w.sector = s;
    if (w.power <= w.powerLow) w.targetYaw = s * kGolemSectorAngle;
    else GolemTargetYawOffset(side);
}

void GolemTurnModeSet(int mode, int kind) {
    W().turnMode = mode;
    // Kind 0 leaves the target sector and yaw as they were, which suits tracking, where the yaw
    // follows the player directly.
    if (kind == 2) GolemTargetSectorSet(1);
    else if (kind == 1 || kind == 3) GolemTargetSectorSet(0);
}

void GolemBobUpdate() {
    GolemWork& w = W();
    switch (w.state) {
    case kGolemIdle:
        if (GolemPlayerNear()) {
            // The sway repeats every 8 frames, as 8192 is an eighth of a turn, and doubles in size
            // for the last 300 frames before a near strike is due.
            const float a = w.stateFrames > NearAttackFrames() - 300 ? 0.3f : 0.15f;
            w.bob = qzSinAng(w.stateFrames * 8192) * a;
        }
        break;
    case kGolemTrack:
    case kGolemAimRight:
    case kGolemAimLeft:
        ++w.count;
        if (w.count == 1) w.bobSpeed = 0.25f;
        // Rests for 19 frames, then makes one hop: the speed starts at 0.25 and loses 0.025 a
        // frame, so the height peaks near 1.375 and falls below zero after about 22 frames, which
        // starts the next rest.
        if (w.count > 19) {
            w.bob += w.bobSpeed;
            w.bobSpeed -= 0.025f;
            if (w.bob < 0.0f) {
                w.bob = 0.0f;
                w.count = 0;
                w.bobSpeed = 0.25f;
            }
        }
        break;
    default:
        w.bob = 0.0f;
        break;
    }
}

int GolemMotionInWindow(Task* golem) {
    const float f = MotionFrame(golem);
    return f > 25.0f && f < 125.0f;
}

// Full strength up to 10 units, then falling with distance: 9 at 20 units, 1 at 180, and 0 beyond
// that through truncation.
int GolemStrikeVibration(float d) { return d > 10.0f ? static_cast<int>(18.0f / (d / 10.0f)) : 18; }

void GolemStrikeShake(const qzVector* point, float strength) {
    const float d = PlayerDistanceTo(*point);
    // Distances of 1 or less use the full strength, which also avoids dividing by zero; at 75
    // units a strength of 150 becomes 2.
    CameraShakeStart(0, 1, 3, d <= 1.0f ? strength : strength / d);
    VibrationStart(0, GolemStrikeVibration(d), 20, 1);
}

void GolemCheckDefeat(Task* golem) {
    GolemWork& w = W();
    if (w.power > 0.0f) return;
    w.power = 0.0f;
    w.nextState = kGolemDefeated;
    // The defeated state does not call this routine, so the fall motion is not started over each
    // frame.
    if (Motion(golem)) MotionCtrlSetBlend(Motion(golem), 63, 20);
}

void GolemDefeatedWith(Task* golem, void (*onFall)(Task*)) {
    GolemWork& w = *CurrentGolemWork;
    // Sinks the golem by up to 0.25 a frame in every step, pulsing every 32 frames. The unsigned
    // product wraps by whole turns only, so a large frame counter does no harm.
    if (golem->entity) golem->entity->pos.y -= std::fabs(qzCosAng(static_cast<std::int32_t>(StageFrameCounter * 1024u))) * 0.25f;
    switch (w.subState) {
    case 0:
        // Runs once, before the platforms rise; a golem with nothing of its own to do passes null.
        if (onFall) onFall(golem);
        GolemPlatformsRise();
        w.subState = 1;
        break;
    case 1: {
        const float frame = GolemMotionFrame(golem);
        // Every 40th frame the sound plays again, fading with the motion: volume 75 at frame 0, 60
        // at frame 60 and 45 at frame 120.
        if (StageFrameCounter % 40 == 0)
            GolemSound(golem, kSndDefeat, 0, static_cast<int>(75.0f * (0.6f + 0.4f * (120.0f - frame) / 120.0f)));
        if (frame > 120.0f) w.subState = 2;
        break;
    }
    case 2: {
        const PlayerWork* p = PlayerWorks[0];
        // If the player has missed by this moment, the stage is not cleared and the platforms are
        // not restored. A missing player work counts as not missed.
        if (!p || !(p->powerUpFlags & kPowerMissed)) {
            if (StageClearHook) StageClearHook(0);
            GolemPlatformsRestore();
        }
        // No case handles step 3, so the clear is attempted only once while the golem goes on
        // sinking.
        w.subState = 3;
        break;
    }
    default:
        break;
    }
}
