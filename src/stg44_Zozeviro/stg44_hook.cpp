// Stage 44's per-frame hook: the object-set manager that keeps the trucks and
// the MadBox on their paths, then the steps it shares with stage 50 (the hum
// near the floor and each player's gravity from the gravity sources).
#include <cstdint>

#include "platform/arena/ptr32.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/stage_kit/space/ms_hook_steps.h"
#include "src/stage_kit/space/ms_objects.h"
#include "src/stg44_Zozeviro/stg44.h"
#include "src/world/path.h"

namespace {

// A path record as the data library holds it.
struct PathData {
    std::int16_t kind;
    std::int16_t count;
    float length;
    platform::Ptr32<const PathPoint1> points;
    std::uint32_t controller;
};
static_assert(sizeof(PathData) == 16);

PathRecord g_paths[3];

} // namespace

Task* Stage44ObjSetMan = nullptr;

void Stage44Hook(Task* task) {
    if (!Stage44ObjSetMan) {
        Task* man = TaskCreateWithWork(kTaskEntity, 2, Stage44ObjSetManExec, "ObjSetManExec");
        if (man && !man->entity) {
            TaskDelete(man);
            man = nullptr;
        }
        if (man) {
            Stage44ObjSetMan = man;
            man->destructor = Stage44ObjSetManDestroy;
            Stage44ObjSetManExec(man);
        }
    }
    Stage44HookSteps(task);
}

const PathRecord* Stage44Path(int n) {
    static const char* const kNames[3] = {"stg44_path1", "stg44_path2", "stg44_path3"};
    if (n < 1 || n > 3) return nullptr;
    const auto* data = static_cast<const PathData*>(DataLibGetSymbol(kNames[n - 1]));
    if (!data || data->kind != 1 || data->count < 2 || !data->points) return nullptr;
    g_paths[n - 1] = {data->kind, data->count, data->length, data->points.get(), nullptr};
    return &g_paths[n - 1];
}

void Stage44ObjSetManExec(Task* task) {
    if (task->firstChild) return;
    Stage44MachineStart(task, MsTruckCreate, Stage44Path(1), 3);
    Stage44MachineStart(task, MsTruckCreate, Stage44Path(2), 2);
    Stage44MachineStart(task, MadBoxCreate, Stage44Path(3), 1);
}

void Stage44ObjSetManDestroy(Task* task) {
    if (Stage44ObjSetMan == task) Stage44ObjSetMan = nullptr;
}
