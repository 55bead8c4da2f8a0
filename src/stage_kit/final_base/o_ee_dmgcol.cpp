// The capsule bombs' damage sphere.
#include "src/stage_kit/final_base/o_ee_dmgcol.h"

#include "src/collision/c_colli.h"
#include "src/core/task.h"

namespace {

// Spawns a task whose collision sphere widens frame by frame until it passes a limit, when the
// task deletes itself.
constexpr CollisionShape kSphere = {0, kShapeSphere, 0x70, 0xE2, kShapeDamageable, {0.0f, 0.0f, 0.0f}, 2.0f, 0.0f, 0.0f,
                                    0, 0, 0, 0};

} // namespace

Task* DmgColCreate(const qzVector* position) {
    Task* t = TaskCreateWithWork(kTaskEntity, 3, DmgColExec, "DmgColExec");
    if (!t) return nullptr;
    t->entity->pos = *position;
    CollisionInit(t, &kSphere, 1, 2);
    // Scale x carries the sphere's current radius, not a draw size, so it starts at 0.
    t->entity->scale.x = 0.0f;
    return t;
}

void DmgColExec(Task* task) {
    EntityData* e = task->entity;
    e->scale.x += kDmgColGrowth;
    if (e->scale.x > kDmgColMax) {
        task->exec = TaskDelete;
        return;
    }
    if (CollisionInfo* c = e->colli; c && c->shapeCount) {
        // Replaces the template's 2.0 before the first listing; the overall radius must follow.
        c->shapes[0].a = e->scale.x;
        CollisionCalcRadius(task);
        CollisionListAdd(task);
    }
}
