// The opaque explosion: a fireball of two nested shells, the inner one 0.95
// of the outer, that swell quickly, settle and fade over their life. The
// exec and display are the two-shell explosion's of the boss services.
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/ef_opaque_explosion.h"
#include "src/stage_module/boss_services.h"

namespace {

constexpr const char* kTag = "..\\..\\src\\stg21_DuneSea\\ef_opaque_explosion";
constexpr float kInner = 0.95f;

} // namespace

Task* EffectOpaqueExplosion(const float* point, float a, float b, float c) {
    Task* task = TaskCreate(1, ExplosionShellExec, "EffectOpaqueExplosionExec");
    if (!task) return nullptr;
    task->entity = TaskAllocEntityData();
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    auto* w = static_cast<ExplosionShellWork*>(MemAllocTagged(sizeof(ExplosionShellWork), kTag, 152));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = w;
    task->displaySorted = ExplosionShellDisplay;
    task->destructor = EffectOpaqueExplosionFree;
    task->entity->pos = {point[0], point[1], point[2]};
    const float growth = (b - a) / c;
    w->frame = 0;
    w->outerSize = a;
    w->innerSize = kInner * a;
    w->outerGrowth = growth;
    w->innerGrowth = kInner * growth;
    w->duration = c;
    return task;
}

void EffectOpaqueExplosionFree(Task* task) {
    if (!task->work4) return;
    MemFreeTagged(task->work4, kTag, 181);
    task->work4 = nullptr;
}
