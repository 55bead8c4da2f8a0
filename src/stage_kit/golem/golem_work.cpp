// The golem's shared globals, defined apart from the golem and the platforms so
// that either side links without the other.
#include "src/stage_kit/golem/golem_work.h"

GolemWork* CurrentGolemWork = nullptr;
Task* GolemTask = nullptr;
Task* GolemPlatforms[kGolemPlatformCount] = {};
qzVector GolemHeadPoint;
qzVector GolemRightHandPoint;
qzVector GolemLeftHandPoint;
qzVector GolemNodePoints[kGolemSparkNodes];
qzVector GolemNodePrevPoints[kGolemSparkNodes];
