// Approach and turning behaviours. Their frame counts run in timer A; the
// walks count their own time budget down and give way to idle when it is spent.
#include "src/petworld/behavior/al_approach.h"

#include "src/petworld/behavior/al_behavior_kit.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_field.h"
#include "src/world/move.h"

#include <cmath>

using namespace albehavior;

namespace {

// Moves or turns a creature a little on each call and reports whether the act is over. Both walks
// go through Walk and the three look-arounds through LookAround; the behaviour block carries their
// state between calls. Step 0 does the one-time setup, so a behaviour must be entered with step 0,
// and those that count timerA upward also need it to start at 0.
constexpr float kWalkPush = 0.055f * 0.8f;
constexpr float kArrived = 4.0f;

enum class Toward { MoveTarget, Partner };

int Walk(Task* task, Toward toward) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_FaceSetEye(task, 4, -1);
        b.budget = kApproachBudget;
        b.step = 1;
    }
    // The walking motion starts on the 31st call, though turning and pushing run from the first.
    // Testing for equality sets the motion once instead of restarting it on later frames. Toward a
    // move target, a scaled ability of 149 picks motion 115 and 150 picks motion 100; toward a
    // partner it is 100 regardless.
    if (++b.timerA == 31) {
        const bool crawl = toward == Toward::MoveTarget && AL_GetAbilityPointsScaled(task, 2) < 150;
        AL_SetMotion(task, crawl ? 115 : 100);
    }
    float distance;
    if (toward == Toward::MoveTarget) {
        MoveTurnToTarget(task, 384);
        distance = std::sqrt(DistanceSquared(task->entity->pos, Move(task)->targetPoint));
    } else {
        ALW_TurnToTarget(task, 384);
        distance = ALW_TargetDistance(task);
    }
    Push(task, kWalkPush);
    SetMotionSpeed(task, 1.5f);
    if (distance < kArrived) return kBehaviorDone;
    // Arrival is tested first, so a creature that gets there on the last frame of its budget still
    // finishes normally.
    if (--b.budget <= 0) AL_SetBehavior(task, AL_BehaviorIdle, -1);
    return kBehaviorKeep;
}

// Turns on the spot for base + trunc(u x spread) frames (timer B the turn).
int LookAround(Task* task, int base, float spread) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 100, 15);
        // Either sign turns about 2 degrees a frame (364 of 65,536), so 90 frames make about half
        // a turn.
        b.timerB = Chance(0.5f) ? 364 : -364;
        b.timerA = base + (spread > 0.0f ? static_cast<int>(U() * spread) : 0);
        b.step = 1;
    }
    task->entity->rot.y = (task->entity->rot.y + b.timerB) & 0xFFFF;
    SetMotionSpeed(task, 1.6f);
    return --b.timerA <= 0 ? kBehaviorDone : kBehaviorKeep;
}

} // namespace

int AL_BehaviorNotice(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        b.budget = kApproachBudget;
        AL_IconSetEmotion(task, 1, 180);
        b.step = 1;
    }
    return ++b.timerA >= 121 ? kBehaviorDone : kBehaviorKeep;
}

int AL_BehaviorTurnToMoveTarget(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 100, 15);
        b.step = 1;
    }
    return MoveTurnToTarget(task, 512) < 182 ? kBehaviorDone : kBehaviorKeep;
}

int AL_BehaviorWalkToMoveTarget(Task* task) { return Walk(task, Toward::MoveTarget); }
int AL_BehaviorWalkToPartner(Task* task) { return Walk(task, Toward::Partner); }

int AL_BehaviorTurnToPartner(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 100, 15);
        b.timerA = 90;
        b.step = 1;
    }
    ALW_TurnToTarget(task, 512);
    SetMotionSpeed(task, 1.6f);
    return --b.timerA <= 0 ? kBehaviorDone : kBehaviorKeep;
}

int AL_BehaviorLookAroundShort(Task* task) { return LookAround(task, 45, 46.0f); }
int AL_BehaviorLookAroundLong(Task* task) { return LookAround(task, 90, 0.0f); }
// Lengths run from 0 to 90; 0 and 1 both end on the first call, after a single turn step.
int AL_BehaviorLookAroundRandom(Task* task) { return LookAround(task, 0, 91.0f); }

int AL_BehaviorCallOut(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotion(task, 190);
        b.step = 1;
    }
    if (MoveWork* m = Move(task); m && OnGround(task)) {
        m->velocity.x *= 0.9f;
        m->velocity.y *= 0.9f;
        m->velocity.z *= 0.9f;
    }
    // The 61st call places the field 3 units ahead and ends the act. Heading 0 points along +z, as
    // sine drives x and cosine z.
    if (++b.timerA < 61) return kBehaviorKeep;
    const int facing = task->entity->rot.y;
    const qzVector at = {task->entity->pos.x + 3.0f * qzSinAng(facing), task->entity->pos.y + 1.0f,
                         task->entity->pos.z + 3.0f * qzCosAng(facing)};
    AL_CreateOwnField(10, &at, task, 175, 3.5f, &Work(task)->ownField);
    return kBehaviorDone;
}
