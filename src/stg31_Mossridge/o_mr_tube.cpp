// The retro hillside's transport tubes: three children of the object-set
// manager "ObjSetManExec", each laid along a path; a player who reaches a
// tube's end point is carried back along it to its start with growing speed
// and thrown out along the path's direction.
#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/final_base/tube_path.h"
#include "src/stg31_Mossridge/stg31.h"
#include "src/stg31_Mossridge/stg31_objects.h"
#include "src/world/path.h"

namespace {

constexpr int kTubes = 3;
constexpr int kCarryCommand = 10, kCarryParameter = 11;
constexpr int kReleaseCommand = 15;
constexpr float kThrow = 3.0f;

const PathRecord* PathOf(const Task* task) { return static_cast<const PathRecord*>(task->spare1.p); }
MrTubeWork* WorkOf(Task* task) { return static_cast<MrTubeWork*>(task->work2); }

qzVector Point(const PathRecord* path, int i) { return static_cast<const qzVector*>(path->points)[i]; }

qzVector Unit(qzVector v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (l > 0.0f) v = {v.x / l, v.y / l, v.z / l};
    return v;
}

void TubeDestroy(Task* task) { task->spare1.p = nullptr; }

} // namespace

const PathRecord* Stage31TubePaths[3] = {};

int PointPathAdvance(const PathRecord* path, int* segment, float* fraction, float distance, qzVector* position) {
    return TubePathAdvance(path, segment, fraction, distance, position, nullptr);
}

void Stage31ObjSetManExec(Task* task) {
    if (task->firstChild) return;
    for (int i = 0; i < kTubes; ++i) {
        Task* tube = TaskCreateChild(kTaskEntity, Stage31TubeInit, task);
        if (tube) tube->spare1.p = const_cast<PathRecord*>(Stage31TubePaths[i]);
    }
}

void Stage31ObjSetManDestroy(Task* task) {
    if (Stage31ObjSetMan == task) Stage31ObjSetMan = nullptr;
}

void Stage31TubeInit(Task* task) {
    task->exec = Stage31TubeExec;
    task->display = NullTaskFunc;
    task->destructor = TubeDestroy;
    // The walk's segment, speed and fraction, typed, in a block of their own
    // (freed with the task).
    task->work2 = MemCallocTagged(1, sizeof(MrTubeWork), "o_mr_tube", __LINE__);
    if (!task->work2) {
        task->exec = NullTaskFunc;
        return;
    }
    Stage31TubeExec(task);
}

void Stage31TubeExec(Task* task) {
    const PathRecord* path = PathOf(task);
    MrTubeWork* w = WorkOf(task);
    EntityData* e = task->entity;
    // A tube walks only a path of kind 0 with the two points at each end
    // that give its directions.
    if (!w || !e || !path || path->kind != 0 || path->count < 2 || !path->points) return;
    const int n = path->count;
    const qzVector p0 = Point(path, 0), p1 = Point(path, 1);
    const qzVector a = Unit({p0.x - p1.x, p0.y - p1.y, p0.z - p1.z});
    const qzVector end = Point(path, n - 1);
    if (e->action == kMrTubeIdle) {
        const int near = PlayerWithinRadius(&end, kMrTubeReach);
        if (near >= 1) {
            if (e->counter != 0) {
                e->counter = kMrTubeLinger;
            } else {
                e->index = static_cast<std::uint8_t>(near - 1);
                e->action = kMrTubeCarrying;
                w->fraction = 1.0f;
                w->segment = n - 2;
                PlayerSetCommand(e->index, kCarryCommand, kCarryParameter);
                w->speed = 0.0f;
            }
        }
    } else if (e->action == kMrTubeCarrying) {
        qzVector at{};
        const int beyond = PointPathAdvance(path, &w->segment, &w->fraction, -w->speed, &at);
        w->speed += kMrTubeSpeedStep;
        if (w->speed > kMrTubeSpeedMax) w->speed = kMrTubeSpeedMax;
        if (beyond == 0) {
            PlayerSetPosition(e->index, at.x, at.y, at.z);
        } else {
            PlayerSetCommand(e->index, kReleaseCommand, 0);
            const qzVector out{a.x * kThrow, a.y * kThrow, a.z * kThrow};
            PlayerSetVelocity(e->index, &out);
            e->action = kMrTubeIdle;
            e->counter = kMrTubeReentry;
        }
    }
    if (e->counter != 0) --e->counter;
}
