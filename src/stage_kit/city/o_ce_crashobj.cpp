// The crash pieces "ObjectCrashObjExec".
#include "src/stage_kit/city/o_ce_crashobj.h"

#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/city/o_ce_dobj.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs one thrown piece as a task, from creation to deletion. ObjectCrashObjStart fills the work
// and installs the callbacks; ObjectCrashObjExec then moves the piece each frame against the
// ground and walls kept from the last CeCrashObjProbe. CeCrashObjDisplay draws it and reports back
// through the unseen count, which the exec reads to drop pieces out of view. The life in spare1
// runs down first, then the entity's counter runs the fade, during which the piece no longer
// collides.
constexpr const char* kSource = "o_ce_crashobj";
constexpr float kGravity = 0.1f;
constexpr int kFade = 15;
// A landing only ever shortens the life to this; a smaller life is left alone.
constexpr int kLandingLife = 22;
constexpr float kNoGround = -1000000.0f;
const CollisionShape kSphere = {0, kShapeSphere, 0, 0x55, 0x400, {0.0f, 0.0f, 0.0f}, 18.0f, 0.0f, 0.0f, 0, 0, 0, 0};

CeCrashObjWork* WorkOf(Task* task) { return static_cast<CeCrashObjWork*>(task->work2); }
using platform::crt::Rand01;
// With Rand01 between 0 and 1 this spans -1024 to 1024 a frame; a draw of 0.75 gives 512.
std::int32_t RandomSpin() { return static_cast<std::int32_t>((Rand01() - 0.5f) * 2048.0f); }

// Handing exec to TaskDelete leaves the work in place for the rest of the current call, so callers
// return straight after.
void Retire(Task* task) {
    if (task->setEntry) task->setEntry->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
    task->exec = TaskDelete;
}

} // namespace

// The modulus makes several bands of u pick a piece: 0.405 gives 40, then 6; 0.2 gives 20, so -1.
// A result of 0 or more indexes the rows of group 2.
int CeDebrisPick(float u) {
    const int r = static_cast<int>(100.0f * u) % 34;
    return r < CeRoadObjTable[2].count ? r : -1;
}

// The textures and object are borrowed and must outlive the piece. A life of 0 never runs down, so
// such a piece goes only through the unseen count.
Task* ObjectCrashObjStart(qzTexList* textures, const qzObject* object, const qzVector& size, const qzVector& position,
                          const qzAngle3& rotation, const qzVector& velocity, int life) {
    Task* task = TaskCreateWithWork(kTaskEntity, 3, ObjectCrashObjExec, "ObjectCrashObjExec");
    if (!task) return nullptr;
    auto* w = static_cast<CeCrashObjWork*>(MemCallocTagged(1, sizeof(CeCrashObjWork), kSource, __LINE__));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work2 = w;
    EntityData* e = task->entity;
    e->pos = position;
    e->rot = rotation;
    w->spin = {RandomSpin(), RandomSpin(), RandomSpin()};
    w->velocity = velocity;
    w->ground = {position.x, position.y - 10000.0f, position.z};
    w->textures = textures;
    w->object = object;
    w->size = size;
    task->display = CeCrashObjDisplay;
    task->destructor = CeCrashObjDestroy;
    CollisionShape sphere = kSphere;
    // A size of 10, 20, 20 has a diagonal of 30 and gets a radius of 21, a little beyond half the
    // diagonal.
    sphere.a = 0.7f * std::sqrt(size.x * size.x + size.y * size.y + size.z * size.z);
    CollisionInit(task, &sphere, 1, 4);
    CollisionCalcRadius(task);
    task->spare1.i = life;
    return task;
}

// The ground under the piece: the floor height straight below, its slope
// about x (the first probe only sets the origin).
void CeCrashObjProbe(Task* task) {
    CeCrashObjWork* w = WorkOf(task);
    const EntityData* e = task->entity;
    qzVector origin = e->pos;
    // Looks ten frames ahead along the horizontal motion: a speed of 2 in x probes 20 further on.
    if (w->probed) origin = {origin.x + 10.0f * w->velocity.x, origin.y, origin.z + 10.0f * w->velocity.z};
    origin.y += 15.0f;
    std::int32_t angles[3] = {0, 0, 0};
    const float h = GroundHeightAt(origin.x, origin.y, origin.z, angles);
    w->walls = {};
    w->walls.point = origin;
    LandProbeSixWays(&w->walls);
    if (w->probed && h > kNoGround) {
        w->ground = {e->pos.x, h, e->pos.z};
        w->tilt = {angles[0], 0, 0};
    }
    w->probed = true;
}

void ObjectCrashObjExec(Task* task) {
    CeCrashObjWork* w = WorkOf(task);
    EntityData* e = task->entity;
    if (!w) return;
    std::int32_t& life = task->spare1.i;
    if (life != 0) {
        --life;
        if (life == 0 && e->counter == 0) e->counter = 1;
    }
    // With a life of 100 the probes after the first fall at 96, 64 and 32. Once a landing has cut
    // the life to 22 the sum stays between 1 and 31, so the last ground found is kept to the end.
    if (((e->counter + life) & 31) == 0 || !w->probed) CeCrashObjProbe(task);
    w->velocity.y -= kGravity;
    e->pos = {e->pos.x + w->velocity.x, e->pos.y + w->velocity.y, e->pos.z + w->velocity.z};
    CeWallBounce(&w->walls, &e->pos, &w->velocity);
    e->rot = {e->rot.x + w->spin.x, e->rot.y + w->spin.y, e->rot.z + w->spin.z};
    const float d = e->pos.y - w->ground.y;
    const float extent = std::max(w->size.y, 1.0f) * 0.5f;
    if (extent > d) {
        // The age test keeps a contact in the first frames, while the piece is being thrown, from
        // cutting its life.
        if (e->counter == 0 && w->age > 5 && life > kLandingLife) life = kLandingLife;
        // A fall at 2 becomes a rise at 1; taking the absolute value stops a piece already rising
        // from being driven back down.
        w->velocity = {0.5f * w->velocity.x, 0.5f * std::fabs(w->velocity.y), 0.5f * w->velocity.z};
        w->spin = {w->spin.x / 2, w->spin.y / 2, w->spin.z / 2};
        e->pos.y = w->ground.y + extent;
    } else {
        w->spin = {static_cast<std::int32_t>(static_cast<float>(w->spin.x) * 0.995f),
                   static_cast<std::int32_t>(static_cast<float>(w->spin.y) * 0.995f),
                   static_cast<std::int32_t>(static_cast<float>(w->spin.z) * 0.995f)};
    }
    const float speed = std::sqrt(w->velocity.x * w->velocity.x + w->velocity.y * w->velocity.y +
                                  w->velocity.z * w->velocity.z);
    if (d < 1.0f && std::abs(w->spin.x) <= 127 && std::abs(w->spin.y) <= 127 && std::abs(w->spin.z) <= 127 &&
        speed < 0.3f)
        w->velocity = {0.0f, 0.0f, 0.0f};
    if (w->unseen >= 20) {
        Retire(task);
        return;
    }
    if (e->counter != 0) {
        ++e->counter;
        if (e->counter > kFade) {
            Retire(task);
            return;
        }
    } else if (e->colli) {
        CollisionListAdd(task);
    }
    ++w->age;
}

void CeCrashObjDisplay(Task* task) {
    CeCrashObjWork* w = WorkOf(task);
    if (!w) return;
    const EntityData* e = task->entity;
    float depth = 0.0f;
    const auto* model = w->object ? static_cast<const qzModel*>(w->object->model.get()) : nullptr;
    const float reach = (model ? model->radius : 0.0f) + 30.0f;
    // The unseen count grows here, before the model is looked at, so a piece without a model still
    // counts as seen when in view.
    if (!ViewPointInFront(&e->pos, reach, &depth) || depth > 600.0f || (e->counter != 0 && depth < 10.0f)) {
        ++w->unseen;
        return;
    }
    w->unseen = 0;
    if (!model || !qzMtxPush()) return;
    if (w->textures) qzTexListSetCurrent(w->textures);
    // Turned about the model's own centre.
    const qzVector c{model->center[0], model->center[1], model->center[2]};
    // Transforms apply in reverse, so the centre goes to the origin, turns, and returns; without
    // the pair the piece would swing about its model origin.
    qzMtxTranslateOrTop(nullptr, e->pos.x + c.x, e->pos.y + c.y, e->pos.z + c.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxTranslateOrTop(nullptr, -c.x, -c.y, -c.z);
    if (e->counter == 0) {
        ModelDrawSorted(model);
    } else {
        // At counter 8, f is about 0.573, alpha 146 and red 201, so the piece reddens as it thins.
        const float f = 1.0f - static_cast<float>(e->counter) / static_cast<float>(kFade) * 0.8f;
        if (f > 0.01f) {
            const std::uint32_t a = static_cast<std::uint32_t>(std::clamp(static_cast<int>(f * 255.0f), 0, 255));
            const std::uint32_t red = std::min(a / 2 + 128, 255u);
            ModelDrawSortedFlag(model, a << 24 | red << 16 | a << 8 | a);
        }
    }
    qzMtxPop();
}

void CeCrashObjDestroy(Task* task) {
    if (void* w = task->work2) MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
    task->work4 = nullptr;
}
