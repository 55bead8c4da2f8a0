// The event movie as the stream error warning sees it: callbacks the event
// module installs while a movie plays (null otherwise). The warning owns the
// slot (stage/dvdwarn.h); the event module, above it, fills it.
#pragma once
#include "src/stage/dvdwarn.h"

#include <cstdint>

// Set for the movie event 409 in story play: the movie plays on a plane.
extern std::uint8_t MovieOnPlane;
// Plays the movie file `name` full screen until it ends or is skipped.
void MoviePlayBlocking(const char* name);
// Deletes the texture movie and effect movie tasks when they run.
void MovieTasksStop();
