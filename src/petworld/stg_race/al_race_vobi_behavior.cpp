// The race creature's behaviours: the pre-start idle, run and event run,
// stumble, glide, jump, swim and climb, the goal walk and celebration, the
// podium poses and the two stand-ups. Each starts once (its init) when its
// step is 0 and then runs a frame at a time.
#include "graphics/math/qz_matrix.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/core/task.h"
#include "src/petworld/behavior/al_behavior_kit.h"
#include "src/petworld/behavior/al_race_behavior.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/al_race_vobi.h"
#include "src/petworld/world/pet_state.h"
#include "src/world/move.h"

#include <cmath>

namespace {

using albehavior::Move;

constexpr std::uint16_t kWallContact = 0x4800;

bool Starting(Task* task) {
    VobiBehaviorBlock& b = AL_GetVobiWork(task)->behavior;
    if (b.step != 0) return false;
    b.step = 1;
    return true;
}

bool OnGround(Task* task) {
    const MoveWork* m = Move(task);
    return m && (m->flags & kMoveTouchedGround);
}
bool WallContact(Task* task) {
    const MoveWork* m = Move(task);
    return m && (m->flags & kWallContact);
}
void ClearVelocity(Task* task) {
    if (MoveWork* m = Move(task)) m->velocity = {0.0f, 0.0f, 0.0f};
}
void SetClimb(Task* task) {
    AL_SetBehavior(task, AL_RaceClimb, -1);
    ClearVelocity(task);
}
int BodyKind(Task* task) {
    const VobiWork* w = AL_GetVobiWork(task);
    return w && w->record ? w->record->bytes[221] : 0;
}
void Flags(Task* task, std::uint32_t set, std::uint32_t clear) {
    VobiWork* w = AL_GetVobiWork(task);
    w->flags = (w->flags | set) & ~clear;
}

// The run and the event run: they differ in the stumble chance, the wall
// they climb and how often they tire.
int Running(Task* task, bool event) {
    VobiWork* w = AL_GetVobiWork(task);
    VobiBehaviorBlock& b = w->behavior;
    const int run = AL_GetAbilityPointsScaled(task, 2);
    if (Starting(task)) {
        AL_SetMotion(task, AL_RaceGaitMotion(run));
        AL_FaceSetEye(task, w->face.defaultEye, -1);
        w->flags |= kRaceFlagRacer;
    }
    const std::uint32_t count = static_cast<std::uint32_t>(b.timerA);
    if (count % 50 == 0 && (event || BodyKind(task) != 3) && albehavior::Chance(AL_RaceStumbleChance(run, event))) {
        AL_SetBehavior(task, AL_RaceStumble, -1);
        return kBehaviorKeep;
    }
    ++b.timerA;
    if (WallContact(task) && (event || Move(task)->wallNormal.y < 0.3f)) {
        SetClimb(task);
        return kBehaviorKeep;
    }
    if (AL_RaceWaterCheck(task)) return kBehaviorKeep;
    if (!(w->flags & kRaceFlagNoSteer)) AL_RaceTurnToCourse(task, 160);
    if (OnGround(task)) AL_RaceRunModel(task);
    if (b.timerA % (event ? 6 : 12) == 0) w->race.stamina = w->race.stamina > 20 ? w->race.stamina - 20 : 0;
    return kBehaviorKeep;
}

// A stand-up: the motion by the current posture, done when it ends.
int StandUp(Task* task, const int motions[4], const int blends[4]) {
    if (Starting(task)) {
        const int posture = albehavior::Pose(task);
        if (posture < 0 || posture > 3 || motions[posture] < 0) return kBehaviorDone;
        AL_SetMotionBlend(task, motions[posture], blends[posture]);
        return kBehaviorKeep;
    }
    return albehavior::MotionEnded(task) ? kBehaviorDone : kBehaviorKeep;
}

} // namespace

int AL_RaceBehaviorRun(Task* task) {
    return AL_GetVobiWork(task) ? Running(task, false) : kBehaviorDone;
}

int AL_RaceEventRun(Task* task) {
    return AL_GetVobiWork(task) ? Running(task, true) : kBehaviorDone;
}

int AL_RacePreStartIdle(Task* task) {
    VobiBehaviorBlock& b = AL_GetVobiWork(task)->behavior;
    if (Starting(task)) {
        const float r = platform::crt::Rand01();
        if (r < 0.2f) {
            AL_SetMotion(task, 0);
        } else if (r < 0.4f) {
            AL_SetMotion(task, 27);
            AL_FaceSetEye(task, 2, -1);
        } else if (r < 0.6f) {
            AL_SetMotion(task, 62);
        } else if (r < 0.8f) {
            AL_SetMotion(task, 12);
        } else {
            AL_SetMotion(task, 6);
        }
    }
    if (++b.timerA > 1201) AL_SetBehavior(task, AL_RaceStandUpA, -1);
    return kBehaviorKeep;
}

int AL_RaceStumble(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    VobiBehaviorBlock& b = w->behavior;
    if (MoveWork* m = Move(task)) {
        m->flags |= kMoveSlopedGround;
        if (OnGround(task)) {
            m->velocity.x *= 0.985f;
            m->velocity.y *= 0.985f;
            m->velocity.z *= 0.985f;
        }
    }
    if (Starting(task)) {
        AL_SetMotionBlend(task, 159, 15);
        return kBehaviorKeep;
    }
    switch (b.subStep) {
    case 0:
        if (++b.timerA >= 70) {
            AL_FaceSetEye(task, 1, 240);
            AL_IconSetEmotion(task, 5, 240);
            b.subStep = 1;
        }
        break;
    case 1:
        b.timerB += (w->flags & kRaceFlagBoost) ? 2 : 1;
        if (b.timerB >= 100) {
            AL_SetMotionBlend(task, 160, 15);
            b.subStep = 2;
        }
        break;
    default:
        if (albehavior::MotionEnded(task)) AL_SwapPrevBehavior(task);
        break;
    }
    return kBehaviorKeep;
}

int AL_RaceGlide(Task* task) {
    if (Starting(task)) {
        AL_SetMotion(task, 130);
        if (MoveWork* m = Move(task)) m->velocity.y = 0.2f;
    }
    AL_RaceTurnToCourse(task, 256);
    if (!AL_RaceWaterCheck(task)) {
        if (OnGround(task)) {
            AL_SetBehavior(task, AL_RaceBehaviorRun, -1);
            return kBehaviorKeep;
        }
        if (WallContact(task)) {
            SetClimb(task);
            return kBehaviorKeep;
        }
    }
    AL_RaceFlyModel(task);
    return kBehaviorKeep;
}

int AL_RaceJump(Task* task) {
    MoveWork* m = Move(task);
    if (!m) return kBehaviorDone;
    if (Starting(task)) {
        AL_SetMotion(task, 130);
        m->velocity.x *= 1.9f;
        m->velocity.z *= 1.9f;
        m->velocity.y = 0.38f;
    } else if (m->flags & 0x4000) {
        SetClimb(task);
    } else if (m->flags & kMoveTouchedGround) {
        AL_SetBehavior(task, AL_RaceBehaviorRun, -1);
    }
    m->acceleration.y = -0.75f * m->gravity;
    return kBehaviorKeep;
}

int AL_RaceSwim(Task* task) {
    MoveWork* m = Move(task);
    if (!m) return kBehaviorDone;
    if (Starting(task)) {
        m->velocity.y *= 0.4f;
        const int swim = AL_GetAbilityPointsScaled(task, 0);
        AL_SetMotion(task, swim < 300 ? 142 : (swim < 2000 ? 148 : 145));
        Flags(task, kRaceFlagCollide, kRaceFlagClamp);
    }
    AL_RaceSwimModel(task);
    if (WallContact(task)) {
        SetClimb(task);
        return kBehaviorKeep;
    }
    float& y = task->entity->pos.y;
    const float level = m->waterHeight - 1.4f;
    if (y < level) {
        y = y + 0.05f < level ? y + 0.05f : level;
    } else if (OnGround(task)) {
        AL_SetBehavior(task, AL_RaceBehaviorRun, -1);
        return kBehaviorKeep;
    } else {
        y = level;
    }
    AL_RaceTurnToCourse(task, 256);
    // The swim's splashing, kept going 90 frames past its last call, while the
    // race is the pet world's stage.
    if (AL_CurrentKind() == 4 && AL_NextKind() == 4)
        SePlayTimedAt(kRaceSwimSound, task, &task->entity->pos.x, kRaceSwimPriority, kRaceSwimVolume, kRaceSwimFrames);
    return kBehaviorKeep;
}

int AL_RaceClimb(Task* task) {
    MoveWork* m = Move(task);
    if (!m) return kBehaviorDone;
    VobiBehaviorBlock& b = AL_GetVobiWork(task)->behavior;
    if (Starting(task)) {
        AL_SetMotion(task, 155);
        Flags(task, 0, kRaceFlagClamp);
    }
    // Sub-step 0 faces the wall; 1 climbs it (timerA the count, home.y the
    // height it started from).
    if (b.subStep == 0) {
        if (m->flags & 0x4000) {
            const int yaw = static_cast<int>(std::atan2(m->wallNormal.x, m->wallNormal.z) * (65536.0f / 6.2831853f));
            albehavior::TurnFacingTo(task, yaw + 0x8000, 256);
            b.timerA = 0;
            b.timerB = 0;
            m->flags &= static_cast<std::uint16_t>(~kWallContact);
        } else if (++b.timerB >= 3) {
            b.home.y = task->entity->pos.y;
            b.subStep = 1;
        }
    } else {
        ++b.timerA;
        const int yaw = task->entity->rot.y;
        qzVector& p = task->entity->pos;
        p.x += qzSinAng(yaw) * 0.1f;
        p.y += 0.05f;
        p.z += qzCosAng(yaw) * 0.1f;
        const bool ground = OnGround(task);
        if (b.timerA > 3 && ground) {
            if (AL_GetVobiWork(task)->course.normal.y > 0.7f) {
                Flags(task, kRaceFlagClamp, kRaceFlagCollide);
                AL_SetBehavior(task, AL_RaceBehaviorRun, -1);
                return kBehaviorKeep;
            }
        } else if (m->flags & kWallContact) {
            b.subStep = 0;
            b.timerB = 0;
        }
        if (b.timerA > 25 || p.y - b.home.y > 2.5f) {
            Flags(task, kRaceFlagClamp, kRaceFlagCollide);
            AL_SetBehavior(task, AL_RaceBehaviorRun, -1);
            return kBehaviorKeep;
        }
    }
    AL_RaceClimbModel(task);
    return kBehaviorKeep;
}

int AL_RaceGoalWalk(Task* task) {
    if (Starting(task)) {
        AL_SetMotion(task, 100);
        Flags(task, kRaceFlagCollide, kRaceFlagClamp);
    }
    if (OnGround(task)) {
        const int yaw = task->entity->rot.y;
        Move(task)->acceleration.x = qzSinAng(yaw) * 0.045f;
        Move(task)->acceleration.z = qzCosAng(yaw) * 0.045f;
    }
    return kBehaviorKeep;
}

int AL_RaceGoalCelebrate(Task* task) {
    Flags(task, kRaceFlagCollide, kRaceFlagClamp);
    AL_SetBehavior(task, AL_RacePodiumFront, -1);
    return kBehaviorKeep;
}

// The celebration of a delivery in the borrowing race. Nothing names its
// motion but the goal's celebration, whose pose is the podium's: that pose is
// held where the racer stands until the frame limit it was set with ends it.
// The racer's course flags stay, so the run queued after it goes on.
int AL_RaceBehaviorCelebrate(Task* task) {
    if (Starting(task)) {
        AL_SetMotion(task, 492);
        ClearVelocity(task);
    }
    return kBehaviorKeep;
}

// The search for a toy: the racer looks about as an idle creature does, one
// way and then the other (the idle behaviour's two look-about rows). Each
// call starts the pass the racer is not already in, so the search's start
// and each try after it turn its look the other way.
void AL_RaceSearchMotion(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w) return;
    const MotionCtrl& m = w->motion;
    const int row = (m.flags & kMotionCtrlBlending) ? m.nextIndex : m.index;
    AL_SetMotion(task, row == kRaceSearchRows[0] ? kRaceSearchRows[1] : kRaceSearchRows[0]);
}

int AL_RacePodiumFront(Task* task) {
    if (Starting(task)) AL_SetMotion(task, 492);
    return kBehaviorKeep;
}

int AL_RacePodiumBack(Task* task) {
    if (Starting(task)) {
        AL_SetMotion(task, 574);
        Flags(task, kRaceFlagCollide, kRaceFlagClamp);
    }
    return kBehaviorKeep;
}

int AL_RaceStandUpA(Task* task) {
    static constexpr int kMotions[4] = {-1, 48, 38, 38};
    static constexpr int kBlends[4] = {0, 40, 40, 35};
    return StandUp(task, kMotions, kBlends);
}

int AL_RaceStandUpB(Task* task) {
    static constexpr int kMotions[4] = {47, -1, 42, 42};
    static constexpr int kBlends[4] = {40, 0, 40, 35};
    return StandUp(task, kMotions, kBlends);
}

int AL_RacePushBox(Task* task) {
    if (Starting(task)) AL_SetMotion(task, AL_RaceGaitMotion(AL_GetAbilityPointsScaled(task, 2)));
    if (OnGround(task)) AL_RaceRunModel(task);
    return kBehaviorKeep;
}
