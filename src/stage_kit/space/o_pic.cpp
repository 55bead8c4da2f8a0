// The carriable "PIC": a small object in one of three looks that players pick
// up, carry and throw. It is a common carriable with its own looks and its
// own drawing (lowered a little while held); stage 44 places it too.
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/comobj_physics.h"
#include "src/stage_kit/space/md_objects.h"
#include "src/world/set.h"

namespace {

// Sets up a common carriable with one of three texture lists, then swaps in its own step and
// drawing. While the object is held, PicExec stores the holder's slot in the entity's command, and
// PicDisplay reads it back to tilt the object with that player. Movement itself stays with the
// shared physics, whose roll matrix the display applies around the model's centre.
constexpr const char* kLookLists[3] = {"texlist_pic_vpz001", "texlist_pic_vpz002", "texlist_pic_vpz003"};

} // namespace

// Drops the fraction and wraps to 32 unsigned bits before the remainder, so the result stays
// within 0 to 2 even below zero: 4.7 gives 1, and -1 gives 4294967295 % 3 = 0.
int PicLook(float parameter1) {
    const auto whole = static_cast<std::int64_t>(parameter1);
    return static_cast<int>(static_cast<std::uint32_t>(whole) % 3u);
}

void ObjectCarryPic(Task* task) {
    const auto* node = static_cast<const qzObject*>(DataLibGetSymbol("pic_model"));
    const auto* model = node ? static_cast<const qzModel*>(node->model.get()) : nullptr;
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol(kLookLists[PicLook(task->entity->scale.x)]));
    ComObjSetupCarryable(task, list, model, 0x300, kCarryClip);
    if (task->exec != ComObjCarryableExec) return; // clipped
    task->exec = PicExec;
    // Without a list or a model there is nothing to draw, but the object still runs its step.
    task->display = list && model ? PicDisplay : nullptr;
}

void PicExec(Task* task) {
    EntityData* e = task->entity;
    if ((e->action & kCarryClip) && ClipObjectByPlacementRange(task)) return;
    const bool held = e->flags & 0x8000;
    if (held) {
        const int p = PlayerIndexByHeldObject(task);
        // With no holder found, command and yaw keep their last values.
        if (p >= 0) {
            e->command = static_cast<std::uint8_t>(p);
            if (PlayerEntities[p]) e->rot.y = 0x4000 - PlayerEntities[p]->rot.y;
        }
    }
    ComObjPhysicsStep(task);
    // Copied after the physics step so that the child gets this frame's position and does not
    // trail by one.
    if (Task* child = task->firstChild; child && child->entity) {
        child->entity->pos = e->pos;
        child->entity->action = held ? 1 : 0;
    }
}

void PicDisplay(Task* task) {
    const EntityData* e = task->entity;
    const auto* model = static_cast<const qzModel*>(task->work4);
    if (!model) return;
    qzTexListSetCurrent(static_cast<qzTexList*>(task->spare1.p));
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->flags & 0x8000) {
        // Done before the holder's tilt, so the drop is straight down however the holder leans.
        qzMtxTranslateOrTop(nullptr, 0.0f, -2.0f, 0.0f);
        // The bound keeps command inside the two player slots before it is used as an index.
        if (const EntityData* holder = e->command < 2 ? PlayerEntities[e->command] : nullptr) {
            qzMtxRotZOrTop(nullptr, holder->rot.z);
            qzMtxRotXOrTop(nullptr, holder->rot.x);
        }
    }
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // Moving to the centre, rolling and moving back makes the object roll about its middle and not
    // about its model origin.
    const float* c = model->center;
    qzMtxTranslateOrTop(nullptr, c[0], c[1], c[2]);
    if (const auto* ph = static_cast<const ComObjPhysics*>(task->work3)) {
        qzMatrix top;
        qzMtxGet(&top);
        qzMtxMul(qzMatrixStack.top, &top, &ph->roll);
    }
    qzMtxTranslateOrTop(nullptr, -c[0], -c[1], -c[2]);
    ModelDrawSorted(model);
    qzMtxPop();
}
