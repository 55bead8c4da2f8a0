// Stage 42's fireball.
#include "src/stg42_vexonvsumbrix2/o_fireball.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/world/set.h"

#include <cstring>

namespace {

// Runs one fireball from placement to burst. FireballInit gives the task its record, collision
// shape and camera sphere and installs the exec, display and destructor. FireballExec then turns
// the ball, sheds sparks and counts the fuse in the entity counter, where 0 means unlit;
// FireballDraw reads the same counter for the glow. A hit or a spent fuse leads to Burst, which
// throws the pieces and hands the task to TaskDelete.
constexpr const char* kSource = "o_fireball";
const CollisionShape kShape = {0, kShapeSphere, 0x70, 0x36, 0x400, {0.0f, 0.0f, 0.0f}, kFireballRadius, 0.0f, 0.0f,
                               0, 0, 0, 0};

using platform::crt::Rand01;
const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }
FireballWork* WorkOf(Task* task) { return static_cast<FireballWork*>(task->work2); }

std::int32_t FloatBits(float f) {
    std::int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

// The record is ten raw words, so the floats go in as bit patterns: the centre, the radius 55 and
// its square 3025. The destructor allows for a null result.
CameraRegionRecord* AddCameraSphere(const qzVector& at) {
    const std::int32_t record[10] = {1, FloatBits(at.x), FloatBits(at.y), FloatBits(at.z), 0, 0, 0,
                                     FloatBits(kFireballCameraRadius), 0,
                                     FloatBits(kFireballCameraRadius * kFireballCameraRadius)};
    return CameraCollisionAdd(record);
}

bool Clipped(Task* task) { return ClipObjectByPlacementRange(task) != 0; }

// Throws 20 pieces, five of the first model and fifteen of the second. One random d sets both
// distance and speed: d = 0 starts a piece 16 from the centre at speed 1, d near 1 starts it near
// 32 at almost 3, so outer pieces fly faster. The velocity then gets 0.5 more upwards.
void Burst(Task* task) {
    EntityData* e = task->entity;
    e->command = 1;
    const qzObject* pieces[2] = {Data("stg42_fireball_piece0"), Data("stg42_fireball_piece1")};
    qzTexList* lists[2] = {List("texlist_stg42_fireball_piece0"), List("texlist_stg42_fireball_piece1")};
    qzMatrix base;
    qzMtxTranslationMake(&base, e->pos.x, e->pos.y, e->pos.z);
    for (int i = 0; i < 20; ++i) {
        const float d = Rand01();
        const auto a = static_cast<std::int32_t>(Rand01() * 720.0f * 182.04445f);
        const auto b = static_cast<std::int32_t>(Rand01() * 720.0f * 182.04445f);
        qzMatrix m = base;
        if (a) qzMtxRotZ(&m, a);
        if (b) qzMtxRotX(&m, b);
        const qzVector offset = {0.0f, kFireballRadius * (d + 1.0f) * 0.5f, 0.0f};
        const qzVector speed = {0.0f, 2.0f * d + 1.0f, 0.0f};
        qzVector start, velocity;
        qzPointTransform(&m, &offset, &start, 0);
        qzPointTransform(&m, &speed, &velocity, 1);
        velocity.y += 0.5f;
        const qzAngle3 angles = {b, 0, a};
        const int k = i < 5 ? 0 : 1;
        if (pieces[k] && pieces[k]->model)
            EfCrash3DBreakModelEx(&start, &angles, -100000.0f, &velocity, nullptr, pieces[k]->model.get(), lists[k],
                                  0x2000);
    }
    // With the loaded bit gone, Stg42WrapSetEntries may move this row, and it sets the present bit
    // again when it does. A task with no set entry has nothing to mark.
    if (task->setEntry) task->setEntry->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
    task->exec = TaskDelete;
}

// About one call in five sheds a spark. Sideways speed runs from -1 to 1 and vertical from -0.2 to
// 0.8, so sparks mostly rise.
void Spark(const EntityData* e) {
    if (Rand01() >= 0.2f) return;
    const float r1 = Rand01(), r2 = Rand01(), r3 = Rand01(), r4 = Rand01();
    const qzVector velocity = {(r1 - 0.5f) * 2.0f, r2 - 0.2f, (r3 - 0.5f) * 2.0f};
    if (ParticleRecord* p = EffSpawnBombLarge(&e->pos, &velocity, r4 * 30.0f + 20.0f, 0.0f)) p->colour = 0xFF3020FFu;
}

} // namespace

void FireballInit(Task* task) {
    if (Clipped(task)) return;
    auto* w = static_cast<FireballWork*>(MemCallocTagged(1, sizeof(FireballWork), kSource, 96));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    task->exec = FireballExec;
    task->display = FireballDraw;
    task->destructor = FireballCameraRegionFree;
    CollisionInit(task, &kShape, 1, 4);
    w->cameraRegion = AddCameraSphere(task->entity->pos);
}

void FireballExec(Task* task) {
    if (Clipped(task)) return;
    EntityData* e = task->entity;
    const CollisionHitRecord* hit = CollisionHitByPlayer(task);
    // The counter is tested before it is advanced. Lit at 1, it is seen as 61 on the 61st call
    // after lighting, the first value above the fuse of 60. A touch skips the wait, lit or not.
    if ((hit && hit->other) || e->counter > kFireballFuse) {
        Burst(task);
        return;
    }
    CollisionListAdd(task);
    if (e->counter != 0) ++e->counter;
    else if (PlayerWithinRadius(&e->pos, e->scale.x + 30.0f)) e->counter = 1;
    e->rot.x += 65;
    e->rot.y += 81;
    Spark(e);
}

// The angle grows by 1280 of 65536 units a frame. At t = 12 the sine is near its peak and the ball
// almost fully red; from t = 26 (33280, past the half turn) it is negative and clamped to white,
// until t = 52 starts a second flash.
std::uint32_t FireballGlow(std::uint16_t fuse) {
    float f = qzSinAng(static_cast<std::int32_t>(fuse) * 1280);
    if (f < 0.0f) f = 0.0f;
    return ColorLerp(0xFFFFFFFFu, 0xFFFF2020u, f);
}

void FireballDraw(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* ball = Data("stg42_fireball");
    if (!ball || !ball->model || !qzMtxPush()) return;
    qzTexListSetCurrent(List("texlist_stg42_fireball"));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    auto* model = static_cast<qzChunkModel*>(const_cast<void*>(static_cast<const void*>(ball->model.get())));
    const std::uint32_t tint = e->counter ? FireballGlow(e->counter) : 0xFFFFFFFFu;
    if (tint != 0xFFFFFFFFu && ChunkModelLeadsWithMaterial(model)) DrawChunkModelMaterialsTinted(tint, model);
    else qzChunkModelDrawCached(model);
    qzMtxPop();
}

void FireballCameraRegionFree(Task* task) {
    FireballWork* w = WorkOf(task);
    if (!w) return;
    // The region pointer lives in the record, so it is used before the free. Clearing work2 makes
    // a second call return early.
    if (w->cameraRegion) w->cameraRegion->mode = 0;
    MemFreeTagged(w, kSource, 140);
    task->work2 = nullptr;
}
