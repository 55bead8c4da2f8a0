// The Tutvobi figure "CaveTutvobiExec" of the stadium hall: its tree posed
// by its motion, played on and on.
#include "src/petworld/stg_stadium/al_cave_menu.h"

#include "graphics/motion/motion_ctrl.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/stage_module/stage_services.h"
#include "src/world/stage_light.h"

namespace {

constexpr const char* kSource = "Vobi/stg_stadium/alo_cave_tutvobi";
constexpr const char* kTree = "object_cave_tutvobi";
constexpr const char* kMotions = "motion_cave_tutvobi";
constexpr int kObjectLight = 2, kDefaultLight = 0;

MotionCtrl* Motion(Task* task) {
    return static_cast<MotionCtrl*>(task->work4);
}

void CaveTutvobiExec(Task* task) {
    MotionCtrl* ctrl = Motion(task);
    if (ctrl && ctrl->table) MotionCtrlUpdate(ctrl);
}

// Drawn with the current matrix: the figure's motion places it in the hall.
void AL_CaveTutvobiDisp(Task* task) {
    const MotionCtrl* ctrl = Motion(task);
    const auto* tree = static_cast<const qzObject*>(StageSymbol(kTree));
    if (!ctrl || !ctrl->table || !tree) return;
    ApplyLight(kObjectLight);
    if (qzTexList* list = AL_FindTexList("AL_TEX_STADIUM_OBJ")) qzTexListSetCurrent(list);
    MotionCtrlDraw(ctrl, tree);
    ApplyLight(kDefaultLight);
}

void AL_CaveTutvobiRelease(Task* task) {
    if (!task->work4) return;
    MemFreeTagged(task->work4, kSource, __LINE__);
    task->work4 = nullptr;
}

} // namespace

Task* AL_CaveTutvobiCreate(float x, float y, float z) {
    Task* task = TaskCreateWithWork(kTaskEntity, 3, CaveTutvobiExec, "CaveTutvobiExec");
    if (!task) return nullptr;
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    if (auto* ctrl = static_cast<MotionCtrl*>(MemCallocTagged(1, sizeof(MotionCtrl), kSource, __LINE__))) {
        if (const auto* table = static_cast<const MotionTableEntry*>(StageSymbol(kMotions)))
            MotionCtrlInit(ctrl, table);
        task->work4 = ctrl;
    }
    task->entity->pos = {x, y, z};
    task->entity->rot.y = 0;
    task->display = AL_CaveTutvobiDisp;
    task->destructor = AL_CaveTutvobiRelease;
    return task;
}
