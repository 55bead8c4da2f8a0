// The egg task: creation, the mode steps, hatching and the shell, drawing.
#include "src/petworld/objects/al_egg_task.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/petworld/creature/al_shadow.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_genes.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/kit/al_draw_model.h"
#include "src/petworld/kit/al_shape_models.h"
#include "src/petworld/objects/al_item_frame.h"
#include "src/petworld/objects/al_visibility.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_state.h"
#include "src/world/land.h"
#include "src/world/move.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Runs an egg from creation to the empty lower shell as a small state machine. AL_CreateEgg builds
// the work, the collision shapes and the record; AL_EggExec then runs one mode step, growth and
// the collision entry each frame, except in the kindergarten, where only the shadow is added. A
// mode step changes mode through EnterMode, and the new mode does its setup on its own first
// frame. Resting, moving and carried lead into one another; wobbling leads to an opening mode, a
// hard wall hit to the broken mode, and both ways end empty. The creature is made from the egg's
// record, so whether that record is owned or borrowed decides who frees it.
constexpr int kEggKindergarten = 6;
constexpr int kEggOuting = 12;
constexpr int kColourKindOffset = 220;
constexpr int kCharacterOffset = 1198;
constexpr int kHatchedStatus = 132;
constexpr float kWobbleFrames = 16.0f;
constexpr float kOpenFrames = 15.0f;
constexpr float kMotionStep = 0.16f;
constexpr float kPi = 3.14159265f;
constexpr float kFloatDepth = 2.5f;

// RestingStep and MovingStep enable the first two shapes and disable the third; WobblingStep does
// the reverse. The indices passed to Shape refer to this order, so the entries can't be reordered
// alone.
const CollisionShape kShapes[3] = {
    {0, kShapeCylinder, 0x70, 0, 0x2400, {0.0f, 1.5f, 0.0f}, 15.0f, 3.0f, 0.0f, 0, 0, 0, 0},
    {0, kShapeSphere, 0x06, 0x0C, 0, {0.0f, 2.0f, 0.0f}, 2.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {0, kShapeSphere, 0x77, 0x0C, kShapeDisabled, {0.0f, 2.0f, 0.0f}, 2.0f, 0.0f, 0.0f, 0, 0, 0, 0},
};

Task* HatchWithCreature(VobiRecord* record, int copyRecord, const qzVector* position, int yaw) {
    return CreateVobi(record, copyRecord, nullptr, position, yaw);
}

// Null when the move work could not be created, so callers test the result before using it.
MoveWork* Move(Task* task) {
    return static_cast<MoveWork*>(task->work2);
}

// Does nothing when the task has no collision data or n is past its shape count, so the mode steps
// can call it without checking.
void Shape(Task* task, int n, bool on) {
    CollisionInfo* c = task->entity ? task->entity->colli : nullptr;
    if (!c || n >= c->shapeCount) return;
    if (on) c->shapes[n].flags &= ~kShapeDisabled;
    else c->shapes[n].flags |= kShapeDisabled;
}

bool ChangePending() {
    return AL_NextKind() != AL_CurrentKind();
}

// Stays silent once another stage kind is pending, so no egg sound starts while the stage is being
// left.
void Sound(Task* task, int id) {
    if (ChangePending()) return;
    const float at[3] = {task->entity->pos.x, task->entity->pos.y, task->entity->pos.z};
    SePlayAt(id, at, task, 0, 0);
}

bool Carried(const AL_EggWork* w) {
    return (w->head.flags & 0x8000) != 0;
}

float Speed(const MoveWork* m) {
    return std::sqrt(m->velocity.x * m->velocity.x + m->velocity.y * m->velocity.y +
                     m->velocity.z * m->velocity.z);
}

// An egg without the gravity flag skips integration but still goes through the collision step.
void Physics(Task* task) {
    AL_EggWork* w = AL_GetEggWork(task);
    if (!Move(task)) return;
    if (w->moveFlags & kEggMovesUnderGravity) MoveIntegrate(task);
    MoveCollideStep(task);
}

void EnterMode(AL_EggWork* w, std::uint8_t mode) {
    w->head.action = mode;
    // A zero command makes the next step run its first-frame setup. The counter is not cleared
    // here, so a mode that needs a known start value must set it in that setup, as resting and
    // moving do.
    w->head.command = 0;
}

// The character values: the first two and the last two move opposite ways.
void MoveCharacter(VobiRecord* r, int firstTwo) {
    if (!r) return;
    std::uint8_t* c = r->bytes + kCharacterOffset;
    for (int i = 0; i < 4; ++i) {
        const int d = i < 2 ? firstTwo : -firstTwo;
        // Clamping is done on the int sum before narrowing: 0 - 1 becomes 0 and not 255.
        c[i] = static_cast<std::uint8_t>(std::clamp(c[i] + d, 0, 4));
    }
}

// The upper shell flies off as a hat of the egg's colour kind, in the first
// free saved-hat slot of the garden (none: without a slot).
void LaunchShell(Task* task, const qzVector* extra) {
    AL_EggWork* w = AL_GetEggWork(task);
    const int colourKind = w->record ? w->record->bytes[kColourKindOffset] : 0;
    qzVector at = w->head.pos;
    at.y += 1.5f;
    const float a = platform::crt::Rand01() * 2.0f * kPi;
    // The random angle gives a sideways speed of 0.15 in any direction under a fixed upward speed
    // of 1; extra adds the egg's own motion when it broke on the move.
    qzVector v{0.15f * std::sin(a), 1.0f, 0.15f * std::cos(a)};
    if (extra) {
        v.x += extra->x;
        v.y += extra->y;
        v.z += extra->z;
    }
    ItemSaveEntry* slot = AL_FindFreeItemSaveSlot(kAlwHat);
    ALO_CreateObakeHead(16 + colourKind, &at, static_cast<int>(platform::crt::Rand01() * 65536.0f), &v, slot);
}

// Turns the egg's record into a hatched creature's record and creates the creature at the egg's
// position and yaw. The egg leaves the entity table first, even if it has no record. Returns null
// without a record, without a creator or when creation fails.
Task* Hatch(Task* task, bool broken) {
    AL_EggWork* w = AL_GetEggWork(task);
    ALW_UnregisterEntity(task);
    if (!w->record) return nullptr;
    // Type and status are written before the creator is called, because it receives this record
    // and may copy it.
    w->record->bytes[vobi::kType] = 2;
    w->record->bytes[kHatchedStatus] = 255;
    // An owned record is passed with the copy flag, since the egg's destructor frees it later; a
    // borrowed one is passed on as it is. The egg keeps its pointer either way, because the
    // remaining shell still reads its colour kind from the record.
    Task* creature = AL_EggHatchCreature ? AL_EggHatchCreature(w->record, w->recordOwned ? 1 : 0, &w->head.pos,
                                                               w->head.rot.y)
                                         : nullptr;
    // The creature of a broken egg keeps the egg's velocity with 1 added upwards; after a normal
    // opening its velocity is left alone.
    if (broken && creature && creature->work2 && Move(task)) {
        MoveWork* cm = Move(creature);
        cm->velocity = Move(task)->velocity;
        cm->velocity.y += 1.0f;
    }
    return creature;
}

void RestingStep(Task* task, AL_EggWork* w) {
    if (!w->head.command) {
        w->head.command = 1;
        Shape(task, 0, true);
        Shape(task, 1, true);
        Shape(task, 2, false);
        // This countdown is drawn afresh on each return to rest, but it only runs once the shakes
        // are used up. The hatch timer lives in the egg state and continues where it stopped.
        w->head.counter = static_cast<std::uint16_t>(AL_EggWobbleCountdown());
    }
    const bool pushed = w->head.colli && (w->head.colli->flags & kColliAccepted);
    std::uint8_t character[4] = {};
    // The character bytes go through a local copy so that AL_EggRestStep can work without a
    // record; they are written back before the mode changes.
    if (w->record) std::memcpy(character, w->record->bytes + kCharacterOffset, 4);
    const int next = AL_EggRestStep(&w->state, &w->head.counter, character, Carried(w), pushed);
    if (w->record) std::memcpy(w->record->bytes + kCharacterOffset, character, 4);
    // The result is used directly as a mode: 1 moving, 2 carried, 3 wobbling. The two sets of
    // numbers must stay equal.
    if (next != kEggRestStays) EnterMode(w, static_cast<std::uint8_t>(next));
}

void MovingStep(Task* task, AL_EggWork* w) {
    if (!w->head.command) {
        w->head.command = 1;
        Shape(task, 0, true);
        Shape(task, 1, true);
        Shape(task, 2, false);
        w->head.counter = 0;
    }
    AL_FloatInWater(task, kFloatDepth);
    Physics(task);
    MoveWork* m = Move(task);
    if (!m) return;
    const float speed = Speed(m);
    // Speed is read after the collision step. This test comes before the pick-up test, so an egg
    // that hits a wall above 0.8 breaks even if it was picked up in the same frame.
    if ((m->flags & kMoveTouchedWall) && speed > kEggWallBreakSpeed) {
        EnterMode(w, kEggBroken);
        return;
    }
    if (m->flags & kMoveTouchedGround) {
        if (speed < 0.05f) {
            // The old value is compared, so with a limit of 30 the egg rests on the 32nd slow
            // frame on the ground. Frames in the air neither count nor reset the counter; a faster
            // frame on the ground resets it.
            if (w->head.counter++ > kEggStillFrames) {
                // Leftover motion is cleared because RestingStep runs no physics and would
                // otherwise keep it until the egg is pushed.
                m->velocity = {0.0f, 0.0f, 0.0f};
                m->acceleration = {0.0f, 0.0f, 0.0f};
                EnterMode(w, kEggResting);
                return;
            }
        } else {
            w->head.counter = 0;
        }
    }
    if (Carried(w)) EnterMode(w, kEggCarried);
}

void CarriedStep(Task* task, AL_EggWork* w) {
    const std::int32_t playerYaw = PlayerEntities[0] ? PlayerEntities[0]->rot.y : 0;
    if (!w->head.command) {
        w->head.command = 1;
        Shape(task, 0, false);
        Shape(task, 1, false);
        // The sum is fixed at pick-up and the player's yaw is taken from it each frame. With egg
        // 1000 and player 500 it is 1500; when the player turns to 700 the egg's yaw becomes 800.
        w->yawSum = w->head.rot.y + playerYaw;
        // Starting from the current velocity makes the first force zero, so picking the egg up
        // does not count as a shake.
        if (MoveWork* m = Move(task)) w->carryVelocity = m->velocity;
    }
    if (MoveWork* m = Move(task)) {
        // The carrier hands the egg its own velocity each frame: the change
        // is the force the egg feels, so running back and forth shakes it.
        qzVector& f = m->acceleration;
        f = {m->velocity.x - w->carryVelocity.x, m->velocity.y - w->carryVelocity.y,
             m->velocity.z - w->carryVelocity.z};
        w->carryVelocity = m->velocity;
        AL_EggShakeStep(&w->state, std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z));
    }
    w->head.rot.y = w->yawSum - playerYaw;
    if (!Carried(w)) {
        if (MoveWork* m = Move(task)) {
            // On release the egg keeps 70 percent of its sideways speed and all of its vertical
            // speed. The acceleration held the shake force, so it is cleared before physics runs
            // again in the moving mode.
            m->velocity.x *= 0.7f;
            m->velocity.z *= 0.7f;
            m->acceleration = {0.0f, 0.0f, 0.0f};
        }
        EnterMode(w, kEggMoving);
    }
}

void WobblingStep(Task* task, AL_EggWork* w) {
    if (!w->head.command) {
        w->head.command = 1;
        Shape(task, 0, false);
        Shape(task, 1, false);
        Shape(task, 2, true);
        // No longer to be picked up.
        w->head.flags = static_cast<std::uint16_t>(w->head.flags & ~0x240);
        // Two wobbles with a chance of 60 percent, otherwise three. One wobble is 16 / 0.16, about
        // 100 frames, so this stage lasts roughly 200 or 300 frames.
        w->wobbles = platform::crt::Rand01() < 0.6f ? 2 : 3;
        w->motionFrame = 0.0f;
    }
    w->motionFrame += kMotionStep;
    if (w->motionFrame > kWobbleFrames) {
        // Subtracting the length instead of setting zero keeps the overshoot, so the rocking stays
        // smooth from one wobble to the next.
        w->motionFrame -= kWobbleFrames;
        if (w->wobbles > 0) --w->wobbles;
        if (w->wobbles == 0) {
            Sound(task, 4112);
            EnterMode(w, platform::crt::Rand01() < 0.5f ? kEggOpeningA : kEggOpeningB);
            return;
        }
    }
    // The random number is only drawn on every thirtieth count, so the knocking sound gets an even
    // chance about twice a second at 60 frames per second.
    if (w->head.counter++ % 30 == 0 && platform::crt::Rand01() < 0.5f) Sound(task, 4111);
    Physics(task);
}

void OpeningStep(Task* task, AL_EggWork* w) {
    if (!w->head.command) {
        w->head.command = 1;
        for (int n = 0; n < 3; ++n) Shape(task, n, false);
        // The creature is created at the start of the opening, so it is already there while the
        // shell lifts; the upper shell only becomes a hat at the end.
        Task* creature = Hatch(task, false);
        const auto first = AL_EggHatchBehaviors[w->head.action == kEggOpeningA ? 0 : 1];
        if (creature && first) AL_SetBehavior(creature, first, -1);
        w->motionFrame = 0.0f;
        w->wobbles = 0;
    }
    w->motionFrame += kMotionStep;
    // 15 / 0.16 is 93.75, so the opening ends on its 94th step.
    if (w->motionFrame > kOpenFrames) {
        LaunchShell(task, nullptr);
        EnterMode(w, kEggEmpty);
    }
}

void BrokenStep(Task* task, AL_EggWork* w) {
    MoveWork* m = Move(task);
    if (!w->head.command) {
        w->head.command = 1;
        for (int n = 0; n < 3; ++n) Shape(task, n, false);
        // The first two character values drop and the last two rise, the reverse of what a shaken
        // egg gets. It must come before Hatch, which hands the record to the creature.
        MoveCharacter(w->record, -1);
        Task* creature = Hatch(task, true);
        if (creature && AL_EggHatchBehaviors[2]) AL_SetBehavior(creature, AL_EggHatchBehaviors[2], -1);
        LaunchShell(task, m ? &m->velocity : nullptr);
        Sound(task, 4113);
        // The lower shell's own hop is added last, so the creature and the upper shell take the
        // velocity from before it.
        if (m) m->velocity.y += 0.7f;
    }
    Physics(task);
    // Without move work the egg stays in this mode, as nothing can report that it has landed.
    if (m && (m->flags & kMoveTouchedGround) && Speed(m) < 0.3f) EnterMode(w, kEggEmpty);
}

// The lower shell stays where it is: no physics runs here and no other mode is entered.
void EmptyStep(Task* task, AL_EggWork* w) {
    if (!w->head.command) {
        w->head.command = 1;
        for (int n = 0; n < 3; ++n) Shape(task, n, false);
    }
}

} // namespace

int (*AL_EggHatchBehaviors[3])(Task* task) = {};
Task* (*AL_EggHatchCreature)(VobiRecord* record, int copyRecord, const qzVector* position, int yaw) =
    HatchWithCreature;

// The cast relies on EntityData being the first member of AL_EggWork, and holds only for tasks
// whose entity was allocated as an egg.
AL_EggWork* AL_GetEggWork(Task* task) {
    return task ? reinterpret_cast<AL_EggWork*>(task->entity) : nullptr;
}

// Returns null when the task, its work or its record cannot be allocated; a task already created
// is deleted then. A copied or fresh record belongs to the egg, while a record passed without
// copyRecord is only borrowed and must outlive the egg. The gene block, if given, replaces the
// genes in whichever record is used.
Task* AL_CreateEgg(const std::uint8_t* genes, VobiRecord* record, int copyRecord, const qzVector* position,
                   int origin) {
    Task* task = TaskCreate(2, AL_EggExec, "EGG");
    if (!task) return nullptr;
    auto* w = static_cast<AL_EggWork*>(MemAllocTagged(sizeof(AL_EggWork), "Vobi/al_egg", 828));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    task->entity = &w->head;
    task->display = AL_EggDisplay;
    task->destructor = AL_EntityDestructor;
    CollisionInit(task, kShapes, 3, 5);
    if (position) w->head.pos = *position;
    w->head.rot.y = static_cast<std::int32_t>(platform::crt::Rand01() * 65536.0f);
    if (MoveWork* m = MoveWorkCreate(task)) {
        m->gravity = -0.07f;
        m->probeHeight = 3.0f;
        m->footOffset = -3.0f;
        m->groundRestitution = 0.7f;
        m->friction = 0.85f;
        // Worked out once, for the character player 1 has at creation, with an egg size of 7.
        m->spare11[0].i = static_cast<std::int32_t>(AL_EggCarryAngle(7.0f));
        ObjectSetCarryKind(&w->head, 10);
    }
    // A new egg starts in the moving mode so that it can fall and settle; zeroed work alone would
    // mean resting.
    EnterMode(w, kEggMoving);

    if (record && copyRecord) {
        w->record = static_cast<VobiRecord*>(MemAllocTagged(sizeof(VobiRecord), "Vobi/al_egg", 912));
        if (w->record) {
            // Cleared first so that whatever the copy does not cover starts at zero.
            std::memset(w->record, 0, sizeof(VobiRecord));
            std::memcpy(w->record->bytes, record->bytes, kVobiRecordBytes);
        }
        w->recordOwned = 1;
    } else if (record) {
        w->record = record;
    } else {
        w->record = static_cast<VobiRecord*>(MemAllocTagged(sizeof(VobiRecord), "Vobi/al_egg", 921));
        if (w->record) {
            std::memset(w->record, 0, sizeof(VobiRecord));
            AL_InitGenes(AL_RecordGenes(w->record));
        }
        w->recordOwned = 1;
    }
    if (!w->record) {
        TaskDelete(task);
        return nullptr;
    }
    // A copied record is not passed to the entity table; a borrowed one is, and so is a fresh one
    // when copyRecord is zero.
    ALW_RegisterEntity(kAlwEgg, task, 0, copyRecord ? nullptr : w->record);
    AL_EggStateInit(&w->state, origin);

    VobiRecord* r = w->record;
    if (genes) std::memcpy(AL_RecordGenes(r), genes, 164);
    // Genes are applied only once per record. A restored record with the mark already set keeps
    // the values it has gained since, instead of being derived from its genes again.
    if (AL_RecordGenes(r)[vobi_genes::kApplied] == 0) {
        r->bytes[vobi::kGarden] = static_cast<std::uint8_t>(AL_GetStageKind());
        std::memset(r->bytes + vobi::kPartSlots, 0xFF, 8);
        AL_ApplyGenes(AL_RecordGenes(r), r);
    }
    r->bytes[vobi::kType] = 1;
    const int kind = AL_GetStageKind();
    // In kinds 1 to 3 the record takes the current garden even if its genes were applied earlier;
    // in another kind such a record keeps the garden it had.
    if (kind >= 1 && kind <= 3) r->bytes[vobi::kGarden] = static_cast<std::uint8_t>(kind);
    if (kind != kEggKindergarten) w->moveFlags |= kEggMovesUnderGravity;
    return task;
}

void AL_EggModeStep(Task* task) {
    AL_EggWork* w = AL_GetEggWork(task);
    if (!w) return;
    switch (w->head.action) {
    case kEggResting: RestingStep(task, w); break;
    case kEggMoving: MovingStep(task, w); break;
    case kEggCarried: CarriedStep(task, w); break;
    case kEggWobbling: WobblingStep(task, w); break;
    case kEggOpeningA:
    case kEggOpeningB: OpeningStep(task, w); break;
    case kEggBroken: BrokenStep(task, w); break;
    case kEggEmpty: EmptyStep(task, w); break;
    default: break;
    }
}

void AL_EggExec(Task* task) {
    AL_EggWork* w = AL_GetEggWork(task);
    if (!w) return;
    if (AL_GetStageKind() != kEggKindergarten) {
        AL_EggModeStep(task);
        // Growth runs after the mode step and before the collision test, so the test sees this
        // frame's size and the shapes the mode has just switched.
        AL_EggGrowStep(&w->state);
        if (AL_EggCollides(&w->state)) CollisionListAdd(task);
        else CollisionFrameReset(task);
    }
    AL_AddShadow(&w->head.pos, 0.3f);
}

void AL_EggDisplay(Task* task) {
    AL_EggWork* w = AL_GetEggWork(task);
    if (!w) return;
    const AL_EggModels& models = AL_GetEggModels();
    float xz = w->state.squash * w->state.scale;
    // Width and height change in opposite ways around squash 1. A newly laid egg with scale 0.1
    // and squash 0.2 is 0.02 wide and 0.18 high, tall and thin until the spring settles.
    float y = (2.0f - w->state.squash) * w->state.scale;
    if (AL_GetStageKind() == kEggOuting) {
        xz *= 0.68f;
        y *= 0.68f;
    }
    // Both early returns come before anything is changed, so the matrix stack and control flags
    // stay balanced.
    if (!AL_IsVisible(task, 3.5f, 3.5f, 3.0f)) return;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, w->head.pos.x, w->head.pos.y, w->head.pos.z);
    // The drop for a carried egg is applied before the scale, so it is 2.2 units at every egg
    // size.
    if (w->head.action == kEggCarried) qzMtxTranslateOrTop(nullptr, 0.0f, -2.2f, 0.0f);
    const std::uint32_t savedFlags = qzControlFlags;
    qzMtxRotYOrTop(nullptr, w->head.rot.y);
    qzMtxScale(xz, y, xz);
    const int colourKind = w->record ? w->record->bytes[kColourKindOffset] : 0;
    switch (w->head.action) {
    case kEggWobbling:
        // The wobble: a rock about the egg's foot, twice each wobble.
        qzMtxRotZOrTop(nullptr, static_cast<std::int32_t>(std::sin(w->motionFrame / kWobbleFrames * 4.0f * kPi) *
                                                          1400.0f));
        AL_DrawObjectColored(models.whole, colourKind);
        break;
    case kEggOpeningA:
    case kEggOpeningB:
        if (models.openingUpper) {
            // The upper shell lifts and tips off, the first way forward,
            // the second to the side.
            const float t = std::min(1.0f, w->motionFrame / kOpenFrames);
            models.openingUpper->pos[1] = 4.2f * 0.55f + 1.5f * t;
            models.openingUpper->evalFlags = kQzEvalNoScale;
            // The shell model is shared by all eggs, so the other axis is zeroed on every draw;
            // otherwise a tilt left by an egg in the other opening mode would show. The full tilt
            // of 6000 units is about 33 degrees.
            models.openingUpper->ang[w->head.action == kEggOpeningA ? 0 : 2] = static_cast<std::int32_t>(t * 6000.0f);
            models.openingUpper->ang[w->head.action == kEggOpeningA ? 2 : 0] = 0;
        }
        AL_DrawObjectColored(models.opening, colourKind);
        break;
    case kEggBroken:
    case kEggEmpty: AL_DrawObjectColored(models.lower, colourKind); break;
    default: AL_DrawObjectColored(models.whole, colourKind); break;
    }
    qzControlFlags = savedFlags;
    qzMtxPop();
}

void AL_EntityDestructor(Task* task) {
    ALW_UnregisterEntity(task);
    // Other kinds of object share this destructor, so the name is tested before the entity is read
    // as egg work.
    if (std::strcmp(task->name ? task->name : "", "EGG") != 0) return;
    AL_EggWork* w = AL_GetEggWork(task);
    // Only an owned record is freed; a borrowed one still belongs to the caller that passed it.
    if (w && w->recordOwned && w->record) {
        MemFreeTagged(w->record, "Vobi/al_egg", 0);
        w->record = nullptr;
        w->recordOwned = 0;
    }
}

namespace {

// An egg record handed to the creature creator comes back as a restored egg.
Task* RestoreEgg(VobiRecord* record, int copyRecord, const qzVector* position) {
    return AL_CreateEgg(nullptr, record, copyRecord, position, kEggRestored);
}
// The assignment happens as a side effect of initialising this constant at program start; the bool
// only gives the initialiser something to set.
const bool g_restoreEggRegistered = (AL_VobiRestoreEgg = RestoreEgg, true);

} // namespace
