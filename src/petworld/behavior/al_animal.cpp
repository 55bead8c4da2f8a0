// Small animals taken in and imitated. Reaching turns the creature to the
// animal; taking holds it through two motions, then throws it off with the
// record changed; the imitations replay what each kind does, most of them
// from one table row (a motion, how long, how it moves).
#include "src/petworld/behavior/al_animal.h"

#include "platform/crt/crt_rand.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_pattern.h"
#include "src/petworld/behavior/al_approach.h"
#include "src/petworld/behavior/al_behavior_kit.h"
#include "src/petworld/behavior/al_body_parts.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_shape.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_field.h"
#include "src/player/pl_command.h"
#include "src/world/move.h"

#include <cmath>
#include <initializer_list>

using namespace albehavior;

namespace {

constexpr int kKindByte214 = 214;
constexpr int kSwirlFrames = 80;
constexpr int kSeenTrees = 3;

// An object without a world entry counts as not busy.
bool Busy(const Task* object) {
    const WorldEntity* e = ALW_EntryOf(object);
    return e && (e->linkBits & kAlwHeldThisFrame);
}

bool IsChild(Task* task) {
    const VobiRecord* r = Record(task);
    return r && r->bytes[vobi::kType] == 2;
}

// The animal's kind from its saved entry; -1 without one.
int KindOf(const Task* animal) {
    const WorldEntity* e = ALW_EntryOf(animal);
    const auto* entry = e ? static_cast<const ItemSaveEntry*>(e->data) : nullptr;
    return entry ? entry->kind : -1;
}

void Sparkle(const qzVector& at, const qzVector& velocity) { EffSpawnSparkle(&at, &velocity, 0.3f); }

// Forty sparkles on a ring around the creature.
void SparkleRing(Task* task) {
    const qzVector& p = task->entity->pos;
    // 1638 is a fortieth of a turn rounded down. The 41st angle would be 65520, just past the
    // limit, so no sparkle doubles the first one.
    for (int a = 0; a <= 65519; a += 1638) {
        // All of them start on the creature's own axis, at slightly different heights; the ring
        // comes from their outward velocities.
        const qzVector at = {p.x, p.y + 0.5f + 0.3f * U(), p.z};
        const qzVector v = {qzSinAng(a) * 0.5f, 0.2f + 0.5f * U(), qzCosAng(a) * 0.5f};
        Sparkle(at, v);
    }
}

// Throws the animal up and straight away from the creature. With dx 3 and dz 4 the distance is 5
// and the sideways velocity 0.24 and 0.32. At distance 0 it goes straight up, which avoids a
// division by zero.
void ThrowOff(Task* task, Task* animal) {
    auto* m = static_cast<MoveWork*>(animal->work2);
    if (!m || !animal->entity) return;
    const float dx = animal->entity->pos.x - task->entity->pos.x;
    const float dz = animal->entity->pos.z - task->entity->pos.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    m->velocity = {d > 0.0f ? 0.4f * dx / d : 0.0f, 0.85f, d > 0.0f ? 0.4f * dz / d : 0.0f};
}

void Axis(Task* task, bool a, float c) {
    if (a) AL_AddAxisA(task, c);
    else AL_AddAxisB(task, c);
    // Changing an axis alone does not ask for a new shape; this flag does, so axis changes here
    // should go through this helper.
    if (VobiWork* w = Work(task)) w->shape.modelState |= kShapeMorphWanted;
}

// The form axes move toward the animal's family.
void ShiftAxes(Task* task, int kind) {
    // A child shifts twice as far as other creatures. Kinds 12 to 20 pick one of the four
    // directions with equal chance, which is why `u` is drawn once and compared in quarters. Kinds
    // 21 to 24 have a fixed direction at half strength: 22 moves axis A of a grown creature by
    // -0.025.
    const float c = IsChild(task) ? 0.1f : 0.05f;
    if (kind <= 2) Axis(task, false, -c);
    else if (kind <= 5) Axis(task, true, -c);
    else if (kind <= 8) Axis(task, true, c);
    else if (kind <= 11) Axis(task, false, c);
    else if (kind <= 20) {
        const float u = U();
        if (u < 0.25f) Axis(task, true, c);
        else if (u < 0.5f) Axis(task, true, -c);
        else if (u < 0.75f) Axis(task, false, c);
        else Axis(task, false, -c);
    } else if (kind == 21) Axis(task, false, -c / 2.0f);
    else if (kind == 22) Axis(task, true, -c / 2.0f);
    else if (kind == 23) Axis(task, true, c / 2.0f);
    else if (kind == 24) Axis(task, false, c / 2.0f);
}

// Goes through the slots one by one. Where the animal has a part for the slot, the creature takes
// it half the time; where it has none, the creature loses what it wears there one time in five.
void BodyParts(Task* task, VobiRecord* r, int kind) {
    const bool child = IsChild(task);
    for (int s = 0; s < kBodyPartSlotCount; ++s) {
        if (AL_PartTexture(child, kind, AL_PartSlots[s].texture[0])) {
            if (Chance(0.5f)) AL_SetBodyPart(task, s, kind);
        } else if (Chance(0.2f)) {
            AL_SetBodyPart(task, s, -1);
            // Byte 214 goes with the part in slot 4, except for kind 17, the kind that
            // AL_TakeInAnimal sets it for.
            if (s == 4 && kind != 17) r->bytes[kKindByte214] = 0;
        }
    }
    // Read after the loop, so a clash is found whether the parts are new or were worn before: part
    // 13 or 18 in slot 3 does not go together with a part in slot 1, and slot 1 gives way.
    const int slot1 = r->bytes[vobi::kPartSlots + 1];
    const int slot3 = r->bytes[vobi::kPartSlots + 3];
    if ((slot3 == 13 || slot3 == 18) && slot1 != kNoBodyPart) AL_SetBodyPart(task, 1, -1);
}

// --- The imitations ---

enum class Lasts { Frames, Ends, Held };

// `lasts` decides what `lo` and `hi` measure: frames for Frames, ends of the motion for Ends,
// nothing for Held, which stops when the motion is held.
struct ImitationRow {
    int motion;
    Lasts lasts;
    int lo, hi;
    float move;      // along the facing (turned by `turn`) each frame
    int turn;
    int sound;       // 0 none
};

// Kinds 0, 1, 3, 4, 6, 9, 14, 19, 20.
constexpr ImitationRow kRow0 = {113, Lasts::Ends, 120, 180, 0.15f, 0, 0};
// The quarter turn makes this one move sideways to its facing.
constexpr ImitationRow kRow1 = {321, Lasts::Frames, 500, 800, 0.05f, -0x4000, 0};
constexpr ImitationRow kRow3 = {309, Lasts::Ends, 4, 7, 0.0f, 0, 0};
constexpr ImitationRow kRow4 = {280, Lasts::Ends, 2, 4, 0.0f, 0, 0};
constexpr ImitationRow kRow6 = {301, Lasts::Frames, 120, 240, 0.05f, 0, 0};
constexpr ImitationRow kRow9 = {58, Lasts::Frames, 600, 900, 0.0f, 0, 0};
constexpr ImitationRow kRow14 = {575, Lasts::Frames, 400, 600, 0.0f, 0, 0x6084};
constexpr ImitationRow kRow19 = {303, Lasts::Held, 0, 0, 0.0f, 0, 0};
constexpr ImitationRow kRow20 = {391, Lasts::Frames, 300, 500, 0.0f, 0, 0};

void MoveAlong(Task* task, float d, int turn) {
    EntityData* e = task->entity;
    // The mask wraps negative sums too: yaw 0x1000 with a turn of -0x4000 gives 0xD000.
    const int a = (e->rot.y + turn) & 0xFFFF;
    e->pos.x += qzSinAng(a) * d;
    e->pos.z += qzCosAng(a) * d;
}

// Must be entered with step 0. The setup call already moves and counts, so a Frames timer of 120
// ends on the 120th call. `motion` is read only in that first call.
int Imitate(Task* task, const ImitationRow& row, int motion) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotion(task, motion);
        if (row.sound) Sound(task, row.sound);
        b.timerA = row.lasts == Lasts::Held ? 0 : RandomIn(row.lo, row.hi);
        b.step = 1;
    }
    if (row.move != 0.0f) MoveAlong(task, row.move, row.turn);
    switch (row.lasts) {
    case Lasts::Frames: return --b.timerA <= 0 ? kBehaviorDone : kBehaviorKeep;
    // The timer goes down only on calls where the motion has ended, because && stops before the
    // decrement otherwise.
    case Lasts::Ends: return MotionEnded(task) && --b.timerA <= 0 ? kBehaviorDone : kBehaviorKeep;
    case Lasts::Held: return MotionHeld(task) ? kBehaviorDone : kBehaviorKeep;
    }
    return kBehaviorKeep;
}

int Imitate(Task* task, const ImitationRow& row) { return Imitate(task, row, row.motion); }

// Kind 7's last part: motion 288 at the tree.
int ImitateAtTree(Task* task) { return Imitate(task, {288, Lasts::Frames, 300, 500, 0.0f, 0, 0}); }
// Kind 11's part after sitting down.
int ImitateSitting(Task* task) { return Imitate(task, {310, Lasts::Ends, 4, 7, 0.0f, 0, 0}); }

// Indexed by kind, so the order matters. The null kinds 2, 10, 15, 16 and 17 can still be taken in
// and recorded, but AL_BeginAnimalImitation passes over them.
constexpr AnimalImitation kImitations[kAnimalKinds] = {
    AL_BehaviorImitate0,  AL_BehaviorImitate1,  nullptr,              AL_BehaviorImitate3,  AL_BehaviorImitate4,
    AL_BehaviorImitate5,  AL_BehaviorImitate6,  AL_BehaviorImitate7,  AL_BehaviorImitate8,  AL_BehaviorImitate9,
    nullptr,              AL_BehaviorImitate11, AL_BehaviorImitate12, AL_BehaviorImitate13, AL_BehaviorImitate14,
    nullptr,              nullptr,              nullptr,              AL_BehaviorImitate18, AL_BehaviorImitate19,
    AL_BehaviorImitate20,
};

void Rows() { AL_Interrupts.ordinary[kCheckAnimalRow] = AL_CheckAnimal; }
// Exists for its initialiser, which hands Rows over during static initialisation; the value itself
// is not read here.
const int registered = AL_RegisterBehaviorRows(Rows);

} // namespace

AnimalImitation AL_AnimalImitation(int kind) {
    return kind >= 0 && kind < kAnimalKinds ? kImitations[kind] : nullptr;
}

// Returns 1 when it has set the reach behaviour. Reaching and taking are excluded first, since the
// animal is still being touched then and the behaviour would start over.
int AL_CheckAnimal(Task* task) {
    const VobiBehavior current = AL_CurrentBehavior(task);
    if (current == AL_BehaviorTakeAnimal || current == AL_BehaviorReachAnimal) return 0;
    Task* animal = Touching(task, kAnimalAttribute);
    if (!animal || !animal->entity || Busy(animal)) return 0;
    // The place is noted once. AL_BehaviorReachAnimal does not update it, so the creature turns to
    // where the animal was when noticed.
    Move(task)->targetPoint = animal->entity->pos;
    AL_SetBehavior(task, AL_BehaviorReachAnimal, -1);
    return 1;
}

int AL_BehaviorReachAnimal(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 202, 15);
        b.step = 1;
    }
    // Goes on turning until the result is below 1820, about 10 degrees at 65536 units a turn.
    if (MoveTurnToTarget(task, 1536) >= 1820) return kBehaviorKeep;
    // Looked up afresh, as the animal may have left or been picked up during the turn; the
    // behaviour then just ends.
    Task* animal = Touching(task, kAnimalAttribute);
    if (!animal || Busy(animal)) return kBehaviorDone;
    if (PlayerEntities[0]) PlayerDropHeldObject(0, PlayerEntities[0]);
    AL_HoldObject(task, animal);
    AL_SetBehavior(task, AL_BehaviorTakeAnimal, -1);
    // The next behaviour is already set at this point, so the result is keep and not done.
    // AL_BehaviorImitate7 and AL_BehaviorImitate11 hand over in the same way.
    return kBehaviorKeep;
}

void AL_TakeInAnimal(Task* task, int kind) {
    VobiRecord* r = Record(task);
    if (!r) return;
    // The range check keeps the shift and the part lookup valid. A kind from kAnimalKinds up skips
    // both but still affects mood, axes and abilities.
    if (kind >= 0 && kind < kAnimalKinds) {
        // One bit per kind, so kind 5 sets 0x20 and taking the same kind again leaves the mask as
        // it is.
        vobi::Set<std::uint32_t>(r, kAnimalBitsRecord, vobi::Get<std::uint32_t>(r, kAnimalBitsRecord) | 1u << kind);
        BodyParts(task, r, kind);
    }
    // Kind 15 gives icon style 1 half the time, and only to types below 20. Any other kind puts
    // the style back to 0 one time in five.
    if (kind != 15) {
        if (Chance(0.2f)) r->bytes[vobi::kIconStyle] = 0;
    } else if (Chance(0.5f) && r->bytes[vobi::kType] < 20) {
        r->bytes[vobi::kIconStyle] = 1;
    }
    if (kind == 17 && Chance(0.5f)) r->bytes[kKindByte214] = 1;
    AL_ChangeMood(task, 1, IsChild(task) ? 0.025f : 0.01f);
    ShiftAxes(task, kind);
    AL_AddAnimalAbilities(task, kind, 2, 0);
}

// Step 0 starts the first motion and the effects, step 1 carries the animal until that motion ends
// and then takes it in, and step 2 waits for the closing motion to be held.
int AL_BehaviorTakeAnimal(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    switch (b.step) {
    case 0:
        AL_SetMotion(task, 203);
        Sound(task, 0x1004, 0);
        if (Task* swirl = TaskCreateChild(kTaskEntity, AL_SparkleSwirl, task)) swirl->entity->counter = 0;
        AL_BalloonOpen(task);
        b.step = 1;
        break;
    case 1: {
        // Runs on every call of this step to keep the animal in place. If it fails, the behaviour
        // ends with the record unchanged.
        if (!AL_PlaceHeldObject(task)) return kBehaviorDone;
        if (!MotionEnded(task)) break;
        AL_SetMotion(task, 204);
        Sound(task, 0x1005);
        // Set before the partner is looked up, so that with no animal there the closing motion
        // still plays out and the behaviour can end.
        b.step = 2;
        SparkleRing(task);
        const WorldEntity* partner = ALW_GetMutualPartner(task);
        Task* animal = partner ? partner->owner : nullptr;
        if (!animal) break;
        AL_MinimalMarkTaken(animal);
        ThrowOff(task, animal);
        AL_TakeInAnimal(task, KindOf(animal));
        AL_BalloonRefresh(task);
        // Cleared last and on both sides, after the throw and the record change have used the
        // animal.
        ALW_ClearLink(task);
        ALW_ClearLink(animal);
        break;
    }
    case 2:
        if (MotionHeld(task)) return kBehaviorDone;
        break;
    default:
        break;
    }
    return kBehaviorKeep;
}

// Here rot.x holds the angle and scale.y the height of the swirl, not a rotation and a size.
// Nothing is drawn or counted while the owner has no entity.
void AL_SparkleSwirl(Task* swirl) {
    EntityData* e = swirl->entity;
    Task* owner = swirl->parent;
    if (!e || !owner || !owner->entity) return;
    const int a = e->rot.x;
    const float h = e->scale.y;
    const qzVector& p = owner->entity->pos;
    const qzVector still = {0.0f, 0.0f, 0.0f};
    // The angles a and -a give two sparkles mirrored in x that circle in opposite directions.
    for (int sign : {1, -1}) {
        const int angle = (sign * a) & 0xFFFF;
        Sparkle({p.x + 2.3f * qzSinAng(angle), p.y + h, p.z + 2.3f * qzCosAng(angle)}, still);
    }
    // 5461 is a twelfth of a turn, so a round takes 12 frames. Over 80 frames the swirl makes more
    // than six rounds and climbs 4.8.
    e->rot.x = (a + 5461) & 0xFFFF;
    e->scale.y = h + 0.06f;
    if (++e->counter >= kSwirlFrames) TaskDelete(swirl);
}

// Returns 0 and leaves the behaviour alone if no recorded kind has an imitation.
int AL_BeginAnimalImitation(Task* task) {
    const VobiRecord* r = Record(task);
    if (!r) return 0;
    const std::uint32_t bits = vobi::Get<std::uint32_t>(r, kAnimalBitsRecord);
    AnimalImitation found[kAnimalKinds];
    int n = 0;
    for (int k = 0; k < kAnimalKinds; ++k)
        if ((bits >> k & 1u) && kImitations[k]) found[n++] = kImitations[k];
    if (n == 0) return 0;
    // Taking 0.0001 off keeps the index below n even for a draw of exactly 1: with n = 3, 2.9999
    // becomes 2.
    AL_SetBehavior(task, found[static_cast<int>(U() * (static_cast<float>(n) - 0.0001f))], -1);
    return 1;
}

int AL_BehaviorImitate0(Task* task) { return Imitate(task, kRow0); }
int AL_BehaviorImitate1(Task* task) { return Imitate(task, kRow1); }
int AL_BehaviorImitate3(Task* task) { return Imitate(task, kRow3); }
int AL_BehaviorImitate4(Task* task) { return Imitate(task, kRow4); }
int AL_BehaviorImitate6(Task* task) { return Imitate(task, kRow6); }
int AL_BehaviorImitate9(Task* task) {
    const VobiBehaviorBlock& b = Block(task);
    // The step test comes first, so the random choice between 60 and 58 is made only on the call
    // that sets the motion.
    return Imitate(task, kRow9, b.step == 0 && Chance(0.5f) ? 60 : 58);
}
int AL_BehaviorImitate14(Task* task) { return Imitate(task, kRow14); }
int AL_BehaviorImitate19(Task* task) { return Imitate(task, kRow19); }
int AL_BehaviorImitate20(Task* task) { return Imitate(task, kRow20); }

int AL_BehaviorImitate5(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    SetMotionSpeed(task, 1.5f);
    switch (b.step) {
    case 0:
        AL_SetMotion(task, 318);
        b.step = 1;
        break;
    case 1:
    // Steps 1 and 2 share this code: the end of 318 leads to 319, the end of 319 to 320.
    case 2:
        if (MotionEnded(task)) {
            AL_SetMotion(task, b.step == 1 ? 319 : 320);
            ++b.step;
        }
        break;
    // Movement starts only with motion 320 and carries on through 129. A timer of 150 in step 4
    // covers 45 units.
    case 3:
        MoveAlong(task, 0.3f, 0);
        if (MotionEnded(task)) {
            AL_SetMotion(task, 129);
            b.timerA = RandomIn(120, 180);
            b.step = 4;
        }
        break;
    case 4:
        MoveAlong(task, 0.3f, 0);
        if (--b.timerA <= 0) return kBehaviorDone;
        break;
    default:
        break;
    }
    return kBehaviorKeep;
}

int AL_BehaviorImitate7(Task* task) {
    VobiWork* w = Work(task);
    const VobiMemoryList& seen = w->memory[kSeenTrees];
    // `nearest` is checked for being negative before it serves as an index below. Three times in
    // ten the imitation is given up even with a tree close by.
    if (!Chance(0.7f) || seen.nearest < 0 || seen.nearestDistance >= 40.0f) return kBehaviorDone;
    Task* tree = seen.entries[seen.nearest].task;
    const WorldEntity* e = ALW_EntryOf(tree);
    if (!e || (e->value != 3 && e->value != 5)) return kBehaviorDone;
    ALW_SetTarget(task, tree);
    // The walk replaces this behaviour; the turn and the imitation are added after it, so they
    // have to be queued in this order.
    AL_SetBehavior(task, AL_BehaviorWalkToPartner, -1);
    AL_AddBehavior(task, AL_BehaviorTurnToPartner);
    AL_AddBehavior(task, ImitateAtTree);
    return kBehaviorKeep;
}

int AL_BehaviorImitate8(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    switch (b.step) {
    case 0:
        AL_SetMotion(task, 282);
        b.timerA = RandomIn(120, 220);
        b.step = 1;
        break;
    case 1:
        if (--b.timerA > 0) break;
        // After each wait it stops with chance 0.4, plays motion 284 with 0.24 and waits again
        // with 0.36. Step 2 also leads back to waiting, so there are 2.5 waits on average.
        if (Chance(0.4f)) return kBehaviorDone;
        if (Chance(0.4f)) {
            AL_SetMotion(task, 284);
            Sound(task, 0x6087);
            b.step = 2;
        } else {
            AL_SetMotion(task, 282);
            b.timerA = RandomIn(160, 280);
        }
        break;
    case 2:
        if (MotionHeld(task)) {
            AL_SetMotion(task, 282);
            b.timerA = RandomIn(160, 280);
            b.step = 1;
        }
        break;
    default:
        break;
    }
    return kBehaviorKeep;
}

int AL_BehaviorImitate11(Task* task) {
    AL_SetBehavior(task, AL_BehaviorSitDown, -1);
    AL_AddBehavior(task, ImitateSitting);
    return kBehaviorKeep;
}

int AL_BehaviorImitate12(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    switch (b.step) {
    case 0:
        AL_SetMotion(task, 1);
        b.timerA = RandomIn(120, 240);
        b.step = 1;
        break;
    case 1: {
        if (--b.timerA > 0) break;
        Sound(task, 0x1013, 0);
        // Half a turn from the facing: at yaw 0 the dust appears 3 units toward negative z.
        const int back = (task->entity->rot.y + 0x8000) & 0xFFFF;
        const qzVector at = {task->entity->pos.x + 3.0f * qzSinAng(back), task->entity->pos.y + 0.2f,
                             task->entity->pos.z + 3.0f * qzCosAng(back)};
        EffSpawnDustRandomDir(&at, 1.0f, 0.2f, 1.0f);
        AL_CreateOwnField(60, &at, task, 151, 5.0f, &Work(task)->ownField);
        // The same timer serves the wait before the dust and the one after it.
        b.timerA = RandomIn(120, 240);
        b.step = 2;
        break;
    }
    case 2:
        if (--b.timerA <= 0) return kBehaviorDone;
        break;
    default:
        break;
    }
    return kBehaviorKeep;
}

int AL_BehaviorImitate13(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    switch (b.step) {
    case 0:
        AL_SetMotion(task, 306);
        b.step = 1;
        break;
    case 1:
        if (MotionEnded(task)) {
            b.timerA = RandomIn(4, 7);
            b.step = 2;
        }
        break;
    // No new motion is set for this step, so the timer counts further ends of motion 306 while the
    // creature creeps forward 0.1 a frame.
    case 2:
        MoveAlong(task, 0.1f, 0);
        if (MotionEnded(task) && --b.timerA <= 0) return kBehaviorDone;
        break;
    default:
        break;
    }
    return kBehaviorKeep;
}

int AL_BehaviorImitate18(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotion(task, 285);
        b.timerB = 0;
        b.step = 1;
        // Returns at once, so timerB counts from the next call. The flame starts on the 22nd of
        // those and is spawned on each call until the motion is held.
        return kBehaviorKeep;
    }
    if (++b.timerB >= 22) {
        // Mouth place and direction are read anew on each call, so the flame follows the head as
        // the motion moves it.
        const VobiShape& s = Work(task)->shape;
        const qzVector v = {s.mouthDir.x * 0.5f, s.mouthDir.y * 0.5f, s.mouthDir.z * 0.5f};
        EffSpawnFlame(&s.mouth, &v, 0.25f);
    }
    return MotionHeld(task) ? kBehaviorDone : kBehaviorKeep;
}
