// Least bodies for the runtime core's parts that are not built yet: the
// versus unlock.

// --- The versus unlock (stage flow) ---
#include "src/save/save_record.h"

// The versus stages' unlock bytes belong to the two-player modes, not built yet.
int SaveRecordVersusUnlocked() { return 0; }
