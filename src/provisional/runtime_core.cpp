// Least bodies for the runtime core's parts that are not built yet: the
// upgrades' achievements.

// --- The upgrades' achievements (the store client's achievement state) ---
#include "src/object/o_levupdai.h"

// The achievement state is not built yet: nothing to copy into.
void UpgradeAchievementsCheck() {}

