// Bodies that stand in, until they are merged, for the arena pieces built
// beside the golem that are not here yet (stairs, bobbing platform, shock
// wave, explosion). The least that keeps the golem's calls correct: no
// pieces are made.
#include "src/BossGolem/golem_head.h"
#include "src/BossGolem/golem_stage_parts.h"
#include "src/BossGolem/golem_work.h"

#include "src/core/task.h"

void GolemStairsCreate(Task*) {}
void GolemHeadCreate(Task* golem) { GolemHeadPartCreate(golem); }
void GolemStairsPartHook() {}
void GolemStairPose(int, float) {}
Task* GolemStairTarget(int) { return nullptr; }

void ObjectUgokidai(Task* task) { task->exec = TaskDelete; }

Task* GolemShockWave(Task*, int) { return nullptr; }
Task* EffectGolemExplosionCreate(const qzVector*, float, float, float) { return nullptr; }
