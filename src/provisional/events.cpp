// Provisional bodies of the events subsystem, standing in until the event
// loader is built.
#include "src/event/loader.h"

// --- Mini events (game start) ---
#include "src/stage/story.h"

// No mini event can be in progress before the events are built.
void MiniEventStateReset() {}

// --- The event movie (stream error warning) ---
#include "src/event/event_movie.h"

// No event movie plays yet, so none has installed its callbacks.
EventMovieCallbackSet* EventMovieCallbacks = nullptr;
// --- Event list and mini events (the story steps) ---

std::int32_t EventPlayList[4] = {-1, -1, -1, -1};
// No mini event can be loaded or played yet.
void MiniEventLoad(int) {}
void miniEventExec(Task*) {}

// --- The scene frame (characters' attached models) ---

// No scene plays yet: attached models pose at their first frame.
float EventSceneFrame = 0.0f;
// No scene plays yet.
std::uint8_t EventPlayingFlag = 0;
