// "GRAV_SW", the invisible gravity source: a sphere pulls towards its centre,
// a capsule towards its axis, a normal-gravity zone forces the ordinary
// downward pull. Each joins the wind-source list the stage hook samples at
// every player; the capsule also hums near player 1.
#include <cmath>
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_wind.h"
#include "src/stage_kit/space/ms_objects.h"
#include "src/world/set.h"

namespace {

// Each placed source hooks a link in its work block into the wind-source list, and from then on
// two paths run side by side. GravSwSample answers for a given point by adding a unit pull to the
// result, while GravSwExec only handles clipping and the capsule's hum. Both take scale.x as the
// radius and scale.y as half the length of the capsule's axis, and both use the same pair of frame
// conversions. GravSwDestroy unhooks the link before the block is freed.
constexpr const char* kSource = "o_ms_meteo";
// Widens the pull beyond the radius: a radius of 50 pulls up to 60. The hum uses the bare radius.
constexpr float kReachExtra = 10.0f;
// The owner of the rare second hum, shared by all sources.
int g_rareHumOwner = 0;

using platform::crt::Rand01;

// A positive quarter turn takes +z to +x and +x to -z.
qzVector RotY(const qzVector& v, std::int32_t a) {
    if (!a) return v;
    const float s = qzSinAng(a), c = qzCosAng(a);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}
// A positive quarter turn takes +x to +y.
qzVector RotZ(const qzVector& v, std::int32_t a) {
    if (!a) return v;
    const float s = qzSinAng(a), c = qzCosAng(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Adds a vector of length one, so the pull does not weaken with distance. The caller must have
// ruled out a zero length.
void Claim(WindResult* sample, const qzVector& v, float length) {
    sample->flags |= kWindNormalise;
    sample->wind.x += v.x / length;
    sample->wind.y += v.y / length;
    sample->wind.z += v.z / length;
}

} // namespace

// The exact inverse of GravSwOutOfFrame: that turns by Y and then Z, so this undoes Z first. In
// the resulting frame the capsule's axis is y.
qzVector GravSwIntoFrame(const qzVector& v, std::int32_t rotY, std::int32_t rotZ) {
    return RotY(RotZ(v, -rotZ), -rotY);
}

qzVector GravSwOutOfFrame(const qzVector& v, std::int32_t rotY, std::int32_t rotZ) {
    return RotZ(RotY(v, rotY), rotZ);
}

// The cast from link to work block holds only while the link is the first member of GravSwWork.
void GravSwSample(WindSource* source, const qzVector* point, WindResult* sample) {
    const Task* task = reinterpret_cast<GravSwWork*>(source)->task;
    const EntityData* e = task ? task->entity : nullptr;
    if (!e) return;
    const int kind = GravSwKind(e->rot.x);
    const float reach = e->scale.x + kReachExtra;
    const qzVector d = {e->pos.x - point->x, e->pos.y - point->y, e->pos.z - point->z};
    const float length = Length(d);
    // Tested before the flag check and assigned rather than added, so this zone replaces a pull
    // already claimed by another source.
    if (kind == kGravNormal) {
        if (length < reach) {
            sample->flags |= kWindNormalise;
            sample->wind = {0.0f, -1.0f, 0.0f};
        }
        return;
    }
    // The first sphere or capsule to claim the point wins; later ones add nothing.
    if (sample->flags & kWindNormalise) return;
    if (kind == kGravSphere) {
        // On the centre there is no direction to pull along.
        if (length < reach && length > 0.0f) Claim(sample, d, length);
        return;
    }
    qzVector local = GravSwIntoFrame(d, e->rot.y, e->rot.z);
    const float h = e->scale.y;
    // Reduces the vector to the one towards the nearest point of the axis. With h = 30, a y of 50
    // becomes 20, and a y of 10 becomes 0, leaving a purely sideways pull.
    if (std::fabs(local.y) < h) local.y = 0.0f;
    else local.y += local.y > 0.0f ? -h : h;
    const float l = Length(local);
    if (l < reach && l > 0.0f) Claim(sample, GravSwOutOfFrame(local, e->rot.y, e->rot.z), l);
}

void ObjectGravSw(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<GravSwWork*>(MemCallocTagged(1, sizeof(GravSwWork), kSource, 1));
    if (!w) return;
    // Filled in before the source is added, because the sampler reaches the entity through it.
    w->task = task;
    task->work2 = w;
    task->exec = GravSwExec;
    task->destructor = GravSwDestroy;
    WindSourceAdd(&w->link, GravSwSample);
}

void GravSwExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const EntityData* e = task->entity;
    const EntityData* p1 = PlayerEntities[0];
    if (GravSwKind(e->rot.x) != kGravCapsule || !p1) return;
    const float r = e->scale.x, h = e->scale.y;
    const qzVector rel = {p1->pos.x - e->pos.x, p1->pos.y - e->pos.y, p1->pos.z - e->pos.z};
    qzVector local = GravSwIntoFrame(rel, e->rot.y, e->rot.z);
    if (local.y > r + h || local.y < -(r + h)) return;
    const float radial = std::sqrt(local.x * local.x + local.z * local.z);
    // A player exactly on the axis is turned away too, as the division by radial below needs a
    // non-zero value.
    if (radial > r || radial <= 0.0f) return;
    // Pushes the point out to the capsule's wall on the player's side.
    local.x *= r / radial;
    local.z *= r / radial;
    // A random height along the axis: with r = 20 and h = 30 it falls between -40 and 40.
    local.y = (Rand01() - 0.5f) * (r + 2.0f * h);
    const qzVector out = GravSwOutOfFrame(local, e->rot.y, e->rot.z);
    const float at[3] = {e->pos.x + out.x, e->pos.y + out.y, e->pos.z + out.z};
    SePlayTimedAt(0x000A, task, at, 1, 0, 30);
    // About one call in two hundred.
    if (Rand01() < 0.005f) SePlayTimedAt(0x000B, &g_rareHumOwner, at, 1, 0, 60);
}

void GravSwDestroy(Task* task) {
    if (auto* w = static_cast<GravSwWork*>(task->work2)) {
        // The link lies inside the block, so it has to leave the list before the block is freed.
        WindSourceRemove(&w->link);
        MemFreeTagged(w, kSource, 2);
    }
    task->work2 = nullptr;
}
