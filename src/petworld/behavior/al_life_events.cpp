// Evolution, death and rebirth, mating, hatching. The steps of evolution and
// death move on in the frame a counter exceeds the step's time; the cocoon
// task does the showing. Both change the creature's record (and the garden's
// flag word) in memory only: the garden file is written by the pet world's
// own save when the player leaves, whole or not at all.
#include "src/petworld/behavior/al_life_events.h"

#include "src/collision/c_colli.h"
#include "src/core/adx_task.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/petworld/behavior/al_behavior_kit.h"
#include "src/petworld/behavior/al_cocoon.h"
#include "src/petworld/behavior/al_garden_candidates.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_genes.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_shape.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/kit/pet_object_helpers.h"
#include "src/petworld/objects/al_egg.h"
#include "src/petworld/objects/al_egg_task.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_field.h"
#include "src/save/save_record.h"
#include "src/world/move.h"

#include <cmath>
#include <initializer_list>

using namespace albehavior;

namespace {

// Runs a creature's turning points as step machines: a behaviour is called once a frame, moves the
// step in its behaviour block and answers keep or done. Evolution and death share one timetable of
// hold, wrap and open around the cocoon task, and the record is changed while the cocoon is
// closed. Mating is two such machines in two tasks, which meet through the caller's collision
// field, then a link between their world entities, and keep in step by notices. The answering side
// lays the egg. The newborn motions at the end enter the egg's table at static initialisation.
constexpr std::uint32_t kHeroGardenFlag = 0x10;
constexpr std::uint32_t kDarkGardenFlag = 0x40;
// The low 21 bits set, 0x1FFFFF. The record's word is masked with it before the comparison, so
// higher bits in that word do not matter.
constexpr int kAllAnimals = (1 << 21) - 1;

// One frame of a timed step: true (and the counter restarted) in the frame
// the counter exceeds the step's time.
bool StepDue(VobiBehaviorBlock& b, int frames) {
    // The counter goes up before the test, so a step of 200 frames answers false 200 times and
    // true on the 201st call.
    if (++b.timerA <= frames) return false;
    b.timerA = 0;
    return true;
}

// Clears the counter for steps that did not go through StepDue, such as the first step of
// evolution and death; the following StepDue must count from zero.
void Next(VobiBehaviorBlock& b) {
    ++b.step;
    b.timerA = 0;
}

void BornJingle(int type) {
    // This range has to be tested first, because 21 and 22 would also pass the remainder tests
    // below. After it, 6, 9, 12, 15 and 18 take the second jingle and 7, 10, 13, 16 and 19 the
    // third. Types such as 5, 8 or 11 stay silent.
    if (type >= 20 && type <= 22) JinglePlay("vobi_g_born_c.adx");
    else if (type >= 6 && type <= 21 && (type - 6) % 3 == 0) JinglePlay("vobi_g_born_h.adx");
    else if (type >= 7 && type <= 22 && (type - 7) % 3 == 0) JinglePlay("vobi_g_born_d.adx");
}

// The notice a partner left (1: go on), read once.
int Notice(Task* task) { return ALW_TakeNotice(task); }

// The link can be gone in a later frame, so the dance steps ask again instead of keeping the
// pointer.
Task* Partner(Task* task) {
    const WorldEntity* e = ALW_EntryOf(task);
    return e && e->partner ? e->partner->owner : nullptr;
}

bool PartnerIsCreature(Task* task) {
    const WorldEntity* e = ALW_EntryOf(task);
    return e && e->partner && e->partner->kind == kAlwCreature && e->partner->owner;
}

// The other task touches the creature this frame (one of the hits the
// collision pass left on it).
bool Touches(const Task* task, const Task* other) {
    const CollisionInfo* c = task->entity ? task->entity->colli : nullptr;
    if (!c || !other) return false;
    for (const CollisionHitRecord& h : c->hits) {
        // A hit whose other shape is 0xFF ends the list; the records behind it are not this
        // frame's hits.
        if (h.otherShape == 0xFF) break;
        if (h.other == other) return true;
    }
    return false;
}

// Gives a reference into the move work, so assigning to it sets the point that TurnToTarget steers
// by. Both mating behaviours store the other's position there once; it does not follow a partner
// who moves on.
qzVector& Target(Task* task) { return Move(task)->targetPoint; }

int TurnToTarget(Task* task, int rate) {
    const qzVector& t = Target(task);
    const qzVector& p = task->entity->pos;
    // Radians become a 16-bit angle, where 65536 is a full turn and 65536 / 2 pi is 10430.378.
    // Heading 0 looks along +z. A target due +x gives about 0x4000, and one due -x gives about
    // -0x4000, which the mask turns into 0xC000.
    const int heading = static_cast<int>(std::atan2(t.x - p.x, t.z - p.z) * 10430.378f) & 0xFFFF;
    return TurnFacingTo(task, heading, rate);
}

// The hop back of the dance's end.
void HopBack(Task* task) {
    MoveWork* m = Move(task);
    if (!m) return;
    const int facing = task->entity->rot.y;
    // Subtracting the facing pushes the creature backwards. The hop is added to the velocity it
    // already has rather than replacing it.
    m->velocity.x -= 0.25f * qzSinAng(facing);
    m->velocity.z -= 0.25f * qzCosAng(facing);
    m->velocity.y += 0.8f;
}

// The dance's last part: motion ends counted up to the repeats.
int CountEnds(Task* task, VobiBehaviorBlock& b) {
    // The second half runs only in a frame where the motion ended, so timerB counts ends and not
    // frames. With 3 in scratch the third end finishes the behaviour.
    if (MotionEnded(task) && ++b.timerB >= static_cast<std::int32_t>(b.scratch)) return kBehaviorDone;
    return kBehaviorKeep;
}

// Needs the link to the partner still standing, since both parents' genes go into the egg. Without
// a partner, or when no record can be allocated, the dance goes on and leaves no egg.
void BreedEgg(Task* task) {
    Task* partner = Partner(task);
    if (!partner) return;
    std::uint8_t genes[164];
    AL_BreedGenes(task, partner, genes);
    VobiRecord* record = AL_AllocVobiRecord();
    if (!record) return;
    const int facing = task->entity->rot.y;
    // Two units in front of the creature along its facing, at its own height.
    const qzVector at = {task->entity->pos.x + 2.0f * qzSinAng(facing), task->entity->pos.y,
                         task->entity->pos.z + 2.0f * qzCosAng(facing)};
    AL_CreateEgg(genes, record, 0, &at, kEggAppearing);
}

} // namespace

// Death asks this twice, first for the cocoon's kind and again when the wrap is over; the second
// answer picks the branch. A creature without a record is not due.
int AL_IsRebirthDue(Task* task) {
    const VobiRecord* r = Record(task);
    if (!r) return 0;
    return vobi::Get<std::int16_t>(r, vobi::kMood) > 50 && Condition(task, 15) < 700 ? 1 : 0;
}

int AL_ChooseAdultType(Task* task) {
    VobiRecord* r = Record(task);
    if (!r) return 0;
    const float a = vobi::Get<float>(r, vobi::kAxisA);
    const float b = vobi::Get<float>(r, vobi::kAxisB);
    int type;
    // Both axes must lie strictly inside the middle square; a value of exactly 0.5 already goes to
    // the diagonals below. In the middle the type is 5, or 20 when every animal bit is set, mood
    // is above 80 and there were at least two rebirths.
    if (a > -0.5f && a < 0.5f && b > -0.5f && b < 0.5f) {
        const bool allAnimals = (vobi::Get<std::uint32_t>(r, kAnimalBitsOffset) & kAllAnimals) == kAllAnimals;
        const bool special = allAnimals && vobi::Get<std::int16_t>(r, vobi::kMood) > 80 &&
                             vobi::Get<std::uint16_t>(r, kRebirthCountOffset) > 1;
        type = special ? 20 : 5;
    } else if (a < b) {
        // The lines a = b and a = -b cut the plane outside the middle into four. As (a, b), (-0.2,
        // 0.9) gives 11, (-0.9, 0.2) gives 14, (0.9, 0.2) gives 17 and (0.2, -0.9) gives 8. A tie
        // of a and b falls to the last branch.
        type = b > -a ? 11 : 14;
    } else {
        type = b > -a ? 17 : 8;
    }
    const float c = vobi::Get<float>(r, vobi::kAlignment);
    if (c >= 0.5f || c <= -0.5f) {
        GardenSaveBlock* block = AL_GetGardenBlock();
        const std::uint32_t mine = c > 0.0f ? kHeroGardenFlag : kDarkGardenFlag;
        const std::uint32_t other = c > 0.0f ? kDarkGardenFlag : kHeroGardenFlag;
        block->flags |= mine;
        // The garden's flag word remembers earlier evolutions, so the achievement comes with the
        // one that completes the pair, whichever side came first.
        if (block->flags & other) GameAchievementUnlock(7, AchievementControllerWord());
        JinglePlay(c > 0.0f ? "vobi_g_born_h2.adx" : "vobi_g_born_d2.adx");
        type += c > 0.0f ? 1 : 2;
    }
    // The axes and growth start over for the adult, which is possible only now that the type has
    // been worked out from them. Alignment is left as it is.
    vobi::Set<float>(r, vobi::kGrowth, 0.0f);
    vobi::Set<float>(r, vobi::kAxisA, 0.0f);
    vobi::Set<float>(r, vobi::kAxisB, 0.0f);
    r->bytes[vobi::kType] = static_cast<std::uint8_t>(type);
    AL_GradeUpByForm(r, AL_RecordGenes(r));
    return type;
}

// The egg takes over the same record, with the count raised and the record reset first. No genes
// are passed, in contrast to a bred egg. The creature leaves the entity registry before the egg is
// made, but its task lives on until the cocoon has opened.
void AL_Rebirth(Task* task) {
    VobiWork* w = Work(task);
    VobiRecord* r = w ? w->record : nullptr;
    if (!r) return;
    vobi::Set<std::uint16_t>(r, kRebirthCountOffset,
                             static_cast<std::uint16_t>(vobi::Get<std::uint16_t>(r, kRebirthCountOffset) + 1));
    AL_RebirthRecord(r, AL_RecordGenes(r));
    ALW_UnregisterEntity(task);
    // A creature living in its own copy of the record (away from its garden
    // slot) frees that copy when its task ends: the egg gets a copy of its
    // own then, or it would live on in freed memory.
    AL_CreateEgg(nullptr, r, w->recordOwned ? 1 : 0, &task->entity->pos, kEggReborn);
}

// From the first frame it takes 3,905 more: 201 hold, 1,801 wrapped, 901 opening, 901 fading and
// 101 to finish. The collision changes of step 0 are undone in step 5, so whatever ends this
// behaviour earlier must see to them.
int AL_BehaviorEvolve(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    switch (b.step) {
    case 0:
        AL_FlagSecondColliShape(task);
        AL_ResetColliFlags(task);
        switch (Pose(task)) {
        case 0: AL_SetMotionBlend(task, 47, 15); break;
        case 2: AL_SetMotionBlend(task, 42, 15); break;
        case 3: AL_SetMotionBlend(task, 42, 35); break;
        default: AL_SetMotionBlend(task, 62, 15); break;
        }
        Next(b);
        break;
    case 1:
        if (!StepDue(b, kLifeHold)) break;
        AL_CocoonCreate(task, kCocoonEvolve);
        Next(b);
        break;
    case 2:
        if (!StepDue(b, kLifeWrap)) break;
        // The new body shows the record's body parts again.
        if (AL_ChangeVobiType(task, AL_ChooseAdultType(task))) AL_ApplyBodyParts(task);
        Next(b);
        break;
    case 3:
        if (!StepDue(b, kLifeOpen)) break;
        AL_CocoonOpen(task);
        if (const VobiRecord* r = Record(task)) BornJingle(r->bytes[vobi::kType]);
        Next(b);
        break;
    case 4:
        if (StepDue(b, kLifeFade)) Next(b);
        break;
    case 5:
        if (!StepDue(b, kLifeFinish)) break;
        AL_UnflagSecondColliShape(task);
        AL_SetColliFlags(task);
        return kBehaviorDone;
    default:
        break;
    }
    return kBehaviorKeep;
}

// Two paths share the first three steps: death goes on through 3 and 4, rebirth through 5 and 6.
// The collision changes are not undone, because both paths end with the task deleted.
int AL_BehaviorDie(Task* task) {
    VobiWork* w = Work(task);
    VobiBehaviorBlock& b = w->behavior;
    switch (b.step) {
    case 0:
        AL_FlagSecondColliShape(task);
        AL_ResetColliFlags(task);
        AL_FaceSetEye(task, 3, -1);
        AL_FaceSetMouth(task, -1, 4);
        AL_IconSetEmotion(task, 5, 300);
        switch (Pose(task)) {
        case 0: AL_SetMotionBlend(task, 47, 15); break;
        case 1: AL_SetMotionBlend(task, 62, 15); break;
        case 2: AL_SetMotionBlend(task, 42, 15); break;
        default: AL_SetMotionBlend(task, 62, 45); break;
        }
        Next(b);
        break;
    case 1:
        if (!StepDue(b, kLifeHold)) break;
        AL_CocoonCreate(task, AL_IsRebirthDue(task) ? kCocoonRebirth : kCocoonDeath);
        Next(b);
        break;
    case 2:
        if (!StepDue(b, kLifeWrap)) break;
        // The body vanishes from here on, but the task has to stay: the cocoon is opened through
        // it 901 frames later.
        w->flags &= ~(kVobiFlagDraw | kVobiFlagIcon | kVobiFlagShadow);
        if (AL_IsRebirthDue(task)) {
            AL_Rebirth(task);
            // The step is set directly instead of by Next; StepDue has already restarted the
            // counter.
            b.step = 5;
        } else {
            JinglePlay("vobi_g_dead.adx");
            b.step = 3;
        }
        break;
    // Next leads from 3 to 4 and from 5 to 6, so the two paths stay apart although they share this
    // code.
    case 3:
    case 5:
        if (!StepDue(b, kLifeOpen)) break;
        AL_CocoonOpen(task);
        Next(b);
        break;
    case 4:
        if (StepDue(b, kLifeGone)) AL_VobiDeleteWithRecord(task);
        break;
    case 6:
        // Only the task goes. The record belongs to the reborn egg now and must not be deleted
        // with the creature, as step 4 does.
        if (StepDue(b, kLifeGone)) TaskSetDeleted(task);
        break;
    default:
        break;
    }
    return kBehaviorKeep;
}

namespace {

// The mating call's show: sparkles rise from the caller's head, a pair every
// kMatingSparkleFrames frames turning about it, for as long as its call
// stands: until the call's field is gone (the partner answered, or the field
// lived out its 8,880 frames), or the caller is.
void MatingEffectExec(Task* effect) {
    EntityData* e = effect->entity;
    VobiWork* w = AL_GetVobiWork(effect->parent);
    const int frame = e->counter++;
    // Frame 0 is let through without a field, because the mating call creates this effect before
    // it creates the field.
    if (!w || frame >= kMatingEffectFrames || (frame > 0 && !w->ownField)) {
        TaskSetDeleted(effect);
        return;
    }
    if (frame % kMatingSparkleFrames != 0) return;
    const qzVector& head = w->shape.headTop;
    // Each pair is turned by 0x2800 (56.25 degrees) from the one before. Frame 20 gives 0x2800,
    // and frame 140 gives 7 * 0x2800 = 0x11800, masked to 0x1800.
    const int turn = (frame / kMatingSparkleFrames * 0x2800) & 0xFFFF;
    for (int side : {0, 0x8000}) {
        const int a = (turn + side) & 0xFFFF;
        const qzVector at = {head.x + 0.6f * qzSinAng(a), head.y + 0.5f, head.z + 0.6f * qzCosAng(a)};
        const qzVector rise = {0.02f * qzSinAng(a), 0.06f, 0.02f * qzCosAng(a)};
        EffSpawnSparkle(&at, &rise, 0.4f);
    }
}

} // namespace

void AL_CreateMatingEffect(Task* task) {
    if (!AL_GetVobiWork(task)) return;
    Task* effect = TaskCreateChild(kTaskEntity, MatingEffectExec, task);
    // The effect counts its frames in its entity, so a task that got none must not live to run.
    if (effect && !effect->entity) TaskDelete(effect);
}

// The caller waits in step 2 for the first notice and in step 4 for the second, both sent by
// AL_BehaviorMatingAnswer. Between them the two creatures dance the same motion, 252.
int AL_BehaviorMatingCall(Task* task) {
    VobiWork* w = Work(task);
    VobiBehaviorBlock& b = w->behavior;
    w->courting = 1;
    switch (b.step) {
    case 0:
        AL_FlagSecondColliShape(task);
        AL_CreateMatingEffect(task);
        AL_CreateOwnField(8880, &task->entity->pos, task, kMatingCallAttribute, 30.0f, &w->ownField);
        b.step = 1;
        break;
    case 1:
        AL_SetMotionBlend(task, 62, 15);
        AL_FaceSetEye(task, 4, -1);
        AL_IconSetEmotion(task, 4, 8700);
        b.step = 2;
        break;
    case 2:
        ++b.timerA;
        // Halfway through the wait condition 11 drops to 0 even if nobody has come. The field's
        // 8,880 frames run out shortly before the wait ends at 9,001.
        if (b.timerA == 4500) SetCondition(task, 11, 0);
        if (b.timerA > 9000) return kBehaviorDone;
        // Reading the notice uses it up, even when the partner then turns out not to be a
        // creature.
        if (Notice(task) == 1 && PartnerIsCreature(task)) {
            Target(task) = Partner(task)->entity->pos;
            AL_SetMotionBlend(task, 48, 15);
            b.step = 3;
            b.timerA = 0;
            // Taking the field away ends the sparkles and turns back other creatures still on
            // their way, whose answer needs to touch it. The pointer is cleared because the effect
            // reads it as the sign that the call stands.
            if (w->ownField) {
                TaskSetDeleted(w->ownField);
                w->ownField = nullptr;
            }
        }
        break;
    case 3:
        if (++b.timerA > 31) TurnToTarget(task, 1024);
        if (MotionEnded(task)) {
            if (!Partner(task)) return kBehaviorDone;
            AL_SetMotionBlend(task, 252, 15);
            b.step = 4;
        }
        break;
    case 4:
        SetMotionSpeed(task, 1.5f);
        if (Notice(task) == 1) {
            AL_SetMotionBlend(task, 468, 15);
            SetCondition(task, 11, 0);
            b.step = 5;
            b.timerA = 0;
        }
        break;
    case 5:
        // The test for equality makes the hop happen once. The answering side hops on the same
        // count of its own timer.
        if (++b.timerA == 21) HopBack(task);
        if (MotionEnded(task)) {
            ALW_ClearLink(task);
            AL_SetMotionBlend(task, 492, 15);
            b.scratch = static_cast<std::uint32_t>(RandomIn(3, 6));
            b.timerB = 0;
            b.step = 6;
        }
        break;
    case 6:
        return CountEnds(task, b);
    default:
        break;
    }
    return kBehaviorKeep;
}

// Walks up to the caller, links with it, leads the dance and lays the egg. Until they touch, the
// answer gives up when the field is gone, the budget of frames is used up or the caller has been
// taken by another.
int AL_BehaviorMatingAnswer(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    switch (b.step) {
    case 0:
        if (!Touching(task, kMatingCallAttribute)) return kBehaviorDone;
        switch (Pose(task)) {
        case 1: AL_SetMotionBlend(task, 48, 15); break;
        case 2: AL_SetMotionBlend(task, 38, 15); break;
        default: AL_SetMotionBlend(task, 238, 15); break;
        }
        b.step = 1;
        break;
    case 1: {
        if (!MotionEnded(task)) break;
        AL_SetMotionBlend(task, 120, 15);
        AL_FaceSetEye(task, 4, -1);
        AL_IconSetEmotion(task, 4, 400);
        // The field is looked up again because it may have vanished during the first motion. Its
        // parent task is the caller.
        Task* field = Touching(task, kMatingCallAttribute);
        Task* caller = field ? field->parent : nullptr;
        if (!caller || !caller->entity) return kBehaviorDone;
        Target(task) = caller->entity->pos;
        ALW_LinkTo(task, caller);
        b.step = 2;
        break;
    }
    case 2: {
        if (const WorldEntity* e = ALW_EntryOf(task); e && e->linkBits == 3) return kBehaviorDone;
        SetMotionSpeed(task, 1.4f);
        TurnToTarget(task, 512);
        // Pushes along the facing only while standing on the ground, so a creature in the air gets
        // no extra speed.
        if (MoveWork* m = Move(task); m && OnGround(task)) {
            m->acceleration.x += 0.038f * qzSinAng(task->entity->rot.y);
            m->acceleration.z += 0.038f * qzCosAng(task->entity->rot.y);
        }
        Task* partner = Partner(task);
        if (partner && Touches(task, partner)) {
            if (ALW_IsLinkedElsewhere(partner, task)) return kBehaviorDone;
            // The mutual link must stand before the notice goes out: the caller accepts a notice
            // only when its own partner is a creature.
            ALW_LinkMutual(task, partner);
            ALW_SendNotice(task, 1);
            JinglePlay("vobi_g_dance.adx");
            AL_SetMotionBlend(task, 252, 15);
            b.step = 3;
            b.timerA = 0;
            break;
        }
        if (!Touching(task, kMatingCallAttribute)) return kBehaviorDone;
        if (--b.budget <= 0) return kBehaviorDone;
        break;
    }
    case 3:
        SetMotionSpeed(task, 1.5f);
        if (!Partner(task)) return kBehaviorDone;
        // After 301 frames of dancing this second notice releases the caller from its step 4, so
        // both go over to motion 468 together.
        if (++b.timerA > 300) {
            ALW_SendNotice(task, 1);
            AL_SetMotionBlend(task, 468, 15);
            SetCondition(task, 11, 0);
            b.step = 4;
            b.timerA = 0;
        }
        break;
    case 4:
        if (++b.timerA == 21) {
            HopBack(task);
            // The egg is made at the hop, while the link still stands. The link is cleared at the
            // end of this motion, and after that BreedEgg would find no partner.
            BreedEgg(task);
        }
        if (MotionEnded(task)) {
            ALW_ClearLink(task);
            AL_SetMotionBlend(task, 492, 15);
            b.scratch = static_cast<std::uint32_t>(RandomIn(4, 7));
            b.timerB = 0;
            b.step = 5;
        }
        break;
    case 5:
        return CountEnds(task, b);
    default:
        break;
    }
    return kBehaviorKeep;
}

namespace {
// A newborn's first motion, played to its end.
int FirstMotion(Task* task, int row) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, row, 15);
        b.step = 1;
        return kBehaviorKeep;
    }
    return MotionEnded(task) ? kBehaviorDone : kBehaviorKeep;
}
} // namespace

int AL_BehaviorHatch0(Task* task) { return FirstMotion(task, 206); }
int AL_BehaviorHatch1(Task* task) { return FirstMotion(task, 205); }

int AL_BehaviorHatchTumble(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    // Step 0 only starts the tumbling motion; from step 1 on LandAndLie decides when the behaviour
    // is done.
    if (b.step != 0) return LandAndLie(task);
    AL_SetMotionBlend(task, 271, 15);
    b.step = 1;
    return kBehaviorKeep;
}

namespace {
// The opening egg starts its newborn on these.
const bool hatchRegistered = [] {
    // The initialiser runs for its effect on the table. The index is the hatch kind, so the tumble
    // must stay at 2.
    AL_EggHatchBehaviors[0] = AL_BehaviorHatch0;
    AL_EggHatchBehaviors[1] = AL_BehaviorHatch1;
    AL_EggHatchBehaviors[2] = AL_BehaviorHatchTumble;
    return true;
}();
} // namespace
