// The rocks of the space run: "METEO_MOVE" (a rock of one of four sizes that
// tumbles slowly), "METEO_SET" (the same rock held still) and the small
// burning meteors "ObjectMeteoFall_stg30" that the background task throws past
// the camera, each trailing flames that turn from blue to purple.
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/space/fr_objects.h"
#include "src/stage_kit/space/fr_stage_kind.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

using platform::crt::Rand01;

// The 35.0 is only a starting radius: MeteorSetup overwrites it from the size of the rock's model
// as soon as the collision exists.
const CollisionShape kMeteorShape = {0, kShapeSphere, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 35.0f, 0.0f, 0.0f, 0, 0, 0, 0};

constexpr const char* kSizeNames[4] = {"meteo0", "meteo1", "meteo2", "meteo3"};
// Stage 40's "METEO_SET" hurts.
const CollisionShape kHurtingShape = {0, kShapeSphere, 0x70, 0x36, 0x400, {0.0f, 0.0f, 0.0f}, 32.0f, 0.0f, 0.0f,
                                      0, 0, 0, 0};

// The size is scale.x cut to a whole number, with the low two bits kept, so the result is 0 to 3
// and fits kSizeNames whatever the placement holds: 5.7 gives 5 and then 1, and -1.0 gives 3.
int SizeOf(const EntityData* e) { return static_cast<int>(e->scale.x) & 3; }

const qzObject* SizeObject(const EntityData* e, int k) { return FrData(e, kSizeNames[k]); }
const qzChunkModel* ChunkOf(const qzObject* o) {
    return o ? static_cast<const qzChunkModel*>(o->model.get()) : nullptr;
}

void MeteoDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int k = SizeOf(e);
    const qzObject* o = SizeObject(e, k);
    // Leaving here, before ApplyLight, means there is no light to put back.
    if (!o || !o->model) return;
    ApplyLight(3);
    qzTexListSetCurrent(FrList(e, kSizeNames[k]));
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
        if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
        if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
        qzChunkModelDrawCached(o->model.get());
        qzMtxPop();
    }
    // Stands outside the matrix block so that the light slot is restored even when the push fails;
    // otherwise later draws would keep light 3.
    ApplyLight(CurrentLightSlot);
}

void ClipCollide(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    CollisionListAdd(task);
}

// First frame of both rocks. It swaps the exec slot, so it runs once for a rock that is not
// clipped, and the moving and still rocks differ only in exec, shape and starting angles.
void MeteorSetup(Task* task, bool moving) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = moving ? MeteoMoveExec : ClipCollide;
    task->display = MeteoDisplay;
    task->destructor = NullTaskFunc;
    EntityData* e = task->entity;
    const int k = SizeOf(e);
    const bool hurts = !moving && FrKindOf(e).damagingSetMeteor;
    CollisionInit(task, hurts ? &kHurtingShape : &kMeteorShape, 1, 4);
    if (e->colli) {
        const qzChunkModel* model = ChunkOf(SizeObject(e, k));
        // The radius is 0.7 of the model's, with 10 more for sizes 0 and 3: a model radius of 40
        // gives 28, or 38 for those two. A missing model counts as radius 0.
        float r = 0.7f * (model ? model->radius : 0.0f);
        if (k == 0 || k == 3) r += 10.0f;
        e->colli->shapes[0].a = r;
        // Must follow the write to the shape, because the radius has just changed.
        CollisionCalcRadius(task);
    }
    if (moving) {
        // A full turn is 65536 units, so 182.04445 converts degrees, and each axis starts anywhere
        // in one turn.
        e->rot.x = static_cast<std::int32_t>(Rand01() * 360.0f * 182.04445f);
        e->rot.y = static_cast<std::int32_t>(Rand01() * 360.0f * 182.04445f);
        e->rot.z = static_cast<std::int32_t>(Rand01() * 360.0f * 182.04445f);
    }
}

// Turns only about y and x, because rot.z of a falling meteor holds its lifetime in frames and not
// an angle.
void MeteoFall30Display(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* o = FrData(e, "meteofall");
    if (!o || !o->model || !qzMtxPush()) return;
    qzTexListSetCurrent(FrList(e, "meteofall"));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    qzChunkModelDrawCached(o->model.get());
    qzMtxPop();
}

} // namespace

void ObjectMeteoMove(Task* task) { MeteorSetup(task, true); }
void ObjectMeteoSet(Task* task) { MeteorSetup(task, false); }

void MeteoMoveExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // Comes before the time stop test, so a frozen rock still takes part in collision.
    CollisionListAdd(task);
    if (TimeStopMask) return;
    EntityData* e = task->entity;
    // The placement adds degrees per frame to a base speed. With scale.y and scale.z at 0 the
    // steps are 65 and 81 units, the same as the falling meteors use.
    e->rot.x += static_cast<std::int32_t>((e->scale.y + 0.36f) * 182.04445f);
    e->rot.y += static_cast<std::int32_t>((e->scale.z + 0.45f) * 182.04445f);
}

std::uint32_t MeteoFallFlameColour(int age, int life) {
    // The first half of the life stays blue and the blend fills the second: age 75 of 100 gives t
    // = 0.75 and a blend of 0.5.
    const float t = static_cast<float>(age) / static_cast<float>(life);
    return t > 0.5f ? ColorLerp(0xFF0070FFu, 0xFF3020FFu, 2.0f * (t - 0.5f)) : 0xFF0070FFu;
}

void ObjectMeteoFall_stg30(Task* task) {
    task->exec = MeteoFall30Move;
    task->display = MeteoFall30Display;
    task->destructor = NullTaskFunc;
}

void MeteoFall30Move(Task* task) {
    // Stops movement, flames and ageing together, so a time stop does not use up the meteor's
    // life.
    if (TimeStopMask) return;
    EntityData* e = task->entity;
    // Here scale is the step per frame, not a size.
    e->pos = {e->pos.x + e->scale.x, e->pos.y + e->scale.y, e->pos.z + e->scale.z};
    if (Rand01() < 0.8f) {
        // The flame starts half a step beyond the new position, along the path of flight.
        const qzVector at = {e->pos.x + e->scale.x / 2.0f, e->pos.y + e->scale.y / 2.0f, e->pos.z + e->scale.z / 2.0f};
        const qzVector still = {0.0f, 0.0f, 0.0f};
        const FrStageKind& kind = FrKindOf(e);
        if (ParticleRecord* p = EffSpawnBombLarge(&at, &still, kind.flameBase + kind.flameSpan * Rand01(), 0.0f))
            p->colour = MeteoFallFlameColour(e->counter, e->rot.z);
    }
    e->rot.x += 65;
    e->rot.y += 81;
    const int before = e->counter;
    ++e->counter;
    // Tests the count from before the increment: with a life of 100 and a counter starting at 0,
    // the 102nd unfrozen call ends the meteor.
    if (before > e->rot.z) {
        // Clears bits 0x8000 and 0x0001 of the placement entry and keeps the rest. A meteor with
        // no entry skips this.
        if (task->setEntry) task->setEntry->flags &= static_cast<std::uint16_t>(~0x8001u);
        task->exec = TaskDelete;
    }
}
