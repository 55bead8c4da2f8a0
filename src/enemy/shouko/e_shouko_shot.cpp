// The jet fighter's shots: the bullet, a short line flying straight on until
// it touches something, and the bomb, falling to its landing point and
// blasting there with a growing blast sphere.
#include "src/enemy/shouko/e_shouko.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_particle.h"
#include "src/effect/line3d.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/enemy/enemy_colour.h"
#include "src/enemy/enemy_tex.h"
#include "src/enemy/path/e_path_point.h"
#include "src/world/set.h"

#include <cmath>
#include <cstring>

namespace {

// Creates and runs the fighter's two kinds of shot, each a task of its own. A bullet carries its
// velocity in the entity's scale and its tail in the rotation fields, moves both ends together and
// goes one frame after a hit. A bomb flies straight at constant speed to a landing point fixed at
// creation, then Blast swaps its body shape for a sphere that grows, lingers and ends the task.
// Creation returns null only when no task could be made; after a later failure the task is set to
// delete itself.
constexpr float kAngPerRad = 10430.38f;
constexpr std::uint16_t kHitFlags = 0x4 | 0x8;

bool TimeStopped() { return TimeStopMask != 0; }
float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }

// With a parent the shot becomes its child and the name goes unused; without one it is a task on
// its own, which the bomb then tests for range itself.
Task* Start(Task* parent, TaskFunc exec, const char* name) {
    if (parent) return TaskCreateChild(kTaskEntity, exec, parent);
    return TaskCreateWithWork(kTaskEntity, 3, exec, name);
}

// Sets heading and pitch from a direction, with downward pitch positive: (0, -7, 0) gives asin(1),
// a quarter turn or 0x4000. A zero vector gets pitch 0, which avoids a division by zero.
void Aim(EntityData* e, const qzVector& v) {
    const float length = Length(v);
    e->rot.x = length > 0.0f ? static_cast<std::int32_t>(std::asin(-v.y / length) * kAngPerRad) : 0;
    e->rot.y = static_cast<std::int32_t>(std::atan2(v.x, v.z) * kAngPerRad) - 0x4000;
    e->rot.z = 0;
}

} // namespace

// Copies the bits without converting the number, so 1.5 is stored as 0x3FC00000. From then on the
// rotation fields are no angles, and nothing may turn points by them.
void ShoukoBulletSetTail(EntityData* e, const qzVector& tail) {
    const float xyz[3] = {tail.x, tail.y, tail.z};
    std::int32_t bits[3];
    std::memcpy(bits, xyz, sizeof bits);
    e->rot.x = bits[0];
    e->rot.y = bits[1];
    e->rot.z = bits[2];
}

qzVector ShoukoBulletTail(const EntityData* e) {
    const std::int32_t bits[3] = {e->rot.x, e->rot.y, e->rot.z};
    float xyz[3];
    std::memcpy(xyz, bits, sizeof xyz);
    return {xyz[0], xyz[1], xyz[2]};
}

Task* EnemyShoukoBulletCreate(Task* parent, const qzVector* start, const qzVector* velocity) {
    Task* task = Start(parent, EnemyShoukoBulletExec, "EnemyShoukoBulletExecutor");
    if (!task) return nullptr;
    EntityData* e = task->entity;
    if (!e) {
        task->exec = TaskDelete;
        return task;
    }
    CollisionShape s{};
    s.attribute = 0x0D;
    s.contact = 0x10;
    s.damage = 0xE1;
    s.flags = 0x888400;
    s.a = 2.0f;
    EnemyWork* w = EnemyInit(task);
    if (!w || !CollisionInit(task, &s, 1, 3)) {
        task->exec = TaskDelete;
        return task;
    }
    // The radius covers one frame's travel plus the shape's own size: at speed 5 it is 7.
    e->colli->radius = Length(*velocity) + 2.0f;
    e->pos = *start;
    // The order matters. Both ends are worked out from the start point and the angles Aim sets, so
    // pos may become the head only after them, and the tail overwrites the angles last. The line
    // is 4 units long.
    Aim(e, *velocity);
    qzVector head = {2.0f, 0.0f, 0.0f}, tail = {-2.0f, 0.0f, 0.0f};
    EnemyLocalPoint(e, &head);
    EnemyLocalPoint(e, &tail);
    e->pos = head;
    ShoukoBulletSetTail(e, tail);
    e->scale = *velocity;
    w->auxF0 = 2.0f;
    e->action = 0;
    e->counter = 0;
    task->destructor = nullptr;
    task->display = EnemyShoukoBulletDisplay;
    CreateGunfire(velocity, start);
    return task;
}

void EnemyShoukoBulletExec(Task* task) {
    if (ClipObjectByDistance(task, 1000000.0f)) return;
    EntityData* e = task->entity;
    // A hit sets action to 1 and disables the shape, so the bullet still moves and shows for that
    // frame; the next run deletes it.
    if (e->action != 0) {
        TaskDelete(task);
        return;
    }
    if ((e->flags & kHitFlags) || (e->colli && (e->colli->flags & kColliAccepted))) {
        e->action = 1;
        CollisionShapeDisable(task, 0);
        SePlayAt(0x4022, &e->pos.x, nullptr, 0, 127);
    }
    if (!TimeStopped()) {
        qzVector tail = ShoukoBulletTail(e);
        tail = {tail.x + e->scale.x, tail.y + e->scale.y, tail.z + e->scale.z};
        ShoukoBulletSetTail(e, tail);
        e->pos = {e->pos.x + e->scale.x, e->pos.y + e->scale.y, e->pos.z + e->scale.z};
        ++e->counter;
    }
    // The counter goes up before this test, so the bullet joins the collision list on its sixth
    // moving frame, 30 units from its start at speed 5.
    if (e->counter > kShoukoBulletQuietFrames) CollisionListAdd(task);
}

void EnemyShoukoBulletDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzVector tail = ShoukoBulletTail(e);
    const float points[6] = {tail.x, tail.y, tail.z, e->pos.x, e->pos.y, e->pos.z};
    DrawLine3D(0, kShoukoBulletColour, points);
}

// --- Bomb ---

qzVector ShoukoBombLanding(const qzVector& start, const qzVector& target, float spread, int pattern) {
    // With start x = 0, target x = 100, equal z and a spread of 40, patterns 0, 1 and 2 land at x
    // = 70, 100 and 130. A start straight above the target has no horizontal direction, so the
    // three land on the target itself.
    float dx = target.x - start.x, dz = target.z - start.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length > 0.0f) {
        dx /= length;
        dz /= length;
    } else {
        dx = dz = 0.0f;
    }
    const float k = pattern == 0 ? -0.75f * spread : pattern == 2 ? 0.75f * spread : 0.0f;
    return {target.x + k * dx, target.y, target.z + k * dz};
}

Task* EnemyShoukoBombCreate(Task* parent, const qzVector* start, const qzVector* target, float spread, int pattern) {
    Task* task = Start(parent, EnemyShoukoBombExec, "EnemyShoukoBombExecutor");
    if (!task) return nullptr;
    EntityData* e = task->entity;
    if (!e) {
        task->exec = TaskDelete;
        return task;
    }
    // Shape 0 is the falling body and shape 1 the blast sphere; Blast enables the second and
    // disables the first. The radius of 40 set below has room for the sphere's full size of 25.
    CollisionShape s[2] = {};
    s[0].attribute = 0x0D;
    s[0].kind = 6;
    s[0].contact = 0x70;
    s[0].damage = 0xE1;
    s[0].flags = 0x2200;
    s[0].a = s[0].b = 4.0f;
    s[1].attribute = 0x0D;
    s[1].contact = 0x70;
    s[1].damage = 0xE2;
    s[1].flags = 0x8010;
    s[1].a = 5.0f;
    EnemyWork* w = EnemyInit(task);
    if (!w || !CollisionInit(task, s, 2, 3)) {
        task->exec = TaskDelete;
        return task;
    }
    e->colli->radius = 40.0f;
    e->pos = *start;
    w->target = ShoukoBombLanding(*start, *target, spread, pattern);
    const qzVector d = {w->target.x - start->x, w->target.y - start->y, w->target.z - start->z};
    const float length = Length(d);
    w->velocity = length > 0.0f ? qzVector{d.x * 7.0f / length, d.y * 7.0f / length, d.z * 7.0f / length}
                                : qzVector{0.0f, 0.0f, 0.0f};
    Aim(e, w->velocity);
    w->aimAngle = e->rot.y;
    w->auxF0 = 2.0f;
    w->turnStep = 224;
    w->home = *start;
    e->scale = {1.0f, 1.0f, 1.0f};
    w->timer = 0;
    e->action = 0;
    task->destructor = EnemyDestructor;
    task->display = EnemyShoukoBombDisplay;
    return task;
}

namespace {

void Blast(Task* task, int kind) {
    EntityData* e = task->entity;
    e->scale.x = 5.0f;
    e->scale.y = 0.0f;
    CollisionShapeEnable(task, 1);
    CollisionShapeDisable(task, 0);
    e->action = 2;
    task->display = nullptr;
    EnemyExplosionCreate(&e->pos, kind);
    const qzVector still = {0.0f, 0.0f, 0.0f};
    EffSpawnBomb(&e->pos, &still, 15.0f);
    SePlayAt(0x4019, &e->pos.x, nullptr, 0, 70);
    // Only a one-player game shakes the controller, by distance: the values run from 1 and 50
    // beyond 400 units to 7 and 18 within 100.
    if (TwoPlayerMode || !PlayerEntities[0]) return;
    const qzVector p = PlayerEntities[0]->pos;
    const float d = std::sqrt((p.x - e->pos.x) * (p.x - e->pos.x) + (p.y - e->pos.y) * (p.y - e->pos.y) +
                              (p.z - e->pos.z) * (p.z - e->pos.z));
    if (d > 400.0f) VibrationStart(0, 1, 50, 0);
    else if (d > 300.0f) VibrationStart(0, 2, 50, 0);
    else if (d > 200.0f) VibrationStart(0, 4, 40, 0);
    else if (d > 100.0f) VibrationStart(0, 5, 25, 0);
    else VibrationStart(0, 7, 18, 0);
}

} // namespace

void EnemyShoukoBombExec(Task* task) {
    if (!task->parent && ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    EnemyWork* w = WorkOf(task);
    const bool stopped = TimeStopped();
    switch (e->action) {
    case 0:
        // Hits are ignored for the first 21 moving frames, about 147 units at speed 7.
        if (w->timer > 20 && (e->flags & kHitFlags)) {
            Blast(task, 1);
            break;
        }
        if (!stopped) {
            e->pos = {e->pos.x + w->velocity.x, e->pos.y + w->velocity.y, e->pos.z + w->velocity.z};
            const qzVector d = {w->target.x - e->pos.x, w->target.y - e->pos.y, w->target.z - e->pos.z};
            // Less than one step of 7 is left, so the bomb snaps to its landing point; the next
            // run sets off the blast.
            if (Length(d) < 7.0f) {
                e->pos = w->target;
                e->action = 1;
                w->timer = 0;
                task->display = EnemyShoukoBombLandedDisplay;
            }
        }
        break;
    case 1: Blast(task, (e->flags & kHitFlags) ? 1 : 0); break;
    case 2:
        // The sphere grows from 5 to 25 by 1 a frame. After that scale.y serves as a timer,
        // falling from 0 by 0.05 a frame to below -1, about 20 frames, before the task ends. This
        // goes on while time is stopped.
        if (e->scale.x < 25.0f) {
            e->scale.x += 1.0f;
            if (e->colli && e->colli->shapeCount > 1) e->colli->shapes[1].a = e->scale.x;
        } else {
            e->scale.y -= 0.05f;
            if (e->scale.y < -1.0f) {
                TaskDelete(task);
                return;
            }
        }
        e->rot.y += 0x100;
        break;
    default: break;
    }
    CollisionListAdd(task);
    if (!stopped) ++w->timer;
}

namespace {

void DrawBomb(const EntityData* e) {
    if (!ShoukoBombModel) return;
    if (ShoukoTexSlot.list) qzTexListSetCurrent(ShoukoTexSlot.list);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzObjectDraw(ShoukoBombModel);
    qzMtxPop();
}

} // namespace

void EnemyShoukoBombDisplay(Task* task) { DrawBomb(task->entity); }

void EnemyShoukoBombLandedDisplay(Task* task) {
    const EnemyWork* w = WorkOf(task);
    if (!w || w->timer > 2) {
        DrawBomb(task->entity);
        return;
    }
    // The flash: a bright colour added over the model.
    EnemyAddedColour added;
    added.Add(1.0f, 1.0f, 1.0f, 1.0f);
    DrawBomb(task->entity);
}
