// The transport tubes: a player entering a tube rides its path at a speed
// rising 0.1 a frame up to 15 and is thrown out at the far end; the path
// routines here serve other stages' tubes as well. Also the scrolling sign
// "ARROW" and the stage's gravity trigger "SWDRNGC".
#include <cmath>
#include <cstdio>

#include "platform/arena/ptr32.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stg22_DedarAduvez/stg22.h"
#include "src/stg22_DedarAduvez/stg22_bg.h"
#include "src/stg22_DedarAduvez/stg22_land.h"
#include "src/stg22_DedarAduvez/stg22_objects.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"

namespace {

constexpr float kPastEndStep = 100.0f;
constexpr float kEntryReach = 15.0f;
constexpr float kExitPush = 15.0f;
constexpr float kExitSpeed = 4.1f;
constexpr int kExitNoControl = 10;

qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The point `steps` chord lengths of 100 beyond `from` along the chord
// from `back` to `from`; a chord of no length adds nothing.
qzVector Beyond(const qzVector& from, const qzVector& back, float steps) {
    const qzVector d = Sub(from, back);
    const float l = Length(d);
    if (l == 0.0f) return from;
    const float k = kPastEndStep * steps / l;
    return {from.x + d.x * k, from.y + d.y * k, from.z + d.z * k};
}

const qzVector* PointsOf(const PathRecord* path) { return static_cast<const qzVector*>(path->points); }

} // namespace

int TubePathPoint(int index, int count, const qzVector* p, qzVector* out) {
    if (count <= 0 || !p) {
        *out = {0.0f, 0.0f, 0.0f};
        return 1;
    }
    if (index >= 0 && index < count) {
        *out = p[index];
        return 0;
    }
    // The chord of the last two segments, or of the only one.
    const int span = count >= 3 ? 2 : count - 1;
    if (index >= count) *out = Beyond(p[count - 1], p[count - 1 - span], static_cast<float>(index - count + 1));
    else *out = Beyond(p[0], p[span], static_cast<float>(-index));
    return 1;
}

int TubePathAdvance(const PathRecord* path, int* segment, float* fraction, float distance, qzVector* position,
                    qzVector* direction) {
    if (!path || path->kind != 0 || path->count <= 0 || !path->points) return 0;
    const qzVector* p = PointsOf(path);
    const int count = path->count;
    int b = *segment;
    float s = *fraction;
    const bool forward = distance >= 0.0f;
    float x = std::fabs(distance);
    qzVector a, bb;
    int beyond = 0;
    float length = 0.0f;
    // A path whose points all coincide has no length anywhere: stop after
    // one pass over it and its ends.
    for (int guard = count + 4;; --guard) {
        beyond = TubePathPoint(b, count, p, &a) | TubePathPoint(b + 1, count, p, &bb);
        length = Length(Sub(bb, a));
        if (length == 0.0f) {
            if (beyond || guard <= 0) break;
            b += forward ? 1 : -1;
            s = forward ? 0.0f : 1.0f;
            continue;
        }
        float r = forward ? length - length * s : length * s;
        if (r < 0.0f) r = 0.0f;
        if (r >= x) {
            s = forward ? 1.0f - (r - x) / length : (r - x) / length;
            if (s < 0.0f) s = 0.0f;
            break;
        }
        x -= r;
        b += forward ? 1 : -1;
        s = forward ? 0.0f : 1.0f;
    }
    *segment = b;
    *fraction = s;
    const qzVector d = Sub(bb, a);
    *position = {a.x + d.x * s, a.y + d.y * s, a.z + d.z * s};
    if (direction) *direction = d;
    return beyond;
}

// --- The tubes ---

namespace {

struct TubeTask {
    const TubeRecord* record;
};

const TubeRecord* RecordOf(const Task* tube) { return static_cast<const TubeRecord*>(tube->spare1.p); }

void TubeDestroy(Task* task) {
    task->spare1.p = nullptr;
    task->spare2.i = 0;
}

void TubeEntry(Task* task) {
    task->exec = TubeExec;
    task->display = NullTaskFunc;
    task->destructor = TubeDestroy;
    task->spare2.i = 0;         // segment
    task->entity->scale.x = 0;  // fraction
    task->entity->scale.z = 0;  // speed
}

void StartRide(Task* tube, int player) {
    EntityData* e = tube->entity;
    e->index = static_cast<std::uint8_t>(player);
    e->action = 1;
    tube->spare2.i = 0;
    e->scale.x = 0.0f;
    PlayerSetCommand(player, 10, 11);
    e->scale.z = 0.0f;
}

qzVector EndDirection(const PathRecord* path) {
    const qzVector* p = PointsOf(path);
    const int n = path->count;
    if (n < 2) return {0.0f, 1.0f, 0.0f};
    const qzVector d = Sub(p[n - 1], p[n - 2]);
    const float l = Length(d);
    return l > 0.0f ? qzVector{d.x / l, d.y / l, d.z / l} : qzVector{0.0f, 1.0f, 0.0f};
}

// The end of a ride: the rider leaves at the path's end along its last
// segment, free of control for a few frames.
void EndRide(Task* tube, const PathRecord* path) {
    EntityData* e = tube->entity;
    const int rider = e->index;
    const qzVector* p = PointsOf(path);
    const qzVector end = p[path->count - 1];
    const qzVector dE = EndDirection(path);
    PlayerSetPosition(rider, end.x + dE.x * kExitPush, end.y + dE.y * kExitPush, end.z + dE.z * kExitPush);
    if (PlayerWorks[rider]) PlayerWorks[rider]->noControlTimer = kExitNoControl;
    PlayerSetCommand(rider, 15, 0);
    const qzVector v = {dE.x * kExitSpeed, dE.y * kExitSpeed, dE.z * kExitSpeed};
    PlayerSetVelocity(rider, &v);
    e->action = 0;
    e->counter = kTubeCooldown;
}

} // namespace

TubeRecord Stage22TubeTable[kStage22Tubes] = {
    {nullptr, nullptr, 80.0f, 0, 0, {-2081.0f, 479.0f, -400.0f}},
    {nullptr, nullptr, 120.0f, 0, 0, {-6035.0f, -1238.0f, -3205.0f}},
    {nullptr, nullptr, 0.0f, 0x4000, 0x4000, {-10950.0f, -1652.0f, -4374.0f}},
};

namespace {

// A path as the data library lays it out (32-bit pointers).
struct PathData {
    std::int16_t kind;
    std::int16_t count;
    float length;
    platform::Ptr32<const qzVector> points;
    std::uint32_t controller;
};
static_assert(sizeof(PathData) == 16);

PathRecord g_tubePaths[kStage22Tubes][2];

const PathRecord* PathLoad(const char* name, PathRecord* out) {
    const auto* data = static_cast<const PathData*>(DataLibGetSymbol(name));
    if (!data || data->kind != 0 || data->count < 1 || !data->points) return nullptr;
    *out = {data->kind, data->count, data->length, data->points.get(), nullptr};
    return out;
}

} // namespace

void Stage22TubePathsLoad() {
    for (int i = 0; i < kStage22Tubes; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "stg22_tube%d_ride", i);
        Stage22TubeTable[i].ride = PathLoad(name, &g_tubePaths[i][0]);
        std::snprintf(name, sizeof name, "stg22_tube%d_guide", i);
        const PathRecord* guide = PathLoad(name, &g_tubePaths[i][1]);
        Stage22TubeTable[i].guide = guide ? guide : Stage22TubeTable[i].ride;
    }
}

Task* TubeCreate(Task* parent, const TubeRecord* record) {
    Task* task = TaskCreateChild(kTaskEntity, TubeEntry, parent);
    if (task) task->spare1.p = const_cast<TubeRecord*>(record);
    return task;
}

int TubeStartRide(Task* tube) {
    EntityData* e = tube->entity;
    if (e->action != 0 || e->counter != 0) return 0;
    StartRide(tube, 0);
    return 1;
}

TubeRide TubeRideOf(const Task* tube) {
    const EntityData* e = tube->entity;
    return {e->action, e->index, e->counter, tube->spare2.i, e->scale.x, e->scale.z};
}

void TubeExec(Task* task) {
    EntityData* e = task->entity;
    const TubeRecord* record = RecordOf(task);
    const PathRecord* ride = record ? record->ride : nullptr;
    if (!ride || ride->count <= 0 || !ride->points) return;
    if (e->action == 0) {
        const qzVector p0 = PointsOf(ride)[0];
        if (const int near = PlayerWithinRadius(&p0, kEntryReach)) {
            if (e->counter) e->counter = kTubeCooldown;
            else StartRide(task, near - 1);
        }
        if (e->counter) --e->counter;
        return;
    }
    int segment = task->spare2.i;
    float fraction = e->scale.x;
    // A path that does not move leaves the rider where it is.
    const EntityData* rider = PlayerEntities[e->index];
    qzVector position = rider ? rider->pos : qzVector{0.0f, 0.0f, 0.0f};
    qzVector direction;
    const int beyond = TubePathAdvance(ride, &segment, &fraction, e->scale.z, &position, &direction);
    task->spare2.i = segment;
    e->scale.x = fraction;
    e->scale.z += kTubeSpeedStep;
    if (e->scale.z > kTubeSpeedMax) e->scale.z = kTubeSpeedMax;
    if (beyond) EndRide(task, ride);
    else PlayerSetPosition(e->index, position.x, position.y, position.z);
}

// --- ARROW ---

namespace {

void ArrowDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* sign = CgTemplate("draw_cg_arrow");
    if (!sign || !qzMtxPush()) return;
    qzTexListSetCurrent(Stage22ObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSorted(CgModelOf(sign));
    if (const qzObject* arrow = sign->child.get()) {
        const auto v = static_cast<std::int16_t>((16 * (FrameCounter / 18)) % 512);
        ModelDrawSortedEx(CgModelOf(arrow), 0, v);
    }
    qzMtxPop();
}

void ArrowExec(Task* task) { ClipObjectByPlacementRange(task); }

// --- SWDRNGC ---

CollisionShape TriggerSphere() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x70;
    s.centre = {0.0f, 15.0f, 0.0f};
    s.a = 23.0f;
    return s;
}

void GravityTriggerExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (CollisionHitByPlayer(task) && e->index == 0) {
        GravitySetByAngles(e->rot.x, e->rot.z);
        e->index = kGravityTriggerCooldown;
        GravityAxisMode = GravityAxisCodeOf(&GravityDirection);
    } else if (e->index) {
        --e->index;
    }
    CollisionListAdd(task);
}

} // namespace

void ObjectArrow(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ArrowExec;
    task->display = ArrowDisplay;
    task->destructor = NullTaskFunc;
}

void ObjectCgSwRingCircle(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = GravityTriggerExec;
    task->display = NullTaskFunc;
    task->destructor = NullTaskFunc;
    const CollisionShape shape = TriggerSphere();
    CollisionInit(task, &shape, 1, 4);
}
