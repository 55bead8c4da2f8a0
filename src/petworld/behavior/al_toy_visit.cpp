// Toy visits. The walks to a toy are queues of the approach behaviours behind
// the stand-up transition; the visit itself runs its waits in timer A.
#include "src/petworld/behavior/al_toy_visit.h"

#include "src/petworld/al_toy/alo_tv.h"
#include "src/petworld/behavior/al_approach.h"
#include "src/petworld/behavior/al_behavior_kit.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_memory.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/kit/pet_object_helpers.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/area_map.h"
#include "src/petworld/world/pet_field.h"
#include "src/world/move.h"

using namespace albehavior;

namespace {

// AL_DecideToy leaves a ride toy alone while its position is in this area.
constexpr int kRideArea = 3;

// One of the two devices: its field, its task and its viewing point.
struct Device {
    // The field the creature must touch: DecideDevice needs it to start a visit, and Visit needs
    // it to go on.
    int attribute;
    Task* (*current)();
    // Fills the spot to stand on; a zero result makes GoToDevice end before it changes anything.
    int (*viewPoint)(qzVector* out);
    VobiBehavior visit;
};
const Device kTV{kTVAttribute, AL_CurrentTV, ALO_GetTVViewPoint, AL_BehaviorWatchTV};
const Device kRadio{kRadioAttribute, AL_CurrentRadicase, AL_RadicaseListenPoint, AL_BehaviorListenRadio};

float ToyScore(int urge) { return AL_JitterScore(AL_ScoreAbove(static_cast<float>(urge), 2000.0f) * 0.99f); }

void DecideDevice(Task* task, float* best, const Device& d) {
    // A best score of 1 or more is final, and a creature outside the device's field makes no bid.
    if (*best >= 1.0f || !Touching(task, d.attribute)) return;
    const float score = ToyScore(AL_BoredUrge(task));
    // The score must be strictly higher, so a tie leaves the earlier choice in place.
    if (!(score > *best)) return;
    if (Task* device = d.current()) {
        d.viewPoint(&Move(task)->targetPoint);
        ALW_LinkTo(task, device);
        ALW_SetTarget(task, device);
        // AL_SetBehavior starts the sequence and each AL_AddBehavior appends to it, so the visit
        // must be added last, after the walk and the turn.
        AL_SetBehavior(task, AL_BehaviorStandUp, -1);
        AL_AddBehavior(task, AL_BehaviorNotice);
        AL_AddBehavior(task, AL_BehaviorWalkToMoveTarget);
        AL_AddBehavior(task, AL_BehaviorTurnToPartner);
        AL_AddBehavior(task, d.visit);
        ClearRequests(task);
    }
    // The device's field settles the choice even when the device is gone.
    *best = 0.99f;
}

// The remembered toy of memory list 4 (its seen flag and nearest entry).
Task* RememberedToy(Task* task) { return NearestRemembered(task, kMemoryToys); }

int GoToDevice(Task* task, const Device& d) {
    Task* toy = RememberedToy(task);
    qzVector point{};
    // Both lookups are settled before target, move point or behaviour is touched, so a failure
    // leaves them as they were.
    if (!toy || !d.viewPoint(&point)) return kBehaviorDone;
    ALW_SetTarget(task, toy);
    Move(task)->targetPoint = point;
    AL_SetBehavior(task, AL_BehaviorStandUp, -1);
    AL_AddBehavior(task, AL_BehaviorNotice);
    // The creature first walks to the toy itself and calls out, and only then goes on to the
    // viewing point stored above.
    AL_AddBehavior(task, AL_BehaviorWalkToPartner);
    AL_AddBehavior(task, AL_BehaviorCallOut);
    AL_AddBehavior(task, AL_BehaviorWalkToMoveTarget);
    AL_AddBehavior(task, AL_BehaviorTurnToPartner);
    AL_AddBehavior(task, d.visit);
    return kBehaviorKeep;
}

// AL_DecideToy makes no choice until this cooldown is back at 0. DecideDevice does not look at it,
// so a creature standing in a device's field can still start a visit.
void ToyCooldown(Task* task) { Block(task).cooldowns[kToyCooldown] = static_cast<std::uint32_t>(RandomIn(1800, 3600)); }

// Eye 4 or the creature's own, mouth 3 or its own (each 50/50).
void PleasedFace(Task* task) {
    const VobiFace& f = Work(task)->face;
    AL_FaceSetEye(task, Chance(0.5f) ? 4 : f.defaultEye, -1);
    AL_FaceSetMouth(task, -1, Chance(0.5f) ? 3 : f.defaultMouth);
}

int Visit(Task* task, int attribute) {
    VobiBehaviorBlock& b = Block(task);
    switch (b.step) {
    case 0: {
        const float u = U();
        // One draw serves both tests: below 0.3 gives 62, from 0.3 to 0.7 gives 63, the rest 459.
        // A draw of 0.5 therefore picks 63, the likeliest at 40%.
        AL_SetMotion(task, u < 0.3f ? 62 : u < 0.7f ? 63 : 459);
        if ((vobi::Get<std::uint32_t>(Record(task), kAnimalBits) & kAnimalViewerDance) && Chance(0.3f)) {
            const int row = Work(task)->motion.index;
            const bool first = Chance(0.5f);
            if (row != 58 && row != 60) AL_SetMotion(task, first ? 58 : 60);
        }
        PleasedFace(task);
        b.timerA = RandomIn(300, 600);
        b.step = 1;
        return kBehaviorKeep;
    }
    case 1:
        // When the timer runs out, the next call goes through step 0 again for a new motion, face
        // and length. The visit thus has no fixed end and lasts as long as the field is touched.
        if (--b.timerA <= 0) b.step = 0;
        if (Touching(task, attribute)) return kBehaviorKeep;
        AL_SetMotion(task, 573);
        b.timerA = RandomIn(120, 210);
        // This overrides a step of 0 set just above, so leaving the field wins over starting
        // another round. The closing motion then plays for 120 to 210 calls before the cooldown is
        // set.
        b.step = 2;
        return kBehaviorKeep;
    default:
        if (--b.timerA > 0) return kBehaviorKeep;
        ToyCooldown(task);
        return kBehaviorDone;
    }
}

// Stands in for toy values 4 to 6: the choice still costs condition 12 and clears the requests,
// but the creature performs nothing.
int EndAtOnce(Task*) { return kBehaviorDone; }

} // namespace

int AL_BoredUrge(Task* task) {
    const int c12 = Condition(task, 12);
    // Values below 7000 gain 3000, so even a condition of 0 gives 3000, above the 2000 that
    // ToyScore measures from. AL_DecideToy passes the bare condition instead, so the same creature
    // bids higher for a device whose field it already touches.
    return c12 < 7000 ? c12 + 3000 : c12;
}

void AL_DecideTV(Task* task, float* best) { DecideDevice(task, best, kTV); }
void AL_DecideRadio(Task* task, float* best) { DecideDevice(task, best, kRadio); }

void AL_DecideToy(Task* task, float* best) {
    if (Block(task).cooldowns[kToyCooldown] != 0) return;
    Task* toy = AL_GetNearestSeenToy(task);
    // The entry's value selects the behaviour below, so a toy without an entry cannot be chosen.
    const WorldEntity* entry = toy ? ALW_EntryOf(toy) : nullptr;
    if (!entry) return;
    const float score = ToyScore(Condition(task, 12));
    if (!(score > *best)) return;
    switch (entry->value) {
    case kToyTV: AL_SetBehavior(task, AL_BehaviorGoToTV, -1); break;
    case kToyRadio: AL_SetBehavior(task, AL_BehaviorGoToRadio, -1); break;
    case 4:
    case 5:
    case 6: AL_SetBehavior(task, EndAtOnce, -1); break;
    case kToyRide:
        // Returning here skips the cost and the new best score, leaving the decision open to
        // others.
        if (!toy->entity || AL_GetAreaCode(&toy->entity->pos) == kRideArea) return;
        AL_SetBehavior(task, AL_BehaviorGoToRide, -1);
        break;
    case kToyVisit: AL_SetBehavior(task, AL_BehaviorVisitToy, -1); break;
    default: break;
    }
    // The need is lowered at the moment of choosing, before the creature has reached the toy.
    AddCondition(task, 12, -5000);
    *best = score;
    ClearRequests(task);
}

int AL_BehaviorGoToTV(Task* task) { return GoToDevice(task, kTV); }
int AL_BehaviorGoToRadio(Task* task) { return GoToDevice(task, kRadio); }

int AL_BehaviorGoToRide(Task* task) {
    Task* toy = RememberedToy(task);
    const WorldEntity* entry = toy ? ALW_EntryOf(toy) : nullptr;
    const WorldEntity* own = ALW_EntryOf(task);
    // A toy linked to another creature is taken; one with no partner, or already linked to this
    // creature, may be used.
    if (!entry || !toy->entity || (entry->partner && entry->partner != own)) return kBehaviorDone;
    Move(task)->targetPoint = toy->entity->pos;
    // The link is made before the walk because AL_BehaviorRide, at the end of the queue, finds its
    // toy only through this mutual partner.
    ALW_LinkMutual(task, toy);
    AL_SetBehavior(task, AL_BehaviorStandUp, -1);
    AL_AddBehavior(task, AL_BehaviorNotice);
    AL_AddBehavior(task, AL_BehaviorWalkToMoveTarget);
    AL_AddBehavior(task, AL_BehaviorTurnToMoveTarget);
    AL_AddBehavior(task, AL_BehaviorRide);
    return kBehaviorKeep;
}

int AL_BehaviorVisitToy(Task* task) {
    Task* toy = RememberedToy(task);
    if (!toy || !ALW_SetTarget(task, toy)) return kBehaviorDone;
    AL_SetBehavior(task, AL_BehaviorStandUp, -1);
    AL_AddBehavior(task, AL_BehaviorNotice);
    AL_AddBehavior(task, AL_BehaviorWalkToPartner);
    AL_AddBehavior(task, AL_BehaviorCallOut);
    // This visit ends in plain idling and queues no call to ToyCooldown, unlike the device visits
    // and the ride.
    AL_AddBehavior(task, AL_BehaviorIdle);
    return kBehaviorKeep;
}

int AL_BehaviorWatchTV(Task* task) { return Visit(task, kTVAttribute); }
int AL_BehaviorListenRadio(Task* task) { return Visit(task, kRadioAttribute); }

int AL_BehaviorRide(Task* task) {
    const WorldEntity* toy = ALW_GetMutualPartner(task);
    // The partner is fetched and tested on each call, since the steps below read the toy's
    // position and facing every time.
    if (!toy || !toy->owner || !toy->owner->entity) {
        AL_SetBehavior(task, AL_BehaviorIdle, -1);
        return kBehaviorKeep;
    }
    VobiBehaviorBlock& b = Block(task);
    VobiWork* w = Work(task);
    EntityData* e = task->entity;
    switch (b.step) {
    case 0:
        AL_SetMotion(task, 132);
        PleasedFace(task);
        AL_FlagSecondColliShape(task);
        Launch(task, 0.08f, 0.65f);
        b.step = 1;
        return kBehaviorKeep;
    case 1:
        // A negative vertical speed means the hop has passed its peak; only then does the creature
        // begin settling onto the toy.
        if (Move(task)->velocity.y < 0.0f) {
            AL_SetMotionBlend(task, 344, 30);
            // From here until the ride ends the position is written directly below, so the move
            // flag is taken off and put back before the jump down.
            w->flags &= ~kVobiFlagMove;
            b.timerA = 29;
            b.step = 2;
        }
        return kBehaviorKeep;
    default:
        break;
    }
    // Steps 2 and 3 both come here. Each call covers a tenth of the remaining distance, so after
    // the 29 calls of step 2 about 5% of the gap to a toy at rest is left (0.9 to the 29th power).
    const EntityData* t = toy->owner->entity;
    e->pos = {e->pos.x + (t->pos.x - e->pos.x) * 0.1f, e->pos.y + (t->pos.y - e->pos.y) * 0.1f,
              e->pos.z + (t->pos.z - e->pos.z) * 0.1f};
    TurnFacingTo(task, t->rot.y, 1024);
    if (--b.timerA > 0) return kBehaviorKeep;
    // The end of step 2 starts the ride proper, 1800 calls long. When that count runs out in step
    // 3, this test fails and the code below finishes the ride.
    if (b.step == 2) {
        AL_SetMotionNow(task, 345);
        AL_CreateOwnField(10, &e->pos, task, 175, 3.5f, &w->ownField);
        b.timerA = 1800;
        b.step = 3;
        return kBehaviorKeep;
    }
    ToyCooldown(task);
    w->flags |= kVobiFlagMove;
    AL_SetBehavior(task, AL_BehaviorJumpOff, -1);
    return kBehaviorKeep;
}

int AL_BehaviorJumpOff(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionNow(task, 132);
        // A quarter turn from the facing, since a full circle is 0x10000; the mask wraps the sum,
        // so 0xE000 becomes 0x2000. The creature leaps off to its side and not forward over the
        // toy.
        const int side = (task->entity->rot.y + 0x4000) & 0xFFFF;
        Move(task)->velocity = {0.3f * qzSinAng(side), 0.8f, 0.3f * qzCosAng(side)};
        AL_FlagSecondColliShape(task);
        b.step = 1;
        return kBehaviorKeep;
    }
    // The ground is tested only from the call after the leap, so the take-off itself is not taken
    // for the landing.
    return OnGround(task) ? kBehaviorDone : kBehaviorKeep;
}

namespace {

void ToyRows() {
    AL_Decisions.everyone[kDecideTVRow] = AL_DecideTV;
    AL_Decisions.everyone[kDecideRadioRow] = AL_DecideRadio;
    AL_Decisions.everyone[kDecideToyRow] = AL_DecideToy;
}
// The value is not read; initialising it is what hands ToyRows over during static initialisation.
const int registered = AL_RegisterBehaviorRows(ToyRows);

} // namespace
