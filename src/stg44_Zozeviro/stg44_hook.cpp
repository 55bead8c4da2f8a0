// Stage 44's per-frame hook: the object-set manager that keeps the trucks and
// the MadBox on their paths, the hum near the floor and each player's gravity
// from the gravity sources.
#include <cmath>
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "platform/arena/ptr32.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_wind.h"
#include "src/player/player.h"
#include "src/stg44_Zozeviro/stg44.h"
#include "src/stg44_Zozeviro/stg44_objects.h"
#include "src/world/land.h"
#include "src/world/path.h"

namespace {

constexpr float kAngleUnits = 10430.381f;
constexpr int kHumSound = 0x000C;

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

bool Stage44GravityFrom(const WindResult& sample, const qzVector& old, qzVector* gravity) {
    qzVector g = {0.0f, -1.0f, 0.0f};
    if (sample.flags & kWindNormalise) {
        const qzVector& w = sample.wind;
        const float length = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
        // A claim without a direction leaves the gravity straight down.
        if (length > 0.0001f) g = {w.x / length, w.y / length, w.z / length};
    }
    *gravity = g;
    return old.x * g.x + old.y * g.y + old.z * g.z < kStage44RumbleDot;
}

void Stage44GravityAngles(const qzVector& g, std::int32_t* angleX, std::int32_t* angleZ) {
    const float z = std::fmax(-1.0f, std::fmin(1.0f, -g.z));
    *angleX = static_cast<std::int32_t>(std::asin(z) * kAngleUnits);
    *angleZ = static_cast<std::int32_t>(std::atan2(-g.x, -g.y) * -kAngleUnits);
}

void Stage44PlayerGravity(int n) {
    const EntityData* e = PlayerEntities[n];
    if (!e) return;
    const qzVector old = n == 0 ? GravityDirection : StageSecondGravity.direction;
    WindResult sample;
    WindSample(&sample, &e->pos);
    qzVector g;
    if (Stage44GravityFrom(sample, old, &g)) VibrationStart(n, 1, 40, 1);
    std::int32_t ax, az;
    Stage44GravityAngles(g, &ax, &az);
    if (n == 0) {
        GravityDirection = g;
        GravityAngleX = ax;
        GravityAngleZ = az;
    } else {
        StageSecondGravity = {g, ax, az};
    }
}

void Stage44HookSteps(Task* hook) {
    const EntityData* p1 = PlayerEntities[0];
    if (p1 && p1->pos.y < kStage44HumHeight && CameraViews[0]) {
        const float at[3] = {CameraViews[0]->position.x, 160.0f, CameraViews[0]->position.z};
        SePlayTimedAt(kHumSound, hook, at, 1, 127, 30);
    }
    Stage44PlayerGravity(0);
    Stage44PlayerGravity(1);
}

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

Task* Stage44MachineStart(Task* manager, void (*create)(Task*), const PathRecord* path, int id) {
    Task* machine = TaskCreateChild(kTaskEntity | kTaskWork3, create, manager);
    if (!machine) return nullptr;
    machine->spare1.p = const_cast<PathRecord*>(path);
    if (machine->entity) machine->entity->index = static_cast<std::uint8_t>(id);
    create(machine);
    return machine;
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
