// The enemy bullet: its creation with the muzzle effects, its flight, what
// pops it, the pop's countdown, the after-images and the drawing.
#include "src/enemy/Bullet/e_bullet.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/Spark/e_spark.h"
#include "src/enemy/enemy_colour.h"
#include "src/enemy/enemy_tex.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <cmath>

namespace {

constexpr float kAngPerRad = 10430.38f;
constexpr std::uint16_t kTouchFlags = 0x1 | 0x4 | 0x8;
constexpr std::uint16_t kLandContact = kEnemyCeilingTouch | kEnemyLanded | kEnemyWallTouch;

// Radius 2.0; attack 2, defence 0, hurting players and objects.
CollisionShape BulletShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.damage = 0x02 | 0x20 | 0x80;
    s.a = 2.0f;
    return s;
}

EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }

float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

qzVector Scaled(const qzVector& v, float k) { return {v.x * k, v.y * k, v.z * k}; }

void PopStart(Task* task) {
    EntityData* e = task->entity;
    e->scale.x = 5.0f;
    e->scale.y = 0.0f;
    e->counter = 0;
    CollisionShapeDisable(task, 0);
    e->action = kBulletPopping;
    task->displayAfterSorted = nullptr;
}

// A fading copy of the bullet where it is now (TaskCreateChild copies the
// position and rotation).
void LeaveImage(Task* task) {
    Task* image = TaskCreateChild(kTaskEntity, EnemyBulletImageExec, task);
    if (!image) return;
    const float alpha = Length(WorkOf(task)->velocity) * 0.3f - 1.0f;
    image->entity->scale.x = alpha < -0.5f ? alpha : -0.5f;
    image->displayAfterSorted = EnemyBulletImageDisplay;
}

// One frame of flight. Every step runs in its order even once a touch has
// started the pop this frame: the bullet still moves, and a land contact
// still throws its sparks. True while the bullet still flies afterwards.
bool Fly(Task* task, bool stopped) {
    EntityData* e = task->entity;
    EnemyWork* w = WorkOf(task);
    if (e->counter > kBulletTouchDelay && (e->flags & kTouchFlags)) PopStart(task);
    if (!stopped) {
        e->pos.x += w->velocity.x;
        e->pos.y += w->velocity.y;
        e->pos.z += w->velocity.z;
        w->accel = {0.0f, 0.0f, 0.0f};
    }
    if (e->command != kBulletThroughLand) {
        EnemyGroundProbe(w, e);
        EnemyCeilingResponse(w, e);
        EnemyFloorResponse(w, e);
        EnemyWallResponse(e, w);
        if (w->flags & kLandContact) {
            const qzVector base = Scaled(w->velocity, 0.1f);
            CreateSparks(16, &e->pos, &base);
            PopStart(task);
        }
    }
    if (!stopped) e->rot.z += 5120;
    return e->action == kBulletFlying;
}

void Pop(Task* task) {
    EntityData* e = task->entity;
    if (e->scale.x < 25.0f) {
        e->scale.x += 1.0f;
        e->rot.y += 256;
        return;
    }
    e->scale.y -= 0.05f;
    if (e->scale.y < -1.0f) {
        e->action = kBulletGone;
        TaskDelete(task);
    }
}

const qzObject* Model(int which) {
    const qzObject*& model = EnemyBulletModels[which];
    if (!model) model = static_cast<const qzObject*>(DataLibGetSymbol(which ? kBulletImageSymbol : kBulletSymbol));
    return model;
}

void DrawAt(const EntityData* e, int which) {
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    if (const qzObject* model = Model(which)) qzObjectDraw(model);
    qzMtxPop();
}

} // namespace

EnemyTexSlot EnemyBulletTexSlot;
const qzObject* EnemyBulletModels[2];

void EnemyBulletTexLoad() { EnemyTexLoad(&EnemyBulletTexSlot, "E_BULTEX"); }

Task* EnemyBulletCreate(Task* parent, const qzVector* shot, int kind, const qzVector* muzzle) {
    Task* task = parent ? TaskCreateChild(kTaskEntity, EnemyBulletExec, parent)
                        : TaskCreateWithWork(kTaskEntity, 3, EnemyBulletExec, "EnemyBulletExecutor");
    if (!task) return nullptr;
    EntityData* e = task->entity;
    e->command = static_cast<std::uint8_t>(kind);
    e->pos = *muzzle;
    const CollisionShape shape = BulletShape();
    if (!CollisionInit(task, &shape, 1, 3)) {
        TaskDelete(task);
        return nullptr;
    }
    const float speed = Length(*shot);
    e->colli->radius = speed + 2.0f;
    EnemyWork* w = EnemyInit(task);
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    w->velocity = *shot;
    // A shot of no length keeps a level pitch.
    e->rot.x = speed > 0.0f ? static_cast<std::int32_t>(std::asin(-shot->y / speed) * kAngPerRad) : 0;
    e->rot.y = static_cast<std::int32_t>(std::atan2(shot->x, shot->z) * kAngPerRad);
    w->probeOffset = {0.0f, 0.0f, 0.0f};
    w->headHeight = 3.0f;
    w->wallRadius = 3.0f;
    w->footOffset = -3.0f;
    w->auxF0 = 2.0f;
    w->home = e->pos;
    task->destructor = EnemyDestructor;
    // Drawn in the pass after the depth-sorted one, as the after-images are.
    task->displayAfterSorted = EnemyBulletDisplay;
    EnemyBulletTexLoad();
    const qzVector dust = Scaled(*shot, 0.2f);
    EffSpawnDust(muzzle, &dust, 2.0f);
    const qzVector base = Scaled(*shot, 0.1f);
    CreateSparks(8, muzzle, &base);
    SePlayAt(0x4000, &muzzle->x, nullptr, 0, 127);
    return task;
}

void EnemyBulletExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (task->parent && task->parent->exec == TaskDelete) {
        task->displayAfterSorted = nullptr;
        CollisionShapeDisable(task, 0);
        TaskDelete(task);
        return;
    }
    const bool stopped = TimeStopMask != 0;
    switch (e->action) {
    case kBulletFlying:
        if (Fly(task, stopped)) {
            if (!stopped && (StageFrameCounter & 1) == 0) LeaveImage(task);
            CollisionListAdd(task);
        }
        break;
    case kBulletPopping:
        if (!stopped) Pop(task);
        if (e->action == kBulletGone) return;
        break;
    default: TaskDelete(task); return;
    }
    if (!stopped) ++e->counter;
}

// One drawing path only: the game-state byte that would select another (the
// bullet model left out, the archive owner given a drawing cache) has no
// writer in this program and stays 0, which selects this one.
void EnemyBulletDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (e->action != kBulletFlying) return;
    if (EnemyBulletTexSlot.list) qzTexListSetCurrent(EnemyBulletTexSlot.list);
    DrawAt(e, 0);
}

void EnemyBulletImageExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (TimeStopMask) return;
    EntityData* e = task->entity;
    if (e->counter++ > 9) {
        TaskDelete(task);
        return;
    }
    e->scale.x -= 0.04f;
}

void EnemyBulletImageDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!(e->scale.x > -1.0f)) return;
    if (EnemyBulletTexSlot.list) qzTexListSetCurrent(EnemyBulletTexSlot.list);
    EnemyAddedColour added;
    added.Add(e->scale.x, 0.0f, 0.0f, 0.0f);
    DrawAt(e, 1);
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    DataLibraryForgetRegister([] {
        for (auto& m : EnemyBulletModels) m = nullptr;
    });
    return true;
}();

} // namespace
