// Stand-ins for the golem body's calls that the arena's parts make, until the
// golem body lands beside them (weak, so the real ones replace them at link
// time); this file goes once they are merged.
#include "src/BossGolem/golem.h"
#include "src/BossGolem/golem_head.h"
#include "src/BossGolem/golem_states.h"

__attribute__((weak)) void GolemPartPose(Task*, qzObject*, qzMatrix*, float) {}
__attribute__((weak)) void GolemDust(const qzVector*, const qzVector*, float, float) {}
__attribute__((weak)) int GolemPlayerNear() { return 0; }
__attribute__((weak)) Task* GolemHeadPartCreate(Task*) { return nullptr; }
