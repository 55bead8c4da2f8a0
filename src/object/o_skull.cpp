// Skulls and the dummy object. A loose skull moves by the thrown-object
// physics; the first pick-up of a placed skull may release a small animal
// (marked in its placement entry, so a skull placed again releases none), and
// a loose skull nobody comes near fades away after 48 seconds.
#include "src/object/o_skull.h"

#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/comobj_physics.h"
#include "src/object/minimal.h"
#include "src/object/object_hooks.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <bit>
#include <cstdint>

// Moves a pick-up skull through the states in its command byte: dormant until touched, flying on
// its own arc, then loose, where it is carried or idles under the shared physics. SkullLooseStart
// prepares the movable kinds and leaves them dormant, so the callers that want another state must
// set it afterwards. Flight velocity lives in work2, the physics in work3 and the opacity in
// work4, which SkullDraw reads. Static skulls share the drawing, the sphere shape and the
// destructor.
const qzModel* SkullModel;
qzTexList* SkullTexList;

namespace {

using platform::crt::Rand01;

// Keeps the float's bits in the pointer slot itself (1.0 is 0x3F800000), so nothing is owned
// there; SkullOpacity reverses the cast.
void SetOpacity(Task* t, float a) {
    t->work4 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(std::bit_cast<std::uint32_t>(a)));
}

CollisionShape Cylinder(std::uint8_t contact, std::uint32_t flags, float a, float b) {
    return ComObjCylinderShape(0, contact, 0, flags, 2.0f, a, b);
}
CollisionShape Sphere() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x77;
    s.centre = {0.0f, 2.0f, 0.0f};
    s.a = 2.0f;
    return s;
}
// The order matters: LooseShapes switches 0 and 1 against 2, and ObjectSkull takes the sphere
// alone by its index.
const CollisionShape kLooseShapes[3] = {Cylinder(0x70, 0x2400, 15.0f, 4.0f), Cylinder(0x27, 0x2000, 0.2f, 4.5f),
                                        Sphere()};

// Shapes 0 and 1 on and the sphere off (loose), or the other way round.
void LooseShapes(Task* task, bool loose) {
    if (loose) {
        CollisionShapeEnable(task, 0);
        CollisionShapeEnable(task, 1);
        CollisionShapeDisable(task, 2);
    } else {
        CollisionShapeDisable(task, 0);
        CollisionShapeDisable(task, 1);
        CollisionShapeEnable(task, 2);
    }
}

qzVector& Velocity(Task* task) { return *static_cast<qzVector*>(task->work2); }

void EndFlight(Task* task) {
    task->entity->counter = 0;
    task->entity->command = kSkullLoose;
    LooseShapes(task, true);
}

// Ends by countdown when the counter is set, otherwise on the first frame that begins with a
// downward speed. From 2.0 with the counter at 0 the speed goes 1.88, 1.76 and so on, is negative
// after 19 frames, and the 20th ends the flight, still moving the skull once more.
void Fly(Task* task) {
    EntityData* e = task->entity;
    qzVector& v = Velocity(task);
    if (e->counter != 0) {
        if (--e->counter == 0) EndFlight(task);
    } else if (v.y < 0.0f) {
        EndFlight(task);
    }
    v.x *= 0.99f;
    v.z *= 0.99f;
    v.y = v.y * 0.99f - 0.1f;
    e->pos = {e->pos.x + v.x, e->pos.y + v.y, e->pos.z + v.z};
    CollisionListAdd(task);
}

void Carried(Task* task) {
    EntityData* e = task->entity;
    SetOpacity(task, 1.0f);
    const int holder = PlayerIndexByHeldObject(task);
    if (holder >= 0 && PlayerEntities[holder]) e->rot.y = 0x4000 - PlayerEntities[holder]->rot.y;
    PlacementEntry* entry = task->setEntry;
    const bool first = entry ? entry->user == 0 : (e->index & 0xF0) != 0;
    if (first) {
        if (entry) entry->user = 1;
        // The mark is already set, so a failed roll uses up the chance too. The high four bits
        // give the odds and the low four the kind: 0x32 means 3 * 0.1 + 0.05, or 35 percent, and
        // kind 2 % 3 = 2.
        const int c = e->index >> 4;
        if (c > 0 && Rand01() < static_cast<float>(c) * 0.1f + 0.05f)
            MinimalSpawn((e->index & 15) % 3, e->pos.x, e->pos.y + 3.0f, e->pos.z);
        // A skull without a placement entry remembers the release in its own
        // animal byte, so carrying it again releases none.
        e->index &= 0x0F;
    }
    // Restarts the idle time, so a skull put down again stays opaque for the full wait.
    e->counter = 0;
    ComObjPhysicsStep(task);
}

void Idle(Task* task) {
    EntityData* e = task->entity;
    if (e->counter < kSkullIdleFrames) {
        ++e->counter;
        SetOpacity(task, 1.0f);
    } else if (PlayerWithinRadius(&e->pos, 50.0f)) {
        SetOpacity(task, 1.0f);
    } else {
        // From 1.0 the opacity falls to 0.01 or less on the 60th frame without a player near. One
        // coming within 50 before that makes the skull fully opaque at once.
        const float a = SkullOpacity(task) - 1.0f / 60.0f;
        SetOpacity(task, a);
        if (a <= 0.01f) {
            if (task->setEntry) ObjectRetire(task);
            else task->exec = TaskDelete;
            return;
        }
    }
    ComObjPhysicsStep(task);
}

} // namespace

float SkullOpacity(const Task* task) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(task->work4)));
}

void ObjectSkull(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->display = SkullDraw;
    SetOpacity(task, 1.0f);
    task->exec = SkullStaticExec;
    task->destructor = SkullFree;
    // SkullStaticExec repeats this test before listing the task for collision; the two must agree,
    // or a skull would be listed without the shape set up here.
    if (task->entity->scale.x < 1.0f) CollisionInit(task, &kLooseShapes[2], 1, 4);
}

void SkullStaticExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (task->entity->scale.x < 1.0f) CollisionListAdd(task);
}

void SkullLooseStart(Task* task) {
    EntityData* e = task->entity;
    task->display = SkullDraw;
    task->exec = SkullExec;
    task->destructor = SkullFree;
    // Carried reads this byte as animal odds and kind. Taking it from rot.z does not tilt the
    // skull, since SkullDraw applies rot.y alone.
    e->index = static_cast<std::uint8_t>(e->rot.z & 0xFF);
    CollisionInit(task, kLooseShapes, 3, 4);
    LooseShapes(task, false);
    if (task->work2) {
        ObjectSetCarryKind(e, 10);
        // Held, the skull sits tilted in the carrier's arms.
        static_cast<TaskWork2*>(task->work2)->w[kCarryAngleWord].i = 0x1300;
    }
    if (ComObjPhysics* ph = ComObjPhysicsCreate(&e->pos)) {
        ph->bounce = 0.1f;
        ph->flags |= kPhysMaySleep;
        task->work3 = ph;
    }
    e->command = kSkullDormant;
    SetOpacity(task, 1.0f);
}

void ObjectSkullDormant(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    SkullLooseStart(task);
}

void ObjectSkullLoose(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    SkullLooseStart(task);
    task->entity->command = kSkullLoose;
    LooseShapes(task, true);
}

void SkullExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Without work2 there is no place for a velocity, so the skull only stays in the collision
    // list where it is.
    if (!task->work2) {
        CollisionListAdd(task);
        return;
    }
    switch (e->command) {
    case kSkullFlying: Fly(task); break;
    case kSkullDormant:
        if (CollisionWasTouched(task)) {
            Velocity(task).y = 2.0f;
            e->command = kSkullFlying;
        }
        CollisionShapeEnable(task, 2);
        CollisionListAdd(task);
        break;
    default:
        if (e->flags & 0x8000) Carried(task);
        else Idle(task);
        break;
    }
}

void SkullDraw(Task* task) {
    if (!SkullModel) return;
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(SkullTexList);
    const float a = SkullOpacity(task);
    if (a < 1.0f) {
        // The last fade step can land just below 0 by rounding, and converting a negative float to
        // unsigned is undefined, hence the clamp. An opacity of 0.5 gives 127 and the tint
        // 0x7FFFFFFF.
        const auto alpha = static_cast<std::uint32_t>((a < 0.0f ? 0.0f : a) * 255.0f);
        ModelDrawSortedTinted(alpha << 24 | 0xFFFFFFu, SkullModel);
    } else {
        ModelDrawSorted(SkullModel);
    }
    qzMtxPop();
}

void SkullFree(Task* task) {
    ComObjPhysicsFree(task);
    task->work4 = nullptr;
}

Task* ObjectSkullObjCreate(const qzVector* point, float upwardSpeed) {
    Task* t = TaskCreateWithWork(kTaskEntity | kTaskWork2, 2, SkullExec, "ObjectSkullObj");
    if (!t) return nullptr;
    if (!t->entity || !t->work2) {
        TaskDelete(t);
        return nullptr;
    }
    EntityData* e = t->entity;
    // Set before SkullLooseStart, which hands the position to ComObjPhysicsCreate; the speed and
    // the flying state follow it, because it leaves the skull dormant.
    e->pos = *point;
    SkullLooseStart(t);
    e->rot.y = static_cast<std::int32_t>(Rand01() * 360.0f * 65536.0f / 360.0f);
    Velocity(t) = {0.0f, upwardSpeed, 0.0f};
    e->command = kSkullFlying;
    return t;
}

void ObjectSkullObjHook(const qzVector* point, float upwardSpeed) { ObjectSkullObjCreate(point, upwardSpeed); }

void ObjectDummy(Task* task) { ClipObjectByPlacementRange(task); }
