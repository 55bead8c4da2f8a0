// Least bodies for the runtime core's parts that are not built yet: the
// versus unlock, the upgrades' achievements and the card's requests.

// --- The versus unlock (stage flow) ---
#include "src/save/save_record.h"

// The versus stages' unlock bytes belong to the two-player modes, not built yet.
int SaveRecordVersusUnlocked() { return 0; }

// --- The upgrades' achievements (the store client's achievement state) ---
#include "src/object/o_levupdai.h"

// The achievement state is not built yet: nothing to copy into.
void UpgradeAchievementsCheck() {}

// --- The card's requests ---
#include "src/save/card.h"

// The card on files reads and writes when it is asked to; its request steps
// and their indicator are not built yet.
void CardRequest(int) {}
