// Fruit eating: the fruit check, turning to and taking the fruit, the eating
// states (refusing and throwing, looking at it, bites in one of two styles,
// pauses, the end), taking a fruit a partner holds, and going to a fruit seen
// in another's hands.
#include "src/petworld/behavior/al_fruit.h"

#include "src/core/player_slots.h"
#include "src/petworld/behavior/al_approach.h"
#include "src/petworld/behavior/al_behavior_kit.h"
#include "src/petworld/behavior/al_rest.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_shape.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/player/pl_command.h"
#include "src/world/move.h"

#include <cmath>

using namespace albehavior;

namespace {

constexpr int kTrait0 = 343;
constexpr int kSeenList = 2;

// Taken by a creature: the holder marks the fruit's link state with bit 2
// (0x4), the others' checks read 0x2.
bool Busy(const Task* object) {
    const WorldEntity* e = ALW_EntryOf(object);
    return e && (e->linkBits & 0x6);
}

Task* HeldFruit(Task* task) {
    const WorldEntity* p = ALW_GetMutualPartner(task);
    return p ? p->owner : nullptr;
}

// The notice the fruit left for the creature.
int Notice(Task* task) {
    const WorldEntity* e = ALW_EntryOf(task);
    return e ? e->notice : 0;
}

void ClearNotice(Task* task) {
    if (WorldEntity* e = ALW_EntryOf(task)) e->notice = 0;
}

void Mouth(Task* task, int mouth) { AL_FaceSetMouth(task, -1, mouth); }

// The pause after a run of bites: the hand-rubbing motions, short or long.
void PauseMotions(Task* task, VobiBehaviorBlock& b, bool blend) {
    const int row = Chance(0.5f) ? 176 : 177;
    if (blend) AL_SetMotionBlend(task, row, 25);
    else AL_SetMotion(task, row);
    b.timerB = Chance(0.3f) ? 10 : RandomIn(40, 239);
}

bool Refused(Task* task, Task* fruit) {
    const VobiRecord* r = Record(task);
    return r && AL_RefusesFruit(r->bytes[vobi::kType], r->bytes[kTrait0], AL_FruitKind(fruit));
}

void EatingStyle(Task* task, VobiBehaviorBlock& b) {
    if (b.subStep == 0) b.subStep = (Personality(task, 6) <= 50 && Condition(task, 10) <= 8000) ? 2 : 1;
    if (b.subStep == 2) {
        AL_SetMotion(task, 175);
        Sound(task, 0x603B);
    } else {
        AL_SetMotion(task, 179);
        Sound(task, 0x603C);
    }
}

// The thrown fruit flies back and to the side.
void Throw(Task* task, Task* fruit) {
    auto* move = fruit ? static_cast<MoveWork*>(fruit->work2) : nullptr;
    if (move) {
        const float a = static_cast<float>((task->entity->rot.y + 29127) & 0xFFFF) * kQzRadPerAng;
        move->velocity.x = std::sin(a) * 0.3f;
        move->velocity.y = 0.7f;
        move->velocity.z = std::cos(a) * 0.3f;
    }
}

float MotionProgress(const VobiWork* w) {
    const MotionCtrlPlay& p = w->motion.current;
    const float range = p.end - p.start;
    return range != 0.0f ? (p.frame - p.start) / range : 1.0f;
}

int EatStep(Task* task, VobiWork* w, VobiBehaviorBlock& b, Task* fruit) {
    switch (b.step) {
    case 0:
        AL_SetMotion(task, 169);
        b.timerB = RandomIn(100, 399);
        b.step = 1;
        break;
    case 1:
        if (!MotionEnded(task)) break;
        if (Refused(task, fruit)) {
            AL_ChangeMood(task, -1, -0.1f);
            Sound(task, 0x603A);
            b.step = 9;
        } else if ((Personality(task, 6) >= 0 || Personality(task, 0) >= 0 || Condition(task, 10) > 5000) &&
                   Chance(0.5f)) {
            AL_SetMotion(task, 180);
            b.timerB = 120;
            b.step = 2;
        } else {
            b.step = 4;
        }
        break;
    case 2:
    case 3:
        if (b.timerB > 0) {
            --b.timerB;
        } else if (MotionEnded(task)) {
            if (b.step == 2) {
                b.timerB = 60;
                AL_SetMotion(task, 182);
                AL_FaceSetEye(task, 4, -1);
                Sound(task, 0x6039);
                b.step = 3;
            } else {
                b.step = 4;
            }
        }
        break;
    case 4:
        EatingStyle(task, b);
        AL_FaceSetEye(task, 4, -1);
        b.step = 6;
        break;
    case 6:
        ALW_SendNotice(task, kFruitBite);
        if (Notice(task) == kFruitUsedUp) {
            ClearNotice(task);
            b.timerB = RandomIn(180, 379);
            AL_SetMotionBlend(task, 165, 60);
            ALW_ClearLink(task);
            AL_BalloonRefresh(task);
            AL_FaceSetEye(task, 4, -1);
            Mouth(task, 2);
            Sound(task, 0x6042);
            b.step = 11;
            break;
        }
        if (--b.timerB <= 0) {
            if (Personality(task, 6) > 50 && Chance(0.4f)) {
                AL_SetMotion(task, 183);
                b.timerB = RandomIn(2, 6);
                Sound(task, 0x603D);
                AL_FaceSetEye(task, 1, -1);
                b.step = 5;
            } else {
                PauseMotions(task, b, false);
                AL_FaceSetEye(task, 0, -1);
                b.step = 7;
            }
        }
        if (AL_TryOnce(task)) {
            AddCondition(task, 10, -2400);
            AddCondition(task, 14, -2400);
            if (Condition(task, 10) <= 0) b.step = 9;
        }
        break;
    case 5:
        if (MotionEnded(task) && --b.timerB <= 0) {
            AL_SetMotion(task, 173);
            b.step = 8;
        }
        break;
    case 7:
        if (MotionEnded(task) && --b.timerB <= 0) {
            if (Chance(0.65f)) {
                AL_SetMotion(task, 173);
                b.step = 8;
            } else {
                PauseMotions(task, b, true);
            }
        }
        break;
    case 8:
        if (MotionEnded(task)) {
            b.timerB = RandomIn(180, 579);
            b.step = 4;
        }
        break;
    case 9:
        AL_SetMotion(task, 186);
        b.step = 10;
        break;
    case 10:
        if (MotionProgress(w) > 0.7f) {
            Throw(task, fruit);
            AL_BalloonClose(task);
            ALW_ClearLink(task);
            b.step = 13;
        }
        break;
    case 11:
        if (--b.timerB > 0) break;
        if (Chance(0.6f)) {
            AL_SetMotion(task, 166);
            AL_FaceSetEye(task, 4, -1);
            Mouth(task, 2);
            b.step = 12;
        } else if (Chance(0.8f)) {
            ClearRequests(task);
            return kBehaviorDone;
        } else {
            AL_SetMotion(task, 82);
            b.step = 13;
        }
        break;
    case 12:
        if (MotionEnded(task)) {
            AL_SetMotion(task, 165);
            b.timerB = RandomIn(60, 159);
            AL_FaceSetEye(task, 0, -1);
            Mouth(task, 3);
            b.step = 11;
        }
        break;
    case 13:
        if (MotionHeld(task)) {
            ClearRequests(task);
            return kBehaviorDone;
        }
        break;
    default:
        break;
    }
    return kBehaviorKeep;
}

void FruitRows() { AL_Interrupts.ordinary[kCheckFruitRow] = AL_CheckFruit; }
const int registered = AL_RegisterBehaviorRows(FruitRows);

} // namespace

bool AL_RefusesFruit(int type, int trait, int kind) {
    switch (kind) {
    case 5: return type >= 7 && type <= 22 && (type - 7) % 3 == 0;
    case 6: return type >= 6 && type <= 21 && (type - 6) % 3 == 0;
    case 7: return trait == 2 || trait == 4;
    case 8: return trait != 0 && trait != 5;
    case 9: return trait == 1 || trait == 3;
    default: return false;
    }
}

int AL_FruitKind(const Task* fruit) {
    const WorldEntity* e = ALW_EntryOf(fruit);
    if (!e || e->kind != kAlwFruit || !e->data) return -1;
    const int kind = static_cast<const ItemSaveEntry*>(e->data)->kind;
    return kind >= 0 && kind < kFruitKinds ? kind : -1;
}

int AL_CheckFruit(Task* task) {
    const VobiBehavior current = AL_CurrentBehavior(task);
    if (current == AL_BehaviorEat || current == AL_BehaviorSleep || current == AL_BehaviorGoPickUp) return 0;
    Task* fruit = Touching(task, kFruitKey);
    if (!fruit || Busy(fruit) || !fruit->entity) return 0;
    Move(task)->targetPoint = fruit->entity->pos;
    AL_SetBehavior(task, AL_BehaviorGoPickUp, -1);
    return 1;
}

int AL_BehaviorGoPickUp(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 202, 15);
        b.timerA = 60;
        b.step = 1;
    }
    if (MoveTurnToTarget(task, 1536) >= 182) return kBehaviorKeep;
    Task* fruit = Touching(task, kFruitKey);
    if (fruit && !Busy(fruit)) {
        if (PlayerEntities[0]) PlayerDropHeldObject(0, PlayerEntities[0]);
        AL_HoldObject(task, fruit);
        AL_SetBehavior(task, AL_BehaviorEat, -1);
        AL_BalloonOpen(task);
        return kBehaviorKeep;
    }
    if (--b.timerA > 0) return kBehaviorKeep;
    Sound(task, 0x6037);
    return kBehaviorDone;
}

int AL_BehaviorEat(Task* task) {
    VobiWork* w = Work(task);
    VobiBehaviorBlock& b = w->behavior;
    Task* fruit = HeldFruit(task);
    if (EatStep(task, w, b, fruit) == kBehaviorDone) return kBehaviorDone;
    // From state 11 on (and after the throw) the creature has let the fruit go.
    if (b.step >= 11) return kBehaviorKeep;
    if (AL_PlaceHeldObject(task)) return kBehaviorKeep;
    if (Notice(task) == kFruitTakenAway) {
        ClearNotice(task);
        AL_ChangeMood(task, -1, -0.1f);
        SetCondition(task, 1, 200);
        SetCondition(task, 2, 200);
        AL_CloseFruitTaker(task);
    }
    return kBehaviorDone;
}

int AL_BehaviorTakeFromPartner(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotion(task, 188);
        Sound(task, 0x1001);
        b.budget = 1800;
        b.step = 1;
        return kBehaviorKeep;
    }
    if (--b.budget <= 0) return kBehaviorGiveUp;
    if (b.step == 1) {
        if (!MotionEnded(task)) return kBehaviorKeep;
        const WorldEntity* own = ALW_EntryOf(task);
        const WorldEntity* partner = own ? own->target : nullptr;
        Task* object = partner ? partner->owner : nullptr;
        // A partner holding something hands that over.
        if (partner && partner->partner && partner->partner->partner == partner) object = partner->partner->owner;
        if (!object || object == task || ALW_IsLinkFlagSet(object)) return kBehaviorKeep;
        AL_HoldObject(task, object);
        AL_PlaceHeldObject(task);
        b.step = 2;
        return kBehaviorKeep;
    }
    AL_PlaceHeldObject(task);
    return MotionEnded(task) ? kBehaviorDone : kBehaviorKeep;
}

int AL_BehaviorGoToSeenFruit(Task* task) {
    VobiWork* w = Work(task);
    const VobiMemoryList& list = w->memory[kSeenList];
    if (!list.seen || list.nearest < 0 || list.nearest >= kVobiMemoryEntries) return kBehaviorDone;
    Task* holder = list.entries[list.nearest].task;
    const WorldEntity* h = holder ? ALW_EntryOf(holder) : nullptr;
    const WorldEntity* held = h ? h->partner : nullptr;
    // The fruit the seen one holds, not linked to another creature.
    if (!held || !held->owner || held->kind != kAlwFruit || held->partner != h) return kBehaviorDone;
    if (!ALW_SetTarget(task, held->owner)) return kBehaviorDone;
    AL_SetBehavior(task, AL_BehaviorStandUp, -1);
    AL_AddBehavior(task, AL_BehaviorNotice);
    AL_AddBehavior(task, AL_BehaviorWalkToPartner);
    AL_AddBehavior(task, AL_BehaviorTakeFromPartner);
    AL_AddBehavior(task, AL_BehaviorEat);
    return kBehaviorKeep;
}
