// The highway's plain roadside objects, set up by the common object layer
// from the stage's data: the fork sign "FORKED" (three boxes of collision),
// the panel "PANEL" (none) and the toll gate "TOLLGATE" (a land model with
// six shapes). What the data lacks is left out.
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/object/comobj.h"
#include "src/object/comobj_land.h"
#include "src/stg14_highway/stg14.h"
#include "src/stg14_highway/stg14_objects.h"

namespace {

constexpr int kForkedShapes = 3;
constexpr int kTollgateShapes = 6;
constexpr std::uint8_t kTollgateFlags = 6; // drawn with the nearest lights, clip-tested

void* Data(const char* name) { return DataLibGetSymbol(name); }

} // namespace

void RhForkedEntry(Task* task) {
    ComObjInit(kComObjClipEveryFrame, task, Data("rh_forked"), static_cast<CollisionShape*>(Data("rh_forked_colli")),
               kForkedShapes, &Stage14ObjTex);
}

void RhPanelEntry(Task* task) {
    ComObjInit(kComObjNearLights | kComObjClipEveryFrame, task, Data("rh_panel"), nullptr, 0, &Stage14ObjTex);
}

void RhTollgateEntry(Task* task) {
    const auto* land = static_cast<const qzObject*>(Data("rh_tollgate_land"));
    if (!land) {
        task->exec = ObjectClipOnly; // nothing of it in the data
        return;
    }
    ComObjSetupLandModel(task, &Stage14ObjTex, static_cast<const qzModel*>(Data("rh_tollgate")),
                         static_cast<const CollisionShape*>(Data("rh_tollgate_colli")), kTollgateShapes, land,
                         kTollgateFlags);
}
