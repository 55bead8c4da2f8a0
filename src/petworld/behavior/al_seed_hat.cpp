// Seeds, planting, watering and hats. Each behaviour of the seed chain ends
// at once when the creature's hands are empty; the props (shovel, watering
// can) hang on the hand node as part motions.
#include "src/petworld/behavior/al_seed_hat.h"

#include "src/core/player_slots.h"
#include "src/petworld/behavior/al_behavior_kit.h"
#include "src/petworld/behavior/al_body_parts.h"
#include "src/petworld/behavior/al_fruit.h"
#include "src/petworld/behavior/al_rest.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_memory.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_shape.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/kit/pet_object_helpers.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/area_map.h"
#include "src/petworld/world/pet_field.h"
#include "src/player/pl_command.h"
#include "src/world/move.h"

#include <algorithm>

using namespace albehavior;

namespace {

constexpr int kPropNode = 11;
constexpr int kWaterPlusCondition = 2000;
constexpr int kAnimalHatBit = 16;
// The place in the record, as given to vobi::Get, of the 32-bit word in which kAnimalHatBit is
// tested.
constexpr int kAnimalBits = 280;
constexpr int kAreaLand = 1;

// The props: a part motion on the hand node with its placement.
constexpr AL_PartMotionDesc kShovel = {kPropShovel, 1, {0.0f, -0.2f, 0.1f, 0.0f, 0.0f, 0.0f}};
constexpr AL_PartMotionDesc kWateringCan = {kPropWateringCan, 1, {0.0f, -0.1f, 0.2f, 0.0f, 0.0f, 0.0f}};

// Taken by a creature this frame.
bool Busy(const Task* object) {
    // An object without a world entry counts as free.
    const WorldEntity* e = ALW_EntryOf(object);
    return e && (e->linkBits & kAlwHeldThisFrame);
}

// More than a query: AL_PlaceHeldObject is called for its work on the held object too, so the
// carrying behaviours call this on each frame and end when it returns zero.
bool Holds(Task* task) { return AL_PlaceHeldObject(task) != 0; }

Task* Held(Task* task) {
    // Null unless the link runs both ways, so a creature merely linked to an object does not hold
    // it.
    const WorldEntity* p = ALW_GetMutualPartner(task);
    return p ? p->owner : nullptr;
}

void Hands(Task* task, bool first, bool second) {
    std::uint32_t& f = Work(task)->flags;
    // Both hand bits are cleared before the wanted ones are set, so a false argument releases that
    // hand while the other flags stay as they were.
    f = (f & ~(kVobiFlagHand1 | kVobiFlagHand2)) | (first ? kVobiFlagHand1 : 0u) | (second ? kVobiFlagHand2 : 0u);
}

void RaiseCondition18(Task* task) { AddCondition(task, 18, kWaterPlusCondition); }

// Turns toward the move target; the remaining turn.
int TurnToMoveTarget(Task* task, int rate) { return MoveTurnToTarget(task, rate); }

// The reaching of seeds and hats: turning to the object, then taking it when
// it still touches (a busy one makes the creature wait), else the timer runs.
// 1 when taken, -1 when given up, 0 going on.
int Reach(Task* task, int attribute, int stopTurn) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 202, 15);
        b.timerA = 60;
        b.step = 1;
    }
    // Angles run to 65536 for a full circle, so the 182 both callers pass is about one degree.
    // Until the creature faces the point that closely, the give-up timer stands still.
    if (TurnToMoveTarget(task, 1536) >= stopTurn) return 0;
    if (Task* object = Touching(task, attribute)) {
        // Waiting for a busy object does not use up the timer either; it runs only while no such
        // object is touched, and 60 such frames give up.
        if (Busy(object)) return 0;
        // The player lets go before the creature takes hold, so that the object does not stay in
        // two pairs of hands.
        if (PlayerEntities[0]) PlayerDropHeldObject(0, PlayerEntities[0]);
        AL_HoldObject(task, object);
        return 1;
    }
    return --b.timerA <= 0 ? -1 : 0;
}

bool AnimalHatBit(Task* task) {
    const VobiRecord* r = Record(task);
    // The shift binds tighter than the &, so bit 16 is moved to the bottom and then masked. A
    // creature without a record has no such bit.
    return r && (vobi::Get<std::uint32_t>(r, kAnimalBits) >> kAnimalHatBit & 1u);
}

ItemSaveEntry* SaveEntryOf(Task* object) {
    const WorldEntity* e = ALW_EntryOf(object);
    return e ? static_cast<ItemSaveEntry*>(e->data) : nullptr;
}

// The entry is cleared, and the object forgets it so its end does not pack it.
void ForgetSaveEntry(Task* object) {
    if (ItemSaveEntry* entry = SaveEntryOf(object)) {
        AL_ClearSaveEntry(entry);
        // The world entry cannot be null here, since the save entry was just read through it.
        ALW_EntryOf(object)->data = nullptr;
    }
}

// Walking with the seed or toward a plant: the push and the gait's speed.
void Walk(Task* task) {
    // The push comes to 0.044. The motion's speed follows the ground speed so that the steps match
    // the distance covered: a speed of 0.05 plays the walk at 0.9.
    Push(task, 0.055f * 0.8f);
    SetMotionSpeed(task, 18.0f * HorizontalSpeed(task));
}

void Rows() {
    AL_Interrupts.ordinary[kCheckSeedRow] = AL_CheckSeed;
    AL_Interrupts.ordinary[kCheckHatRow] = AL_CheckHat;
}
const int registered = AL_RegisterBehaviorRows(Rows);

} // namespace

int AL_CheckSeed(Task* task) {
    const VobiBehavior current = AL_CurrentBehavior(task);
    // The reach is refused while it is already running, or it would start again on each check that
    // still touches the seed. Sleeping and eating are not broken off.
    if (current == AL_BehaviorSleep || current == AL_BehaviorEat || current == AL_BehaviorReachSeed) return 0;
    // Needs at least 150 scaled points of ability 2 and hands that hold nothing.
    if (AL_GetAbilityPointsScaled(task, 2) < 150 || ALW_GetMutualPartner(task)) return 0;
    Task* seed = Touching(task, kSeedAttribute);
    if (!seed || !seed->entity || Busy(seed)) return 0;
    // The seed's position is copied, so Reach turns toward where the seed lay at this moment, even
    // if it moves later.
    Move(task)->targetPoint = seed->entity->pos;
    AL_SetBehavior(task, AL_BehaviorReachSeed, -1);
    return 1;
}

int AL_BehaviorReachSeed(Task* task) {
    const int r = Reach(task, kSeedAttribute, 182);
    if (r == 1) AL_SetBehavior(task, AL_BehaviorSeedJoy, -1);
    // After a success the next behaviour is already set, so kBehaviorKeep is returned to let it
    // run.
    return r < 0 ? kBehaviorDone : kBehaviorKeep;
}

int AL_BehaviorSeedJoy(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 3, 15);
        AL_FaceSetEye(task, 0, -1);
        AL_IconSetEmotion(task, 3, 300);
        Sound(task, 0x601C);
        Hands(task, true, false);
        b.timerA = RandomIn(300, 420);
        b.step = 1;
    }
    // Tested on each frame, so a seed lost during the joy ends the chain before the search begins.
    if (!Holds(task)) return kBehaviorDone;
    if (--b.timerA <= 0) AL_SetBehavior(task, AL_BehaviorSeekPlantingSpot, -1);
    return kBehaviorKeep;
}

int AL_BehaviorSeekPlantingSpot(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    switch (b.step) {
    case 0:
        AL_SetMotionBlend(task, 191, 15);
        AL_FaceSetEye(task, 0, -1);
        Hands(task, true, true);
        // One budget covers both the wandering and the approach to a spot; finding a spot does not
        // renew it.
        b.budget = RandomIn(1800, 2200);
        // With no land areas listed the draw is skipped and the move target stays what it was.
        if (AreaIndex[kAreaLand].count > 0)
            AL_RandomPointInArea(&AreaIndex[kAreaLand], &Move(task)->targetPoint, AreaIndex[kAreaLand].count);
        b.step = 1;
        break;
    case 1: {
        Task* spot = Touching(task, kPlantingSpotAttribute);
        // Ability 6 widens the search a little: 1000 scaled points give a reach of 21 instead of
        // 20. The comparison is made on squares, which spares the root.
        const float reach = 20.0f + static_cast<float>(AL_GetAbilityPointsScaled(task, 6)) * 0.001f;
        if (spot && spot->entity && DistanceSquared(spot->entity->pos, task->entity->pos) < reach * reach) {
            // AL_BehaviorPlantSeed takes its spot from this target, so it has to be set before
            // that behaviour starts.
            ALW_SetTarget(task, spot);
            Sound(task, 0x601A);
            b.step = 2;
            break;
        }
        TurnToMoveTarget(task, 256);
        // Within 8 units of the random point (64 is the square), each frame has a 0.7 chance of
        // going back to the joy. That behaviour leads here again, and step 0 then draws a new
        // point.
        if (HorizontalDistanceSquared(Move(task)->targetPoint, task->entity->pos) < 64.0f && Chance(0.7f)) {
            AL_SetBehavior(task, AL_BehaviorSeedJoy, -1);
            return kBehaviorKeep;
        }
        break;
    }
    case 2:
        ALW_TurnToTarget(task, 640);
        if (ALW_TargetDistance(task) < 2.5f) {
            AL_SetBehavior(task, AL_BehaviorPlantSeed, -1);
            return kBehaviorKeep;
        }
        break;
    default:
        break;
    }
    if (--b.budget <= 0) return kBehaviorDone;
    Walk(task);
    return Holds(task) ? kBehaviorKeep : kBehaviorDone;
}

int AL_BehaviorPlantSeed(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    Task* seed = Held(task);
    // The seed has to stay in hand up to step 3, which deletes it. From step 4 on the hands are
    // rightly empty, so the test must not run there.
    if (b.step < 4 && !Holds(task)) return kBehaviorDone;
    switch (b.step) {
    case 0:
        AL_SetMotionBlend(task, 0, 15);
        AL_FaceSetEye(task, 4, -1);
        AL_IconSetEmotion(task, 1, 180);
        Hands(task, true, false);
        AL_FlagSecondColliShape(task);
        b.timerA = RandomIn(120, 240);
        b.step = 1;
        break;
    case 1:
        ALW_TurnToTarget(task, 256);
        if (--b.timerA > 0) break;
        // A creature without the planting knowledge stops before the shovel appears and keeps its
        // link to the seed.
        if (!AL_HasKnowledge(task, kKnowsPlanting)) {
            AL_IconSetEmotion(task, 5, 180);
            return kBehaviorDone;
        }
        AL_SetMotionBlend(task, 229, 15);
        AL_SetPartMotionDesc(task, &kShovel, kPropNode);
        b.timerA = RandomIn(180, 300);
        b.step = 2;
        break;
    case 2:
        if (--b.timerA > 0) break;
        AL_SetMotionBlend(task, 231, 15);
        b.step = 3;
        b.timerA = 0;
        b.timerB = 0;
        break;
    case 3: {
        // Timer B counts up from zero, so the digging sound first comes on the 35th frame and
        // repeats until the motion ends.
        if (++b.timerB % 35 == 0) Sound(task, 0x1023, 246);
        if (!MotionEnded(task)) break;
        const WorldEntity* mine = ALW_EntryOf(task);
        Task* spot = mine && mine->target ? mine->target->owner : nullptr;
        if (WorldEntity* s = ALW_EntryOf(spot); s && seed && seed->entity) {
            // The spot learns the seed's facing and kind through its entity and world entry. This
            // has to happen before ForgetSaveEntry below clears the entry the kind is read from; a
            // seed without an entry passes 0.
            spot->entity->rot.y = seed->entity->rot.y;
            s->notice = kSpotGetsSeed;
            const ItemSaveEntry* entry = SaveEntryOf(seed);
            s->spareA = entry ? entry->kind : 0;
        }
        ALW_ClearLink(task);
        // The spot was looked up before the link was cleared and is made the target again
        // afterwards, because the watering that follows turns toward the target.
        if (spot) ALW_SetTarget(task, spot);
        if (seed) {
            ForgetSaveEntry(seed);
            TaskSetDeleted(seed);
        }
        AL_SetMotionBlend(task, 232, 15);
        b.timerA = RandomIn(180, 360);
        b.step = 4;
        break;
    }
    case 4:
        // Timer A counts down here: a draw of 180 gives this sound at 175, 140, 105, 70 and 35,
        // and the one below three even chances, at 180, 120 and 60.
        if (b.timerA % 35 == 0) Sound(task, 0x1024, 246);
        if (b.timerA % 60 == 0 && Chance(0.5f)) Sound(task, 0x6085, 100);
        if (--b.timerA > 0) break;
        AL_SetMotionBlend(task, 234, 15);
        b.step = 5;
        break;
    case 5:
        // The creature already stands at the spot, so it goes straight to the watering without
        // AL_BehaviorGoWater.
        if (MotionHeld(task)) AL_SetBehavior(task, AL_BehaviorWater, -1);
        break;
    default:
        break;
    }
    return kBehaviorKeep;
}

int AL_BehaviorGoWater(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 100, 15);
        AL_FaceSetEye(task, 0, -1);
        AL_IconSetEmotion(task, 1, 300);
        b.budget = RandomIn(1800, 1920);
        b.step = 1;
    }
    // No target is chosen here; whoever sets this behaviour must have set one. Arrival is tested
    // before the budget, so a creature that gets there on its last frame still waters.
    ALW_TurnToTarget(task, 640);
    if (ALW_TargetDistance(task) < 4.0f) {
        AL_SetBehavior(task, AL_BehaviorWater, -1);
        return kBehaviorKeep;
    }
    Walk(task);
    return --b.budget <= 0 ? kBehaviorDone : kBehaviorKeep;
}

int AL_BehaviorWater(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    switch (b.step) {
    case 0:
        AL_SetMotionBlend(task, 1, 15);
        b.timerA = RandomIn(60, 120);
        AL_FlagSecondColliShape(task);
        b.step = 1;
        break;
    case 1:
        if (--b.timerA > 0) break;
        AL_SetMotionBlend(task, 13, 15);
        AL_IconSetEmotion(task, 1, 120);
        AL_FaceSetEye(task, 4, -1);
        Sound(task, 0x601A);
        b.timerA = RandomIn(60, 100);
        // Without the watering knowledge the behaviour ends before the can appears, but condition
        // 18 is raised all the same, as it is after a full watering.
        if (!AL_HasKnowledge(task, kKnowsWatering)) {
            RaiseCondition18(task);
            return kBehaviorDone;
        }
        b.step = 2;
        break;
    case 2:
        if (--b.timerA > 0) break;
        AL_SetMotionBlend(task, 100, 15);
        b.timerA = 150;
        b.step = 3;
        break;
    case 3:
        // A negative step moves the creature backwards while it keeps turning toward its target.
        // AL_BehaviorWaterDone later lays the watered field 4.0 in front of it, so this distance
        // matters.
        AL_StepForward(task, -0.015f);
        ALW_TurnToTarget(task, 512);
        if (--b.timerA > 0) break;
        AL_SetMotionBlend(task, 235, 15);
        AL_SetPartMotionDesc(task, &kWateringCan, kPropNode);
        b.timerA = RandomIn(240, 340);
        b.step = 4;
        break;
    case 4:
        if (--b.timerA > 0) break;
        AL_SetMotionBlend(task, 237, 15);
        b.step = 5;
        break;
    case 5:
        if (!MotionEnded(task)) break;
        RaiseCondition18(task);
        AL_SetBehavior(task, AL_BehaviorWaterDone, -1);
        break;
    default:
        break;
    }
    return kBehaviorKeep;
}

int AL_BehaviorWaterDone(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 219, 15);
        AL_FlagSecondColliShape(task);
        b.step = 1;
        return kBehaviorKeep;
    }
    if (!MotionHeld(task)) return kBehaviorKeep;
    // Motion 219 is played twice, and step 2 marks the second time. Each start returns at once, so
    // the held test is first made on the following call.
    if (b.step == 1) {
        AL_SetMotionBlend(task, 219, 15);
        b.step = 2;
        return kBehaviorKeep;
    }
    const int facing = task->entity->rot.y;
    // The point lies 4.0 ahead along the facing: at facing 0 the sine is 0 and the cosine 1, so
    // only z grows by 4.0. The behaviour ends right after, so one watering lays one field.
    const qzVector at = {task->entity->pos.x + 4.0f * qzSinAng(facing), task->entity->pos.y,
                         task->entity->pos.z + 4.0f * qzCosAng(facing)};
    AL_CreateField(kWateredAttribute, &at, 5.0f, 10);
    return kBehaviorDone;
}

int AL_CheckHat(Task* task) {
    const VobiBehavior current = AL_CurrentBehavior(task);
    // As with the seed, a reach that is already running is not started again. There is no ability
    // threshold here.
    if (current == AL_BehaviorSleep || current == AL_BehaviorEat || current == AL_BehaviorReachHat) return 0;
    Task* hat = Touching(task, kHatAttribute);
    if (!hat || !hat->entity || Busy(hat)) return 0;
    Move(task)->targetPoint = hat->entity->pos;
    AL_SetBehavior(task, AL_BehaviorReachHat, -1);
    return 1;
}

int AL_BehaviorReachHat(Task* task) {
    const int r = Reach(task, kHatAttribute, 182);
    if (r == 1) {
        const VobiRecord* rec = Record(task);
        // A zero hat byte means nothing is worn. A creature that lacks the hat bit or already
        // wears a hat throws the new one away.
        const bool wears = AnimalHatBit(task) && rec && rec->bytes[vobi::kHat] == 0;
        AL_SetBehavior(task, AL_BehaviorLookAtHat, -1);
        // Queued after AL_BehaviorLookAtHat is set, so it starts when the look is over.
        AL_AddBehavior(task, wears ? AL_BehaviorPutOnHat : AL_BehaviorThrowHat);
    }
    return r < 0 ? kBehaviorDone : kBehaviorKeep;
}

int AL_BehaviorLookAtHat(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 190, 35);
        AL_IconSetEmotion(task, 3, 120);
        Sound(task, 0x601C);
        b.timerA = RandomIn(120, 180);
        b.step = 1;
    }
    // The queued behaviour still follows when the hat is lost here; it makes the same test itself
    // and ends.
    if (!Holds(task)) return kBehaviorDone;
    return --b.timerA <= 0 ? kBehaviorDone : kBehaviorKeep;
}

int AL_BehaviorPutOnHat(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 199, 35);
        AL_IconSetEmotion(task, 1, 120);
        b.step = 1;
    }
    // Also the way out after success: step 2 has no branch of its own, and with the hat deleted
    // and the link cleared this test ends the behaviour.
    if (!Holds(task)) return kBehaviorDone;
    if (b.step == 1 && MotionHeld(task)) {
        Task* hat = Held(task);
        if (VobiRecord* r = Record(task); r && hat) {
            const ItemSaveEntry* entry = SaveEntryOf(hat);
            // The kind is read before ForgetSaveEntry clears it, and is narrowed to one byte. A
            // hat without a save entry stores 0, the same as wearing none.
            r->bytes[vobi::kHat] = static_cast<std::uint8_t>(entry ? entry->kind : 0);
            ForgetSaveEntry(hat);
            ALW_ClearLink(task);
            TaskSetDeleted(hat);
            AL_SetMotionBlend(task, 200, 35);
            b.step = 2;
        }
    }
    return kBehaviorKeep;
}

int AL_BehaviorThrowHat(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 201, 35);
        b.step = 1;
    }
    if (!Holds(task)) return kBehaviorDone;
    if (!MotionEnded(task)) return kBehaviorKeep;
    if (Task* hat = Held(task)) {
        if (auto* m = static_cast<MoveWork*>(hat->work2)) {
            // 29127 is about 160 degrees, so the hat flies backwards, 20 degrees off the
            // creature's back. The mask wraps the sum into one circle: a facing of 40000 gives
            // 69127, which becomes 3591.
            const int a = (task->entity->rot.y + 29127) & 0xFFFF;
            m->velocity = {qzSinAng(a) * 0.3f, 0.7f, qzCosAng(a) * 0.3f};
        }
    }
    // Cleared last, because Held finds the hat through this link. A hat without move work is
    // simply let go.
    ALW_ClearLink(task);
    return kBehaviorDone;
}
