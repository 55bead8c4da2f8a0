// The sample carriable blocks, one for each carry kind: players pick them up,
// carry and drop them, and loose ones fall and slide by the loose-object step
// of their size; the switch sample stands still where it is let go. All are
// drawn with the common block model.
#include "src/object/o_sample.h"

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/object/comobj_physics.h"
#include "src/player/pathctrl.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

struct SampleKind {
    int carryKind;
    TaskFunc step;
    float drawY;
    float scale[3];
    CollisionShape shapes[2];
};

CollisionShape Cyl(std::uint8_t attribute, std::uint8_t contact, std::uint32_t flags, float cy, float a, float b) {
    return ComObjCylinderShape(attribute, contact, 0, flags, cy, a, b);
}

// The switch sample stands where it is: no motion, no resting bits.
void StandStill(Task* task) {
    CollisionListAdd(task);
    task->entity->flags &= static_cast<std::uint16_t>(~0x38u);
    if (auto* v = static_cast<qzVector*>(task->work2)) *v = {0.0f, 0.0f, 0.0f};
}

const SampleKind kKinds[5] = {
    {10, ObjectGravityMove, 2.5f, {2.5f, 5.0f, 2.5f},
     {Cyl(0, 0x70, 0x2400, 2.0f, 15.0f, 4.0f), Cyl(0, 0x27, 0x2000, 2.0f, 0.2f, 4.5f)}},
    {11, ObjectGravityMoveDamped, 5.0f, {5.0f, 10.0f, 5.0f},
     {Cyl(0, 0x70, 0, 5.0f, 10.2f, 6.0f), Cyl(0, 0x77, 0, 4.5f, 2.6f, 6.0f)}},
    {12, ObjectGravityMoveLarge, 15.0f, {15.0f, 30.0f, 15.0f},
     {Cyl(0, 0x70, 0, 15.0f, 22.0f, 15.0f), Cyl(0, 0x77, 0, 15.0f, 12.6f, 15.0f)}},
    {13, StandStill, 20.0f, {2.5f, 40.0f, 2.5f},
     {Cyl(0, 0x70, 0, 20.0f, 1.2f, 20.0f), Cyl(0, 0x77, 0, 20.0f, 0.1f, 20.0f)}},
    {14, ObjectGravityMove, 2.5f, {2.5f, 5.0f, 2.5f},
     {Cyl(4, 0x70, 0x2400, 2.0f, 15.0f, 4.0f), Cyl(3, 0x27, 0x2400, 2.0f, 0.2f, 4.5f)}},
};

const SampleKind* KindOf(const Task* task) {
    const int k = task->entity->mode - 10;
    return k >= 0 && k < 5 ? &kKinds[k] : nullptr;
}

void SampleExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (const SampleKind* k = KindOf(task)) k->step(task);
}

void Start(Task* task, const SampleKind& k) {
    CollisionInit(task, k.shapes, 2, 4);
    if (task->work2) ObjectSetCarryKind(task->entity, k.carryKind);
    else task->entity->mode = static_cast<std::uint8_t>(k.carryKind);
    task->destructor = NullTaskFunc;
    task->display = SampleDraw;
    task->exec = SampleExec;
}

} // namespace

void ObjectSampleS(Task* task) { Start(task, kKinds[0]); }
void ObjectSampleM(Task* task) { Start(task, kKinds[1]); }
void ObjectSampleL(Task* task) { Start(task, kKinds[2]); }
void ObjectSampleSw(Task* task) { Start(task, kKinds[3]); }
void ObjectSampleU(Task* task) { Start(task, kKinds[4]); }

void SampleDraw(Task* task) {
    const SampleKind* k = KindOf(task);
    if (!k) return;
    const EntityData* e = task->entity;
    const qzVector at{e->pos.x, e->pos.y + k->drawY, e->pos.z};
    std::int32_t rotation[3] = {0, e->rot.y, 0};
    if (k->carryKind == 10 || k->carryKind == 14) {
        for (int n = 0; n < 4; ++n) {
            if (!PlayerWorks[n] || PlayerWorks[n]->carriedTask != task || !PlayerEntities[n]) continue;
            rotation[0] = PlayerEntities[n]->rot.x;
            rotation[2] = PlayerEntities[n]->rot.z;
            break;
        }
    }
    DrawCommonModelColored(&at, rotation, k->scale, 2);
}
