// The race fruit: created with its move work, armed on its first frame
// (collision, carriable, world entity), then dropping, held, lying or eaten.
#include "src/petworld/stg_race/alo_race_fruit.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/petworld/creature/course_move.h"
#include "src/petworld/objects/al_held_follow.h"
#include "src/petworld/stg_race/race_course_common.h"
#include "src/petworld/world/alw_entity.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/move.h"

namespace {

// Runs a fruit from its drop to its last bite, moving it freely until a creature takes it. The
// world entity's links and notices, not the fruit itself, decide when it is held, eaten or bitten.
// The exec keeps state and bites in the work, and the display draws from them. The held and lying
// steps touch only the object's entity and movement, so they need no fruit work.
constexpr const char* kSource = "Vobi/stg_race/alo_race_fruit";
constexpr int kFruitList = 5;
constexpr int kCarryKind = 10;
constexpr int kBite = 2;
constexpr int kFinished = 4;

const CollisionShape kFruitShapes[2] = {
    {0, kShapeSphere, 0x77, 0, 0, {0.0f, 1.2f, 0.0f}, 2.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {131, kShapeCylinder, 0x77, 0, 0, {0.0f, -2.0f, 0.0f}, 4.2f, 5.0f, 0.0f, 0, 0, 0, 0},
};

// A creature holds the object: their world entries are partners both ways.
bool PickedUp(const Task* object) {
    // A one-sided link does not count: if the holder's partner is another entry, the object reads
    // as not held.
    const WorldEntity* e = ALW_EntryOf(object);
    const WorldEntity* holder = e ? e->partner : nullptr;
    return holder && holder->partner == e && holder->kind == kAlwCreature;
}

bool BeingEaten(const Task* object) {
    const WorldEntity* e = ALW_EntryOf(object);
    return e && (e->linkBits & kAlwHeldThisFrame);
}

void Move(Task* task) {
    MoveIntegrate(task);
    AL_MoveWithCollision(task);
}

void Arm(Task* task, RaceFruitWork* w) {
    // Runs once, since it ends by replacing the negative state that led here. Shape 1, the
    // cylinder, is the one the bites later change.
    CollisionInit(task, kFruitShapes, 2, kFruitList);
    ObjectSetCarryKind(task->entity, kCarryKind);
    ALW_RegisterEntity(kAlwFruit, task, 0, nullptr);
    w->bites = kRaceFruitBites;
    w->state = kRaceFruitDropping;
}

void FruitDestructor(Task* task) { ALW_UnregisterEntity(task); }

} // namespace

int AL_RaceHeldStep(Task* object) {
    // The partner link is tested first, so an object whose holder let go falls back to lying even
    // if its held bit is still set.
    if (!PickedUp(object)) return kRaceFruitLying;
    return BeingEaten(object) ? kRaceFruitEaten : kRaceFruitHeld;
}

int AL_RaceLyingStep(Task* object) {
    // The object moves before the tests, so it still makes one free step on the frame it is picked
    // up. Eaten is tested last and wins over held.
    Move(object);
    int state = kRaceFruitLying;
    if (PickedUp(object)) state = kRaceFruitHeld;
    if (BeingEaten(object)) state = kRaceFruitEaten;
    return state;
}

RaceFruitWork* AL_RaceFruitWork(Task* fruit) {
    return fruit && fruit->exec == AL_RaceFruitExec ? static_cast<RaceFruitWork*>(fruit->work4) : nullptr;
}

Task* AL_RaceFruitCreate(const qzVector* position, const qzVector* velocity) {
    Task* task = TaskCreateWithWork(kTaskEntity, 4, AL_RaceFruitExec, "ALO_RaceFruit");
    if (!task) return nullptr;
    MoveWork* move = MoveWorkCreate(task);
    auto* w = static_cast<RaceFruitWork*>(MemCallocTagged(1, sizeof(RaceFruitWork), kSource, __LINE__));
    task->work4 = w;
    // Both works must exist before the task is used. The destructor is set further down, so a
    // failed creation is deleted without unregistering an entity that was never registered.
    if (!move || !w) {
        TaskDelete(task);
        return nullptr;
    }
    // The position must not be null; the velocity may be, and then the move work's own starting
    // velocity stands.
    task->entity->pos = *position;
    if (velocity) move->velocity = *velocity;
    move->gravity = -0.05f;
    move->turnRate = 3328;
    move->radius = 3.0f;
    move->wallRestitution = 0.8f;
    move->groundRestitution = 0.7f;
    w->state = -1; // armed on the first frame
    task->display = AL_RaceFruitDisplay;
    task->destructor = FruitDestructor;
    return task;
}

void AL_RaceFruitExec(Task* task) {
    RaceFruitWork* w = AL_RaceFruitWork(task);
    if (!w) return;
    // Arming falls straight through to the switch, so the first frame already counts as a dropping
    // frame.
    if (w->state < 0) Arm(task, w);
    switch (w->state) {
    case kRaceFruitDropping:
        Move(task);
        // The drop lasts 11 frames, and no pick-up is looked for until it is over.
        if (++w->counter > 10) w->state = kRaceFruitLying;
        break;
    case kRaceFruitHeld:
        w->state = AL_RaceHeldStep(task);
        break;
    case kRaceFruitLying:
        w->state = AL_RaceLyingStep(task);
        break;
    case kRaceFruitEaten:
        // Only frames that bring a bite notice advance subState; a frame without one leaves the
        // count where it was, so a bite can be spread over interrupted chewing.
        if (ALW_TakeNotice(task) == kBite && ++w->subState >= kRaceFruitBiteFrames) {
            w->subState = 0;
            --w->bites;
            // Half a unit for each bite left, so 3 bites give 1.5. The count is checked first
            // because index 1 needs a second shape.
            if (CollisionInfo* c = task->entity->colli; c && c->shapeCount > 1)
                c->shapes[1].a = static_cast<float>(w->bites) * 0.5f;
            if (w->bites <= 0) {
                // The finish notice goes out while the fruit is still registered, as its
                // destructor drops the entry. The return keeps the eaten fruit out of this frame's
                // collision list.
                ALW_SendNotice(task, kFinished);
                AL_HeldObjectFollow(task);
                TaskSetDeleted(task);
                return;
            }
        }
        AL_HeldObjectFollow(task);
        break;
    default:
        break;
    }
    CollisionQueryReset();
    // Worked out afresh each frame, so the glow ends as soon as the contact does.
    w->glow = CollisionHitByShapeAttribute(task, 1, 150) != nullptr;
    CollisionListAdd(task);
}

void AL_RaceFruitDisplay(Task* task) {
    const RaceFruitWork* w = AL_RaceFruitWork(task);
    const EntityData* e = task->entity;
    if (!w || !e || w->bites <= 0) return;
    const auto* model = static_cast<const qzObject*>(StageSymbol("object_race_obj_fruit"));
    if (!model) return;
    AL_RaceUseCommonTextures();
    // The fruit shrinks with its bites: 3 left give scale 1.2, 1 left gives 0.6. The draw height
    // follows the scale, from 1.46 down to 1.13 above the position, so a smaller fruit sits lower.
    const float c = 0.3f * static_cast<float>(w->bites) + 0.3f;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + 0.55f * c + 0.8f, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxScale(c, c, c);
    // The control flags are shared by later draws, so they are put back after the model or the
    // glow would carry over to them.
    const std::uint32_t saved = qzControlFlags;
    if (w->glow) qzControlFlags |= 0x2400u;
    qzObjectDraw(model);
    qzControlFlags = saved;
    qzMtxPop();
}
