// Least bodies for the guard robots not built yet: ZovOzez and SkyHound.
// Their modules load and keep the arena; no boss appears.
#include "src/BossGuardRobo/SkyHound/sky_hound.h"
#include "src/BossGuardRobo/ZovOzez/zovozez.h"

int ZovOzezCreate(const qzVector*) { return 0; }
int SkyHoundCreate(const qzVector*) { return 0; }
