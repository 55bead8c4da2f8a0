// The hunt doors: five boxes (panel, sill, two posts, lintel) whose panel
// rises, or slides sideways, or (the flat "DOORT") slides along its own Y,
// by 1/12 unit a frame once the door's stand group is played, shaking and
// throwing dust, until it has moved (scale y + 1) x 55 units; then the door
// retires. The placement's user byte remembers that it started to open.
#include "src/object/o_kd_door.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/object/o_gwkdai.h"
#include "src/world/set.h"

// Turns one number, the work area's opening, into a door's motion. KdDoorExec starts it when the
// stand group has been played, adds to it each frame and moves the panel's collision box by it;
// KdDoorDisplay places the model by the same value and shakes it by the entity's counter. The
// command runs from 0, closed, through 1, opening, to 2, finished. ObjectKdDoorT marks the task as
// flat and hands over to ObjectKdDoor, which sets up work area, callbacks and boxes.
KdDoorModelSet KdDoorModels;

namespace {

constexpr const char* kSource = "o_kd_door";
constexpr int kOpenSound = 0x1016;
constexpr float kStep = 0.083333336f;

KdDoorWork* WorkOf(Task* t) { return static_cast<KdDoorWork*>(t->work2); }
bool Flat(const Task* t) { return t->spare2.i == 1; }
// The x rotation is a bit field here: the low three bits name the group, and 0x100 and 0x200
// choose the slide. It is not used as an angle.
bool Sideways(const Task* t) { return t->entity->rot.x & kKdDoorSideways; }

CollisionShape Box(float x, float y, float z, float a, float b, float c) {
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.centre = {x, y, z};
    s.a = a, s.b = b, s.c = c;
    return s;
}

// Panel first: the exec moves shape 0.
void Shapes(bool flat, CollisionShape out[5]) {
    if (!flat) {
        out[0] = Box(0, 27.5f, 0, 29.5f, 32.5f, 5.0f);
        out[1] = Box(0, -7.0f, 0, 32.5f, 5.5f, 10.0f);
        out[2] = Box(34.5f, 27.5f, 0, 5.0f, 32.5f, 10.0f);
        out[3] = Box(-34.5f, 27.5f, 0, 5.0f, 32.5f, 10.0f);
        out[4] = Box(0, 62.0f, 0, 32.5f, 7.5f, 10.0f);
    } else {
        out[0] = Box(0, 0, 27.5f, 29.5f, 5.0f, 32.5f);
        out[1] = Box(0, 0, -7.0f, 32.5f, 10.0f, 5.5f);
        out[2] = Box(34.5f, 0, 27.5f, 5.0f, 10.0f, 32.5f);
        out[3] = Box(-34.5f, 0, 27.5f, 5.0f, 10.0f, 32.5f);
        out[4] = Box(0, 0, 62.0f, 32.5f, 10.0f, 7.5f);
    }
}

using platform::crt::Rand01;

// The opening is applied before the scale, so it counts in world units, while the spread of 25
// units to either side grows with the door. Scales are stored less 1: a stored 0 means normal
// size.
void DustPuff(Task* task, float opening) {
    const EntityData* e = task->entity;
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y + (Flat(task) ? 0.0f : opening), e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    if (Flat(task)) {
        qzMtxRotX(&m, 0x4000);
        qzMtxTranslate(&m, 0, opening, 0);
    }
    qzMtxScaleV(&m, e->scale.x + 1.0f, e->scale.y + 1.0f, e->scale.z + 1.0f);
    qzMtxTranslate(&m, 0, 0, -2.5f);
    const qzVector local{(Rand01() - 0.5f) * 50.0f, 0, 0};
    qzVector point, velocity;
    qzPointTransform(&m, &local, &point, 0);
    const qzVector push{0, 0, (e->scale.y + 1.0f) * 0.2f};
    qzPointTransform(&m, &push, &velocity, 1);
    EffSpawnDustHeavy(&point, &velocity, (Rand01() + 1.0f) * (e->scale.y + 1.0f));
}

struct Wave {
    std::int32_t step;
    float amplitude;
};
constexpr Wave kShake[3][3] = {
    {{0x2700, 0.1f}, {0xE90, 0.12f}, {0x180, 0.1f}},
    {{0x3090, 0.1f}, {0xE90, 0.12f}, {0xE0, 0.3f}},
    {{0x2F10, 0.03f}, {0x1310, 0.03f}, {0x860, 0.07f}},
};

} // namespace

// Adds three sine waves, each advancing by its step per frame on a circle of 65536. The sum is 0
// at frame 0 and stays within the table's total amplitude: 0.32, 0.52 or 0.13 units.
float KdDoorShake(int frames, int table) {
    float w = 0.0f;
    for (const Wave& v : kShake[table]) w += qzSinAng((frames * v.step) & 0xFFFF) * v.amplitude;
    return w;
}

void ObjectKdDoorT(Task* task) {
    // Has to be set first, since ObjectKdDoor picks the box set by it.
    task->spare2.i = 1;
    ObjectKdDoor(task);
}

void ObjectKdDoor(Task* task) {
    // A set user byte means the door began to open earlier. The task goes before it has a work
    // area or collision boxes to give back.
    if (task->setEntry && task->setEntry->user) {
        task->setEntry->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
        TaskDelete(task);
        return;
    }
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<KdDoorWork*>(MemCallocTagged(1, sizeof(KdDoorWork), kSource, __LINE__));
    if (!w) {
        task->exec = nullptr;
        return;
    }
    task->work2 = w;
    task->exec = KdDoorExec;
    task->display = KdDoorDisplay;
    task->destructor = KdDoorDestructor;
    EntityData* e = task->entity;
    e->command = 0;
    e->counter = 0;
    CollisionShape shapes[5];
    Shapes(Flat(task), shapes);
    CollisionInit(task, shapes, 5, 4);
    w->opening = 0.0f;
}

void KdDoorExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    KdDoorWork* w = WorkOf(task);
    const int g = e->rot.x & 7;
    if (e->command == 0 && GwkDaiGroupState(g) == 1 && GwkDaiGroupPosition(g)) {
        e->command = 1;
        // Written at the start of the opening, not at its end, so a door unloaded halfway counts
        // as opened when it is loaded again.
        if (task->setEntry) task->setEntry->user = 1;
    }
    if (e->command == 1) {
        ++e->counter;
        w->opening += kStep;
        SePlayTimedAt(kOpenSound, task, &e->pos.x, 1, 0, 30);
        // At scale y 0 the limit is 55 units, about 660 frames at 1/12 each; at 1 it is 110 units
        // and twice the time.
        if (w->opening > (e->scale.y + 1.0f) * 55.0f) {
            ObjectRetire(task);
            e->command = 2;
            return;
        }
        if (!Sideways(task)) DustPuff(task, w->opening);
    }
    // Keeps a finished door out of the collision list should exec run again.
    if (e->command == 2) return;
    if (CollisionInfo* c = e->colli) {
        CollisionShape& panel = c->shapes[0];
        if (Sideways(task))
            panel.centre.x = (e->rot.x & kKdDoorNegative) ? 0.0f - w->opening : 0.0f + w->opening;
        else if (Flat(task))
            panel.centre.z = w->opening + 27.5f;
        else
            panel.centre.y = w->opening + 27.5f;
    }
    CollisionListAdd(task);
}

void KdDoorDisplay(Task* task) {
    const KdDoorWork* w = WorkOf(task);
    if (!KdDoorModels.door || !w || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    const float o = w->opening;
    const bool sideways = Sideways(task), negative = e->rot.x & kKdDoorNegative;
    if (sideways || Flat(task))
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    else
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + o, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (Flat(task)) {
        qzMtxRotXOrTop(nullptr, 0x4000);
        qzMtxTranslateOrTop(nullptr, 0, o, 0);
    } else if (sideways) {
        // The model is laid on its side further down, and this offset recentres it: at normal size
        // and opening 0, its point at height 27.5 lands at x 0, height 27.5, the panel box's
        // centre.
        qzMtxTranslateOrTop(nullptr, negative ? 27.5f - o : o - 27.5f, 27.5f, 0);
    }
    qzMtxScaleV(nullptr, e->scale.x + 1.0f, e->scale.y + 1.0f, e->scale.z + 1.0f);
    if (e->counter) {
        const int f = e->counter;
        // Table 1 is the strongest; swapping the tables keeps it on the axis of travel.
        if (sideways)
            qzMtxTranslateOrTop(nullptr, KdDoorShake(f, 1), KdDoorShake(f, 0), KdDoorShake(f, 2));
        else
            qzMtxTranslateOrTop(nullptr, KdDoorShake(f, 0), KdDoorShake(f, 1), KdDoorShake(f, 2));
    }
    if (sideways) qzMtxRotZOrTop(nullptr, negative ? 0x4000 : -0x4000);
    qzTexListSetCurrent(KdDoorModels.texList);
    qzChunkModelDrawCached(KdDoorModels.door);
    qzMtxPop();
}

void KdDoorDestructor(Task* task) {
    if (KdDoorWork* w = WorkOf(task)) {
        MemFreeTagged(w, kSource, __LINE__);
        task->work2 = nullptr;
    }
}
