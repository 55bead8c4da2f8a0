// The golem's defeat explosion: two nested spheres swelling and fading over
// their life with two rings of dust, on the boss services' two-shell
// explosion (the same growth, dust and fading draw).
#include "platform/memory/game_alloc.h"
#include "src/BossGolem/golem_stage_parts.h"
#include "src/core/task.h"
#include "src/stage_module/boss_services.h"

namespace {

constexpr const char* kSource = "ef_golem_explosion";
constexpr float kInner = 0.95f;

void EffectGolemExplosionDestroy(Task* task) {
    if (!task->work4) return;
    MemFreeTagged(task->work4, kSource, 165);
    task->work4 = nullptr;
}

} // namespace

Task* EffectGolemExplosionCreate(const qzVector* point, float a, float b, float c) {
    Task* task = TaskCreate(1, ExplosionShellExec, "EffectGolemExplosionExec");
    if (!task) return nullptr;
    task->entity = TaskAllocEntityData();
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    auto* w = static_cast<ExplosionShellWork*>(MemCallocTagged(1, sizeof(ExplosionShellWork), kSource, 136));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = w;
    task->displayAfterSorted = ExplosionShellDisplay;
    task->destructor = EffectGolemExplosionDestroy;
    task->entity->pos = *point;
    const float growth = (b - a) / c;
    w->frame = 0;
    w->outerSize = a;
    w->innerSize = kInner * a;
    w->outerGrowth = growth;
    w->innerGrowth = kInner * growth;
    w->duration = c;
    return task;
}
