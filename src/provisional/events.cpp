// Provisional bodies of the events subsystem: the texture and effect movie
// tasks and the mini events, standing in until they are built.
#include "src/event/event_movie.h"
#include "src/event/loader.h"

// --- Movies ---

// No texture or effect movie task runs yet.
void MovieTasksStop() {}

// --- Mini events (game start) ---
#include "src/stage/story.h"

// No mini event can be in progress before the events are built.
void MiniEventStateReset() {}

// --- Mini events (the story steps) ---

// No mini event can be loaded or played yet.
void MiniEventLoad(int) {}
void miniEventExec(Task*) {}
