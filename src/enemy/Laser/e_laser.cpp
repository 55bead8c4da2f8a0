// The enemy laser bolt: its creation, state machine, land contact and
// drawing.
#include "src/enemy/Laser/e_laser.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/enemy/enemy_tex.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// Runs a beam shot as a task that charges at the gun, stretches out, flies and then bursts. Create
// builds the task with a one-capsule collision and an enemy work; EnemyLaserExec then switches on
// the action byte, and the step for that state moves the entity, changes its scale and sets the
// next action. After the step it copies the angles into the capsule and lists the collision, so
// contact follows the position just computed. A parent learns of the charging through a flag on
// its own entity.
constexpr float kAngPerRad = 10430.38f;
// Must stay above zero, because the charging glow is drawn at 2 / sqrt(scale.x): 0.02 gives about
// 14.1, shrinking to 2 as the charge nears 1.
constexpr float kStartGlow = 0.02f;
constexpr std::uint16_t kTouchFlags = 0x1 | 0x4 | 0x8;

// Radius 0.25, half-length the beam's length; attack 2 and defence 3,
// hurting players and objects. Its own two angles give its whole turn.
CollisionShape LaserShape(float length) {
    CollisionShape s{};
    s.kind = kShapeCapsule;
    s.damage = 0x02 | 0x0C | 0x20 | 0x80;
    s.flags = kShapeTranslateOnly;
    s.a = 0.25f;
    s.b = length;
    return s;
}

EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }

// Derives pitch and yaw from the flight, 0x10000 to a turn: (5, 0, 0) gives yaw 0x4000 and pitch
// 0, and an upward flight gives a negative pitch. A zero vector skips the division and leaves both
// angles 0.
void Aim(EntityData* e, EnemyWork* w, const qzVector* v) {
    w->velocity = *v;
    const float len = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    e->rot.x = len > 0.0f ? static_cast<std::int32_t>(std::asin(-v->y / len) * kAngPerRad) : 0;
    e->rot.y = static_cast<std::int32_t>(std::atan2(v->x, v->z) * kAngPerRad);
}

void PlayAt(int id, const qzVector* at) {
    const float p[3] = {at->x, at->y, at->z};
    SePlayAt(id, p, nullptr, 0, 127);
}

Task* Create(Task* parent, const qzVector* gun, float length, const qzVector* flight) {
    Task* task = parent ? TaskCreateChild(kTaskEntity, EnemyLaserExec, parent)
                        : TaskCreateWithWork(kTaskEntity, 3, EnemyLaserExec, "EnemyLaserExecutor");
    if (!task) return nullptr;
    EntityData* e = task->entity;
    e->pos = *gun;
    const CollisionShape shape = LaserShape(0.0f);
    if (!CollisionInit(task, &shape, 1, 3)) {
        TaskDelete(task);
        return nullptr;
    }
    e->colli->radius = length;
    EnemyWork* w = EnemyInit(task);
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    // The beam is measured from its centre, so a length of 40 stops growing at 20.
    w->auxV1.z = length * 0.5f;
    e->scale = {kStartGlow, 0.0f, 0.0f};
    Aim(e, w, flight);
    w->probeOffset = {0.0f, 0.0f, 0.0f};
    w->headHeight = 3.0f;
    w->wallRadius = 3.0f;
    w->footOffset = -3.0f;
    w->home = e->pos;
    task->destructor = EnemyDestructor;
    task->displayAfterSorted = EnemyLaserDisplay;
    EnemyLaserTexLoad();
    return task;
}

// Fly can call this twice in one frame, for a touch and for land; the second call writes the same
// values.
void BurstStart(Task* task) {
    EntityData* e = task->entity;
    e->scale.x = 5.0f;
    e->scale.y = 0.0f;
    e->counter = 0;
    if (e->colli && e->colli->shapeCount) e->colli->shapes[0].flags |= kShapeDisabled;
    e->action = kLaserBurst;
    task->displayAfterSorted = nullptr;
}

void Charge(Task* task, bool stopped) {
    EntityData* e = task->entity;
    if (!stopped) e->scale.x += 0.02f;
    if (e->scale.x >= 1.0f) {
        e->scale.x = 1.0f;
        e->action = kLaserGrowing;
        PlayAt(0x4002, &e->pos);
    }
    // Raised again on each charging frame, since the trooper's fire step clears it after reading.
    if (task->parent && task->parent->entity) task->parent->entity->flags |= kLaserParentCharging;
}

// Moving the centre by half the speed while the half-length grows by the same amount keeps the
// tail at the gun. With a full half-length of 20 and a speed of 6 it reaches 21 on the seventh
// frame, and the eighth clamps it to 20 without moving. The flight must not be zero, or a positive
// length is never reached.
void Grow(Task* task, bool stopped) {
    EntityData* e = task->entity;
    const EnemyWork* w = WorkOf(task);
    const float full = w->auxV1.z;
    if (e->scale.z >= full) {
        e->scale.z = full;
        e->action = kLaserFlying;
    } else if (!stopped) {
        const qzVector& v = w->velocity;
        e->pos.x += 0.5f * v.x;
        e->pos.y += 0.5f * v.y;
        e->pos.z += 0.5f * v.z;
        e->scale.z += 0.5f * std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    }
    if (e->colli && e->colli->shapeCount) e->colli->shapes[0].b = e->scale.z;
    CollisionCalcRadius(task);
}

void Fly(Task* task, bool stopped) {
    EntityData* e = task->entity;
    EnemyWork* w = WorkOf(task);
    // The counter runs from creation, so a charged bolt is long past 20 here, while one from
    // EnemyLaserFire ignores touches for its first frames.
    if (e->counter > 20 && ((e->flags & kTouchFlags) || (e->colli && (e->colli->flags & kColliTouched))))
        BurstStart(task);
    if (!stopped) {
        e->pos.x += w->velocity.x;
        e->pos.y += w->velocity.y;
        e->pos.z += w->velocity.z;
    }
    EnemyGroundProbe(w, e);
    EnemyCeilingResponse(w, e);
    EnemyFloorResponse(w, e);
    EnemyWallResponse(e, w);
    if (w->flags & (kEnemyCeilingTouch | kEnemyLanded | kEnemyWallTouch)) BurstStart(task);
    e->rot.z += 5120;
}

// The size grows from 5 to 25 in 20 frames, then scale.y runs from 0 to below -1 in about 20 more;
// the next run deletes the task.
void Burst(EntityData* e) {
    if (e->scale.x < 25.0f) {
        e->scale.x += 1.0f;
        e->rot.y += 256;
        return;
    }
    e->scale.y -= 0.05f;
    if (e->scale.y < -1.0f) e->action = kLaserGone;
}

} // namespace

EnemyTexSlot EnemyLaserTexSlot;
const qzObject* EnemyLaserModels[2];

void EnemyLaserTexLoad() { EnemyTexLoad(&EnemyLaserTexSlot, "E_LASTEX"); }

Task* EnemyLaserCreate(Task* parent, const qzVector* gun, float length, const qzVector* flight) {
    Task* task = Create(parent, gun, length, flight);
    if (task) PlayAt(0x4001, gun);
    return task;
}

Task* EnemyLaserFire(Task* parent, const qzVector* gun, float length, const qzVector* flight) {
    Task* task = Create(parent, gun, length, flight);
    if (!task) return nullptr;
    // Skips Charge, so the full size and the sound that its end would bring are set here.
    task->entity->action = kLaserGrowing;
    task->entity->scale.x = 1.0f;
    PlayAt(0x4002, gun);
    return task;
}

void EnemyLaserAim(Task* parent, const qzVector* gun, const qzVector* flight) {
    if (!parent || !parent->firstChild) return;
    Task* child = parent->firstChild;
    do {
        if (child->exec == EnemyLaserExec && child->entity && child->entity->action == kLaserCharging) {
            if (gun) child->entity->pos = *gun;
            if (flight && child->work2) Aim(child->entity, WorkOf(child), flight);
            return;
        }
        child = child->next;
    } while (child && child != parent->firstChild);
}

void EnemyLaserExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const bool stopped = TimeStopMask != 0;
    switch (e->action) {
    case kLaserCharging: Charge(task, stopped); break;
    case kLaserGrowing: Grow(task, stopped); break;
    case kLaserFlying: Fly(task, stopped); break;
    case kLaserBurst:
        if (!stopped) Burst(e);
        break;
    default: TaskDelete(task); return;
    }
    if (e->colli && e->colli->shapeCount) {
        // The quarter turn brings the capsule's axis onto the beam, which runs along z.
        e->colli->shapes[0].angX = e->rot.x + 0x4000;
        e->colli->shapes[0].angY = e->rot.y;
    }
    CollisionListAdd(task);
    if (!stopped) ++e->counter;
}

void EnemyLaserDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (e->action > kLaserFlying) return;
    const int fog = FogOnFlag;
    qzFogSwitch(0);
    if (EnemyLaserTexSlot.list) qzTexListSetCurrent(EnemyLaserTexSlot.list);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        int which = 0;
        if (e->action == kLaserCharging) {
            const float s = 2.0f / std::sqrt(e->scale.x);
            qzMtxScale(s, s, 5.0f);
        } else {
            qzMtxRotXOrTop(nullptr, e->rot.x);
            // A half-length of 5 gives scale 1, so 20 stretches the model four times.
            qzMtxScale(1.0f, 1.0f, e->scale.z * 0.2f);
            which = 1;
        }
        // A reference, so a found model is kept for later draws and a failed lookup is tried again
        // next time.
        const qzObject*& model = EnemyLaserModels[which];
        if (!model) model = static_cast<const qzObject*>(DataLibGetSymbol(which ? kLaserBeamSymbol : kLaserChargeSymbol));
        if (model) qzObjectDraw(model);
        qzMtxPop();
    }
    qzFogSwitch(fog);
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    // Null entries make EnemyLaserDisplay look the models up again instead of drawing through
    // stale addresses.
    DataLibraryForgetRegister([] {
        for (auto& m : EnemyLaserModels) m = nullptr;
    });
    return true;
}();

} // namespace
