// The drawing behaviour. Its steps are the behaviour block's step word; the
// picture to draw is the creature work's doodle kind. The crayons are items
// shown in the hands (AL_HoldItem); a child task of the creature, kept
// as the behaviour's second side task, keeps their models and empties the
// hands when the drawing ends, however it ends; the crayon field is the
// creature's own field and lives out its 1,800 frames even when the
// behaviour is cut short, so that the doodle keeps its strokes.
#include "src/petworld/behavior/al_doodle.h"

#include "src/core/task.h"
#include "src/petworld/al_toy/al_toy_models.h"
#include "src/petworld/al_toy/alo_rakugaki.h"
#include "src/petworld/behavior/al_behavior_kit.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_accessories.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/kit/pet_object_helpers.h"
#include "src/petworld/world/pet_field.h"

using namespace albehavior;

namespace {

enum : int {
    kStepStart = 0,
    kStepSecondCrayon = 1,
    kStepDraw = 2,
    kStepDrawing = 3,
};

constexpr int kMotionTakeCrayons = 323;
constexpr int kMotionDraw = 325;
constexpr int kMotionBlend = 20;
constexpr float kFieldRadius = 2.0f;
constexpr float kDoodleAhead = 3.0f;

// The record types whose form gives the second crayon picture its kind 11 or
// 12 (and the learned fallback its 7 or 8).
bool FormA(int type) { return type >= 6 && type <= 21 && type % 3 == 0; }
bool FormB(int type) { return type >= 7 && type <= 22 && type % 3 == 1; }

// --- The crayons in the hands ---

// A crayon item: the crayon's model at its own size.
VobiAttached CrayonItem(ToyModel model) { return VobiAttached{AL_ToyModel(model), nullptr, 1.0f}; }

// The crayons' task keeps the crayon models while the hands hold them; when
// it goes (the drawing ends, however it ends) the hands are emptied. The
// held crayons are in the task's index byte (bit 0 slot A, bit 1 slot B).
void CrayonsDestructor(Task* task) {
    if (task->entity && task->entity->index) {
        AL_HoldItem(task->parent, nullptr, kCrayonSlotA);
        AL_HoldItem(task->parent, nullptr, kCrayonSlotB);
    }
    if (task->spare1.i) AL_ToyModelsRelease();
    task->spare1.i = 0;
}

void CrayonsExec(Task*) {}

// The crayons' task, made on the first crayon taken and kept as the
// behaviour's second side task.
Task* Crayons(Task* creature) {
    Task*& side = Block(creature).sideTasks[1];
    if (side) return side;
    Task* task = TaskCreateChild(kTaskEntity, CrayonsExec, creature);
    if (!task) return nullptr;
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    task->spare1.i = AL_ToyModelsAcquire() ? 1 : 0;
    task->destructor = CrayonsDestructor;
    side = task;
    return task;
}

// A crayon taken into a hand slot (A or B): the hand shows it.
void HoldCrayon(Task* creature, int slot) {
    Task* crayons = Crayons(creature);
    if (!crayons) return;
    crayons->entity->index = static_cast<std::uint8_t>(crayons->entity->index | (slot == kCrayonSlotA ? 1 : 2));
    if (!crayons->spare1.i) return;
    const VobiAttached item = CrayonItem(slot == kCrayonSlotA ? ToyModel::CrayonA : ToyModel::CrayonB);
    AL_HoldItem(creature, &item, slot);
}

// Starts drawing the picture.
int Start(Task* task, int kind) {
    AL_SetBehavior(task, AL_BehaviorDoodle, -1);
    Work(task)->doodleKind = static_cast<std::uint32_t>(kind);
    return 1;
}

} // namespace

int AL_DoodleTry(Task* task) {
    if (!AL_DoodleRoomForMore()) return 0;
    VobiRecord* r = Record(task);
    if (!r) return 0;
    const int flags = r->bytes[kDoodleFlagsByte];
    const int type = r->bytes[vobi::kType];
    int candidates[5];
    int n = 0;
    if (flags & 0x01) candidates[n++] = 9;
    if (flags & 0x02) candidates[n++] = FormA(type) ? 11 : FormB(type) ? 12 : 10;
    if (flags & 0x04) candidates[n++] = 13;
    if (flags & 0x08) candidates[n++] = 15;
    if (flags & 0x10) candidates[n++] = 14;
    if (n > 0 && Chance(0.5f)) return Start(task, candidates[static_cast<int>(U() * static_cast<float>(n))]);
    if (vobi::Get<std::uint32_t>(r, kDoodleFlagWord) & kDoodleLearnedBit) return Start(task, AL_DoodlePickKind(r));
    return 0;
}

int AL_BeginDoodle(Task* task) { return AL_DoodleTry(task); }

int AL_BehaviorDoodle(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    switch (b.step) {
    case kStepStart:
        AL_FlagSecondColliShape(task);
        AL_FaceSetEye(task, 4, -1);
        AL_SetMotionBlend(task, kMotionTakeCrayons, kMotionBlend);
        HoldCrayon(task, kCrayonSlotA);
        b.step = kStepSecondCrayon;
        break;
    case kStepSecondCrayon:
        if (!MotionEnded(task)) break;
        HoldCrayon(task, kCrayonSlotB);
        b.step = kStepDraw;
        break;
    case kStepDraw: {
        if (!MotionHeld(task)) break;
        const EntityData* e = task->entity;
        const qzVector at = {e->pos.x + kDoodleAhead * qzSinAng(e->rot.y), e->pos.y,
                             e->pos.z + kDoodleAhead * qzCosAng(e->rot.y)};
        AL_CreateOwnField(kDoodleFrames, &at, task, kCrayonAttribute, kFieldRadius, &Work(task)->ownField);
        ALO_CreateDoodle(&at, static_cast<int>(Work(task)->doodleKind), e->rot.y);
        AL_SetMotionBlend(task, kMotionDraw, kMotionBlend);
        b.timerA = kDoodleFrames;
        b.step = kStepDrawing;
        break;
    }
    default:
        // Over once the timer was below 1 before counting.
        if (b.timerA-- < 1) return kBehaviorDone;
        if (b.timerA % 120 == 0 && Chance(0.3f)) Sound(task, kDoodleSound);
        break;
    }
    return kBehaviorKeep;
}

int AL_DoodleCrayonsHeld(Task* task) {
    Task* side = Block(task).sideTasks[1];
    return side && side->entity && side->exec == CrayonsExec ? side->entity->index & 3 : 0;
}
