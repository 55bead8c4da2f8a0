// The flooded mine's floating debris.
#include "src/stage_kit/mine/mizugomi.h"

#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/stage_object_services.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_kit/mine/suimen.h"

#include <cmath>

namespace {

// Fills a ball around the view with drifting specks. MizugomiStart makes the task, its entity and
// the particle array; each frame MizugomiExec recentres the ball, moves the offsets and replaces
// strays, and MizugomiDisplay draws them as billboards about the entity's position. The particles
// are stored relative to that centre, so MizugomiExec must take the centre's own movement out of
// them. The entity's action byte, set from outside, hides the cloud without deleting it.
// MizugomiDestructor frees both blocks and empties the creator's slot.
constexpr const char* kSource = "ef_cm_mizugomi";

struct Drift {
    std::int32_t rate;
    float amplitude;
};
// Each rate is an angle step per frame, with 65,536 to a turn: 368 repeats after about 178 frames,
// 176 after about 372 and 21 after about 3,121. The amplitudes add up to 0.44, which bounds what
// DebrisDrift can return either way.
constexpr Drift kDrift[] = {{368, 0.06f}, {176, 0.08f}, {21, 0.3f}};
constexpr float kParticleSize = 0.075f;
constexpr std::uint32_t kParticleColour = 0xFF809050u;

using platform::crt::Rand01;

DebrisCloud* CloudOf(Task* task) { return static_cast<DebrisCloud*>(task->work2); }

} // namespace

void CameraPlayerMidpoint(qzVector* out) {
    const qzVector p = PlayerEntities[0] ? PlayerEntities[0]->pos : qzVector{0.0f, 0.0f, 0.0f};
    const CameraView* view = CameraViews[0];
    if (!view) {
        *out = p;
        return;
    }
    *out = {(p.x + view->position.x) * 0.5f, (p.y + view->position.y) * 0.5f, (p.z + view->position.z) * 0.5f};
}

float DebrisDrift(std::uint32_t n) {
    float sum = 0.0f;
    for (const Drift& d : kDrift)
        sum += qzSinAng(static_cast<std::int32_t>((n * static_cast<std::uint32_t>(d.rate)) & 0xFFFFu)) * d.amplitude;
    return sum;
}

Task* MizugomiStart(Task** slot) {
    if (!PlayerEntities[0]) return nullptr;
    Task* task = TaskCreate(1, MizugomiExec, "MizugomiExec");
    if (!task) return nullptr;
    task->entity = TaskAllocEntityData();
    auto* cloud = static_cast<DebrisCloud*>(MemCallocTagged(1, sizeof(DebrisCloud), kSource, __LINE__));
    auto* particles = cloud ? static_cast<qzVector*>(MemCallocTagged(kDebrisParticles, sizeof(qzVector), kSource, __LINE__))
                            : nullptr;
    // The task has no work2 or destructor yet, so the two blocks must be freed by hand before
    // TaskDelete; the slot is left unwritten.
    if (!task->entity || !cloud || !particles) {
        if (particles) MemFreeTagged(particles, kSource, __LINE__);
        if (cloud) MemFreeTagged(cloud, kSource, __LINE__);
        TaskDelete(task);
        return nullptr;
    }
    CameraPlayerMidpoint(&task->entity->pos);
    task->entity->index = 0;
    cloud->particles = particles;
    cloud->count = kDebrisParticles;
    cloud->slot = slot;
    task->work2 = cloud;
    for (int i = 0; i < kDebrisParticles; ++i) RandomOffsetPoint(&particles[i], kDebrisRadius, 0);
    task->displaySorted = MizugomiDisplay;
    task->destructor = MizugomiDestructor;
    if (slot) *slot = task;
    return task;
}

void MizugomiExec(Task* task) {
    EntityData* e = task->entity;
    if (!PlayerEntities[e->index]) {
        TaskDelete(task);
        return;
    }
    qzVector c;
    CameraPlayerMidpoint(&c);
    // The old centre minus the new one: if the centre moves 2 along x, an offset of 5 becomes 3
    // and the particle stays where it was in the world.
    qzVector d = {e->pos.x - c.x, e->pos.y - c.y, e->pos.z - c.z};
    e->pos = c;
    // Comes after the position update, so a hidden cloud still follows the view, and the first
    // frame shown again has only one frame's movement to take out.
    if (e->action != 0) return;
    const std::uint32_t n = StageFrameCounter;
    const auto h = static_cast<std::int32_t>(static_cast<float>(n) * 8.0f);
    const float g = std::fabs(DebrisDrift(n));
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotX(&m, 2 * h);
    qzMtxRotZ(&m, h);
    const qzVector v = qzMtxApply(m, {0.0f, g, 0.0f}, false);
    d = {d.x + v.x, d.y + 0.5f * v.y, d.z + v.z};
    DebrisCloud* cloud = CloudOf(task);
    for (int i = 0; i < cloud->count; ++i) {
        qzVector& p = cloud->particles[i];
        const qzVector q = {p.x + d.x, p.y + d.y, p.z + d.z};
        // Compares squares to spare a root. A stray gets a new random place at a radius between 99
        // and 100 instead of its moved offset.
        if (q.x * q.x + q.y * q.y + q.z * q.z > kDebrisRadius * kDebrisRadius)
            RandomOffsetPoint(&p, kDebrisRadius - Rand01(), 1);
        else
            p = q;
    }
}

// The particles as small textured billboards about the centre, in the
// debris textures and their blend, with fog on (the size and colour are the
// lagoon's copy of this effect).
void MizugomiDisplay(Task* task) {
    if (task->entity->action != 0) return;
    FogSuppressed = 0;
    qzFogApply();
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, task->entity->pos.x, task->entity->pos.y, task->entity->pos.z);
        qzTexListSetCurrent(&Stage07ObjTex);
        StageBlendCode(0x84000000u);
        if (const DebrisCloud* cloud = CloudOf(task); cloud && cloud->particles) {
            BillboardStateSet(1);
            BillboardListDraw(cloud->particles, cloud->count, 0.0f, kParticleSize, kParticleSize, kParticleColour);
        }
        qzMtxPop();
    }
    // Runs even when the matrix push failed, so the blend and fog changes made above never outlast
    // this routine.
    StageBlendCode(0x94000000u);
    FogSuppressed = 1;
    qzFogApply();
}

void MizugomiDestructor(Task* task) {
    DebrisCloud* cloud = CloudOf(task);
    if (!cloud) return;
    // The slot may hold another cloud by now, so it is cleared only while it still names this
    // task.
    if (cloud->slot && *cloud->slot == task) *cloud->slot = nullptr;
    MemFreeTagged(cloud->particles, kSource, __LINE__);
    MemFreeTagged(cloud, kSource, __LINE__);
    task->work2 = nullptr;
}
