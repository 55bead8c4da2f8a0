// Explosion flashes and sparks. Sparks share one ring of fixed size: they all
// live the same 80 frames, so they expire in the order they were started and
// dropping from the oldest end is enough.
#include "src/effect/ef_spspark.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"

#include <cmath>
#include <cstring>

namespace {

// Runs flashes as small state machines that throw sparks, and moves and draws the sparks from one
// shared ring. SpSparkStart makes the ring and its task on demand; SpSparkExec steps the sparks
// and SparkDisplay draws six points for each. When none is left the task switches to deletion, and
// its destructor frees the ring and clears both globals, so a later spark can set them up again.
constexpr const char* kSource = "OBJECT/ef_spspark";

using platform::crt::Rand01;

void RingFree() {
    if (SparkRingData) MemFreeTagged(SparkRingData, kSource, __LINE__);
    SparkRingData = nullptr;
}

void SparkDestroy(Task*) {
    RingFree();
    SparkTask = nullptr;
}

void SparkDisplay(Task*) {
    if (!SparkRingData || SparkRingData->count == 0) return;
    qzTexListSetCurrent(&EffSparkTexList);
    qzTextureSetCurrent(0);
    BillboardStateSet(1);
    for (int k = 0; k < SparkRingData->count; ++k) {
        const SparkRecord& s = SparkRingData->sparks[(SparkRingData->oldest + k) % kSparkSlots];
        BillboardListDraw(s.points, 6, 0.0f, 0.5f, 0.5f, 0xFFFFFFFFu);
    }
}

// The floor rule of the sparks: put back on it, bouncing at 0.7 of the speed.
bool OnFloor(float floor, float& y) {
    if (floor > y) {
        y = floor;
        return true;
    }
    return false;
}

bool SparkStep(SparkRecord& s) {
    qzVector& p = s.points[0];
    qzVector& v = s.velocity;
    v.y = v.y * 0.98f - 0.08f;
    p.y += v.y;
    if (OnFloor(s.floor, p.y)) v.y = std::fabs(v.y) * 0.7f;
    v.x *= 0.98f;
    v.z *= 0.98f;
    p.x += v.x;
    p.z += v.z;
    // The path is worked out on a copy, leaving the real velocity alone. Its sideways factor
    // 0.9506 is 0.98 * 0.97, so these steps shrink a little faster than the spark's own.
    qzVector w = v;
    for (int k = 1; k < 6; ++k) {
        w.y = w.y * 0.98f * 0.97f - 0.08f;
        w.x *= 0.9506f;
        w.z *= 0.9506f;
        s.points[k] = {s.points[k - 1].x + w.x, s.points[k - 1].y + w.y, s.points[k - 1].z + w.z};
        // The floor test comes first so that point 5 is lifted onto the floor too; it needs no
        // bounce, as no point follows it.
        if (OnFloor(s.floor, s.points[k].y) && k < 5) w.y = std::fabs(w.y) * 0.7f;
    }
    return --s.life <= 0;
}

// The hook runs even if the task or its work then cannot be made. The returned work belongs to the
// task, so a caller must not free it or keep it past the flash's end. The spark count is held in a
// byte: 256 would become 0.
FlashWork* Start(float x, float y, float z, float scale, int sparks, float depth) {
    const qzVector position = {x, y, z};
    const qzVector still = {0.0f, 0.0f, 0.0f};
    if (ExplosionHook) ExplosionHook(&position, &still, scale, 0.0f);
    Task* task = TaskCreate(3, FlashManager, "FlashManager");
    if (!task) return nullptr;
    auto* w = static_cast<FlashWork*>(MemCallocTagged(1, sizeof(FlashWork), kSource, __LINE__));
    if (!w) {
        TaskSetDeleted(task);
        return nullptr;
    }
    task->work2 = w; // released with the task
    w->sparks = static_cast<std::uint8_t>(sparks);
    w->position = position;
    w->scale = scale;
    w->depth = depth;
    return w;
}

} // namespace

SparkRing* SparkRingData = nullptr;
Task* SparkTask = nullptr;

FlashWork* FlashStartBasic(float x, float y, float z, float scale) { return Start(x, y, z, scale, 3, 0.0f); }
FlashWork* FlashStartSimple(float x, float y, float z, float scale, int sparks) {
    return Start(x, y, z, scale, sparks, 0.0f);
}
FlashWork* FlashStart(float x, float y, float z, float scale, int sparks, float depth) {
    return Start(x, y, z, scale, sparks, depth);
}

void FlashManager(Task* task) {
    auto* w = static_cast<FlashWork*>(task->work2);
    switch (w->state) {
    case 0: {
        const qzVector still = {0.0f, 0.0f, 0.0f};
        EffSpawnExplosionSprite(&w->position, &still, w->scale, w->depth);
        w->state = 1;
        w->timer = 0.0f;
        break;
    }
    case 1:
        // The timer passes 7.0 on the 18th step (7.2), so sparks fly on 17 calls: 51 for a basic
        // flash at 3 a call.
        w->timer += 0.4f;
        if (w->timer > 7.0f) {
            w->state = 2;
            break;
        }
        for (int i = 0; i < w->sparks; ++i) {
            const float vx = Rand01() * 5.5f - 2.75f;
            const float vy = Rand01() * 5.5f - 2.0f;
            const float vz = Rand01() * 5.5f - 2.75f;
            // Times the scale first, then 0.05, each rounded as it goes.
            const qzVector v = {vx * w->scale * 0.05f, vy * w->scale * 0.05f, vz * w->scale * 0.05f};
            SpSparkStart(&v, &w->position, 0.0f, kNoFloor);
        }
        break;
    default: task->exec = TaskDelete; break;
    }
}

qzVector SparkSpread(const qzVector* base, float spread) {
    qzVector v;
    v.x = base->x + (Rand01() - 0.5f) * 2.0f * spread;
    v.y = base->y + (Rand01() - 0.5f) * 2.0f * spread;
    v.z = base->z + (Rand01() - 0.5f) * 2.0f * spread;
    return v;
}

SparkRecord* SpSparkStart(const qzVector* velocity, const qzVector* position, float spread, float floor) {
    if (!SparkTask) {
        SparkTask = TaskCreate(2, SpSparkExec, "SpSparkExec");
        if (!SparkTask) {
            // Without a task nothing would step or free a ring, so one left over goes too.
            RingFree();
            return nullptr;
        }
        SparkTask->destructor = SparkDestroy;
        SparkTask->displayAfterSorted = SparkDisplay;
    }
    if (!SparkRingData) {
        SparkRingData = static_cast<SparkRing*>(MemCallocTagged(1, sizeof(SparkRing), kSource, __LINE__));
        // The task stays; its next run finds no ring and switches to deletion.
        if (!SparkRingData) return nullptr;
    }
    SparkRecord& s = SparkRingTake(*SparkRingData);
    s.velocity = SparkSpread(velocity, spread);
    for (qzVector& p : s.points) p = *position;
    s.floor = floor;
    s.life = kSparkLife;
    // The record is a slot in the ring, reused after the spark is dropped, so the pointer serves
    // to set up the spark, not to be kept.
    return &s;
}

void SpSparkExec(Task* task) {
    if (!SparkRingData) {
        task->exec = TaskDelete;
        return;
    }
    if (SparkRingStep(*SparkRingData, SparkStep) == 0) task->exec = TaskDelete;
}

qzModel* ExplosionSphereModel = nullptr;
void (*GlowDrawHook)(float size, float age) = nullptr;

void ExplosionSphereDraw(float size, float age) {
    qzModel* model = ExplosionSphereModel;
    if (!model) return;
    // The visibility test reads the stored radius: widen it for this draw.
    const float radius = model->radius;
    model->radius = size + 10.0f;
    // Size 21.2 gives a scale of about 2. The scale goes onto the current matrix without a push
    // here, so a caller that draws more must push and pop around this call.
    const float k = size / kExplosionSphereRadius;
    qzMtxScale(k, k, k);
    ModelDrawColored(model, ColorLerp(0xFFFFFFFFu, 0x10FFFF80u, age));
    model->radius = radius;
}
