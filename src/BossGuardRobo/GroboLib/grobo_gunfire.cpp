// The guard robots' machine gun: a burst under the aim cursor that sprays
// tracers from the turret's muzzle at the cursor's point with flashes, sparks
// and a looping gun sound, and the small spark the cursor leaves on the ground.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "graphics/model/qz_object.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/BossGuardRobo/GroboLib/grobo_models.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/enemy/Spark/e_spark.h"
#include "src/world/move.h"

#include <cmath>

// Values follow the field order of GroboGunFireDesc. The null tracer makes the display fall back
// to the library's own tracer model, and the angle step 0x5555 is a third of a turn, which spreads
// three successive tracers evenly around the aim point.
GroboGunFireDesc GroboGunFire = {nullptr, 2, 2, 0.07f, 0.4f, -0.2f, 0x5555, 0x1000, 2.0f};

namespace {

constexpr const char* kFile = "b_grobo_gunfire";

// Borrowed pointers, read again on each step. The muzzle and aim are used unchecked and must be
// valid; cursorYaw and bossMove may be null.
struct BurstWork {
    const qzVector* muzzle;
    const qzVector* aim;
    std::int32_t* cursorYaw;
    const MoveWork* bossMove;
};

struct BulletWork {
    const qzVector* muzzle;
    const qzVector* aim;
    std::int32_t angle;
    qzVector velocity;
    qzVector tail;
};

struct FlashWork {
    const qzVector* point;
    std::int32_t yaw;
    std::int32_t pitch;
    qzVector scale;
    std::uint8_t variant;
    qzVector offset;
};

struct HitSparkWork {
    const qzVector* point;
};

// On failure the task already exists, so its exec is swapped for TaskDelete to let it remove
// itself, and the creators return null.
template <typename T> T* Alloc(Task* task) {
    auto* w = static_cast<T*>(MemCallocTagged(1, sizeof(T), kFile, __LINE__));
    if (!w) task->exec = TaskDelete;
    else task->work2 = w;
    return w;
}

template <typename T> T* Work(const Task* t) { return static_cast<T*>(t->work2); }

void GroboGunFireBurstExec(Task* task) {
    if (ClockStopped) return;
    EntityData* e = task->entity;
    BurstWork* w = Work<BurstWork>(task);
    // The shot falls on the step that finds the counter equal to the index, and that step resets
    // it without counting. With an interval of 2 the counter runs 0, 1, 2, so a tracer leaves on
    // every third step.
    if (e->counter == e->index) {
        e->counter = 0;
        GroboBulletCreate(task, w->muzzle, w->aim, e->action * GroboGunFire.angleStep);
        qzVector d = {w->aim->x - w->muzzle->x, w->aim->y - w->muzzle->y, w->aim->z - w->muzzle->z};
        qzVecNormalize(&d);
        // Sparks accompany about one shot in five, and the flash with its sound below about one in
        // three, each drawn separately.
        if (platform::crt::Rand01() * 10.0f < 2.0f) {
            const qzVector boss = w->bossMove ? w->bossMove->velocity : qzVector{};
            const qzVector v = {0.5f * d.x + boss.x, d.y - 0.2f, boss.z};
            CreateSparks(6, w->muzzle, &v);
        }
        if (platform::crt::Rand01() * 3.0f < 1.0f) {
            const int yaw = w->cursorYaw ? *w->cursorYaw : 0;
            const qzVector dir = GroboTurnY({0.0f, 0.0f, -1.0f}, yaw);
            const qzVector offset = GroboTurnY({-2.0f, -0.1f, 0.0f}, yaw);
            GroboGunFireCreate(w->muzzle, &dir, &offset);
            SePlayAt(9, &w->muzzle->x, nullptr, 0, 50);
        }
        // Cycles 0, 1, 2, giving the tracers the angles 0, 0x5555 and 0xAAAA.
        e->action = e->action >= 2 ? 0 : e->action + 1;
    } else {
        e->counter += 1;
    }
    if (w->cursorYaw) {
        *w->cursorYaw += GroboGunFire.spinStep;
        // Starting from 0 with a step of 0x1000, the yaw takes 0x1000 and 0x2000, then 0x3000
        // passes the bound and falls back to 0. This is the cursor entity's own rotation, so the
        // cursor turns with it.
        if (*w->cursorYaw >= 0x2500) *w->cursorYaw = 0;
    }
    SePlayRepeatAt(10, task, &w->aim->x, 1, 0, 5);
    SeSetAutoPanOwned(task, 10);
}

// The position is worked out anew on each step from the current muzzle and aim instead of being
// accumulated, so a tracer in flight shifts with both. The entity's index counts the steps taken
// along that line.
void GroboBulletExec(Task* task) {
    if (ClockStopped || StageFrozen) return;
    EntityData* e = task->entity;
    BulletWork* w = Work<BulletWork>(task);
    // Both points are refreshed by their owners every frame, so this drift
    // lasts the frame only.
    auto* muzzle = const_cast<qzVector*>(w->muzzle);
    // Casting const away is valid only while the burst is given vectors that are not themselves
    // const objects.
    auto* aim = const_cast<qzVector*>(w->aim);
    const qzVector dm = GroboTurnY({GroboGunFire.driftX, GroboGunFire.driftY, 0.0f}, w->angle);
    const qzVector da = GroboTurnY({4.0f, 0.0f, 0.0f}, w->angle);
    muzzle->x += dm.x;
    muzzle->y += dm.y;
    muzzle->z += dm.z;
    aim->x += da.x;
    aim->z += da.z;
    // Puts the end of the line on the ground, which the deletion test below relies on: a tracer
    // from a muzzle above 0 drops below 0 only after passing the aim point.
    aim->y = 0.0f;

    const float k = GroboGunFire.speed;
    w->velocity = {(aim->x - muzzle->x) * k, (aim->y - muzzle->y) * k, (aim->z - muzzle->z) * k};
    const float n = static_cast<float>(e->index);
    // At 0.07 of the line per step, index 14 is 0.98 of the way and still above the ground; index
    // 15 is 1.05, below it, and ends the tracer.
    e->pos = {muzzle->x + w->velocity.x * n, muzzle->y + w->velocity.y * n, muzzle->z + w->velocity.z * n};
    const float t = GroboGunFire.tail;
    w->tail = {e->pos.x + w->velocity.x * t, e->pos.y + w->velocity.y * t, e->pos.z + w->velocity.z * t};
    if (w->tail.y < 0.0f) w->tail = *aim;
    e->index += 1;
    if (e->pos.y < 0.0f) TaskSetDeleted(task);
}

void GroboBulletDisplay(Task* task) {
    const EntityData* e = task->entity;
    const BulletWork* w = Work<BulletWork>(task);
    qzObject* tracer = GroboGunFire.tracer ? GroboGunFire.tracer : GroboModel(kGroboTracerModel);
    // Both early exits come before a matrix has been pushed, so the pop at the end stays balanced.
    if (!tracer || !qzMtxPush()) return;
    const float dx = w->aim->x - w->muzzle->x, dy = w->aim->y - w->muzzle->y, dz = w->aim->z - w->muzzle->z;
    const int yaw = static_cast<int>(std::atan2(dx, dz) * kQzAngPerRad);
    const int pitch = static_cast<int>(std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * kQzAngPerRad);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // The quarter turn lays the model's x axis along the line of fire, so that the pitch can
    // follow as a turn about z.
    qzMtxRotYOrTop(nullptr, yaw + 0x4000);
    qzMtxRotZOrTop(nullptr, -pitch);
    qzMtxScale(1.0f, 0.8f, 1.0f);
    qzObjectDraw(tracer);
    qzMtxPop();
}

void GroboGunFireExecute(Task* task) {
    if (ClockStopped || StageFrozen) return;
    EntityData* e = task->entity;
    const FlashWork* w = Work<FlashWork>(task);
    // Taken from the live point on each step, so the flash rides along with a moving muzzle. It is
    // deleted on its third step.
    e->pos = {w->point->x + w->offset.x, w->point->y + w->offset.y, w->point->z + w->offset.z};
    e->counter += 1;
    if (e->counter >= 3) TaskSetDeleted(task);
}

void GroboGunFireDisplay(Task* task) {
    const EntityData* e = task->entity;
    const FlashWork* w = Work<FlashWork>(task);
    const qzAngle3 turn = {w->pitch, w->yaw, 0};
    GroboDrawModelAt(GroboModel((w->variant & 1) ? kGroboFlashModelB : kGroboFlashModelA), &e->pos, &turn, &w->scale);
}

// The command field serves as the age: 1, 2 and 3 each select a model in the display, and 4
// deletes the spark. Its position is set at creation and not updated here.
void GroboHitSparkExec(Task* task) {
    if (ClockStopped) return;
    EntityData* e = task->entity;
    e->command += 1;
    if (e->command > 3) TaskSetDeleted(task);
}

void GroboHitSparkDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int age = e->command;
    const GroboModelId id = age <= 1 ? kGroboHitSparkModel0 : age == 2 ? kGroboHitSparkModel1 : kGroboHitSparkModel2;
    // The x scale is used for z as well, keeping the spark's footprint even. With the creator's x
    // of 1 to 2 and y at 0.7 of it, the factors run from 1.7 to 3.4 across and from 1.05 to 2.1 in
    // height.
    const qzVector scale = {1.7f * e->scale.x, 1.5f * e->scale.y, 1.7f * e->scale.x};
    GroboDrawModelAt(GroboModel(id), &e->pos, nullptr, &scale);
}

} // namespace

Task* GroboGunFireBurst(const GroboGunFireBurstParams* params, Task* cursor) {
    if (!cursor || !params) return nullptr;
    Task* task = TaskCreateChild(kTaskEntity, GroboGunFireBurstExec, cursor);
    if (!task) return nullptr;
    task->destructor = NullTaskFunc;
    BurstWork* w = Alloc<BurstWork>(task);
    if (!w) return nullptr;
    w->muzzle = params->muzzle;
    w->aim = params->aim;
    // Points into the cursor's entity, so the burst must not run after that entity is gone.
    w->cursorYaw = cursor->entity ? &cursor->entity->rot.y : nullptr;
    w->bossMove = params->bossMove;
    task->entity->action = 0;
    // The interval is copied here, so changing it in GroboGunFire affects new bursts only, while
    // the speed, drift and angle steps are read live.
    task->entity->index = GroboGunFire.interval;
    task->entity->counter = 0;
    return task;
}

Task* GroboBulletCreate(Task* burst, const qzVector* muzzle, const qzVector* aim, std::int32_t angle) {
    if (!muzzle || !aim) return nullptr;
    Task* task = TaskCreateChild(kTaskEntity, GroboBulletExec, burst);
    if (!task) return nullptr;
    task->display = GroboBulletDisplay;
    task->destructor = NullTaskFunc;
    BulletWork* w = Alloc<BulletWork>(task);
    if (!w) return nullptr;
    w->muzzle = muzzle;
    w->aim = aim;
    w->angle = angle;
    task->entity->pos = *muzzle;
    return task;
}

// The flash is created without a parent yet keeps the point by address, so that vector must stay
// valid until the flash has deleted itself. The direction is used up here as yaw and pitch, and
// the offset is copied.
Task* GroboGunFireCreate(const qzVector* point, const qzVector* direction, const qzVector* offset) {
    if (!point || !direction || !offset) return nullptr;
    Task* task = TaskCreateWithWork(kTaskEntity, 3, GroboGunFireExecute, "GroboGunFireExecute");
    if (!task) return nullptr;
    task->display = GroboGunFireDisplay;
    FlashWork* w = Alloc<FlashWork>(task);
    if (!w) return nullptr;
    w->point = point;
    task->entity->pos = *point;
    w->scale = {0.6f + platform::crt::Rand01() * 0.6f, 0.6f + platform::crt::Rand01() * 0.6f, 0.6f + platform::crt::Rand01() * 0.6f};
    w->yaw = static_cast<int>(std::atan2(direction->x, direction->z) * kQzAngPerRad);
    const float length = std::sqrt(direction->x * direction->x + direction->y * direction->y +
                                   direction->z * direction->z);
    // A zero direction would divide by zero, so it gets a pitch of 0.
    w->pitch = length > 0.0f ? static_cast<int>(std::asin(direction->y / length) * kQzAngPerRad) : 0;
    w->offset = *offset;
    // Mixes the frame counter with a random 0 to 3 and keeps two bits; the display looks at the
    // lowest one alone to choose between its two models.
    w->variant = static_cast<std::uint8_t>((StageFrameCounter + static_cast<int>(platform::crt::Rand01() * 4.0f)) & 3);
    return task;
}

Task* GroboHitSparkCreate(Task* parent, const qzVector* point) {
    if (!point) return nullptr;
    Task* task = TaskCreateChild(kTaskEntity, GroboHitSparkExec, parent);
    if (!task) return nullptr;
    task->display = GroboHitSparkDisplay;
    task->destructor = NullTaskFunc;
    HitSparkWork* w = Alloc<HitSparkWork>(task);
    if (!w) return nullptr;
    w->point = point;
    task->entity->pos = *point;
    task->entity->scale.x = 1.0f + platform::crt::Rand01();
    task->entity->scale.y = task->entity->scale.x * 0.7f;
    return task;
}
