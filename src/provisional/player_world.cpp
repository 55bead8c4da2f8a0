// Provisional bodies of the player layer, standing in until those parts are
// built.
#include "src/core/task.h"
#include "src/player/player.h"

// --- Player layer as the stage set-up drives them ---

void StageListReset() {}
