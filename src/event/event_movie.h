// The event movie as the stream error warning sees it: callbacks the event
// module installs while a movie plays (null otherwise). The warning owns the
// slot (stage/dvdwarn.h); the event module, above it, fills it.
#pragma once
#include "src/stage/dvdwarn.h"
