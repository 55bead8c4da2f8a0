// Stage 40's copies of the space-run objects: each marks the object as stage
// 40's (its own data names and the differences of the stage's row) and runs
// the shared entry.
#include "src/core/task.h"
#include "src/stage_kit/space/fr_objects.h"
#include "src/stage_kit/space/fr_stage_kind.h"
#include "src/stg40_VezozIrezo/stg40_objects.h"

namespace {

template <void (*Entry)(Task*)>
void AsStage40(Task* task) {
    FrKindSet(task->entity, kFrStage40);
    Entry(task);
}

} // namespace

void ObjectFcGlindRb(Task* task) { AsStage40<ObjectGlindRb>(task); }
void ObjectFcStage(Task* task) { AsStage40<ObjectFrStage>(task); }
void ObjectFcMeteoMove(Task* task) { AsStage40<ObjectMeteoMove>(task); }
void ObjectFcMeteoSet(Task* task) { AsStage40<ObjectMeteoSet>(task); }
void ObjectFcSignEnd(Task* task) { AsStage40<ObjectSignEnd>(task); }
void ObjectFcArrow(Task* task) { AsStage40<ObjectFrArrow>(task); }
void ObjectFcRingKaz(Task* task) { AsStage40<ObjectRingKaz>(task); }
void ObjectFcSeTunnel(Task* task) { AsStage40<ObjectSeTunnel>(task); }
void ObjectFcPic(Task* task) { AsStage40<ObjectFrPic>(task); }
void ObjectFcSignShip(Task* task) { AsStage40<ObjectSignShip>(task); }
void ObjectMeteoFall_stg40(Task* task) { AsStage40<ObjectMeteoFall_stg30>(task); }
