// The rocking horse: built on its first frame (motion controller, move work,
// shape, world entity), then a pure step that the tests drive and an exec
// that senses the touch and the rider.
#include "src/petworld/al_toy/alo_horse.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/motion/motion_ctrl.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/petworld/al_toy/al_play_models.h"
#include "src/petworld/objects/al_egg_task.h"
#include "src/petworld/objects/al_visibility.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/world/alw_entity.h"
#include "src/world/move.h"

#include <cstring>

namespace {

// Runs a horse that stands until touched and then rocks while it has a mutual partner, up to a
// time limit. HorseBuild is the task's first exec and replaces itself with ALO_HorseExec. That
// gathers the touch and the partner, passes them to AL_HorseStep and applies the returned motion
// row and link request before it advances the motion.
constexpr std::uint32_t kPointLighting = 0x2400;

MotionCtrl* Motion(Task* task) { return static_cast<MotionCtrl*>(task->work4); }

void HorseBuild(Task* task) {
    const AL_PlayModels& m = AL_GetPlayModels();
    auto* ctrl = static_cast<MotionCtrl*>(MemAllocTagged(sizeof(MotionCtrl), "Vobi/al_toy/alo_horse", 0));
    if (ctrl) {
        // A zeroed controller has a null table, which is how the exec and the display recognise a
        // horse whose model was not there at build time.
        std::memset(static_cast<void*>(ctrl), 0, sizeof *ctrl);
        if (m.horse) {
            MotionCtrlInit(ctrl, m.horseTable);
            MotionCtrlSetNow(ctrl, kHorseRowStanding);
        }
        task->work4 = ctrl;
    }
    if (MoveWork* w = MoveWorkCreate(task)) {
        w->gravity = -0.05f;
        w->spare11[0].i = 0xD00;
    }
    CollisionShape sphere{};
    sphere.kind = kShapeSphere;
    sphere.contact = 0x77;
    sphere.damage = 0x0C;
    sphere.centre = {0.0f, 1.2f, 0.0f};
    sphere.a = 2.0f;
    CollisionInit(task, &sphere, 1, 5);
    task->display = ALO_HorseDisplay;
    task->destructor = AL_EntityDestructor;
    task->entity->action = 0;
    ALW_RegisterEntity(kAlwToy, task, 7, nullptr);
    // From the next frame on the horse steps instead of building again.
    task->exec = ALO_HorseExec;
}

} // namespace

// The touch only starts the rocking. From the following step the partner must be there, or the
// horse stops and asks for the link to be cleared. When the counter runs out on the 1800th step,
// the horse stops without that request.
HorseAct AL_HorseStep(EntityData* e, bool touched, bool ridden) {
    HorseAct act{-1, false};
    if (e->action == 0) {
        if (touched) {
            e->counter = kHorseRockFrames;
            e->action = 1;
            act.row = kHorseRowRocking;
        }
    } else if (e->action == 1) {
        // The time limit is tested first, so a rider leaving on the very last frame counts as a
        // normal end.
        if (--e->counter == 0) {
            act.row = kHorseRowStanding;
            e->action = 0;
        } else if (!ridden) {
            act.row = kHorseRowStanding;
            act.clearLink = true;
            e->action = 0;
        }
    }
    return act;
}

Task* ALO_CreateHorse(const qzVector* position) {
    Task* task = TaskCreateWithWork(kTaskEntity, 3, HorseBuild, "ALO_Horse");
    if (!task) return nullptr;
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    // This happens before the first exec, so HorseBuild already finds the horse in place. The
    // position must not be null.
    task->entity->pos = *position;
    task->entity->rot.y = 0x3200;
    return task;
}

void ALO_HorseExec(Task* task) {
    EntityData* e = task->entity;
    bool touched = false;
    // Touches are looked up only while standing, so they cannot restart the count during a ride.
    if (e->action == 0) {
        CollisionQueryReset();
        const CollisionHitRecord* hit = CollisionHitByAttribute(task, 175);
        touched = hit && hit->other;
    }
    const HorseAct act = AL_HorseStep(e, touched, ALW_GetMutualPartner(task) != nullptr);
    MotionCtrl* ctrl = Motion(task);
    // The new row is set before the update below, so it already advances in this frame.
    if (act.row >= 0 && ctrl && ctrl->table) MotionCtrlSetNow(ctrl, act.row);
    if (act.clearLink) ALW_ClearLink(task);
    if (ctrl && ctrl->table) MotionCtrlUpdate(ctrl);
    CollisionListAdd(task);
}

void ALO_HorseDisplay(Task* task) {
    const EntityData* e = task->entity;
    const MotionCtrl* ctrl = Motion(task);
    const AL_PlayModels& m = AL_GetPlayModels();
    if (!m.horse || !ctrl || !ctrl->table || !AL_IsVisible(task, 3.4f, 3.2f, 0.0f)) return;
    if (qzTexList* list = AL_FindTexList("AL_TOY")) qzTexListSetCurrent(list);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (qzMtxPush()) {
        // The shift follows the yaw, so it runs along the horse's own x axis, not the world's.
        qzMtxTranslateOrTop(nullptr, 3.0f, 0.0f, 0.0f);
        qzControlFlags |= kPointLighting;
        MotionCtrlDraw(ctrl, m.horse);
        // The lighting bits are set for this draw alone and cleared after it, so later models do
        // not inherit them.
        qzControlFlags &= ~kPointLighting;
        qzMtxPop();
    }
    qzMtxPop();
}
