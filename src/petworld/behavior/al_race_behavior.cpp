// The racers' behaviours: each damps the racer's velocity on the ground, sets
// its motion, face and icon at its start and ends (or hands on to the next)
// by the course's collision fields, the toys and the delivery points.
#include "src/petworld/behavior/al_race_behavior.h"

#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/petworld/behavior/al_race_toy.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_shape.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/kit/pet_object_helpers.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_field.h"
#include "src/world/move.h"

#include <cmath>

namespace {

MoveWork* Move(Task* task) { return static_cast<MoveWork*>(task->work2); }

bool OnGround(Task* task) {
    const MoveWork* move = Move(task);
    return move && (move->flags & kMoveTouchedGround);
}

// Every race behaviour holds the racer back on the ground.
void Damp(Task* task) {
    if (!OnGround(task)) return;
    qzVector& v = Move(task)->velocity;
    v.x *= 0.9f;
    v.y *= 0.9f;
    v.z *= 0.9f;
}

// The first frame of a behaviour: true once, with the step moved on.
bool Starting(VobiWork* work) {
    if (work->behavior.step != 0) return false;
    work->behavior.step = 1;
    return true;
}

// Something whose collision attribute is `key` touches one of the racer's
// shapes.
Task* Touching(Task* task, int key) {
    const CollisionInfo* c = task->entity->colli;
    if (!c) return nullptr;
    for (int shape = 0; shape < c->shapeCount; ++shape)
        if (Task* other = AL_FindHitTask(task, shape, key)) return other;
    return nullptr;
}

// The call-out field: 3 ahead of the racer and 1 up.
void CallOutField(Task* task, VobiWork* work) {
    const float facing = static_cast<float>(work->head.rot.y) * kQzRadPerAng;
    qzVector at = work->head.pos;
    at.x += std::sin(facing) * 3.0f;
    at.y += 1.0f;
    at.z += std::cos(facing) * 3.0f;
    AL_CreateOwnField(2, &at, task, kRaceKeyCallOut, 1.5f, &work->ownField);
}

Task* Linked(Task* task) {
    const WorldEntity* e = ALW_EntryOf(task);
    return e && e->partner ? e->partner->owner : nullptr;
}

void Accelerate(Task* task, VobiWork* work) {
    const float facing = static_cast<float>(work->head.rot.y) * kQzRadPerAng;
    MoveWork* move = Move(task);
    move->acceleration.x += std::sin(facing) * 0.055f * 0.8f;
    move->acceleration.z += std::cos(facing) * 0.055f * 0.8f;
}

// A behaviour that only poses: motion, then the icon (the set cleared it).
int Pose(Task* task, int motion, int icon, int frames) {
    VobiWork* work = AL_GetVobiWork(task);
    Damp(task);
    if (Starting(work)) {
        AL_SetMotion(task, motion);
        if (icon >= 0) AL_IconSetEmotion(task, icon, frames);
    }
    return kBehaviorKeep;
}

// Places the held toy; when it is lost the racer runs on.
int PlaceOrRun(Task* task) {
    if (AL_PlaceHeldObject(task)) return kBehaviorKeep;
    AL_SetBehavior(task, AL_RaceBehaviorRun, -1);
    return kBehaviorKeep;
}

} // namespace

int AL_RaceGaitMotion(int skill) {
    if (skill < 150) return 115;
    if (skill < 2000) return 100;
    if (skill < 4000) return 101;
    return 102;
}

int AL_RaceWait(Task* task) { return Pose(task, 0, -1, 0); }
int AL_RaceCheer(Task* task) { return Pose(task, 1, 1, 120); }
int AL_RaceJoy(Task* task) { return Pose(task, 3, 3, 60); }

int AL_RaceHop(Task* task) {
    Pose(task, 13, 1, 40);
    VobiWork* work = AL_GetVobiWork(task);
    return ++work->behavior.timerA > 60 ? kBehaviorDone : kBehaviorKeep;
}

int AL_RaceCallOut(Task* task) {
    Pose(task, 190, -1, 0);
    VobiWork* work = AL_GetVobiWork(task);
    if (++work->behavior.timerA > 60) CallOutField(task, work);
    return kBehaviorKeep;
}

int AL_RaceStartled(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    Damp(task);
    if (Starting(work)) {
        AL_SetMotion(task, 568);
        AL_FaceSetEye(task, 1, -1);
        AL_FaceSetMouth(task, -1, 8);
        AL_IconSetEmotion(task, 5, 300);
    }
    return kBehaviorKeep;
}

float AL_RaceReachOf(const Task* task, const Task* object) {
    const qzVector& a = task->entity->pos;
    const qzVector& b = object->entity->pos;
    return std::hypot(b.x - a.x, b.z - a.z);
}

int AL_RaceRunToObject(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    Damp(task);
    if (Starting(work)) AL_SetMotion(task, AL_RaceGaitMotion(AL_GetAbilityPointsScaled(task, 2)));
    Task* object = Linked(task);
    // The tree run keeps its tree as the target and is ended by the course's
    // fields; a run with neither a link nor a tree has lost what it ran to.
    if (!object && !work->race.target) {
        AL_SetBehavior(task, AL_RaceBehaviorRun, -1);
        return kBehaviorKeep;
    }
    // The borrowing game's pick-up: a racer within reach of its race toy
    // takes it in both hands and is done (the hold follows in its queue).
    if (object && AL_RaceToyKind(object) >= 0 && object->entity && AL_RaceReachOf(task, object) < kRaceToyReach) {
        AL_HoldObject(task, object);
        return kBehaviorDone;
    }
    if (object) work->head.rot.y = AngleApproach(AL_YawTo(object, task), 640, work->head.rot.y);
    if (OnGround(task)) AL_RaceRunModel(task);
    return kBehaviorKeep;
}

int AL_RaceAtPanel(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    Damp(task);
    if (Starting(work)) {
        AL_FlagSecondColliShape(task);
        AL_SetMotion(task, 213);
        CallOutField(task, work);
    }
    Task* field = Touching(task, kRaceKeyAnswerField);
    if (!field) return kBehaviorKeep;
    if (Task* paired = AL_RacePairedObject(field)) {
        ALW_LinkTo(task, paired);
        AL_SetBehavior(task, AL_RaceRunToObject, -1);
    } else {
        AL_SetBehavior(task, AL_RaceBehaviorRun, -1);
    }
    return kBehaviorKeep;
}

int AL_RaceHoldObject(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    Damp(task);
    if (Starting(work)) {
        AL_FlagSecondColliShape(task);
        AL_SetMotion(task, 175);
        AL_FaceSetEye(task, 4, -1);
    }
    // Link state 2 is the bite: a held race fruit counts the frames it is
    // bitten and answers 4 when it is eaten up.
    ALW_SendNotice(task, 2);
    if (ALW_TakeNotice(task) == 4) {
        AL_SetBehavior(task, AL_RaceBehaviorRun, -1);
        return kBehaviorKeep;
    }
    const int placed = PlaceOrRun(task);
    // A race toy is not eaten: the racer holds it up for the hold's frames,
    // then carries it on.
    const WorldEntity* partner = ALW_GetMutualPartner(task);
    if (partner && AL_RaceToyKind(partner->owner) >= 0 && ++work->behavior.timerA >= kRaceToyHoldFrames)
        return kBehaviorDone;
    return placed;
}

int AL_RaceChooseWanted(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    Damp(task);
    const float right = 0.3f + 0.0003f * static_cast<float>(AL_GetAbilityPointsScaled(task, 6));
    if (platform::crt::Rand01() < right)
        work->wantedKind = AL_RaceBorrow.itemKind;
    else
        work->wantedKind = static_cast<std::uint32_t>(platform::crt::Rand01() * 3.9999f);
    return kBehaviorDone;
}

int AL_RaceSearchToy(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    VobiBehaviorBlock& b = work->behavior;
    Damp(task);
    if (Starting(work)) AL_RaceSearchMotion(task);
    if (++b.timerA <= 60) return kBehaviorKeep;
    // A try counts as it ends; after four the racer takes whatever it finds.
    ++b.subStep;
    const bool anyToy = b.subStep > 4;
    for (Task*& toy : AL_RaceBorrow.toys) {
        if (!toy) continue;
        if (!anyToy && AL_RaceToyKind(toy) != static_cast<int>(work->wantedKind)) continue;
        ALW_LinkTo(task, toy);
        toy = nullptr;
        return kBehaviorDone;
    }
    b.timerA = 0;
    AL_RaceSearchMotion(task);
    return kBehaviorKeep;
}

int AL_RaceCarryToy(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    Damp(task);
    if (Starting(work)) {
        AL_FlagSecondColliShape(task);
        AL_SetMotion(task, 191);
        AL_FaceSetEye(task, 4, -1);
        work->flags &= ~kVobiFlagActivity;
        // The delivery point is a place at an answer panel. A racer that
        // comes back from waiting already has its place; claiming again
        // would hold a second panel that it never delivers to.
        if (AL_RacePanelOf(task) < 0) AL_RaceClaimPanel(task);
    }
    MoveTurnToTarget(task, 256);
    const float distance = MoveDistToTarget(task);
    if (distance < kRaceNearPoint) {
        if (AL_RacePointIsOthers(task)) {
            AL_SetBehavior(task, AL_RaceWaitAtPoint, -1);
            return kBehaviorKeep;
        }
        if (distance < kRaceArrival) {
            AL_SetBehavior(task, AL_RaceDeliver, -1);
            return kBehaviorKeep;
        }
    }
    if (OnGround(task)) Accelerate(task, work);
    const qzVector& v = Move(task)->velocity;
    work->motion.speedScale = 18.0f * std::sqrt(v.x * v.x + v.z * v.z);
    return PlaceOrRun(task);
}

int AL_RaceWaitAtPoint(Task* task) {
    Pose(task, 190, -1, 0);
    if (!AL_RacePointIsOthers(task)) {
        AL_SetBehavior(task, AL_RaceCarryToy, -1);
        return kBehaviorKeep;
    }
    return PlaceOrRun(task);
}

int AL_RaceDeliver(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    Damp(task);
    if (Starting(work)) {
        AL_SetMotion(task, 190);
        AL_RaceMarkDelivered(task);
        AL_FaceSetEye(task, 4, -1);
    }
    if (Touching(task, kRaceKeyPanel)) {
        AL_SetBehavior(task, AL_RaceBehaviorCelebrate, 120);
        AL_AddBehavior(task, AL_RaceBehaviorRun);
    } else if (Touching(task, kRaceKeyFalling)) {
        const float back = static_cast<float>((work->head.rot.y + 0x8000) & 0xFFFF) * kQzRadPerAng;
        qzVector& v = Move(task)->velocity;
        v.x = std::sin(back) * 0.2f;
        v.y = 1.0f;
        v.z = std::cos(back) * 0.2f;
        AL_SetBehavior(task, AL_RaceStartled, 500);
        AL_AddBehavior(task, AL_RaceBehaviorRun);
    }
    return kBehaviorKeep;
}
