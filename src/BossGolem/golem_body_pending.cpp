// Stand-ins for the golem body's calls that the arena's parts make, until the
// golem body lands beside them; removed then.
#include "src/BossGolem/golem.h"
#include "src/BossGolem/golem_head.h"
#include "src/BossGolem/golem_states.h"

void GolemPartPose(Task*, qzObject*, qzMatrix*, float) {}
void GolemDust(const qzVector*, const qzVector*, float, float) {}
int GolemPlayerNear() { return 0; }
Task* GolemHeadPartCreate(Task*) { return nullptr; }
