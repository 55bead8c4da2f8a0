// Powder ("PowderExecute"): bursts of coloured dots that fall with gravity,
// coloured and timed by the stage; and the muzzle flashes
// ("GunfireExecute") that show a flash shape at a barrel for a frame or three.
#include "src/figure/commoneffect/commoneffect.h"

#include "graphics/model/qz_object.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/line3d.h"
#include "src/figure/characters.h"
#include "src/player/character_hooks.h"
#include "src/player/player.h"

#include <cmath>

// Creates and runs two kinds of brief particle task. Powder keeps its state in a work block: it is
// launched with a random spread, moved by its velocity and pulled by GravityDirection until its
// life runs out. Flashes keep theirs in the entity record, where counter decides how soon they go
// and command picks one of the shapes in GunfireObjects. Other layers reach the powder through a
// hook set at start-up.
const qzObject* GunfireObjects[3];

namespace {

constexpr const char* kSource = "ef_powder";
// 65536 angle units to a full turn, divided by two pi.
constexpr float kUnitsPerRadian = 10430.38f;


struct PowderLook {
    std::uint32_t colour;
    std::int16_t life;
};
// Colour and life by particle index mod 4: the snow stage, the two forest
// stages, and every other stage.
constexpr PowderLook kSnow[4] = {{0xffe0e0e0u, 44}, {0xffd8d8f0u, 60}, {0xffe0e0e0u, 44}, {0xffe0d8e8u, 90}};
constexpr PowderLook kForest[4] = {{0xff046010u, 14}, {0xff008010u, 30}, {0xff046010u, 14}, {0xff003000u, 60}};
constexpr PowderLook kOther[4] = {{0xffff9060u, 14}, {0xffff9070u, 30}, {0xffff9060u, 14}, {0xffffa090u, 60}};

// life is the starting value of a counter that GunfireExecute counts up, so a larger number gives
// a shorter flash: from 0 it is deleted on the third update, from 2 on the first.
Task* CreateFlash(const qzVector* position, float scaleBase, float scaleSpread, std::uint16_t life) {
    EffectShapesMake();
    Task* task = TaskCreateWithWork(kTaskEntity, 3, GunfireExecute, "GunfireExecute");
    if (!task) return nullptr;
    EntityData* e = task->entity;
    e->pos = *position;
    e->scale.x = scaleBase + scaleSpread * EffectRandom();
    e->scale.y = scaleBase + scaleSpread * EffectRandom();
    e->scale.z = scaleBase + scaleSpread * EffectRandom();
    e->counter = life;
    task->display = GunfireDisplay;
    task->destructor = EffectNoDestructor;
    return task;
}

void AimFlash(Task* task, const qzVector* d) {
    // Lets callers pass on CreateFlash's result without testing it.
    if (!task) return;
    EntityData* e = task->entity;
    const float len = std::sqrt(d->x * d->x + d->y * d->y + d->z * d->z);
    e->rot.y = static_cast<std::int32_t>(std::atan2(d->x, d->z) * kUnitsPerRadian);
    // A zero direction has no tilt (its asin would be of 0 / 0).
    e->rot.x = len > 0.0f ? static_cast<std::int32_t>(std::asin(d->y / len) * kUnitsPerRadian) : 0;
    // The mask keeps this within 0 to 3, leaving 4 free to mark a burst flash.
    e->command = static_cast<std::uint8_t>((FrameCounter + static_cast<std::uint32_t>(EffectRandom() * 4.0f)) & 3);
}

} // namespace

void CreatePowderExecute(int count, const qzVector* position, int player, const qzVector* velocity) {
    const PowderLook* look = StageNumber == 52 ? kSnow : (StageNumber == 3 || StageNumber == 4) ? kForest : kOther;
    for (int i = 0; i < count; ++i) {
        Task* task = EffectTaskCreate(3, PowderExecute, "PowderExecute", sizeof(PowderWork), kSource, __LINE__);
        // Powder already made stays; only the rest of the burst is dropped.
        if (!task) return;
        auto* w = static_cast<PowderWork*>(task->work2);
        w->position.x = position->x + (0.5f - EffectRandom()) * 0.5f;
        w->position.y = position->y + (0.5f - EffectRandom()) * 0.5f;
        w->position.z = position->z + (0.5f - EffectRandom()) * 0.5f;
        w->velocity = *velocity;
        w->player = static_cast<std::uint8_t>(player);
        if (StageNumber == 52) {
            w->velocity.x += (0.5f - EffectRandom()) * 0.4f;
            w->velocity.y += EffectRandom() * 0.3f;
            w->velocity.z += (0.5f - EffectRandom()) * 0.4f;
        } else {
            // Up to 0.5 either way in x and z, and 0 to 0.5 in y; the snow stage's spread above is
            // narrower.
            w->velocity.x += 0.5f - EffectRandom();
            w->velocity.y += EffectRandom() * 0.5f;
            w->velocity.z += 0.5f - EffectRandom();
        }
        w->colour = look[i & 3].colour;
        w->life = look[i & 3].life;
        task->display = PowderDisplay;
        task->destructor = EffectNoDestructor;
    }
}

void PowderExecute(Task* task) {
    auto* w = static_cast<PowderWork*>(task->work2);
    const std::int16_t before = w->life;
    w->life = static_cast<std::int16_t>(before - 1);
    // The old life is tested, so powder with a life of 14 moves fourteen times and goes on the
    // fifteenth update. It goes sooner if its player's task is gone.
    if (!PlayerTasks[w->player & 7] || before <= 0) {
        TaskDelete(task);
        return;
    }
    // Moves before gravity is added, so the first step uses the launch velocity unchanged.
    w->position = {w->position.x + w->velocity.x, w->position.y + w->velocity.y, w->position.z + w->velocity.z};
    w->velocity.x += 0.04f * GravityDirection.x;
    w->velocity.y += 0.04f * GravityDirection.y;
    w->velocity.z += 0.04f * GravityDirection.z;
}

void PowderDisplay(Task* task) {
    const auto* w = static_cast<const PowderWork*>(task->work2);
    const float point[3] = {w->position.x, w->position.y, w->position.z};
    DrawLine3D(3, w->colour, point);
}

void CreateGunfire(const qzVector* direction, const qzVector* position) {
    AimFlash(CreateFlash(position, 0.7f, 0.5f, 0), direction);
}

void CreateGunfireSmall(const qzVector* direction, const qzVector* position) {
    AimFlash(CreateFlash(position, 0.5f, 0.4f, 2), direction);
}

void CreateGunfireBurst(const qzVector* position) {
    Task* task = CreateFlash(position, 0.5f, 0.4f, 2);
    if (!task) return;
    // With no direction to follow, the yaw is drawn from a full turn and the tilt from half of
    // one.
    task->entity->rot.y = static_cast<std::int32_t>(EffectRandom() * 65536.0f);
    task->entity->rot.x = static_cast<std::int32_t>(EffectRandom() * 32768.0f);
    task->entity->command = 4;
}

void GunfireExecute(Task* task) {
    EntityData* e = task->entity;
    const int before = e->counter;
    e->counter = static_cast<std::uint16_t>(before + 1);
    if (before > 1) TaskDelete(task);
}

void GunfireDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int variant = e->command;
    // 4 gives shape 1, odd values shape 2, and 0 and 2 shape 0, so aimed flashes share two shapes
    // and bursts have their own.
    const qzObject* flash = GunfireObjects[variant == 4 ? 1 : (variant & 1) ? 2 : 0];
    EffectFogOff();
    if (qzMtxPush()) {
        qzMtxTranslateTopV(&e->pos);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        qzMtxRotXOrTop(nullptr, e->rot.x);
        // Scaling comes after the turns, so the random sizes stretch the flash along its own axes.
        qzMtxScale(e->scale.x, e->scale.y, e->scale.z);
        if (flash) qzObjectDraw(flash);
        qzMtxPop();
    }
    EffectFogRestore();
}

namespace {
// The player layer and the smoke effect start powder bursts through this hook;
// they may not include the figures.
const bool g_powderHookSet = [] {
    // Runs while the program's globals are being initialised; the bool exists only to make that
    // happen and is not read.
    PowderExecuteHook = CreatePowderExecute;
    return true;
}();
} // namespace
