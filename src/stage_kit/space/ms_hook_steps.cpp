// The steps of the per-frame hook that stages 44 and 50 share: the hum near
// the floor, each player's gravity from the gravity sources, and the start of
// a machine on its path under the stage's object-set manager.
#include "src/stage_kit/space/ms_hook_steps.h"

#include <cmath>
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_wind.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/path.h"

namespace {

// Runs the per-frame gravity and floor hum, and starts machines on paths. For each player present,
// the wind sources are sampled at the player's position, the sample becomes a unit direction, and
// that direction is turned into two angles and stored for the next frame's comparison. Player 1
// writes the stage gravity and player 2 the second set.
constexpr float kAngleUnits = 10430.381f;
constexpr int kHumSound = 0x000C;

} // namespace

// With unit vectors, 0.7 is a turn of about 46 degrees: going from straight down to sideways gives
// a dot of 0 and returns true.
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
    // Rounding can push a unit component just past 1, where asin would give NaN, hence the clamp.
    // Gravity straight down yields 0 for both angles; gravity along +x gives a Z angle of about
    // 16384.
    const float z = std::fmax(-1.0f, std::fmin(1.0f, -g.z));
    *angleX = static_cast<std::int32_t>(std::asin(z) * kAngleUnits);
    *angleZ = static_cast<std::int32_t>(std::atan2(-g.x, -g.y) * -kAngleUnits);
}

void Stage44PlayerGravity(int n) {
    const EntityData* e = PlayerEntities[n];
    if (!e) return;
    // The old direction is copied before the stores below replace it.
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
        // The sound sits at a fixed height of 160 under or over camera 0, so it follows the view
        // sideways only.
        const float at[3] = {CameraViews[0]->position.x, 160.0f, CameraViews[0]->position.z};
        SePlayTimedAt(kHumSound, hook, at, 1, 127, 30);
    }
    Stage44PlayerGravity(0);
    Stage44PlayerGravity(1);
}

Task* Stage44MachineStart(Task* manager, void (*create)(Task*), const PathRecord* path, int id) {
    Task* machine = TaskCreateChild(kTaskEntity | kTaskWork3, create, manager);
    if (!machine) return nullptr;
    machine->spare1.p = const_cast<PathRecord*>(path);
    if (machine->entity) machine->entity->index = static_cast<std::uint8_t>(id);
    // The path and id must be in place before this direct first run. The id is cut to 8 bits, so
    // 256 would become 0.
    create(machine);
    return machine;
}
