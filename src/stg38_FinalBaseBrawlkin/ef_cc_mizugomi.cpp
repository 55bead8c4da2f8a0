// Stage 38's water: the debris cloud that surrounds the view below the water
// plane, the horizontal current STREAM that carries player 1 along, and the
// rising current UPSTREAM that lifts him, with their drifting particles.
#include <cmath>

#include "graphics/math/qz_matrix.h"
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
#include "src/stage_kit/mine/mizugomi.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/stage_module/stream.h"
#include "src/stage_kit/final_base/cc_draw.h"
#include "src/stage_kit/mine/mizugomi.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/stage_kit/sand/wind_lift.h"
#include "src/stage_kit/mine/ef_dl_mizugomi.h"
#include "src/stage_kit/final_base/cc_draw.h"
#include "src/stg38_FinalBaseBrawlkin/stg38.h"
#include "src/world/set.h"

// Moves three sets of drifting points and applies the forces of two currents to player 1. The
// debris cloud is one task that follows the point CameraPlayerMidpoint gives. A current's entry
// function runs until the placement is in range, then swaps in its exec and hangs a particle child
// on its work4. The child reads its parent's size at each update, while the current's exec tests
// the player against its volume, pushes him and plays the hum. The children share one record type,
// one draw and one destructor. Points stand still while TimeStopMask is set.
Task* Stage38MizugomiTask = nullptr;

namespace {

constexpr const char* kSource = "ef_cc_mizugomi";
constexpr int kPoints38 = 1270;
constexpr float kRadius38 = 100.0f;
constexpr float kDebrisSize = 0.075f;
constexpr float kParticleSize = 0.15f;
constexpr std::uint32_t kParticleColour = 0xFF809050u;
constexpr int kCurrentSound = 5;
constexpr int kFallAction = 10;

using platform::crt::Rand01;

// Angles count 65536 to the full turn, which is 182.04445 to the degree. A draw of 0.5 gives 180
// degrees, or 32768.
std::int32_t RandomAngle() { return static_cast<std::int32_t>(Rand01() * 360.0f * 182.04445f); }

int ClampCount(float n) {
    if (!(n >= 1.0f)) return 1; // also a NaN from bad placement floats
    // The cap is tested before the cast, because converting a float beyond int's range is
    // undefined. The result is at least 1, so the particle arrays are never asked for with zero
    // elements.
    if (n >= static_cast<float>(kCurrentParticlesMax)) return kCurrentParticlesMax;
    return static_cast<int>(n);
}

// Billboards of the points about the task's position.
void Billboards(const Task* task, const qzVector* points, int count, float size) {
    FogOnFlag = 0;
    qzFogApply();
    // When no matrix can be pushed the drawing is skipped, but the blend and fog lines below still
    // run.
    if (qzMtxPush()) {
        // The points are offsets from the task's position, so this one translation places them all
        // in the world.
        const qzVector& p = task->entity->pos;
        qzMtxTranslateOrTop(nullptr, p.x, p.y, p.z);
        StageBlendCode(0x84000000u);
        // If the picture list is absent, the list that was current before stays in use.
        if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("miu32_mi001"))) qzTexListSetCurrent(list);
        BillboardStateSet(1);
        BillboardListDraw(points, count, 0.0f, size, size, kParticleColour);
        qzMtxPop();
    }
    StageBlendCode(0x94000000u);
    // Fog is set on here whatever it was before the call.
    FogOnFlag = 1;
    qzFogApply();
}

CurrentParticles* ParticlesOf(const Task* task) { return static_cast<CurrentParticles*>(task->work2); }

// Destructor of a particle child. It frees both arrays before the record that holds their
// addresses.
void ParticlesFree(Task* task) {
    CurrentParticles* w = ParticlesOf(task);
    if (!w) return;
    // The slot is emptied only if it still names this task, so a newer task stored there is left
    // alone.
    if (w->owner && *w->owner == task) *w->owner = nullptr;
    MemFreeTagged(w->points, kSource, __LINE__);
    // Only STREAM's children carry travelled distances; for UPSTREAM's this is null.
    if (w->travelled) MemFreeTagged(w->travelled, kSource, __LINE__);
    MemFreeTagged(w, kSource, __LINE__);
    // A second call then finds null and returns at the top.
    task->work2 = nullptr;
}

// A particle child of `current` with `count` points (and their travelled
// values when asked); its slot is the current's fourth work area.
Task* ParticlesCreate(Task* current, void (*exec)(Task*), int count, bool travelled) {
    Task* child = TaskCreateChild(kTaskEntity, exec, current);
    if (!child) return nullptr;
    auto* w = static_cast<CurrentParticles*>(MemCallocTagged(1, sizeof(CurrentParticles), kSource, __LINE__));
    // Each allocation is tried only if the one before it worked, so a single test below catches
    // every failure.
    auto* points = w ? static_cast<qzVector*>(MemCallocTagged(count, sizeof(qzVector), kSource, __LINE__)) : nullptr;
    auto* t = points && travelled ? static_cast<float*>(MemCallocTagged(count, sizeof(float), kSource, __LINE__))
                                  : nullptr;
    if (!points || (travelled && !t)) {
        if (points) MemFreeTagged(points, kSource, __LINE__);
        if (w) MemFreeTagged(w, kSource, __LINE__);
        // At this point neither work2 nor the destructor is set, so deleting the child frees none
        // of the memory; that is why it is released by hand just above.
        TaskDelete(child);
        return nullptr;
    }
    w->points = points;
    w->count = count;
    // The address of the parent's slot, not its content, so that ParticlesFree can empty it.
    w->owner = &current->work4;
    w->travelled = t;
    child->work2 = w;
    // Copied once: the exec functions of the children never move them after their parent.
    child->entity->pos = current->entity->pos;
    // ParticleBillboardDraw draws in mode 0 only.
    child->entity->mode = 0;
    child->displayAfterSorted = ParticleBillboardDraw;
    child->destructor = ParticlesFree;
    current->work4 = child;
    return child;
}

const CameraView* Camera() {
    // An index out of range falls back to camera 0. The slot itself may be null, which the caller
    // has to test.
    const int index = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViewIndex : 0;
    return CameraViews[index];
}

// The squared distance from p to the segment from a along d.
float SegmentDistSq(const qzVector& p, const qzVector& a, const qzVector& d) {
    // The segment is a start and a full-length direction, not two end points, so d must carry the
    // current's length.
    const qzSegment segment = {a, d};
    return PointSegmentDistSq(&segment, &p);
}

// The current's hum for the camera D from its surface.
void CurrentSound(Task* task, const qzVector& origin, const qzVector& axis, float radius) {
    const CameraView* camera = Camera();
    if (!camera) return;
    const float d = SegmentDistSq(camera->position, origin, axis);
    // Measured from the surface, so D is negative while the camera is inside the current. The test
    // before the root turns a negative square into 0.
    const float D = std::sqrt(d > 0.0f ? d : 0.0f) - radius;
    // Written as a negated compare so that a NaN distance also ends here instead of reaching the
    // integer volume.
    if (!(D <= 75.0f)) return;
    SePlayTimed(kCurrentSound, task, 1, 0, 10);
    SeSetVolumeOwned(task, kCurrentSound, CurrentSoundVolume(D));
}

// Player 1 falling whose motion frame has just started.
bool FallStarted(const EntityData* p) {
    const PlayerWork* w = PlayerWorks[0];
    // True when the motion frame passes from 0 or below to above 0, so a fall gives a pulse at its
    // start and not at every update.
    return w && p->action == kFallAction && w->motion.previousFrame <= 0.0f && w->motion.frame > 0.0f;
}

float Horizontal(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

} // namespace

// --- The debris cloud ---

float MizugomiWobble(std::uint32_t frame) { return DebrisDrift(frame); }

// Needs player 1, since the exec deletes the task when he is gone. When an allocation fails, what
// was already made is released and null comes back.
Task* MizugomiStart() {
    if (!PlayerEntities[0]) return nullptr;
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage38MizugomiExec, "MizugomiExec");
    if (!task) return nullptr;
    auto* work = static_cast<MizugomiWork*>(MemCallocTagged(1, sizeof(MizugomiWork), kSource, __LINE__));
    auto* points =
        work ? static_cast<qzVector*>(MemCallocTagged(kPoints38, sizeof(qzVector), kSource, __LINE__)) : nullptr;
    if (!points) {
        if (work) MemFreeTagged(work, kSource, __LINE__);
        TaskDelete(task);
        return nullptr;
    }
    // Places the cloud before its first update; otherwise that update would take the whole way
    // from the task's initial position as a shift of the points.
    CameraPlayerMidpoint(&task->entity->pos);
    // The player slot that the exec watches.
    task->entity->index = 0;
    work->points = points;
    work->count = kPoints38;
    // The record keeps the address of the global, in the same way a particle child keeps its
    // parent's slot.
    work->owner = &Stage38MizugomiTask;
    task->work2 = work;
    for (int i = 0; i < kPoints38; ++i) RandomOffsetPoint(&points[i], kRadius38, 0);
    task->displayAfterSorted = MizugomiDraw;
    task->destructor = LagoonMizugomiDestroy;
    Stage38MizugomiTask = task;
    return task;
}

void Stage38MizugomiExec(Task* task) {
    EntityData* e = task->entity;
    // The cloud ends with its player.
    if (!PlayerEntities[e->index]) {
        TaskDelete(task);
        return;
    }
    if (TimeStopMask) return;
    qzVector c;
    CameraPlayerMidpoint(&c);
    // Old centre minus new centre. The points are relative to the centre, so if it moves 3 along
    // x, each point is moved by -3 and stays where it was in the world.
    const qzVector shift = {e->pos.x - c.x, e->pos.y - c.y, e->pos.z - c.z};
    e->pos = c;
    // In mode 1 the cloud still follows the view, but its points are not stepped; MizugomiDraw
    // does not draw them either.
    if (e->mode == 1) return;
    const qzVector v = MizugomiDrift(FrameCounter);
    const qzVector step = {shift.x + v.x, shift.y + v.y, shift.z + v.z};
    auto* work = static_cast<MizugomiWork*>(task->work2);
    for (int i = 0; i < work->count; ++i) MizugomiPointStep(&work->points[i], step);
}

void MizugomiDraw(Task* task) {
    if (task->entity->mode != 0) return;
    const auto* work = static_cast<const MizugomiWork*>(task->work2);
    if (work) Billboards(task, work->points, work->count, kDebrisSize);
}

// --- What the currents share ---

int StreamParticleCount(float radius, float length) {
    // The count grows with the volume. Radius 20 and length 100 give 2 * 2 * 10 * 0.9 = 36 points.
    const float q = radius / 10.0f;
    return ClampCount(q * q * (length / 10.0f) * 0.9f);
}

int UpstreamParticleCount(float topRadius, float height) {
    // Uses the top radius and a thinner factor than STREAM: radius 20 and height 100 give 2 * 2 *
    // 10 * 0.5 = 20 points.
    const float q = topRadius / 10.0f;
    return ClampCount(q * q * (height / 10.0f) * 0.5f);
}

// Falls evenly with the distance from the surface: 0 gives 20, 45 gives -37 and 75 gives -75.
// Inside the current the distance is negative and the volume rises above 20.
int CurrentSoundVolume(float distance) { return static_cast<int>((75.0f - distance) * 1.2666667f - 75.0f); }

void ParticleBillboardDraw(Task* task) {
    if (task->entity->mode != 0) return;
    if (const CurrentParticles* w = ParticlesOf(task)) Billboards(task, w->points, w->count, kParticleSize);
}

// --- STREAM ---

bool StreamContains(const qzVector& origin, int yaw, float radius, float length, const qzVector& point) {
    // A quick height test first; being negated, it also turns away a NaN height.
    if (!(point.y >= origin.y - radius && point.y <= origin.y + radius)) return false;
    // The whole flow as a vector: at yaw 0 it runs toward -z.
    const qzVector a = {-qzSinAng(yaw) * length, 0.0f, -qzCosAng(yaw) * length};
    const qzVector v = {point.x - origin.x, point.y - origin.y, point.z - origin.z};
    const float k = v.x * a.x + v.y * a.y + v.z * a.z;
    const float aa = a.x * a.x + a.y * a.y + a.z * a.z;
    // The point must lie between the two ends along the flow. A length of 0 makes aa 0 and fails
    // here, so the division below never sees a zero.
    if (!(k > 0.0f && k < aa)) return false;
    const float u = k / aa;
    // What remains after taking off the part along the flow is the offset from the axis. At yaw 0
    // and length 100, a point 30 along has k = 3000, aa = 10000 and u = 0.3.
    const qzVector off = {v.x - u * a.x, v.y - u * a.y, v.z - u * a.z};
    return off.x * off.x + off.y * off.y + off.z * off.z < radius * radius;
}

int StreamCapsuleTest(const Task* stream) {
    const EntityData* p = PlayerEntities[0];
    const EntityData* e = stream ? stream->entity : nullptr;
    if (!p || !e) return 0;
    // In a STREAM's placement, scale.x is the radius and scale.y the length.
    return StreamContains(e->pos, e->rot.y, e->scale.x, e->scale.y, p->pos) ? 1 : 0;
}

// First exec of a STREAM. Once in range it hands over to StreamExec, so the particles are set up a
// single time.
void StreamEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->display = NullTaskFunc;
    task->exec = StreamExec;
    task->destructor = StreamDestroy;
    const EntityData* e = task->entity;
    const int n = StreamParticleCount(e->scale.x, e->scale.y);
    // The exec is already swapped by now, so a current that starts without player 1 keeps pushing
    // later but gets no particles.
    if (!PlayerEntities[0]) return;
    Task* child = ParticlesCreate(task, StreamParticleExec, n, true);
    if (!child) return;
    // The child keeps its own copy of the yaw, which StreamParticleExec uses for the direction.
    child->entity->rot = {0, e->rot.y, 0};
    auto* w = ParticlesOf(child);
    const float r = e->scale.x, l = e->scale.y;
    const float s = qzSinAng(e->rot.y), c = qzCosAng(e->rot.y);
    for (int i = 0; i < n; ++i) {
        // Keeps the points within 80 percent of the radius.
        const float radius = Rand01() * 0.8f * r;
        const std::int32_t angle = RandomAngle();
        const float side = qzCosAng(angle) * radius, up = qzSinAng(angle) * radius;
        const float along = Rand01() * l;
        // Sideways is (cos yaw, 0, -sin yaw); the flow is (-sin yaw, 0, -cos yaw).
        w->points[i] = {side * c - along * s, up, -side * s - along * c};
        // Negative, because each update adds a negative step; its size is the distance from the
        // start.
        w->travelled[i] = -along;
    }
}

void StreamParticleExec(Task* task) {
    if (TimeStopMask) return;
    CurrentParticles* w = ParticlesOf(task);
    const Task* stream = task->parent;
    if (!w || !stream || !stream->entity) return;
    const float l = stream->entity->scale.y;
    const float s = qzSinAng(task->entity->rot.y), c = qzCosAng(task->entity->rot.y);
    for (int i = 0; i < w->count; ++i) {
        qzVector& p = w->points[i];
        float& t = w->travelled[i];
        // A step of 1 to 2 units, drawn anew for each point, so the points spread out as they go.
        const float a = -(1.0f + Rand01());
        t += a;
        p.x += a * s;
        p.z += a * c;
        // Past the end a point has a 1-in-20 chance per update to go back, and must go once 25
        // units beyond. This keeps the points from returning all together.
        if ((std::fabs(t) > l && Rand01() < 0.05f) || std::fabs(t) > l + 25.0f) {
            // Takes off the whole way travelled and keeps the sideways offset. At yaw 0 with t =
            // -105, z rises by 105 and the point is level with the start again.
            p.x -= t * s;
            p.z -= t * c;
            t = 0.0f;
        }
    }
}

void StreamExec(Task* task) {
    if (ClipObjectByPlacementRange(task) || TimeStopMask) return;
    const EntityData* e = task->entity;
    const float r = e->scale.x, l = e->scale.y;
    const qzVector d = {-qzSinAng(e->rot.y), 0.0f, -qzCosAng(e->rot.y)};
    EntityData* p = PlayerEntities[0];
    if (p && StreamCapsuleTest(task)) {
        // The strength depends on the player's horizontal distance from the start of the current.
        const float g = StreamPushForce(task, Horizontal(p->pos, e->pos));
        p->flags |= kEntityCommandPending;
        p->command = kCommandForce;
        if (PlayerMoveWork* move = PlayerMoveWorks[0]) {
            move->force.x += g * d.x;
            // A small steady lift. Together with the vertical speed cleared below, it keeps
            // falling speed from building up inside the current.
            move->force.y += 0.067f;
            move->force.z += g * d.z;
        }
        if (PlayerWork* w = PlayerWorks[0]) w->speed.y = 0.0f;
        if (FallStarted(p)) VibSlightCreate();
        if (TimeStopMask) return;
    }
    // The axis is scaled to the full length here, as SegmentDistSq expects.
    CurrentSound(task, e->pos, {d.x * l, 0.0f, d.z * l}, r);
}

// --- UPSTREAM ---

float UpstreamApexHeight(float baseRadius, float topRadius, float height) {
    // The height above the base at which the sloping sides meet: radii 20 and 10 over a height of
    // 50 give 50 * 20 / 10 = 100. A wider top gives a negative height, below the base. Equal radii
    // would divide by zero, so callers test for them first.
    return height * baseRadius / (baseRadius - topRadius);
}

bool UpstreamContains(float baseRadius, float topRadius, float height, float baseY, float h, float y) {
    // Allows 2 units of slack below the base and above the top.
    if (!(y >= baseY - 2.0f && y <= baseY + height + 2.0f)) return false;
    // Equal radii make a cylinder, which has no apex, so this must come before the apex is worked
    // out.
    if (baseRadius == topRadius) return h < baseRadius;
    // The radius at y is (Y - y) r1 / Y with Y the apex's absolute height
    // (not its height above the base); an apex exactly at 0 gives none.
    const float apex = baseY + UpstreamApexHeight(baseRadius, topRadius, height);
    if (apex == 0.0f) return false;
    // With the base at 0, radii 20 and 10 and a height of 50, the apex is 100; at y = 50 the limit
    // is 50 * 20 / 100 = 10, the top radius.
    return h < (apex - y) * baseRadius / apex;
}

// In an UPSTREAM's placement, scale.x is the base radius, scale.y the height and scale.z the top
// radius.
void UpstreamEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->display = NullTaskFunc;
    task->exec = UpstreamExec;
    task->destructor = StreamDestroy;
    EntityData* e = task->entity;
    const float r1 = e->scale.x, h = e->scale.y;
    const int n = UpstreamParticleCount(e->scale.z, h);
    if (PlayerEntities[0]) {
        if (Task* child = ParticlesCreate(task, UpstreamBubbleExec, n, false)) {
            auto* w = ParticlesOf(child);
            for (int i = 0; i < n; ++i) {
                const std::int32_t angle = RandomAngle();
                const float radius = Rand01() * r1 * 0.8f;
                const float y = Rand01() * h;
                w->points[i] = {qzSinAng(angle) * radius, y, qzCosAng(angle) * radius};
            }
        }
    }
    // Not an angle here: rot.z serves as the mark that player 1 was inside at the last update.
    e->rot.z = 0;
    // Player 1's height at the start, which UpstreamExec compares with his height at a fall.
    task->spare1.f = PlayerEntities[0] ? PlayerEntities[0]->pos.y : 0.0f;
}

void UpstreamBubbleExec(Task* task) {
    if (TimeStopMask) return;
    CurrentParticles* w = ParticlesOf(task);
    const Task* current = task->parent;
    if (!w || !current || !current->entity) return;
    const float h = current->entity->scale.y;
    for (int i = 0; i < w->count; ++i) {
        float& y = w->points[i].y;
        y += 0.6f + 0.6f * Rand01();
        // Same spread return as in STREAM. Only the height goes back to 0, so the bubble rises
        // again at the same place.
        if ((y > h && Rand01() < 0.05f) || y > h + 25.0f) y = 0.0f;
    }
}

void UpstreamExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const float r1 = e->scale.x, height = e->scale.y, r2 = e->scale.z;
    const qzVector& b = e->pos;
    const EntityData* p = PlayerEntities[0];
    if (p && UpstreamContains(r1, r2, height, b.y, Horizontal(p->pos, b), p->pos.y)) {
        // Vibrates on entering only, since the mark stays set until an update finds him outside.
        if (e->rot.z == 0) VibrationStart(0, 6, 10, 0);
        e->rot.z = 1;
        const float g = WindLiftForce(FrameCounter, p->pos.y, b.y, height);
        qzVector force = {0.0f, g, 0.0f};
        // Only a current with sloping sides pushes sideways, along the line to its apex.
        if (r1 != r2) {
            qzVector u = {b.x - p->pos.x, b.y + UpstreamApexHeight(r1, r2, height) - p->pos.y, b.z - p->pos.z};
            qzVecNormalize(&u);
            // The ratio cancels the vector's length. For a player 10 to the +x side and 100 below
            // the apex, u.x / u.y is -0.1 and the x force -0.25 * g. Level with the apex the force
            // stays vertical, which avoids a division by zero.
            if (u.y != 0.0f) force = {2.5f * g * u.x / u.y, g, 2.5f * g * u.z / u.y};
        }
        PlayerSetForce(0, &force);
        if (FallStarted(p) && p->pos.y - task->spare1.f < 2.0f) VibSlightCreate();
    } else {
        e->rot.z = 0;
    }
    // The hum plays only for placements whose rot.x has its lowest bit set. The lift above does
    // not depend on that bit or on TimeStopMask.
    if (TimeStopMask || !(e->rot.x & 1)) return;
    CurrentSound(task, b, {0.0f, height, 0.0f}, r2);
}
