// Bodies that stand in, until they are merged, for the arena pieces built
// beside the golem (stairs, platforms, reel lifts, bobbing platform, shock
// wave, explosion) and for the boss common layer. The least that keeps the
// golem's calls correct: no pieces are made, every platform slot is empty.
#include "src/BossGolem/golem_boss_pending.h"
#include "src/BossGolem/golem_head.h"
#include "src/BossGolem/golem_stage_parts.h"
#include "src/BossGolem/golem_work.h"

#include "graphics/motion/motion_ctrl.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/world/move.h"

void GolemStairsCreate(Task*) {}
void GolemHeadCreate(Task* golem) { GolemHeadPartCreate(golem); }
void GolemStairsPartHook() {}
void GolemStairPose(int, float) {}
Task* GolemStairTarget(int) { return nullptr; }

void GolemPlatformsCreate() {}
void GolemPlatformsPrepare() {}
int GolemPlatformLevel(int) { return 3; }
void GolemPlatformHit(int) {}
void GolemPlatformBreak(int) {}
int GolemLowestLevel() { return 3; }
int GolemSweepIndex(int) { return 3; }
void GolemPlatformsRise() {}
void GolemPlatformsRestore() {}

void GolemReelsCreate() {}
void ObjectGolemUdreel(Task* task) { task->exec = TaskDelete; }
void ObjectUgokidai(Task* task) { task->exec = TaskDelete; }

Task* GolemShockWave(Task*, int) { return nullptr; }
Task* EffectGolemExplosionCreate(const qzVector*, float, float, float) { return nullptr; }

BossWork* BossWorkCreate(Task* task, int withMove) {
    auto* work = static_cast<BossWork*>(MemCallocTagged(1, sizeof(BossWork), "boss", 1));
    if (!work) return nullptr;
    task->work4 = work;
    if (withMove) work->move = MoveWorkCreate(task);
    work->motion = static_cast<MotionCtrl*>(MemCallocTagged(1, sizeof(MotionCtrl), "boss", 2));
    return work;
}
void* BossWorkAllocExtra(BossWork* work, std::size_t size) {
    if (!work) return nullptr;
    work->extra = MemCallocTagged(1, size, "boss", 3);
    return work->extra;
}
void BossWorkFree(Task* task) {
    auto* work = static_cast<BossWork*>(task->work4);
    if (!work) return;
    if (work->extra) MemFreeTagged(work->extra, "boss", 4);
    if (work->motion) MemFreeTagged(work->motion, "boss", 5);
    work->extra = nullptr;
    work->motion = nullptr;
    if (work->move) {
        MemFreeTagged(task->work2, "boss", 6);
        task->work2 = nullptr;
        work->move = nullptr;
    }
}
void BossWorkSetPoint(const qzVector* offset, const qzVector* position, BossWork* work) {
    work->point = {position->x + offset->x, position->y + offset->y, position->z + offset->z};
}
Task* BossPowerGuageCreate(Task*, float*) { return nullptr; }
Task* BossTitleCreate(Task*, const BossTitleDesc*) { return nullptr; }
Task* BossHintCreate(int, int, Task*) { return nullptr; }
