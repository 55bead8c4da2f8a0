// Garden seeds: creation, the five states and drawing.
#include "src/petworld/objects/alo_seed.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/kit/al_draw_model.h"
#include "src/petworld/objects/al_egg.h"
#include "src/petworld/objects/al_item_frame.h"
#include "src/petworld/objects/al_item_models.h"
#include "src/petworld/objects/al_visibility.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/world/move.h"

namespace {

// Carries a seed through its states and draws it. ALO_SeedExec runs one step of the state machine
// and then the shared item tail; ALO_SeedStep can also be called alone. The step functions read
// the hold, push and creature results of the item frame and name the next state with AL_ItemEnter.
// Both the player and a creature let go into the rolling state, so a seed comes to rest only
// through its still-frame count.
constexpr int kSeedAttribute = 133;
constexpr int kAppearFrames = 30;
constexpr int kStillFrames = 30;
constexpr float kShadow = 0.08f;

void AppearStep(Task* task, EntityData* e) {
    if (AL_ItemFirstFrame(e)) AL_ItemSetShapes(task, kItemShapesAppear);
    AL_ItemMoveStep(task);
    if (AL_ItemCountPast(e, kAppearFrames)) AL_ItemEnter(e, kSeedRoll);
}

void RestStep(Task* task, EntityData* e) {
    if (AL_ItemFirstFrame(e)) AL_ItemSetShapes(task, kItemShapesLoose);
    if (AL_ItemHeldByPlayer(e)) {
        AL_ItemEnter(e, kSeedHeld);
        // Returns so that a push in the same frame cannot turn the held state back into rolling.
        return;
    }
    if (e->colli && (e->colli->flags & kColliAccepted)) AL_ItemEnter(e, kSeedRoll);
}

// Unlike fruit the seed moves first and has no buoyancy: it sinks.
void RollStep(Task* task, EntityData* e) {
    if (AL_ItemFirstFrame(e)) {
        AL_ItemSetShapes(task, kItemShapesLoose);
        // Cleared on entry, so the transitions into this state need not do it and still frames
        // from an earlier roll do not count.
        e->counter = 0;
    }
    AL_ItemMoveStep(task);
    if (AL_ItemRollStops(task, kStillFrames)) AL_ItemEnter(e, kSeedRest);
    // Tested after the stop, so a seed picked up in the frame it stops becomes held, not resting.
    if (AL_ItemHeldByPlayer(e)) AL_ItemEnter(e, kSeedHeld);
}

void HeldStep(Task* task, EntityData* e) {
    switch (AL_ItemHeldStep(task)) {
    case kItemToCreature: AL_ItemEnter(e, kSeedWithCreature); break;
    case kItemLetGo: AL_ItemEnter(e, kSeedRoll); break;
    default: break;
    }
}

void WithCreatureStep(Task* task, EntityData* e) {
    // The notice is taken every frame in this state and its value dropped, as a seed reacts to no
    // command.
    ALW_TakeNotice(task);
    AL_ItemWithCreatureEnter(task, kItemShapesWithCreature);
    switch (AL_ItemWithCreatureLeave(task, 0)) {
    case kItemTakenByPlayer: AL_ItemEnter(e, kSeedHeld); break;
    case kItemReleased: AL_ItemEnter(e, kSeedRoll); break;
    default: break;
    }
}

} // namespace

Task* ALO_CreateSeed(int kind, const qzVector* position, const qzVector* velocity, ItemSaveEntry* entry) {
    // Only the attribute and the body radius are chosen here; the other shape fields keep their
    // defaults.
    AL_ItemShapeSet shapes{kSeedAttribute};
    shapes.bodyRadius = 0.8f;
    Task* task = AL_CreateItemTask(2, ALO_SeedExec, "ALO_SeedExecutor", ALO_SeedDisplay, shapes,
                                   {-0.05f, 3.0f, 0.7f, 0.7f}, kind, position, velocity);
    if (!task) return nullptr;
    if (auto* m = static_cast<MoveWork*>(task->work2))
        AL_ItemCarryAngle(m) = static_cast<std::int32_t>(AL_EggCarryAngle(0.5f));
    if (entry) entry->kind = static_cast<std::int16_t>(kind);
    AL_ItemRegister(task, kAlwSeed, 0, entry, 0.35f, 0.2f);
    return task;
}

void ALO_SeedStep(Task* task) {
    // Accepts a null task or one without an entity, since the step may be called without the
    // exec's own check.
    EntityData* e = task ? task->entity : nullptr;
    if (!e) return;
    switch (e->action) {
    case kSeedAppear: AppearStep(task, e); break;
    case kSeedRest: RestStep(task, e); break;
    case kSeedRoll: RollStep(task, e); break;
    case kSeedHeld: HeldStep(task, e); break;
    case kSeedWithCreature: WithCreatureStep(task, e); break;
    default: break;
    }
}

void ALO_SeedExec(Task* task) {
    if (!task->entity) return;
    ALO_SeedStep(task);
    AL_ItemTail(task, kShadow, false);
}

void ALO_SeedDisplay(Task* task) {
    std::uint32_t saved;
    // The visibility test comes first, so an unseen seed never begins a draw and owes no
    // AL_ItemDrawEnd. The saved word has no value before AL_ItemDrawBegin, so it may be used only
    // past this line.
    if (!AL_IsVisible(task, 1.5f, 1.5f, 1.0f) || !AL_ItemDrawBegin(task, "AL_OBJECT", true, &saved)) return;
    const EntityData* e = task->entity;
    if (qzMtxPush()) {
        if (e->action == kSeedHeld) qzMtxTranslateOrTop(nullptr, 0.0f, -0.25f, 0.0f);
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        qzMtxScale(1.5f, 1.5f, 1.5f);
        // The x rotation is the seed's kind here. A kind without a model draws nothing, but the
        // matrix pop and the draw end below still run.
        if (const qzChunkModel* model = AL_SeedModel(e->rot.x)) {
            AL_ResetDrawState();
            AL_DrawChunkModel(const_cast<qzChunkModel*>(model));
            QXVCullModeSet(0);
        }
        qzMtxPop();
    }
    AL_ItemDrawEnd(saved);
}
