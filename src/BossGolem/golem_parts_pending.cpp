// Bodies that stand in, until they are merged, for the golem's stairs, built
// beside it. The least that keeps the golem's calls correct: no steps are
// made; the head part, which rides with the first three, is.
#include "src/BossGolem/golem_head.h"
#include "src/BossGolem/golem_stage_parts.h"
#include "src/BossGolem/golem_work.h"

#include "src/core/task.h"

void GolemStairsCreate(Task*) {}
void GolemHeadCreate(Task* golem) { GolemHeadPartCreate(golem); }
void GolemStairsPartHook() {}
void GolemStairPose(int, float) {}
Task* GolemStairTarget(int) { return nullptr; }
