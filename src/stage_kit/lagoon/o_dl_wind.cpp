// The lagoon's upward current and its side stream.
#include "src/stage_kit/lagoon/o_dl_wind.h"

#include <cmath>

#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/particlecore.h"
#include "src/object/stage_object_services.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/mine/ef_dl_mizugomi.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/stage_module/stream.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/stage_kit/sand/wind_lift.h"
#include "src/stage_kit/mine/ef_dl_mizugomi.h"
#include "src/stage_kit/lagoon/lagoon_region.h"
#include "src/stage_kit/lagoon/lagoon_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Runs two water currents and the drifting particles that show them. The upward wind tests each
// player against a cone or cylinder and sets a lifting force, while the side stream pushes player
// 1 along its heading. Each may own one child task whose points are kept relative to the wind's
// position, moved by the child's exec and drawn by a shared late display. Both currents take their
// sound level from the distance between a camera and the current's surface, and both start a short
// rumble task when a jump begins inside them.
constexpr const char* kSource = "o_dl_wind";
constexpr int kSeWind = 0x0006;
constexpr int kJumpAction = 10;
constexpr int kTurtleRideAction = 87;

using platform::crt::Rand01;

// Turns a computed count into a usable one, dropping the fraction, so 0.9 gives 0. The first test
// is written as a negation so that a NaN also gives 0, and the cap is checked before the cast so
// that a huge value never reaches it.
int Clamped(float n) {
    if (!(n > 0.0f)) return 0;
    if (n >= static_cast<float>(kWindParticlesMax)) return kWindParticlesMax;
    return static_cast<int>(n);
}

// The wind's stock fourth work area: each player's kept height.
struct WindHeights {
    float spare0;
    float last1;
    float spare2;
    float last2;
};
static_assert(sizeof(WindHeights) == 16);

WindHeights* HeightsOf(Task* task) { return static_cast<WindHeights*>(task->work4); }
float& LastHeight(WindHeights* h, int n) { return n == 0 ? h->last1 : h->last2; }

const CameraView* CurrentCamera() {
    return CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
}

bool InBox(const qzVector& p, float x0, float x1, float z0, float z1) {
    return p.x >= x0 && p.x < x1 && p.z >= z0 && p.z < z1 && p.y > 100.0f;
}

// The squared distance from p to the segment from a along d.
float SegmentDistSq(const qzVector& p, const qzVector& a, const qzVector& d) {
    const qzSegment segment = {a, d};
    return PointSegmentDistSq(&segment, &p);
}

// The particle child of a wind: its work and points (and, for a stream, each
// point's distance along it); none when any of them cannot be had.
Task* ParticlesCreate(Task* wind, int count, TaskFunc exec, bool withDistances) {
    if (count <= 0) return nullptr;
    Task* child = TaskCreateChild(kTaskEntity, exec, wind);
    if (!child) return nullptr;
    auto* work = static_cast<MizugomiWork*>(MemCallocTagged(1, sizeof(MizugomiWork), kSource, __LINE__));
    auto* points = work ? static_cast<qzVector*>(MemCallocTagged(count, sizeof(qzVector), kSource, __LINE__)) : nullptr;
    auto* distances = points && withDistances
                          ? static_cast<float*>(MemCallocTagged(count, sizeof(float), kSource, __LINE__))
                          : nullptr;
    // This clean-up runs before work2 and the destructor are set, so the child never sees the
    // freed blocks.
    if (!points || (withDistances && !distances)) {
        if (points) MemFreeTagged(points, kSource, __LINE__);
        if (work) MemFreeTagged(work, kSource, __LINE__);
        TaskDelete(child);
        return nullptr;
    }
    work->points = points;
    work->count = count;
    work->spare = distances;
    child->work2 = work;
    child->displayAfterSorted = WindParticlesDisplay;
    // From here on the child's destructor is in charge of the work.
    child->destructor = LagoonMizugomiDestroy;
    // The position and heading are copied once, at creation; the particles do not follow a wind
    // that moves later.
    child->entity->pos = wind->entity->pos;
    child->entity->rot.y = wind->entity->rot.y;
    return child;
}

void ParticlesCreate(Task* wind, int count) {
    Task* child = ParticlesCreate(wind, count, WindParticlesExec, false);
    if (!child) return;
    auto* work = static_cast<MizugomiWork*>(child->work2);
    const EntityData* e = wind->entity;
    // The column is filled over its whole height at the start, so the particles need not first
    // rise from the foot.
    for (int i = 0; i < count; ++i) ColumnRandomPoint(&work->points[i], e->scale.y, e->scale.x);
}

// The wind sound by the cameras' distance `e` from the wind's surface.
void PlayWindSound(Task* wind, float e, bool aboveWater) {
    int volume = 0;
    if (!LagoonWindVolume(e, aboveWater, &volume)) return;
    SePlayTimed(kSeWind, wind, 1, 0, 10);
    SeSetVolumeOwned(wind, -1, volume);
}

} // namespace

// Grows with the height and the square of the radius: height 100 and radius 20 give 0.5 * 100 *
// 400 / 1000 = 20, before the cap.
int WindParticleCount(float height, float topRadius) { return Clamped(0.5f * height * topRadius * topRadius / 1000.0f); }

// The same density as for the upward wind, written in tenths: length 100 and radius 20 give 0.5 *
// 10 * 2 * 2 = 20.
int SideWindParticleCount(float length, float radius) {
    return Clamped(0.5f * (length / 10.0f) * (radius / 10.0f) * (radius / 10.0f));
}

// The height band reaches 2.0 past both ends. The apex is left untouched when the height test
// fails, so callers must set it beforehand and use it only after a true result.
bool LagoonWindInside(float baseRadius, float topRadius, float height, float baseY, float d, float y, float* apex) {
    if (!(y >= baseY - 2.0f && y <= baseY + height + 2.0f)) return false;
    if (baseRadius - topRadius == 0.0f) {
        *apex = 0.0f;
        return d < baseRadius;
    }
    // By similar triangles this is the distance from the base to the point where the sides meet:
    // base 40, top 20 and height 100 give 200. With the base at height 0 the radius at y = 100 is
    // then 100 * 40 / 200 = 20, the top radius.
    const float k = height * baseRadius / (baseRadius - topRadius);
    *apex = baseY + k;
    // The radius scales by the apex's absolute height, not by its height
    // above the base; an apex at exactly 0 gives no radius at all.
    if (*apex == 0.0f) return false;
    return d < (*apex - y) * baseRadius / *apex;
}

// Below the water a distance of 0 gives 100 - 75 = 25 and one of 75 gives -75; above it a distance
// of 0 gives only 0. Inside the wind the distance is negative and the result rises further. The
// negated test also turns away a NaN.
bool LagoonWindVolume(float e, bool aboveWater, int* volume) {
    if (!(e <= 75.0f)) return false;
    float level = 75.0f - e;
    if (aboveWater) level *= 0.75f;
    level *= 1.3333334f;
    *volume = static_cast<int>(level - 75.0f);
    return true;
}

void LagoonWind(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = LagoonWindExec;
    task->display = NullTaskFunc;
    task->destructor = LagoonWindDestroy;
    // Bit 0 of rot.x switches on the particles here and the sound in the exec; the force works
    // without it.
    if ((e->rot.x & 1) && PlayerEntities[0]) ParticlesCreate(task, WindParticleCount(e->scale.y, e->scale.z));
    // From now on rot.z holds one bit per player who is inside, so the placed value must be
    // cleared first.
    e->rot.z = 0;
    // The heights are filled in at once so that the first exec compares against a real height.
    if (WindHeights* h = HeightsOf(task))
        for (int n = 0; n < (TwoPlayerMode ? 2 : 1); ++n)
            if (PlayerEntities[n]) LastHeight(h, n) = PlayerEntities[n]->pos.y;
}

void LagoonWindExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    WindHeights* heights = HeightsOf(task);
    const float baseR = e->scale.x, height = e->scale.y, topR = e->scale.z, y0 = e->pos.y;
    for (int n = 0; n < (TwoPlayerMode ? 2 : 1); ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!p) continue;
        const std::int32_t bit = n == 0 ? 1 : 2;
        const float dx = p->pos.x - e->pos.x, dz = p->pos.z - e->pos.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        float apex = 0.0f;
        if (!LagoonWindInside(baseR, topR, height, y0, d, p->pos.y, &apex)) {
            // Leaving the wind clears the player's bit, so the next entry rumbles again.
            e->rot.z &= ~bit;
            continue;
        }
        // The bit is still the one from the previous exec, so this rumble comes only on entering.
        if (!(e->rot.z & bit)) VibrationStart(n, 3, 20, 0);
        e->rot.z |= bit;
        // A height of 0 gives no lift and keeps that value away from the force calculation.
        const float lift = height != 0.0f ? WindLiftForce(FrameCounter, p->pos.y, y0, height) : 0.0f;
        qzVector force = {0.0f, lift, 0.0f};
        if (baseR - topR != 0.0f) {
            qzVector v = {e->pos.x - p->pos.x, apex - p->pos.y, e->pos.z - p->pos.z};
            qzVecNormalize(&v);
            // The pull follows the line to the apex, and dividing by v.y keeps the upward part
            // equal to the lift. A player 10 off the axis with the apex 100 above gets a sideways
            // force of 0.25 of the lift, towards the axis. In a wind that widens upwards the apex
            // lies below, v.y is negative and the push goes outwards.
            if (v.y != 0.0f) force = {lift * v.x / v.y * 2.5f, lift, lift * v.z / v.y * 2.5f};
        }
        PlayerSetForce(n, &force);
        const PlayerWork* w = PlayerWorks[n];
        // The motion has just left frame 0, so the rumble starts once per jump, and only if the
        // player has risen less than 2.0 since the last exec.
        if (w && heights && p->action == kJumpAction && w->motion.frame > 0.0f && w->motion.previousFrame <= 0.0f &&
            p->pos.y - LastHeight(heights, n) < 2.0f)
            VibSlightCreate(n);
    }
    // The heights are renewed only after the loop above has compared them, and for players outside
    // the wind too, so that nobody enters with a stale value.
    if (heights)
        for (int n = 0; n < (TwoPlayerMode ? 2 : 1); ++n)
            if (PlayerEntities[n]) LastHeight(heights, n) = PlayerEntities[n]->pos.y;
    if (!(e->rot.x & 1)) return;
    int loudest = 0;
    // A separate flag is needed because volumes can be negative: with 0 as the starting mark, a
    // lone volume of -40 would be lost.
    bool heard = false;
    const qzVector axis = {0.0f, height, 0.0f};
    // Camera 0 always, camera 1 too in two-player play; the loudest counts.
    for (int c = 0; c < (TwoPlayerMode ? 2 : 1); ++c) {
        const CameraView* view = CameraViews[c];
        if (!view) continue;
        // Taking off the top radius turns the distance from the axis into one from the wind's
        // surface, negative inside.
        const float ed = std::sqrt(SegmentDistSq(view->position, e->pos, axis)) - topR;
        int volume = 0;
        if (LagoonWindVolume(ed, view->position.y > Stage18WaterLevel(c), &volume) && (!heard || volume > loudest)) {
            loudest = volume;
            heard = true;
        }
    }
    if (heard) {
        SePlayTimed(kSeWind, task, 1, 0, 10);
        SeSetVolumeOwned(task, -1, loudest);
    }
}

void LagoonWindDestroy(Task* task) {
    // The child is not deleted on the spot; it ends when its exec next runs.
    if (task->firstChild) task->firstChild->exec = TaskDelete;
}

// The particles show only with the lagoon in view and the current camera below the water level,
// and not while player 1 stands in either of two areas above a height of 100.0. Without a player 1
// the areas do not count.
bool WindParticlesVisible() {
    if (!(LandViewMask[0] & kStage18RegionLagoon)) return false;
    const CameraView* camera = CurrentCamera();
    if (!camera || !(Stage18WaterLevel(0) > camera->position.y)) return false;
    const EntityData* p1 = PlayerEntities[0];
    if (!p1) return true;
    return !InBox(p1->pos, -80.0f, 270.0f, 860.0f, 1210.0f) && !InBox(p1->pos, 140.0f, 270.0f, 1210.0f, 1450.0f);
}

void WindParticlesExec(Task* task) {
    EntityData* e = task->entity;
    if (!WindParticlesVisible()) {
        // While hidden, the points stand still and action 1 tells the display to skip them.
        e->action = 1;
        return;
    }
    e->action = 0;
    const Task* wind = task->parent;
    const float height = wind && wind->entity ? wind->entity->scale.y : 0.0f;
    auto* work = static_cast<MizugomiWork*>(task->work2);
    for (int i = 0; i < work->count; ++i) {
        qzVector& p = work->points[i];
        // The points are measured from the wind's foot, so p.y compares directly with the height.
        p.y += Rand01() * 0.6f + 0.6f;
        // Past the top a point has a small chance on each exec to start again and must do so 25.0
        // further up, which keeps the points from returning together.
        if ((p.y > height && Rand01() < 0.05f) || p.y > height + 25.0f) p.y = 0.0f;
    }
}

void WindParticlesDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (e->action != 0) return;
    const auto* work = static_cast<const MizugomiWork*>(task->work2);
    FogOnFlag = 0;
    qzFogApply();
    if (qzMtxPush()) {
        // Moving to the wind is enough for both kinds, because the side stream's points are
        // already turned when they are made.
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        StageBlendCode(0x84000000u);
        if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("miu32_mi001"))) qzTexListSetCurrent(list);
        BillboardStateSet(1);
        BillboardListDraw(work->points, work->count, 0.0f, 0.15f, 0.15f, 0xFF809050u);
        qzMtxPop();
    }
    qzFogApply();
}

// --- The side stream ---

void SideWindPointInit(qzVector* point, std::int32_t angle, float length, float radius, float* distance) {
    const auto b = static_cast<std::int32_t>(Rand01() * 65536.0f);
    const float x = Rand01() * qzCosAng(b) * radius * 0.8f;
    const float y = Rand01() * qzSinAng(b) * radius * 0.8f;
    const float s = qzSinAng(angle), c = qzCosAng(angle);
    // The disc across the stream, turned about y with it.
    *point = {x * c, y, -x * s};
    // Distances along the stream are zero or negative, since it flows towards minus (sin, cos) of
    // its angle.
    const float t = -Rand01() * length;
    point->x += t * s;
    point->z += t * c;
    *distance = t;
}

void SideWindParticleStep(qzVector* point, float* distance, std::int32_t angle, float length) {
    // One step is 1.0 to 2.0 long and negative like the distance, so both keep the same sign.
    const float step = -(Rand01() + 1.0f);
    *distance += step;
    const float s = qzSinAng(angle), c = qzCosAng(angle);
    point->x += step * s;
    point->z += step * c;
    const float travelled = std::fabs(*distance);
    if ((travelled > length && Rand01() < 0.05f) || travelled > length + 25.0f) {
        // Taking back the whole distance returns the point to its own place on the starting disc.
        // This works only while the angle is the one the point was made with. At angle 0 and
        // distance -126 with length 100, z goes up by 126.
        point->x -= *distance * s;
        point->z -= *distance * c;
        *distance = 0.0f;
    }
}

Task* SideWindParticlesCreate(Task* wind, int count) {
    Task* child = ParticlesCreate(wind, count, SideWindParticlesExec, true);
    if (!child) return nullptr;
    auto* work = static_cast<MizugomiWork*>(child->work2);
    auto* distances = static_cast<float*>(work->spare);
    const EntityData* e = wind->entity;
    for (int i = 0; i < count; ++i) SideWindPointInit(&work->points[i], e->rot.y, e->scale.y, e->scale.x, &distances[i]);
    return child;
}

void SideWindParticlesExec(Task* task) {
    EntityData* e = task->entity;
    if (!WindParticlesVisible()) {
        e->action = 1;
        return;
    }
    e->action = 0;
    const Task* wind = task->parent;
    const float length = wind && wind->entity ? wind->entity->scale.y : 0.0f;
    auto* work = static_cast<MizugomiWork*>(task->work2);
    auto* distances = static_cast<float*>(work->spare);
    for (int i = 0; i < work->count; ++i) SideWindParticleStep(&work->points[i], &distances[i], e->rot.y, length);
}

void SideWind(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = SideWindExec;
    task->display = NullTaskFunc;
    task->destructor = StreamDestroy;
    // The child is kept in work4, or null when the count is 0 or memory runs out.
    if (PlayerEntities[0]) task->work4 = SideWindParticlesCreate(task, SideWindParticleCount(e->scale.y, e->scale.x));
}

void SideWindExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const EntityData* e = task->entity;
    const float s = qzSinAng(e->rot.y), c = qzCosAng(e->rot.y);
    EntityData* p = PlayerEntities[0];
    // Only player 1 is pushed, and not during the turtle ride action.
    if (p && p->action != kTurtleRideAction && StreamInsideTest(task)) {
        const float dx = p->pos.x - e->pos.x, dz = p->pos.z - e->pos.z;
        const float push = StreamPushForce(task, std::sqrt(dx * dx + dz * dz));
        if (PlayerMoveWork* move = PlayerMoveWorks[0]) {
            // The push is added to the force already there, unlike the upward wind, which sets it.
            move->force.x += -push * s;
            move->force.z += -push * c;
        }
        // Posted straight into the mailbox: the stream's float, whatever waits.
        p->flags |= kEntityCommandPending;
        p->command = kCommandForce;
        if (PlayerWork* w = PlayerWorks[0]) {
            // Clearing the vertical speed on each exec keeps it from building up while the stream
            // carries the player.
            w->speed.y = 0.0f;
            if (p->action == kJumpAction && w->motion.frame > 0.0f && w->motion.previousFrame <= 0.0f)
                VibSlightCreate(0);
        }
    }
    const CameraView* camera = CurrentCamera();
    if (!camera) return;
    const float length = e->scale.y;
    // The segment runs downstream from the wind's position, the same way the push and the
    // particles go.
    const qzVector along = {-length * s, 0.0f, -length * c};
    const float ed = std::sqrt(SegmentDistSq(camera->position, e->pos, along)) - e->scale.x;
    PlayWindSound(task, ed, camera->position.y > Stage18WaterLevel(0));
}

// --- The slight rumble ---

Task* VibSlightCreate(int player) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, LagoonVibSlightExec, "VibSlightExec");
    if (task) task->entity->index = static_cast<std::uint8_t>(player);
    return task;
}

// Pulses come at counts 0, 30 and 60. At 60 the method returns before counting on, and the task is
// deleted on its next exec.
void LagoonVibSlightExec(Task* task) {
    EntityData* e = task->entity;
    if (e->counter % 30 == 0) {
        VibrationStart(e->index, 2, 20, 0);
        // The third pulse is the last.
        if (e->counter / 30 >= 2) {
            task->exec = TaskDelete;
            return;
        }
    }
    ++e->counter;
}
