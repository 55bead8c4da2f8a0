// Least bodies for the runtime core's parts that are not built yet: the
// versus unlock and the upgrades' achievements.

// --- The versus unlock (stage flow) ---
#include "src/save/save_record.h"

// The versus stages' unlock bytes belong to the two-player modes, not built yet.
int SaveRecordVersusUnlocked() { return 0; }

// --- The upgrades' achievements (the store client's achievement state) ---
#include "src/object/o_levupdai.h"

// The achievement state is not built yet: nothing to copy into.
void UpgradeAchievementsCheck() {}

