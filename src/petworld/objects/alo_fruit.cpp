// Garden fruit: creation, the five states, the bites' effects and drawing.
#include "src/petworld/objects/alo_fruit.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/objects/al_egg.h"
#include "src/petworld/objects/al_item_frame.h"
#include "src/petworld/objects/al_visibility.h"
#include "src/petworld/objects/al_item_models.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/world/move.h"

#include <algorithm>

namespace {

// Runs a fruit from its appearance until it is eaten up: it rolls until it lies still, can be held
// by the player or a creature, and loses one bite at a time while chewed. The entity's rotation
// serves as storage: x holds the kind, y the facing and z the bites left, from which the drawn
// size, the carry angle and the collision size follow. The exec runs the step for the current
// action and then the common item tail; drawing only reads this state.
constexpr int kFruitAttribute = 131;
constexpr int kAppearFrames = 20;
constexpr int kStillFrames = 30;
constexpr float kFloatDepth = 2.5f;
constexpr float kShadow = 0.24f;
constexpr float kSizePerBite = 0.5f;
constexpr int kChildType = 2;
constexpr int kFoodClass = 3;
constexpr int kLongLifeOffset = 314;

MoveWork* Move(Task* task) {
    return static_cast<MoveWork*>(task->work2);
}

int Bites(const EntityData* e) {
    return e->rot.z;
}

bool IsChild(Task* creature) {
    const VobiWork* w = AL_GetVobiWork(creature);
    return w && w->record && w->record->bytes[vobi::kType] == kChildType;
}

// The creature linked both ways with the fruit; null when there is none.
Task* Eater(Task* fruit) {
    const WorldEntity* p = ALW_GetMutualPartnerOfKind(fruit, kAlwCreature);
    return p ? p->owner : nullptr;
}

void AppearStep(Task* task, EntityData* e) {
    if (AL_ItemFirstFrame(e)) AL_ItemSetShapes(task, kItemShapesAppear);
    AL_ItemMoveStep(task);
    // No holder is looked for while the fruit appears, so it can be taken only once it rolls.
    if (AL_ItemCountPast(e, kAppearFrames)) AL_ItemEnter(e, kFruitRoll);
}

void RestStep(Task* task, EntityData* e) {
    if (AL_ItemFirstFrame(e)) AL_ItemSetShapes(task, kItemShapesLoose);
    if (AL_ItemHeldByPlayer(e)) {
        AL_ItemEnter(e, kFruitHeld);
        return;
    }
    if (e->colli && (e->colli->flags & kColliAccepted)) AL_ItemEnter(e, kFruitRoll);
    // Asked after the collision test, so a creature's hold has the last word over a push into
    // rolling.
    if (AL_ItemHeldByCreature(task)) AL_ItemEnter(e, kFruitEaten);
}

void RollStep(Task* task, EntityData* e) {
    if (AL_ItemFirstFrame(e)) {
        AL_ItemSetShapes(task, kItemShapesLoose);
        e->counter = 0;
    }
    AL_FloatInWater(task, kFloatDepth);
    // The tests run from the weakest claim to the strongest: rest, then the player, then a
    // creature, each able to replace the one before. The move runs in every case.
    if (AL_ItemRollStops(task, kStillFrames)) AL_ItemEnter(e, kFruitRest);
    if (AL_ItemHeldByPlayer(e)) AL_ItemEnter(e, kFruitHeld);
    if (AL_ItemHeldByCreature(task)) AL_ItemEnter(e, kFruitEaten);
    AL_ItemMoveStep(task);
}

void HeldStep(Task* task, EntityData* e) {
    if (e->command == 0) {
        if (MoveWork* m = Move(task)) AL_ItemCarryAngle(m) = static_cast<std::int32_t>(AL_EggCarryAngle(Bites(e)));
    }
    switch (AL_ItemHeldStep(task)) {
    case kItemToCreature:
        // Handed over whole, the fruit makes the creature like the player.
        if (Bites(e) == kFruitWhole) {
            // A child gains 0.025, two and a half times the 0.01 of others; a fruit with a bite
            // gone gives nothing at the hand-over.
            if (Task* creature = Eater(task)) AL_ChangeMood(creature, 1, IsChild(creature) ? 0.025f : 0.01f);
        }
        AL_ItemEnter(e, kFruitEaten);
        break;
    case kItemLetGo: AL_ItemEnter(e, kFruitRoll); break;
    default: break;
    }
}

// The last bite: the creature is told, the save entry freed and forgotten,
// and the fruit ends.
void Finish(Task* task, Task* creature, int kind) {
    if (creature) AL_FruitLastBiteExtra(creature, kind);
    ALW_SendNotice(task, kItemCommandFinished);
    if (WorldEntity* entry = ALW_EntryOf(task)) {
        if (entry->data) AL_ClearSaveEntry(static_cast<ItemSaveEntry*>(entry->data));
        // Dropping the pointer keeps later code from reaching, through this world entry, a save
        // slot that may by then belong to another item.
        entry->data = nullptr;
    }
    TaskSetDeleted(task);
}

void EatenStep(Task* task, EntityData* e) {
    const int command = ALW_TakeNotice(task);
    AL_ItemWithCreatureEnter(task, kItemShapesWithCreature);
    // The order of the two tests matters: the count is asked for only on frames with a chewing
    // notice. Resetting the counter makes the next bite wait the full time again.
    if (command == kItemCommandChewing && AL_ItemCountPast(e, kFruitChewFrames)) {
        e->counter = 0;
        Task* creature = Eater(task);
        e->rot.z = Bites(e) - 1;
        const int bites = Bites(e);
        if (creature) AL_FruitBiteEffect(creature, e->rot.x, bites == 0);
        // Half a unit for each bite left: 3 bites give 1.5 and none gives 0. The world entry's
        // size gets the same value so that both agree.
        if (e->colli && e->colli->shapeCount > 1) e->colli->shapes[1].a = kSizePerBite * static_cast<float>(bites);
        if (WorldEntity* entry = ALW_EntryOf(task)) entry->size = kSizePerBite * static_cast<float>(bites);
        if (bites <= 0) {
            Finish(task, creature, e->rot.x);
            // Finish has ended the fruit, so the hand-over checks below must not give it a new
            // state.
            return;
        }
    }
    // Looked up before the leave call, since Eater finds the creature only while the two are
    // linked both ways, and the link may be gone afterwards.
    Task* eater = Eater(task);
    switch (AL_ItemWithCreatureLeave(task, kItemCommandTakenAway)) {
    case kItemTakenByPlayer:
        if (eater) AL_OpenFruitTaker(eater);
        AL_ItemEnter(e, kFruitHeld);
        break;
    case kItemReleased: AL_ItemEnter(e, kFruitRoll); break;
    default: break;
    }
}

} // namespace

// Nothing in the garden reads the record but the eating creature that closes
// it: it is the least that the creature's answer to a lost fruit needs, one
// record a garden, the last loss wins.
AL_FruitTakerRecord AL_FruitTaker;

void AL_OpenFruitTaker(Task* creature) { AL_FruitTaker = {creature, kFruitTakerPending}; }

void AL_CloseFruitTaker(Task* creature) {
    if (creature && AL_FruitTaker.creature == creature && AL_FruitTaker.state == kFruitTakerPending)
        AL_FruitTaker.state = kFruitTakerClosed;
}

Task* ALO_CreateFruit(int kind, const qzVector* position, int facing, const qzVector* velocity,
                      ItemSaveEntry* entry) {
    Task* task = AL_CreateItemTask(4, ALO_FruitExec, "ALO_FruitExecutor", ALO_FruitDisplay, {kFruitAttribute},
                                   {-0.05f, 3.0f, 0.65f, 0.7f}, kind, position, velocity);
    if (!task) return nullptr;
    task->entity->rot.y = facing;
    int bites = kFruitWhole;
    if (entry) {
        // Must come before the kind is written: -1 is taken as a fresh slot, whose count starts
        // whole, while any other kind keeps its stored count.
        if (entry->kind == -1) entry->value = kFruitWhole;
        entry->kind = static_cast<std::int16_t>(kind);
        // The count is stored signed. One outside 1..4 (a damaged file) would
        // give more than the kind's row or never end: the fruit is whole or
        // bitten.
        bites = std::clamp<int>(static_cast<std::int16_t>(entry->value), 1, kFruitWhole);
        // A stored 0xFFFF reads as -1 and becomes 1, and a 9 becomes 4; writing the result back
        // keeps the save entry in step with the entity.
        entry->value = static_cast<std::uint16_t>(bites);
    }
    task->entity->rot.z = bites;
    AL_ItemRegister(task, kAlwFruit, kind, entry, 2.0f, 1.0f);
    return task;
}

void ALO_FruitStep(Task* task) {
    EntityData* e = task ? task->entity : nullptr;
    if (!e) return;
    switch (e->action) {
    case kFruitAppear: AppearStep(task, e); break;
    case kFruitRest: RestStep(task, e); break;
    case kFruitRoll: RollStep(task, e); break;
    case kFruitHeld: HeldStep(task, e); break;
    case kFruitEaten: EatenStep(task, e); break;
    default: break;
    }
}

void ALO_FruitExec(Task* task) {
    if (!task->entity) return;
    ALO_FruitStep(task);
    AL_ItemTail(task, kShadow, true);
}

void ALO_FruitDisplay(Task* task) {
    std::uint32_t saved;
    // The view test comes first: for a fruit out of sight AL_ItemDrawBegin is not called, so no
    // AL_ItemDrawEnd is owed.
    if (!AL_IsVisible(task, 2.5f, 2.5f, 2.0f) || !AL_ItemDrawBegin(task, "AL_OBJECT", false, &saved)) return;
    const EntityData* e = task->entity;
    const int bites = Bites(e);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        // Four bites draw at 1.2, three at 0.96 and one at 0.48; kind 9 is a fifth smaller again.
        float s = 0.8f * (0.3f * static_cast<float>(bites) + 0.3f);
        if (e->rot.x == 9) s *= 0.8f;
        // On the ground the lift shrinks with the size, from 1.46 at scale 1.2 to about 1.06 at
        // 0.48; a held fruit uses a fixed 0.4.
        if (e->action == kFruitHeld) qzMtxTranslateOrTop(nullptr, 0.0f, 0.4f, 0.0f);
        else qzMtxTranslateOrTop(nullptr, 0.0f, 0.55f * s + 0.8f, 0.0f);
        const qzObject* model = AL_FruitModel(e->rot.x);
        if (bites > 0 && model) {
            qzMtxRotYOrTop(nullptr, e->rot.y);
            if (qzMtxPush()) {
                qzMtxScale(s, s, s);
                qzObjectDraw(model);
                qzMtxPop();
            }
        }
        qzMtxPop();
    }
    AL_ItemDrawEnd(saved);
}

void AL_FruitBiteEffect(Task* creature, int kind, bool last) {
    VobiWork* w = AL_GetVobiWork(creature);
    if (!w || !w->record) return;
    VobiRecord* r = w->record;
    const bool child = IsChild(creature);
    AL_AddGrowth(creature, child ? 0.005f : 0.00125f);
    // The cap is read before the child's AL_AddLifeMax call below, so this bite fills against the
    // earlier one. At 98 of 100, adding 3 gives 101, which is cut to 100.
    const int cap = vobi::Get<std::uint16_t>(r, vobi::kLifeMax);
    const int fill = std::clamp(vobi::Get<std::uint16_t>(r, vobi::kLife) + 3, 0, cap);
    vobi::Set<std::uint16_t>(r, vobi::kLife, static_cast<std::uint16_t>(fill));
    if (child) AL_AddLifeMax(creature, 5);
    AL_AddAnimalAbilities(creature, kind, kFoodClass, last ? 1 : 0);
}

void AL_FruitLastBiteExtra(Task* creature, int kind) {
    VobiWork* w = AL_GetVobiWork(creature);
    if (!w || !w->record) return;
    // Finish calls this after AL_FruitBiteEffect has handled the same bite, so these effects come
    // on top of it. Kinds 5 and 6 pull equally far in opposite directions, and unlisted kinds add
    // nothing.
    switch (kind) {
    case 5: AL_AddAlignment(creature, 0.15f); break;
    case 6: AL_AddAlignment(creature, -0.15f); break;
    case 10: vobi::Set<std::uint16_t>(w->record, kLongLifeOffset, 10000); break;
    default: break;
    }
}
