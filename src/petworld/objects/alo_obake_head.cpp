// The lying hat: creation, its five states on the garden items' frame, and
// its drawing. The model is looked up once, when the hat is made, and kept
// in the task's first spare word: a kind without a model draws nothing.
#include "src/petworld/objects/alo_obake_head.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/kit/al_draw_model.h"
#include "src/petworld/kit/al_shape_models.h"
#include "src/petworld/objects/al_egg.h"
#include "src/petworld/objects/al_egg_task.h"
#include "src/petworld/objects/al_item_frame.h"
#include "src/petworld/objects/al_visibility.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/world/land.h"
#include "src/world/move.h"

#include <cmath>

namespace {

// Moves a hat between appearing, rolling, resting and being carried, and draws it.
// AL_ObakeHeadExec runs the function for the entity's action, and AL_ItemTail closes the frame
// whatever the state. A state change made through AL_ItemEnter is acted on by the next frame's
// dispatch, so a later check in the same function can still override an earlier one. The entity's
// counter is shared by the appearing and rolling states, which is why several changes clear it by
// hand.
constexpr int kHatKey = 147;
constexpr float kShadow = 0.24f;

MoveWork* Move(Task* task) { return static_cast<MoveWork*>(task->work2); }

int Kind(const Task* task) { return task->entity->rot.x; }

bool Pushed(const EntityData* e) { return e->colli && (e->colli->flags & kColliAccepted); }

void Appear(Task* task, EntityData* e) {
    if (AL_ItemFirstFrame(e)) AL_ItemSetShapes(task, kItemShapesAppear);
    AL_ItemMoveStep(task);
    // A new hat goes on to roll rather than rest, so it comes to a stop by the same rule as a
    // dropped one.
    if (AL_ItemCountPast(e, 10)) AL_ItemEnter(e, kHatRoll);
}

void Rest(Task* task, EntityData* e) {
    if (AL_ItemFirstFrame(e)) AL_ItemSetShapes(task, kItemShapesLoose);
    if (AL_ItemHeldByPlayer(e)) {
        AL_ItemEnter(e, kHatHeld);
        return;
    }
    // There is no return after the push, so a creature's hold, tested last, replaces the roll. The
    // player's hold has already returned above.
    if (Pushed(e)) {
        AL_ItemEnter(e, kHatRoll);
        e->counter = 0;
    }
    if (AL_ItemHeldByCreature(task)) AL_ItemEnter(e, kHatWithCreature);
}

// Slow frames on the ground count toward rest; a faster frame keeps the count.
void Roll(Task* task, EntityData* e) {
    if (AL_ItemFirstFrame(e)) AL_ItemSetShapes(task, kItemShapesLoose);
    AL_FloatInWater(task, 1.5f);
    const MoveWork* m = Move(task);
    // Only horizontal speed counts: 0.006 and 0.008 together make 0.01, which is just too fast.
    // The count is the last condition, so it is reached only in frames that pass the others.
    if (m && AL_ItemOnGround(e) && std::sqrt(m->velocity.x * m->velocity.x + m->velocity.z * m->velocity.z) < 0.01f &&
        AL_ItemCountPast(e, 10)) {
        e->counter = 0;
        AL_ItemEnter(e, kHatRest);
    }
    // Runs after the rest check, so a hat grabbed in the frame it would have come to rest is held
    // instead. The player is asked before the creature.
    if (AL_ItemHeldByPlayer(e)) AL_ItemEnter(e, kHatHeld);
    else if (AL_ItemHeldByCreature(task)) AL_ItemEnter(e, kHatWithCreature);
    AL_ItemMoveStep(task);
}

void Held(Task* task, EntityData* e) {
    switch (AL_ItemHeldStep(task)) {
    case kItemToCreature: AL_ItemEnter(e, kHatWithCreature); break;
    case kItemLetGo:
        AL_ItemEnter(e, kHatRoll);
        // Clears what an earlier roll or hold left in the counter; otherwise the thrown hat could
        // come to rest too early.
        e->counter = 0;
        break;
    default: break;
    }
}

void WithCreature(Task* task, EntityData* e) {
    ALW_TakeNotice(task);
    AL_ItemWithCreatureEnter(task, kItemShapesWithCreature);
    switch (AL_ItemWithCreatureLeave(task, 0)) {
    case kItemTakenByPlayer: AL_ItemEnter(e, kHatHeld); break;
    case kItemReleased:
        AL_ItemEnter(e, kHatRoll);
        e->counter = 0;
        break;
    default: break;
    }
}

} // namespace

Task* ALO_CreateObakeHead(int kind, const qzVector* position, int facing, const qzVector* velocity,
                          ItemSaveEntry* entry) {
    AL_ItemShapeSet shapes{};
    shapes.attribute = kHatKey;
    shapes.itemCentreY = -2.0f;
    shapes.itemHeight = 5.0f;
    Task* task = AL_CreateItemTask(4, AL_ObakeHeadExec, "ALO_ObakeHeadExecutor", AL_ObakeHeadDisplay, shapes,
                                   {-0.05f, 3.0f, 0.8f, 0.7f}, kind, position, velocity);
    if (!task) return nullptr;
    if (MoveWork* m = Move(task)) AL_ItemCarryAngle(m) = static_cast<std::int32_t>(AL_EggCarryAngle(4.0f));
    task->entity->rot.y = facing;
    // The spare word takes a plain pointer, hence the cast; the display reads the model back as
    // const and does not change it.
    task->spare1.p = const_cast<qzObject*>(AL_HatLyingModel(kind));
    // The kind is stored as it is, without the offset some other garden items add, and before the
    // entry is handed to the registry.
    if (entry) entry->kind = static_cast<std::int16_t>(kind);
    AL_ItemRegister(task, kAlwHat, 0, entry, 1.4f, 0.0f);
    return task;
}

void AL_ObakeHeadExec(Task* task) {
    EntityData* e = task->entity;
    switch (e->action) {
    case kHatAppear: Appear(task, e); break;
    case kHatRest: Rest(task, e); break;
    case kHatRoll: Roll(task, e); break;
    case kHatHeld: Held(task, e); break;
    case kHatWithCreature: WithCreature(task, e); break;
    default: break;
    }
    AL_ItemTail(task, kShadow, true);
}

void AL_ObakeHeadDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int kind = Kind(task);
    const int shell = AL_HatShellColour(kind);
    const auto* model = static_cast<const qzObject*>(task->spare1.p);
    // A shell colour of 0 or more selects the shared egg shell in place of the stored model, so a
    // shell hat is drawn even when that model is null.
    const qzObject* shellModel = shell >= 0 ? AL_GetEggModels().upper : nullptr;
    if ((!model && !shellModel) || !AL_IsVisible(task, 2.5f, 2.5f, 2.0f)) return;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (AL_ItemHeldByPlayer(e)) qzMtxTranslateOrTop(nullptr, 0.0f, -0.35f, 0.0f);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    std::uint32_t saved = 0;
    if (qzMtxPush()) {
        if (AL_ItemDrawBegin(task, "AL_BODY", false, &saved)) {
            if (shellModel) {
                // The lift applies to the shell alone and lies inside the inner push, so the pop
                // takes it away again.
                qzMtxTranslateOrTop(nullptr, 0.0f, 0.4f, 0.0f);
                AL_DrawObjectColored(shellModel, shell);
            } else if (AL_HatLyingPlainDraw(kind)) {
                qzObjectDraw(model);
            } else {
                AL_DrawObject(model);
            }
        }
        AL_ItemDrawEnd(saved);
        qzMtxPop();
    }
    qzMtxPop();
}
