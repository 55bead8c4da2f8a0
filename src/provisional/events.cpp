// Provisional bodies of the events subsystem, standing in until the event
// loader is built.
#include "src/event/loader.h"

// --- Mini events (game start) ---
#include "src/stage/story.h"

// No mini event can be in progress before the events are built.
void MiniEventStateReset() {}

// --- Mini events (the story steps) ---

// No mini event can be loaded or played yet.
void MiniEventLoad(int) {}
void miniEventExec(Task*) {}
